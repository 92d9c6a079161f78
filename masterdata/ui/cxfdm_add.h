#pragma once
// "客户资料-增加": the customer quick-add dialog of the customer picker.

#include "masterdata/ui/cpartner_add.h"

class Txfdm_addForm : public TpartnerAddForm {
    Q_OBJECT
public:
    explicit Txfdm_addForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerAddForm(g, partner::Kind::Customer, parent)
    {
    }
};
