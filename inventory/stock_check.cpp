#include "inventory/stock_check.h"

#include "core/grobals.h"
#include "core/money.h"
#include "core/stock_moves.h"
#include "inventory/stock_data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace stock_check {

QString Difference::kindText() const
{
    switch (kind) {
    case Quantity:
        return QStringLiteral("数量不符");
    case Missing:
        return QStringLiteral("库存缺行");
    case Extra:
        return QStringLiteral("库存多行");
    case Names:
        return QStringLiteral("名称不符");
    case Warehouse:
        return QStringLiteral("仓库已不存在");
    }
    return {};
}

QString blockedText() { return QStringLiteral("期初库存表(kc_lastnum)中有数据，不能统计库存"); }

QStringList stockCsvHeader()
{
    return {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("计量单位"),
            QStringLiteral("库存量"), QStringLiteral("仓库")};
}

namespace {

// What the stock should hold: the lines' net quantities of every warehouse
// of CK, and the goods master's names.
struct Expected {
    stock_moves::Totals totals;
    QStringList warehouses;
    stock_data::GoodsMap goods;
};

enum class Read { Ok, Blocked, Failed };

Read expected(plat::Db& db, Expected* e, QString* error)
{
    bool holds = false;
    if (!stock_data::lastNumHolds(db, &holds, error))
        return Read::Failed;
    if (holds)
        return Read::Blocked;
    if (!stock_data::warehouses(db, &e->warehouses, error) || !stock_data::goods(db, &e->goods, error))
        return Read::Failed;
    if (e->warehouses.isEmpty())
        return Read::Ok;  // no warehouse: no stock
    if (!stock_moves::aggregate(db, stock_moves::Scope::PerWarehouse, e->warehouses, &e->totals, error))
        return Read::Failed;
    return Read::Ok;
}

QString joinNames(const QString& name, const QString& shape, const QString& units)
{
    return name + u'/' + shape + u'/' + units;
}

qint64 thousandths(double v) { return qint64(std::llround(money::roundHalfEven(v, 3) * 1000)); }

Outcome failedOutcome(const QString& error)
{
    Outcome o;
    o.state = Outcome::Failed;
    o.error = error;
    return o;
}

}  // namespace

Outcome check(TgrobalsForm& g)
{
    plat::Db& db = g.db();
    // One consistent state over all the statements.
    const bool own = !db.inTransaction();
    if (own && !db.exec(db.backend() == plat::Backend::Postgres
                            ? QStringLiteral("start transaction isolation level repeatable read, read only")
                            : QStringLiteral("begin")))
        return failedOutcome(db.lastError());
    const auto finish = [&] {
        if (own)
            db.exec(QStringLiteral("rollback"));
    };
    Outcome o;
    Expected e;
    QString error;
    switch (expected(db, &e, &error)) {
    case Read::Blocked:
        finish();
        o.state = Outcome::Blocked;
        return o;
    case Read::Failed:
        finish();
        return failedOutcome(error);
    case Read::Ok:
        break;
    }
    // The running stock as it stands, compared row by row as it is read.
    QSet<QString> ck;
    for (const QString& w : e.warehouses)
        ck.insert(plat::foldCase(w));
    // Warehouse names as stored -> whether CK holds them (a handful of them).
    QHash<QString, bool> inCk;
    QString lastStore;
    bool lastInCk = false, haveStore = false;
    QList<bool> seen(e.totals.rows.size(), false);
    {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select code1, store, num, wz_name, wz_type, wz_unit from kc_name_all"))) {
            const QString error = q.lastError().text();
            finish();
            return failedOutcome(error);
        }
        while (q.next()) {
            const QString code = q.value(0).toString();
            const QString store = q.value(1).toString();
            const QVariant num = q.value(2);
            if (!haveStore || store != lastStore) {
                auto it = inCk.constFind(store);
                if (it == inCk.cend())
                    it = inCk.insert(store, ck.contains(plat::foldCase(store)));
                lastStore = store;
                lastInCk = it.value();
                haveStore = true;
            }
            Difference d;
            d.code = code;
            d.store = store;
            d.stored = num.isNull() ? QVariant(0.0) : QVariant(num.toDouble());
            if (!lastInCk) {
                d.kind = Difference::Warehouse;
                o.differences << d;
                continue;
            }
            const int at = e.totals.find(store, code);
            if (at < 0) {
                d.kind = Difference::Extra;
                o.differences << d;
                continue;
            }
            seen[at] = true;
            const stock_moves::Row& row = e.totals.rows[at];
            d.computed = row.num;
            const double storedNum = d.stored.toDouble();
            if (storedNum != row.num && thousandths(storedNum) != thousandths(row.num)) {
                d.kind = Difference::Quantity;
                o.differences << d;
            }
            const auto gi = e.goods.constFind(row.folded);
            const QString name = q.value(3).toString(), shape = q.value(4).toString(), units = q.value(5).toString();
            const bool same = gi == e.goods.cend() ? name.isEmpty() && shape.isEmpty() && units.isEmpty()
                                                   : name == gi->name && shape == gi->shape && units == gi->units;
            if (!same) {
                Difference n = d;
                n.kind = Difference::Names;
                n.storedNames = joinNames(name, shape, units);
                n.goodsNames = gi == e.goods.cend() ? joinNames({}, {}, {}) : joinNames(gi->name, gi->shape, gi->units);
                o.differences << n;
            }
        }
        if (q.lastError().isValid()) {
            const QString error = q.lastError().text();
            finish();
            return failedOutcome(error);
        }
    }
    finish();

    for (qsizetype i = 0; i < e.totals.rows.size(); ++i) {
        if (seen[i])
            continue;
        const stock_moves::Row& row = e.totals.rows[i];
        Difference d;
        d.kind = Difference::Missing;
        d.code = row.code;
        d.store = row.store;
        d.computed = row.num;
        o.differences << d;
    }
    std::stable_sort(o.differences.begin(), o.differences.end(), [](const Difference& a, const Difference& b) {
        const int s = QString::compare(a.store, b.store);
        if (s != 0)
            return s < 0;
        const int c = QString::compare(a.code, b.code);
        return c != 0 ? c < 0 : a.kind < b.kind;
    });
    return o;
}

Outcome rebuild(TgrobalsForm& g)
{
    plat::Db& db = g.db();
    plat::Transaction tx(db);  // SQLite: the write lock taken before the sums
    if (!tx.ok())
        return failedOutcome(db.lastError());
    // Every save adds to kc_name_all inside its own transaction: with the
    // table locked before the sums, a save either committed before them (its
    // lines are summed) or waits and adds after the rebuild.
    if (db.backend() == plat::Backend::Postgres &&
        !db.exec(QStringLiteral("lock table kc_name_all in exclusive mode")))
        return failedOutcome(db.lastError());
    Outcome o;
    Expected e;
    QString error;
    switch (expected(db, &e, &error)) {
    case Read::Blocked:
        o.state = Outcome::Blocked;
        return o;
    case Read::Failed:
        return failedOutcome(error);
    case Read::Ok:
        break;
    }
    if (!db.exec(QStringLiteral("delete from kc_name_all")))
        return failedOutcome(db.lastError());
    QList<QVariantList> rows;
    rows.reserve(e.totals.rows.size());
    for (const stock_moves::Row& r : e.totals.rows) {
        const auto gi = e.goods.constFind(r.folded);
        rows << (gi != e.goods.cend() ? QVariantList{r.code, gi->name, gi->shape, gi->units, r.store, r.num}
                                      : QVariantList{r.code, QString(), QString(), QString(), r.store, r.num});
    }
    if (!stock_data::insertRows(db, QStringLiteral("kc_name_all"),
                                {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                 QStringLiteral("wz_unit"), QStringLiteral("store"), QStringLiteral("num")},
                                rows, &error))
        return failedOutcome(error);
    if (!tx.commit())
        return failedOutcome(db.lastError());
    o.rows = int(rows.size());
    return o;
}

bool stockRows(TgrobalsForm& g, QList<QStringList>* rows)
{
    rows->clear();
    QList<QSqlRecord> records;
    if (!g.db().select(QStringLiteral("select code1, wz_name, wz_type, wz_unit, num, store from kc_name_all order by store, code1"),
                       {}, &records))
        return false;
    for (const QSqlRecord& r : records)
        rows->append({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                      money::numberText(r.value(4).toDouble()), r.value(5).toString()});
    return true;
}

}  // namespace stock_check
