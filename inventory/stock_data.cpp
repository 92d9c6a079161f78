/*
 * Reads the tables the stock computations start from: the guard table, the warehouse list and the
 * goods master. A reader that fails returns false with the connection's last error in *error.
 * Codes and warehouse names are compared by the folding the database reports, so two spellings it
 * treats as one are one here too.
 */
#include "inventory/stock_data.h"

#include <QSet>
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
    plat::Folding folding = plat::Folding::EveryLetter;
    if (!plat::foldingOf(db, &folding) ||
        !db.select(QStringLiteral("select storename from ck order by %1").arg(db.rowOrderColumn()), {}, &rows))
        return failed(db, error);
    QSet<QString> folded;
    for (const QSqlRecord& r : rows) {
        const QString name = r.value(0).toString();
        const QString key = plat::foldCase(name, folding);
        // Rows come in table order, so of two names that fold alike the first spelling stays;
        // empty and null names are dropped.
        if (name.isEmpty() || folded.contains(key))
            continue;
        folded.insert(key);
        names->append(name);
    }
    return true;
}

bool goods(plat::Db& db, GoodsMap* map, QString* error)
{
    plat::Folding folding = plat::Folding::EveryLetter;
    if (!plat::foldingOf(db, &folding))
        return failed(db, error);
    *map = GoodsMap(folding);
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select code, name, shape, units, alarm_point, alarm_point_hight from wzdm order by %1")
                       .arg(db.rowOrderColumn()),
                   {}, &rows))
        return failed(db, error);
    for (const QSqlRecord& r : rows) {
        const QString key = plat::foldCase(r.value(0).toString(), folding);
        if (!key.isEmpty())
            map->add(key, Goods{r.value(1).toString(), r.value(2).toString(), r.value(3).toString(), r.value(4).toDouble(),
                                r.value(5).toDouble()});
    }
    return true;
}

// Takes a code as typed or stored and folds it by the map's own rule. The pointer leads into the
// map and is valid only while the map lives unchanged.
const Goods* findGoods(const GoodsMap& map, const QString& code)
{
    return map.find(plat::foldCase(code, map.folding()));
}

}  // namespace stock_data
