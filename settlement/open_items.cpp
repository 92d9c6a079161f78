#include "settlement/open_items.h"

#include "core/grobals.h"
#include "core/money.h"
#include "platform/sqldb.h"

#include <QSqlRecord>
#include <algorithm>

namespace settlement {

qint64 openCents(double due, double paid) { return money::cents(due) - money::cents(paid); }

bool billBefore(const QDate& aDate, const QString& aCode, const QDate& bDate, const QString& bCode)
{
    if (aDate != bDate)
        return aDate < bDate;
    return TgrobalsForm::numberBefore(aCode, bCode);
}

bool openItems(TgrobalsForm& g, const Side& side, const QString& partnerCode, bool settled, QList<OpenItem>* items)
{
    items->clear();
    if (partnerCode.isEmpty())
        return true;
    plat::Db& db = g.db();
    const QString bills = db.tableSql(side.billTable);
    const QString returns = db.tableSql(side.returnTable);
    const QString slips = db.tableSql(side.slipTable);
    const QString partner = db.columnSql(side.partnerColumn);
    const QString link = db.columnSql(side.returnLink);
    if (bills.isEmpty() || returns.isEmpty() || slips.isEmpty() || partner.isEmpty() || link.isEmpty()) {
        g.error_db(side.slipTable);
        return false;
    }
    // The party's bills (+) and returns (−) by key; a return counts against
    // the bill it names only when that bill is the party's own (bill and
    // return numbers are unique, so each join finds one row at most).  Each
    // key carries the date of the bill of its number, joined while the
    // rows are read; after the grouping, the date of a return of that
    // number (which wins) and what the slips settled against the keys:
    // their rows are found through the party's bill and return numbers by
    // one join, not looked up key by key.
    const QString sql = QStringLiteral(
                            "select g.code, g.due, s.paid, rr.date1, g.bd from ("
                            "select k.code as code, sum(k.amount) as due, min(k.bd) as bd from ("
                            "select b.code as code, coalesce(b.%1,0) as amount, b.date1 as bd from %2 b where b.%3=? "
                            "union all "
                            "select case when o.code is null then r.code else r.%4 end, -coalesce(r.%5,0), "
                            "case when o.code is null then x.date1 else o.date1 end "
                            "from %6 r left join %2 o on o.code=r.%4 and o.%3=r.%3 and coalesce(r.%4,'')<>'' "
                            "left join %2 x on x.code=r.code where r.%3=?) k group by k.code) g "
                            "left join %6 rr on rr.code=g.code "
                            "left join (select p.%7 as c, sum(p.%8) as paid from %9 p join "
                            "(select code from %2 where %3=? union select code from %6 where %3=?) n on n.code=p.%7 "
                            "group by p.%7) s on s.c=g.code")
                            .arg(db.columnSql(side.billAmount), bills, partner, link, db.columnSql(side.returnAmount), returns,
                                 db.columnSql(side.billColumn), db.columnSql(side.amountColumn), slips);
    plat::Rows rows;
    if (!db.select(sql, {partnerCode, partnerCode, partnerCode, partnerCode}, &rows)) {
        g.error_db(side.slipTable);
        return false;
    }
    items->reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        OpenItem item;
        item.code = rows.value(i, 0).toString();
        item.due = rows.value(i, 1).toDouble();
        if (const QVariant paid = rows.value(i, 2); !paid.isNull())
            item.paid = paid.toDouble();
        const QVariant returned = rows.value(i, 3);
        item.date = plat::toDate(returned.isNull() ? rows.value(i, 4) : returned);
        item.openCents = openCents(item.due, item.paid.toDouble());
        item.open = double(item.openCents) / 100.0;
        if (item.openCents == 0 && !settled)
            continue;
        items->append(item);
    }
    std::stable_sort(items->begin(), items->end(),
                     [](const OpenItem& a, const OpenItem& b) { return billBefore(a.date, a.code, b.date, b.code); });
    return true;
}

bool changedItems(TgrobalsForm& g, const Side& side, const QString& partnerCode, const QList<ListedItem>& listed,
                  QStringList* changed)
{
    changed->clear();
    if (listed.isEmpty())
        return true;
    plat::Db& db = g.db();
    if (db.backend() == plat::Backend::Postgres) {
        // A return lowers the bill it names: the returns' saves go first or
        // wait.  The rows of the bills (and of the returns keyed by their own
        // number) stay until the slip is stored: a deletion waits for it.
        if (!plat::takeTurns(db, side.returnTable)) {
            g.error_db(side.returnTable);
            return false;
        }
        QVariantList binds;
        for (const ListedItem& l : listed)
            binds << l.code;
        const QString marks = QStringList(listed.size(), QStringLiteral("?")).join(u',');
        for (const QString& table : {side.billTable, side.returnTable}) {
            QList<QSqlRecord> held;
            if (!db.select(QStringLiteral("select code from %1 where code in (%2) order by code for share").arg(db.tableSql(table), marks),
                           binds, &held)) {
                g.error_db(table);
                return false;
            }
        }
    }
    QList<OpenItem> items;
    if (!openItems(g, side, partnerCode, true, &items))
        return false;
    QHash<QString, qint64> open;
    for (const OpenItem& i : std::as_const(items))
        open.insert(plat::foldCase(i.code), i.openCents);
    for (const ListedItem& l : listed) {
        const auto it = open.constFind(plat::foldCase(l.code));
        if (it == open.cend() || *it != l.openCents)
            changed->append(l.code);
    }
    return true;
}

bool settledSums(TgrobalsForm& g, const Side& side, const QStringList& keys, QHash<QString, double>* sums)
{
    sums->clear();
    if (keys.isEmpty())
        return true;
    plat::Db& db = g.db();
    const QString column = db.columnSql(side.billColumn);
    const QStringList marks(keys.size(), QStringLiteral("?"));
    QVariantList binds;
    for (const QString& k : keys)
        binds << k;
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select %1, sum(%2) from %3 where %1 in (%4) group by %1")
                       .arg(column, db.columnSql(side.amountColumn), db.tableSql(side.slipTable), marks.join(u',')),
                   binds, &rows)) {
        g.error_db(side.slipTable);
        return false;
    }
    for (const QSqlRecord& r : rows)
        sums->insert(plat::foldCase(r.value(0).toString()), r.value(1).toDouble());
    return true;
}

}  // namespace settlement
