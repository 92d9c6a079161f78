#include "inventory/stock_check.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/stock_moves.h"
#include "inventory/stock_data.h"
#include "platform/bound_rows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <memory>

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

Read expected(plat::Db& db, Expected* e, QString* error, const stock_moves::Reading& reading)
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
    if (!stock_moves::aggregate(db, stock_moves::Scope::PerWarehouse, e->warehouses, &e->totals, error, reading))
        return Read::Failed;
    return Read::Ok;
}

QString joinNames(const QString& name, const QString& shape, const QString& units)
{
    return name + u'/' + shape + u'/' + units;
}

// PostgreSQL sums the line tables by one statement whose tables the
// server's parallel workers share: more of them than the server's default of
// two per statement for the check and the rebuild, which read every line
// stored (for the transaction only; the server's own limit still holds).
bool moreWorkers(plat::Db& db)
{
    return db.backend() != plat::Backend::Postgres || db.exec(QStringLiteral("set local max_parallel_workers_per_gather = 4"));
}

Outcome failedOutcome(const QString& error)
{
    Outcome o;
    o.state = Outcome::Failed;
    o.error = error;
    return o;
}

// A row of kc_name_all as stored.
struct Stored {
    QVariant id;  // rowid (SQLite) or ctid (PostgreSQL), when asked for
    QString code, store;
    QVariant num;
    QString name, shape, units;
};

// Reads kc_name_all and hands each row over with the row of the lines'
// totals it stands for (-1: none) and whether CK holds its warehouse.
bool scanStock(plat::Db& db, const Expected& e, bool withIds,
               const std::function<void(const Stored&, int at, bool inCk)>& each, QString* error)
{
    // Warehouses told apart as the database compares them.
    const plat::Folding folding = e.goods.folding();
    QSet<QString> ck;
    for (const QString& w : e.warehouses)
        ck.insert(plat::foldCase(w, folding));
    // Warehouse names as stored -> whether CK holds them (a handful of them).
    QHash<QString, bool> inCk;
    QString lastStore;
    bool lastInCk = false, haveStore = false;
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    const QString id = db.backend() == plat::Backend::Postgres ? QStringLiteral("ctid::text") : QStringLiteral("rowid");
    if (!q.exec(QStringLiteral("select code1, store, num, wz_name, wz_type, wz_unit%1 from kc_name_all")
                    .arg(withIds ? QStringLiteral(", ") + id : QString()))) {
        *error = q.lastError().text();
        return false;
    }
    Stored r;
    while (q.next()) {
        r.code = q.value(0).toString();
        r.store = q.value(1).toString();
        r.num = q.value(2);
        r.name = q.value(3).toString();
        r.shape = q.value(4).toString();
        r.units = q.value(5).toString();
        if (withIds)
            r.id = q.value(6);
        if (!haveStore || r.store != lastStore) {
            auto it = inCk.constFind(r.store);
            if (it == inCk.cend())
                it = inCk.insert(r.store, ck.contains(plat::foldCase(r.store, folding)));
            lastStore = r.store;
            lastInCk = it.value();
            haveStore = true;
        }
        each(r, lastInCk ? e.totals.find(r.store, r.code) : -1, lastInCk);
    }
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

}  // namespace

Outcome check(TgrobalsForm& g)
{
    plat::Db& db = g.db();
    // One consistent state over all the statements.
    const bool own = !db.inTransaction();
    // SQLite reads the line tables on connections of their own (see
    // stock_moves::Reading): a connection holds the write lock while this
    // one and the readers begin reading, so that no save can commit between
    // them, and lets it go as soon as they all have.
    std::unique_ptr<plat::Db> gate;
    if (own && stock_moves::parallelReaders(db)) {
        gate = std::make_unique<plat::Db>(db.connectionName() + QStringLiteral("-gate"));
        if (!gate->open(db.settings()) || !gate->begin())
            return failedOutcome(gate->lastError());
    }
    const auto open = [&] { gate.reset(); };
    if (own && !db.exec(db.backend() == plat::Backend::Postgres
                            ? QStringLiteral("start transaction isolation level repeatable read, read only")
                            : QStringLiteral("begin")))
        return failedOutcome(db.lastError());
    const auto finish = [&] {
        open();
        if (own)
            db.exec(QStringLiteral("rollback"));
    };
    if (own && !moreWorkers(db)) {
        const QString error = db.lastError();
        finish();
        return failedOutcome(error);
    }
    Outcome o;
    Expected e;
    QString error;
    const Read read = expected(db, &e, &error, {gate != nullptr, open});
    open();
    switch (read) {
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
    QList<bool> seen(e.totals.rows.size(), false);
    const bool scanned = scanStock(
        db, e, false,
        [&](const Stored& r, int at, bool inCk) {
            const auto difference = [&](Difference::Kind kind) {
                Difference d;
                d.kind = kind;
                d.code = r.code;
                d.store = r.store;
                d.stored = r.num.isNull() ? QVariant(0.0) : QVariant(r.num.toDouble());
                if (at >= 0)
                    d.computed = e.totals.rows[at].num;
                return d;
            };
            const double storedNum = r.num.toDouble();  // null: 0
            if (!inCk || at < 0) {
                // A row of 0 holds what no row would.
                if (!stock_moves::sameStock(storedNum, 0))
                    o.differences << difference(inCk ? Difference::Extra : Difference::Warehouse);
                return;
            }
            seen[at] = true;
            const stock_moves::Row& row = e.totals.rows[at];
            if (!stock_moves::sameStock(storedNum, row.num))
                o.differences << difference(Difference::Quantity);
            const stock_data::Goods* g = e.goods.find(row.folded);
            const bool same = !g ? r.name.isEmpty() && r.shape.isEmpty() && r.units.isEmpty()
                                 : r.name == g->name && r.shape == g->shape && r.units == g->units;
            if (!same) {
                Difference n = difference(Difference::Names);
                n.storedNames = joinNames(r.name, r.shape, r.units);
                n.goodsNames = g ? joinNames(g->name, g->shape, g->units) : joinNames({}, {}, {});
                o.differences << n;
            }
        },
        &error);
    if (!scanned) {
        finish();
        return failedOutcome(error);
    }
    finish();

    for (qsizetype i = 0; i < e.totals.rows.size(); ++i) {
        const stock_moves::Row& row = e.totals.rows[i];
        // Lines that net to nothing: no row holds what they give.
        if (seen[i] || stock_moves::sameStock(0, row.num))
            continue;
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
    if (!moreWorkers(db))
        return failedOutcome(db.lastError());
    Outcome o;
    Expected e;
    QString error;
    // SQLite: the readers begin under this transaction's write lock, before
    // it writes anything: they read the state it reads.
    switch (expected(db, &e, &error, {stock_moves::parallelReaders(db), {}})) {
    case Read::Blocked:
        o.state = Outcome::Blocked;
        return o;
    case Read::Failed:
        return failedOutcome(error);
    case Read::Ok:
        break;
    }
    // kc_name_all becomes the rows the lines give, with the goods master's
    // names; only the rows that differ from them are written.
    const QStringList columns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                 QStringLiteral("wz_unit"), QStringLiteral("store"), QStringLiteral("num")};
    const auto wanted = [&](const stock_moves::Row& r) {
        const stock_data::Goods* g = e.goods.find(r.folded);
        return g ? QVariantList{r.code, g->name, g->shape, g->units, r.store, r.num}
                 : QVariantList{r.code, QString(), QString(), QString(), r.store, r.num};
    };
    QList<bool> kept(e.totals.rows.size(), false);
    QVariantList gone;         // rows of no line or of no warehouse of CK
    QList<QVariantList> redo;  // id, then the row as it should be
    const bool read = scanStock(
        db, e, true,
        [&](const Stored& r, int at, bool) {
            if (at < 0 || kept[at]) {
                gone << r.id;
                return;
            }
            kept[at] = true;
            const stock_moves::Row& row = e.totals.rows[at];
            const stock_data::Goods* g = e.goods.find(row.folded);
            const QString none;
            const bool same = !r.num.isNull() && r.num.toDouble() == row.num && r.code == row.code && r.store == row.store &&
                              r.name == (g ? g->name : none) && r.shape == (g ? g->shape : none) &&
                              r.units == (g ? g->units : none);
            if (!same)
                redo << (QVariantList{r.id} << wanted(row));
        },
        &error);
    if (!read)
        return failedOutcome(error);
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QString byId = pg ? QStringLiteral("ctid = cast(? as tid)") : QStringLiteral("rowid = ?");
    if (!gone.isEmpty()) {
        QSqlQuery q(db.handle());
        if (!q.prepare(QStringLiteral("delete from kc_name_all where %1").arg(byId)))
            return failedOutcome(q.lastError().text());
        for (const QVariant& id : gone) {
            q.addBindValue(id);
            if (!q.exec())
                return failedOutcome(q.lastError().text());
        }
    }
    if (!redo.isEmpty()) {
        QSqlQuery q(db.handle());
        if (!q.prepare(QStringLiteral("update kc_name_all set code1 = ?, wz_name = ?, wz_type = ?, wz_unit = ?, store = ?, num = ? "
                                      "where %1")
                           .arg(byId)))
            return failedOutcome(q.lastError().text());
        for (const QVariantList& r : redo) {
            for (int i = 1; i < r.size(); ++i)
                q.addBindValue(r[i]);
            q.addBindValue(r[0]);
            if (!q.exec())
                return failedOutcome(q.lastError().text());
        }
    }
    QList<QVariantList> missing;
    for (qsizetype i = 0; i < e.totals.rows.size(); ++i)
        if (!kept[i])
            missing << wanted(e.totals.rows[i]);
    if (!plat::insertRows(db, QStringLiteral("kc_name_all"), columns, missing, &error))
        return failedOutcome(error);
    if (!tx.commit())
        return failedOutcome(db.lastError());
    o.rows = int(e.totals.rows.size());
    return o;
}

bool stockRows(TgrobalsForm& g, QList<plat::CsvRow>* rows)
{
    rows->clear();
    QList<QSqlRecord> records;
    if (!g.db().select(QStringLiteral("select code1, wz_name, wz_type, wz_unit, num, store from kc_name_all order by store, code1"),
                       {}, &records))
        return false;
    for (const QSqlRecord& r : records)
        rows->append({plat::CsvValue(r.value(0).toString()), plat::CsvValue(r.value(1).toString()),
                      plat::CsvValue(r.value(2).toString()), plat::CsvValue(r.value(3).toString()),
                      csv_value::number(r.value(4).toDouble()), plat::CsvValue(r.value(5).toString())});
    return true;
}

}  // namespace stock_check
