#include "reports/line_ranges.h"

#include "platform/sqldb.h"

#include <QVariant>

namespace line_ranges {

bool dateColumn(plat::Db& db, const QString& table, const QString& alias, const QDate& from, const QDate& toExclusive,
                QString* column)
{
    *column = alias + QStringLiteral(".date1");
    if (db.backend() == plat::Backend::Postgres)
        return true;
    const QString t = db.tableSql(table);
    // A fifth of the rows by the highest row number (lines are seldom
    // deleted), and the range's lines counted up to that many.
    plat::Rows rows;
    if (!db.select(QStringLiteral("with s(share) as (select coalesce(max(rowid), 0) / 5 from %1) select share, (select count(*) from "
                                  "(select 1 from %1 where date1 >= ? and date1 < ? limit (select share from s))) from s")
                       .arg(t),
                   {from, toExclusive}, &rows))
        return false;
    const qint64 share = rows.value(0, 0).toLongLong();
    const qint64 inRange = rows.value(0, 1).toLongLong();
    if (share > 0 && inRange >= share)
        *column = QStringLiteral("+") + *column;
    return true;
}

}  // namespace line_ranges
