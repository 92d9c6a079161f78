#include "reports/margin.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/bound_rows.h"
#include "platform/sqldb.h"
#include "reports/line_ranges.h"
#include "reports/print_texts.h"
#include "reports/row_order.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cmath>

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;
using listing::Spec;

namespace margin {

namespace {

const QString kDbError = QStringLiteral("数据库出错，恢复原来数据库");
const QString kNothing = QStringLiteral("统计结果，无业务数据");

// ---- small helpers -------------------------------------------------------------------------

bool isPg(plat::Db& db) { return db.backend() == plat::Backend::Postgres; }

// A text column handed back as its bytes spell it, so that the grouping
// compares codes byte by byte (fast); the letter case is folded afterwards.
QString rawText(plat::Db& db, const QString& expression)
{
    return isPg(db) ? QStringLiteral("coalesce(%1::text, '')").arg(expression)
                    : QStringLiteral("coalesce(%1, '') collate BINARY").arg(expression);
}

// The rows of `values` (a JSON array bound as one value) as a set of one
// column `value`, compared as the column it meets compares.
QString jsonSet(plat::Db& db)
{
    return isPg(db) ? QStringLiteral("select value::citext from json_array_elements_text(cast(? as json))")
                    : QStringLiteral("select value from json_each(?)");
}

QString jsonOf(const QStringList& texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// The distinct spellings of the texts.
QStringList distinct(QStringList texts)
{
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// The spelling a folded key shows: the least of those met (a stable choice).
void keepLeast(QString* shown, const QString& spelling)
{
    if (shown->isEmpty() || spelling < *shown)
        *shown = spelling;
}

// What the goods master says of a goods.
struct Goods {
    QString name, shape, units, type;
    double inprice = 0;
};

// Whether so many codes are asked for that one pass over a whole table,
// the codes not asked for left out, is cheaper than a search a code.
// SQLite's searches are cheap: a pass pays only for most of the goods.
// PostgreSQL's citext comparisons cost a folding each.
bool manyCodes(plat::Db& db, qsizetype count) { return count > (isPg(db) ? 200 : 2000); }

// The folded codes of `codes`.
QSet<QString> foldedSet(const QStringList& codes)
{
    QSet<QString> folded;
    folded.reserve(codes.size());
    for (const QString& code : codes)
        folded.insert(plat::foldCase(code));
    return folded;
}

// The first goods master row of each goods among `codes`, by folded code.
bool goodsOf(plat::Db& db, const QStringList& codes, QHash<QString, Goods>* goods)
{
    goods->clear();
    if (codes.isEmpty())
        return true;
    plat::Rows rows;
    const bool many = manyCodes(db, codes.size());
    QString sql = QStringLiteral("select code, name, shape, units, type, ck_inprice from wzdm");
    QVariantList binds;
    if (!many) {
        sql += QStringLiteral(" where code in (%1)").arg(jsonSet(db));
        binds << jsonOf(codes);
    }
    if (!db.select(sql + QStringLiteral(" order by %1").arg(db.rowOrderColumn()), binds, &rows))
        return false;
    const QSet<QString> asked = many ? foldedSet(codes) : QSet<QString>();
    for (const plat::Rows::Row r : rows) {
        const QString key = plat::foldCase(r.value(0).toString());
        if (goods->contains(key) || (many && !asked.contains(key)))
            continue;
        goods->insert(key, {r.value(1).toString(), r.value(2).toString(), r.value(3).toString(), r.value(4).toString(),
                            r.value(5).toDouble()});
    }
    return true;
}

// The full names of the customers among `codes`, by folded code.
bool customersOf(plat::Db& db, const QStringList& codes, QHash<QString, QString>* names)
{
    names->clear();
    if (codes.isEmpty())
        return true;
    plat::Rows rows;
    const QString sql =
        QStringLiteral("select code, unitname from xfdm where code in (%1) order by %2").arg(jsonSet(db), db.rowOrderColumn());
    if (!db.select(sql, {jsonOf(codes)}, &rows))
        return false;
    for (const plat::Rows::Row r : rows) {
        const QString key = plat::foldCase(r.value(0).toString());
        if (!names->contains(key))
            names->insert(key, r.value(1).toString());
    }
    return true;
}

// ---- the analysis' result rows ---------------------------------------------------------------

const QStringList kMarginColumns = {QStringLiteral("wz_num"), QStringLiteral("wz_show"), QStringLiteral("wz_in"),
                                    QStringLiteral("margin"), QStringLiteral("margin_rate")};

// The key columns of a mode's rows, before the margin columns.
QStringList keyColumns(Mode m)
{
    switch (m) {
    case Mode::Goods:
        return {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                QStringLiteral("type")};
    case Mode::Bill:
        return {QStringLiteral("code"), QStringLiteral("xfmc")};
    case Mode::Salesperson:
        return {QStringLiteral("name1")};
    case Mode::Customer:
        return {QStringLiteral("xfdm"), QStringLiteral("xfmc")};
    case Mode::Category:
        return {QStringLiteral("type")};
    }
    return {};
}

// A group of lines on its way to a result row.
struct Group {
    QString key;        // the key, letters folded
    QString shown;      // the key as shown (the least spelling)
    QString customer;   // a bill's customer code
    QString customerOf; // the bill number spelt as the row the customer came from
    double num = 0, show = 0, cost = 0;
};

// A group's place in the order of the keys: the first sixteen characters
// of a key of ASCII characters but NUL (most codes and names) packed as two
// numbers, which compare as the texts do; other keys compare as texts.
struct KeyOrder {
    quint64 hi = 0, lo = 0;
    bool packed = false;
    qsizetype at = 0;
};

bool packAscii(QStringView key, quint64* hi, quint64* lo)
{
    if (key.size() > 16)
        return false;
    quint64 words[2] = {0, 0};
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c == 0 || c >= 0x80)
            return false;
        words[i / 8] |= quint64(c) << (8 * (7 - i % 8));
    }
    *hi = words[0];
    *lo = words[1];
    return true;
}

// Appends a result row's margin columns of its sums: sales to
// `showDecimals`, cost to 2 decimals, margin = sales - cost, the rate to 2
// decimals.
void appendMargin(QVariantList* values, double num, double show, double cost, int showDecimals)
{
    const double s = money::roundHalfEven(show, showDecimals);
    const double c = money::roundHalfEven(cost, 2);
    *values << num << s << c << s - c << rateText(s, c, 2);
}

QVariantList marginValues(double num, double show, double cost, int showDecimals)
{
    QVariantList values;
    appendMargin(&values, num, show, cost, showDecimals);
    return values;
}

// Contains, letter case aside, the operator's text taken as typed.
bool containsFolded(const QString& text, const QString& folded) { return plat::foldCase(text).contains(folded); }

// A line table joined with its headers.  On SQLite, when the lines are
// read in bill order (a large share of the range, `date` written "+l.date1"),
// each header is read once and its lines along the lines' index on the
// bill number, rather than each line's header looked up by a search of its
// own (SQLite joins a CROSS JOIN in the order written).
QString linesWithHeaders(plat::Db& db, const char* lines, const char* header, const QString& date)
{
    if (!isPg(db) && date.startsWith(u'+'))
        return QStringLiteral("%2 h cross join %1 l on l.code = h.code").arg(QLatin1String(lines), QLatin1String(header));
    return QStringLiteral("%1 l join %2 h on h.code = l.code").arg(QLatin1String(lines), QLatin1String(header));
}

// The cost price of every goods, by folded code, and one spelling of each
// code: its weighted average purchase price over all its stock-in lines,
// or the goods master's reference purchase price.  One statement.
bool allCostPrices(plat::Db& db, bool fromMaster, QHash<QString, double>* prices, QHash<QString, QString>* spelling)
{
    prices->clear();
    spelling->clear();
    if (fromMaster) {
        plat::Rows rows;
        if (!db.select(QStringLiteral("select code, ck_inprice from wzdm order by %1").arg(db.rowOrderColumn()), {}, &rows))
            return false;
        for (const plat::Rows::Row r : rows) {
            const QString code = r.value(0).toString(), key = plat::foldCase(code);
            if (key.isEmpty() || prices->contains(key))
                continue;
            prices->insert(key, money::roundHalfEven(r.value(1).toDouble(), 2));
            spelling->insert(key, code);
        }
        return true;
    }
    QHash<QString, PurchaseSums> sums;
    if (!purchaseSums(db, nullptr, &sums, spelling))
        return false;
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
        prices->insert(it.key(), costPrice(&*it, true));
    return true;
}

// The key groupings' sums: the range's sales lines with money and its
// returns negated, each under its bill's header (a line without one counts
// nowhere), per key and customer as spelt: quantity, sales, and the cost at
// each line's goods' cost price (per goods the cost is linear in the
// quantity), applied inside the statement, so that one row comes back per
// key rather than one per key and goods.  The prices travel as one bound
// value (SQLite: into a temporary table keyed by the code as the lines'
// codes compare; PostgreSQL: read in each part and joined by hash on citext).
bool keySums(plat::Db& db, Mode mode, const listing::Criteria& c, const QHash<QString, double>& prices,
             const QHash<QString, QString>& spelling, plat::Rows* grouped)
{
    QList<QVariantList> priced;
    for (auto it = prices.constBegin(); it != prices.constEnd(); ++it)
        if (it.value() != 0)
            priced << QVariantList{spelling.value(it.key()), it.value()};
    QVariantList priceBinds;
    const QString priceRows =
        plat::boundRows(db, {QStringLiteral("code"), QStringLiteral("price")}, {false, true}, priced, &priceBinds);
    const QDate after = c.to.addDays(1);
    const bool pg = isPg(db);
    QString priceTable = QStringLiteral("temp.margin_prices p"), date = QStringLiteral("l.date1");
    if (pg) {
        // A subquery in each part (not a common table expression), so that
        // the server may read the lines in parallel.
        priceTable = QStringLiteral("(select distinct on (q.code::citext) q.code::citext as code, q.price from (%1) q "
                                    "order by q.code::citext) p")
                         .arg(priceRows);
    } else {
        if (!db.exec(QStringLiteral("create temp table if not exists margin_prices (code text collate NOCASE primary key, price real) "
                                    "without rowid")) ||
            !db.exec(QStringLiteral("delete from temp.margin_prices")) ||
            !db.exec(QStringLiteral("insert or ignore into temp.margin_prices (code, price) select code, price from (%1) q").arg(priceRows),
                     priceBinds))
            return false;
        if (!line_ranges::dateColumn(db, QStringLiteral("show_all"), QStringLiteral("l"), c.from, after, &date))
            return false;
    }
    QString key = QStringLiteral("''"), customer = QStringLiteral("''");
    if (mode == Mode::Bill) {
        key = rawText(db, QStringLiteral("l.code"));
        customer = rawText(db, QStringLiteral("h.xfdm"));
    } else if (mode == Mode::Salesperson) {
        key = rawText(db, QStringLiteral("h.name1"));
    } else if (mode == Mode::Customer) {
        key = rawText(db, QStringLiteral("h.xfdm"));
    }
    QVariantList binds;
    if (pg) {
        const auto lines = [&](const char* table, const char* header, const char* sign) {
            binds += priceBinds;
            binds << c.from << after;
            // Per bill the lines are summed per bill number as spelt before
            // they meet their header: a hash of the bills' sums, not of a
            // million lines with their headers' columns.
            if (mode == Mode::Bill)
                return QStringLiteral("select b.k, %1 as x, b.n, b.m, b.c from (select %2 as k, %4sum(l.wz_num) as n, %4sum(l.wz_money) as m, "
                                      "%4sum(l.wz_num * coalesce(p.price, 0)) as c from %3 l left join %6 on p.code = coalesce(l.wz_code, '') "
                                      "where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0 group by 1) b join %5 h on h.code = b.k::citext")
                    .arg(customer, QStringLiteral("l.code::text"), QLatin1String(table), QLatin1String(sign), QLatin1String(header), priceTable);
            return QStringLiteral("select %1 as k, %2 as x, %4l.wz_num as n, %4l.wz_money as m, %4(l.wz_num * coalesce(p.price, 0)) as c "
                                  "from %3 left join %5 on p.code = coalesce(l.wz_code, '') where l.date1 >= ? and l.date1 < ? and l.wz_money <> 0")
                .arg(key, customer, linesWithHeaders(db, table, header, date), QLatin1String(sign), priceTable);
        };
        if (mode == Mode::Bill)
            return db.select(lines("show_all", "show_name", "") + QStringLiteral(" union all ") + lines("toxf_all", "toxf_name", "-"), binds,
                             grouped);
        const QString sql = QStringLiteral("select k, x, sum(n), sum(m), sum(c) from (%1 union all %2) u group by k, x")
                                .arg(lines("show_all", "show_name", ""), lines("toxf_all", "toxf_name", "-"));
        return db.select(sql, binds, grouped);
    }
    // A wide range read in bill order (SQLite) is summed per bill first,
    // along the header's index on the bill number, without sorting its
    // lines; only the bills' sums are then grouped per key.  A bill's
    // header is one row (its number is unique), so the key and the customer
    // are the header's; per bill the least spelling of its lines' number.
    const bool perBill = date.startsWith(u'+');
    const QString lineKey = perBill && mode == Mode::Bill ? QStringLiteral("min(%1)").arg(key) : key;
    const auto lines = [&](const char* table, const char* header, const char* sign, const QString& dateColumn) {
        binds << c.from << after;
        if (!perBill)
            return QStringLiteral("select %1 as k, %2 as x, %5l.wz_num as n, %5l.wz_money as m, %5(l.wz_num * coalesce(p.price, 0)) as c "
                                  "from %3 left join %6 on p.code = coalesce(l.wz_code, '') where %4 >= ? and %4 < ? and l.wz_money <> 0")
                .arg(key, customer, linesWithHeaders(db, table, header, dateColumn), dateColumn, QLatin1String(sign), priceTable);
        return QStringLiteral("select %1 as k, %2 as x, %5sum(l.wz_num) as n, %5sum(l.wz_money) as m, %5sum(l.wz_num * coalesce(p.price, 0)) as c "
                              "from %3 left join %6 on p.code = coalesce(l.wz_code, '') where %4 >= ? and %4 < ? and l.wz_money <> 0 "
                              "group by h.code")
            .arg(lineKey, customer, linesWithHeaders(db, table, header, dateColumn), dateColumn, QLatin1String(sign), priceTable);
    };
    const QString both = lines("show_all", "show_name", "", date) + QStringLiteral(" union all ") +
                         lines("toxf_all", "toxf_name", "-", QStringLiteral("l.date1"));
    // Per bill the bills' sums are the rows (folded together afterwards).
    const QString sql = perBill && mode == Mode::Bill
                            ? both
                            : QStringLiteral("select k, x, sum(n), sum(m), sum(c) from (%1) u group by k, x").arg(both);
    return db.select(sql, binds, grouped);
}

// A run's outcome once its rows are made: "nothing" said without sales.
listing::Outcome finished(bool nothing)
{
    listing::Outcome o;
    if (nothing)
        o.notes << kNothing;
    return o;
}

listing::Outcome runAnalysis(Mode mode, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    const QString refusal = check(c);
    if (!refusal.isEmpty())
        return listing::Outcome::refused(refusal);
    plat::Db& db = ctx.g.db();
    const bool byGoods = mode == Mode::Goods || mode == Mode::Category;
    const bool fromMaster = c.text(QStringLiteral("cost")) == kGoodsCost;

    struct Row {
        QString order, shown;
        QVariantList values;
    };
    QList<Row> out;
    bool nothing = false;
    if (byGoods) {
        // The range's sales lines of every sub-kind with money, and its
        // returns negated, each under its bill's header (a line without one
        // counts nowhere), summed per goods.
        const QString goods = rawText(db, QStringLiteral("l.wz_code"));
        const auto lines = [&](const char* table, const char* header, const char* sign, const QString& date) {
            return QStringLiteral("select %1 as g, %3l.wz_num as n, %3l.wz_money as m from %2 where %4 >= ? and %4 < ? and l.wz_money <> 0")
                .arg(goods, linesWithHeaders(db, table, header, date), QLatin1String(sign), date);
        };
        const QDate after = c.to.addDays(1);
        QString date;
        if (!line_ranges::dateColumn(db, QStringLiteral("show_all"), QStringLiteral("l"), c.from, after, &date))
            return listing::Outcome::failed(db.lastError());
        QString sql = QStringLiteral("select g, sum(n), sum(m) from (%1 union all %2) u group by g")
                          .arg(lines("show_all", "show_name", "", date), lines("toxf_all", "toxf_name", "-", QStringLiteral("l.date1")));
        if (!isPg(db)) {
            // SQLite groups each part along the goods' index, which holds
            // the bill, date, quantity and money: a wide range is summed in
            // goods order without sorting its lines; per goods the least
            // spelling (the parts folded together afterwards).  A narrow
            // range looks each line's bill up; a wide one leaves out the
            // lines of the bill numbers that have no header, found once
            // among the lines' distinct numbers (a search a bill rather
            // than a search a line).
            const auto perGoods = [&](const char* table, const char* header, const char* sign, const QString& dateColumn) {
                if (dateColumn.startsWith(u'+'))
                    return QStringLiteral("select min(%1) as g, %4sum(l.wz_num), %4sum(l.wz_money) from %2 l "
                                          "where %5 >= ? and %5 < ? and l.wz_money <> 0 and l.code is not null and l.code not in "
                                          "(select b.code from (select distinct code from %2) b where b.code is not null and "
                                          "not exists (select 1 from %3 h where h.code = b.code)) group by l.wz_code")
                        .arg(goods, QLatin1String(table), QLatin1String(header), QLatin1String(sign), dateColumn);
                return QStringLiteral("select min(%1) as g, %4sum(l.wz_num), %4sum(l.wz_money) from %2 l cross join %3 h on h.code = l.code "
                                      "where %5 >= ? and %5 < ? and l.wz_money <> 0 group by l.wz_code")
                    .arg(goods, QLatin1String(table), QLatin1String(header), QLatin1String(sign), dateColumn);
            };
            sql = perGoods("show_all", "show_name", "", date) + QStringLiteral(" union all ") +
                  perGoods("toxf_all", "toxf_name", "-", QStringLiteral("l.date1"));
        }
        plat::Rows grouped;
        if (!db.select(sql, {c.from, after, c.from, after}, &grouped))
            return listing::Outcome::failed(db.lastError());
        nothing = grouped.isEmpty();
        QStringList codes;
        codes.reserve(grouped.size());
        for (const plat::Rows::Row r : grouped)
            codes << r.value(0).toString();
        codes = distinct(codes);

        // The cost price of each goods: its weighted average purchase price,
        // or the goods master's reference purchase price.
        QHash<QString, PurchaseSums> sums;
        if (!fromMaster && !purchaseSums(db, codes, &sums))
            return listing::Outcome::failed(db.lastError());
        QHash<QString, Goods> master;
        if (!goodsOf(db, codes, &master))
            return listing::Outcome::failed(db.lastError());

        // The goods, letters folded.
        QHash<QString, Group> groups;
        for (const plat::Rows::Row r : grouped) {
            const QString code = r.value(0).toString(), folded = plat::foldCase(code);
            Group& g = groups[folded];
            keepLeast(&g.shown, code);
            double price = 0;
            if (fromMaster) {
                const auto it = master.constFind(folded);
                price = money::roundHalfEven(it == master.constEnd() ? 0.0 : it->inprice, 2);
            } else {
                const auto it = sums.constFind(folded);
                price = costPrice(it == sums.constEnd() ? nullptr : &*it, true);
            }
            const double n = r.value(1).toDouble();
            g.num += n;
            g.show += r.value(2).toDouble();
            g.cost += price * n;
        }
        const QString find = plat::foldCase(c.text(QStringLiteral("find")));
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            const Goods gm = master.value(it.key());
            if (!find.isEmpty() && !containsFolded(it->shown, find) && !containsFolded(gm.name, find) && !containsFolded(gm.shape, find))
                continue;
            Row row;
            // With a goods filter the goods stand in name order.
            row.order = find.isEmpty() ? it.key() : gm.name;
            row.shown = it->shown;
            row.values = QVariantList{it->shown, gm.name, gm.shape, gm.units, gm.type} + marginValues(it->num, it->show, it->cost, 4);
            out << row;
        }
        if (mode == Mode::Category) {
            // The goods rows regrouped by their category.
            QHash<QString, Group> types;
            for (const Row& r : std::as_const(out)) {
                const QString type = r.values.at(4).toString();
                Group& g = types[plat::foldCase(type)];
                keepLeast(&g.shown, type);
                g.num += r.values.at(5).toDouble();
                g.show += r.values.at(6).toDouble();
                g.cost += r.values.at(7).toDouble();
            }
            out.clear();
            for (auto it = types.constBegin(); it != types.constEnd(); ++it)
                out << Row{it.key(), it->shown, QVariantList{it->shown} + marginValues(it->num, it->show, it->cost, 2)};
        }
    } else {
        QHash<QString, double> prices;
        QHash<QString, QString> spelling;
        plat::Rows grouped;
        if (!allCostPrices(db, fromMaster, &prices, &spelling) || !keySums(db, mode, c, prices, spelling, &grouped))
            return listing::Outcome::failed(db.lastError());
        nothing = grouped.isEmpty();
        // The keys, letters folded, each group where its key was first met.
        QList<Group> groups;
        groups.reserve(grouped.size());
        {
            QHash<QString, qsizetype> at;
            at.reserve(grouped.size());
            for (qsizetype r = 0; r < grouped.size(); ++r) {
                const QString k = grouped.text(r, 0);
                QString folded = plat::foldCase(k);
                auto it = at.find(folded);
                if (it == at.end()) {
                    it = at.insert(folded, groups.size());
                    groups.append(Group{std::move(folded), k, {}, {}});
                }
                Group& g = groups[*it];
                keepLeast(&g.shown, k);
                // A bill's customer: that of its least spelling (and least
                // customer code) naming one, whatever order the rows come in.
                if (mode == Mode::Bill) {
                    const QString x = grouped.text(r, 1);
                    if (!x.isEmpty() && (g.customer.isEmpty() || k < g.customerOf || (k == g.customerOf && x < g.customer))) {
                        g.customer = x;
                        g.customerOf = k;
                    }
                }
                g.num += grouped.number(r, 2);
                g.show += grouped.number(r, 3);
                g.cost += grouped.number(r, 4);
            }
        }
        grouped = plat::Rows();
        // The customers' names, each spelling folded once.
        QHash<QString, QString> nameOf;  // spelling -> name
        if (mode == Mode::Bill || mode == Mode::Customer) {
            QSet<QString> spelt;
            for (const Group& g : std::as_const(groups))
                spelt.insert(mode == Mode::Bill ? g.customer : g.shown);
            QHash<QString, QString> names;
            if (!customersOf(db, distinct(QStringList(spelt.cbegin(), spelt.cend())), &names))
                return listing::Outcome::failed(db.lastError());
            for (const QString& s : std::as_const(spelt))
                nameOf.insert(s, names.value(plat::foldCase(s)));
        }
        // The rows in the order of their keys, straight into the result.
        // Rows mostly come in key order (read along an index, or grouped by
        // sorting): only the rest is sorted, then merged in.
        QList<KeyOrder> order(groups.size());
        for (qsizetype i = 0; i < groups.size(); ++i) {
            order[i].at = i;
            order[i].packed = packAscii(groups[i].key, &order[i].hi, &order[i].lo);
        }
        const auto before = [&](const KeyOrder& x, const KeyOrder& y) {
            if (x.packed && y.packed && (x.hi != y.hi || x.lo != y.lo))
                return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo;
            const Group& a = groups[x.at];
            const Group& b = groups[y.at];
            const int byKey = a.key.compare(b.key);
            return byKey != 0 ? byKey < 0 : a.shown < b.shown;
        };
        const auto sortedUntil = std::is_sorted_until(order.begin(), order.end(), before);
        if (sortedUntil != order.end()) {
            std::sort(sortedUntil, order.end(), before);
            std::inplace_merge(order.begin(), sortedUntil, order.end(), before);
        }
        rows->columns = keyColumns(mode) + kMarginColumns;
        rows->reserve(groups.size());
        const bool named = mode == Mode::Bill || mode == Mode::Customer;
        QVariantList values;
        values.reserve(2 + kMarginColumns.size());
        for (const KeyOrder& o : std::as_const(order)) {
            const Group& g = groups[o.at];
            values.clear();
            values << g.shown;
            if (named)
                values << nameOf.value(mode == Mode::Bill ? g.customer : g.shown);
            appendMargin(&values, g.num, g.show, g.cost, 4);
            rows->appendRow(values);
        }
        return finished(nothing);
    }
    QStringList orderKeys, shown;
    orderKeys.reserve(out.size());
    shown.reserve(out.size());
    for (const Row& r : std::as_const(out)) {
        orderKeys << r.order;
        shown << r.shown;
    }

    rows->columns = keyColumns(mode) + kMarginColumns;
    rows->reserve(out.size());
    for (qsizetype i : reports::rowOrder(orderKeys, shown))
        rows->appendRow(out[i].values);
    return finished(nothing);
}

// ---- the customer summary's rows --------------------------------------------------------------

const QStringList kCustomerColumns = {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                      QStringLiteral("wz_unit"), QStringLiteral("wz_num"),  QStringLiteral("wz_show"),
                                      QStringLiteral("wz_in"),   QStringLiteral("margin"),  QStringLiteral("margin_rate")};

listing::Outcome runCustomer(listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    if (c.from > c.to)
        return listing::Outcome::refused(QStringLiteral("请重新选择日期"));
    const QString name = c.text(QStringLiteral("xfmc"));
    if (name.isEmpty())
        return listing::Outcome::refused(QStringLiteral("客户名称不能为空，请选择客户名称"));
    plat::Db& db = ctx.g.db();

    // The customer the picker handed back; a name without a code (a printout
    // asked by name) is the customer that name names (TgrobalsForm::partyNamed;
    // several differing from it in letter case only: the operator chooses).
    QString code = c.code(QStringLiteral("xfmc"));
    if (code.isEmpty()) {
        const PartyNamed named = ctx.g.partyNamed(QStringLiteral("xfdm"), name);
        if (named.state == PartyNamed::Failed)
            return listing::Outcome::failed(db.lastError());
        if (named.state == PartyNamed::Twins)
            return listing::Outcome::twins(QStringLiteral("xfmc"), name);
        code = named.code;
    }

    // The customer's bills dated in the range, their lines dated in it with
    // a quantity, per goods: quantity and the stored money.
    const QDate after = c.to.addDays(1);
    const QString sql =
        QStringLiteral("select %1 as g, sum(l.wz_num), sum(l.wz_money) from show_all l join show_name h on h.code = l.code "
                       "where h.xfdm = ? and h.date1 >= ? and h.date1 < ? and l.date1 >= ? and l.date1 < ? and l.wz_num <> 0 group by 1")
            .arg(rawText(db, QStringLiteral("l.wz_code")));
    plat::Rows grouped;
    if (!db.select(sql, {code, c.from, after, c.from, after}, &grouped))
        return listing::Outcome::failed(db.lastError());
    QStringList codes;
    for (const plat::Rows::Row r : grouped)
        codes << r.value(0).toString();
    codes = distinct(codes);
    QHash<QString, PurchaseSums> sums;
    QHash<QString, Goods> master;
    // The goods' stock-in sums unread: said in the summary's own words.
    if (!purchaseSums(db, codes, &sums))
        return listing::Outcome::blocked(msg::failed(QStringLiteral("删除数据库出错,恢复原来数据库"), db.lastError()));
    if (!goodsOf(db, codes, &master))
        return listing::Outcome::failed(db.lastError());

    QHash<QString, Group> groups;
    for (const plat::Rows::Row r : grouped) {
        const QString g = r.value(0).toString();
        Group& group = groups[plat::foldCase(g)];
        keepLeast(&group.shown, g);
        group.num += r.value(1).toDouble();
        group.show += r.value(2).toDouble();
    }
    QStringList keys = groups.keys();
    std::sort(keys.begin(), keys.end());
    rows->columns = kCustomerColumns;
    rows->columns << QStringLiteral("xfmc");
    double numTotal = 0, costTotal = 0;
    for (const QString& k : std::as_const(keys)) {
        const Group& g = groups.value(k);
        const auto s = sums.constFind(k);
        const double price = costPrice(s == sums.constEnd() ? nullptr : &*s, false);
        const double cost = money::roundHalfEven(g.num * price, 2);
        const double margin = money::roundHalfEven(g.show - cost, 4);
        const Goods gm = master.value(k);
        rows->appendRow({g.shown, gm.name, gm.shape, gm.units, g.num, g.show, cost, margin, rateText(g.show, cost, 0), name});
        numTotal += g.num;
        costTotal += cost;
    }

    listing::Outcome o;
    // The cost total in figures without "￥", and the quantity total under 数量.
    o.labels[QStringLiteral("all_margin3")] = money::numberText(money::roundHalfEven(costTotal, 2)) + QStringLiteral("元");
    o.labels[QStringLiteral("all_num1")] = money::numberText(numTotal);
    return o;
}

// ---- the windows' boxes, columns, printouts and files ----------------------------------------

Column text(const QString& caption, const QString& column) { return {caption, column}; }
Column number(const QString& caption, const QString& column) { return {caption, column, Column::Kind::Number}; }

QList<Column> marginGrid(const QString& numCaption, const QString& costCaption = QStringLiteral("销售成本"))
{
    return {number(numCaption, QStringLiteral("wz_num")), number(QStringLiteral("销售金额"), QStringLiteral("wz_show")),
            number(costCaption, QStringLiteral("wz_in")), number(QStringLiteral("毛利"), QStringLiteral("margin")),
            text(QStringLiteral("毛利率"), QStringLiteral("margin_rate"))};
}

QList<Column> gridColumns(Mode m)
{
    switch (m) {
    case Mode::Goods:
        return QList<Column>{text(QStringLiteral("商品代码"), QStringLiteral("wz_code")), text(QStringLiteral("商品名称"), QStringLiteral("wz_name")),
                             text(QStringLiteral("规格/型号"), QStringLiteral("wz_type")), text(QStringLiteral("计量单位"), QStringLiteral("wz_unit"))} +
               marginGrid(QStringLiteral("数量")) + QList<Column>{text(QStringLiteral("type"), QStringLiteral("type"))};
    case Mode::Bill:
        return QList<Column>{text(QStringLiteral("销售单号"), QStringLiteral("code")), text(QStringLiteral("客户"), QStringLiteral("xfmc"))} +
               marginGrid(QStringLiteral("销售数量"));
    case Mode::Salesperson:
        return QList<Column>{text(QStringLiteral("业务员"), QStringLiteral("name1"))} + marginGrid(QStringLiteral("数量"));
    case Mode::Customer:
        return QList<Column>{text(QStringLiteral("客户代码"), QStringLiteral("xfdm")), text(QStringLiteral("客户"), QStringLiteral("xfmc"))} +
               marginGrid(QStringLiteral("数量"));
    case Mode::Category:
        return QList<Column>{text(QStringLiteral("商品类别"), QStringLiteral("type"))} + marginGrid(QStringLiteral("数量"));
    }
    return {};
}

using reports::fixedText;
using reports::label;
using reports::printed;

// The heading common to the printouts: the own company's lines, then the
// period (and a customer where there is one).
QList<PrintText> heading(const QString& dateCaption, const QString& customerCaption)
{
    QList<PrintText> h{label(QStringLiteral("本单位地址："), QStringLiteral("address"), 0, 0, 0.55),
                       label(QStringLiteral("本单位电话："), QStringLiteral("tel"), 0.55, 0, 0.45),
                       label(QStringLiteral("e-mail："), QStringLiteral("email"), 0, 5, 0.55),
                       label(QStringLiteral("传真："), QStringLiteral("fax"), 0.55, 5, 0.45)};
    if (!customerCaption.isEmpty())
        h << label(customerCaption, QStringLiteral("xfmc"), 0, 10, 0.55);
    h << label(dateCaption, QStringLiteral("date1"), 0.55, 10, 0.25) << label(QStringLiteral("到"), QStringLiteral("date2"), 0.8, 10, 0.2);
    return h;
}

// The summary: 小计 with the three totals in figures under their columns,
// then in capitals, 打印： and the footer credit.  `x` are the left edges of
// the sales, cost and margin columns and `w` their widths, as fractions of
// the table; the quantity's where `numLabel` names a label.
QList<PrintText> summary(const QString& costFigures, double numX, double numW, const QString& numLabel, double showX,
                         double costX, double marginX, double w)
{
    QList<PrintText> s{fixedText(QStringLiteral("小计："), 0, 0, 0.2)};
    if (!numLabel.isEmpty())
        s << label({}, numLabel, numX, 0, numW, true);
    s << label({}, QStringLiteral("all_money1"), showX - 0.05, 0, w + 0.05, true)
      << label({}, costFigures, costX - 0.05, 0, w + 0.05, true)
      << label({}, QStringLiteral("all_margin2"), marginX - 0.05, 0, w + 0.05, true)
      << label(QStringLiteral("销售金额合计(大写)："), QStringLiteral("all_money11"), 0, 6, 1)
      << label(QStringLiteral("成本合计(大写)："), QStringLiteral("all_margin31"), 0, 11, 1)
      << label(QStringLiteral("毛利合计(大写)："), QStringLiteral("all_margin21"), 0, 16, 0.7)
      << fixedText(QStringLiteral("打印："), 0.7, 16, 0.3) << label({}, QStringLiteral("soft_label"), 0, 21, 1);
    return s;
}

PrintColumn textCol(const QString& caption, const QString& column, double width) { return {caption, column, width}; }
PrintColumn numberCol(const QString& caption, const QString& column, double width)
{
    return {caption, column, width, Column::Kind::Number, -1, true};
}

struct ModeTexts {
    const char* printForm;
    const char* title;
    const char* csvHeader;
};

const ModeTexts& textsOf(Mode m)
{
    static const ModeTexts texts[5] = {
        {"Tmargin_xf20printForm", "商品销售毛利表", "商品代码,商品名称,规格/型号,计量单位,数量,销售金额,销售成本,毛利,毛利率"},
        {"Tmargin_xf21printForm", "每笔销售单毛利表", "单号,客户,数量,销售金额,销售成本,毛利,毛利率"},
        {"Tmargin_xf22printForm", "业务员销售毛利表", "业务员,数量,销售金额,销售成本,毛利,毛利率"},
        {"Tmargin_xf23printForm", "客户销售毛利表", "客户代码,客户名称,数量,销售金额,销售成本,毛利,毛利率"},
        {"Tmargin_xf24printForm", "商品类别毛利表", "商品类别,数量,销售金额,销售成本,毛利,毛利率"},
    };
    return texts[int(m)];
}

listing::Print printList(Mode m)
{
    listing::Print pr;
    pr.form = QString::fromLatin1(textsOf(m).printForm);
    pr.companyDetails = true;
    pr.title = QString::fromUtf8(textsOf(m).title);
    pr.name = pr.title;
    pr.titleOnEveryPage = true;
    pr.blackFont = false;
    pr.titleHeight = 10;
    pr.heading = heading(m == Mode::Goods ? QStringLiteral("统计日期从") : QStringLiteral("统计日期：从"), {});
    pr.headingHeight = 16;
    const double moneyW = 26, rateW = 20;
    QList<PrintColumn> keys;
    QString numCaption;
    switch (m) {
    case Mode::Goods:
        keys = {textCol(QStringLiteral("商品代码"), QStringLiteral("wz_code"), 24), textCol(QStringLiteral("商品名称"), QStringLiteral("wz_name"), 36),
                textCol(QStringLiteral("商品规格"), QStringLiteral("wz_type"), 22), textCol(QStringLiteral("单位"), QStringLiteral("wz_unit"), 12)};
        break;
    case Mode::Bill:
        keys = {textCol(QStringLiteral("销售单号"), QStringLiteral("code"), 32), textCol(QStringLiteral("客户名称"), QStringLiteral("xfmc"), 52)};
        break;
    case Mode::Salesperson:
        keys = {textCol(QStringLiteral("业务员"), QStringLiteral("name1"), 40)};
        numCaption = QStringLiteral("销售数量");
        break;
    case Mode::Customer:
        keys = {textCol(QStringLiteral("客户名称"), QStringLiteral("xfmc"), 70)};
        break;
    case Mode::Category:
        keys = {textCol(QStringLiteral("商品类别"), QStringLiteral("type"), 40)};
        numCaption = QStringLiteral("销售数量");
        break;
    }
    pr.columns = keys;
    if (!numCaption.isEmpty())
        pr.columns << numberCol(numCaption, QStringLiteral("wz_num"), 24);
    pr.columns << numberCol(QStringLiteral("销售金额"), QStringLiteral("wz_show"), moneyW)
               << numberCol(QStringLiteral("销售成本"), QStringLiteral("wz_in"), moneyW)
               << numberCol(QStringLiteral("毛利"), QStringLiteral("margin"), moneyW) << textCol(QStringLiteral("毛利率"), QStringLiteral("margin_rate"), rateW);
    pr.columns.last().right = true;
    double width = 0;
    for (const PrintColumn& c : std::as_const(pr.columns))
        width += c.width;
    const double showX = (width - rateW - 3 * moneyW) / width;
    pr.summary = summary(QStringLiteral("all_in1"), 0, 0, {}, showX, showX + moneyW / width, showX + 2 * moneyW / width, moneyW / width);
    pr.summaryHeight = 27;
    pr.summaryAcrossTable = true;
    pr.pageCaption = QStringLiteral("页码 ");
    return pr;
}

QList<listing::Total> totals(bool customer)
{
    const auto total = [](const char* column, const char* caption, const char* box, const char* figures, bool yuan,
                          const char* capitals) {
        listing::Total t;
        t.column = QLatin1String(column);
        t.caption = QString::fromUtf8(caption);
        t.objectName = QLatin1String(box);
        t.sumDecimals = 2;
        t.figuresLabel = QLatin1String(figures);
        t.yuan = yuan;
        t.capitalsLabel = QLatin1String(capitals);
        return t;
    };
    const listing::Total show = total("wz_show", "合计销售金额", "all_moneyEdit", "all_money1", true, "all_money11");
    const listing::Total margin = total("margin", "合计毛利", "all_marginEdit", "all_margin2", true, "all_margin21");
    // The customer summary's cost in figures comes without "￥" (a label of the fill's).
    const listing::Total cost = total("wz_in", "合计成本", "all_inEdit", customer ? "" : "all_in1", true, "all_margin31");
    return customer ? QList<listing::Total>{show, margin, cost} : QList<listing::Total>{show, cost, margin};
}

listing::Csv csvOf(const QString& header, const QStringList& columns)
{
    return {header.split(u','), columns, [](const QVariant& value, const QString&) { return csv_value::stored(value); }};
}

Spec makeAnalysis(Mode m)
{
    Spec s;
    s.form = QStringLiteral("Tmargin_xf2Form");
    s.caption = QStringLiteral("毛利分析表");
    s.withSoftwareName = true;
    s.columns = gridColumns(m);
    s.fill = [m](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return runAnalysis(m, ctx, c, rows); };
    s.totals = totals(false);
    s.print = printList(m);
    QStringList csvColumns = keyColumns(m);
    if (m == Mode::Goods)
        csvColumns.removeLast();  // the category stays off the file
    s.csv = csvOf(QString::fromUtf8(textsOf(m).csvHeader), csvColumns + kMarginColumns);
    s.failedLead = kDbError;
    s.progressBar = true;
    s.width = 900;
    s.height = 600;
    return s;
}

Spec makeCustomer()
{
    Spec s;
    s.form = QStringLiteral("Tmargin_xf1Form");
    s.caption = QStringLiteral("客户销售明细汇总表");
    Filter customer;
    customer.name = QStringLiteral("xfmc");
    customer.label = QStringLiteral("客户名称");
    customer.box = Filter::Box::Partner;
    customer.partnerTable = QStringLiteral("xfdm");
    customer.picker = QStringLiteral("TxfdmselForm");
    customer.objectName = QStringLiteral("xfmcEdit");
    customer.hint = QStringLiteral("输入某个字双击鼠标左键选择客户名称，可以输入关键字模糊查找");
    // Filled by 选择 only; the customer counts by the code handed back.
    customer.byCode = true;
    customer.typing = Filter::Typing::PickerOnly;
    s.filters = {customer};
    s.columns = {text(QStringLiteral("商品代码"), QStringLiteral("wz_code")), text(QStringLiteral("商品名称"), QStringLiteral("wz_name")),
                 text(QStringLiteral("规格/型号"), QStringLiteral("wz_type")), text(QStringLiteral("计量单位"), QStringLiteral("wz_unit"))};
    s.columns += marginGrid(QStringLiteral("数量"), QStringLiteral("进货成本"));
    s.fill = [](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return runCustomer(ctx, c, rows); };
    s.totals = totals(true);

    listing::Print pr;
    pr.form = QStringLiteral("Tmargin_xf1printForm");
    pr.companyDetails = true;
    pr.title = QStringLiteral("各客户销售明细表");
    pr.name = QStringLiteral("客户销售明细汇总表");
    pr.blackFont = false;
    pr.titleHeight = 10;
    pr.heading = heading(QStringLiteral("统计日期：从"), QStringLiteral("客户名称:"));
    pr.headingHeight = 16;
    const double numW = 18, moneyW = 22, rateW = 16;
    pr.columns = {textCol(QStringLiteral("商品代码"), QStringLiteral("wz_code"), 22), textCol(QStringLiteral("商品名称"), QStringLiteral("wz_name"), 32),
                  textCol(QStringLiteral("商品规格"), QStringLiteral("wz_type"), 20), textCol(QStringLiteral("单位"), QStringLiteral("wz_unit"), 10),
                  numberCol(QStringLiteral("数量"), QStringLiteral("wz_num"), numW), numberCol(QStringLiteral("销售金额"), QStringLiteral("wz_show"), moneyW),
                  numberCol(QStringLiteral("销售成本"), QStringLiteral("wz_in"), moneyW), numberCol(QStringLiteral("毛利"), QStringLiteral("margin"), moneyW),
                  textCol(QStringLiteral("毛利率"), QStringLiteral("margin_rate"), rateW)};
    pr.columns.last().right = true;
    double width = 0;
    for (const PrintColumn& c : std::as_const(pr.columns))
        width += c.width;
    const double showX = (width - rateW - 3 * moneyW) / width;
    pr.summary = summary(QStringLiteral("all_margin3"), showX - numW / width, numW / width, QStringLiteral("all_num1"), showX,
                         showX + moneyW / width, showX + 2 * moneyW / width, moneyW / width);
    pr.summaryHeight = 27;
    pr.summaryAcrossTable = true;
    pr.pageCaption = QStringLiteral("页码 ");
    s.print = pr;
    s.printEmpty = true;

    s.csv = csvOf(QStringLiteral("客户,商品代码,商品名称,规格/型号,计量单位,数量,销售金额,销售成本,毛利,毛利率"),
                  QStringList{QStringLiteral("xfmc")} + kCustomerColumns);
    s.nothingFound = kNothing;
    s.failedLead = kDbError;
    s.width = 900;
    s.height = 560;
    return s;
}

}  // namespace

const QStringList& modeCaptions()
{
    static const QStringList captions = {QStringLiteral("按商品名称查询"), QStringLiteral("按每笔销售单查询"), QStringLiteral("按业务员查询"),
                                         QStringLiteral("按客户名称查询"), QStringLiteral("按商品类别查询")};
    return captions;
}

bool modeOf(const QString& caption, Mode* mode)
{
    const qsizetype i = modeCaptions().indexOf(caption);
    if (i < 0)
        return false;
    *mode = Mode(i);
    return true;
}

QString check(const listing::Criteria& c)
{
    if (c.from > c.to)
        return QStringLiteral("开始日期>截至日期,请重新选择日期");
    Mode m;
    if (!modeOf(c.text(QStringLiteral("query")), &m))
        return QStringLiteral("请选择查询方式");
    return {};
}

const Spec& spec(Mode mode)
{
    static const QList<Spec> specs = [] {
        QList<Spec> list;
        for (int m = 0; m < 5; ++m)
            list << makeAnalysis(Mode(m));
        return list;
    }();
    return specs.at(int(mode));
}

const Spec& customerSpec()
{
    static const Spec s = makeCustomer();
    return s;
}

bool purchaseSums(plat::Db& db, const QStringList& codes, QHash<QString, PurchaseSums>* sums)
{
    sums->clear();
    if (codes.isEmpty())
        return true;
    return purchaseSums(db, &codes, sums, nullptr);
}

bool purchaseSums(plat::Db& db, const QStringList* codes, QHash<QString, PurchaseSums>* sums, QHash<QString, QString>* spelling)
{
    sums->clear();
    if (spelling)
        spelling->clear();
    // The goods are looked up along the stock-in lines' index on
    // (wz_code, wz_price, wz_num, all_money); many goods (or all) take one
    // pass over all the lines instead, and the goods not asked for are left
    // out here.  SQLite groups by the column as it compares (letters
    // folded, along the index, no sorting); PostgreSQL groups by the codes
    // as they are spelt.
    const bool few = codes && !manyCodes(db, codes->size());
    QString sql = QStringLiteral("select %1, sum(wz_num), sum(all_money) from in_all")
                      .arg(isPg(db) ? rawText(db, QStringLiteral("wz_code")) : QStringLiteral("wz_code"));
    QVariantList binds;
    if (few) {
        sql += QStringLiteral(" where wz_code in (%1)").arg(jsonSet(db));
        binds << jsonOf(*codes);
    }
    sql += QStringLiteral(" group by 1");
    plat::Rows rows;
    if (!db.select(sql, binds, &rows))
        return false;
    const QSet<QString> asked = codes && !few ? foldedSet(*codes) : QSet<QString>();
    for (const plat::Rows::Row r : rows) {
        const QString spelt = r.value(0).toString(), code = plat::foldCase(spelt);
        if (codes && !few && !asked.contains(code))
            continue;
        if (spelling && !spelling->contains(code))
            spelling->insert(code, spelt);
        PurchaseSums& s = (*sums)[code];
        s.num += r.value(1).toDouble();
        s.money += r.value(2).toDouble();
    }
    return true;
}

double costPrice(const PurchaseSums* sums, bool rounded)
{
    if (!sums || sums->num == 0)
        return 0;
    if (!rounded)
        return sums->money / sums->num;
    return money::roundHalfEven(money::roundHalfEven(sums->money, 4) / sums->num, 2);
}

QString rateText(double sales, double cost, int decimals)
{
    if (sales == 0)
        return QStringLiteral("0%");
    const double rate = money::roundHalfEven((sales - cost) * 100 / sales, decimals);
    // A rate to a few places is written from its whole units of the last
    // place (as the general format writes it, trailing zeros dropped): a
    // list of many rows makes a rate per row.
    static const double kScale[] = {1, 10, 100, 1000, 10000};
    if (decimals < 0 || decimals > 4 || !(std::fabs(rate) * kScale[std::clamp(decimals, 0, 4)] < 1e14))
        return money::numberText(rate) + u'%';
    qint64 units = std::llabs(std::llround(rate * kScale[decimals]));
    int places = decimals;
    while (places > 0 && units % 10 == 0) {
        units /= 10;
        --places;
    }
    char digits[32];
    int n = 0;
    do {
        digits[n++] = char('0' + units % 10);
        units /= 10;
    } while (units > 0 || n <= places);
    QString text;
    text.reserve(n + 3);
    if (rate < 0 && !(n == 1 && digits[0] == '0'))
        text += u'-';
    for (int i = n - 1; i >= 0; --i) {
        text += QLatin1Char(digits[i]);
        if (i == places && i > 0)
            text += u'.';
    }
    return text + u'%';
}

}  // namespace margin
