#pragma once
// "采购单据查询": the stored purchase orders of a date range, narrowed to an
// order status, a handler and a supplier, each with the sum of its lines, in
// the upper grid; the lines of the order chosen there in the lower grid; the
// list's total; the list printed ("采购订货单查询列表").  Orders store no
// warehouse, so the form offers no warehouse filter.  Opened by the main
// menu and by "查找单据" of the purchase order.

#include "bills/ui/bill_cx.h"
#include "purchasing/buy1_bill.h"

class Tbuy1_cxForm : public Tbill_cxForm {
    Q_OBJECT
public:
    explicit Tbuy1_cxForm(TgrobalsForm& g, QWidget* parent = nullptr) : Tbill_cxForm(g, purchasing::purchaseOrder(), parent) {}
};
