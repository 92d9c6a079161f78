/*
 * Puts the sales order on the common order window. The constructor hands a SalesOrderBill to
 * TorderForm, then adds the customer-code box and two line totals to it. Edits and the print
 * button first collect() the boxes into the bill, then call the bill, and refresh() shows what it
 * made of them. The register function ties the form, its print layout and the order query to one
 * bill description.
 */
#include "sales/ui/creshow.h"

#include "bills/ui/query_lines.h"
#include "bills/ui/bill_printout.h"
#include "sales/reshow_print.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TreshowForm::TreshowForm(TgrobalsForm& g, QWidget* parent)
    : TorderForm(g, std::make_unique<reshow::SalesOrderBill>(g), QStringLiteral("订单状况"), {3, 0}, {3, 5}, parent)
{
    QWidget* panel = headerLayout()->parentWidget();
    xfdmEdit = new QLineEdit(panel);
    xfdmEdit->setObjectName(QStringLiteral("xfdmEdit"));
    headerLayout()->addWidget(new QLabel(QStringLiteral("客户代码"), panel), 2, 5);
    headerLayout()->addWidget(xfdmEdit, 2, 6);
    connect(xfdmEdit, &QLineEdit::textEdited, this, &TreshowForm::xfdmEditChange);
    // The totals beside 合计金额: shown, not typed.
    wz_MoneyEdit = addLineSum(QStringLiteral("wz_MoneyEdit"), QStringLiteral("商品金额"), QStringLiteral("wz_money"), 3, 2);
    tax_moneyEdit = addLineSum(QStringLiteral("tax_moneyEdit"), QStringLiteral("合计税款"), QStringLiteral("tax_money"), 4, 5);
    // "打印" prints its one layout.
    disconnect(printBitBtn, &QPushButton::clicked, this, nullptr);
    // The base form's own click handler is cut off first; with both connected, one click would run
    // both.
    connect(printBitBtn, &QPushButton::clicked, this, &TreshowForm::printBitBtnClick);
    // The base constructor cannot reach this class's override, so the code box gets its enabled
    // state here.
    refreshExtra();
}

// The cast holds because the constructor passes in a SalesOrderBill.
reshow::SalesOrderBill& TreshowForm::order() { return static_cast<reshow::SalesOrderBill&>(bill()); }

void TreshowForm::printBitBtnClick()
{
    collect();
    order().printBitBtnClick();
    refresh();
}

void TreshowForm::xfdmEditChange()
{
    const QString code = xfdmEdit->text();
    collect();
    if (order().partnerCodeChange(code))
        refresh();
}

void TreshowForm::toreshow(const QString& number)
{
    bill().tobill(number);
    refresh();
}

void TreshowForm::refreshExtra()
{
    TorderForm::refreshExtra();
    if (xfdmEdit)
        xfdmEdit->setEnabled(bill().editable());
}

void registerSalesOrderForms(TgrobalsForm& g)
{
    registerBillForm(sales::salesOrder(), [&g] { return std::make_unique<TreshowForm>(g); });
    bill_print::registerPrintForms(g, sales::salesOrder(), {reshow_print::layout()});
    bill::registerBillQuery(g, sales::salesOrder());
}
