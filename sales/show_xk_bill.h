#pragma once
// "现款销售单": the cash sale.  A sales bill the customer pays on the spot:
// its bills share show_name / show_all with the other sales kinds under
// type1 "现款", are numbered "xk" + the department's number, and every save
// also writes the receipt row of the whole total (receipt.h) inside the
// save's transaction, so the bill is settled as it is stored.
//
// The sales bill's form (show_bill.h) on sales::cashSale(); the window is
// ui/cshow_xk.h.

#include "sales/show_bill.h"

namespace sales {

// The cash sale 现款销售单: out of the header's warehouse, sub-kind "现款",
// rights key "show_xk".
const bill::Kind& cashSale();

class CashSaleBill : public SalesBill {
public:
    explicit CashSaleBill(TgrobalsForm& g);

    // An empty department: "部门不能为空" and no number.
    void departmentBoxChange() override;
    // A bill without any line is refused with the entry's own message.
    bool printBill(const QString& printForm) override;

protected:
    // The sales bill's stock test, and the receipt row after the stock.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace sales
