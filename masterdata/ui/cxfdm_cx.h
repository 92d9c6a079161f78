#pragma once
// "客户资料": the customer search form behind "查找" of the customer editor.

#include "masterdata/ui/cpartner_search.h"

class Txfdm_cxForm : public TpartnerSearchForm {
    Q_OBJECT
public:
    explicit Txfdm_cxForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerSearchForm(g, partner::Kind::Customer, parent)
    {
    }
};
