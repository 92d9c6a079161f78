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

Tbuy1Form::Tbuy1Form(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<buy1::Buy1Bill>(g), parent)
{
    QWidget* panel = headerLayout()->parentWidget();
    statusBox = new QComboBox(panel);
    statusBox->setEditable(true);
    statusBox->setInsertPolicy(QComboBox::NoInsert);
    jhDateTimePicker = new QDateEdit(panel);
    jhDateTimePicker->setCalendarPopup(true);
    jhDateTimePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    gfdmEdit = new QLineEdit(panel);
    // The rows below the frame's boxes: the status where the order import
    // sits on the stock-in bill, the delivery date where its warehouse does.
    headerLayout()->addWidget(new QLabel(QStringLiteral("采购状况"), panel), 3, 0);
    headerLayout()->addWidget(statusBox, 3, 1);
    headerLayout()->addWidget(new QLabel(QStringLiteral("交货日期"), panel), 3, 5);
    headerLayout()->addWidget(jhDateTimePicker, 3, 6);
    headerLayout()->addWidget(new QLabel(QStringLiteral("供货商代码"), panel), 4, 0);
    headerLayout()->addWidget(gfdmEdit, 4, 1);
    statusBox->installEventFilter(this);
    // "打印" prints its one layout after the order's own test for lines.
    disconnect(printBitBtn, &QPushButton::clicked, this, nullptr);
    connect(printBitBtn, &QPushButton::clicked, this, &Tbuy1Form::printBitBtnClick);
    refreshExtra();
}

buy1::Buy1Bill& Tbuy1Form::order() { return static_cast<buy1::Buy1Bill&>(bill()); }

void Tbuy1Form::collectExtra()
{
    order().setJhDate(jhDateTimePicker->date());
    order().setStatus(statusBox->currentText());
}

void Tbuy1Form::refreshExtra()
{
    if (order().jhDate().isValid())
        jhDateTimePicker->setDate(order().jhDate());
    statusBox->setEditText(order().status());
    const bool editable = bill().editable();
    statusBox->setEnabled(editable);
    jhDateTimePicker->setEnabled(editable);
}

void Tbuy1Form::statusBoxEnter()
{
    collect();
    QStringList items;
    const bool ok = order().statusBoxEnter(&items);
    statusBox->clear();
    if (ok)
        statusBox->addItems(items);
    // Emptied: the status is chosen or typed again.
    statusBox->setEditText(QString());
    statusBox->setCurrentIndex(-1);
}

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

bool Tbuy1Form::eventFilter(QObject* watched, QEvent* event)
{
    // The operator enters the box; focus that comes back from its own list or
    // from another window leaves the status chosen.
    if (watched == statusBox && event->type() == QEvent::FocusIn && plat::isUserEntry(event))
        statusBoxEnter();
    return TbillForm::eventFilter(watched, event);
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
