#include "inventory/stock_reports.h"

#include "core/money.h"
#include "core/stock_moves.h"
#include "inventory/stock_check.h"
#include "inventory/stock_data.h"
#include "platform/bound_rows.h"

#include <QSet>
#include <QSqlField>
#include <algorithm>
#include <cmath>
#include <functional>

namespace stock_reports {

namespace {

const QString kGoodsColumns = QStringLiteral("code1, wz_name, wz_type, wz_unit");

// The selected rows of kc_name_all: code, name, model, unit, quantity, warehouse.
struct StockRow {
    QString code, name, shape, units, store;
    double num = 0;
};

// The selection's condition on kc_name_all, its values appended to binds.
QString selectionWhere(plat::Db& db, const Selection& s, QVariantList* binds)
{
    // PostgreSQL tests the text for emptiness as it is stored, rather than
    // folding it first as citext compares.
    QString where = db.backend() == plat::Backend::Postgres ? QStringLiteral("code1 is not null and code1::text <> ''")
                                                            : QStringLiteral("code1 is not null and code1 <> ''");
    if (s.view != kAllSummary && s.view != kAllDetail) {
        where += QStringLiteral(" and store = ?");
        *binds << s.view;
    }
    if (!s.keyword.isEmpty()) {
        where += QStringLiteral(" and (%1 or %2 or %3)")
                     .arg(plat::containsSql(QStringLiteral("code1")), plat::containsSql(QStringLiteral("wz_name")),
                          plat::containsSql(QStringLiteral("wz_type")));
        const QString p = plat::containsPattern(s.keyword);
        *binds << p << p << p;
    }
    // kc_name_all holds one row per goods and warehouse (its unique index,
    // letters folded as every comparison folds them): its rows are distinct.
    return QStringLiteral("select %1, num, store from kc_name_all where %2").arg(kGoodsColumns, where);
}

bool selectStock(plat::Db& db, const Selection& s, QList<StockRow>* rows, QString* error)
{
    QVariantList binds;
    const QString sql = selectionWhere(db, s, &binds);
    QList<QSqlRecord> records;
    if (!db.select(sql, binds, &records)) {
        *error = db.lastError();
        return false;
    }
    rows->clear();
    rows->reserve(records.size());
    for (const QSqlRecord& r : records)
        rows->append({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                      r.value(5).toString(), r.value(4).toDouble()});
    return true;
}

// PostgreSQL: the goods master's first row of each goods, with its folded code (fcode).
QString firstGoodsRows()
{
    return QStringLiteral("select distinct on (code) code, lower(code::text) as fcode, name, shape, units, alarm_point, "
                          "alarm_point_hight from wzdm where code is not null and code <> '' order by code, ctid");
}

// SQLite: the rowid of the goods master's first row of the goods whose code is `code`.
QString firstGoodsRowid(const QString& code)
{
    return QStringLiteral("(select min(rowid) from wzdm where code = %1 and code <> '')").arg(code);
}

// The goods master's first row of the goods whose code is `code` (letters
// folded), as w.  PostgreSQL joins the master, each code once with its
// first row, on the codes folded once each (lower() of the text, as citext
// compares them) rather than folding both sides at every comparison.
// SQLite finds that row along the codes' index (its rowids in order within
// each code), rather than grouping the whole master at every report.
QString goodsJoin(plat::Db& db, const QString& code)
{
    if (db.backend() == plat::Backend::Postgres)
        return QStringLiteral("left join (%2) w on w.fcode = lower((%1)::text)").arg(code, firstGoodsRows());
    return QStringLiteral("left join wzdm w on w.rowid = %1").arg(firstGoodsRowid(code));
}

// SQLite: the goods master's first row joined to the rows whose `name` is
// empty, the only ones that take its names; the other rows look nothing up.
QString namesJoin(const QString& code, const QString& name)
{
    return QStringLiteral("left join wzdm w on w.rowid = case when coalesce(%1, '') = '' then %2 end").arg(name, firstGoodsRowid(code));
}

// The rows of `rows` summed per goods (letters folded): code1 and `sums`.
// PostgreSQL groups the codes folded once each rather than comparing citext,
// which folds both sides at every comparison.
QString perGoods(plat::Db& db, const QString& sums, const QString& rows)
{
    return db.backend() == plat::Backend::Postgres
               ? QStringLiteral("select min(code1::text)::citext as code1, %1 from (%2) g group by lower(code1::text)").arg(sums, rows)
               : QStringLiteral("select code1, %1 from (%2) g group by code1").arg(sums, rows);
}

// A summary's rows are of one goods each.
const QString kSummaryOrder = QStringLiteral("order by code1");

QString orderBy(const QString& column)
{
    return column == QStringLiteral("code1") ? QStringLiteral("order by code1, store")
                                             : QStringLiteral("order by %1, code1, store").arg(column);
}

}  // namespace

QStringList viewChoices(TgrobalsForm& g)
{
    QStringList list = {kAllSummary, kAllDetail};
    QStringList stores;
    QString error;
    if (stock_data::warehouses(g.db(), &stores, &error))
        list << stores;
    return list;
}

QStringList sortChoices()
{
    return {QStringLiteral("按商品代码排序"), QStringLiteral("按商品名称排序"), QStringLiteral("按库存量排序")};
}

QString sortColumn(const QString& choice)
{
    const QStringList c = sortChoices();
    if (choice == c[0])
        return QStringLiteral("code1");
    if (choice == c[1])
        return QStringLiteral("wz_name");
    if (choice == c[2])
        return QStringLiteral("num");
    return {};
}

// ---- the report frame ----------------------------------------------------------------

Report::Report(TgrobalsForm& g, const QString& templateTable)
    : m_g(g), m_table(g, templateTable), m_order(QStringLiteral("order by code1, store"))
{
}

namespace {
// "order by" with each of its keys (column names) as `key` writes it.
QString mapOrder(const QString& order, const std::function<QString(const QString&)>& key)
{
    static const QString lead = QStringLiteral("order by ");
    if (!order.startsWith(lead))
        return order;
    QStringList keys = order.mid(lead.size()).split(QStringLiteral(", "));
    for (QString& k : keys)
        k = key(k);
    return lead + keys.join(QStringLiteral(", "));
}

// The order of the rows as the statement reading them writes it.  PostgreSQL
// compares citext by folding both sides at every comparison; ordering by the
// folded text, folded once per row, gives the same order far sooner.
QString readOrder(plat::Db& db, const QString& order)
{
    if (db.backend() != plat::Backend::Postgres)
        return order;
    return mapOrder(order, [](const QString& k) { return k == QStringLiteral("num") ? k : QStringLiteral("lower(%1::text)").arg(k); });
}
}  // namespace

bool Report::rows(plat::Rows* rows) const
{
    if (m_read) {
        *rows = *m_read;
        return true;
    }
    plat::Db& db = m_g.db();
    return db.select(QStringLiteral("select * from %1 %2").arg(db.tableSql(table()), readOrder(db, m_order)), {}, rows);
}

int Report::rowCount() const
{
    if (m_read)
        return int(m_read->size());
    QVariant n;
    m_g.db().scalar(QStringLiteral("select count(*) from %1").arg(m_g.db().tableSql(table())), {}, &n);
    return n.toInt();
}

double Report::sum(const QString& column) const
{
    if (m_read) {
        const int at = m_read->column(column);
        double total = 0;
        for (const plat::Rows::Row r : *m_read)
            total += r.number(at);
        return total;
    }
    return m_g.All_num2(table(), column).value_or(0);
}


Outcome Report::start()
{
    m_ran = true;
    m_read.reset();
    if (m_table.renew() == WorkTable::Made::Failed)
        return fail(m_g.lastError());
    plat::Db& db = m_g.db();
    if (db.backend() == plat::Backend::Postgres) {
        // Emptied by TRUNCATE, the table takes the rows of the next statement
        // filling it page after page, in the order it delivers them.
        if (!db.exec(QStringLiteral("TRUNCATE TABLE %1").arg(db.tableSql(table()))))
            return fail(db.lastError());
    } else if (!m_g.db_clear(table())) {
        return fail(m_g.lastError());
    }
    bool holds = false;
    QString error;
    if (!stock_data::lastNumHolds(db, &holds, &error))
        return fail(error);
    if (holds) {
        Outcome o;
        o.state = Outcome::Blocked;
        o.message = stock_check::blockedText();
        return o;
    }
    return {};
}

Outcome Report::fill(const QString& select, const QVariantList& binds, const QString& order, bool indexed)
{
    plat::Rows read;
    const Outcome o = collect(select, binds, order, indexed, &read);
    if (o.done())
        m_read = std::move(read);
    return o;
}

Outcome Report::collect(const QString& select, const QVariantList& binds, const QString& order, bool indexed, plat::Rows* rows)
{
    plat::Db& db = m_g.db();
    if (!db.select(QStringLiteral("%1 %2").arg(select, indexed ? order : readOrder(db, order)), binds, rows))
        return fail(db.lastError());
    return {};
}

Outcome Report::fail(const QString& error)
{
    m_read.reset();
    m_g.db_clear(table());
    Outcome o;
    o.state = Outcome::Failed;
    o.error = error;
    return o;
}

bool Report::write(const QStringList& columns, const QList<QVariantList>& rows, QString* error)
{
    return plat::insertRows(m_g.db(), table(), columns, rows, error);
}

namespace {
Outcome refused(const QString& message)
{
    Outcome o;
    o.state = Outcome::Refused;
    o.message = message;
    return o;
}
const QString kNoStore = QStringLiteral("仓库名不能为空");
const QString kNoSort = QStringLiteral("请选择排序方式");
}  // namespace

Outcome Report::startSorted(const Selection& s, const QString& sortChoice, QString* sort)
{
    if (s.view.isEmpty())
        return refused(kNoStore);
    *sort = sortColumn(sortChoice);
    if (sort->isEmpty())
        return refused(kNoSort);
    return start();
}

// ---- quantity --------------------------------------------------------------------------

QuantityReport::QuantityReport(TgrobalsForm& g) : Report(g, QStringLiteral("KC_NAME")) {}

Outcome QuantityReport::run(const Selection& s, const QString& sortChoice)
{
    QString sort;
    Outcome o = startSorted(s, sortChoice, &sort);
    if (!o.done())
        return o;
    plat::Db& db = m_g.db();
    QVariantList binds;
    const QString selected = selectionWhere(db, s, &binds);
    if (s.view != kAllSummary)
        // All the rows by code come along the unique index of kc_name_all; the
        // rows of one warehouse, fewer, sort sooner than they filter along it.
        return fill(selected, binds, orderBy(sort), sort == QStringLiteral("code1") && s.view == kAllDetail);
    // Summed per goods over the rows selected; names from the goods master.
    binds.prepend(kAll);
    return fill(QStringLiteral("select s.code1 as code1, coalesce(w.name, '') as wz_name, coalesce(w.shape, '') as wz_type, "
                               "coalesce(w.units, '') as wz_unit, s.n as num, ? as store "
                               "from (%1) s %2")
                    .arg(perGoods(db, QStringLiteral("sum(num) as n"), selected), goodsJoin(db, QStringLiteral("s.code1"))),
                binds, kSummaryOrder);
}



// ---- detail ------------------------------------------------------------------------------

DetailReport::DetailReport(TgrobalsForm& g) : Report(g, QStringLiteral("KC_MX")) {}

QStringList DetailReport::columnChoices()
{
    return {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号")};
}

Outcome DetailReport::run(const QString& store, const QString& keyword, const QString& columnChoice)
{
    if (store.isEmpty())
        return refused(kNoStore);
    Outcome o = start();
    if (!o.done())
        return o;
    plat::Db& db = m_g.db();
    QString error;
    stock_moves::Totals totals;
    const bool all = store == kAll;
    if (!stock_moves::aggregate(db, all ? stock_moves::Scope::AllWarehouses : stock_moves::Scope::PerWarehouse,
                                all ? QStringList() : QStringList{store}, &totals, &error))
        return fail(error);
    stock_data::GoodsMap goods;
    if (!stock_data::goods(db, &goods, &error))
        return fail(error);
    const int keywordColumn = keyword.isEmpty() ? -1 : int(columnChoices().indexOf(columnChoice));
    const QString folded = plat::foldCase(keyword);
    QStringList columns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                           QStringLiteral("wz_unit"), QStringLiteral("num")};
    for (const stock_moves::Column& c : stock_moves::columns())
        columns << c.name;
    columns << QStringLiteral("store") << QStringLiteral("last_num");
    QList<QVariantList> rows;
    for (const stock_moves::Row& r : totals.rows) {
        QStringList names = {QString(), QString(), QString()};
        if (const stock_data::Goods* g = stock_data::findGoods(goods, r.code))
            names = {g->name, g->shape, g->units};
        if (keywordColumn >= 0) {
            const QString value = keywordColumn == 0 ? r.code : names[keywordColumn - 1];
            if (!plat::foldCase(value).contains(folded))
                continue;
        }
        QVariantList v = {r.code, names[0], names[1], names[2], r.num};
        for (qsizetype i = 0; i < stock_moves::columns().size(); ++i)
            v << (r.has[i] ? QVariant(r.total[i]) : QVariant(QMetaType(QMetaType::Double)));
        v << (all ? kAll : store) << 0.0;
        rows << v;
    }
    if (!write(columns, rows, &error))
        return fail(error);
    m_order = QStringLiteral("order by code1");
    return o;
}



// ---- value ---------------------------------------------------------------------------------

ValueReport::ValueReport(TgrobalsForm& g) : Report(g, QStringLiteral("KC_MONEY")) {}

bool ValueReport::prices(plat::Db& db, QHash<QString, double>* prices, QString* error)
{
    prices->clear();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select wz_code, sum(all_money), sum(case when wz_price > 0 then wz_num else 0 end) "
                                  "from in_all where wz_code is not null and wz_code <> '' group by wz_code"),
                   {}, &rows)) {
        *error = db.lastError();
        return false;
    }
    for (const QSqlRecord& r : rows) {
        // Stored amounts are whole cents: their sum to the cent is the
        // total the running rounding gives.
        const double money = money::roundHalfEven(r.value(1).toDouble(), 2);
        const double quantity = r.value(2).toDouble();
        prices->insert(plat::foldCase(r.value(0).toString()), quantity == 0 ? 0.0 : money::roundHalfEven(money / quantity, 3));
    }
    return true;
}

Outcome ValueReport::run(const Selection& s, const QString& sortChoice)
{
    m_total = 0;
    m_unknown.clear();
    QString sort;
    Outcome o = startSorted(s, sortChoice, &sort);
    if (!o.done())
        return o;
    plat::Db& db = m_g.db();
    QString error;
    {
        m_order = orderBy(sort);
        bool done = false;
        const Outcome r = runInSql(s, &done);
        if (done || !r.done())
            return r;
    }
    QList<StockRow> stock;
    QHash<QString, double> price;
    stock_data::GoodsMap goods;
    if (!prices(db, &price, &error))
        return fail(error);
    if (!selectStock(db, s, &stock, &error) || !stock_data::goods(db, &goods, &error))
        return fail(error);
    struct Valued {
        StockRow row;
        double price = 0, money = 0;
    };
    QList<Valued> valued;
    for (const StockRow& r : stock) {
        const double p = price.value(plat::foldCase(r.code), 0.0);
        valued << Valued{r, p, money::roundHalfEven(r.num * p, 2)};
    }
    if (s.view == kAllSummary) {
        QHash<QString, int> at;
        QList<Valued> sums;
        for (const Valued& v : valued) {
            const QString k = plat::foldCase(v.row.code);
            auto it = at.constFind(k);
            if (it == at.cend()) {
                it = at.insert(k, int(sums.size()));
                Valued n;
                n.row.code = v.row.code;
                n.row.store = kAll;
                sums << n;
            }
            sums[it.value()].row.num += v.row.num;
            sums[it.value()].money += v.money;
        }
        valued.clear();
        for (Valued v : sums) {
            v.money = money::roundHalfEven(v.money, 2);
            // A goods whose quantities add up to 0 has no average: no row.
            if (money::numberText(v.row.num) == QStringLiteral("0"))
                continue;
            v.price = money::roundHalfEven(v.money / v.row.num, 3);
            valued << v;
        }
        m_order = orderBy(QStringLiteral("code1"));
    } else {
        m_order = orderBy(sort);
    }
    QList<QVariantList> rows;
    QSet<QString> unknown;
    for (Valued& v : valued) {
        const stock_data::Goods* g = stock_data::findGoods(goods, v.row.code);
        if (g && (v.row.name.isEmpty() || s.view == kAllSummary)) {
            v.row.name = g->name;
            v.row.shape = g->shape;
            v.row.units = g->units;
        }
        if (!g && !unknown.contains(plat::foldCase(v.row.code))) {
            unknown.insert(plat::foldCase(v.row.code));
            m_unknown << v.row.code;
        }
        m_total += v.money;
        rows << QVariantList{v.row.code, v.row.name, v.row.shape, v.row.units, v.row.num, v.money, v.price, v.row.store};
    }
    m_total = money::roundHalfEven(m_total, 2);
    std::sort(m_unknown.begin(), m_unknown.end());
    if (!write({QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                QStringLiteral("num"), QStringLiteral("money1"), QStringLiteral("price1"), QStringLiteral("store")},
               rows, &error)) {
        m_total = 0;
        return fail(error);
    }
    return o;
}

namespace {
// SQL for the nearest whole number of a number.
QString wholeSql(bool pg, const QString& x)
{
    return pg ? QStringLiteral("round(%1)::bigint").arg(x) : QStringLiteral("cast(round(%1) as integer)").arg(x);
}

// SQL for the quotient of two whole numbers n / d (d not 0), to the nearest
// whole number, halves to even.  Both engines divide whole numbers towards
// zero.
QString halfEvenQuotientSql(const QString& n, const QString& d)
{
    const QString q = QStringLiteral("((%1) / (%2))").arg(n, d);
    const QString r = QStringLiteral("abs((%1) - %3 * (%2))").arg(n, d, q);
    return QStringLiteral("(%1 + case when 2 * %2 > abs(%4) or (2 * %2 = abs(%4) and %1 % 2 <> 0) "
                          "then case when ((%3) < 0) = ((%4) < 0) then 1 else -1 end else 0 end)")
        .arg(q, r, n, d);
}

// A whole number's SQL when x is whole within a millionth and its size under
// limit, else null.
QString exactSql(bool pg, const QString& x, const char* limit)
{
    return QStringLiteral("case when abs(%1) < %2 and abs(%1 - round(%1)) <= 0.000001 then %3 end")
        .arg(x, QLatin1String(limit), wholeSql(pg, x));
}

// A stock quantity the value statement cannot value exactly: of a million,
// or beyond whole thousandths (as the statement's odd() tells it).
bool oddQuantity(double num)
{
    return std::abs(num) >= 1000000 || std::abs(num * 1000 - std::round(num * 1000)) > 0.000001;
}

// A detail's order over the valued rows on PostgreSQL: codes and warehouses
// by their folded texts worked out with the rows, other keys folded here.
QString foldedOrder(const QString& order)
{
    return mapOrder(order, [](const QString& k) {
        return k == QStringLiteral("code1")   ? QStringLiteral("x.fc")
               : k == QStringLiteral("store") ? QStringLiteral("x.fs")
               : k == QStringLiteral("num")   ? QStringLiteral("x.num")
                                              : QStringLiteral("lower(x.%1::text)").arg(k);
    });
}
}  // namespace

Outcome ValueReport::runInSql(const Selection& s, bool* done)
{
    *done = false;
    plat::Db& db = m_g.db();
    const bool pg = db.backend() == plat::Backend::Postgres;
    // Everything in whole numbers, so that each figure is exactly what the
    // row-by-row valuation gives: purchase money in cents (m) and quantity in
    // thousandths (u) per goods, the average price in thousandths (b, m / u
    // halves to even), a row's quantity in thousandths (a), its value in
    // cents (a * b brought to cents, halves to even).  A figure out of
    // bounds makes the report value its rows one by one: purchase money
    // beyond whole cents or of a hundred million, purchase quantities beyond
    // thousandths, a stock quantity beyond thousandths or of a million, a
    // price of a million, a row or summary worth a hundred million.  Within
    // them every figure worked out in whole numbers is the one the row-by-row
    // rounding of fifteen decimal digits gives: those digits tell any
    // quotient or product from a half.
    // The sums brought to whole numbers in the grouping statement itself,
    // each worked out once per goods rather than again at every place the
    // price's arithmetic refers to it.
    const QString quantitySum = QStringLiteral("sum(case when wz_price > 0 then wz_num else 0 end)");
    const QString wholeSums =
        QStringLiteral("select %1 as fcode, %2 as m, %3 as u, %4 as raw from in_all where %5 <> '' group by %6")
            .arg(pg ? QStringLiteral("lower(wz_code::text)") : QStringLiteral("lower(wz_code)"),
                 exactSql(pg, QStringLiteral("sum(all_money) * 100"), "10000000000"),
                 exactSql(pg, quantitySum + QStringLiteral(" * 1000"), "10000000000000"), quantitySum,
                 pg ? QStringLiteral("wz_code::text") : QStringLiteral("wz_code"),
                 // SQLite groups along the codes' index; the folded codes
                 // (lower() folds as the comparisons do) are looked up by
                 // plain comparison.
                 pg ? QStringLiteral("lower(wz_code::text)") : QStringLiteral("wz_code"));
    // No quantity at all: price 0.
    const QString priced =
        QStringLiteral("select fcode, case when raw = 0 then 0 when u <> 0 and abs(m) < 100000 * abs(u) then %1 end as b from (%2) w")
            .arg(halfEvenQuotientSql(QStringLiteral("m * 10000"), QStringLiteral("u")), wholeSums);
    QVariantList binds;
    const QString selected = selectionWhere(db, s, &binds);
    // The prices once (not worked out again at every row that refers to
    // them).  PostgreSQL joins the grouped prices in place: their groups
    // tell the planner how many rows to expect, so it hashes them once.
    const QString withPrices = pg ? QString() : QStringLiteral("with p as materialized (%1) ").arg(priced);
    const QString pricesTable = pg ? QStringLiteral("(%1) p").arg(priced) : QStringLiteral("p");
    // k: the stock rows; p: their goods' prices (none: 0; null: not exact).
    // Where a row's quantity is not whole thousandths under a million, its
    // value is null (PostgreSQL, whose whole numbers refuse to overflow) or
    // the written row tells (SQLite, which works the figures out more
    // quickly from a plain quantity).
    const QString quantity = QStringLiteral("coalesce(k.num, 0) * 1000");
    // `names`: the rows' three name columns; `goods`: the prices (p), and
    // whatever else the names take.
    const auto valuedWith = [&](const QString& names, const QString& goods) {
        return QStringLiteral("select v.*, v.a * v.b as pv from "
                              "(select k.code1, %7, k.store, coalesce(k.num, 0) as num, %1 as a, "
                              "case when p.fcode is null then 0 else p.b end as b%5 from (%2) k left join %6 on %3%4) v%4")
            .arg(pg ? exactSql(pg, quantity, "1000000000") : wholeSql(pg, quantity), selected,
                 pg ? QStringLiteral("p.fcode = lower(k.code1::text)") : QStringLiteral("p.fcode = lower(k.code1)"),
                 // The fence keeps PostgreSQL from working a row's figures
                 // out again at every place the next layer uses them.
                 pg ? QStringLiteral(" offset 0") : QString(),
                 // PostgreSQL orders the rows by their folded texts.
                 pg ? QStringLiteral(", lower(k.code1::text) as fc, lower(k.store::text) as fs") : QString(), goods, names);
    };
    const QString valued = valuedWith(QStringLiteral("k.wz_name, k.wz_type, k.wz_unit"), pricesTable);
    // A quantity the statement cannot value exactly.
    const auto odd = [](const QString& num) {
        return QStringLiteral("(abs(%1) >= 1000000 or abs(%1 * 1000 - round(%1 * 1000)) > 0.000001)").arg(num);
    };
    // The row's value in cents: its value in millionths (pv) brought to
    // cents, halves to even (null when out of bounds).  Under 2^53 a value's
    // quotient in floating point is nearer its whole cents than any half, so
    // round() gives them except at an exact half.
    const QString tooBig = QStringLiteral("abs(x.pv) >= 100000000000000");
    const QString cents =
        QStringLiteral("case when %2 then null when x.pv % 10000 in (5000, -5000) "
                       "then x.pv / 10000 + (x.pv / 10000) % 2 else %1 end")
            .arg(pg ? QStringLiteral("(x.pv + case when x.pv < 0 then -5000 else 5000 end) / 10000")
                    : wholeSql(pg, QStringLiteral("x.pv / 10000.0")),
                 tooBig);
    // Whole hundredths and thousandths as numbers (a whole number under 2^53
    // divided in floating point is the nearest number to the exact quotient).
    const auto over = [pg](const QString& whole, int by) {
        return pg ? QStringLiteral("(%1)::float8 / %2").arg(whole).arg(by) : QStringLiteral("(%1) / %2.0").arg(whole).arg(by);
    };
    // The rows are read straight from the statement, in the report's order,
    // without passing through the working table.
    plat::Rows read;
    Outcome filled;
    if (s.view == kAllSummary) {
        // Quantities and values summed per goods, the average price of the
        // sums, names from the goods master; a goods whose quantities add up
        // to 0 has no average and no row.
        binds.prepend(kAll);
        const QString grouped =
            pg ? QStringLiteral("select min(x.code1::text)::citext as code1, sum(x.a)::bigint as a, sum(%1)::bigint as c, "
                                "sum(case when x.a is null or x.b is null or %3 then 1 else 0 end) as bad from (%2) x "
                                "group by lower(x.code1::text)")
                     .arg(cents, valued, tooBig)
               : QStringLiteral("select x.code1 as code1, sum(x.a) as a, sum(%1) as c, "
                                "sum(case when x.b is null or %3 or %4 then 1 else 0 end) as bad from (%2) x group by x.code1")
                     .arg(cents, valued, tooBig, odd(QStringLiteral("x.num")));
        const QString total = QStringLiteral("case when t.bad = 0 and abs(t.c) < 10000000000 then t.c end");
        filled = collect(withPrices + QStringLiteral("select t.code1 as code1, w.name as wz_name, w.shape as wz_type, w.units as wz_unit, "
                                     "%5 as num, %1 as money1, %2 as price1, ? as store "
                                     "from (%3) t %4 where t.bad > 0 or t.a <> 0")
                          .arg(over(total, 100),
                               over(QStringLiteral("case when t.a <> 0 then %1 end")
                                        .arg(halfEvenQuotientSql(total + QStringLiteral(" * 10000"), QStringLiteral("t.a"))),
                                    1000),
                               grouped, goodsJoin(db, QStringLiteral("t.code1")), over(QStringLiteral("t.a"), 1000)),
                      binds, kSummaryOrder, false, &read);
    } else {
        // A row without a name takes the names of the goods master's first
        // row of its goods, if there is one (joined, each goods looked up
        // once).  PostgreSQL joins the prices and the master's rows to each
        // other first, and the stock rows to them once, hashed on the folded
        // code, rather than sorting the valued rows to join the master.
        const auto name = [&](const char* row, const char* master, const char* goods, const char* own) {
            return QStringLiteral("case when coalesce(%4.wz_name%3, '') = '' and %5.code is not null then %5.%1 else %4.%2 end as %2")
                .arg(QLatin1String(goods), QLatin1String(own), pg ? QStringLiteral("::text") : QString(), QLatin1String(row),
                     QLatin1String(master));
        };
        const QString goods = QStringLiteral("(select coalesce(q.fcode, w.fcode) as fcode, case when q.fcode is null then 0 else q.b end as b, "
                                             "w.code, w.name, w.shape, w.units from (%1) q full join (%2) w on w.fcode = q.fcode) p")
                                  .arg(priced, firstGoodsRows());
        const QString detailRows =
            pg ? valuedWith(QStringList{name("k", "p", "name", "wz_name"), name("k", "p", "shape", "wz_type"), name("k", "p", "units", "wz_unit")}
                                .join(u", "),
                            goods)
               : valued;
        filled = collect(withPrices + QStringLiteral("select x.code1 as code1, %1, %2, %3, x.num as num, %4 as money1, "
                                                  "%5 as price1, x.store as store from (%6) x %7")
                                       .arg(pg ? QStringLiteral("x.wz_name") : name("x", "w", "name", "wz_name"),
                                            pg ? QStringLiteral("x.wz_type") : name("x", "w", "shape", "wz_type"),
                                            pg ? QStringLiteral("x.wz_unit") : name("x", "w", "units", "wz_unit"), over(cents, 100),
                                            over(QStringLiteral("x.b"), 1000), detailRows,
                                            pg ? QString() : namesJoin(QStringLiteral("x.code1"), QStringLiteral("x.wz_name"))),
                      binds, pg ? foldedOrder(m_order) : m_order, pg, &read);
    }
    if (!filled.done())
        return filled;
    // The rows as the window reads them, read once: the total is summed
    // from their whole cents, and their goods are held against the goods
    // master's codes (letters folded), each code named once, by the least
    // of its spellings the rows give, whatever their order.  A row the statement could not value (no money,
    // or a quantity beyond whole thousandths or of a million) makes the
    // report value its rows one by one.
    plat::Rows master;
    if (!db.select(QStringLiteral("select code from wzdm where code <> ''"), {}, &master))
        return fail(db.lastError());
    QSet<QString> known;
    known.reserve(master.size());
    for (const plat::Rows::Row r : master)
        known.insert(plat::foldCase(r[0].toString()));
    const int codeAt = read.column(QStringLiteral("code1")), numAt = read.column(QStringLiteral("num")),
              moneyAt = read.column(QStringLiteral("money1"));
    qint64 wholeCents = 0;
    QHash<QString, QString> unknown;  // folded code: its least spelling
    QString last;
    for (const plat::Rows::Row r : read) {
        const QVariant& money = r[moneyAt];
        if (money.isNull() || (s.view != kAllSummary && oddQuantity(r[numAt].toDouble()))) {
            m_unknown.clear();
            if (!m_g.db_clear(table()))
                return fail(m_g.lastError());
            return {};
        }
        wholeCents += qRound64(money.toDouble() * 100);
        const QString code = r[codeAt].toString();
        if (code == last)
            continue;
        last = code;
        const QString folded = plat::foldCase(code);
        if (known.contains(folded))
            continue;
        const auto it = unknown.find(folded);
        if (it == unknown.end())
            unknown.insert(folded, code);
        else if (code < it.value())
            it.value() = code;
    }
    m_unknown = unknown.values();
    m_total = money::roundHalfEven(double(wholeCents) / 100, 2);
    m_read = std::move(read);
    std::sort(m_unknown.begin(), m_unknown.end());
    *done = true;
    return {};
}



// ---- alarm ----------------------------------------------------------------------------------

AlarmReport::AlarmReport(TgrobalsForm& g) : Report(g, QStringLiteral("kc_alarm")) {}

QStringList AlarmReport::kindChoices() { return {QStringLiteral("上限告警"), QStringLiteral("下限告警")}; }

QStringList AlarmReport::zeroChoices()
{
    return {QStringLiteral("数量包含0"), QStringLiteral("数量不包含0"), QStringLiteral("数量为0")};
}

Outcome AlarmReport::run(const QString& kind, const Selection& s, const QString& zeroChoice)
{
    const int k = int(kindChoices().indexOf(kind));
    if (k < 0)
        return refused(QStringLiteral("查询方式不能为空"));
    if (s.view.isEmpty())
        return refused(kNoStore);
    const int zero = int(zeroChoices().indexOf(zeroChoice));
    if (zero < 0)
        return refused(QStringLiteral("数量形式不能为空"));
    Outcome o = start();
    if (!o.done())
        return o;
    plat::Db& db = m_g.db();
    QVariantList binds;
    const QString selected = selectionWhere(db, s, &binds);
    const bool upper = k == 0;
    // An empty alarm point, or a goods the goods master lacks, counts as 0.
    const QString point = upper ? QStringLiteral("coalesce(w.alarm_point_hight, 0)") : QStringLiteral("coalesce(w.alarm_point, 0)");
    // An upper point that is not set (0) raises no alarm.
    QString where = upper ? QStringLiteral("%1 <> 0 and r.num >= %1").arg(point) : QStringLiteral("r.num <= %1").arg(point);
    if (zero == 1)
        where += QStringLiteral(" and r.num <> 0");
    else if (zero == 2)
        where += QStringLiteral(" and r.num = 0");
    QString rows;
    if (s.view == kAllSummary) {
        // The summary tests each goods' total over all warehouses; names from the goods master.
        rows = QStringLiteral("select d.*, ? as store from (%1) d").arg(perGoods(db, QStringLiteral("coalesce(sum(num), 0) as num"), selected));
        binds.prepend(kAll);
    } else {
        rows = QStringLiteral("select code1, wz_name, wz_type, wz_unit, coalesce(num, 0) as num, store from (%1) d").arg(selected);
    }
    const QString names = s.view == kAllSummary ? QStringLiteral("w.name as wz_name, w.shape as wz_type, w.units as wz_unit")
                                                : QStringLiteral("r.wz_name as wz_name, r.wz_type as wz_type, r.wz_unit as wz_unit");
    const Outcome filled =
        fill(QStringLiteral("select r.code1 as code1, %1, r.num as num, %2 as alarm_num, r.store as store "
                            "from (%3) r %4 where %5")
                 .arg(names, point, rows, goodsJoin(db, QStringLiteral("r.code1")), where),
             binds, QStringLiteral("order by store, code1"));
    return filled.done() ? o : filled;
}



}  // namespace stock_reports
