// The period statistics over three years of bills, on SQLite and on
// PostgreSQL.  The bills are written by bare multi-row inserts (saves are
// measured by bill_bench): 5,000 goods, 10 warehouses, 500 customers, 300
// suppliers, 20 salespeople; a million sales lines with their headers over
// the four sub-kinds (weight bills without type1), sales returns of about
// 2 %, a million stock-in lines and 300,000 requisition lines with theirs,
// ten lines a bill, dated over 2022 to 2024.  Each of the nine statistics
// runs as its window runs it (the list's fill, its rows and totals ready)
// over a day (15 June 2024), a month (June 2024) or a year (2024), all
// warehouses, returns included, timed side by side with its floor: one bare
// grouped select of the same rows (goods code, names, average price,
// quantity, money; letters of the codes folded, names joined after the
// grouping) into plat::Rows.  Every pair's rows are compared value by value
// (bench/results.h) and the statements a run takes counted.  Beside them
// the summaries per goods of one supplier or customer and per supplier or
// customer over the three years (purchase returns of about 2 % written for
// them after the other bills).
//
// The gross margin analysis runs in each of its five groupings over June
// 2024 and over the whole three years, and the customer summary for one
// customer over the whole three years, each timed beside its floor: the
// fastest plain SQL for the same sums on that engine (per goods the lines
// grouped per goods and the stock-in sums; per bill, salesperson and
// customer each line priced inside one grouped statement; the summary in
// one statement), whose figures are compared with the report's rows.
//
//   report_bench [scale] [pairs]   (scale 1 = the sizes above; default 1, 10 pairs)
//   JXC_BENCH_ENGINE=sqlite|postgres   one engine only
//   JXC_REPORT_ONLY=<pattern>          only the reports whose key (tj_show_year, gfdm_mx …) it matches
//   JXC_BENCH_KEEP=1, JXC_BENCH_REUSE=<database>   keep PostgreSQL's data, measure on it again
//
// The sales and purchase journals (keys show_lsz_month, show_lsz_all,
// in_lsz_month, in_lsz_all) run over June 2024 and over the whole three
// years, sorted by goods code, against the bare select of the same rows in
// the same order; the purchase journal nets the purchase returns written
// with the other bills.

#include "bench/engines.h"
#include "bench/paired.h"
#include "bench/results.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/schema.h"
#include "platform/bound_rows.h"
#include "listing/list.h"
#include "core/money.h"
#include "reports/journals.h"
#include "reports/margin.h"
#include "reports/party_summaries.h"
#include "reports/period_stats.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <algorithm>
#include <functional>

using period_stats::Kind;
using period_stats::Period;

namespace {

constexpr int kGoods = 5000, kWarehouses = 10, kCustomers = 500, kSuppliers = 300, kStaff = 20, kLinesPerBill = 10;
const QDate kFirstDay{2022, 1, 1};
constexpr int kDays = 3 * 365 + 1;  // 2022 to 2024
const QDate kDay{2024, 6, 15};

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }

// Whether the report of this key is measured this run (JXC_REPORT_ONLY).
bool wanted(const QString& key)
{
    static const QRegularExpression only(qEnvironmentVariable("JXC_REPORT_ONLY"));
    return !only.isValid() || only.match(key).hasMatch();
}

bool fail(plat::Db& db, const char* what)
{
    fprintf(stderr, "%s failed: %s\n", what, qPrintable(db.lastError().left(300)));
    return false;
}

// Rows written a batch at a time.
class Writer {
public:
    Writer(plat::Db& db, const QString& table, const QStringList& columns) : m_db(db), m_table(table), m_columns(columns) {}
    bool add(QVariantList row)
    {
        m_rows << std::move(row);
        return m_rows.size() < 4000 || flush();
    }
    bool flush()
    {
        QString error;
        if (!m_rows.isEmpty() && !plat::insertRows(m_db, m_table, m_columns, m_rows, &error)) {
            fprintf(stderr, "%s: %s\n", qPrintable(m_table), qPrintable(error.left(300)));
            return false;
        }
        m_rows.clear();
        return true;
    }

private:
    plat::Db& m_db;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

// One kind's bills: `lines` lines, ten a bill, each bill of one day, one
// warehouse, one partner and one handler; the line money from quantity and
// price (with 13 % tax in all_money).
bool bills(plat::Db& db, QRandomGenerator& rnd, const QString& kind, const char* prefix, qint64 lines, const QString& partnerColumn,
           int partners, const std::function<QVariant(qint64 bill)>& subKind)
{
    const bool typed = bool(subKind);
    // The columns the tables have of these.
    const auto has = [](const QString& table, const QString& column) {
        const schema::Table* t = schema::find(table);
        return t && std::any_of(t->columns.cbegin(), t->columns.cend(),
                                [&](const schema::Column& c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; });
    };
    const QString header = kind + QStringLiteral("_name"), line = kind + QStringLiteral("_all");
    QStringList headerColumns = {QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("store"), QStringLiteral("department"),
                                 QStringLiteral("name1")};
    QStringList lineColumns = {QStringLiteral("code"),    QStringLiteral("date1"),  QStringLiteral("store"),   QStringLiteral("wz_code"),
                               QStringLiteral("wz_num"),  QStringLiteral("wz_price"), QStringLiteral("wz_money")};
    const bool taxed = has(line, QStringLiteral("all_money"));
    // Purchase returns keep their amount with tax and no tax of its own.
    const bool taxColumn = taxed && has(line, QStringLiteral("tax_money"));
    if (taxColumn)
        lineColumns << QStringLiteral("tax_money");
    if (taxed)
        lineColumns << QStringLiteral("all_money");
    if (!partnerColumn.isEmpty())
        headerColumns << partnerColumn;
    if (typed) {
        headerColumns << QStringLiteral("type1");
        lineColumns << QStringLiteral("type1");
    }
    Writer headers(db, header, headerColumns);
    Writer rows(db, line, lineColumns);
    const qint64 count = (lines + kLinesPerBill - 1) / kLinesPerBill;
    for (qint64 b = 0; b < count; ++b) {
        const QString code = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(b + 1, 8, 10, QLatin1Char('0'));
        const QDate date = kFirstDay.addDays(rnd.bounded(kDays));
        const QString where = store(1 + int(rnd.bounded(kWarehouses)));
        const QVariant type = typed ? subKind(b) : QVariant();
        for (int l = 0; l < kLinesPerBill && b * kLinesPerBill + l < lines; ++l) {
            const int goods = 1 + int(rnd.bounded(kGoods));
            const double num = 1 + rnd.bounded(20);
            const double price = 1 + goods % 97 + double(rnd.bounded(100)) / 100;
            const double money = double(qRound64(num * price * 100)) / 100;
            const double tax = double(qRound64(money * 13)) / 100;
            QVariantList v = {code, date, where, goodsCode(goods), num, price, money};
            if (taxColumn)
                v << tax;
            if (taxed)
                v << money + tax;
            if (typed)
                v << type;
            if (!rows.add(std::move(v)))
                return false;
        }
        QVariantList h = {code, date, where, QStringLiteral("部门%1").arg(b % 5 + 1), QStringLiteral("业务员%1").arg(b % kStaff + 1)};
        if (!partnerColumn.isEmpty())
            h << QStringLiteral("C%1").arg(1 + int(rnd.bounded(partners)), 5, 10, QLatin1Char('0'));
        if (typed)
            h << type;
        if (!headers.add(std::move(h)))
            return false;
    }
    return headers.flush() && rows.flush();
}

bool build(plat::Db& db, double scale)
{
    plat::Transaction tx(db);
    QString error;
    QList<QVariantList> rows;
    for (int i = 1; i <= kGoods; ++i)
        rows << QVariantList{goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"),
                             QStringLiteral("类别%1").arg(i % 30)};
    if (!plat::insertRows(db, QStringLiteral("wzdm"),
                                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units"),
                                 QStringLiteral("type")},
                                rows, &error))
        return fail(db, "goods");
    rows.clear();
    for (int w = 1; w <= kWarehouses; ++w)
        rows << QVariantList{store(w)};
    if (!plat::insertRows(db, QStringLiteral("ck"), {QStringLiteral("storename")}, rows, &error))
        return fail(db, "warehouses");
    for (const auto& [table, n] : {std::pair{QStringLiteral("xfdm"), kCustomers}, std::pair{QStringLiteral("gfdm"), kSuppliers}}) {
        rows.clear();
        for (int i = 1; i <= n; ++i)
            rows << QVariantList{QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("单位%1").arg(i)};
        if (!plat::insertRows(db, table, {QStringLiteral("code"), QStringLiteral("unitname")}, rows, &error))
            return fail(db, "partners");
    }
    QRandomGenerator rnd(38);
    const QStringList subKinds = {QStringLiteral("销售"), QStringLiteral("现款"), QStringLiteral("零售")};
    const auto lines = [scale](double n) { return qint64(n * scale); };
    if (!bills(db, rnd, QStringLiteral("show"), "XS", lines(1000000), QStringLiteral("xfdm"), kCustomers,
               // Every fourth bill a weight bill, without type1.
               [&](qint64 b) { return b % 4 == 3 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(subKinds.at(int(b % 4))); }) ||
        !bills(db, rnd, QStringLiteral("toxf"), "XT", lines(20000), QStringLiteral("xfdm"), kCustomers, {}) ||
        !bills(db, rnd, QStringLiteral("in"), "JC", lines(1000000), QStringLiteral("gfdm"), kSuppliers, {}) ||
        !bills(db, rnd, QStringLiteral("out"), "LL", lines(300000), QString(), 0, {}))
        return false;
    // Purchase returns of about 2 %, drawn apart so that the bills above stay as they were.
    QRandomGenerator returnsRnd(40);
    if (!bills(db, returnsRnd, QStringLiteral("togf"), "GT", lines(20000), QStringLiteral("gfdm"), kSuppliers, {}))
        return false;
    if (!tx.commit())
        return fail(db, "commit");
    db.exec(QStringLiteral("analyze"));
    return true;
}

// The floor: the period's lines grouped per goods (codes folded), the
// returns' negated, the names of the goods master joined to the groups,
// the average price beside them; in the order of the folded codes.
struct Floor {
    QString sql;
    QVariantList binds;
    // The decimals the average price (wz_price) is rounded to after the
    // select, halves to even; -1: as divided.
    int priceDecimals = -1;
};

// A floor's select, its prices rounded as it asks.
bool selectFloor(plat::Db& db, const Floor& f, plat::Rows* rows)
{
    if (!db.select(f.sql, f.binds, rows))
        return false;
    if (f.priceDecimals >= 0) {
        const int at = rows->column(QStringLiteral("wz_price"));
        for (qsizetype r = 0; r < rows->size(); ++r)
            rows->setValue(r, at, money::roundHalfEven(rows->number(r, at), f.priceDecimals));
    }
    return true;
}

Floor floorOf(plat::Db& db, Kind kind, const QDate& from, const QDate& to)
{
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QString table = kind == Kind::StockIn ? QStringLiteral("in_all") : kind == Kind::Requisition ? QStringLiteral("out_all")
                                                                                                        : QStringLiteral("show_all");
    const QString money = kind == Kind::StockIn ? QStringLiteral("all_money") : QStringLiteral("wz_money");
    // Grouped by the codes as spelt (byte by byte), then folded: cheaper
    // than folding every line.
    const QString key = pg ? QStringLiteral("wz_code::text") : QStringLiteral("wz_code");
    QString grouped = QStringLiteral("select %1 as k, wz_num as n, %2 as m from %3 where date1 >= ? and date1 < ?").arg(key, money, table);
    Floor f;
    f.binds << from << to.addDays(1);
    if (kind == Kind::Requisition)
        f.priceDecimals = 3;
    if (kind == Kind::Sales) {
        grouped += QStringLiteral(" union all select %1, -wz_num, -wz_money from toxf_all where date1 >= ? and date1 < ?").arg(key);
        f.binds << from << to.addDays(1);
    }
    // The requisitions' prices are brought to 3 decimals after the select,
    // halves to even as the statistics round them (SQL's round() takes
    // halves away from zero).
    const QString price = QStringLiteral("s.m / s.n");
    if (pg)
        f.sql = QStringLiteral("select w.code::text as wz_code, w.name as wz_name, w.shape as wz_type, w.units as wz_unit, "
                               "case when s.n = 0 then 0 else %1 end as wz_price, s.n as wz_num, s.m as wz_money "
                               "from (select lower(k) as k, sum(n) as n, sum(m) as m from (select k, sum(n) as n, sum(m) as m "
                               "from (%2) l group by k) b group by 1) s "
                               "left join wzdm w on lower(w.code::text) = s.k order by s.k")
                    .arg(price, grouped);
    else
        f.sql = QStringLiteral("select s.k as wz_code, w.name as wz_name, w.shape as wz_type, w.units as wz_unit, "
                               "case when s.n = 0 then 0 else %1 end as wz_price, s.n as wz_num, s.m as wz_money "
                               "from (select min(k) as k, sum(n) as n, sum(m) as m from (select k collate binary as k, sum(n) as n, "
                               "sum(m) as m from (%2) l group by 1) b group by k collate nocase) s "
                               "left join wzdm w on w.code = s.k order by s.k collate nocase")
                    .arg(price, grouped);
    return f;
}

struct Measured {
    QString key;
    bench::Paired p;
    qint64 statements = 0;
    double limitMs = 0;
};

// A list run as its window runs it (rows and totals ready), timed side by
// side with its floor; the statements one run takes in *taken.  The list
// has run once before, so that its working table exists.
std::optional<bench::Paired> alongItsFloor(plat::Db& db, listing::List& list, const listing::Criteria& c, int pairs,
                                           const std::function<bool()>& floor, qint64* taken)
{
    return bench::alternate(
        pairs,
        [&](int) {
            const qint64 before = db.statementCount();
            const listing::Outcome o = list.run(c);
            *taken = db.statementCount() - before;
            return o.state == listing::Outcome::Done && !list.totalText(0).isEmpty();
        },
        [&](int) { return floor(); });
}


// ---- the gross margin reports ----------------------------------------------------------------------

// Per folded key: quantity, sales and cost, as the reports sum them.
struct Sums {
    double num = 0, show = 0, cost = 0;
};
using KeyedSums = QMap<QString, Sums>;

// The figures of the floor's rows: (key, goods, quantity, money) and the
// goods' stock-in sums (goods, quantity, money); `keyOf` names a row's key
// from its key and goods.  `rounded`: the analysis' cost price (to 2
// decimals), else the summary's (unrounded, applied to the goods' sum).
KeyedSums floorSums(const plat::Rows& lines, const plat::Rows& costs, bool rounded,
                    const std::function<QString(const QString& key, const QString& goods)>& keyOf)
{
    QHash<QString, margin::PurchaseSums> purchase;
    for (const plat::Rows::Row r : costs) {
        margin::PurchaseSums& p = purchase[plat::foldCase(r.value(0).toString())];
        p.num += r.value(1).toDouble();
        p.money += r.value(2).toDouble();
    }
    KeyedSums out;
    for (const plat::Rows::Row r : lines) {
        const QString goods = plat::foldCase(r.value(1).toString());
        Sums& s = out[plat::foldCase(keyOf(r.value(0).toString(), goods))];
        const auto p = purchase.constFind(goods);
        const double price = margin::costPrice(p == purchase.constEnd() ? nullptr : &*p, rounded);
        s.num += r.value(2).toDouble();
        s.show += r.value(3).toDouble();
        s.cost += price * r.value(2).toDouble();
    }
    return out;
}

// The goods' cost prices of their stock-in sums (goods as spelt,
// quantity, money), as the analysis prices them (margin::costPrice: money
// to 4 places, the price to 2, halves to even): (folded goods, price) for
// every goods whose price is not 0.
QList<QVariantList> costPrices(const plat::Rows& costs)
{
    QHash<QString, margin::PurchaseSums> purchase;
    for (const plat::Rows::Row r : costs) {
        margin::PurchaseSums& p = purchase[plat::foldCase(r.value(0).toString())];
        p.num += r.value(1).toDouble();
        p.money += r.value(2).toDouble();
    }
    QList<QVariantList> out;
    out.reserve(purchase.size());
    for (auto it = purchase.constBegin(); it != purchase.constEnd(); ++it)
        if (const double price = margin::costPrice(&*it, true); price != 0)
            out << QVariantList{it.key(), price};
    return out;
}

// The figures of a floor that priced its lines itself: (key, goods,
// quantity, money, cost), keys folded.
KeyedSums pricedSums(const plat::Rows& rows)
{
    KeyedSums out;
    for (const plat::Rows::Row r : rows) {
        Sums& s = out[plat::foldCase(r.value(0).toString())];
        s.num += r.value(2).toDouble();
        s.show += r.value(3).toDouble();
        s.cost += r.value(4).toDouble();
    }
    return out;
}

// Whether a grouping's floor prices its lines inside its statement (the
// groupings by bill, salesperson and customer); per goods and category the
// goods' cost is linear in their quantity and priced from their sums.
bool keyed(margin::Mode mode) { return mode == margin::Mode::Bill || mode == margin::Mode::Salesperson || mode == margin::Mode::Customer; }

// A report's rows as (key, quantity, sales, cost), in folded key order.
bench::ResultRows reportFigures(const plat::Rows& rows, const QString& keyColumn)
{
    QMap<QString, QVariantList> byKey;
    const int k = rows.column(keyColumn), n = rows.column(QStringLiteral("wz_num")), s = rows.column(QStringLiteral("wz_show")),
              c = rows.column(QStringLiteral("wz_in"));
    for (const plat::Rows::Row r : rows)
        byKey.insert(plat::foldCase(r.value(k).toString()), {plat::foldCase(r.value(k).toString()), r.value(n).toDouble(), r.value(s).toDouble(),
                                                             r.value(c).toDouble()});
    return byKey.values();
}

bench::ResultRows floorFigures(const KeyedSums& sums)
{
    bench::ResultRows out;
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
        out << QVariantList{it.key(), it->num, money::roundHalfEven(it->show, 4), money::roundHalfEven(it->cost, 2)};
    return out;
}

// The margin reports measured: each grouping over a month and over the
// whole period, and the customer summary of one customer over the whole
// period.  Appends its figures to kv; false when a run failed or its
// figures differ from the floor's.
bool measureMargins(plat::Db& db, TgrobalsForm& g, const QString& engine, int pairs, QStringList* kv, bool* goals)
{
    const bool pg = db.backend() == plat::Backend::Postgres;
    // The categories of the goods, for the floor's category figures.
    plat::Rows types;
    if (!db.select(QStringLiteral("select code, type from wzdm"), {}, &types))
        return fail(db, "categories");
    QHash<QString, QString> typeOf;
    for (const plat::Rows::Row r : types)
        typeOf.insert(plat::foldCase(r.value(0).toString()), r.value(1).toString());
    // Codes grouped as spelt (byte by byte on PostgreSQL, cheaper than
    // folding each line), folded here after.
    const QString raw = pg ? QStringLiteral("%1::text") : QStringLiteral("%1");
    const QString costSql = QStringLiteral("select %1, sum(wz_num), sum(all_money) from in_all group by 1").arg(raw.arg(QStringLiteral("wz_code")));

    struct Range {
        const char* name;
        QDate from, to;
    };
    const Range ranges[] = {{"month", QDate(2024, 6, 1), QDate(2024, 6, 30)}, {"all", kFirstDay, QDate(2024, 12, 31)}};
    const char* modeKeys[] = {"goods", "bill", "salesperson", "xfdm", "category"};
    const char* keyColumns[] = {"wz_code", "code", "name1", "xfdm", "type"};
    QHash<QString, qint64> statementsOf;
    QList<Measured> results;
    for (int m = 0; m < 6; ++m) {
        const bool summary = m == 5;
        for (const Range& range : ranges) {
            if (summary && QLatin1String(range.name) == QLatin1String("month"))
                continue;
            const QString key = summary ? QStringLiteral("margin_customer_%1").arg(QLatin1String(range.name))
                                        : QStringLiteral("margin_%1_%2").arg(QLatin1String(modeKeys[m]), QLatin1String(range.name));
            if (!wanted(key))
                continue;
            const margin::Mode mode = margin::Mode(summary ? 0 : m);
            listing::Criteria c;
            c.from = range.from;
            c.to = range.to;
            QString linesSql;
            // Where set (PostgreSQL's keyed floors over the whole period):
            // the goods' cost prices worked out from the stock-in sums
            // first and bound to the grouped statement in place of
            // {prices}; the binds of that statement given the prices'.
            std::function<QVariantList(const QVariantList& prices)> pricedBinds;
            const QString costs = costSql;
            QVariantList binds;
            // The summary's stock-in sums read apart (PostgreSQL).
            bool costsApart = false;
            if (summary) {
                // SQLite: one statement, the customer's lines per goods,
                // read once, beside the stock-in sums of just those goods
                // (along the stock-in lines' index on the goods).
                // PostgreSQL (as the report for many goods): the lines per
                // goods, then one pass grouping all the stock-in lines by
                // the codes as spelt, folded here after; a search of the
                // index a goods, comparing citext, made the floor slower
                // than the report.
                c.set(QStringLiteral("xfmc"), QStringLiteral("单位7"));
                c.set(QStringLiteral("xfdm"), QStringLiteral("C00007"));
                costsApart = pg;
                if (pg)
                    linesSql = QStringLiteral("select '' as k, l.wz_code::text as g, sum(l.wz_num) as n, sum(l.wz_money) as m from show_all l "
                                              "join show_name h on h.code = l.code where h.xfdm = ? and h.date1 >= ? and h.date1 < ? and l.date1 >= ? "
                                              "and l.date1 < ? and l.wz_num <> 0 group by 2");
                else
                    linesSql = QStringLiteral("with s as materialized (select l.wz_code as g, sum(l.wz_num) as n, sum(l.wz_money) as m from show_all l "
                                              "join show_name h on h.code = l.code where h.xfdm = ? and h.date1 >= ? and h.date1 < ? and l.date1 >= ? "
                                              "and l.date1 < ? and l.wz_num <> 0 group by l.wz_code) "
                                              "select '' as k, %1 as g, s.n, s.m, i.n, i.m from s left join (select wz_code as g, sum(wz_num) as n, "
                                              "sum(all_money) as m from in_all where wz_code in (select g from s) group by wz_code) i on i.g = s.g")
                                   .arg(raw.arg(QStringLiteral("s.g")));
                binds = {QStringLiteral("C00007"), range.from, range.to.addDays(1), range.from, range.to.addDays(1)};
            } else {
                c.set(QStringLiteral("query"), margin::modeCaptions().at(m));
                c.set(QStringLiteral("cost"), margin::kAverageCost);
                // The keys as spelt, folded here after.
                const QString keyOf = mode == margin::Mode::Bill          ? raw.arg(QStringLiteral("h.code"))
                                      : mode == margin::Mode::Salesperson ? QStringLiteral("coalesce(%1, '')").arg(raw.arg(QStringLiteral("h.name1")))
                                      : mode == margin::Mode::Customer    ? QStringLiteral("coalesce(%1, '')").arg(raw.arg(QStringLiteral("h.xfdm")))
                                                                          : QStringLiteral("''");
                const bool wide = !pg && range.from.daysTo(range.to) > 62;
                binds = {range.from, range.to.addDays(1), range.from, range.to.addDays(1)};
                if (keyed(mode)) {
                    // Per key, each line priced inside the one grouped
                    // statement: the goods' cost prices (money to 4 places,
                    // the price to 2, halves to even as the report rounds
                    // them; SQL's round() takes halves away from zero)
                    // joined to the range's lines.
                    // PostgreSQL: the keys grouped as spelt (folded here
                    // after).
                    // SQLite over a wide range: each bill summed first,
                    // the headers in bill order and each one's lines along
                    // the lines' index on the bill number, which needs no
                    // sorting of the lines; then the bills per key (per
                    // bill the bills' sums themselves).  Over a month the
                    // lines by their date, priced and grouped per key.
                    const auto perBill = [&](const char* lines, const char* header, const char* sign) {
                        if (!wide)
                            return QStringLiteral("select %1 as k, %4l.wz_num as n, %4l.wz_money as m, %4l.wz_num * coalesce(p.price, 0) as c "
                                                  "from %2 l join %3 h on h.code = l.code left join p on p.g = l.wz_code "
                                                  "where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0")
                                .arg(keyOf + QStringLiteral(" collate binary"), QLatin1String(lines), QLatin1String(header), QLatin1String(sign));
                        return QStringLiteral("select %1 as k, %4sum(l.wz_num) as n, %4sum(l.wz_money) as m, %4sum(l.wz_num * coalesce(p.price, 0)) as c "
                                              "from %2 h cross join %3 l on l.code = h.code left join p on p.g = l.wz_code "
                                              "where +l.date1 >= ? and +l.date1 < ? and l.wz_money <> 0 group by h.code")
                            .arg(keyOf + QStringLiteral(" collate binary"), QLatin1String(header), QLatin1String(lines), QLatin1String(sign));
                    };
                    // A half (x.5 units) goes to the even unit: on
                    // PostgreSQL exactly, on the sums as decimals of 15
                    // significant digits (the float8's numeric, the form
                    // the report rounds); on SQLite, which has no
                    // decimals, a quotient within a billionth of a unit
                    // of a half is one (these sums of whole cents over
                    // whole quantities are a half exactly or far from it).
                    const auto halfEven = [](const QString& units) {
                        return QStringLiteral("(case when mod(%1, 1) in (0.5, -0.5) and mod(trunc(%1), 2) = 0 then trunc(%1) else round(%1) end)")
                            .arg(units);
                    };
                    const auto sqliteHalfEven = [](const QString& x, int places) {
                        const QString units = QStringLiteral("(%1) * %2").arg(x).arg(places == 2 ? 100 : 10000);
                        const QString whole = QStringLiteral("cast(%1 as integer)").arg(units);
                        return QStringLiteral("(case when abs(abs(%1 - %2) - 0.5) < 1e-9 and %2 % 2 = 0 then %2 / %3.0 else round(%4, %5) end)")
                            .arg(units, whole)
                            .arg(places == 2 ? 100 : 10000)
                            .arg(x)
                            .arg(places);
                    };
                    const QString prices =
                        pg ? QStringLiteral("select g, (%1 / 100)::float8 as price from (select g, %2 / 10000 / n * 100 as u from "
                                            "(select lower(c) as g, sum(m)::numeric * 10000 as v, sum(n)::numeric as n from "
                                            "(select wz_code::text as c, sum(wz_num) as n, sum(all_money) as m from in_all group by 1) s "
                                            "group by 1 having sum(n) <> 0) a) b")
                                 .arg(halfEven(QStringLiteral("u")), halfEven(QStringLiteral("v")))
                           : QStringLiteral("select g, %1 as price from (select g, %2 / n as x from (select wz_code as g, sum(all_money) as m, "
                                            "sum(wz_num) as n from in_all group by wz_code having sum(wz_num) <> 0) a) b")
                                 .arg(sqliteHalfEven(QStringLiteral("x"), 2), sqliteHalfEven(QStringLiteral("m"), 4));
                    // PostgreSQL joins the prices once, by hash, to both
                    // arms read in parallel; SQLite looks each line's price
                    // up in an index it makes on the prices.
                    // Per bill PostgreSQL sums the lines per bill number as
                    // spelt, priced, before they meet their header (a hash
                    // of the bills' sums rather than of a million lines).
                    const auto billArm = [&](const char* lines, const char* header, const char* sign) {
                        return QStringLiteral("select b.k, '' as g, b.n, b.m, b.c from (select l.code::text as k, %3sum(l.wz_num) as n, "
                                              "%3sum(l.wz_money) as m, %3sum(l.wz_num * coalesce(p.price, 0)) as c from %1 l left join p "
                                              "on p.g = lower(l.wz_code::text) where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0 group by 1) b "
                                              "join %2 h on h.code = b.k::citext")
                            .arg(QLatin1String(lines), QLatin1String(header), QLatin1String(sign));
                    };
                    // (The prices worked out once for both parts.)
                    if (pg && mode == margin::Mode::Bill)
                        linesSql = QStringLiteral("with p as materialized (%1) ").arg(prices) + billArm("show_all", "show_name", "") +
                                   QStringLiteral(" union all ") + billArm("toxf_all", "toxf_name", "-");
                    else if (pg && QLatin1String(range.name) == QLatin1String("month")) {
                        // Over a month one statement, the prices worked out
                        // inside it, is faster: the month's lines are few.
                        const auto arm = [&](const char* lines, const char* header, const char* sign) {
                            return QStringLiteral("select %1 as k, lower(l.wz_code::text) as g, %3l.wz_num as n, %3l.wz_money as m from %2 l "
                                                  "join %4 h on h.code = l.code where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0")
                                .arg(keyOf, QLatin1String(lines), QLatin1String(sign), QLatin1String(header));
                        };
                        linesSql = QStringLiteral("select u.k, '' as g, sum(u.n), sum(u.m), sum(u.n * coalesce(p.price, 0)) from (%1 union all %2) u "
                                                  "left join (%3) p on p.g = u.g group by u.k")
                                       .arg(arm("show_all", "show_name", ""), arm("toxf_all", "toxf_name", "-"), prices);
                    } else if (pg) {
                        // Over the whole period the prices are worked out
                        // first, from the stock-in sums by the report's
                        // function, and bound as one value to the grouped
                        // statement (as the report does): worked out inside
                        // it from in_all they made it slower than the
                        // report.  Joined to each part, so that the
                        // server reads both in parallel, as one row per code
                        // compared as the lines' codes compare, which the
                        // server hashes (joined as a bare array on lower()
                        // it sorted the lines for a merge join instead).
                        pricedBinds = [binds](const QVariantList& p) { return p + binds.mid(0, 2) + p + binds.mid(2, 2); };
                        const auto priced = [&](const char* lines, const char* header, const char* sign) {
                            return QStringLiteral("select %1 as k, %3l.wz_num as n, %3l.wz_money as m, %3l.wz_num * coalesce(p.price, 0) as c "
                                                  "from %2 l join %4 h on h.code = l.code left join (select distinct on (u.g::citext) u.g::citext as g, "
                                                  "u.price from ({prices}) u order by u.g::citext) p on p.g = l.wz_code "
                                                  "where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0")
                                .arg(keyOf, QLatin1String(lines), QLatin1String(sign), QLatin1String(header));
                        };
                        linesSql = QStringLiteral("select k, '' as g, sum(n), sum(m), sum(c) from (%1 union all %2) u group by k")
                                       .arg(priced("show_all", "show_name", ""), priced("toxf_all", "toxf_name", "-"));
                    }
                    else if (mode == margin::Mode::Bill && wide)
                        linesSql = QStringLiteral("with p as materialized (%3) select k, '' as g, n, m, c from (%1) union all "
                                                  "select k, '', n, m, c from (%2)")
                                       .arg(perBill("show_all", "show_name", ""), perBill("toxf_all", "toxf_name", "-"), prices);
                    else
                        linesSql = QStringLiteral("with p as materialized (%3) select k, '' as g, sum(n), sum(m), sum(c) from (%1 union all %2) "
                                                  "group by k")
                                       .arg(perBill("show_all", "show_name", ""), perBill("toxf_all", "toxf_name", "-"), prices);
                } else {
                    // Per goods (and category): the lines grouped per goods
                    // as spelt on PostgreSQL; on SQLite along the goods'
                    // index (which holds the bill, date, quantity and
                    // money), each line's bill looked up, so that a wide
                    // range needs no sorting of its lines.
                    const auto part = [&](const char* lines, const char* header, const char* sign) {
                        if (pg)
                            return QStringLiteral("select '' as k, %1 as g, %4sum(l.wz_num) as n, %4sum(l.wz_money) as m from %2 l join %3 h on h.code = l.code "
                                                  "where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0 group by 2")
                                .arg(raw.arg(QStringLiteral("l.wz_code")), QLatin1String(lines), QLatin1String(header), QLatin1String(sign));
                        // Over a wide range the lines of the bill numbers
                        // without a header are found once (a search a bill,
                        // not a search a line) and left out.
                        if (wide && QLatin1String(lines) == QLatin1String("show_all"))
                            return QStringLiteral("select '' as k, l.wz_code as g, %3sum(l.wz_num) as n, %3sum(l.wz_money) as m from %1 l "
                                                  "where +l.date1 >= ? and +l.date1 < ? and l.wz_money <> 0 and l.code is not null and l.code not in "
                                                  "(select b.code from (select distinct code from %1) b where b.code is not null and "
                                                  "not exists (select 1 from %2 h where h.code = b.code)) group by l.wz_code")
                                .arg(QLatin1String(lines), QLatin1String(header), QLatin1String(sign));
                        return QStringLiteral("select '' as k, l.wz_code as g, %3sum(l.wz_num) as n, %3sum(l.wz_money) as m from %1 l cross join %2 h "
                                              "on h.code = l.code where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0 group by l.wz_code")
                            .arg(QLatin1String(lines), QLatin1String(header), QLatin1String(sign));
                    };
                    linesSql = part("show_all", "show_name", "") + QStringLiteral(" union all ") + part("toxf_all", "toxf_name", "-");
                }
            }
            listing::List list(g, summary ? margin::customerSpec() : margin::spec(mode));
            if (list.run(c).state != listing::Outcome::Done)
                return fail(db, "first margin run");
            plat::Rows floorLines, floorCosts;
            qint64 taken = 0;
            const auto p = alongItsFloor(
                db, list, c, pairs,
                [&] {
                    if (pricedBinds) {
                        plat::Rows costRows;
                        if (!db.select(costs, {}, &costRows))
                            return false;
                        QVariantList prices;
                        const QString bound = plat::boundRows(db, {QStringLiteral("g"), QStringLiteral("price")}, {false, true},
                                                              costPrices(costRows), &prices);
                        return db.select(QString(linesSql).replace(QStringLiteral("{prices}"), bound), pricedBinds(prices), &floorLines);
                    }
                    return db.select(linesSql, binds, &floorLines) &&
                           ((keyed(mode) || summary) && !costsApart ? true : db.select(costs, {}, &floorCosts));
                },
                &taken);
            if (!p)
                return fail(db, qPrintable(key));
            if (summary && !costsApart) {
                // The summary's one statement: each goods' stock-in sums
                // beside its lines, taken once per goods.
                QSet<QString> seen;
                for (qsizetype i = 0; i < floorLines.size(); ++i)
                    if (!floorLines.isNull(i, 4) && !seen.contains(plat::foldCase(floorLines.text(i, 1)))) {
                        seen.insert(plat::foldCase(floorLines.text(i, 1)));
                        floorCosts.appendRow(QVariantList{floorLines.value(i, 1), floorLines.value(i, 4), floorLines.value(i, 5)});
                    }
            }
            // The figures alike: per key quantity, sales, cost.
            const KeyedSums sums = !summary && keyed(mode) ? pricedSums(floorLines) : floorSums(floorLines, floorCosts, !summary, [&](const QString& k, const QString& goods) {
                return summary || mode == margin::Mode::Goods ? goods : mode == margin::Mode::Category ? typeOf.value(goods) : k;
            });
            const bench::ResultRows routine = reportFigures(list.result().rows, summary ? QStringLiteral("wz_code") : QLatin1String(keyColumns[m]));
            // Sums taken in another order: a rounding step apart at most.
            if (const std::optional<QString> d = bench::difference(routine, floorFigures(sums), 1e-7)) {
                fprintf(stderr, "%s: the figures differ from the floor's: %s\n", qPrintable(key), qPrintable(*d));
                return false;
            }
            const QString modeKey = key.section(u'_', 0, -2);
            if (!statementsOf.contains(modeKey))
                statementsOf.insert(modeKey, taken);
            results << Measured{key, *p, taken, QLatin1String(range.name) == QLatin1String("month") ? 1000.0 : 2000.0};
            printf("  %s\n", qPrintable(p->describe(QStringLiteral("%1 (%2 rows, %3 statements)").arg(key).arg(list.result().rows.size()).arg(taken))));
            fflush(stdout);
        }
    }
    for (const Measured& r : results) {
        *kv << QStringLiteral("%1_%2_ms=%3").arg(engine, r.key).arg(r.p.routine.median(), 0, 'f', 2)
            << QStringLiteral("%1_%2_ratio=%3").arg(engine, r.key).arg(r.p.medianRatio(), 0, 'f', 2)
            << QStringLiteral("%1_%2_statements=%3").arg(engine, r.key).arg(r.statements);
        const bool met = r.p.routine.median() <= r.limitMs && r.p.medianRatio() <= 1.5 && r.p.p95Ratio() <= 1.5 &&
                         r.statements == statementsOf.value(r.key.section(u'_', 0, -2), r.statements);
        if (!met) {
            *goals = false;
            printf("  GOAL MISSED: %s on %s (median within %.0f ms, median and p95 within 1.5x its floor, statements alike for a month and the whole period)\n",
                   qPrintable(r.key), qPrintable(engine), r.limitMs);
        }
    }
    return true;
}

// ---- the journals -------------------------------------------------------------------------------

// The floor of a journal: the lines and the return lines of the range, the
// returns negated, the goods' and the party's names and the order's date
// joined on the folded codes, in the journal's order (date, goods code,
// bill, line), the columns the window shows read into plat::Rows.
Floor journalFloor(plat::Db& db, journals::Side side, const QDate& from, const QDate& to, const QStringList& shown)
{
    const bool pg = db.backend() == plat::Backend::Postgres, sales = side == journals::Side::Sales;
    const auto f = [pg](const QString& e) { return pg ? QStringLiteral("lower((%1)::text)").arg(e) : e; };
    const QString day = pg ? QStringLiteral("a.date1::date") : QStringLiteral("a.date1");
    const QString party = sales ? QStringLiteral("xfdm") : QStringLiteral("gfdm");
    const auto arm = [&](bool returns) {
        const QString neg = returns ? QStringLiteral("-coalesce(a.%1, 0)") : QStringLiteral("a.%1");
        QString cols;
        if (sales)
            cols = QStringLiteral("%1 as reshow_date1, %2 as date1, a.wz_code, coalesce(g.name, '') as wz_name, coalesce(g.shape, '') as wz_type, "
                                  "coalesce(g.units, '') as wz_unit, %3 as wz_num, a.wz_price, a.rate, %4 as wz_money, %5 as tax_rate, "
                                  "%6 as tax_money, %7 as all_money, %8 as fpdm, %9 as fphm, coalesce(p.unitname, '') as xfdm, a.store, a.code, "
                                  "h.department, h.name1, %10 as type, %11 as reshow_code, a.remark, h.explain")
                       .arg(returns ? QStringLiteral("''")
                                    : pg ? QStringLiteral("coalesce(to_char(r.date1, 'YYYY-MM-DD'), '')") : QStringLiteral("coalesce(substr(r.date1, 1, 10), '')"),
                            day, neg.arg(QStringLiteral("wz_num")), neg.arg(QStringLiteral("wz_money")),
                            returns ? QStringLiteral("coalesce(a.tax_rate, 0)") : QStringLiteral("a.tax_rate"), neg.arg(QStringLiteral("tax_money")),
                            neg.arg(QStringLiteral("all_money")), returns ? QStringLiteral("''") : QStringLiteral("coalesce(h.fpdm, '')"),
                            returns ? QStringLiteral("''") : QStringLiteral("coalesce(h.fphm, '')"))
                       .arg(returns ? QStringLiteral("''") : QStringLiteral("coalesce(h.type1, '')"),
                            returns ? QStringLiteral("''") : QStringLiteral("coalesce(h.reshow_code, '')"));
        else
            cols = QStringLiteral("%1 as date1, a.wz_code, coalesce(g.name, '') as wz_name, coalesce(g.shape, '') as wz_type, "
                                  "coalesce(g.units, '') as wz_unit, %2 as wz_num, a.wz_price, %3 as tax_rate, %4 as all_money, "
                                  "coalesce(p.unitname, '') as gfdm, a.store, a.code, h.department, h.name1, h.explain, a.remark")
                       .arg(day, neg.arg(QStringLiteral("wz_num")),
                            returns ? QStringLiteral("coalesce(a.tax_rate, 0)") : QStringLiteral("a.tax_rate"),
                            returns ? neg.arg(QStringLiteral("wz_money")) : QStringLiteral("a.all_money"));
        const QString lines = sales ? (returns ? QStringLiteral("toxf_all") : QStringLiteral("show_all"))
                                    : (returns ? QStringLiteral("togf_all") : QStringLiteral("in_all"));
        const QString headers = sales ? (returns ? QStringLiteral("toxf_name") : QStringLiteral("show_name"))
                                      : (returns ? QStringLiteral("togf_name") : QStringLiteral("in_name"));
        // PostgreSQL: each master's first row of a folded code, hashed once
        // (a join on the folded expressions is searched row by row along
        // the masters' indexes); SQLite: the masters' folding indexes.
        const QString goodsOf = pg ? QStringLiteral("(select distinct on (lower(code::text)) lower(code::text) as fc, name, shape, units "
                                                    "from wzdm order by lower(code::text), ctid) g on g.fc = %1")
                                         .arg(f(QStringLiteral("a.wz_code")))
                                   : QStringLiteral("wzdm g on g.code = a.wz_code");
        const QString partyOf = pg ? QStringLiteral("(select distinct on (lower(code::text)) lower(code::text) as fc, unitname "
                                                    "from %1 order by lower(code::text), ctid) p on p.fc = %2")
                                         .arg(party, f(QStringLiteral("h.") + party))
                                   : QStringLiteral("%1 p on p.code = h.%1").arg(party);
        QString sql = QStringLiteral("select %1, a.date1 as k1, %2 as k2, %3 as k3, %4 as k4, a.line_no as k5, a.%5 as k6 "
                                     "from %6 a join %7 h on h.code = a.code left join %8 left join %9")
                          .arg(cols, f(QStringLiteral("a.wz_code")), f(QStringLiteral("a.code")), QString::number(returns ? 1 : 0),
                               db.rowOrderColumn(), lines, headers, goodsOf, partyOf);
        if (sales && !returns)
            sql += QStringLiteral(" left join reshow_name r on r.code = h.reshow_code and h.reshow_code <> ''");
        return sql + QStringLiteral(" where a.date1 >= ? and a.date1 < ?");
    };
    // The window's columns only: the sort keys stay on the server.
    QStringList picked;
    for (const QString& c : shown)
        picked << QStringLiteral("j.") + c;
    Floor fl;
    fl.sql = QStringLiteral("select %3 from (%1 union all %2) j order by k1, k2, k3, k4, k5 nulls last, k6")
                 .arg(arm(false), arm(true), picked.join(QStringLiteral(", ")));
    fl.binds << from << to.addDays(1) << from << to.addDays(1);
    return fl;
}

// Each journal over a month and over the whole period, sorted by goods
// code, timed beside its floor; the rows compared.
bool measureJournals(TgrobalsForm& g, plat::Db& db, int pairs, QList<Measured>* results)
{
    const QStringList keys = {QStringLiteral("show_lsz_month"), QStringLiteral("show_lsz_all"), QStringLiteral("in_lsz_month"),
                              QStringLiteral("in_lsz_all")};
    if (std::none_of(keys.cbegin(), keys.cend(), [](const QString& k) { return wanted(k); }))
        return true;
    for (journals::Side side : {journals::Side::Sales, journals::Side::Purchase}) {
        for (bool month : {true, false}) {
            const QString key = QStringLiteral("%1_lsz_%2").arg(side == journals::Side::Sales ? QStringLiteral("show") : QStringLiteral("in"),
                                                                month ? QStringLiteral("month") : QStringLiteral("all"));
            if (!wanted(key))
                continue;
            listing::Criteria c;
            c.from = month ? QDate(kDay.year(), kDay.month(), 1) : kFirstDay;
            c.to = month ? c.from.addMonths(1).addDays(-1) : kFirstDay.addDays(kDays - 1);
            c.set(QStringLiteral("sort"), QStringLiteral("商品代码"));
            listing::List list(g, journals::spec(side));
            if (list.run(c).state != listing::Outcome::Done)
                return fail(db, "first journal run");
            const Floor floor = journalFloor(db, side, c.from, c.to, list.result().rows.columns);
            plat::Rows floorRows;
            qint64 taken = 0;
            const auto p = alongItsFloor(db, list, c, pairs, [&] { return db.select(floor.sql, floor.binds, &floorRows); }, &taken);
            if (!p)
                return fail(db, qPrintable(key));
            const plat::Rows& shown = list.result().rows;
            const bench::Picked routine(shown, shown.columns), bare(floorRows, shown.columns);
            if (const std::optional<QString> d = bench::difference(routine, bare, 1e-9)) {
                fprintf(stderr, "%s: the rows differ from the floor's: %s\n", qPrintable(key), qPrintable(*d));
                return false;
            }
            printf("  %s\n", qPrintable(p->describe(QStringLiteral("%1 (%2 rows, %3 statements)").arg(key).arg(shown.size()).arg(taken))));
            fflush(stdout);
            // A whole period's journal (a million rows) is reported, not held to a limit.
            *results << Measured{key, *p, taken, month ? 1000.0 : 1e9};
        }
    }
    return true;
}

// The summaries per goods of one party (C00001 over the whole period) and
// per party (the whole period, returns subtracted), each beside its floor:
// the bare grouped select of the same rows, names joined after the
// grouping (per goods the goods' name, shape and unit, as the list shows
// them), ordered as the list shows them.
bool measureSummaries(plat::Db& db, TgrobalsForm& g, int pairs, QList<Measured>* results)
{
    using party_summaries::Side;
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QDate from = kFirstDay, to = kFirstDay.addDays(kDays - 1);
    const QVariantList range = {from, to.addDays(1)};
    for (const listing::Spec* spec : party_summaries::all()) {
        const QString key = spec->form.mid(1, spec->form.size() - 5);  // gfdm_mx, xfdm_total
        if (!wanted(key))
            continue;
        const bool buying = key.startsWith(u"gfdm"), detail = key.endsWith(u"_mx");
        const QString lines = buying ? QStringLiteral("in_all") : QStringLiteral("show_all");
        const QString headers = buying ? QStringLiteral("in_name") : QStringLiteral("show_name");
        const QString money = buying ? QStringLiteral("all_money") : QStringLiteral("wz_money");
        const QString party = buying ? QStringLiteral("gfdm") : QStringLiteral("xfdm");
        listing::Criteria c;
        c.from = from;
        c.to = to;
        c.set(QStringLiteral("gfmc"), QStringLiteral("单位1"));
        c.set(QStringLiteral("xfmc"), QStringLiteral("单位1"));
        QString floorSql;
        QVariantList floorBinds;
        if (detail) {
            const QString codeKey = pg ? QStringLiteral("lower(l.wz_code::text)") : QStringLiteral("l.wz_code");
            floorSql = QStringLiteral("select s.code as wz_code, coalesce(w.name, '') as wz_name, coalesce(w.shape, '') as wz_type, "
                                      "coalesce(w.units, '') as wz_unit, s.n as wz_num, s.m as wz_money from "
                                      "(select min(l.wz_code) as code, sum(l.wz_num) as n, sum(l.%1) as m from %2 l join %3 h on h.code = l.code "
                                      "where h.%4 = 'C00001' and h.date1 >= ? and h.date1 < ? and l.date1 >= ? and l.date1 < ? group by %5) s "
                                      "left join wzdm w on w.code = s.code order by s.code")
                           .arg(money, lines, headers, party, codeKey);
            floorBinds = range + range;
        } else {
            // Each bill's lines summed first (on SQLite along the bills'
            // index: the range is the whole table), then its party.
            const QString join = buying ? QStringLiteral("left join") : QStringLiteral("join");
            const QString returns = buying ? QStringLiteral("togf") : QStringLiteral("toxf");
            const QString date = pg ? QStringLiteral("date1") : QStringLiteral("+date1");
            floorSql = QStringLiteral("select coalesce(p.unitname, g.k) as name, g.n as wz_num, g.m as wz_money from "
                                      "(select k, sum(n) as n, sum(m) as m from (select coalesce(h.%1, '') as k, b.n, b.m from "
                                      "(select code, sum(wz_num) as n, sum(%2) as m from %3 where %7 >= ? and %7 < ? group by code) b "
                                      "%4 %5 h on h.code = b.code union all select coalesce(h.%1, ''), -b.n, -b.m from "
                                      "(select code, sum(wz_num) as n, sum(wz_money) as m from %6_all where %7 >= ? and %7 < ? group by code) b "
                                      "%4 %6_name h on h.code = b.code) u group by k) g left join %1 p on p.code = g.k order by 1")
                           .arg(party, money, lines, join, headers, returns, date);
            floorBinds = range + range;
        }
        listing::List list(g, *spec);
        // A first run, as the others will find the data.
        if (list.run(c).state != listing::Outcome::Done)
            return fail(db, "first run");
        plat::Rows floorRows;
        qint64 taken = 0;
        const auto p = alongItsFloor(db, list, c, pairs, [&] { return db.select(floorSql, floorBinds, &floorRows); }, &taken);
        if (!p)
            return fail(db, qPrintable(key));
        // The rows alike, value by value, in the floor's order.
        const plat::Rows& shown = list.result().rows;
        const QStringList columns = detail ? QStringList{QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                                         QStringLiteral("wz_unit"), QStringLiteral("wz_num"), QStringLiteral("wz_money")}
                                           : QStringList{party, QStringLiteral("wz_num"), QStringLiteral("wz_money")};
        bench::ResultRows routine, bare = bench::lists(floorRows);
        for (const plat::Rows::Row r : shown) {
            QVariantList v;
            for (const QString& column : columns)
                v << r.value(shown.column(column));
            routine << v;
        }
        const auto byText = [](const QVariantList& a, const QVariantList& b) { return a.value(0).toString() < b.value(0).toString(); };
        std::sort(routine.begin(), routine.end(), byText);
        std::sort(bare.begin(), bare.end(), byText);
        if (const std::optional<QString> d = bench::difference(routine, bare, 1e-6)) {
            fprintf(stderr, "%s: the rows differ from the floor's: %s\n", qPrintable(key), qPrintable(*d));
            return false;
        }
        printf("  %s\n", qPrintable(p->describe(QStringLiteral("%1 (%2 rows, %3 statements)").arg(key).arg(shown.size()).arg(taken))));
        fflush(stdout);
        *results << Measured{key, *p, taken, detail ? 1000.0 : 2000.0};
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::allocatorAsTheProgram();
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10;
    if (scale <= 0 || pairs <= 0) {
        fprintf(stderr, "usage: report_bench [scale] [pairs]\n");
        return 2;
    }
    QStringList kv;
    bool goals = true;
    for (plat::Backend backend : bench::engines()) {
        const QString engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
        const bool measured = bench::onEngine(backend, QStringLiteral("reportbench"), [&](Tdm1& dm) {
            TgrobalsForm g(dm);
            plat::Db& db = dm.ADOConnection1;
            QElapsedTimer t;
            t.start();
            const bool reused = bench::reusing(backend);
            if (!reused && (!schema::install(db).ok() || !build(db, scale)))
                return false;
            const double buildS = t.elapsed() / 1000.0;
            printf("%s: bills written in %.1f s\n", qPrintable(engine), buildS);
            fflush(stdout);

            QList<Measured> results;
            QHash<QString, qint64> statements;  // per kind and period
            for (Kind kind : {Kind::StockIn, Kind::Requisition, Kind::Sales}) {
                for (Period period : {Period::Day, Period::Month, Period::Year}) {
                    const listing::Spec& spec = period_stats::spec(kind, period);
                    const QString key = spec.form.mid(1, spec.form.size() - 5);  // tj_show_year
                    if (!wanted(key))
                        continue;
                    listing::Criteria c;
                    c.from = c.to = kDay;
                    c.set(QStringLiteral("year"), QString::number(kDay.year()));
                    c.set(QStringLiteral("month"), QString::number(kDay.month()));
                    c.set(QStringLiteral("store"), period_stats::kAllStores);
                    c.set(QStringLiteral("department"), period_stats::kAllDepartments);
                    c.set(QStringLiteral("toxf"), period_stats::kWithReturns);
                    period_stats::Asked asked;
                    if (!period_stats::ask(period, c, &asked).isEmpty())
                        return false;
                    const Floor floor = floorOf(db, kind, asked.from, asked.to);
                    listing::List list(g, spec);
                    // A first run, untimed.
                    if (list.run(c).state != listing::Outcome::Done)
                        return fail(db, "first run"), false;
                    plat::Rows floorRows;
                    qint64 taken = 0;
                    bool compared = true;
                    const auto p = alongItsFloor(db, list, c, pairs, [&] { return selectFloor(db, floor, &floorRows); }, &taken);
                    if (!p)
                        return fail(db, qPrintable(key)), false;
                    // The rows alike, value by value.
                    bench::ResultRows routine, bare = bench::lists(floorRows);
                    const plat::Rows& shown = list.result().rows;
                    for (const plat::Rows::Row r : shown) {
                        QVariantList v;
                        for (const QString& column : floorRows.columns)
                            v << r.value(shown.column(column));
                        routine << v;
                    }
                    if (const std::optional<QString> d = bench::difference(routine, bare, 1e-9)) {
                        fprintf(stderr, "%s: the rows differ from the floor's: %s\n", qPrintable(key), qPrintable(*d));
                        compared = false;
                    }
                    if (!compared)
                        return false;
                    statements.insert(key, taken);
                    Measured m{key, *p, taken, period == Period::Year ? 2000.0 : 1000.0};
                    printf("  %s\n", qPrintable(p->describe(QStringLiteral("%1 (%2 rows, %3 statements)").arg(key).arg(shown.size()).arg(taken))));
                    fflush(stdout);
                    results << m;
                }
            }
            if (!measureJournals(g, db, pairs, &results))
                return false;
            if (!measureSummaries(db, g, pairs, &results))
                return false;
            kv << engine + QStringLiteral("_scale=%1").arg(scale) << engine + QStringLiteral("_build_s=%1").arg(buildS, 0, 'f', 1)
               << engine + QStringLiteral("_pairs=%1").arg(pairs);
            if (!measureMargins(db, g, engine, pairs, &kv, &goals))
                return false;
            for (const Measured& r : results) {
                kv << QStringLiteral("%1_%2_ms=%3").arg(engine, r.key).arg(r.p.routine.median(), 0, 'f', 2)
                   << QStringLiteral("%1_%2_ratio=%3").arg(engine, r.key).arg(r.p.medianRatio(), 0, 'f', 2)
                   << QStringLiteral("%1_%2_statements=%3").arg(engine, r.key).arg(r.statements);
                const QString yearKey = QString(r.key).replace(QRegularExpression(QStringLiteral("_(day|month)$")), QStringLiteral("_year"));
                const bool met = r.p.routine.median() <= r.limitMs && r.p.medianRatio() <= 1.5 && r.p.p95Ratio() <= 1.5 && r.statements == statements.value(yearKey, r.statements);
                if (!met) {
                    goals = false;
                    printf("  GOAL MISSED: %s on %s (median within %.0f ms, median and p95 within 1.5x its floor, statements as a year's)\n", qPrintable(r.key),
                           qPrintable(engine), r.limitMs);
                }
            }
            return true;
        });
        if (!measured)
            return 1;
    }
    bench::memoryGoal(&kv, &goals);
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
