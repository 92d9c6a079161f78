#pragma once
// "进货退货退款单": the purchase return.  Goods go back to the supplier out of
// one warehouse; the save lowers that warehouse's stock and is refused when a
// goods would go below what is on hand.  Its numbers carry "gfdm" before the
// department's day number; each line's amount includes the tax.  A return
// usually starts from one stock-in bill of the supplier, whose lines it takes
// and whose number the header keeps in in_code.
//
// The bill form of billform.h on purchasing::purchaseReturn(), with the import of
// a stock-in bill, the supplier-code box and the stock test of the save.
// The window is ui/ctogf.h.

#include "bills/billform.h"
#include "purchasing/togf_bill.h"

namespace purchasing {

// The purchase return 进货退货退款单: out of the header's warehouse; its
// lines' one amount includes the tax.
const bill::Kind& purchaseReturn();

}  // namespace purchasing

namespace togf {

class TogfBill : public billform::BillForm {
public:
    explicit TogfBill(TgrobalsForm& g);

    // The stock-in bill the lines were imported from (the header's in_code);
    // empty when there is none, or when the supplier was changed since.
    QString inCode();

    // Entering the import box: the numbers of the supplier's stock-in bills.
    // The box keeps its text.  False when the bill takes no changes or a
    // statement failed.
    bool in_codeBoxEnter(QStringList* numbers);
    // A stock-in number chosen (or typed and confirmed): that bill's lines
    // replace the lines on screen, named from the goods master, their amounts
    // by the return's money rule, and the header keeps the number.  A number
    // that is no stock-in bill, or a bill of another supplier, is refused with
    // its message and changes nothing.  The empty text unlinks the return
    // (the lines stay).
    bool in_codeBoxChange(const QString& number);

    // "供货商代码": a supplier code that the supplier table holds puts that
    // supplier into the supplier box.  False (and nothing changes) for any
    // other text.
    bool gfdmEditChange(const QString& code);

    // Also empties the import box.
    void editfirst() override;

protected:
    // The header's in_code and the stock test inside the save's transaction.
    void prepareBill(bill::Bill& b) override;
    void loadHeader(const QVariantMap& row) override;

private:
    void setInCode(const QString& number);

    // The supplier the import belongs to.
    QString m_inPartner;
};

}  // namespace togf
