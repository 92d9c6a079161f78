#pragma once
// "供应商选择 ": the supplier picker.  Callers show it through the registry
// of forms and read the chosen supplier's code with picker::readHandBack()
// (nothing when the operator cancelled or left the quick-add unsaved).

#include "masterdata/partner.h"
#include "masterdata/ui/cpartner_sel.h"

class TgfdmselForm : public TpartnerPickerForm {
    Q_OBJECT
public:
    explicit TgfdmselForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerPickerForm(g, partner::Kind::Supplier, parent)
    {
    }
};
