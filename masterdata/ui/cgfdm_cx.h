#pragma once
// "供应商资料": the supplier search form behind "查找" of the supplier editor.

#include "masterdata/ui/cpartner_search.h"

class Tgfdm_cxForm : public TpartnerSearchForm {
    Q_OBJECT
public:
    explicit Tgfdm_cxForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerSearchForm(g, partner::Kind::Supplier, parent)
    {
    }
};
