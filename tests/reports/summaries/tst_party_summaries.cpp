// The summaries per goods of one party and per party without their windows:
// which lines a range counts; the figures per goods and per party (returns,
// sub-kinds, lines without a header, codes without a party, names) as the
// CSV file holds them; the checks of 查询 in their order; the files'
// headers; the printed lists read back; the statements a run takes
// whatever its lines.
#include "app/kinds/all_kinds.h"
#include "core/money.h"
#include "listing/ui/list_print.h"
#include "pictures.h"
#include "platform/print/render.h"
#include "summaries_fixture.h"

#include <QtTest>

using party_summaries::Side;
using namespace sumtest;

namespace {

// Looks a list up by its form name. qFatal aborts the program on an unknown name, so no return is
// needed after it and callers can use the reference unchecked.
const listing::Spec& specNamed(const QString& form)
{
    for (const listing::Spec* s : party_summaries::all())
        if (s->form == form)
            return *s;
    qFatal("no list %s", qPrintable(form));
}

// The range most tests run over. 2024 is a leap year, so the day before kFrom is 29 February,
// which the fixtures use as a date just outside.
const QDate kFrom{2024, 3, 1};
const QDate kTo{2024, 3, 31};
// The usual bill date. Fixtures add at most two days to it, so their bills stay inside the range
// unless a date is changed on purpose.
const QDate kDay{2024, 3, 5};

const QString G1 = QStringLiteral("G1"), G2 = QStringLiteral("G2"), G3 = QStringLiteral("G3");
const QString S1 = QStringLiteral("C00001"), S2 = QStringLiteral("C00002"), K1 = QStringLiteral("K001"), K2 = QStringLiteral("K002");

// save reports failure by an empty number, so a chain of ok(...) && ok(...) stops at the first
// bill that was not stored.
bool ok(const QString& number) { return !number.isEmpty(); }

// A line written straight into a line table, with or without a bill.
bool rawLine(TestDb& t, const QString& table, const QString& code, const QDate& date, const QString& goods, double num, double money)
{
    // The purchase lists sum all_money of in_all, the sales lists wz_money of show_all, so the
    // amount has to land in the column that the list under test reads.
    const QString moneyColumn = table == u"in_all" ? QStringLiteral("all_money") : QStringLiteral("wz_money");
    // Table and column names cannot be bound as values, so they are put into the text; the five
    // values are bound in the order of the column list.
    return t.exec(QStringLiteral("insert into %1 (code, date1, wz_code, wz_num, %2) values (?, ?, ?, ?, ?)").arg(table, moneyColumn),
                  {code, date, goods, num, money});
}

// The named fixture's bills, in March 2024.
bool fixture(TestDb& t, const QString& name)
{
    // Each branch below seeds the same world and then adds its own bills, returning false as soon
    // as one step fails. The names are the keys that the data rows of perGoods, perParty and
    // printed pass in.
    const QDate d = kDay;
    if (!seedWorld(t))
        return false;
    // Supplier C00001 gets 1 x 2, 2 x 3 and 4 x 1.5, that is 7 pieces for 14, from two kinds of
    // bill; the 5 pieces of C00002 must stay out.
    if (name == u"three bills of one goods")
        return ok(save(t, "in", d, {{G1, 1, 2}}, S1)) && ok(save(t, "in", d.addDays(1), {{G1, 2, 3}}, S1)) &&
               ok(save(t, "in_gy", d.addDays(2), {{G1, 4, 1.5}}, S1)) && ok(save(t, "in", d, {{G1, 5, 1}}, S2));
    // G1 comes at two prices, 4 + 2 x 3 = 10 for 3 pieces, so its price has to be worked out from
    // the sums and not taken from a line.
    if (name == u"average prices")
        return ok(save(t, "in", d, {{G1, 1, 4}, {G1, 2, 3}, {G2, 8, 0.125}}, S1));
    // The raw line of -2 pieces and no money brings G3 to quantity 0 with 2 of money left, which
    // would make the price a division by zero.
    if (name == u"quantities cancelling") {
        const QString n = save(t, "in", d, {{G3, 2, 1}, {G1, 1, 1}}, S1);
        return ok(n) && rawLine(t, "in_all", n, d, G3, -2, 0);
    }
    // Three bills are saved on the same day, then one gets its header moved to 29 February and
    // another its line moved to 1 April, so each has one date inside March and one outside.
    if (name == u"dates of bill and line") {
        const QString counted = save(t, "in", d, {{G1, 1, 2}}, S1);
        const QString billBefore = save(t, "in", d, {{G2, 1, 1}}, S1);
        const QString lineAfter = save(t, "in", d, {{G3, 1, 1}}, S1);
        return ok(counted) && ok(billBefore) && ok(lineAfter) &&
               t.exec(QStringLiteral("update in_name set date1 = ? where code = ?"), {QDate(2024, 2, 29), billBefore}) &&
               t.exec(QStringLiteral("update in_all set date1 = ? where code = ?"), {QDate(2024, 4, 1), lineAfter});
    }
    // 10 x 5 is 50 before tax and 60 with the 20 percent, so the figure tells which of the two a
    // list sums.
    if (name == u"taxed stock-in")
        return ok(save(t, "in", d, {{G1, 10, 5, 20}}, S1));
    if (name == u"a comma in the supplier")
        return ok(save(t, "in", d, {{G1, 1, 1}}, S2));
    // The four sales kinds of K001 give 10, 2, 3 and 4 pieces. The large bill of K002 and the
    // return would both show up clearly in the sums if they were counted wrongly.
    if (name == u"every sub-kind")
        return ok(save(t, "show", d, {{G1, 10, 5, 13}}, K1)) && ok(save(t, "show_xk", d, {{G1, 2, 1}}, K1)) &&
               ok(save(t, "show_ls", d, {{G1, 3, 1}}, K1)) && ok(save(t, "show_tie", d, {{G1, 4, 1}}, K1)) &&
               ok(save(t, "show", d, {{G1, 100, 1}}, K2)) && ok(save(t, "toxf", d, {{G1, 1, 5}}, K1));
    // seedWorld creates no goods G9, so this line has no entry in the goods master to take a name
    // from.
    if (name == u"unknown goods")
        return ok(save(t, "show", d, {{QStringLiteral("G9"), 1, 7}}, K1));
    // The sale of G1 is there to show that the supplier lists leave it out.
    if (name == u"two suppliers")
        return ok(save(t, "in", d, {{G1, 10, 5, 20}}, S1)) && ok(save(t, "in_gy", d, {{G2, 1, 2}}, S1)) &&
               ok(save(t, "in", d, {{G1, 1, 3}}, S2)) && ok(save(t, "show", d, {{G1, 1, 9}}, K1));
    // Each side has 10 pieces and a return of 2. The tax rates on the returns tell whether they
    // are subtracted with tax (2 x 6 = 12) or before it (2 x 5 = 10).
    if (name == u"returns")
        return ok(save(t, "in", d, {{G1, 10, 5, 20}}, S1)) && ok(save(t, "togf", d.addDays(1), {{G1, 2, 5, 20}}, S1)) &&
               ok(save(t, "show", d, {{G1, 10, 5}}, K1)) && ok(save(t, "toxf", d.addDays(1), {{G1, 2, 5, 13}}, K1));
    // X1 and X2 exist only as lines, with no header row; the ordinary bills beside them show that
    // the rest is still counted.
    if (name == u"lines without a bill")
        return ok(save(t, "in", d, {{G1, 1, 3}}, S2)) && ok(save(t, "show", d, {{G1, 1, 3}}, K2)) &&
               rawLine(t, "in_all", QStringLiteral("X1"), d, G1, 2, 4) && rawLine(t, "show_all", QStringLiteral("X2"), d, G1, 3, 9);
    // The headers are changed after saving to codes that seedWorld never created, leaving bills
    // whose party has no master record.
    if (name == u"codes without a party") {
        const QString in = save(t, "in", d, {{G1, 1, 1}}, S1), show = save(t, "show", d, {{G1, 1, 1}}, K1);
        return ok(in) && ok(show) && t.exec(QStringLiteral("update in_name set gfdm = 'C09999' where code = ?"), {in}) &&
               t.exec(QStringLiteral("update show_name set xfdm = 'K999' where code = ?"), {show});
    }
    // On each side one header gets null and the other an empty string, two values that SQL keeps
    // apart but the lists must treat as one missing party.
    if (name == u"bills without a party") {
        const QString a = save(t, "show", d, {{G1, 1, 1}}, K1), b = save(t, "show", d, {{G2, 1, 1}}, K1);
        const QString c = save(t, "in", d, {{G1, 1, 1}}, S1), e = save(t, "in", d, {{G2, 1, 1}}, S1);
        return ok(a) && ok(b) && ok(c) && ok(e) && t.exec(QStringLiteral("update show_name set xfdm = null where code = ?"), {a}) &&
               t.exec(QStringLiteral("update show_name set xfdm = '' where code = ?"), {b}) &&
               t.exec(QStringLiteral("update in_name set gfdm = null where code = ?"), {c}) &&
               t.exec(QStringLiteral("update in_name set gfdm = '' where code = ?"), {e});
    }
    // Only the first bill's code is changed to a lower-case c; grouping that minds the case would
    // split the supplier into two rows.
    if (name == u"codes spelt in other letters") {
        const QString in = save(t, "in", d, {{G1, 1, 1}}, S1);
        return ok(in) && ok(save(t, "in", d, {{G1, 2, 1}}, S1)) &&
               t.exec(QStringLiteral("update in_name set gfdm = 'c00001' where code = ?"), {in});
    }
    // A misspelt name fails the calling test through the false result, and the warning says which
    // name it was.
    qWarning() << "no fixture" << name;
    return false;
}

}  // namespace

// Qt Test runs each slot once per row of the matching _data function. Each slot that needs a
// database opens its own TestDb, so no bills carry over between rows, and the order of the tests
// does not matter.
class TestPartySummaries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all the tests. The bills are saved by kind name, so the kinds have to be
    // registered first.
    void initTestCase() { registerAllKinds(); }

    // Lines dated on the from- and the to-date count, the days beside not.
    void rangeEdges_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QDate>("line");
        QTest::addColumn<bool>("counted");
        // The range under test is 5 to 10 March, so 4 and 11 March are the nearest days outside
        // it; all four lists have to agree on both edges.
        for (const char* form : {"Tgfdm_mxForm", "Txfdm_mxForm", "Tgfdm_totalForm", "Txfdm_totalForm"}) {
            const QString f = QString::fromLatin1(form);
            QTest::newRow(qPrintable(f + QStringLiteral(": the day before"))) << f << QDate(2024, 3, 4) << false;
            QTest::newRow(qPrintable(f + QStringLiteral(": the from-date"))) << f << QDate(2024, 3, 5) << true;
            QTest::newRow(qPrintable(f + QStringLiteral(": the to-date"))) << f << QDate(2024, 3, 10) << true;
            QTest::newRow(qPrintable(f + QStringLiteral(": the day after"))) << f << QDate(2024, 3, 11) << false;
        }
    }

    void rangeEdges()
    {
        QFETCH(QString, form);
        QFETCH(QDate, line);
        QFETCH(bool, counted);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // Form names starting with Tgfdm are the supplier lists; here and in the tests below that
        // prefix decides the bill kind, the party and the tables used.
        const bool buying = form.startsWith(u"Tgfdm");
        QVERIFY(ok(save(t, buying ? "in" : "show", line, {{G1, 2, 3}}, buying ? S1 : K1)));
        listing::List list(t.g(), specNamed(form));
        const listing::Outcome o =
            list.run(criteria({2024, 3, 5}, {2024, 3, 10}, buying ? QStringLiteral("华南五金") : QStringLiteral("东方商行")));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        // One bill with one goods gives one row either way, per goods or per party, so the same
        // count fits all four forms.
        QCOMPARE(list.result().rows.size(), counted ? 1 : 0);
    }

    // Per goods of one party, as the CSV file gives them.
    void perGoods_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("csv");
        const QString in = QStringLiteral("供应商,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额");
        const QString out = QStringLiteral("客户,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额");
        const QString S = QStringLiteral("华南五金");
        // The price column is the summed money divided by the summed quantity: 14 / 7 = 2,
        // although none of the later bills had that price.
        QTest::newRow("three bills of one goods summed, another supplier's not")
            << "Tgfdm_mxForm" << "three bills of one goods" << S << in + "\n华南五金,G1,螺丝,M6,个,7,2,14";
        // 10 / 3 is cut to three decimals, 3.333, while the money stays at 10. The second goods
        // has a comma in its name and so comes out in quotes.
        QTest::newRow("3 for 10.00 at 3.333, 8 for 1.00 at 0.125 (halves to even)")
            << "Tgfdm_mxForm" << "average prices" << S << in + "\n华南五金,G1,螺丝,M6,个,3,3.333,10\n华南五金,G2,\"螺母,大号\",M8,个,8,0.125,1";
        // G3 keeps its row with quantity 0 and money 2, and its price is given as 0 instead of
        // being divided.
        QTest::newRow("quantities summing to 0: price 0, the others kept")
            << "Tgfdm_mxForm" << "quantities cancelling" << S << in + "\n华南五金,G1,螺丝,M6,个,1,1,1\n华南五金,G3,垫圈,D8,片,0,0,2";
        // Only G1 remains: a line counts when its own date and the date of its bill both lie in
        // the range.
        QTest::newRow("a bill dated outside, a line dated outside")
            << "Tgfdm_mxForm" << "dates of bill and line" << S << in + "\n华南五金,G1,螺丝,M6,个,1,2,2";
        // The price follows the taxed money: 60 / 10 = 6, not the 5 entered on the line.
        QTest::newRow("the supplier's money with its tax") << "Tgfdm_mxForm" << "taxed stock-in" << S << in + "\n华南五金,G1,螺丝,M6,个,10,6,60";
        QTest::newRow("a supplier's name with a comma is one field")
            << "Tgfdm_mxForm" << "a comma in the supplier" << "东北,机电" << in + "\n\"东北,机电\",G1,螺丝,M6,个,1,1,1";
        // The expected text is the header alone, which is what csvText gives for a result without
        // rows.
        QTest::newRow("a part of the name finds no supplier") << "Tgfdm_mxForm" << "taxed stock-in" << "华南" << in;
        // This fixture holds bills with a null and an empty supplier code; a name that resolves to
        // no code must not match those.
        QTest::newRow("an unknown supplier finds nothing, never the bills without one")
            << "Tgfdm_mxForm" << "bills without a party" << "无此单位" << in;
        // 50 + 2 + 3 + 4 = 59 for 19 pieces, and 59 / 19 = 3.105. The 13 percent tax is not in it,
        // and the returned piece is not taken off.
        QTest::newRow("every sub-kind of the customer, before tax, no returns, not another customer's")
            << "Txfdm_mxForm" << "every sub-kind" << "东方商行" << out + "\n东方商行,G1,螺丝,M6,个,19,3.105,59";
        // The line stays in the list with its code; name, model and unit are left empty, so its
        // money is not lost from the total.
        QTest::newRow("a goods missing from the goods master")
            << "Txfdm_mxForm" << "unknown goods" << "东方商行" << out + "\n东方商行,G9,,,,1,7,7";
        QTest::newRow("an unknown customer") << "Txfdm_mxForm" << "bills without a party" << "无此客户" << out;
    }

    void perGoods()
    {
        QFETCH(QString, form);
        QFETCH(QString, fixture);
        QFETCH(QString, party);
        QFETCH(QString, csv);
        TestDb t;
        TESTDB_VERIFY(t);
        // The fetched string named fixture hides the function of the same name, so the function
        // has to be called with the leading colons.
        QVERIFY(::fixture(t, fixture));
        listing::List list(t.g(), specNamed(form));
        const listing::Outcome o = list.run(criteria(kFrom, kTo, party));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        // Comparing the whole text checks the header, the order of the rows, the quoting and the
        // number format at once.
        QCOMPARE(csvText(list, t.dir()), csv);
    }

    // The picked party counts by its code while the box shows its name; a
    // typed name counts the first party (by code) of exactly that name.
    void thePickedParty()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // Both suppliers now carry the same name, so only the code can tell them apart: C00001 has
        // G1 and C00002 has G2.
        QVERIFY(t.exec(QStringLiteral("update gfdm set unitname = '华南五金' where code = ?"), {S2}));
        QVERIFY(ok(save(t, "in", kDay, {{G1, 1, 1}}, S1)));
        QVERIFY(ok(save(t, "in", kDay, {{G2, 1, 1}}, S2)));
        listing::List list(t.g(), party_summaries::detailSpec(Side::Supplier));
        QCOMPARE(list.run(criteria(kFrom, kTo, QStringLiteral("华南五金"))).state, listing::Outcome::Done);
        QCOMPARE(list.result().rows.value(0, QStringLiteral("wz_code")).toString(), G1);
        // The name of the party box is taken from the spec, so the picked value goes to the filter
        // that the list itself declares.
        const QString box = party_summaries::detailSpec(Side::Supplier).filters.first().name;
        QCOMPARE(list.run(criteria(kFrom, kTo).setPicked(box, QStringLiteral("华南五金"), S2)).state, listing::Outcome::Done);
        QCOMPARE(list.result().rows.size(), 1);
        QCOMPARE(list.result().rows.value(0, QStringLiteral("wz_code")).toString(), G2);
        // Another name typed over the picked one counts by that name.
        QCOMPARE(list.run(criteria(kFrom, kTo, QStringLiteral("东北,机电"))).state, listing::Outcome::Done);
        // After the renaming above no supplier has this name any more, so nothing may be found.
        QCOMPARE(list.result().rows.size(), 0);
    }

    // Per party, as the CSV file gives them.
    void perParty_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("rows");
        const QString range = QStringLiteral(",2024-03-01,2024-03-31");
        // C00001 has 60 with tax plus 2, for 11 pieces. The other supplier's row comes first
        // because the rows are ordered by name, not by code.
        QTest::newRow("two suppliers, each its own lines, by name")
            << "Tgfdm_totalForm" << "two suppliers" << QStringList{"\"东北,机电\",1,3" + range, "华南五金,11,62" + range};
        // 60 - 12 = 48 for 10 - 2 pieces. The per-goods lists leave returns out, the per-party
        // lists subtract them.
        QTest::newRow("purchase returns subtracted with their tax, no sales return")
            << "Tgfdm_totalForm" << "returns" << QStringList{"华南五金,8,48" + range};
        // 50 - 10 = 40; the 13 percent on the return is left out, as sales are summed before tax.
        QTest::newRow("sales returns subtracted before tax")
            << "Txfdm_totalForm" << "returns" << QStringList{"东方商行,8,40" + range};
        // The two sides differ on purpose: a purchase line without a header still counts, under an
        // empty name, while the next row expects the sales line to be left out.
        QTest::newRow("stock-in lines without a bill under an empty supplier")
            << "Tgfdm_totalForm" << "lines without a bill" << QStringList{",2,4" + range, "\"东北,机电\",1,3" + range};
        QTest::newRow("sales lines without a bill nowhere") << "Txfdm_totalForm" << "lines without a bill" << QStringList{"西方商行,1,3" + range};
        QTest::newRow("a supplier code without a supplier shows the code")
            << "Tgfdm_totalForm" << "codes without a party" << QStringList{"C09999,1,1" + range};
        QTest::newRow("a customer code without a customer shows the code")
            << "Txfdm_totalForm" << "codes without a party" << QStringList{"K999,1,1" + range};
        QTest::newRow("bills without a customer, null or empty, one row") << "Txfdm_totalForm" << "bills without a party" << QStringList{",2,2" + range};
        QTest::newRow("bills without a supplier, null or empty, one row") << "Tgfdm_totalForm" << "bills without a party" << QStringList{",2,2" + range};
        // 1 + 2 pieces from the two spellings fall into one row, shown with the name from the
        // supplier master.
        QTest::newRow("a supplier code in other letters is the same supplier")
            << "Tgfdm_totalForm" << "codes spelt in other letters" << QStringList{"华南五金,3,3" + range};
        // The same bills give 19 pieces for 59 in the list per goods; here the returned piece at 5
        // comes off, leaving 18 for 54.
        QTest::newRow("sub-kinds counted, the returns subtracted")
            << "Txfdm_totalForm" << "every sub-kind" << QStringList{"东方商行,18,54" + range, "西方商行,100,100" + range};
    }

    void perParty()
    {
        QFETCH(QString, form);
        QFETCH(QString, fixture);
        QFETCH(QStringList, rows);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(::fixture(t, fixture));
        listing::List list(t.g(), specNamed(form));
        const listing::Outcome o = list.run(criteria(kFrom, kTo));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        // The expected rows leave out the header, which is taken from the spec; csvHeaders checks
        // its wording.
        QCOMPARE(csvText(list, t.dir()), (QStringList{list.spec().csv.header.join(u',')} + rows).join(u'\n'));
        // Again: the same.
        QCOMPARE(list.run(criteria(kFrom, kTo)).state, listing::Outcome::Done);
        // A second run on the same list must replace the first result; rows added to the old ones
        // would double the figures.
        QCOMPARE(csvText(list, t.dir()), (QStringList{list.spec().csv.header.join(u',')} + rows).join(u'\n'));
    }

    // Per party the money total to the cent (halves to even), the rows
    // keeping their decimals; per goods the totals as summed.
    void totals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("firstRowMoney");
        // The two lines are 1000.1234 and 234.4444, together 1234.5678. The lists per party show
        // that as 1234.57, the lists per goods unrounded.
        QTest::newRow("per supplier") << "Tgfdm_totalForm" << "1234.57" << "2.5" << "1000.1234";
        QTest::newRow("per customer") << "Txfdm_totalForm" << "1234.57" << "2.5" << "1000.1234";
        QTest::newRow("per goods of a supplier") << "Tgfdm_mxForm" << "1234.5678" << "2.5" << "1000.1234";
        QTest::newRow("per goods of a customer") << "Txfdm_mxForm" << "1234.5678" << "2.5" << "1000.1234";
    }

    void totals()
    {
        QFETCH(QString, form);
        QFETCH(QString, money);
        QFETCH(QString, num);
        QFETCH(QString, firstRowMoney);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        const bool buying = form.startsWith(u"Tgfdm");
        const QString lines = buying ? QStringLiteral("in_all") : QStringLiteral("show_all");
        const QString headers = buying ? QStringLiteral("in_name") : QStringLiteral("show_name");
        const QString moneyColumn = buying ? QStringLiteral("all_money") : QStringLiteral("wz_money");
        const QString a = save(t, buying ? "in" : "show", kDay, {{G1, 1, 1}}, buying ? S1 : K1);
        const QString b = save(t, buying ? "in" : "show", kDay, {{G2, 1.5, 1}}, buying ? S1 : K1);
        QVERIFY(ok(a) && ok(b));
        // The amounts are written straight into the line tables, to have four decimals whatever a
        // save would store.
        QVERIFY(t.exec(QStringLiteral("update %1 set %2 = 1000.1234 where code = ?").arg(lines, moneyColumn), {a}));
        QVERIFY(t.exec(QStringLiteral("update %1 set %2 = 234.4444 where code = ?").arg(lines, moneyColumn), {b}));
        // The lists per party need two parties to give two rows, so the second bill is moved to
        // the other one; the lists per goods already get two rows from G1 and G2.
        if (form.contains(u"total"))
            QVERIFY(t.exec(QStringLiteral("update %1 set %2 = ? where code = ?").arg(headers, buying ? QStringLiteral("gfdm") : QStringLiteral("xfdm")),
                           {buying ? S2 : K2, b}));
        listing::List list(t.g(), specNamed(form));
        // The lists per party get a party name too, yet their totals still hold both parties'
        // bills: the text does not narrow them.
        QCOMPARE(list.run(criteria(kFrom, kTo, buying ? QStringLiteral("华南五金") : QStringLiteral("东方商行"))).state,
                 listing::Outcome::Done);
        // Total 0 is the money and total 1 the quantity, here 1 + 1.5 = 2.5, in all four lists.
        QCOMPARE(list.totalText(0), money);
        QCOMPARE(list.totalText(1), num);
        const plat::Rows& rows = list.result().rows;
        QStringList amounts;
        // All four lists call the money column wz_money in their result, also where the amount
        // comes from all_money. The amounts are gathered and searched because the row wanted need
        // not be the first.
        for (qsizetype i = 0; i < rows.size(); ++i)
            amounts << money::numberText(rows.value(i, QStringLiteral("wz_money")).toDouble());
        QVERIFY2(amounts.contains(firstRowMoney), qPrintable(amounts.join(u' ')));
        // Nothing found: totals 0.
        QCOMPARE(list.run(criteria({2020, 1, 1}, {2020, 1, 2}, buying ? QStringLiteral("华南五金") : QStringLiteral("东方商行"))).state,
                 listing::Outcome::Done);
        QCOMPARE(list.totalText(0), QStringLiteral("0"));
        QCOMPARE(list.totalText(1), QStringLiteral("0"));
    }

    // 查询's checks in their order; a refused run takes no statement.
    void checks_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("message");
        const QString reversed = QStringLiteral("请重新选择日期");
        // This run has two faults, an empty party and a reversed range; the message shows that the
        // party is checked first.
        QTest::newRow("no supplier, before the dates") << "Tgfdm_mxForm" << "" << QDate(2024, 4, 1) << "供应商不能为空，请选择供应商";
        QTest::newRow("no customer") << "Txfdm_mxForm" << "" << kFrom << "客户不能为空，请选择客户";
        QTest::newRow("per goods, from a day after to") << "Tgfdm_mxForm" << "华南五金" << QDate(2024, 4, 1) << reversed;
        QTest::newRow("per supplier, from a day after to") << "Tgfdm_totalForm" << "" << QDate(2024, 4, 1) << reversed;
        QTest::newRow("per customer, from a day after to") << "Txfdm_totalForm" << "" << QDate(2024, 4, 1) << reversed;
        // From and to on the same day is a valid range; only a from-date later than the to-date is
        // refused.
        QTest::newRow("per goods, one day") << "Txfdm_mxForm" << "东方商行" << kTo << "";
        QTest::newRow("per customer, one day") << "Txfdm_totalForm" << "" << kTo << "";
    }

    void checks()
    {
        QFETCH(QString, form);
        QFETCH(QString, party);
        QFETCH(QDate, from);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        listing::List list(t.g(), specNamed(form));
        QVERIFY(list.open());
        // The count is taken after open(), so that statements needed for opening are not charged
        // to the run.
        const qint64 before = t.db().statementCount();
        const listing::Outcome o = list.run(criteria(from, kTo, party));
        if (message.isEmpty()) {
            QCOMPARE(o.state, listing::Outcome::Done);
        } else {
            QCOMPARE(o.state, listing::Outcome::Refused);
            QCOMPARE(o.message, message);
            // An unchanged count proves that the refusal comes before any access to the database.
            QCOMPARE(t.db().statementCount(), before);
        }
    }

    void csvHeaders_data()
    {
        QTest::addColumn<QString>("header");
        QTest::newRow("Tgfdm_mxForm") << "供应商,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额";
        QTest::newRow("Txfdm_mxForm") << "客户,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额";
        QTest::newRow("Tgfdm_totalForm") << "供应商名称,进仓数量,进仓金额,日期1,日期2";
        QTest::newRow("Txfdm_totalForm") << "客户名称,销售数量,销售金额,日期1,日期2";
    }

    void csvHeaders()
    {
        QFETCH(QString, header);
        // The row's name doubles as the form name, so renaming a row here changes which list is
        // looked up.
        const listing::Spec& s = specNamed(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(s.csv.header.join(u','), header);
        // Headers and columns are separate lists in the spec; with different lengths the values
        // would stand under the wrong captions.
        QCOMPARE(s.csv.header.size(), s.csv.columns.size());
    }

    // The printed lists read back: title, the run's dates and party, the
    // totals in figures and capitals, the page footer.
    void printed_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("unwanted");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Wanted texts are written without spaces, so a table row reads as one string: 10, 6 and
        // 60 become "10660", and the footer "Page 1" becomes "Page1".
        QTest::newRow("per goods of a supplier")
            << "Tgfdm_mxForm" << "returns"
            << QStringList{"本公司购货明细表", "本单位地址：上海市中山路1号", "e-mail：jc@example.com", "本单位电话：021-12345678",
                           "传真：021-87654321", "供应商:华南五金", "统计日期：从2024-03-01", "到2024-03-31", "商品代码商品名称商品规格单位数量单价金额",
                           "G1螺丝M6个10660", "小计：", "￥60元", "金额合计(大写)：陆拾元整", "打印：" + today, "Page1"}
            << QStringList{"页码"};
        QTest::newRow("per goods of a customer")
            << "Txfdm_mxForm" << "returns"
            << QStringList{"本公司销售明细表", "本单位地址：上海市中山路1号", "客户:东方商行", "统计日期：从2024-03-01", "到2024-03-31",
                           "G1螺丝M6个10550", "￥50元", "金额合计(大写)：伍拾元整", "Page1"}
            << QStringList{"页码"};
        // The lists per party have another layout: the footer uses 页码, and the amounts have no
        // currency sign. The unwanted texts make sure that the two layouts do not mix.
        QTest::newRow("per supplier") << "Tgfdm_totalForm" << "returns"
                                      << QStringList{"本公司进仓汇总表", "日期：2024-03-01", "至2024-03-31", "供应商名称进仓数量进仓金额",
                                                     "华南五金848", "小计：", "金额合计(大写)：肆拾捌元整", "打印：", "页码1"}
                                      << QStringList{"￥", "Page"};
        QTest::newRow("per customer") << "Txfdm_totalForm" << "returns"
                                      << QStringList{"本公司销售汇总表", "日期：2024-03-01", "至2024-03-31", "客户名称销售数量销售金额",
                                                     "东方商行840", "金额合计(大写)：肆拾元整", "页码1"}
                                      << QStringList{"￥", "Page"};
    }

    void printed()
    {
        QFETCH(QString, form);
        QFETCH(QString, fixture);
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, unwanted);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(::fixture(t, fixture));
        listing::List list(t.g(), specNamed(form));
        const bool buying = form.startsWith(u"Tgfdm");
        QCOMPARE(list.run(criteria(kFrom, kTo, buying ? QStringLiteral("华南五金") : QStringLiteral("东方商行"))).state,
                 listing::Outcome::Done);
        plat::print::Document doc;
        // The document is built from the result of the run just made, so run has to come first.
        QVERIFY(listing::printDocument(list, &doc));
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(form + QStringLiteral(".pdf")));
        // One page of A4, in millimetres.
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        PTEST_VERIFY(pdftext::missing(pdf.text, wanted));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, unwanted));
        // The backend's name is part of the picture's name, so runs on different databases do not
        // overwrite each other's pictures.
        QVERIFY(ptest::keepPicture(plat::print::renderPage(doc, 0, 100), form + u'_' + TestDb::backendName()));
    }

    // Pages of the lists per goods: the customer's heading above the
    // captions of every page, the supplier's on the first only; the footer
    // on each; the totals once.
    void headingsOnThePages_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("headingOnEvery");
        QTest::newRow("per goods of a customer") << "Txfdm_mxForm" << true;
        QTest::newRow("per goods of a supplier") << "Tgfdm_mxForm" << false;
    }

    void headingsOnThePages()
    {
        QFETCH(QString, form);
        QFETCH(bool, headingOnEvery);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QList<Line> lines;
        // The list has one row per goods, so 110 different goods are needed for a long list; lines
        // repeating one goods would be summed into a single row.
        for (int i = 1; i <= 110; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 3, 10, QChar(u'0'));
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values (?, ?, 'X', '个')"), {code, QStringLiteral("零件") + code}));
            lines << Line{code, 1, 2};
        }
        const bool buying = form.startsWith(u"Tgfdm");
        QVERIFY(ok(save(t, buying ? "in" : "show", kDay, lines, buying ? S1 : K1)));
        listing::List list(t.g(), specNamed(form));
        QCOMPARE(list.run(criteria(kFrom, kTo, buying ? QStringLiteral("华南五金") : QStringLiteral("东方商行"))).state,
                 listing::Outcome::Done);
        plat::print::Document doc;
        QVERIFY(listing::printDocument(list, &doc));
        // With three pages there is one that is neither first nor last, where a heading or a total
        // could wrongly appear or be missing.
        QVERIFY2(doc.pageCount() >= 3, qPrintable(QString::number(doc.pageCount())));
        const QString party = buying ? QStringLiteral("供应商:华南五金") : QStringLiteral("客户:东方商行");
        int capitals = 0;
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QStringList texts = doc.pages[i].texts();
            const QString joined = texts.join(QString());
            QVERIFY2(texts.contains(QStringLiteral("Page %1").arg(i + 1)), qPrintable(joined));
            QVERIFY2(joined.contains(buying ? QStringLiteral("本公司购货明细表") : QStringLiteral("本公司销售明细表")), qPrintable(joined));
            QVERIFY2(texts.contains(QStringLiteral("商品代码")), qPrintable(joined));
            // Equality checks both directions: the party must be on the pages where it belongs and
            // absent from the others.
            QCOMPARE(joined.contains(party), headingOnEvery || i == 0);
            QCOMPARE(joined.contains(QStringLiteral("统计日期：从2024-03-01")), headingOnEvery || i == 0);
            // Counted over all pages and compared after the loop, as the total belongs to the list
            // and not to each page.
            capitals += joined.count(QStringLiteral("金额合计(大写)："));
        }
        QCOMPARE(capitals, 1);
        // Page index 1 is the second page, the first on which the two lists' headings differ.
        QVERIFY(ptest::keepPicture(plat::print::renderPage(doc, 1, 100), form + QStringLiteral("_page2_") + TestDb::backendName()));
    }

    // A run takes the same statements for 1,000 lines as for 10, and writes
    // no working table: its rows go straight to the list.
    void statementsWhateverTheLines_data()
    {
        QTest::addColumn<QString>("form");
        for (const listing::Spec* s : party_summaries::all())
            QTest::newRow(qPrintable(s->form)) << s->form;
    }

    void statementsWhateverTheLines()
    {
        QFETCH(QString, form);
        const bool buying = form.startsWith(u"Tgfdm");
        QList<qint64> taken;
        // Each size gets a fresh database with a bill for one party, half as many lines for
        // another and a tenth as returns: 10, 5 and 1 lines, then 1000, 500 and 100.
        for (int n : {10, 1000}) {
            TestDb t;
            TESTDB_VERIFY(t);
            QVERIFY(seedWorld(t));
            QList<Line> lines;
            for (int i = 0; i < n; ++i)
                lines << Line{QStringLiteral("X%1").arg(i % 500), 1, 1};
            QVERIFY(ok(save(t, buying ? "in" : "show", kDay, lines, buying ? S1 : K1)));
            QVERIFY(ok(save(t, buying ? "in" : "show", kDay, lines.mid(0, n / 2), buying ? S2 : K2)));
            QVERIFY(ok(save(t, buying ? "togf" : "toxf", kDay, lines.mid(0, n / 10), buying ? S1 : K1)));
            listing::List list(t.g(), specNamed(form));
            const listing::Criteria c = criteria(kFrom, kTo, buying ? QStringLiteral("华南五金") : QStringLiteral("东方商行"));
            // The first run is not measured, so anything that only a first run takes stays out of
            // the comparison.
            QCOMPARE(list.run(c).state, listing::Outcome::Done);
            const qint64 before = t.db().statementCount();
            QCOMPARE(list.run(c).state, listing::Outcome::Done);
            taken << t.db().statementCount() - before;
            QVERIFY(list.result().rows.size() > 0);
            // The empty table name shows that the list reads its rows without a working table.
            QVERIFY(list.table().isEmpty());
        }
        // Equal counts rule out a statement per line, per goods or per party.
        QCOMPARE(taken.at(1), taken.at(0));
        // The party looked up by its name, or the range's share of the lines
        // counted, and the one select.
        QVERIFY2(taken.at(0) <= 2, qPrintable(QString::number(taken.at(0))));
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end, after the class is complete.
QTEST_MAIN(TestPartySummaries)
#include "tst_party_summaries.moc"
