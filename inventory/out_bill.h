#pragma once
// "领料单": the requisition.  A department takes goods out of one warehouse;
// the save lowers that warehouse's stock and, where the stock-out setting
// asks for it, is refused for goods beyond what is on hand.  Lines are
// priced at the goods' weighted average purchase price as their quantity is
// entered.  A stored requisition is never changed: a correction is a
// further bill, which the save's question says.
//
// The requisition is the reference of the inventory bills: the material
// return, scrap, transfer, loan and stocktake bills are descriptions built
// the same way (issueKind) with their own differences.  The window is
// ui/cout.h, the printouts out_print.h.

#include "bills/billform.h"

namespace inventory {

// What every inventory bill of one warehouse shares, for the word of the
// kind ("领料" / "退料"): its header boxes (the date, the number, the
// handler, the warehouse, the department, the explain, the totals and the
// barcode box), its checks, its grid, its buttons ("统计" among them), its
// CSV file, what its
// printouts read and its save's question.  `rightsKey` names the tables:
// rightsKey + "_name", rightsKey + "_all".
bill::Kind issueKind(const QString& rightsKey, const QString& word, const QString& formClass, const QString& templateTable);

// Lines priced at the goods' weighted average purchase price
// (TgrobalsForm::jj_price) as their quantity is entered: the price to
// priceDecimals, the amount price x quantity to amountDecimals; a typed
// price gives the amount to the cent.  Halves go to the even digit.
bill::MoneyRule averagePriced(int priceDecimals, int amountDecimals);

// The requisition 领料单: out of the header's warehouse.
const bill::Kind& requisition();

class RequisitionBill : public billform::BillForm {
public:
    explicit RequisitionBill(TgrobalsForm& g);

protected:
    // The stock-out test inside the save's transaction.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace inventory
