/*
 * Fills a test database with small, hand-checkable data for the margin reports, builds the
 * criteria to run them with, and turns a result back into text to compare. The base rows come
 * first through seedWorld; stockIn, header and line then add purchases and bills on top of them.
 * The seeding functions return false on failure, and groupingWorld chains them with &&, so the
 * first failing insert ends the seeding. A header and its lines are joined only by the bill code
 * the caller passes to both, which lets a test leave out a header or give it another date.
 */
#include "margin_fixture.h"

#include <QDir>

namespace margintest {

namespace {

// A null QVariant that still carries the string type, so the column gets SQL null and not an empty
// string.
QVariant nullIfEmpty(const QString& text) { return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text); }

}  // namespace

bool seedWorld(TestDb& t)
{
    // Goods of their own: with a category and reference prices.
    reportworld::World w;
    // Emptied because the inserts below supply the goods, with the category and reference price
    // the reports read.
    w.goods = {};
    w.customers = {{QStringLiteral("K001"), kEast}, {QStringLiteral("K002"), kWest}};
    if (!reportworld::seed(t, w))
        return false;
    const QString goods = QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_inprice) values (?, ?, ?, ?, ?, ?)");
    // G2 gets a typed null as reference price; at the master's price its cost then counts as 0.
    return t.exec(goods, {QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), QStringLiteral("五金"), 9.0}) &&
           t.exec(goods, {QStringLiteral("G2"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"), QStringLiteral("五金"),
                          QVariant(QMetaType(QMetaType::Double))}) &&
           t.exec(goods, {QStringLiteral("G3"), QStringLiteral("胶水"), QStringLiteral("50%"), QStringLiteral("瓶"), QStringLiteral("化工"), 6.0});
}

bool stockIn(TestDb& t, const QString& goods, double num, double money)
{
    // Shared by all calls in the process, so every stock-in line gets its own code, even across
    // test databases.
    static int next = 0;
    return t.exec(QStringLiteral("insert into in_all (code, date1, wz_code, wz_num, wz_price, all_money, wz_money) values (?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("IN%1").arg(++next), QDate(2023, 12, 1), goods, num, num == 0 ? 0.0 : money / num, money, money});
}

bool header(TestDb& t, bool ret, const QString& code, const QDate& date, const QString& customer, const QString& salesperson)
{
    // Only the table name is put in as text, from two fixed choices; the values are bound.
    return t.exec(QStringLiteral("insert into %1 (code, date1, xfdm, name1) values (?, ?, ?, ?)")
                      .arg(ret ? QStringLiteral("toxf_name") : QStringLiteral("show_name")),
                  {code, date, nullIfEmpty(customer), nullIfEmpty(salesperson)});
}

bool line(TestDb& t, bool ret, const Line& l)
{
    // With quantity 0 the money itself becomes the price, which avoids a division by zero: 0 for 5
    // stores price 5.
    const double price = l.num == 0 ? l.money : l.money / l.num;
    if (ret)
        return t.exec(QStringLiteral("insert into toxf_all (code, date1, wz_code, wz_num, wz_price, rate, wz_money, all_money) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {l.code, l.date, l.goods, l.num, price, l.rate, l.money, l.money});
    return t.exec(QStringLiteral("insert into show_all (code, date1, wz_code, wz_num, wz_price, rate, wz_money, type1) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {l.code, l.date, l.goods, l.num, price, l.rate, l.money, nullIfEmpty(l.type1)});
}

// The grouping fixture: bills S1 (K001, 张三), S2 (K002, 李四), S3 (no
// customer, no salesperson) and the return R1 (K001, 张三), over goods of
// both categories, and stock-in prices G1 10, G2 1.5, G3 5.
bool groupingWorld(TestDb& t)
{
    // S2 spells its goods g1 to exercise case folding: G1 then nets 2 + 1 - 1 = 2 units and 30 +
    // 15 - 15 = 30 in sales, at cost 2 * 10 = 20.
    return seedWorld(t) && stockIn(t, QStringLiteral("G1"), 10, 100) && stockIn(t, QStringLiteral("G2"), 4, 6) &&
           stockIn(t, QStringLiteral("G3"), 2, 10) && header(t, false, QStringLiteral("S1"), kDay, QStringLiteral("K001"), QStringLiteral("张三")) &&
           line(t, false, {QStringLiteral("S1"), QStringLiteral("G1"), 2, 30}) && line(t, false, {QStringLiteral("S1"), QStringLiteral("G2"), 4, 10}) &&
           header(t, false, QStringLiteral("S2"), kDay, QStringLiteral("K002"), QStringLiteral("李四")) &&
           line(t, false, {QStringLiteral("S2"), QStringLiteral("g1"), 1, 15}) && line(t, false, {QStringLiteral("S2"), QStringLiteral("G3"), 2, 16}) &&
           header(t, false, QStringLiteral("S3"), kDay, QString(), QString()) && line(t, false, {QStringLiteral("S3"), QStringLiteral("G2"), 2, 5}) &&
           header(t, true, QStringLiteral("R1"), kDay, QStringLiteral("K001"), QStringLiteral("张三")) &&
           line(t, true, {QStringLiteral("R1"), QStringLiteral("G1"), 1, 15});
}

listing::Criteria analysis(margin::Mode mode, const QString& find, const QString& cost, const QDate& from, const QDate& to)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    // The enum value indexes the captions, so both must keep the same order.
    c.set(QStringLiteral("query"), margin::modeCaptions().at(int(mode)));
    c.set(QStringLiteral("find"), find);
    c.set(QStringLiteral("cost"), cost);
    return c;
}

listing::Criteria customer(const QString& name, const QString& code, const QDate& from, const QDate& to)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    c.setPicked(QStringLiteral("xfmc"), name, code);
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    return reportworld::csvText(list, QDir(dir).filePath(QStringLiteral("margin.csv")));
}

QString csvRows(const listing::List& list, const QString& dir)
{
    const QString text = csvText(list, dir);
    const qsizetype at = text.indexOf(u'\n');
    // A result without rows leaves the header alone, with no line break, and gives an empty
    // string.
    return at < 0 ? QString() : text.mid(at + 1);
}

}  // namespace margintest
