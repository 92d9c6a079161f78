#pragma once
// "销售退货退款单": the sales return.  Goods a customer brings back go into
// one warehouse; the save raises that warehouse's stock.  Its numbers carry
// "xfdm" before the department's day number.  A return usually starts from
// one sales bill of the customer (any bill of show_name: sales, cash sales,
// retail), whose number the header keeps in show_code; the import brings
// what is left to return of each line, and the save refuses more than the
// bill sold, counting the returns stored before.
//
// Money: 金额 = R(quantity x price x discount) / 100, before tax; a line
// taken from a sales bill keeps that line's tax rate, so its credit is
// 金额 + R(金额 x rate) / 100, and the header's all_money (what settlement
// subtracts from the sales bill) is the sum of the credits.  Lines entered
// by hand carry no tax.
//
// The return bill of bills/return_bill.h on sales::salesReturn().  The
// window is ui/ctoxf.h.

#include "bills/return_bill.h"

namespace sales {

// The sales return 销售退货退款单: into the header's warehouse.
const bill::Kind& salesReturn();
// The sales bill a return is taken from.
const billform::ReturnSource& salesSource();

class SalesReturnBill : public billform::ReturnBill {
public:
    explicit SalesReturnBill(TgrobalsForm& g);

    // The sales bill the lines were imported from (the header's show_code);
    // empty when there is none, or when the customer was changed since.
    QString showCode() { return sourceCode(); }
    // Entering "由销售单号导入": the numbers of the customer's sales bills.
    bool show_codeBoxEnter(QStringList* numbers) { return sourceBoxEnter(numbers); }
    // A sales bill chosen (or typed and confirmed): what is left to return
    // of its lines replaces the lines on screen.
    bool show_codeBoxChange(const QString& number) { return sourceBoxChange(number); }
    // "客户代码": a customer code that the customer table holds puts that
    // customer into the customer box.
    bool xfdmEditChange(const QString& code) { return partnerCodeChange(code); }
};

}  // namespace sales
