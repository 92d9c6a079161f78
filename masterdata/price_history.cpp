// Purchase and sales price history.
#include "masterdata/price_history.h"

#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

#include <QHash>

namespace price_history {

namespace {

bool purchase(Kind kind) { return kind == Kind::Purchase; }

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

QString templateTable(Kind kind) { return purchase(kind) ? QStringLiteral("in_price") : QStringLiteral("show_price"); }
QString partyColumn(Kind kind) { return purchase(kind) ? QStringLiteral("gfmc") : QStringLiteral("xfmc"); }
QString rightsKey(Kind kind) { return purchase(kind) ? QStringLiteral("gfdm_price") : QStringLiteral("xfdm_price"); }
QString caption(Kind kind) { return purchase(kind) ? QStringLiteral("进货单价查询") : QStringLiteral("销售单价查询"); }
QString formName(Kind kind) { return purchase(kind) ? QStringLiteral("Tgfdm_priceForm") : QStringLiteral("Txfdm_priceForm"); }

// Price 10 with tax rate 17 and rate 90 gives 10 x 1.17 x 90 / 100 = 10.53. Rounding comes once,
// on the finished product, so the steps between lose nothing.
double purchasePrice(const QVariant& price, const QVariant& taxRate, const QVariant& rate)
{
    // number() makes a missing rate 0, so a missing rate and a stored 0 meet in the next test and
    // both count as 100.
    double r = number(rate);
    if (r == 0)
        r = 100;
    return money::roundHalfEven(number(price) * (1 + number(taxRate) / 100) * r / 100, 3);
}

double salesPrice(const QVariant& price, const QVariant& rate)
{
    // Unlike purchasePrice, only a missing rate becomes 100; a stored 0 stays 0 and gives a price
    // of 0.
    const double r = rate.isNull() || rate.toString().isEmpty() ? 100 : rate.toDouble();
    return money::roundHalfEven(r * number(price) / 100, 3);
}

bool allowed(TgrobalsForm& g, Kind kind)
{
    const QString op = g.get_Operator();
    // The tests stop at the first that holds, so the superuser gets in without a rights lookup.
    if (op == msg::superUser() || g.seek3(op, rightsKey(kind), QStringLiteral("查询")).found() ||
        g.seek3(op, rightsKey(kind), QStringLiteral("录入")).found())
        return true;
    plat::messageBox(QStringLiteral("对不起,你无权使用"));
    return false;
}

// The query keeps a reference to g, which must outlive it.
Query::Query(TgrobalsForm& g, Kind kind) : m_g(g), m_kind(kind), m_table(g, templateTable(kind)) {}

// The working table is emptied before the filter is looked at, so NoGoods and NoRows leave no
// lines of an earlier run behind. The summary is reset first and filled last, so every outcome but
// Listed returns it blank.
Query::Outcome Query::run(const Filter& filter, Summary* summary)
{
    *summary = Summary{};
    if (m_table.renew() == WorkTable::Made::Failed)
        return Failed;
    plat::Db& db = m_g.db();
    const QString work = db.tableSql(m_table.name());
    if (work.isEmpty() || !m_g.db_clear(m_table.name()))
        return Failed;
    if (filter.goodsCode.isEmpty())
        return NoGoods;

    // The party column's name, gfdm or xfdm, is also the name of the table in which the party's
    // code is looked up further down.
    const QString lines = purchase(m_kind) ? QStringLiteral("in_all") : QStringLiteral("show_all");
    const QString headers = purchase(m_kind) ? QStringLiteral("in_name") : QStringLiteral("show_name");
    const QString party = purchase(m_kind) ? QStringLiteral("gfdm") : QStringLiteral("xfdm");
    // Sales lines select a null tax_rate and both kinds call their party column "party", so the
    // loop below reads one set of column names.
    QString sql = QStringLiteral("select a.date1, a.wz_price, a.code, a.rate, %1, h.%2 as party, h.department, h.name1 "
                                 "from %3 a join %4 h on h.code=a.code "
                                 "where a.date1>=? and a.date1<? and a.wz_code=?")
                      .arg(purchase(m_kind) ? QStringLiteral("a.tax_rate") : QStringLiteral("null as tax_rate"), party, lines,
                           headers);
    // The upper bound is the day after the last one, exclusive: a range up to the 30th tests date1
    // < the 31st, which keeps lines of the 30th that carry a time. Each condition added below
    // appends its bind at once, as binds match the question marks by position.
    QVariantList binds{filter.from, filter.to.addDays(1), filter.goodsCode};
    if (!filter.handler.isEmpty()) {
        sql += QStringLiteral(" and h.name1=?");
        binds << filter.handler;
    }
    if (!filter.department.isEmpty()) {
        sql += QStringLiteral(" and h.department=?");
        binds << filter.department;
    }
    if (!filter.partyCode.isEmpty()) {
        sql += QStringLiteral(" and h.%1=?").arg(party);
        binds << filter.partyCode;
    }
    sql += QStringLiteral(" order by a.date1, a.code");
    QList<QSqlRecord> found;
    if (!db.select(sql, binds, &found)) {
        m_g.error_db(lines);
        return Failed;
    }
    if (found.isEmpty())
        return NoRows;

    // One goods: its names once.  Parties by code, each looked up once.
    const Lookup goods = m_g.seek11(QStringLiteral("wzdm"), QStringLiteral("code"), filter.goodsCode);
    // Only a failed lookup stops the run; a goods code without a record goes on.
    if (goods.failed())
        return Failed;
    QHash<QString, QString> partyNames;
    // The lines go in together: a return before the commit leaves none of them stored.
    plat::Transaction tx(db);
    if (!tx.ok())
        return Failed;
    // The values in the loop follow this column order; shape goes to wz_type and units to wz_unit.
    const QString insert = QStringLiteral("insert into %1 (wz_price,date1,%2,name1,department,wz_name,wz_type,wz_unit,code) "
                                          "values (?,?,?,?,?,?,?,?,?)")
                               .arg(work, partyColumn(m_kind));
    for (const QSqlRecord& r : found) {
        const QString code = r.value(QStringLiteral("party")).toString();
        if (!partyNames.contains(code)) {
            const Lookup p = m_g.seek11(party, QStringLiteral("code"), code);
            if (p.failed())
                return Failed;
            // A party without a record is remembered with an empty name, so its lines are still
            // listed and its code is not asked for again.
            partyNames.insert(code, p ? p.text(QStringLiteral("unitname")) : QString());
        }
        const double price = purchase(m_kind)
            ? purchasePrice(r.value(QStringLiteral("wz_price")), r.value(QStringLiteral("tax_rate")), r.value(QStringLiteral("rate")))
            : salesPrice(r.value(QStringLiteral("wz_price")), r.value(QStringLiteral("rate")));
        if (!db.exec(insert, {price, plat::toDate(r.value(QStringLiteral("date1"))), partyNames.value(code),
                              r.value(QStringLiteral("name1")).toString(), r.value(QStringLiteral("department")).toString(),
                              goods.text(QStringLiteral("name")), goods.text(QStringLiteral("shape")),
                              goods.text(QStringLiteral("units")), r.value(QStringLiteral("code")).toString()})) {
            m_g.error_db(m_table.name());
            return Failed;
        }
    }
    if (!tx.commit())
        return Failed;

    // The three figures are taken from the working table, so they cover the effective, rounded
    // prices and not the raw wz_price of the source lines. They follow the commit: Failed from
    // here on leaves the lines in the table.
    const std::optional<QString> highest = m_g.max_price(m_table.name(), QStringLiteral("wz_price"));
    const std::optional<QString> lowest = m_g.min_price(m_table.name(), QStringLiteral("wz_price"));
    const std::optional<QString> average = m_g.average_price(m_table.name(), QStringLiteral("wz_price"));
    if (!highest || !lowest || !average)
        return Failed;
    summary->rows = int(found.size());
    summary->highest = *highest;
    summary->lowest = *lowest;
    // An empty average stays empty instead of turning into 0.
    summary->average = average->isEmpty() ? QString() : money::numberText(money::roundHalfEven(average->toDouble(), 3));
    return Listed;
}

bool Query::rows(QList<QSqlRecord>* rows)
{
    plat::Db& db = m_g.db();
    const QString work = db.tableSql(m_table.name());
    if (work.isEmpty())
        return false;
    // Lines of one date are put in order by the database's row-order column.
    return db.select(QStringLiteral("select date1, wz_name, wz_type, wz_unit, wz_price, %1, department, name1, code from %2 "
                                    "order by date1, %3")
                         .arg(partyColumn(m_kind), work, db.rowOrderColumn()),
                     {}, rows);
}

PartyNamed partyCode(TgrobalsForm& g, Kind kind, const QString& unitname)
{
    return g.partyNamed(purchase(kind) ? QStringLiteral("gfdm") : QStringLiteral("xfdm"), unitname);
}

QStringList departments(TgrobalsForm& g)
{
    QStringList list;
    g.select11(QStringLiteral("department"), QStringLiteral("department"), &list);
    return list;
}

QStringList handlers(TgrobalsForm& g, const QString& department)
{
    QStringList list;
    // Without a department the list is empty and nothing is asked.
    if (!department.isEmpty())
        g.get_department_name(department, &list);
    return list;
}

}  // namespace price_history
