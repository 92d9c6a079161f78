#pragma once
// An order: a bill form whose bills carry a delivery date (jh_date) and an
// order status (status, chosen from the option list base.jh_status or
// typed).  An order moves no stock; a stored order whose status is "已完成"
// shows read-only, any other stored order stays open and "存盘" saves it
// again under its own number (Config::storedRewritable).

#include "bills/billform.h"

#include <QDate>

namespace billform {

// The status that locks a stored order.
QString completedStatus();  // "已完成"

class OrderBill : public BillForm {
public:
    OrderBill(TgrobalsForm& g, const bill::Kind& kind);

    // The delivery date box jhDateTimePicker (today when the form is made;
    // the stored date when an order is loaded) and the status box statusBox.
    QDate jhDate() const;
    void setJhDate(const QDate& date);
    QString status() const;
    void setStatus(const QString& status);

    // Entering the status box: it is emptied (its text too) and lists every
    // non-empty order status of the option list, in the list's order.
    bool statusBoxEnter(QStringList* items);

protected:
    // The frame's boxes and the status; the delivery date keeps its value.
    void editfirst() override;
    void loadHeader(const QVariantMap& row) override;
    // Read-only only when its status is "已完成".
    bool storedLocked(const QVariantMap& row) override;
};

}  // namespace billform
