#pragma once
// "进仓单据查询": the stored stock-in bills of a date range, narrowed to a
// supplier, a warehouse and a department with its handler, in the upper grid;
// the lines of the bill chosen there in the lower grid; the totals; the list
// printed.  Opened by the main menu and by "查找单据" of the stock-in bill.

#include "bills/ui/bill_cx.h"
#include "purchasing/stockin_bill.h"

class Tin_cxForm : public Tbill_cxForm {
    Q_OBJECT
public:
    explicit Tin_cxForm(TgrobalsForm& g, QWidget* parent = nullptr) : Tbill_cxForm(g, purchasing::stockIn(), parent) {}
};

// Puts the query forms of the purchasing bills (registerBillQuery) and
// the print forms of the stock-in bill ("TinprintForm", "Tinprint1Form",
// "Tinprint3Form": the argument "code" names the stored bill) into the
// registry of forms.
void registerStockInPrintForms(TgrobalsForm& g);
