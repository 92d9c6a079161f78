#include "inventory/stock_data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stock_data {

namespace {
bool failed(plat::Db& db, QString* error)
{
    *error = db.lastError();
    return false;
}
}  // namespace

bool lastNumHolds(plat::Db& db, bool* holds, QString* error)
{
    QVariant n;
    if (!db.scalar(QStringLiteral("select count(*) from kc_lastnum"), {}, &n))
        return failed(db, error);
    *holds = n.toLongLong() > 0;
    return true;
}

bool warehouses(plat::Db& db, QStringList* names, QString* error)
{
    names->clear();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select storename from ck order by %1").arg(db.rowOrderColumn()), {}, &rows))
        return failed(db, error);
    QStringList folded;
    for (const QSqlRecord& r : rows) {
        const QString name = r.value(0).toString();
        if (name.isEmpty() || folded.contains(plat::foldCase(name)))
            continue;
        folded << plat::foldCase(name);
        names->append(name);
    }
    return true;
}

bool goods(plat::Db& db, GoodsMap* map, QString* error)
{
    *map = {};
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select code, name, shape, units, alarm_point, alarm_point_hight from wzdm order by %1")
                       .arg(db.rowOrderColumn()),
                   {}, &rows))
        return failed(db, error);
    for (const QSqlRecord& r : rows) {
        const QString key = plat::foldCase(r.value(0).toString());
        if (!key.isEmpty())
            map->add(key, Goods{r.value(1).toString(), r.value(2).toString(), r.value(3).toString(), r.value(4).toDouble(),
                                r.value(5).toDouble()});
    }
    return true;
}

const Goods* findGoods(const GoodsMap& map, const QString& code)
{
    return map.find(plat::foldCase(code));
}

bool insertRows(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                QString* error)
{
    const QString t = db.tableSql(table);
    QStringList cols;
    for (const QString& c : columns)
        cols << db.columnSql(c);
    if (t.isEmpty() || cols.contains(QString())) {
        *error = QStringLiteral("not a table or column name: %1").arg(table);
        return false;
    }
    const QString one = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    // A few dozen rows a statement, prepared once and run for every batch:
    // the SQLite driver looks every bound value up among the statement's
    // values, so that very long statements cost more than they save.
    const int perStatement =
        std::max<int>(1, (db.backend() == plat::Backend::Postgres ? 6000 : 240) / std::max<int>(1, int(columns.size())));
    QSqlQuery q(db.handle());
    qsizetype prepared = 0;
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype n = std::min<qsizetype>(perStatement, rows.size() - from);
        if (n != prepared) {
            const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                    .arg(t, cols.join(QStringLiteral(", ")), QStringList(n, one).join(u','));
            if (!q.prepare(sql)) {
                *error = q.lastError().text();
                db.setError(*error);
                return false;
            }
            prepared = n;
        }
        int at = 0;
        for (qsizetype i = from; i < from + n; ++i)
            for (const QVariant& v : rows[i])
                q.bindValue(at++, v);
        if (!q.exec()) {
            *error = q.lastError().text();
            db.setError(*error);
            return false;
        }
    }
    return true;
}

}  // namespace stock_data
