#pragma once
// The supplier and customer pickers' shared window: the picker dialog on one
// page without ticks (the current row is the answer), a find box over code,
// full name and address, the region box "区域", and "增加" showing the
// party's quick-add dialog.

#include "masterdata/partner.h"
#include "masterdata/ui/picker_form.h"

class TgrobalsForm;

class TpartnerPickerForm : public TpickerForm {
    Q_OBJECT
public:
    TpartnerPickerForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent = nullptr);

    // The grid row the operator has chosen (the answer of "确定").
    void selectRow(int row);
};
