// Stock-in bills through the program's save routine, on SQLite and on
// PostgreSQL; then sales bills with the stock-out test on.  First the
// database is built up to the given number of lines (bills per second,
// build time); then, on the built database, each routine is timed side by
// side with its floor, the best bare SQL for the same result on that engine,
// the two alternating call by call (bench/paired.h):
//   - the stock-in query over a month and over the whole period, its rows
//     taken straight into the list's result as the window shows them, in
//     number order, against one select joined to the suppliers on the folded
//     code;
//   - the save of a 100-line stock-in bill against the header and the lines
//     by two inserts (the lines in one) and the stock by one upsert joined to
//     the goods on the folded code;
//   - the save of a 100-line sales bill (stock read and locked, stock rows
//     lowered) against the same inserts, the bill's stock read and locked and
//     its rows lowered by one update.
// The floors keep their running stock in a twin of kc_name_all.  After each
// pair's run the routine's result is compared with its floor's, value by
// value (bench/results.h): the rows each list shows, every bill's header and
// lines, the stock rows; a difference stops the run.  The last line ends
// with goals_met: every pair within 1.5 times its floor (median and p95),
// PostgreSQL's whole-period query within twice SQLite's.
//
//   bill_bench [lines] [pairs]   (default 1000000 lines, 400 pairs;
//                                 JXC_PG_CONN names the server file that
//                                 bench/run.sh writes; without it only
//                                 SQLite runs)

#include "bench/engines.h"
#include "bench/paired.h"
#include "bench/results.h"
#include "bills/bill.h"
#include "bills/bill_query.h"
#include "listing/list.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"
#include "purchasing/stockin_bill.h"
#include "sales/show_bill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {

constexpr int kGoods = 5000, kSuppliers = 200, kWarehouses = 10;
const QDate kFirstDay(2024, 1, 1);
constexpr int kDays = 730;
constexpr int kPairedLines = 100;

// Bill numbers: the build's, the paired routine's and the paired floor's
// never meet.
const QString kBuilt = QStringLiteral("CG"), kRoutine = QStringLiteral("PR"), kFloor = QStringLiteral("FL");

struct Figures {
    QString engine;
    qint64 lines = 0;
    int bills = 0;
    double buildSeconds = 0;
    double billsPerSecond = 0;
    qint64 statements = 0;       // statements one 100-line bill's save sends
    qint64 floorStatements = 0;  // and its floor
    int monthRows = 0, allRows = 0;
    bench::Paired queryMonth, queryAll, save;
    bench::Paired salesSave;
    qint64 salesStatements = 0, salesStatements10 = 0, salesFloorStatements = 0;
};

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }
QDate billDate(int serial) { return kFirstDay.addDays(serial % kDays); }
QString billNumber(const QString& prefix, int serial)
{
    return QStringLiteral("%1-%2%3").arg(prefix, billDate(serial).toString(QStringLiteral("yyMMdd"))).arg(serial / kDays + 1, 4, 10, QLatin1Char('0'));
}

bool seed(plat::Db& db)
{
    plat::Transaction tx(db);
    for (int i = 1; i <= kGoods; ++i)
        if (!db.exec(QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_inprice, rate_in) values (?,?,?,?,?,?,?)"),
                     {goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"),
                      QStringLiteral("五金"), 1.0 + i % 97, 13.0}))
            return false;
    for (int i = 1; i <= kSuppliers; ++i)
        if (!db.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"),
                     {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("供应商%1有限公司").arg(i)}))
            return false;
    for (int i = 1; i <= kWarehouses; ++i)
        if (!db.exec(QStringLiteral("insert into ck (storename, storeplace) values (?, ?)"), {store(i), QStringLiteral("位置%1").arg(i)}))
            return false;
    return tx.commit();
}

bill::Bill makeBill(QRandomGenerator& rnd, const QString& prefix, int serial, int lineCount)
{
    bill::Bill b;
    b.date = billDate(serial);
    b.department = QStringLiteral("采购部");
    b.number = billNumber(prefix, serial);
    b.store = store(1 + rnd.bounded(kWarehouses));
    b.header = {{QStringLiteral("input_date"), b.date}, {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                {QStringLiteral("gfdm"), QStringLiteral("C%1").arg(1 + rnd.bounded(kSuppliers), 5, 10, QLatin1Char('0'))},
                {QStringLiteral("explain"), QString()}};
    const int start = rnd.bounded(kGoods);
    for (int l = 0; l < lineCount; ++l) {
        const double num = 1 + rnd.bounded(50), price = 0.5 + rnd.bounded(2000) / 100.0;
        const bill::LineMoney m = bill::lineMoney(num, price, 13);
        b.lines.append({{QStringLiteral("wz_code"), goodsCode(1 + (start + l * 7) % kGoods)},
                        {QStringLiteral("wz_num"), num},
                        {QStringLiteral("wz_price"), price},
                        {QStringLiteral("tax_rate"), 13.0},
                        {QStringLiteral("remark"), QString()},
                        {QStringLiteral("wz_money"), m.wz_money},
                        {QStringLiteral("tax_money"), m.tax_money},
                        {QStringLiteral("all_money"), m.all_money}});
    }
    return b;
}

const QString kSales = QStringLiteral("销售");
const QString kSaleRoutine = QStringLiteral("XS"), kSaleFloor = QStringLiteral("XF");

// The floor's own running stock: a twin of kc_name_all (its columns, its
// unique index), holding the same rows when the pairs begin, so that after
// them the stock the saves left and the stock their floors left are
// compared row by row.
const QString kFloorStock = QStringLiteral("kc_name_floor");

bool onServer(const plat::Db& db) { return db.backend() == plat::Backend::Postgres; }

// Two codes alike, letter case aside, as a join on the engine plans it best:
// on SQLite by the NOCASE collation of the master's column (the left
// operand), along its index; on PostgreSQL both sides folded once to text
// (lower(code::text)), along an expression index on the master.
QString sameCode(const plat::Db& db, const QString& master, const QString& other)
{
    return onServer(db) ? QStringLiteral("lower(%1::text) = lower(%2::text)").arg(master, other)
                        : QStringLiteral("%1 = %2").arg(master, other);
}

// The indexes the floors' joins on the server go along: the folded code of
// the goods and of the suppliers, made here unless the schema has them.
bool foldedCodeIndexes(plat::Db& db)
{
    if (!onServer(db))
        return true;
    for (const QString& master : {QStringLiteral("wzdm"), QStringLiteral("gfdm")}) {
        QVariant have;
        if (!db.scalar(QStringLiteral("select count(*) from pg_indexes where tablename = ? and indexdef like '%(lower((code)::text))%'"),
                       {master}, &have))
            return false;
        if (have.toInt() == 0 &&
            !db.exec(QStringLiteral("create index bench_%1_folded_code on %1 (lower(code::text))").arg(master)))
            return false;
    }
    return true;
}

// The rows of a select, their values in column order.
bool fetch(plat::Db& db, const QString& sql, const QVariantList& binds, bench::ResultRows* out)
{
    plat::Rows rows;
    if (!db.select(sql, binds, &rows))
        return false;
    *out = bench::lists(rows);
    return true;
}

// Stops the run on a difference between a routine's result and its
// floor's.
bool alike(const QString& what, const bench::ResultRows& routine, const bench::ResultRows& floor)
{
    const std::optional<QString> d = bench::difference(routine, floor);
    if (d)
        fprintf(stderr, "%s: the routine and its floor differ: %s\n", qPrintable(what), qPrintable(*d));
    return !d;
}

// The floor's stock table made anew as a copy of kc_name_all, rows and all.
bool twinStock(plat::Db& db)
{
    if (!db.exec(QStringLiteral("drop table if exists %1").arg(kFloorStock)))
        return false;
    if (onServer(db)) {
        if (!db.exec(QStringLiteral("create table %1 (like kc_name_all including all)").arg(kFloorStock)))
            return false;
    } else {
        QList<QSqlRecord> ddl;
        if (!db.select(QStringLiteral("select sql from sqlite_master where tbl_name = 'kc_name_all' and sql is not null "
                                      "order by type desc"),
                       {}, &ddl))
            return false;
        for (const QSqlRecord& r : ddl)
            if (!db.exec(r.value(0).toString().replace(QStringLiteral("kc_name_all"), kFloorStock, Qt::CaseInsensitive)))
                return false;
    }
    return db.exec(QStringLiteral("insert into %1 select * from kc_name_all").arg(kFloorStock)) &&
           (!onServer(db) || db.exec(QStringLiteral("analyze %1").arg(kFloorStock)));
}

// The running stock the routines left against the one their floors left.
bool sameStock(plat::Db& db, const QString& what)
{
    bench::ResultRows routine, floor;
    const QString sql = QStringLiteral("select * from %1 order by code1, store");
    if (!fetch(db, sql.arg(QStringLiteral("kc_name_all")), {}, &routine) || !fetch(db, sql.arg(kFloorStock), {}, &floor)) {
        fprintf(stderr, "%s: cannot read the stock: %s\n", qPrintable(what), qPrintable(db.lastError()));
        return false;
    }
    return alike(what + QStringLiteral(", the stock after the run"), routine, floor);
}

// The stored bills of the paired routine and of its floor, header and
// lines, every column, bill by bill: each number stands as its part after
// the prefix, which the two share.
bool sameBills(plat::Db& db, const bill::Kind& kind, const QString& routinePrefix, const QString& floorPrefix, int pairs)
{
    for (const auto& [table, order] : {std::pair{kind.headerTable, QStringLiteral("code")},
                                       std::pair{kind.lineTable, QStringLiteral("code, ") + schema::lineNumberColumn()}}) {
        bench::ResultRows sides[2];
        const QString prefixes[2] = {routinePrefix, floorPrefix};
        for (int side = 0; side < 2; ++side) {
            plat::Rows rows;
            if (!db.select(QStringLiteral("select * from %1 where code like ? order by %2").arg(table, order), {prefixes[side] + u'%'},
                           &rows)) {
                fprintf(stderr, "cannot read %s: %s\n", qPrintable(table), qPrintable(db.lastError()));
                return false;
            }
            const int code = rows.column(QStringLiteral("code"));
            for (qsizetype r = 0; r < rows.size(); ++r)
                rows.setValue(r, code, rows.text(r, code).mid(prefixes[side].size()));
            sides[side] = bench::lists(rows);
        }
        if (table == kind.headerTable && sides[0].size() != pairs) {
            fprintf(stderr, "%s: %lld bills stored by %d saves\n", qPrintable(table), qlonglong(sides[0].size()), pairs);
            return false;
        }
        if (!alike(QStringLiteral("%1 of the paired bills").arg(table), sides[0], sides[1]))
            return false;
    }
    return true;
}

double billTotal(const bill::Bill& b)
{
    double total = 0;
    for (const QVariantMap& l : b.lines)
        total += l.value(QStringLiteral("all_money")).toDouble();
    return money::roundHalfEven(total, 2);
}

// A column's value in the bill's header or in one of its lines (line_no
// its place, counted from 1): the number, date, warehouse, department and
// kind of the bill, the total under `totalColumn`, else the entered value.
QVariant billValue(const bill::Bill& b, const QString& column, const QString& totalColumn, const QVariantMap* line = nullptr,
                   int lineNo = 0)
{
    if (column == u"code")
        return b.number;
    if (column == u"date1")
        return b.date;
    if (column == u"store")
        return b.store;
    if (column == u"type1")
        return b.subKind.isEmpty() ? QVariant() : QVariant(b.subKind);
    if (line)
        return column == u"line_no" ? QVariant(lineNo) : line->value(column);
    if (column == u"department")
        return b.department;
    if (column == totalColumn)
        return billTotal(b);
    return b.header.value(column);
}

// The header and the lines of a bill by two bare statements, the lines in
// one multi-row insert, numbered in the bill's order.
bool floorBill(plat::Db& db, const bill::Bill& b, const QString& header, const QStringList& headerColumns, const QString& totalColumn,
               const QString& lines, const QStringList& lineColumns)
{
    QVariantList binds;
    for (const QString& c : headerColumns)
        binds << billValue(b, c, totalColumn);
    if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(header, headerColumns.join(u','), QStringList(headerColumns.size(), QStringLiteral("?")).join(u',')),
                 binds))
        return false;
    binds.clear();
    for (qsizetype i = 0; i < b.lines.size(); ++i)
        for (const QString& c : lineColumns)
            binds << billValue(b, c, totalColumn, &b.lines[i], int(i) + 1);
    const QString row = u'(' + QStringList(lineColumns.size(), QStringLiteral("?")).join(u',') + u')';
    return db.exec(QStringLiteral("insert into %1 (%2) values %3")
                       .arg(lines, lineColumns.join(u','), QStringList(b.lines.size(), row).join(u',')),
                   binds);
}

// A bill's quantities summed per goods (letter case aside), in the order
// the goods first appear, each under its first spelling.
QList<QPair<QString, double>> perGoods(const bill::Bill& b)
{
    QList<QPair<QString, double>> sums;
    QHash<QString, qsizetype> at;
    for (const QVariantMap& l : b.lines) {
        const QString code = l.value(QStringLiteral("wz_code")).toString();
        const QString key = plat::foldCase(code);
        if (!at.contains(key)) {
            at.insert(key, sums.size());
            sums.append({code, 0.0});
        }
        sums[at.value(key)].second += l.value(QStringLiteral("wz_num")).toDouble();
    }
    return sums;
}

// The goods' quantities as a table v(code, n) of bound rows, times `sign`.
QString goodsValues(const QList<QPair<QString, double>>& goods, double sign, QVariantList* binds)
{
    for (const auto& [code, n] : goods)
        *binds << code << sign * n;
    // The first row gives the columns their types.
    QStringList rows(goods.size(), QStringLiteral("(?,?)"));
    rows.first() = QStringLiteral("(cast(? as text), cast(? as double precision))");
    return QStringLiteral("with v(code, n) as (values %1) ").arg(rows.join(u','));
}

// One statement: each goods' quantity added to its one stock row in the
// warehouse, a new row named from the goods master, joined on the folded
// code.
bool floorAddStock(plat::Db& db, const QString& store, const QList<QPair<QString, double>>& goods, double sign)
{
    QVariantList binds;
    const QString v = goodsValues(goods, sign, &binds);
    binds << store;
    return db.exec(v + QStringLiteral("insert into %1 (code1, wz_name, wz_type, wz_unit, store, num) "
                                      "select v.code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), ?, v.n "
                                      "from v left join wzdm w on %2 where true "
                                      "on conflict (code1, store) do update set num = coalesce(%1.num, 0) + excluded.num")
                           .arg(kFloorStock, sameCode(db, QStringLiteral("w.code"), QStringLiteral("v.code"))),
                   binds);
}

const QStringList kStockInHeader = {QStringLiteral("code"),       QStringLiteral("date1"),      QStringLiteral("input_date"),
                                    QStringLiteral("name1"),      QStringLiteral("input_name"), QStringLiteral("store"),
                                    QStringLiteral("gfdm"),       QStringLiteral("explain"),    QStringLiteral("department"),
                                    QStringLiteral("buy1_code"),  QStringLiteral("all_money")};
const QStringList kStockInLine = {QStringLiteral("code"),     QStringLiteral("line_no"),  QStringLiteral("date1"),
                                  QStringLiteral("store"),    QStringLiteral("wz_code"),  QStringLiteral("wz_num"),
                                  QStringLiteral("wz_price"), QStringLiteral("tax_rate"), QStringLiteral("remark"),
                                  QStringLiteral("wz_money"), QStringLiteral("tax_money"), QStringLiteral("all_money")};


// The floor of the save: the header, the lines and the stock added per
// goods, as the save leaves them, by three bare statements in one
// transaction.  It takes the number as given: no check that it is free, no
// lock, no look at the warehouse.
bool floorSave(plat::Db& db, const bill::Bill& b)
{
    plat::Transaction tx(db);
    return floorBill(db, b, QStringLiteral("in_name"), kStockInHeader, QStringLiteral("all_money"), QStringLiteral("in_all"),
                     kStockInLine) &&
           floorAddStock(db, b.store, perGoods(b), 1) && tx.commit();
}

// A sales bill of the same lines, discounted, to a customer.
bill::Bill makeSale(QRandomGenerator& rnd, const QString& prefix, int serial, int lineCount)
{
    bill::Bill b = makeBill(rnd, prefix, serial, lineCount);
    b.subKind = kSales;
    b.department = QStringLiteral("销售部");
    b.header = {{QStringLiteral("input_date"), b.date}, {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("超级用户")}, {QStringLiteral("xfdm"), QStringLiteral("K00001")},
                {QStringLiteral("explain"), QString()}};
    for (QVariantMap& l : b.lines) {
        l.insert(QStringLiteral("rate"), 95.0);
        sales::sale().money.apply(l);
    }
    return b;
}

const QStringList kSaleHeader = {QStringLiteral("code"),       QStringLiteral("date1"),        QStringLiteral("type1"),
                                 QStringLiteral("input_date"), QStringLiteral("name1"),        QStringLiteral("input_name"),
                                 QStringLiteral("store"),      QStringLiteral("xfdm"),         QStringLiteral("explain"),
                                 QStringLiteral("department"), QStringLiteral("sfk"),          QStringLiteral("check_code"),
                                 QStringLiteral("sk_name"),    QStringLiteral("wz_money"),     QStringLiteral("sk_department"),
                                 QStringLiteral("fpdm"),       QStringLiteral("fphm"),         QStringLiteral("reshow_code")};
const QStringList kSaleLine = {QStringLiteral("code"),      QStringLiteral("line_no"),  QStringLiteral("date1"),
                               QStringLiteral("store"),     QStringLiteral("type1"),    QStringLiteral("wz_code"),
                               QStringLiteral("wz_num"),    QStringLiteral("wz_price"), QStringLiteral("rate"),
                               QStringLiteral("remark"),    QStringLiteral("wz_money"), QStringLiteral("tax_rate"),
                               QStringLiteral("tax_money"), QStringLiteral("all_money")};

// The floor of the sales save: the stock-out setting and the bill's stock
// read (locked on the server), the header and the lines by two bare
// statements, and the stock rows just read lowered by one update joined on
// the goods (the upsert of the stock-in floor for goods without a row), in
// one transaction.  A bill beyond the stock fails.
bool floorSale(plat::Db& db, const bill::Bill& b)
{
    plat::Transaction tx(db);
    QVariant setting;
    if (!db.scalar(QStringLiteral("select yes1 from function_limited where function1='can_out'"), {}, &setting))
        return false;
    const QList<QPair<QString, double>> goods = perGoods(b);
    QVariantList codes = {b.store};
    for (const auto& g : goods)
        codes << g.first;
    plat::Rows stock;
    if (!db.select(QStringLiteral("select code1, num from %1 where store=? and code1 in (%2)")
                           .arg(kFloorStock, QStringList(goods.size(), QStringLiteral("?")).join(u',')) +
                       (onServer(db) ? QStringLiteral(" for update") : QString()),
                   codes, &stock))
        return false;
    QHash<QString, double> onHand;
    for (const plat::Rows::Row r : stock)
        onHand.insert(plat::foldCase(r.value(0).toString()), r.value(1).toDouble());
    if (setting.toString().trimmed() != QStringLiteral("Y"))
        for (const auto& [code, n] : goods)
            if (n > onHand.value(plat::foldCase(code))) {
                db.setError(QStringLiteral("%1 beyond the stock").arg(code));
                return false;
            }
    if (!floorBill(db, b, QStringLiteral("show_name"), kSaleHeader, QStringLiteral("wz_money"), QStringLiteral("show_all"), kSaleLine))
        return false;
    if (stock.size() == goods.size()) {
        QVariantList binds;
        const QString v = goodsValues(goods, 1, &binds);
        binds << b.store;
        const QString key = onServer(db) ? QStringLiteral("v.code::citext") : QStringLiteral("v.code");
        if (!db.exec(v + QStringLiteral("update %1 set num = coalesce(%1.num, 0) - v.n from v where %1.store = ? and %1.code1 = %2")
                             .arg(kFloorStock, key),
                     binds))
            return false;
    } else if (!floorAddStock(db, b.store, goods, -1)) {
        return false;
    }
    return tx.commit();
}

// The sales saves with the stock-out test on, every goods stocked plenty
// in every warehouse (untimed), against their floor.
std::optional<bench::Paired> pairedSale(TgrobalsForm& g, int pairs, Figures& f)
{
    plat::Db& db = g.db();
    if (!db.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")) ||
        !db.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                "select w.code, w.name, w.shape, w.units, c.storename, 1000000000 from wzdm w, ck c where true "
                                "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + 1000000000"))) {
        fprintf(stderr, "cannot stock the goods: %s\n", qPrintable(db.lastError()));
        return std::nullopt;
    }
    QRandomGenerator rnd(20261216);
    const auto saveSale = [&](const bill::Bill& sale, qint64* statements) {
        bill::Bill b = sale;
        b.guard = bill::stockOutGuard(g, b);
        const qint64 before = db.statementCount();
        const bill::Saved s = bill::save(g, sales::sale(), b);
        *statements = db.statementCount() - before;
        if (!s.ok || s.renumbered)
            fprintf(stderr, "sales save failed: %s\n", qPrintable(s.ok ? QStringLiteral("renumbered ") + s.number : s.error + s.refused.join(u';')));
        return s.ok && !s.renumbered;
    };
    // One bill of 10 lines for its count of statements; then the floor's
    // stock is made the routine's.
    if (!saveSale(makeSale(rnd, QStringLiteral("XT"), 0, 10), &f.salesStatements10) || !twinStock(db)) {
        fprintf(stderr, "cannot set up the sales saves: %s\n", qPrintable(db.lastError()));
        return std::nullopt;
    }
    QList<bill::Bill> bills;
    for (int i = 0; i < pairs; ++i)
        bills << makeSale(rnd, kSaleRoutine, i, kPairedLines);
    const auto routine = [&](int i) { return saveSale(bills[i], &f.salesStatements); };
    const auto floor = [&](int i) {
        bill::Bill b = bills[i];
        b.number = billNumber(kSaleFloor, i);
        const qint64 before = db.statementCount();
        const bool ok = floorSale(db, b);
        f.salesFloorStatements = db.statementCount() - before;
        if (!ok)
            fprintf(stderr, "sales floor failed: %s\n", qPrintable(db.lastError()));
        return ok;
    };
    std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor);
    if (p && !(sameBills(db, sales::sale(), kSaleRoutine, kSaleFloor, pairs) && sameStock(db, QStringLiteral("sales save"))))
        return std::nullopt;
    return p;
}

// The floor of the stock-in query: the rows its list shows, in its columns
// and order, by a bare select joined to the suppliers on the folded code,
// read to the client.  SQLite takes the headers of a month along the date
// index and sorts them (without statistics it would walk the whole number
// index for a month), those of a longer period along the number index, in
// their order, the date tested on each; PostgreSQL sorts the folded number
// as text, the order of citext without folding at every comparison.
bool floorQuery(plat::Db& db, const QDate& from, const QDate& to, plat::Rows* rows)
{
    return db.select(
                 QStringLiteral("select h.code, %4, h.store, s.unitname, h.name1, h.department, h.all_money "
                                "from in_name h %1 left join gfdm s on %2 where h.date1 >= ? and h.date1 < ? order by %3")
                     .arg(onServer(db)             ? QString()
                          : from.daysTo(to) > 31 ? QStringLiteral("indexed by ux_in_name_code")
                                                 : QStringLiteral("indexed by ix_in_name_date1"),
                          sameCode(db, QStringLiteral("s.code"), QStringLiteral("h.gfdm")),
                          onServer(db) ? QStringLiteral("lower(h.code::text)") : QStringLiteral("h.code"),
                          // the day the list shows, read as a date (the driver is slow with timestamps)
                          onServer(db) ? QStringLiteral("h.date1::date") : QStringLiteral("h.date1")),
                 {from, to.addDays(1)}, rows);
}

// The stock-in query as its window runs it: the list's fill run by the
// list frame, its rows straight in the list's result in number order, to be
// shown; against the floor, and the rows shown against the floor's.
std::optional<bench::Paired> pairedQuery(listing::List& list, int pairs, const QDate& from, const QDate& to, int* rows)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    plat::Rows selected;  // held as the list holds its rows, compared once the pairs are run
    const auto routine = [&](int) { return list.run(c).state == listing::Outcome::Done; };
    const auto floor = [&](int) { return floorQuery(list.g().db(), from, to, &selected); };
    std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor);
    if (!p) {
        fprintf(stderr, "the stock-in query failed: %s\n", qPrintable(list.g().db().lastError()));
        return std::nullopt;
    }
    if (!alike(QStringLiteral("the stock-in query from %1 to %2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)),
               bench::lists(list.result().rows), bench::lists(selected)))
        return std::nullopt;
    *rows = int(list.result().rows.size());
    return p;
}

std::optional<bench::Paired> pairedSave(TgrobalsForm& g, int pairs, Figures& f)
{
    plat::Db& db = g.db();
    if (!twinStock(db)) {
        fprintf(stderr, "no stock table for the floor: %s\n", qPrintable(db.lastError()));
        return std::nullopt;
    }
    QRandomGenerator rnd(20261215);
    QList<bill::Bill> bills;
    for (int i = 0; i < pairs; ++i)
        bills << makeBill(rnd, kRoutine, i, kPairedLines);
    const auto routine = [&](int i) {
        const qint64 before = db.statementCount();
        const bill::Saved s = bill::save(g, purchasing::stockIn(), bills[i]);
        f.statements = db.statementCount() - before;
        if (!s.ok || s.renumbered)
            fprintf(stderr, "save failed: %s\n", qPrintable(s.ok ? QStringLiteral("renumbered ") + s.number : s.error));
        return s.ok && !s.renumbered;
    };
    const auto floor = [&](int i) {
        bill::Bill b = bills[i];
        b.number = billNumber(kFloor, i);
        const qint64 before = db.statementCount();
        const bool ok = floorSave(db, b);
        f.floorStatements = db.statementCount() - before;
        if (!ok)
            fprintf(stderr, "floor failed: %s\n", qPrintable(db.lastError()));
        return ok;
    };
    std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor);
    if (p && !(sameBills(db, purchasing::stockIn(), kRoutine, kFloor, pairs) && sameStock(db, QStringLiteral("stock-in save"))))
        return std::nullopt;
    return p;
}

bool measure(Figures& f, qint64 totalLines, int pairs, Tdm1& dm)
{
    plat::Db& db = dm.ADOConnection1;
    TgrobalsForm g(dm);
    if (!schema::install(db).ok() || !seed(db)) {
        fprintf(stderr, "cannot set up: %s\n", qPrintable(db.lastError()));
        return false;
    }
    // The build: half of the lines in bills of 10, half in bills of 100.
    QRandomGenerator rnd(20261214);
    QElapsedTimer build;
    build.start();
    int serial = 0;
    qint64 lines = 0;
    while (lines < totalLines) {
        const int n = (serial % 11 == 10) ? 100 : 10;
        const bill::Saved s = bill::save(g, purchasing::stockIn(), makeBill(rnd, kBuilt, serial++, n));
        if (!s.ok) {
            fprintf(stderr, "save failed: %s\n", qPrintable(s.error));
            return false;
        }
        lines += n;
    }
    f.buildSeconds = build.nsecsElapsed() / 1e9;
    f.lines = lines;
    f.bills = serial;
    f.billsPerSecond = f.buildSeconds > 0 ? serial / f.buildSeconds : 0;
    if (!foldedCodeIndexes(db) || (db.backend() == plat::Backend::Postgres && !db.exec(QStringLiteral("analyze")))) {
        fprintf(stderr, "analyze failed: %s\n", qPrintable(db.lastError()));
        return false;
    }

    // Side by side on the built database: the queries first, while it holds
    // the built bills only, then the saves.
    listing::List list(g, bill::querySpec(purchasing::stockIn()));
    if (!list.open()) {
        fprintf(stderr, "the stock-in list cannot open: %s\n", qPrintable(g.lastError()));
        return false;
    }
    std::optional<bench::Paired> month = pairedQuery(list, pairs, QDate(2024, 6, 1), QDate(2024, 6, 30), &f.monthRows);
    std::optional<bench::Paired> all = month ? pairedQuery(list, pairs, kFirstDay, kFirstDay.addDays(kDays - 1), &f.allRows)
                                             : std::nullopt;
    std::optional<bench::Paired> save = all ? pairedSave(g, pairs, f) : std::nullopt;
    std::optional<bench::Paired> sale = save ? pairedSale(g, pairs, f) : std::nullopt;
    if (!sale)
        return false;
    f.salesSave = *sale;
    f.queryMonth = *month;
    f.queryAll = *all;
    f.save = *save;
    return true;
}

bool run(Figures& f, qint64 totalLines, int pairs, plat::Backend backend)
{
    f.engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    return bench::onEngine(backend, QStringLiteral("bench"), [&](Tdm1& dm) { return measure(f, totalLines, pairs, dm); });
}

// The pairs whose goal is to stay within 1.5 times their floor, median
// and 95th percentile alike.
QList<std::pair<QString, const bench::Paired*>> goalPairs(const Figures& f)
{
    return {{QStringLiteral("stock-in query, one month"), &f.queryMonth},
            {QStringLiteral("stock-in query, whole period"), &f.queryAll},
            {QStringLiteral("save of a %1-line bill").arg(kPairedLines), &f.save},
            {QStringLiteral("sales save of a %1-line bill").arg(kPairedLines), &f.salesSave}};
}

void print(const Figures& f)
{
    printf("== %s: %lld lines in %d bills built in %.1f s, %.0f bills/s\n", qPrintable(f.engine), f.lines, f.bills, f.buildSeconds,
           f.billsPerSecond);
    printf("  %s\n", qPrintable(f.queryMonth.describe(QStringLiteral("stock-in query, one month (%1 bills)").arg(f.monthRows))));
    printf("  %s\n", qPrintable(f.queryAll.describe(QStringLiteral("stock-in query, whole period (%1 bills)").arg(f.allRows))));
    printf("  %s\n", qPrintable(f.save.describe(QStringLiteral("save of a %1-line bill").arg(kPairedLines))));
    printf("  statements per bill: %lld, floor %lld\n", f.statements, f.floorStatements);
    printf("  %s\n", qPrintable(f.salesSave.describe(QStringLiteral("sales save of a %1-line bill, stock-out test on").arg(kPairedLines))));
    printf("  sales statements per bill: %lld (10 lines: %lld), floor %lld\n", f.salesStatements, f.salesStatements10,
           f.salesFloorStatements);
    fflush(stdout);
}

// Prints a line for each goal the engine's figures miss; true when none.
bool goalsMet(const Figures& f)
{
    bool met = true;
    for (const auto& [what, p] : goalPairs(f))
        if (p->medianRatio() > 1.5 || p->p95Ratio() > 1.5) {
            met = false;
            printf("  GOAL MISSED: %s on %s (median %.2f, p95 %.2f times its floor; limit 1.5)\n", qPrintable(what), qPrintable(f.engine),
                   p->medianRatio(), p->p95Ratio());
        }
    fflush(stdout);
    return met;
}

QStringList keyValues(const Figures& f)
{
    const QString p = f.engine + u'_';
    QStringList kv = {p + QStringLiteral("lines=%1").arg(f.lines),
                      p + QStringLiteral("bills=%1").arg(f.bills),
                      p + QStringLiteral("build_s=%1").arg(f.buildSeconds, 0, 'f', 1),
                      p + QStringLiteral("bills_per_s=%1").arg(f.billsPerSecond, 0, 'f', 0),
                      p + QStringLiteral("pairs=%1").arg(f.save.pairs())};
    kv << f.save.keyValues(p + QStringLiteral("save"));
    kv << p + QStringLiteral("statements_per_bill=%1").arg(f.statements)
       << p + QStringLiteral("floor_statements_per_bill=%1").arg(f.floorStatements);
    kv << f.salesSave.keyValues(p + QStringLiteral("sales_save"));
    kv << p + QStringLiteral("sales_statements_per_bill=%1").arg(qMax(f.salesStatements, f.salesStatements10))
       << p + QStringLiteral("sales_floor_statements_per_bill=%1").arg(f.salesFloorStatements);
    kv << f.queryMonth.keyValues(p + QStringLiteral("query_month"));
    kv << f.queryAll.keyValues(p + QStringLiteral("query_all"));
    return kv;
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::allocatorAsTheProgram();
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 400;
    if (lines <= 0 || pairs <= 0) {
        fprintf(stderr, "usage: bill_bench [lines] [pairs]\n");
        return 2;
    }
    QStringList kv;
    bool goals = true;
    QHash<QString, double> queryAll;
    for (plat::Backend b : bench::engines()) {
        Figures f;
        if (!run(f, lines, pairs, b))
            return 1;
        print(f);
        goals = goalsMet(f) && goals;
        kv << keyValues(f);
        queryAll.insert(f.engine, f.queryAll.routine.median());
    }
    // The server's whole-period query within twice SQLite's, in one run.
    if (queryAll.contains(QStringLiteral("sqlite")) && queryAll.contains(QStringLiteral("postgres"))) {
        const double sqlite = queryAll.value(QStringLiteral("sqlite"));
        const double ratio = sqlite > 0 ? queryAll.value(QStringLiteral("postgres")) / sqlite : 0;
        kv << QStringLiteral("pg_over_sqlite_query_all=%1").arg(ratio, 0, 'f', 2);
        if (ratio > 2.0) {
            goals = false;
            printf("  GOAL MISSED: stock-in query, whole period: PostgreSQL %.2f times SQLite's median (limit 2)\n", ratio);
        }
    }
    bench::memoryGoal(&kv, &goals);
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
