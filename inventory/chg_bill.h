#pragma once
// "转仓单": the warehouse transfer.  Goods move from 转出仓库 (out_store) to
// 转入仓库 (in_store), both on the header and on every line: the save takes
// each line's quantity from the sending warehouse and adds it to the
// receiving one.  No price and no money; the stock-out setting decides
// whether the sending warehouse may go below what it holds.  Lines may be
// taken from a stock-in bill.
//
// The bill form of billform.h on inventory::transfer(); the window is
// ui/cchg.h.

#include "bills/bill_print.h"
#include "bills/billform.h"

namespace inventory {

// The transfer bill 转仓单 (chg_name / chg_all).
const bill::Kind& transfer();
// Its printout TchgprintForm.
const bill_print::Layout& transferLayout();
// The stock-out test of a transfer about to be stored (bill::Bill::guard):
// the sending warehouse (the header's out_store), as the setting says.
std::function<bool(QStringList* problems)> transferGuard(TgrobalsForm& g, const bill::Bill& b);

class TransferBill : public billform::BillForm {
public:
    explicit TransferBill(TgrobalsForm& g);

    // A day without transfer bills proposes its first number without a
    // department, YYMMDD0001.
    bool daytoalldbfirst(const QDate& date) override;
    // Choosing a department proposes no number.
    void departmentBoxChange() override {}

    // 由进仓单号导入: a stock-in number chosen or confirmed.  Its lines with a
    // quantity above 0 (goods, quantity, remark) replace the lines on screen
    // under the transfer's number; the stock-in bill is not changed and no
    // link is kept.  A number that is no stock-in bill is refused with
    // "没有此进仓单，不能导入" and changes nothing; a stored transfer on
    // screen takes nothing.  False when nothing was imported.
    bool In_codeEditChange(const QString& number);

protected:
    // The stock-out test of the sending warehouse inside the save's
    // transaction, as the setting says.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace inventory
