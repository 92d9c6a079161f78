#pragma once
// "选择商品": the goods picker.  Bill forms write their warehouse with
// picker::writeCodeFile1() (it decides the stock column), show it through the
// registry of forms and read the chosen goods codes with
// picker::readHandBack().

#include "masterdata/ui/picker_form.h"

class TgrobalsForm;

class TwzdmselForm3 : public TpickerForm {
    Q_OBJECT
public:
    explicit TwzdmselForm3(TgrobalsForm& g, QWidget* parent = nullptr);
};

// Registers the pickers with the registry of forms ("TwzdmselForm3").
void registerPickerForms(TgrobalsForm& g);
