#include "sales/ui/creshow.h"

#include "bills/ui/bill_cx.h"
#include "bills/ui/bill_printout.h"
#include "core/money.h"
#include "sales/reshow_print.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TreshowForm::TreshowForm(TgrobalsForm& g, QWidget* parent)
    : TorderForm(g, std::make_unique<reshow::ReshowBill>(g), QStringLiteral("订单状况"), {3, 0}, {3, 5}, parent)
{
    QWidget* panel = headerLayout()->parentWidget();
    xfdmEdit = new QLineEdit(panel);
    xfdmEdit->setObjectName(QStringLiteral("xfdmEdit"));
    headerLayout()->addWidget(new QLabel(QStringLiteral("客户代码"), panel), 2, 5);
    headerLayout()->addWidget(xfdmEdit, 2, 6);
    connect(xfdmEdit, &QLineEdit::textEdited, this, &TreshowForm::xfdmEditChange);
    // The totals beside 合计金额: shown, not typed.
    wz_MoneyEdit = new QLineEdit(panel);
    wz_MoneyEdit->setObjectName(QStringLiteral("wz_MoneyEdit"));
    tax_moneyEdit = new QLineEdit(panel);
    tax_moneyEdit->setObjectName(QStringLiteral("tax_moneyEdit"));
    for (QLineEdit* e : {wz_MoneyEdit, tax_moneyEdit})
        e->setReadOnly(true);
    headerLayout()->addWidget(new QLabel(QStringLiteral("商品金额"), panel), 3, 2);
    headerLayout()->addWidget(wz_MoneyEdit, 3, 3);
    headerLayout()->addWidget(new QLabel(QStringLiteral("合计税款"), panel), 4, 5);
    headerLayout()->addWidget(tax_moneyEdit, 4, 6);
    // "打印" prints its one layout.
    disconnect(printBitBtn, &QPushButton::clicked, this, nullptr);
    connect(printBitBtn, &QPushButton::clicked, this, &TreshowForm::printBitBtnClick);
    refreshExtra();
}

reshow::ReshowBill& TreshowForm::order() { return static_cast<reshow::ReshowBill&>(bill()); }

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
    if (!wz_MoneyEdit || bill().workTable().isEmpty())
        return;
    double amount = 0;
    double tax = 0;
    for (const billform::Line& l : bill().lines()) {
        amount += l.value(QStringLiteral("wz_money")).toDouble();
        tax += l.value(QStringLiteral("tax_money")).toDouble();
    }
    wz_MoneyEdit->setText(money::numberText(money::roundHalfEven(amount, 2)));
    tax_moneyEdit->setText(money::numberText(money::roundHalfEven(tax, 2)));
}

void registerSalesOrderForms(TgrobalsForm& g)
{
    registerBillForm(sales::salesOrder(), [&g] { return std::make_unique<TreshowForm>(g); });
    bill_print::registerPrintForms(g, sales::salesOrder(), {reshow_print::layout()});
    registerBillQuery(g, sales::salesOrder());
}
