/*
 * Builds SQL text that picks one row, or one set of values, per master code when codes differ in
 * letter case. firstRows(), firstRowsOfMany() and largest() return a select to be embedded in a
 * larger statement, and folded() gives the matching key for the join. The PostgreSQL and SQLite
 * forms differ, so each builder asks the backend. spellings() is the one function here that runs
 * statements itself.
 */
#include "core/masters.h"

#include "platform/sqldb.h"

#include <QSqlRecord>

namespace masters {

namespace {

QString narrowed(const QString& codes)
{
    // Both branches yield a condition, so the callers can write "where" unconditionally. Without a
    // selection, rows with a null code are still left out.
    return codes.isEmpty() ? QStringLiteral("m.code is not null") : QStringLiteral("m.code in (%1)").arg(codes);
}

QString listed(const QStringList& columns, const QString& wrap)
{
    QStringList c;
    // arg() fills every %1 in the pattern: "max(m.%1) as %1" with name becomes "max(m.name) as
    // name".
    for (const QString& column : columns)
        c << wrap.arg(column);
    return c.join(QStringLiteral(", "));
}

}  // namespace

QString folded(const plat::Db& db, const QString& expression)
{
    return db.backend() == plat::Backend::Postgres ? QStringLiteral("lower((%1)::text)").arg(expression) : expression;
}

QString alongBills(const plat::Db& db, const QString& column)
{
    return db.backend() == plat::Backend::Postgres ? folded(db, column) : QStringLiteral("+") + column;
}

QString firstRows(const plat::Db& db, const QString& table, const QStringList& columns, const QString& codes)
{
    const QString key = folded(db, QStringLiteral("m.code"));
    // "distinct on" keeps the first row of each key in sort order, so the order must begin with
    // the key and go on with the row order column.
    if (db.backend() == plat::Backend::Postgres)
        return QStringLiteral("select distinct on (%1) %1 as fcode, %2 from %3 m where %4 order by %1, m.%5")
            .arg(key, listed(columns, QStringLiteral("m.%1")), table, narrowed(codes), db.rowOrderColumn());
    // A bare column of a min() group comes from the row holding the minimum.
    return QStringLiteral("select m.code as fcode, %1, min(m.%4) from %2 m where %3 group by m.code")
        .arg(listed(columns, QStringLiteral("m.%1")), table, narrowed(codes), db.rowOrderColumn());
}

QString firstRowsOfMany(const plat::Db& db, const QString& table, const QStringList& columns, const QString& foldedCodes)
{
    if (db.backend() != plat::Backend::Postgres)
        return firstRows(db, table, columns, foldedCodes);
    const QString key = folded(db, QStringLiteral("m.code"));
    return QStringLiteral("select distinct on (%1) %1 as fcode, %2 from %3 m where %1 in (%4) order by %1, m.%5")
        .arg(key, listed(columns, QStringLiteral("m.%1")), table, foldedCodes, db.rowOrderColumn());
}

// Each column is taken by itself: rows A1 (x, 5) and a1 (b, 7) give x and 7, a pair no single row
// holds.
QString largest(const plat::Db& db, const QString& table, const QStringList& columns, const QString& codes)
{
    const QString key = folded(db, QStringLiteral("m.code"));
    return QStringLiteral("select %1 as fcode, %2 from %3 m where %4 group by %1")
        .arg(key, listed(columns, QStringLiteral("max(m.%1) as %1")), table, narrowed(codes));
}

bool spellings(plat::Db& db, const QString& table, const QStringList& codes, QHash<QString, QString>* known, bool hold)
{
    constexpr int kPerStatement = 500;
    const QString lock = hold && db.backend() == plat::Backend::Postgres ? QStringLiteral(" for share") : QString();
    // 1200 codes run as 500, 500 and 200, which bounds the bound values per statement. Results are
    // added to *known, which is not cleared first.
    for (qsizetype from = 0; from < codes.size(); from += kPerStatement) {
        const QStringList part = codes.mid(from, kPerStatement);
        QList<QSqlRecord> rows;
        if (!db.select(QStringLiteral("select code from %1 where code in (%2)%3")
                           .arg(table, QStringList(part.size(), QStringLiteral("?")).join(u','), lock),
                       QVariantList(part.cbegin(), part.cend()), &rows))
            return false;
        for (const QSqlRecord& r : rows) {
            const QString code = r.value(0).toString();
            known->insert(plat::foldCase(code), code);
        }
    }
    return true;
}

}  // namespace masters
