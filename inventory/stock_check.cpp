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
    // The running stock as it stands, read straight through.
    struct Stored {
        QString code, store;
        QVariant num;
        QStringList names;
    };
    QList<Stored> stored;
    {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select code1, store, num, wz_name, wz_type, wz_unit from kc_name_all"))) {
            finish();
            return failedOutcome(q.lastError().text());
        }
        while (q.next())
            stored.append({q.value(0).toString(), q.value(1).toString(), q.value(2),
                           {q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}});
        if (q.lastError().isValid()) {
            finish();
            return failedOutcome(q.lastError().text());
        }
    }
    finish();

    QSet<QString> ck;
    for (const QString& w : e.warehouses)
        ck.insert(plat::foldCase(w));
    // Warehouse names as stored -> folded (a handful of them).
    QHash<QString, QString> storeFolded;
    // Goods codes as stored -> folded (each code recurs once per warehouse).
    QHash<QString, QString> codeFolded;
    codeFolded.reserve(e.goods.size());
    const QStringList noNames = {QString(), QString(), QString()};
    QList<bool> seen(e.totals.rows.size(), false);
    for (const Stored& r : stored) {
        Difference d;
        d.code = r.code;
        d.store = r.store;
        d.stored = r.num.isNull() ? QVariant(0.0) : QVariant(r.num.toDouble());
        auto sf = storeFolded.constFind(r.store);
        if (sf == storeFolded.cend())
            sf = storeFolded.insert(r.store, plat::foldCase(r.store));
        if (!ck.contains(sf.value())) {
            d.kind = Difference::Warehouse;
            o.differences << d;
            continue;
        }
        auto cf = codeFolded.constFind(r.code);
        if (cf == codeFolded.cend())
            cf = codeFolded.insert(r.code, plat::foldCase(r.code));
        const QString& code = cf.value();
        const QString key = sf.value() + QChar(0x1f) + code;
        const auto at = e.totals.index.constFind(key);
        if (at == e.totals.index.cend()) {
            d.kind = Difference::Extra;
            o.differences << d;
            continue;
        }
        seen[at.value()] = true;
        const stock_moves::Row& row = e.totals.rows[at.value()];
        d.computed = row.num;
        const double storedNum = d.stored.toDouble();
        if (storedNum != row.num && thousandths(storedNum) != thousandths(row.num)) {
            d.kind = Difference::Quantity;
            o.differences << d;
        }
        const auto gi = e.goods.constFind(code);
        const QStringList& have = r.names;
        const bool same = gi == e.goods.cend() ? have[0].isEmpty() && have[1].isEmpty() && have[2].isEmpty()
                                               : have[0] == gi->name && have[1] == gi->shape && have[2] == gi->units;
        if (!same) {
            const QStringList want = gi == e.goods.cend() ? noNames : QStringList{gi->name, gi->shape, gi->units};
            Difference n = d;
            n.kind = Difference::Names;
            n.storedNames = joinNames(have[0], have[1], have[2]);
            n.goodsNames = joinNames(want[0], want[1], want[2]);
            o.differences << n;
        }
    }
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
    // Goods codes as summed -> their goods (each code recurs once per warehouse).
    QHash<QString, const stock_data::Goods*> goodsOf;
    goodsOf.reserve(e.goods.size());
    for (const stock_moves::Row& r : e.totals.rows) {
        auto gi = goodsOf.constFind(r.code);
        if (gi == goodsOf.cend())
            gi = goodsOf.insert(r.code, stock_data::findGoods(e.goods, r.code));
        const stock_data::Goods* n = gi.value();
        rows << (n ? QVariantList{r.code, n->name, n->shape, n->units, r.store, r.num}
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
