/*
 * Keeps an order's delivery date and status in the extra values of the bill form's header, with no
 * copy of its own. Loading an order fills both from the stored row, and that row's status also
 * decides whether the order opens read-only. The list for the status box is read from the database
 * each time the box is entered.
 */
#include "bills/order_bill.h"

#include "core/grobals.h"
#include "platform/sqldb.h"

namespace billform {

namespace {

const QString kJhDate = QStringLiteral("jh_date");
const QString kStatus = QStringLiteral("status");

}  // namespace

QString completedStatus() { return QStringLiteral("已完成"); }

OrderBill::OrderBill(TgrobalsForm& g, const bill::Kind& kind) : BillForm(g, kind)
{
    // The delivery date starts at today; clearing the boxes keeps it.
    setJhDate(QDate::currentDate());
    setStatus(QString());
}

QDate OrderBill::jhDate() const { return header().extra.value(kJhDate).toDate(); }

void OrderBill::setJhDate(const QDate& date) { header().extra.insert(kJhDate, date); }

QString OrderBill::status() const { return header().extra.value(kStatus).toString(); }

void OrderBill::setStatus(const QString& status)
{
    // A null text becomes an empty one, because a null QString bound to a statement means SQL
    // NULL.
    header().extra.insert(kStatus, status.isNull() ? QStringLiteral("") : status);
}

void OrderBill::editfirst()
{
    BillForm::editfirst();
    setStatus(QString());
}

void OrderBill::loadHeader(const QVariantMap& row)
{
    setStatus(row.value(kStatus).toString());
    const QDate delivery = plat::toDate(row.value(kJhDate));
    // An order stored without delivery date shows the date the box had.
    if (delivery.isValid())
        setJhDate(delivery);
}

// Tests the row as stored, not the status box. The text must match exactly.
bool OrderBill::storedLocked(const QVariantMap& row) { return row.value(kStatus).toString() == completedStatus(); }

bool OrderBill::statusBoxEnter(QStringList* items)
{
    items->clear();
    // Emptied before the query, so a failed select leaves the status empty as well.
    setStatus(QString());
    plat::Db& db = g().db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select jh_status from base where jh_status is not null and jh_status<>? order by %1")
                       .arg(db.rowOrderColumn()),
                   {QStringLiteral("")}, &rows)) {
        g().error_db(QStringLiteral("base"));
        return dbFailed();
    }
    for (const QSqlRecord& r : rows)
        items->append(r.value(0).toString());
    return true;
}

}  // namespace billform
