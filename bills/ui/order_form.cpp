/*
 * Adds an order's status drop-down and delivery date to the header of the bill window. The values
 * travel through the collectExtra() and refreshExtra() hooks, and the status list is loaded anew
 * each time the operator enters its box.
 */
#include "bills/ui/order_form.h"

#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>

TorderForm::TorderForm(TgrobalsForm& g, std::unique_ptr<billform::OrderBill> bill, const QString& statusCaption,
                       Place status, Place delivery, QWidget* parent)
    : TbillForm(g, std::move(bill), parent)
{
    QWidget* panel = headerLayout()->parentWidget();
    statusBox = new QComboBox(panel);
    statusBox->setObjectName(QStringLiteral("statusBox"));
    statusBox->setEditable(true);
    statusBox->setInsertPolicy(QComboBox::NoInsert);
    jhDateTimePicker = new QDateEdit(panel);
    jhDateTimePicker->setObjectName(QStringLiteral("jhDateTimePicker"));
    jhDateTimePicker->setCalendarPopup(true);
    jhDateTimePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    headerLayout()->addWidget(new QLabel(statusCaption, panel), status.row, status.column);
    headerLayout()->addWidget(statusBox, status.row, status.column + 1);
    headerLayout()->addWidget(new QLabel(QStringLiteral("交货日期"), panel), delivery.row, delivery.column);
    headerLayout()->addWidget(jhDateTimePicker, delivery.row, delivery.column + 1);
    statusBox->installEventFilter(this);
    // Called here because the base constructor cannot reach this class's override, and the two
    // boxes did not exist then.
    refreshExtra();
}

// The cast is unchecked; it holds because the constructor accepts nothing but an OrderBill.
billform::OrderBill& TorderForm::order() { return static_cast<billform::OrderBill&>(bill()); }

void TorderForm::collectExtra()
{
    order().setJhDate(jhDateTimePicker->date());
    order().setStatus(statusBox->currentText());
}

void TorderForm::refreshExtra()
{
    // Without a valid date in the bill the box keeps the date it shows, which the next
    // collectExtra() writes into the bill.
    if (order().jhDate().isValid())
        jhDateTimePicker->setDate(order().jhDate());
    statusBox->setEditText(order().status());
    const bool editable = bill().editable();
    statusBox->setEnabled(editable);
    jhDateTimePicker->setEnabled(editable);
}

void TorderForm::statusBoxEnter()
{
    // Comes before the box is emptied, so the bill takes in the header with the status still
    // showing.
    collect();
    QStringList items;
    const bool ok = order().statusBoxEnter(&items);
    statusBox->clear();
    if (ok)
        statusBox->addItems(items);
    // Emptied: the status is chosen or typed again.
    statusBox->setEditText(QString());
    // Adding items to an empty combo box selects the first one; -1 leaves none selected.
    statusBox->setCurrentIndex(-1);
}

bool TorderForm::eventFilter(QObject* watched, QEvent* event)
{
    // The operator enters the box; focus that comes back from its own list or
    // from another window leaves the status chosen.
    if (watched == statusBox && event->type() == QEvent::FocusIn && plat::isUserEntry(event))
        statusBoxEnter();
    return TbillForm::eventFilter(watched, event);
}
