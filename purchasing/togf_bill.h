#pragma once
// "进货退货退款单": the purchase return.  Goods go back to the supplier out of
// one warehouse; the save lowers that warehouse's stock and is refused when a
// goods would go below what is on hand.  Its numbers carry "gfdm" before the
// department's day number; each line's amount includes the tax.  A return
// usually starts from one stock-in bill of the supplier, whose lines it takes
// and whose number the header keeps in in_code.
//
// The return bill of return_bill.h on purchasing::purchaseReturn(), with the import of
// a stock-in bill, the supplier-code box and the stock test of the save.
// The window is ui/ctogf.h.

#include "bills/return_bill.h"

namespace purchasing {

// The purchase return 进货退货退款单: out of the header's warehouse; its
// lines' one amount includes the tax.
const bill::Kind& purchaseReturn();

}  // namespace purchasing

namespace togf {

// The stock-in bill a purchase return is taken from.
const billform::ReturnSource& stockInSource();

class PurchaseReturnBill : public billform::ReturnBill {
public:
    explicit PurchaseReturnBill(TgrobalsForm& g);

    // The stock-in bill the lines were imported from (the header's in_code);
    // empty when there is none, or when the supplier was changed since.
    QString inCode() { return sourceCode(); }

    // Entering the import box: the numbers of the supplier's stock-in bills.
    bool in_codeBoxEnter(QStringList* numbers) { return sourceBoxEnter(numbers); }
    // A stock-in number chosen (or typed and confirmed): that bill's lines
    // replace the lines on screen (ReturnBill::sourceBoxChange).
    bool in_codeBoxChange(const QString& number) { return sourceBoxChange(number); }

    // "供货商代码": a supplier code that the supplier table holds puts that
    // supplier into the supplier box.
    bool gfdmEditChange(const QString& code) { return partnerCodeChange(code); }

protected:
    // The header's in_code and the stock test inside the save's transaction.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace togf
