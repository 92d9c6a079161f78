#pragma once
// "退料单": the material return.  A department brings goods back into one
// warehouse; the save raises that warehouse's stock, whatever was issued
// before.  As the requisition (out_bill.h) on turn_name / turn_all, its
// lines priced at the average price to 3 decimals with amounts to the cent,
// and stored so.  The window is ui/cturn.h.

#include "bills/billform.h"

namespace inventory {

// The material return 退料单: into the header's warehouse.
const bill::Kind& materialReturn();

class MaterialReturnBill : public billform::BillForm {
public:
    explicit MaterialReturnBill(TgrobalsForm& g);

protected:
    // Prices stored to 3 decimals, amounts to the cent, whatever a line
    // holds (an imported or edited line included).
    void prepareBill(bill::Bill& b) override;
};

}  // namespace inventory
