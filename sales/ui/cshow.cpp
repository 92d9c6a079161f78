/*
 * Puts the sales bill on the common bill window, adding the discount button and two line totals.
 * The public constructor makes a SalesBill and delegates to the protected one, which lets a
 * derived window bring its own. The discount click goes through run() to the bill, and
 * refreshExtra() enables the button only while the bill is editable.
 */
#include "sales/ui/cshow.h"

#include "bills/ui/bill_printout.h"
#include "sales/show_print.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <memory>

TshowForm::TshowForm(TgrobalsForm& g, QWidget* parent) : TshowForm(g, std::make_unique<sales::SalesBill>(g), parent) {}

TshowForm::TshowForm(TgrobalsForm& g, std::unique_ptr<sales::SalesBill> bill, QWidget* parent) : TbillForm(g, std::move(bill), parent)
{
    cacu_rateBitBtn = new QPushButton(QStringLiteral("算折扣"), this);
    cacu_rateBitBtn->setObjectName(QStringLiteral("cacu_rateBitBtn"));
    extraButtons()->addWidget(cacu_rateBitBtn);
    connect(cacu_rateBitBtn, &QPushButton::clicked, this, &TshowForm::cacu_rateBitBtnClick);
    // The totals in one row: 商品金额, 合计税款, 合计金额.
    wz_MoneyEdit = addLineSum(QStringLiteral("wz_MoneyEdit"), QStringLiteral("商品金额"), QStringLiteral("wz_money"), 6, 0);
    tax_moneyEdit = addLineSum(QStringLiteral("tax_moneyEdit"), QStringLiteral("合计税款"), QStringLiteral("tax_money"), 6, 2);
}

// The cast holds because both constructors give the base form a SalesBill or a class derived from
// it.
sales::SalesBill& TshowForm::sale() { return static_cast<sales::SalesBill&>(bill()); }

void TshowForm::cacu_rateBitBtnClick()
{
    run([this] { sale().cacu_rateBitBtnClick(); });
}

void TshowForm::refreshExtra()
{
    if (cacu_rateBitBtn)
        cacu_rateBitBtn->setEnabled(sale().editable());
}

void registerSaleForms(TgrobalsForm& g)
{
    registerBillForm(sales::sale(), [&g] { return std::make_unique<TshowForm>(g); });
    bill_print::registerPrintForms(g, sales::sale(), show_print::layouts());
}
