// The journals without their windows: the lines of the range and their
// returns negated with the money the bills stored; the filters and the
// orders; the sub-kind, order date, invoice and a goods missing from the
// master; the totals; the files' headers; the three printed lists read back;
// the refusals; the values' types; the statements a run takes whatever its
// lines, and no working table.
#include "app/kinds/all_kinds.h"
#include "journal_fixture.h"
#include "listing/ui/list_print.h"
#include "pdf_text.h"
#include "pictures.h"
#include "platform/print/output.h"
#include "platform/print/render.h"
#include "platform/sqldb.h"
#include "reports/ui/journal_forms.h"

#include <QtTest>
#include <cmath>

using journals::Side;
using namespace journaltest;

// The data tables carry Side through addColumn<Side> and QFETCH, which go by Qt's meta-type
// system. The macro specialises a Qt template, so it has to stay at global scope, ahead of the
// tests.
Q_DECLARE_METATYPE(journals::Side)

namespace {

// The day the tests turn on. The expected CSV and print texts spell it out as 2024-03-05, so
// moving it means rewriting those literals too; the fixtures and ranges follow by addDays.
const QDate kDay{2024, 3, 5};

// The named fixture's bills.
bool fixture(TestDb& t, const QString& name)
{
    // The party codes are read by position in save: kind, bill code, date, party, then optionally
    // warehouse, department, handler and further header fields. A line is goods code, quantity,
    // price, then optionally tax rate and remark.
    const QString G1 = QStringLiteral("G1"), G2 = QStringLiteral("G2"), G3 = QStringLiteral("G3");
    const QString K1 = QStringLiteral("K001"), K2 = QStringLiteral("K002"), K3 = QStringLiteral("K003");
    const QString S1 = QStringLiteral("C00001"), S2 = QStringLiteral("C00002");
    const QString branch = QStringLiteral("分仓"), other = QStringLiteral("工程部");
    // These are 5, 6, 4 and 7 March. "after" skips a day so that it falls outside the sales range
    // of 5 to 6 March, whose last day is "next".
    const QDate d = kDay, next = kDay.addDays(1), before = kDay.addDays(-1), after = kDay.addDays(2);
    if (!seedWorld(t))
        return false;
    // The return is saved with a positive quantity of 2. The minus sign the tests expect is put on
    // by the journal and is not in the stored bill.
    if (name == u"sale and return")
        return save(t, {"show", "XS1", d, K1}, {{G1, 10, 5}}) && save(t, {"toxf", "XT1", d, K1}, {{G1, 2, 5}});
    if (name == u"taxed sale and return")
        return save(t, {"show", "XS1", d, K1}, {{G1, 10, 5, 13}}) && save(t, {"toxf", "XT1", d, K1}, {{G1, 2, 5, 13}});
    // The stored amounts are moved off quantity times price: 49.99 where 10 x 5 gives 50, and 9.98
    // where 2 x 5 gives 10. A journal that worked the money out again would show the round figures
    // and fail. Only wz_money changes, so the line's 小计 stays 50.
    if (name == u"stored money")
        return save(t, {"show", "XS1", d, K1}, {{G1, 10, 5}}) && save(t, {"toxf", "XT1", d, K1}, {{G1, 2, 5}}) &&
               t.exec(QStringLiteral("update show_all set wz_money = 49.99 where code = 'XS1'")) &&
               t.exec(QStringLiteral("update toxf_all set wz_money = 9.98 where code = 'XT1'"));
    if (name == u"a name with a comma")
        return save(t, {"show", "XS1", d, K1}, {{G2, 1, 3, 0, QStringLiteral("厚,2mm")}});
    if (name == u"stock-in and return")
        return save(t, {"in", "JH1", d, S1}, {{G1, 10, 5, 20}}) && save(t, {"togf", "TG1", d, S1}, {{G1, 2, 5, 20}});
    // Only the stock-in moves, from 10 x 5 x 1.2 = 60 to 59.95. The return keeps its 12, so the
    // total expected is 47.95.
    if (name == u"stored stock-in money")
        return save(t, {"in", "JH1", d, S1}, {{G1, 10, 5, 20}}) && save(t, {"togf", "TG1", d, S1}, {{G1, 2, 5, 20}}) &&
               t.exec(QStringLiteral("update in_all set all_money = 59.95 where code = 'JH1'"));
    // XS0 on 4 March and XS9 and XT9 on 7 March must never be listed. The five bills inside differ
    // in customer, warehouse, department, handler, goods and remark, so that a filter picks out a
    // recognisable few. G9 is the goods the master lacks.
    if (name == u"sales")
        // From 5 to 6 March, and beside them.
        return save(t, {"show", "XS0", before, K1}, {{G1, 1, 1}}) && save(t, {"show", "XS9", after, K1}, {{G1, 1, 1}}) &&
               save(t, {"toxf", "XT9", after, K1}, {{G1, 1, 1}}) &&
               save(t, {"show", "XS1", d, K1}, {{G1, 10, 5, 0, QStringLiteral("b")}}) &&
               save(t, {"show", "XS2", next, K2, branch}, {{G2, 1, 3, 0, QStringLiteral("z")}}) &&
               save(t, {"show_xk", "XS3", d, K3, QStringLiteral("总仓"), other, QStringLiteral("王五")}, {{G3, 2, 1, 0, QStringLiteral("a")}}) &&
               save(t, {"show_tie", "XS4", next, K1, QStringLiteral("总仓"), other}, {{QStringLiteral("G9"), 1, 7}}) &&
               save(t, {"toxf", "XT1", d, K1}, {{G1, 2, 5, 0, QStringLiteral("c")}});
    // The range here is 4 to 5 March, so JH0 on the 3rd and JH9 on the 6th stay out. JH2 is alone
    // on the earlier day, which shows whether the date or the chosen field leads an order.
    if (name == u"purchases")
        // From 4 to 5 March, and beside them.
        return save(t, {"in", "JH0", before.addDays(-1), S1}, {{G1, 1, 1}}) && save(t, {"in", "JH9", next, S1}, {{G1, 1, 1}}) &&
               save(t, {"in", "JH1", d, S1}, {{G1, 10, 5, 20, QStringLiteral("b")}}) &&
               save(t, {"togf", "TG1", d, S1}, {{G1, 2, 5, 20, QStringLiteral("a")}}) &&
               save(t, {"in", "JH3", d, S2}, {{G3, 1, 2, 0, QStringLiteral("c")}}) &&
               save(t, {"in_gy", "JH2", before, S2, branch}, {{G2, 3, 1}});
    // A misspelt name in a data row ends here: the caller's QVERIFY fails and the log gives the
    // name, instead of a run over a database without bills.
    qWarning() << "no fixture" << name;
    return false;
}

// The list run over the fixture with the boxes; "picked=CODE" among them
// is the party picked (its name the party box's text).
listing::Outcome run(listing::List& list, Side side, const QDate& from, const QDate& to, const QString& sort, QStringList boxes)
{
    // The list of boxes is this function's own copy, so taking an entry out leaves the test's data
    // row as it was.
    QString picked;
    for (qsizetype i = 0; i < boxes.size(); ++i)
        if (boxes.at(i).startsWith(u"picked=")) {
            // The entry has to leave the list before criteria() reads the boxes, as it names no
            // box of the form. "picked=" is 7 characters, so "picked=K003" gives "K003". The loop
            // stops at once, as only one party can be picked.
            picked = boxes.takeAt(i).mid(7);
            break;
        }
    // The code is added after criteria() has put the typed name into the same party value, so a
    // picked party carries both, and the run is expected to go by the code.
    listing::Criteria c = criteria(from, to, sort, boxes);
    if (!picked.isEmpty())
        c.values[journals::partyFilter(side)].code = picked;
    return list.run(c);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of its _data twin. A test that needs a database makes its own TestDb inside the function, so no
// row sees another's bills and a test can drop or empty tables freely.
class TestJournals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, ahead of the first test, so the kinds are registered before a bill
    // is saved under a name such as "show" or "togf".
    void initTestCase() { registerAllKinds(); }

    // Every line and return line of the range as the bills stored them, the
    // returns negated; the totals, money to the cent.
    void figures_data()
    {
        // The column names must match the QFETCH variables in figures() letter for letter; Qt
        // looks them up by name at run time. "money" is compared with total 0 and "quantity" with
        // total 1.
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("quantity");
        // The header line comes from the spec itself, so these rows test the figures only. The
        // wording of the headers is held by csvHeaders(), which spells it out.
        const QString sales = journals::spec(Side::Sales).csv.header.join(u',') + u'\n';
        const QString purchases = journals::spec(Side::Purchase).csv.header.join(u',') + u'\n';
        // The sale gives 10 x 5 = 50 and the return 2 x 5 = 10 with its sign turned, so the totals
        // are 50 - 10 = 40 and 10 - 2 = 8. The price 5 and the discount 100 keep their sign on the
        // return line.
        QTest::newRow("a sale of 10 and a return of 2: 8 and 40")
            << Side::Sales << "sale and return"
            << sales + "2024-03-05,,,G1,螺丝,M6,个,10,5,100,50,0,0,50,,,总仓,东方商行,XS1,销售部,张三,\n"
                       "2024-03-05,,,G1,螺丝,M6,个,-2,5,100,-10,0,0,-10,,,总仓,东方商行,XT1,销售部,张三,"
            << "40" << "8";
        // At 13 percent the sale's 50 carries 6.5 of tax and comes to 56.5; the return's 10
        // carries 1.3 and comes to 11.3, both negated. The rate itself stays 13. The money total
        // is 50 - 10 = 40, so it sums 金额 without the tax.
        QTest::newRow("a taxed return shows its rate, its tax and 小计 negated")
            << Side::Sales << "taxed sale and return"
            << sales + "2024-03-05,,,G1,螺丝,M6,个,10,5,100,50,13,6.5,56.5,,,总仓,东方商行,XS1,销售部,张三,\n"
                       "2024-03-05,,,G1,螺丝,M6,个,-2,5,100,-10,13,-1.3,-11.3,,,总仓,东方商行,XT1,销售部,张三,"
            << "40" << "8";
        // 金额 follows the stored 49.99 and 9.98 while 小计 keeps the stored 50 and 10, so each column
        // is read from its own field. The total is 49.99 - 9.98 = 40.01.
        QTest::newRow("stored money kept beside a return")
            << Side::Sales << "stored money"
            << sales + "2024-03-05,,,G1,螺丝,M6,个,10,5,100,49.99,0,0,50,,,总仓,东方商行,XS1,销售部,张三,\n"
                       "2024-03-05,,,G1,螺丝,M6,个,-2,5,100,-9.98,0,0,-10,,,总仓,东方商行,XT1,销售部,张三,"
            << "40.01" << "8";
        // The commas sit in the goods name and in the remark. Without the quotes the row would
        // split into 24 fields instead of 22 and shift what follows them.
        QTest::newRow("a name and a remark with a comma, one field each")
            << Side::Sales << "a name with a comma"
            << sales + "2024-03-05,,\"厚,2mm\",G2,\"螺母,大号\",M8,个,1,3,100,3,0,0,3,,,总仓,东方商行,XS1,销售部,张三," << "3" << "1";
        // Unlike the sales journal, 金额 here includes the tax: 10 x 5 x 1.2 = 60 and 2 x 5 x 1.2 =
        // 12, so the total is 60 - 12 = 48. The price column still shows 5, before tax.
        QTest::newRow("a stock-in of 10 at tax 20 and a return of 2: 60 and -12")
            << Side::Purchase << "stock-in and return"
            << purchases + "2024-03-05,,G1,螺丝,M6,个,10,5,20,60,总仓,华南五金,JH1,销售部,张三,\n"
                           "2024-03-05,,G1,螺丝,M6,个,-2,5,20,-12,总仓,华南五金,TG1,销售部,张三,"
            << "48" << "8";
        QTest::newRow("stored stock-in money kept beside a return")
            << Side::Purchase << "stored stock-in money"
            << purchases + "2024-03-05,,G1,螺丝,M6,个,10,5,20,59.95,总仓,华南五金,JH1,销售部,张三,\n"
                           "2024-03-05,,G1,螺丝,M6,个,-2,5,20,-12,总仓,华南五金,TG1,销售部,张三,"
            << "47.95" << "8";
    }

    void figures()
    {
        QFETCH(Side, side);
        QFETCH(QString, fixture);
        QFETCH(QString, csv);
        QFETCH(QString, money);
        QFETCH(QString, quantity);
        TestDb t;
        TESTDB_VERIFY(t);
        // The QString fetched above is also called fixture and hides the function; the leading ::
        // reaches past it to the one in the unnamed namespace.
        QVERIFY(::fixture(t, fixture));
        listing::List list(t.g(), journals::spec(side));
        const listing::Outcome o = list.run(criteria(kDay, kDay, QStringLiteral("商品代码")));
        // A refused run explains itself in message and a failed one in error, so both are joined
        // to show the reason whichever it was.
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        QCOMPARE(csvText(list, t.dir()), csv);
        QCOMPARE(list.totalText(0), money);
        QCOMPARE(list.totalText(1), quantity);
    }

    // Which bills a run lists and in which order, by the filters and the
    // sort: the range's both ends, a party picked, typed exactly, typed in
    // part or unknown, the warehouse, the department with and without a
    // handler, each keyword field, a goods missing from the master.
    void filtersAndOrders_data()
    {
        // A box is written "name=text" for a ticked filter with its text. A leading "-" leaves the
        // text in place but the box unticked, and such a filter must have no effect.
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("bills");
        const Side S = Side::Sales, P = Side::Purchase;
        const QString code = QStringLiteral("商品代码"), remark = QStringLiteral("备注");
        // The goods code orders the lines within a day, not across the range: 5 March gives G1,
        // G1, G3 and only then 6 March gives G2, G9. Sorted by code alone, XS2 with G2 would come
        // before XS3 with G3.
        const QStringList allSales{"XS1", "XT1", "XS3", "XS2", "XS4"};
        // The same rule for purchases: JH2 on 4 March leads although its G2 sorts after G1, then 5
        // March follows with G1, G1, G3.
        const QStringList allPurchases{"JH2", "JH1", "TG1", "JH3"};
        QTest::newRow("sales: both ends of the range, by goods code") << S << code << QStringList{} << allSales;
        // Here the customer leads and the date comes second: K001 has XS1 and XT1 on the 5th and
        // XS4 on the 6th, then K002, then K003, whose XS3 is dated the 5th and still comes last.
        QTest::newRow("sales by customer code, returns among them") << S << "客户" << QStringList{} << QStringList{"XS1", "XT1", "XS4", "XS2", "XS3"};
        // Within the 5th the remarks run a, b, c. The 6th follows with XS4, which has no remark,
        // and then XS2 with z. An order by remark alone would not put the empty one in the middle.
        QTest::newRow("sales by remark") << S << remark << QStringList{} << QStringList{"XS3", "XS1", "XT1", "XS4", "XS2"};
        // K001 and K003 share the name 东方商行, so the typed name brings the bills of both. The next
        // row picks K003 under that same name and must get XS3 alone.
        QTest::newRow("customer typed exactly: both of that name") << S << code << QStringList{"xfmc=东方商行"}
                                                                   << QStringList{"XS1", "XT1", "XS3", "XS4"};
        QTest::newRow("customer picked: its code alone") << S << code << QStringList{"xfmc=东方商行", "picked=K003"} << QStringList{"XS3"};
        QTest::newRow("customer typed in part") << S << code << QStringList{"xfmc=商行二"} << QStringList{"XS2"};
        QTest::newRow("customer unknown: nothing") << S << code << QStringList{"xfmc=西方"} << QStringList{};
        QTest::newRow("customer not ticked") << S << code << QStringList{"-xfmc=西方"} << allSales;
        QTest::newRow("warehouse") << S << code << QStringList{"store=分仓"} << QStringList{"XS2"};
        QTest::newRow("warehouse not ticked") << S << code << QStringList{"-store=分仓"} << allSales;
        QTest::newRow("department alone") << S << code << QStringList{"department=工程部"} << QStringList{"XS3", "XS4"};
        // XS3 and XS4 are both of 工程部, but only XS3 was handled by 王五; XS4 has the handler save
        // gives by default.
        QTest::newRow("department and handler") << S << code << QStringList{"department=工程部", "name1=王五"} << QStringList{"XS3"};
        QTest::newRow("department not ticked: no handler either")
            << S << code << QStringList{"-department=工程部", "-name1=王五"} << allSales;
        QTest::newRow("goods code, letter case aside") << S << code << QStringList{"sele=商品代码", "name=g1"} << QStringList{"XS1", "XT1"};
        QTest::newRow("goods name") << S << code << QStringList{"sele=商品名称", "name=螺母"} << QStringList{"XS2"};
        QTest::newRow("goods shape") << S << code << QStringList{"sele=规格/型号", "name=d8"} << QStringList{"XS3"};
        // The % has to match as a plain character in the barcode. The row after it tries "6%2",
        // which must find nothing, so the keyword must be escaped before it reaches a LIKE pattern
        // or be compared without one.
        QTest::newRow("barcode holding %") << S << code << QStringList{"sele=条形码", "name=0%1"} << QStringList{"XS3"};
        QTest::newRow("% is no wildcard") << S << code << QStringList{"sele=条形码", "name=6%2"} << QStringList{};
        // With no keyword field chosen the typed word is ignored and the full list comes back, not
        // an empty one.
        QTest::newRow("a keyword without its field") << S << code << QStringList{"name=g1"} << allSales;
        // No master record exists for G9, so the filter must look at the code on the bill's line.
        // An inner join to the master would lose XS4 here and in the unfiltered lists.
        QTest::newRow("a goods missing from the master") << S << code << QStringList{"sele=商品代码", "name=G9"} << QStringList{"XS4"};
        QTest::newRow("purchases: both ends of the range") << P << code << QStringList{} << allPurchases;
        // As with customers, the supplier leads and the date follows: C00001 has JH1 and TG1, then
        // C00002 has JH2 of the 4th before JH3 of the 5th.
        QTest::newRow("purchases by supplier code") << P << "供应商" << QStringList{} << QStringList{"JH1", "TG1", "JH2", "JH3"};
        QTest::newRow("purchases by remark") << P << remark << QStringList{} << QStringList{"JH2", "TG1", "JH1", "JH3"};
        QTest::newRow("supplier typed in part: both") << P << code << QStringList{"gfmc=五金"} << allPurchases;
        QTest::newRow("supplier typed exactly") << P << code << QStringList{"gfmc=华北五金"} << QStringList{"JH2", "JH3"};
        QTest::newRow("supplier picked, its return too") << P << code << QStringList{"gfmc=华南五金", "picked=C00001"}
                                                         << QStringList{"JH1", "TG1"};
        QTest::newRow("stock-in warehouse") << P << code << QStringList{"store=分仓"} << QStringList{"JH2"};
    }

    void filtersAndOrders()
    {
        QFETCH(Side, side);
        QFETCH(QString, sort);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, bills);
        TestDb t;
        TESTDB_VERIFY(t);
        const bool sales = side == Side::Sales;
        QVERIFY(fixture(t, sales ? QStringLiteral("sales") : QStringLiteral("purchases")));
        listing::List list(t.g(), journals::spec(side));
        // Sales run from 5 to 6 March and purchases from 4 to 5 March. Both ends hold bills that
        // must be listed, and the fixtures keep others just outside.
        const QDate from = sales ? kDay : kDay.addDays(-1), to = from.addDays(1);
        const listing::Outcome o = run(list, side, from, to, sort, boxes);
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        // Each bill of these two fixtures has a single line, so the column of bill codes names the
        // listed lines one for one, in their order.
        QCOMPARE(column(list, QStringLiteral("code")), bills);
    }

    // 销售方式 shows the sub-kind (none for a weight bill); 下单日期 the
    // order's date where the order is stored; the invoice and the names of
    // a goods missing from the master empty.
    void subKindsOrdersAndNames()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // Only the order DD1 is stored. XS2 below refers to DD9, which is not, so its order code
        // must still show while its order date stays empty.
        QVERIFY(t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm) values ('DD1', ?, 'K001')"), {QDate(2024, 2, 20)}));
        const QVariantMap ordered{{QStringLiteral("reshow_code"), QStringLiteral("DD1")},
                                  {QStringLiteral("fpdm"), QStringLiteral("F1")},
                                  {QStringLiteral("fphm"), QStringLiteral("H1")},
                                  {QStringLiteral("explain"), QStringLiteral("说明1")}};
        const QString K1 = QStringLiteral("K001");
        QVERIFY(save(t, {"show", "XS1", kDay, K1, QStringLiteral("总仓"), QStringLiteral("销售部"), QStringLiteral("张三"), ordered},
                     {{QStringLiteral("G1"), 1, 1}}));
        QVERIFY(save(t, {"show", "XS2", kDay, K1, QStringLiteral("总仓"), QStringLiteral("销售部"), QStringLiteral("张三"),
                         {{QStringLiteral("reshow_code"), QStringLiteral("DD9")}}},
                     {{QStringLiteral("G2"), 1, 1}}));
        QVERIFY(save(t, {"show_xk", "XS3", kDay, K1}, {{QStringLiteral("G3"), 1, 1}}));
        QVERIFY(save(t, {"show_ls", "XS4", kDay, K1}, {{QStringLiteral("G1"), 1, 1}}));
        // This one bill covers two cases: its kind gives an empty 销售方式, and its goods G9 has no
        // master record, so the name is empty while the code stays.
        QVERIFY(save(t, {"show_tie", "XS5", kDay, K1}, {{QStringLiteral("G9"), 1, 1}}));
        listing::List list(t.g(), journals::spec(Side::Sales));
        QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("商品代码"))).state, listing::Outcome::Done);
        // All five bills are of one day, so the goods code decides: G1 for XS1 and XS4, then G2,
        // G3 and G9. The lists compared below follow this order of bills, not the order of saving.
        QCOMPARE(column(list, QStringLiteral("code")), (QStringList{"XS1", "XS4", "XS2", "XS3", "XS5"}));
        QCOMPARE(column(list, QStringLiteral("type")), (QStringList{"销售", "零售", "销售", "现款", ""}));
        QCOMPARE(column(list, QStringLiteral("reshow_code")), (QStringList{"DD1", "", "DD9", "", ""}));
        QCOMPARE(column(list, QStringLiteral("reshow_date1")), (QStringList{"2024-02-20", "", "", "", ""}));
        QCOMPARE(column(list, QStringLiteral("fpdm")), (QStringList{"F1", "", "", "", ""}));
        QCOMPARE(column(list, QStringLiteral("explain")).first(), QStringLiteral("说明1"));
        QCOMPARE(column(list, QStringLiteral("wz_name")), (QStringList{"螺丝", "螺丝", "螺母,大号", "垫圈", ""}));
        QCOMPARE(column(list, QStringLiteral("wz_code")).last(), QStringLiteral("G9"));
    }

    // The money total to the cent, halves to even; the quantity as summed;
    // none: "0".
    void totals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // The money is 0.1 x 0.125 = 0.0125 and 0.2 x 0.1 = 0.02, together 0.0325, shown as 0.03.
        // The quantities matter too: 0.1 + 0.2 as doubles is slightly more than 0.3, and the text
        // must still read "0.3".
        QVERIFY(save(t, {"show", "XS1", kDay, QStringLiteral("K001")}, {{QStringLiteral("G1"), 0.1, 0.125}, {QStringLiteral("G2"), 0.2, 0.1}}));
        listing::List list(t.g(), journals::spec(Side::Sales));
        QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("备注"))).state, listing::Outcome::Done);
        QCOMPARE(list.totalText(0), QStringLiteral("0.03"));
        QCOMPARE(list.totalText(1), QStringLiteral("0.3"));
        // The same list runs again over a day without bills, so the total must come from the new
        // run and keep nothing of the 0.03 before it.
        QCOMPARE(list.run(criteria(kDay.addDays(1), kDay.addDays(1), QStringLiteral("备注"))).state, listing::Outcome::Done);
        QCOMPARE(list.totalText(0), QStringLiteral("0"));
    }

    // Without a sort order nothing runs; a reversed range lists nothing.
    void refusalsAndReversedRange_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("refused");
        QTest::newRow("sales without a sort order") << Side::Sales << "" << kDay << true;
        QTest::newRow("purchases without a sort order") << Side::Purchase << "" << kDay << true;
        // The range ends on kDay in the test, so a start one day later turns it round: 6 March to
        // 5 March. That is no refusal, and the run ends as Done.
        QTest::newRow("sales, from after to") << Side::Sales << "商品代码" << kDay.addDays(1) << false;
        QTest::newRow("purchases, from after to") << Side::Purchase << "备注" << kDay.addDays(1) << false;
    }

    void refusalsAndReversedRange()
    {
        QFETCH(Side, side);
        QFETCH(QString, sort);
        QFETCH(QDate, from);
        QFETCH(bool, refused);
        TestDb t;
        TESTDB_VERIFY(t);
        // The fixture has bills on kDay, so an empty list below is the work of the reversed range
        // and not of an empty database.
        QVERIFY(fixture(t, side == Side::Sales ? QStringLiteral("sale and return") : QStringLiteral("stock-in and return")));
        listing::List list(t.g(), journals::spec(side));
        const listing::Outcome o = list.run(criteria(from, kDay, sort));
        if (refused) {
            QCOMPARE(o.state, listing::Outcome::Refused);
            QCOMPARE(o.message, QStringLiteral("请选择排序方式"));
            // A refusal has to come before any query: the result is not even marked as run, unlike
            // the reversed range, which runs and finds no rows.
            QVERIFY(!list.result().ran);
        } else {
            QCOMPARE(o.state, listing::Outcome::Done);
            QVERIFY(list.result().rows.isEmpty());
        }
    }

    void csvHeaders_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("header");
        QTest::newRow("sales, 22 columns") << Side::Sales
                                           << "销售日期,订单日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,折扣(%),金额,税率(%),税款,小计,"
                                              "发票代码,发票号码,出仓仓库,客户,销售单号,部门,经手人,说明";
        QTest::newRow("purchases, 16 columns, 出仓仓库 as it stands")
            << Side::Purchase << "进仓日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,税率(%),金额,出仓仓库,供应商,进仓单号,部门,经手人,说明";
    }

    void csvHeaders()
    {
        QFETCH(Side, side);
        QFETCH(QString, header);
        const listing::Spec& s = journals::spec(side);
        QCOMPARE(s.csv.header.join(u','), header);
        // Headers and columns are paired by position, so a title added without its column, or the
        // other way round, would put the later titles over the wrong figures.
        QCOMPARE(s.csv.header.size(), s.csv.columns.size());
    }

    // The three printed lists read back: title, the run's dates, warehouse
    // and party, the columns, the totals in figures and capitals.
    void printed_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("unwanted");
        // The texts are matched as printed, punctuation included: 储存仓库 is followed by a half-width
        // colon, the other labels by full-width ones.
        const QStringList common{"查询日期：从2024-03-05到2024-03-05", "储存仓库:分仓", "小计：", "金额合计(大写)：", "打印：", "页码1"};
        // One unit at 1234.5 prints as ￥1234.5元 and in capitals as 1234 yuan and 5 jiao. The
        // unwanted texts tell the two sales layouts apart: this one has no 下单日期 or 厚度, the second
        // has no 商品代码.
        QTest::newRow("打印1") << "sales 1"
                             << common + QStringList{"本公司销售流水账", "客户：东方商行", "销售日期", "商品代码", "单价", "备注",
                                                     "2024-03-05", "螺丝", "￥1234.5元", "壹仟贰佰叁拾肆元伍角"}
                             << QStringList{"下单日期", "厚度"};
        QTest::newRow("打印2") << "sales 2"
                             << common + QStringList{"本公司销售流水账", "客户：东方商行", "下单日期", "销售日期", "厚度", "2024-02-20",
                                                     "￥1234.5元", "壹仟贰佰叁拾肆元伍角"}
                             << QStringList{"商品代码"};
        QTest::newRow("进仓流水账") << "purchases"
                                  << common + QStringList{"本公司进仓流水账", "供应商：华南五金", "进仓日期", "税率(%)", "￥1234.5元",
                                                          "壹仟贰佰叁拾肆元伍角"}
                                  << QStringList{"客户："};
    }

    void printed()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, unwanted);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm) values ('DD1', ?, 'K001')"), {QDate(2024, 2, 20)}));
        const bool sales = layout.startsWith(u"sales");
        const Side side = sales ? Side::Sales : Side::Purchase;
        const QVariantMap header{{QStringLiteral("reshow_code"), QStringLiteral("DD1")}};
        // The bill is stored in 分仓, not the default 总仓, so that the warehouse filter below finds
        // it and the page head has that name to show.
        QVERIFY(save(t, {sales ? "show" : "in", "B1", kDay, sales ? QStringLiteral("K001") : QStringLiteral("C00001"), QStringLiteral("分仓"),
                         QStringLiteral("销售部"), QStringLiteral("张三"), header},
                     {{QStringLiteral("G1"), 1, 1234.5}}));
        listing::List list(t.g(), journals::spec(side));
        // The party and the warehouse are ticked as filters because the page head is expected to
        // name both.
        const QString party = sales ? QStringLiteral("xfmc=东方商行") : QStringLiteral("gfmc=华南五金");
        QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("商品代码"), {party, QStringLiteral("store=分仓")})).state,
                 listing::Outcome::Done);
        plat::print::RecordingPrintOutput out;
        // Both sales layouts print from the same finished run. Only the second goes through
        // journals::printSecond; the first one and the purchase list use the general
        // listing::print.
        QVERIFY(layout == u"sales 2" ? journals::printSecond(list, out) : listing::print(list, out));
        QCOMPARE(out.jobs().size(), 1);
        const plat::print::Document& doc = out.last().doc;
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("journal.pdf")));
        // One page of 210 by 297 mm, which is A4 upright.
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        PTEST_VERIFY(pdftext::missing(pdf.text, wanted));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, unwanted));
        // The spaces of the layout name become underscores and the backend's name is added, as in
        // "journal_sales_1_" plus the backend, so runs on different databases keep separate
        // pictures.
        QVERIFY(ptest::keepPicture(plat::print::renderPage(doc, 0, 100),
                                   QStringLiteral("journal_%1_").arg(QString(layout).replace(u' ', u'_')) + TestDb::backendName()));
    }

    // Nothing to print: "没有数据，不能打印", no preview, from either layout.
    void nothingToPrint()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        listing::List list(t.g(), journals::spec(Side::Sales));
        // The run itself succeeds with no rows, so it is the printing that has to refuse, not the
        // listing.
        QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("商品代码"))).state, listing::Outcome::Done);
        plat::print::RecordingPrintOutput out;
        // The message is expected twice, once for each layout tried below; allMet() at the end
        // fails if either call stayed silent.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印")).expect(QStringLiteral("没有数据，不能打印"));
        QVERIFY(!listing::print(list, out));
        QVERIFY(!journals::printSecond(list, out));
        QVERIFY(out.jobs().isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
    }

    // A failed statement ends the run with the database's message.
    void aFailedStatement()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t, QStringLiteral("sale and return")));
        // The sales table is still there, so this checks that losing the returns alone fails the
        // whole run instead of listing the sales without them.
        QVERIFY(t.exec(QStringLiteral("drop table toxf_all")));
        listing::List list(t.g(), journals::spec(Side::Sales));
        const listing::Outcome o = list.run(criteria(kDay, kDay, QStringLiteral("商品代码")));
        QCOMPARE(o.state, listing::Outcome::Failed);
        // The table's name is looked for in any letter case, since a database may report it in its
        // own spelling.
        QVERIFY2(o.error.contains(QStringLiteral("toxf_all"), Qt::CaseInsensitive), qPrintable(o.error));
        QVERIFY(list.result().rows.isEmpty());
    }

    // Every number comes as a real, an empty one of a return line as 0 (not
    // an integer, not -0), every text as text and the day as a date: a
    // return line alone (the first row gives the driver its columns' types)
    // and beside a stored line.
    void valuesTypedAsTheirColumns_data()
    {
        // "emptied" is the statement that clears the return line's figures. "alone" deletes the
        // sale or stock-in lines so that the return is the first row, and is empty where both
        // lines stay.
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("alone");
        // The quantity is set to 0 and the other figures to null, the two values a sign change
        // handles badly: turning 0.0 gives -0.0, and a null stays null unless it is replaced.
        const QString sales = QStringLiteral("update toxf_all set wz_num = 0, tax_rate = null, wz_money = null, tax_money = null, all_money = null");
        // For purchases the list shows its money as all_money, while the statement empties
        // wz_money in the return's table; the check at the end therefore asks for all_money.
        const QString purchases = QStringLiteral("update togf_all set wz_num = 0, tax_rate = null, wz_money = null");
        QTest::newRow("a sales return alone") << Side::Sales << "taxed sale and return" << sales << "delete from show_all";
        QTest::newRow("a sales return beside a sale") << Side::Sales << "taxed sale and return" << sales << "";
        QTest::newRow("a purchase return alone") << Side::Purchase << "stock-in and return" << purchases << "delete from in_all";
        QTest::newRow("a purchase return beside a stock-in") << Side::Purchase << "stock-in and return" << purchases << "";
    }

    void valuesTypedAsTheirColumns()
    {
        QFETCH(Side, side);
        QFETCH(QString, fixture);
        QFETCH(QString, emptied);
        QFETCH(QString, alone);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(::fixture(t, fixture));
        QVERIFY(t.exec(emptied));
        QVERIFY(alone.isEmpty() || t.exec(alone));
        listing::List list(t.g(), journals::spec(side));
        QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("商品代码"))).state, listing::Outcome::Done);
        const plat::Rows& rows = list.result().rows;
        // Two rows with the sale or stock-in kept, one with the return alone. The count also shows
        // that the delete above took effect.
        QCOMPARE(rows.size(), qsizetype(alone.isEmpty() ? 2 : 1));
        for (const listing::Column& c : list.spec().columns) {
            const int at = rows.column(c.column);
            QVERIFY2(at >= 0, qPrintable(c.column));
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QVariant v = rows.value(r, at);
                const QString where = QStringLiteral("%1 of row %2: %3").arg(c.column).arg(r).arg(QString::fromLatin1(v.typeName()));
                switch (c.kind) {
                case listing::Column::Kind::Number:
                    QVERIFY2(v.typeId() == QMetaType::Double, qPrintable(where));
                    break;
                case listing::Column::Kind::Date:
                    // The day must be readable as a date on any backend, but only Postgres is held
                    // to returning a real QDate.
                    QVERIFY2(plat::toDate(v) == kDay, qPrintable(where));
                    if (t.db().backend() == plat::Backend::Postgres)
                        QVERIFY2(v.typeId() == QMetaType::QDate, qPrintable(where));
                    break;
                default:
                    // A text may be null, for example a field nobody filled in, but when it has a
                    // value it must be a string and not a number or raw bytes.
                    QVERIFY2(v.isNull() || v.typeId() == QMetaType::QString, qPrintable(where));
                }
            }
        }
        // The return line's emptied figures.
        const QStringList emptiedColumns = side == Side::Sales ? QStringList{"wz_num", "tax_rate", "wz_money", "tax_money", "all_money"}
                                                               : QStringList{"wz_num", "tax_rate", "all_money"};
        // The return is the last row in both cases: alone it is the only one, and beside the other
        // line it shares the goods code and comes second.
        for (const QString& column : emptiedColumns) {
            const double v = rows.number(rows.size() - 1, rows.column(column));
            // -0.0 compares equal to 0, so the comparison alone would let it through; signbit
            // catches it.
            QVERIFY2(v == 0 && !std::signbit(v), qPrintable(column));
        }
    }

    // A run takes the same statements for 1,000 lines as for 10.
    void statementsWhateverTheLines_data()
    {
        QTest::addColumn<Side>("side");
        QTest::newRow("sales") << Side::Sales;
        QTest::newRow("purchases") << Side::Purchase;
    }

    void statementsWhateverTheLines()
    {
        QFETCH(Side, side);
        const bool sales = side == Side::Sales;
        QList<qint64> taken;
        // Each size gets a database of its own, so the second round counts neither the bills nor
        // the statements of the first.
        for (int n : {10, 1000}) {
            TestDb t;
            TESTDB_VERIFY(t);
            QVERIFY(seedWorld(t));
            QList<Line> lines;
            // The codes repeat after 500, so the large bill has 500 different goods and the small
            // one 10. A query for each line or for each goods would make the two counts differ.
            for (int i = 0; i < n; ++i)
                lines << Line{QStringLiteral("X%1").arg(i % 500), 1, 1};
            const QString party = sales ? QStringLiteral("K001") : QStringLiteral("C00001");
            QVERIFY(save(t, {sales ? "show" : "in", "B1", kDay, party}, lines));
            // The return takes the first half of the same lines, 5 or 500, so the list must hold
            // 15 or 1,500 rows.
            QVERIFY(save(t, {sales ? "toxf" : "togf", "R1", kDay, party}, lines.mid(0, n / 2)));
            listing::List list(t.g(), journals::spec(side));
            // This run is not counted. Statements needed only the first time fall here, and the
            // count around the second run is that of a repeated run alone.
            QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("备注"))).state, listing::Outcome::Done);
            const qint64 before = t.db().statementCount();
            QCOMPARE(list.run(criteria(kDay, kDay, QStringLiteral("备注"))).state, listing::Outcome::Done);
            taken << t.db().statementCount() - before;
            QCOMPARE(list.result().rows.size(), qsizetype(n + n / 2));
            // The rows go straight into the list: no working table, and the
            // journal's template stays empty.
            QVERIFY(list.table().isEmpty());
            QVariant stored;
            QVERIFY(t.db().scalar(QStringLiteral("select count(*) from %1").arg(sales ? QStringLiteral("show_lsz") : QStringLiteral("in_lsz")),
                                  {}, &stored));
            QCOMPARE(stored.toLongLong(), 0);
        }
        // The equality rules out a cost that grows with the lines, and the limit after it a fixed
        // one above a single statement.
        QCOMPARE(taken.at(1), taken.at(0));
        // The one select.
        QVERIFY2(taken.at(0) <= 1, qPrintable(QString::number(taken.at(0))));
    }
};

// QTEST_MAIN supplies main(). The class with Q_OBJECT lives in this .cpp, so moc's output has to
// be included after it, or the meta-object code would be missing at link time.
QTEST_MAIN(TestJournals)
#include "tst_journals.moc"
