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
    // the bill it names only when that bill is the party's own.  Then, per
    // key, what the slips settled and the dates of a bill or return of that
    // number (the return's wins).
    const QString sql = QStringLiteral(
                            "select k.code, sum(k.amount), "
                            "(select sum(p.%1) from %2 p where p.%3=k.code), "
                            "(select min(r.date1) from %4 r where r.code=k.code), "
                            "(select min(b.date1) from %5 b where b.code=k.code) "
                            "from (select b.code as code, coalesce(b.%6,0) as amount from %5 b where b.%7=? "
                            "union all "
                            "select case when coalesce(r.%8,'')<>'' and exists (select 1 from %5 o where o.code=r.%8 and o.%7=r.%7) "
                            "then r.%8 else r.code end, -coalesce(r.%9,0) from %4 r where r.%7=?) k "
                            "group by k.code")
                            .arg(db.columnSql(side.amountColumn), slips, db.columnSql(side.billColumn), returns, bills,
                                 db.columnSql(side.billAmount), partner, link, db.columnSql(side.returnAmount));
    QList<QSqlRecord> rows;
    if (!db.select(sql, {partnerCode, partnerCode}, &rows)) {
        g.error_db(side.slipTable);
        return false;
    }
    for (const QSqlRecord& r : rows) {
        OpenItem item;
        item.code = r.value(0).toString();
        item.due = r.value(1).toDouble();
        if (!r.value(2).isNull())
            item.paid = r.value(2).toDouble();
        item.date = plat::toDate(r.value(3).isNull() ? r.value(4) : r.value(3));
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
