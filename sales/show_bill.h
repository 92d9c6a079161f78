#pragma once
// "销售单": the sales bill.  Goods leave one warehouse for one customer; the
// save lowers that warehouse's stock and, when the stock-out setting asks
// for it, is refused for goods beyond what is on hand.  Its lines are priced
// with a discount; its bills share show_name / show_all with the other sales
// kinds under type1 "销售".
//
// The bill form of billform.h on sales::sale(), with the stock test inside
// the save's transaction and the order link of the header.  The window is
// ui/cshow.h.

#include "bills/billform.h"
#include "sales/sales_family.h"

namespace sales {

// The sales bill 销售单: out of the header's warehouse, sub-kind "销售".
const bill::Kind& sale();

class SalesBill : public billform::BillForm {
public:
    explicit SalesBill(TgrobalsForm& g);

    // Also empties the invoice boxes and drops the order link: a new bill
    // comes from no order.
    void editfirst1() override;

protected:
    // A kind made on the sales bill (its own description of it).
    SalesBill(TgrobalsForm& g, const bill::Kind& kind);

    // The order link and the stock test inside the save's transaction.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace sales
