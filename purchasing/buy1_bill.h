#pragma once
// "采购订购单": the purchase order.  What the firm has ordered from a
// supplier, for delivery on a date, before the goods arrive.  It moves no
// stock and books no money: a save writes buy1_name and buy1_all only.
//
// The order is the bill form of billform.h on purchasing::purchaseOrder(), with
// its own header columns (the delivery date jh_date and the order status
// status, in Header::extra) and its own rule for stored orders: an order
// whose status is "已完成" shows read-only; any other stored order stays
// open, and "存盘" on the order on screen saves it again under its own
// number (header and lines replaced in one transaction).  The stock-in
// bill's order import reads the orders stored here.

#include "bills/order_bill.h"

namespace purchasing {

// The purchase order 采购订货单: no warehouse, no stock; a stored order that
// is not completed is saved again under its own number.
const bill::Kind& purchaseOrder();

}  // namespace purchasing

namespace buy1 {

// The status that locks a stored order.
using billform::completedStatus;  // "已完成"
// The print form of "打印".
QString printFormName();    // "Tbuy1printForm"

class PurchaseOrderBill : public billform::OrderBill {
public:
    explicit PurchaseOrderBill(TgrobalsForm& g);

    // "打印": "没有数据不能打印" when the working table has no line;
    // otherwise the order is printed (an order that is not stored is saved
    // first, with all checks, and printed only when that succeeded).
    bool printBitBtnClick();
};

}  // namespace buy1
