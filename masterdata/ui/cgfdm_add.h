#pragma once
// "供应商资料-增加": the supplier quick-add dialog of the supplier picker.

#include "masterdata/ui/cpartner_add.h"

class Tgfdm_addForm : public TpartnerAddForm {
    Q_OBJECT
public:
    explicit Tgfdm_addForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerAddForm(g, partner::Kind::Supplier, parent)
    {
    }
};
