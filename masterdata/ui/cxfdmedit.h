#pragma once
// "客户资料": the customer editor over xfdm (rights key "xfdm"), with the
// membership card and discount.

#include "masterdata/ui/cpartner_editor.h"

class TxfdmForm : public TpartnerEditorForm {
    Q_OBJECT
public:
    explicit TxfdmForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerEditorForm(g, partner::Kind::Customer, parent)
    {
    }
};
