#pragma once
// The journals' world: the period statistics' goods, warehouses,
// departments and partners, two more customers (one sharing 东方商行's
// name), a second supplier, a barcode holding "%", and bills stored by
// their kinds' save under numbers of the test's choosing.

#include "bill_fixture.h"
#include "listing/list.h"
#include "report_world.h"
#include "reports/journals.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace journaltest {

// Customers K001 东方商行, K002 东方商行二部, K003 东方商行 (the same name
// as K001); suppliers C00001 华南五金 and C00002 华北五金; G3's barcode
// "690%12"; the rest as the period statistics' world.
bool seedWorld(TestDb& t);

// A line: goods, quantity, price, tax rate (percent), remark.
using Line = reportworld::Line;

// Where a bill goes besides its lines.
struct Bill {
    QString kind;    // "show", "show_xk", "show_ls", "show_tie", "toxf", "in", "in_gy", "togf"
    QString number;
    QDate date;
    QString party;   // the customer's or supplier's code
    QString store = QStringLiteral("总仓");
    QString department = QStringLiteral("销售部");
    QString handler = QStringLiteral("张三");
    QVariantMap header;  // further header columns (reshow_code, fpdm, ...)
};

// Stores the bill by its kind's save; false, with a warning, when it was not stored.
bool save(TestDb& t, const Bill& bill, const QList<Line>& lines);

// The criteria of a run from `from` to `to`, sorted by `sort`, then each
// "name=value" of `boxes` set ticked ("-name=value": shown, not ticked).
listing::Criteria criteria(const QDate& from, const QDate& to, const QString& sort, const QStringList& boxes = {});

// The CSV file of the list's result as text (decoded from GBK), lines
// joined by "\n", the header line first.
QString csvText(const listing::List& list, const QString& dir);

// A column of the result, each value as the grid shows it.
QStringList column(const listing::List& list, const QString& name);

}  // namespace journaltest
