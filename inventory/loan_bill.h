#pragma once
// "借出/借入": the loan bill.  Goods lent out of a warehouse (借出: its stock
// falls) or borrowed into it (借入: its stock rises); the operator switches
// the type with two radio buttons, and the day list, the bills found, the
// number's caption and the printout follow it.  Both types share one number
// sequence per department and day, and a number names one bill of them.
// A lend-out follows the stock-out setting inside the save's transaction;
// a borrow-in is never tested.
//
// The bill form of billform.h on inventory::loan(); the window is
// ui/cloan.h.

#include "bills/billform.h"

namespace inventory {

// The loan bill: loan_name / loan_all, type1 "借出" or "借入".
const bill::Kind& loan();

class LoanBill : public billform::BillForm {
public:
    explicit LoanBill(TgrobalsForm& g);

protected:
    // A lend-out: the stock-out test inside the save's transaction.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace inventory
