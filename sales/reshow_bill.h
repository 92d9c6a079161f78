#pragma once
// "销售订单": the sales order.  What a customer has ordered: goods,
// quantities, prices with discount and tax, a delivery date and an order
// status.  It moves no stock and books no money: a save writes reshow_name
// and reshow_all only.  Sales bills and cash sales offer the customer's
// orders that are not "已完成" and copy their lines; they never change the
// order.
//
// The order form of bills/order_bill.h on sales::salesOrder(): an order whose
// status is "已完成" shows read-only, any other stored order stays open and
// "存盘" saves it again under its own number.  The window is ui/creshow.h.

#include "bills/order_bill.h"

namespace sales {

// The sales order 销售订单: no warehouse, no stock, the customer, lines with
// discount and tax.
const bill::Kind& salesOrder();

}  // namespace sales

namespace reshow {

// The print form of "打印".
QString printFormName();  // "TreshowprintForm"
// The status after whose save the day's last order is shown.
QString deliveredStatus();  // "已交货"

class SalesOrderBill : public billform::OrderBill {
public:
    explicit SalesOrderBill(TgrobalsForm& g);

    // "打印": the one layout (an order that is not stored is saved first,
    // with all checks, and printed only when that succeeded).
    bool printBitBtnClick();

protected:
    // Status "已交货": the day again, its last order shown.  Any other
    // status: a blank order under the saved number's successor, the dates
    // kept.
    void afterSave() override;
};

}  // namespace reshow
