#pragma once
// "客户选择 ": the customer picker.  Callers show it through the registry of
// forms and read the chosen customer's code with picker::readHandBack()
// (nothing when the operator cancelled or left the quick-add unsaved).

#include "masterdata/partner.h"
#include "masterdata/ui/cpartner_sel.h"

class TxfdmselForm : public TpartnerPickerForm {
    Q_OBJECT
public:
    explicit TxfdmselForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerPickerForm(g, partner::Kind::Customer, parent)
    {
    }
};
