// The running stock: quantity per goods and warehouse.
#include "core/grobals.h"

#include "core/masters.h"
#include "core/messages.h"
#include "platform/dialogs.h"

#include <QHash>

namespace {

// The goods master's one row per code (fcode, name, shape, units), of the
// codes the select `codes` gives.
QString goodsNames(plat::Db& db, const QString& codes)
{
    return masters::firstRows(db, QStringLiteral("wzdm"), {QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units")},
                              codes);
}

QString addStockRows(plat::Db& db, const QString& goods, const QString& store, const QString& order)
{
    // The bill's goods g (wz_code, n) summed per goods, each added atomically
    // to its one stock row, taken in `order`; a new row takes the name, model
    // and unit of the goods' one master row, read once for all the bill's
    // goods (empty for goods the master lacks).
    return QStringLiteral("with g as (%1) "
                          "insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                          "select g.wz_code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), %2, coalesce(g.n, 0) * ? "
                          "from g left join (%3) w on w.fcode = %4 where true order by %5 "
                          "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + excluded.num")
        .arg(goods, store, goodsNames(db, QStringLiteral("select wz_code from g")), masters::folded(db, QStringLiteral("g.wz_code")), order);
}

}  // namespace

bool TgrobalsForm::inTransaction(const std::function<bool()>& work)
{
    if (db().inTransaction())
        return work();
    plat::Transaction tx(db());
    if (!tx.ok())
        return fail(QStringLiteral("kc_name_all"), db().lastError());
    if (!work())
        return false;  // rolled back
    if (!tx.commit())
        return fail(QStringLiteral("kc_name_all"), db().lastError());
    return true;
}

bool TgrobalsForm::addStock(const QString& goodsCode, const QString& warehouse, double delta)
{
    // One atomic add on the one row of the pair; a new row takes the goods'
    // name, model and unit (empty for goods the master lacks).
    const QString sql = QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                       "select ?, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), ?, ? "
                                       "from (select 1 as one) x left join (%1) w on true where true "
                                       "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + excluded.num")
                            .arg(goodsNames(db(), QStringLiteral("?")));
    return run(QStringLiteral("kc_name_all"), sql, {goodsCode, warehouse, delta, goodsCode});
}

bool TgrobalsForm::inserttokc_name_all(const QString& goodsCode, const QString& warehouse, double quantity)
{
    return inTransaction([&] { return addStock(goodsCode, warehouse, quantity); });
}

bool TgrobalsForm::applyLines(const QString& lineTable, const QString& where, const QVariantList& binds,
                              const QString& warehouseColumn, const QString& warehouse, double sign)
{
    QString t;
    QStringList c;
    if (!names(lineTable, {}, &t, &c))
        return false;
    QString storeSql;
    if (!warehouseColumn.isEmpty()) {
        storeSql = db().columnSql(warehouseColumn);
        if (storeSql.isEmpty())
            return fail(lineTable, QStringLiteral("not a column name: %1").arg(warehouseColumn));
    }
    // Saves of every kind take the stock rows in one order, by goods code
    // (then warehouse), so that two saves never wait for each other.
    // One statement for the whole bill: the quantities summed per goods (and
    // per warehouse column when the lines carry their own warehouses), each
    // added atomically to its one stock row; a new row takes the goods'
    // name, model and unit (empty for goods the master lacks).
    const QString storeExpr = storeSql.isEmpty() ? QStringLiteral("?") : QStringLiteral("g.store");
    const QString inner = storeSql.isEmpty()
                              ? QStringLiteral("select wz_code, sum(wz_num) as n from %1 where %2 and wz_code is not null and "
                                               "wz_code <> '' group by wz_code")
                                    .arg(t, where)
                              : QStringLiteral("select wz_code, %3 as store, sum(wz_num) as n from %1 where %2 and wz_code is not "
                                               "null and wz_code <> '' group by wz_code, %3")
                                    .arg(t, where, storeSql);
    const QString sql = addStockRows(db(), inner, storeExpr,
                                     storeSql.isEmpty() ? QStringLiteral("g.wz_code") : QStringLiteral("g.wz_code, g.store"));
    QVariantList all = binds;
    if (storeSql.isEmpty())
        all << warehouse;
    all << sign;
    return run(lineTable, sql, all);
}

bool TgrobalsForm::cacu_kc_name_all1(const QString& lineTable, const QString& billCode, const QString& warehouse, double sign)
{
    return inTransaction([&] { return applyLines(lineTable, QStringLiteral("code=?"), {billCode}, {}, warehouse, sign); });
}

bool TgrobalsForm::cacu_kc_name_all2(const QString& lineTable, const QString& billCode, const QString& warehouse, double sign,
                                     const QString& subKind)
{
    return inTransaction([&] {
        return applyLines(lineTable, QStringLiteral("(code=?) and (type1=?)"), {billCode, subKind}, {}, warehouse, sign);
    });
}

bool TgrobalsForm::cacu_kc_name_all_rows(const QString& lineTable, const QString& where, const QVariantList& binds,
                                         const QString& warehouseColumn, double sign)
{
    if (warehouseColumn.isEmpty())
        return fail(lineTable, QStringLiteral("no warehouse column"));
    return inTransaction([&] { return applyLines(lineTable, where, binds, warehouseColumn, {}, sign); });
}

bool TgrobalsForm::cacu_kc_name_all_chg(const QString& lineTable, const QString& inColumn, const QString& outColumn,
                                        const QString& billCode, double sign)
{
    QString t;
    QStringList c;
    if (!names(lineTable, {}, &t, &c))
        return false;
    const QString in = db().columnSql(inColumn);
    const QString out = db().columnSql(outColumn);
    if (in.isEmpty() || out.isEmpty())
        return fail(lineTable, QStringLiteral("not a column name: %1, %2").arg(inColumn, outColumn));
    // Into each line's in warehouse and out of its out warehouse, by one
    // statement over both, so that the rows are taken in the one order of
    // every save (a transfer into its own warehouse nets 0 on its one row).
    const QString sql = addStockRows(db(), QStringLiteral("select m.wz_code, m.store, sum(m.n) as n from ("
                                                          "select wz_code, %2 as store, wz_num as n from %1 where code=? "
                                                          "union all select wz_code, %3 as store, -wz_num as n from %1 where code=?) m "
                                                          "where m.wz_code is not null and m.wz_code <> '' group by m.wz_code, m.store")
                                         .arg(t, in, out),
                                     QStringLiteral("g.store"), QStringLiteral("g.wz_code, g.store"));
    return inTransaction([&] { return run(lineTable, sql, {billCode, billCode, sign}); });
}

bool TgrobalsForm::check_num(const QString& lineTable, const QString& warehouse)
{
    QString shortage;
    if (check_num(lineTable, warehouse, &shortage))
        return true;
    plat::messageBox(shortage.isEmpty() ? msg::dbError() : shortage);
    return false;
}

bool TgrobalsForm::check_num(const QString& lineTable, const QString& warehouse, QString* shortage)
{
    shortage->clear();
    QString t;
    QStringList c;
    if (!names(lineTable, {}, &t, &c))
        return false;
    const auto dbFailure = [&] {
        fail(lineTable, db().lastError());
        return false;
    };
    // The bill's quantities per goods, in the order the goods first appear.
    QList<QSqlRecord> rows;
    if (!db().select(QStringLiteral("select wz_code, wz_num from %1 where wz_code is not null and wz_code <> '' order by %2")
                         .arg(t, db().rowOrderColumn()),
                     {}, &rows))
        return dbFailure();
    QList<QPair<QString, double>> lines;
    for (const QSqlRecord& r : rows)
        lines.append({r.value(0).toString(), r.value(1).toDouble()});
    return check_stock(lines, warehouse, shortage);
}

bool TgrobalsForm::check_stock(const QList<QPair<QString, double>>& lines, const QString& warehouse, QString* shortage)
{
    shortage->clear();
    QStringList order;
    QHash<QString, double> wanted;
    QHash<QString, QString> spelled;
    for (const auto& [code, quantity] : lines) {
        if (code.isEmpty())
            continue;
        // One goods however its code's letters are cased, as the database compares codes.
        const QString key = plat::foldCase(code);
        if (!wanted.contains(key)) {
            order.append(key);
            spelled.insert(key, code);
        }
        wanted[key] += quantity;
    }
    if (order.isEmpty())
        return true;
    // The stock of every goods of the bill by one statement; inside a save
    // the stock rows are locked until it ends.
    const QString lock = db().backend() == plat::Backend::Postgres && db().inTransaction() ? QStringLiteral(" for update") : QString();
    QVariantList binds = {warehouse};
    for (const QString& key : order)
        binds << spelled.value(key);
    // Rows are locked in goods-code order, the order every save takes them in.
    QList<QSqlRecord> stock;
    if (!db().select(QStringLiteral("select code1, num from kc_name_all where store=? and code1 in (%1) order by code1")
                             .arg(QStringList(order.size(), QStringLiteral("?")).join(u',')) +
                         lock,
                     binds, &stock))
        return fail(QStringLiteral("kc_name_all"), db().lastError());
    QHash<QString, double> onHand;
    for (const QSqlRecord& r : stock)
        onHand[plat::foldCase(r.value(0).toString())] += r.value(1).toDouble();
    for (const QString& key : order) {
        if (wanted.value(key) > onHand.value(key)) {
            *shortage = QStringLiteral("代码") + spelled.value(key) + QStringLiteral("数量超出库存,不能存盘");
            return false;
        }
    }
    return true;
}

std::optional<bool> TgrobalsForm::stock_out_checked()
{
    const Lookup l = seek11(QStringLiteral("function_limited"), QStringLiteral("function1"), QStringLiteral("can_out"));
    if (l.failed())
        return std::nullopt;
    if (!l)
        return false;
    return l.text(QStringLiteral("yes1")).trimmed() != QStringLiteral("Y");
}

bool TgrobalsForm::stock_out_guard(const QString& lineTable, const QString& warehouse)
{
    const std::optional<bool> checked = stock_out_checked();
    if (!checked) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return !*checked || check_num(lineTable, warehouse);
}
