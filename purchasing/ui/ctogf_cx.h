#pragma once
// "进货退款单据查询": the stored purchase returns of a date range, narrowed to
// a supplier, a warehouse and a handler, in the upper grid without amounts;
// the lines of the return chosen there (by a click, by moving to its row or
// on leaving the list) in the lower grid; the list printed
// ("进货退货退款单查询列表").  Opened by the main menu and by "查找单据" of
// the purchase return bill.

#include "bills/ui/bill_cx.h"
#include "purchasing/togf_bill.h"

class Ttogf_cxForm : public Tbill_cxForm {
    Q_OBJECT
public:
    explicit Ttogf_cxForm(TgrobalsForm& g, QWidget* parent = nullptr) : Tbill_cxForm(g, purchasing::purchaseReturn(), parent) {}
};
