#pragma once
// "退料单": the material return form.  Goods a department brings back into
// one warehouse; its save raises that warehouse's stock.  The bill form
// window on the return's description (inventory/turn_bill.h); "打印" offers
// "打印(A4)" and "打印(22X14)".  Registered by registerRequisitionForms
// (cout.h).

#include "bills/ui/billform.h"
#include "inventory/turn_bill.h"

class TgrobalsForm;

class Tturnform : public TbillForm {
    Q_OBJECT
public:
    explicit Tturnform(TgrobalsForm& g, QWidget* parent = nullptr);

    inventory::MaterialReturnBill& materialReturn();
    void turn_refresh() { gridRefresh(); }
};
