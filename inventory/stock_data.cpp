#include "inventory/stock_data.h"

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

}  // namespace stock_data
