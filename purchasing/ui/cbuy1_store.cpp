#include "purchasing/ui/cbuy1_store.h"

#include "platform/ui/widgets.h"
#include "purchasing/buy1_bill.h"

#include "platform/forms.h"
#include "bills/bill_csv.h"
#include "purchasing/ui/cbuy1print.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

Tbuy1Form::Tbuy1Form(TgrobalsForm& g, QWidget* parent)
    // The rows below the frame's boxes: the status where the order import
    // sits on the stock-in bill, the delivery date where its warehouse does.
    : TorderForm(g, std::make_unique<buy1::PurchaseOrderBill>(g), QStringLiteral("采购状况"), {3, 0}, {3, 5}, parent)
{
    QWidget* panel = headerLayout()->parentWidget();
    gfdmEdit = new QLineEdit(panel);
    headerLayout()->addWidget(new QLabel(QStringLiteral("供货商代码"), panel), 4, 0);
    headerLayout()->addWidget(gfdmEdit, 4, 1);
    // "打印" prints its one layout after the order's own test for lines.
    disconnect(printBitBtn, &QPushButton::clicked, this, nullptr);
    connect(printBitBtn, &QPushButton::clicked, this, &Tbuy1Form::printBitBtnClick);
}

buy1::PurchaseOrderBill& Tbuy1Form::order() { return static_cast<buy1::PurchaseOrderBill&>(bill()); }

void Tbuy1Form::printBitBtnClick()
{
    collect();
    order().printBitBtnClick();
    refresh();
}

void Tbuy1Form::tobuy1(const QString& number)
{
    bill().tobill(number);
    refresh();
}

void registerPurchaseOrderForms(TgrobalsForm& g)
{
    // The order's CSV file: the stock-in bill's file, read at once, every
    // line of a goods kept.
    registerBillForm(purchasing::purchaseOrder(), [&g] { return std::make_unique<Tbuy1Form>(g); });
    plat::forms().add(buy1::printFormName(), [&g](const QVariantMap& args) {
        return buy1_print::printBuy1(g, args.value(QStringLiteral("code")).toString()) ? 1 : 0;
    });
}
