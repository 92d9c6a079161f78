// The stock reports' routines: quantity, detail, value and alarm, their
// selections, sums, prices, and the CSV rows of their lists.

#include "app/kinds/all_kinds.h"
#include "core/money.h"
#include "inventory/stock_check.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_reports.h"
#include "platform/csv.h"
#include "platform/bound_rows.h"
#include "listing/list.h"
#include "stock_fixture.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <random>

using namespace stocktest;
using namespace stock_reports;

namespace {

// Copies the name, model and unit from wzdm into the new stock row, so the goods must be seeded
// before the call. A code that wzdm lacks still gets its row: goods.value(0) is then an empty
// record, its values read as empty strings, and the stock has no names, which is how value() makes
// G9.
bool putStock(TestDb& t, const QString& code, const QString& store, double num)
{
    QList<QSqlRecord> goods;
    t.db().select(QStringLiteral("select name, shape, units from wzdm where code = ?"), {code}, &goods);
    const QSqlRecord g = goods.value(0);
    return t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) values (?, ?, ?, ?, ?, ?)"),
                  {code, g.value(0).toString(), g.value(1).toString(), g.value(2).toString(), store, num});
}

// 总仓: G1 10, G2 0, G3 -2; 分仓: G1 5, G2 3.
bool quantityWorld(TestDb& t)
{
    // The chain stops at its first failure and returns false. seedWorld must come first, since
    // putStock reads the names that the later keyword cases look for. The 0 and the -2 are there
    // to show that the views keep rows without positive stock.
    return seedWorld(t) && putStock(t, QStringLiteral("G1"), kMain, 10) && putStock(t, QStringLiteral("G2"), kMain, 0) &&
           putStock(t, QStringLiteral("G3"), kMain, -2) && putStock(t, QStringLiteral("G1"), kBranch, 5) &&
           putStock(t, QStringLiteral("G2"), kBranch, 3);
}

// "code@store=num" of every result row, in the report's order.
QStringList listed(const Report& r)
{
    plat::Rows rows;
    // A failed read becomes a list of one telling string, so a comparison with the expected rows
    // fails with that text instead of looking like an empty report.
    if (!r.rows(&rows))
        return {QStringLiteral("read failed")};
    QStringList out;
    // Quantities go through money::numberText, so the expected strings carry no trailing decimals:
    // 10.0 reads "10" and 2.5 stays "2.5".
    for (qsizetype i = 0; i < rows.size(); ++i)
        out << QStringLiteral("%1@%2=%3")
                   .arg(rows.value(i, QStringLiteral("code1")).toString(), rows.value(i, QStringLiteral("store")).toString(),
                        money::numberText(rows.value(i, QStringLiteral("num")).toDouble()));
    return out;
}

// A result row by its column names.
QVariantMap rowOf(const Report& r, const QString& code, const QString& store)
{
    plat::Rows rows;
    r.rows(&rows);
    // Returns the first row that matches both code and warehouse, compared with regard to case, so
    // "g2" and "G2" are different rows here. When none matches, the empty map gives 0 or an empty
    // string for every column; where the presence of the row itself matters, test isEmpty() as
    // valueIsTheRowByRowValuation does.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.value(i, QStringLiteral("code1")).toString() == code && rows.value(i, QStringLiteral("store")).toString() == store) {
            QVariantMap row;
            for (int c = 0; c < rows.columns.size(); ++c)
                row.insert(rows.columns[c], rows.value(i, c));
            return row;
        }
    return {};
}

// The CSV rows of a report's list run with these choices (none when it
// did not run).
QList<plat::CsvRow> csvOf(TestDb& t, const listing::Spec& spec, const listing::Criteria& c)
{
    // Takes the same way as a listing with CSV export: the spec says which report runs, the
    // criteria carry its choices by key, and the CSV rows are read only after the run ended in
    // Done.
    listing::List list(t.g(), spec);
    return list.run(c).state == listing::Outcome::Done ? list.csvRows() : QList<plat::CsvRow>();
}

// Goods V01..V40 with purchases and stock in both warehouses, figures drawn
// from a fixed seed: quantities in thousandths (some negative, some 0),
// purchase money in cents, some lines priced 0; V39 has no purchases, V40
// only purchases priced 0, V41 is stock the goods master lacks.
bool valueWorld(TestDb& t)
{
    if (!seedWorld(t))
        return false;
    // The seed fixes the whole sequence of draws, so the figures are the same in each run. Every
    // draw moves the ones after it: adding, removing or reordering a bounded() call changes the
    // data of all later goods.
    QRandomGenerator rnd(1225);
    QList<QVariantList> goods, stock, lines;
    for (int i = 1; i <= 41; ++i) {
        // Pads the number to two digits, so 7 becomes V07, the spelling that the update statements
        // in valueIsTheRowByRowValuation_data address.
        const QString code = QStringLiteral("V%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i <= 40)
            goods << QVariantList{code, QStringLiteral("货品%1").arg(i), QStringLiteral("X%1").arg(i % 5), QStringLiteral("件")};
        // A draw of 0 to 59999 less 10000, over 1000, gives stock from -10.000 to 49.999. V41 gets
        // an empty name because it has no entry among the goods, and it has purchase lines like
        // the others, so it has a price although it is unknown.
        for (const QString& store : {kMain, kBranch})
            stock << QVariantList{code, i <= 40 ? QStringLiteral("货品%1").arg(i) : QString(), store,
                                  double(int(rnd.bounded(60000)) - 10000) / 1000};
        // V39 gets no lines, the other goods 1 to 4. The condition is settled once, in the loop's
        // initialiser; drawing it in the loop test would change the count on every pass.
        for (int n = 0, lineCount = i == 39 ? 0 : 1 + int(rnd.bounded(4)); n < lineCount; ++n) {
            const double num = double(1 + rnd.bounded(20000)) / 1000;
            // About one line in five is priced 0, the rest 0.001 to 99.999. For V40 the || stops
            // before the draw, so its price is 0 whatever the generator would give.
            const double price = i == 40 || rnd.bounded(5) == 0 ? 0 : double(1 + rnd.bounded(99999)) / 1000;
            // The money is the line's value in whole cents after adding 0, half a cent or a cent,
            // so it is not always quantity times price. For 2 at 1.5 the sums are 300, 300.5 and
            // 301 cents, stored as 3.00, 3.01 and 3.01. The average price therefore has to come
            // from the money and cannot be rebuilt from wz_price.
            lines << QVariantList{QStringLiteral("A%1").arg(i), code, num, price, double(qRound64(num * price * 100 + 0.5 * rnd.bounded(3))) / 100,
                                  kMain};
        }
    }
    // Exact halves: 0.125 of a cent and the like.
    lines << QVariantList{QStringLiteral("H"), QStringLiteral("V01"), 8.0, 0.125, 1.0, kMain};
    QString e;
    // The values of each list stand in the order of the column names given here, and a change to
    // one needs the same change to the other. The stock rows leave out model and unit. The three
    // inserts run in turn, and the first failure ends the chain.
    return plat::insertRows(t.db(), QStringLiteral("wzdm"),
                                  {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units")}, goods,
                                  &e) &&
           plat::insertRows(t.db(), QStringLiteral("kc_name_all"),
                                  {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("store"), QStringLiteral("num")}, stock,
                                  &e) &&
           plat::insertRows(t.db(), QStringLiteral("in_all"),
                                  {QStringLiteral("code"), QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
                                   QStringLiteral("all_money"), QStringLiteral("store")},
                                  lines, &e);
}

}  // namespace

// Each private slot is a test that Qt Test finds through the meta-object, and a slot ending in
// _data fills the table for the slot of the same name, which then runs once per row. Each test
// opens its own TestDb and seeds it, so no stock carries over from one to the next; the
// registration of kinds in initTestCase is the one step they share, and it runs before them.
class TestStockReports : public QObject {
    Q_OBJECT
private slots:
    // The stock sums count the lines of every kind registered.
    void initTestCase() { registerAllKinds(); }

    // sort is an index into sortChoices(): 0 orders by code, 1 by name and 2 by quantity. The
    // expected lists are compared in order, so each row tests the sorting along with the selection
    // and the sums.
    void quantityViews_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("rows");
        const auto s = [](const char* t) { return QString::fromUtf8(t); };
        QTest::newRow("one warehouse by code") << kMain << QString() << 0 << QStringList{s("G1@总仓=10"), s("G2@总仓=0"), s("G3@总仓=-2")};
        // Quantity sorts upwards, with stock below 0 ahead of stock at 0.
        QTest::newRow("one warehouse by quantity") << kMain << QString() << 2 << QStringList{s("G3@总仓=-2"), s("G2@总仓=0"), s("G1@总仓=10")};
        QTest::newRow("one warehouse, keyword") << kBranch << s("母") << 0 << QStringList{s("G2@分仓=3")};
        // Within one code the warehouse decides, and 分仓 comes before 总仓.
        QTest::newRow("all, rows by code") << kAllDetail << QString() << 0
                                           << QStringList{s("G1@分仓=5"), s("G1@总仓=10"), s("G2@分仓=3"), s("G2@总仓=0"), s("G3@总仓=-2")};
        // The keyword is part of the names 螺丝 and 螺母 but not of 垫圈, so G3 drops out. The four rows
        // left rise by quantity, 0, 3, 5, 10, which mixes the codes.
        QTest::newRow("all, rows, keyword by quantity") << kAllDetail << s("螺") << 2
                                                        << QStringList{s("G2@总仓=0"), s("G2@分仓=3"), s("G1@分仓=5"), s("G1@总仓=10")};
        // G1 is 10 + 5 and G2 is 0 + 3. The quantity order is asked for, yet the expected rows are
        // 15, 3, -2 in the order of the codes, not the rising order of the row views.
        QTest::newRow("all, summed") << kAllSummary << QString() << 2
                                     << QStringList{s("G1@全部仓库=15"), s("G2@全部仓库=3"), s("G3@全部仓库=-2")};
        // The small m finds the models M6 and M8, which shows that the summary's keyword covers
        // the model and ignores case; G3, model D8, is left out.
        QTest::newRow("all, summed, keyword in any case") << kAllSummary << s("m") << 1
                                                          << QStringList{s("G1@全部仓库=15"), s("G2@全部仓库=3")};
        QTest::newRow("keyword code") << kAllDetail << s("g3") << 0 << QStringList{s("G3@总仓=-2")};
        // In an SQL like pattern _ stands for one character and % for any run of them. Passed on
        // unescaped, either keyword would match the stock rows; taken literally, both find nothing
        // because no seeded text contains them.
        QTest::newRow("keyword _ is literal") << kAllDetail << s("_") << 0 << QStringList{};
        QTest::newRow("keyword % is literal") << kAllSummary << s("%") << 0 << QStringList{};
    }
    void quantityViews()
    {
        QFETCH(QString, view);
        QFETCH(QString, keyword);
        QFETCH(int, sort);
        QFETCH(QStringList, rows);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(quantityWorld(t));
        QuantityReport r(t.g());
        QVERIFY(r.ok());
        const Outcome o = r.run({view, keyword}, sortChoices().at(sort));
        // Uses QVERIFY2 so that a run that fails prints the outcome's own error text, and the rows
        // are compared only after a run that is done.
        QVERIFY2(o.done(), qPrintable(o.error));
        QCOMPARE(listed(r), rows);
    }

    // The summary takes names from the goods master, the rows from kc_name_all.
    void quantityNames()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(quantityWorld(t));
        // Changes the name in the stock rows alone. From here the two tables disagree about G1,
        // and the name a report shows tells which table it was read from.
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set wz_name = '旧名' where code1 = 'G1'")));
        QuantityReport r(t.g());
        QVERIFY(r.run({kAllDetail, {}}, sortChoices().first()).done());
        // The row view shows the name stored with the stock, while the summary below shows the
        // name and model of the goods master.
        QCOMPARE(rowOf(r, QStringLiteral("G1"), kMain).value(QStringLiteral("wz_name")).toString(), QStringLiteral("旧名"));
        QVERIFY(r.run({kAllSummary, {}}, sortChoices().first()).done());
        const QVariantMap g1 = rowOf(r, QStringLiteral("G1"), kAll);
        QCOMPARE(g1.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));
        QCOMPARE(g1.value(QStringLiteral("wz_type")).toString(), QStringLiteral("M6"));
        // The sum runs over the summed rows: 15 + 3 - 2.
        QCOMPARE(r.sum(QStringLiteral("num")), 16.0);
    }

    // Missing choices refuse before anything runs; opening quantities block.
    void refusalsAndBlock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(quantityWorld(t));
        QuantityReport q(t.g());
        // An empty warehouse is refused with a message of its own and leaves ran() false, so a
        // caller can tell a refusal from a report that ran and found nothing.
        Outcome o = q.run({QString(), QString()}, sortChoices().first());
        QCOMPARE(o.state, Outcome::Refused);
        QCOMPARE(o.message, QStringLiteral("仓库名不能为空"));
        QVERIFY(!q.ran());
        o = q.run({kMain, QString()}, QString());
        QCOMPARE(o.message, QStringLiteral("请选择排序方式"));
        AlarmReport a(t.g());
        // The three calls fix the order of the checks: kind, then warehouse, then quantity form.
        // The second call leaves out both the warehouse and the form and must name the warehouse.
        QCOMPARE(a.run(QString(), {kMain, {}}, AlarmReport::zeroChoices().first()).message, QStringLiteral("查询方式不能为空"));
        QCOMPARE(a.run(AlarmReport::kindChoices().first(), {QString(), {}}, QString()).message, QStringLiteral("仓库名不能为空"));
        QCOMPARE(a.run(AlarmReport::kindChoices().first(), {kMain, {}}, QString()).message, QStringLiteral("数量形式不能为空"));
        DetailReport d(t.g());
        QCOMPARE(d.run(QString(), QString(), QString()).message, QStringLiteral("仓库名不能为空"));

        // One row of opening quantity is enough to block. It is inserted after the refusals
        // because from here on a run with valid choices ends in Blocked.
        QVERIFY(t.exec(QStringLiteral("insert into kc_lastnum (code1, store, num) values ('G1', ?, 1)"), {kMain}));
        o = q.run({kMain, QString()}, sortChoices().first());
        QCOMPARE(o.state, Outcome::Blocked);
        // A blocked run leaves no rows to show. The detail report is blocked as well when asked
        // for all warehouses together, although the opening quantity belongs to one of them.
        QCOMPARE(q.rowCount(), 0);
        QCOMPARE(d.run(kAll, {}, {}).state, Outcome::Blocked);
    }

    // The movements of one warehouse and of all together; transfers net 0
    // over all; the keyword looks in the column chosen; a warehouse's net is
    // its running stock after a rebuild.
    void detail()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // The four documents are a purchase of 10 G1 into 总仓, a transfer of 4 from there to 分仓, an
        // issue of 1 from 分仓 and a purchase of 2.5 G2 into 分仓. That leaves G1 at 10 - 4 = 6 in 总仓
        // and 4 - 1 = 3 in 分仓.
        QVERIFY(storeLines(t, {QStringLiteral("in_all"), QStringLiteral("A"), kMain, QStringLiteral("G1"), 10, {}, 1, {}}));
        QVERIFY(storeLines(t, {QStringLiteral("chg_all"), QStringLiteral("B"), kBranch, QStringLiteral("G1"), 4, {}, 0, kMain}));
        QVERIFY(storeLines(t, {QStringLiteral("out_all"), QStringLiteral("C"), kBranch, QStringLiteral("G1"), 1, {}, -1, {}}));
        QVERIFY(storeLines(t, {QStringLiteral("in_all"), QStringLiteral("D"), kBranch, QStringLiteral("G2"), 2.5, {}, 1, {}}));
        DetailReport r(t.g());
        QVERIFY(r.run(kMain, {}, {}).done());
        QCOMPARE(listed(r), QStringList{QStringLiteral("G1@总仓=6")});
        QVariantMap g1 = rowOf(r, QStringLiteral("G1"), kMain);
        QCOMPARE(g1.value(QStringLiteral("in1")).toDouble(), 10.0);
        QCOMPARE(g1.value(QStringLiteral("chg_out")).toDouble(), 4.0);
        // A kind of movement that did not occur is null, not 0, and the CSV row at the end of this
        // test shows such columns as empty fields.
        QVERIFY(g1.value(QStringLiteral("chg_in")).isNull());
        QCOMPARE(g1.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));

        // Over all warehouses the transfer is counted on both sides, 4 in and 4 out, so it shows
        // in the columns but leaves the net at 10 + 4 - 4 - 1 = 9.
        QVERIFY(r.run(kAll, {}, {}).done());
        QCOMPARE(listed(r), (QStringList{QStringLiteral("G1@全部仓库=9"), QStringLiteral("G2@全部仓库=2.5")}));
        g1 = rowOf(r, QStringLiteral("G1"), kAll);
        QCOMPARE(g1.value(QStringLiteral("chg_in")).toDouble(), 4.0);
        QCOMPARE(g1.value(QStringLiteral("chg_out")).toDouble(), 4.0);
        QCOMPARE(g1.value(QStringLiteral("out1")).toDouble(), 1.0);

        // 丝 is in G1's name but in no model, so the same keyword finds one row or none depending
        // on the column. The code search with g2 shows that case is ignored here too.
        QVERIFY(r.run(kAll, QStringLiteral("丝"), QStringLiteral("商品名称")).done());
        QCOMPARE(listed(r), QStringList{QStringLiteral("G1@全部仓库=9")});
        QVERIFY(r.run(kAll, QStringLiteral("丝"), QStringLiteral("规格/型号")).done());
        QCOMPARE(listed(r), QStringList{});
        QVERIFY(r.run(kAll, QStringLiteral("g2"), QStringLiteral("商品代码")).done());
        QCOMPARE(listed(r), QStringList{QStringLiteral("G2@全部仓库=2.5")});
        QVERIFY(r.run(kAll, QStringLiteral("g2"), QString()).done());  // no column chosen: no filter
        QCOMPARE(r.rowCount(), 2);

        // The rebuild must come before the comparison, as the test holds each net against the
        // running stock that the rebuild leaves.
        QCOMPARE(stock_check::rebuild(t.g()).state, stock_check::Outcome::Done);
        for (const QString& store : {kMain, kBranch}) {
            QVERIFY(r.run(store, {}, {}).done());
            plat::Rows rows;
            QVERIFY(r.rows(&rows));
            for (qsizetype i = 0; i < rows.size(); ++i)
                QCOMPARE(rows.value(i, QStringLiteral("num")).toDouble(),
                         stock(t, rows.value(i, QStringLiteral("code1")).toString(), store));
            // The loop above checks the rows the report lists; the equal count shows that the
            // warehouse has no stock row that the report leaves out.
            QCOMPARE(rows.size(), t.scalar(QStringLiteral("select count(*) from kc_name_all where store = ?"), {store}).toInt());
        }
        const QList<plat::CsvRow> csv = csvOf(t, stock_lists::detail(), listing::Criteria().set(QStringLiteral("store"), kBranch));
        QCOMPARE(stock_lists::detail().csv.header.size(), 18);
        // G1 in 分仓: the four goods fields, the net 3 in the fifth field, the 4 transferred in in
        // the ninth and the 1 issued in the thirteenth. The position of each figure matters, so a
        // column moved in the list's definition fails here.
        QCOMPARE(plat::csvTexts(csv.first()), (QStringList{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"),
                                           QStringLiteral("3"), QString(), QString(), QString(), QStringLiteral("4"), QString(),
                                           QString(), QString(), QStringLiteral("1"), QString(), QString(), QString(), QString(),
                                           QString()}));
    }

    // A row's value at the cent, halves to even, whatever the quantity's
    // decimals: in one warehouse and in the summary.
    void valueHalves_data()
    {
        // Each row sets the price through a single purchase, inMoney / inNum, and money is num
        // times that price in half-even cents. For 3 at 1 / 200 the value is 0.015, or 1.5 cents,
        // which goes to 2; for 1 at 1 / 8 it is 12.5 cents, which goes to 12.
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("inNum");
        QTest::addColumn<double>("inMoney");
        QTest::addColumn<double>("money");
        QTest::newRow("0.125, half down to even") << 1.0 << 8.0 << 1.0 << 0.12;
        QTest::newRow("0.015, half up to even") << 3.0 << 200.0 << 1.0 << 0.02;
        QTest::newRow("-0.125") << -1.0 << 8.0 << 1.0 << -0.12;
        QTest::newRow("-0.015") << -3.0 << 200.0 << 1.0 << -0.02;
        QTest::newRow("quantity in ten-thousandths") << 1.2345 << 1.0 << 1.0 << 1.23;
        // 0.0005 at a price of 10 is 0.005, half a cent, and the even neighbour is 0. Rounding the
        // quantity to thousandths first would give 0 or 0.001 and lose the case.
        QTest::newRow("quantity 0.0005, half") << 0.0005 << 1.0 << 10.0 << 0.0;
        // 703.5 cents go up to the even 704. Decimals such as 7.035 have no exact binary form, so
        // a product in floating point can land on either side of the half; the rounding must not
        // depend on that.
        QTest::newRow("thousandths") << 2.345 << 1.0 << 3.0 << 7.04;  // 7.035
    }
    void valueHalves()
    {
        QFETCH(double, num);
        QFETCH(double, inNum);
        QFETCH(double, inMoney);
        QFETCH(double, money);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // The line's wz_price is 1 whatever the purchase, while the expected prices are 0.125,
        // 0.005 and so on: the average is the money over the quantity, and the line's own price
        // does not enter it as a factor.
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, all_money, store) values ('A', 'G1', ?, 1, ?, ?)"),
                       {inNum, inMoney, kMain}));
        QVERIFY(putStock(t, QStringLiteral("G1"), kMain, num));
        const double price = t.g().jj_price(QStringLiteral("G1")).value();
        // Holds the row's expected figure against the price and the rounding function first, so a
        // mistake in the test data shows here and not as a failure of the report.
        QCOMPARE(money::roundHalfEven(num * price, 2), money);
        ValueReport r(t.g());
        // With stock in one warehouse, the summary has a single row to add up, so both views must
        // give the same money, quantity and total. Summary rows carry kAll as their warehouse.
        for (const QString& view : {kMain, kAllSummary}) {
            QVERIFY(r.run({view, {}}, sortChoices().first()).done());
            const QVariantMap row = rowOf(r, QStringLiteral("G1"), view == kMain ? kMain : kAll);
            QCOMPARE(row.value(QStringLiteral("money1")).toDouble(), money);
            QCOMPARE(row.value(QStringLiteral("num")).toDouble(), num);
            QCOMPARE(r.total(), money);
        }
    }

    // Prices equal the weighted average purchase price of each goods; money
    // to the cent; the summary's price is value-weighted and a goods whose
    // quantities add up to 0 is left out; an unknown goods is named.
    void value()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        const auto in = [&](const char* goods, double num, double price, double money) {
            return t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, all_money, store) values ('A', ?, ?, ?, ?, ?)"),
                          {QString::fromUtf8(goods), num, price, money, kMain});
        };
        // G1's average is (3.51 + 0.5 + 2.33) / (2 + 1) = 6.34 / 3: the line priced 0 adds its
        // money but not its quantity of 3. G3 comes to 1 / 3, kept as 0.333, and G9 to 5 / 4 =
        // 1.25. G2 has no purchases and is valued at 0.
        QVERIFY(in("G1", 2, 1.5, 3.51) && in("G1", 3, 0, 0.5) && in("G1", 1, 2.333, 2.33) && in("G3", 3, 1, 1) && in("G9", 4, 1.25, 5));
        // The stock covers the special cases: G1 is below 0 in one warehouse, G3 adds up to 0 over
        // both, and G9 is not in the goods master. With the g2 row added below, the detail view
        // has seven rows.
        QVERIFY(putStock(t, QStringLiteral("G1"), kMain, 10) && putStock(t, QStringLiteral("G1"), kBranch, -3) &&
                putStock(t, QStringLiteral("G2"), kMain, 7) && putStock(t, QStringLiteral("G3"), kMain, 2) &&
                putStock(t, QStringLiteral("G3"), kBranch, -2) && putStock(t, QStringLiteral("G9"), kMain, 1));
        // A row without names, its code in other letters than the goods
        // master's: the master's names; an unknown code's stay empty.
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) values ('g2', '', '', '', ?, 1)"),
                       {kBranch}));
        ValueReport r(t.g());
        QVERIFY(r.run({kAllDetail, {}}, sortChoices().first()).done());
        plat::Rows rows;
        QVERIFY(r.rows(&rows));
        QCOMPARE(rows.size(), 7);
        double total = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString code = rows.value(i, QStringLiteral("code1")).toString();
            const double price = t.g().jj_price(code).value();
            QCOMPARE(rows.value(i, QStringLiteral("price1")).toDouble(), price);
            const double m = rows.value(i, QStringLiteral("money1")).toDouble();
            // Each row is rounded to the cent by itself, and total adds the rounded figures. The
            // report's total has to agree with what a reader gets by adding the column.
            QCOMPARE(m, money::roundHalfEven(rows.value(i, QStringLiteral("num")).toDouble() * price, 2));
            total += m;
        }
        QCOMPARE(t.g().jj_price(QStringLiteral("G1")).value(), 2.113);  // 6.34 / 3
        QCOMPARE(rowOf(r, QStringLiteral("G1"), kBranch).value(QStringLiteral("money1")).toDouble(), -6.34);  // -6.339
        QCOMPARE(rowOf(r, QStringLiteral("G2"), kMain).value(QStringLiteral("money1")).toDouble(), 0.0);
        QCOMPARE(r.total(), money::roundHalfEven(total, 2));
        QCOMPARE(r.total(), 16.04);  // 21.13 - 6.34 + 0 + 0.67 - 0.67 + 1.25
        // G9 has a price and counts in the total with 1.25; being unknown to the goods master gets
        // it named here but does not take it out of the report.
        QCOMPARE(r.unknownGoods(), QStringList{QStringLiteral("G9")});
        QCOMPARE(rowOf(r, QStringLiteral("G9"), kMain).value(QStringLiteral("wz_name")).toString(), QString());
        // The names are found without regard to case, while the row keeps the code as it was
        // stored, so it must be looked up as "g2".
        const QVariantMap g2 = rowOf(r, QStringLiteral("g2"), kBranch);
        QCOMPARE(g2.value(QStringLiteral("code1")).toString(), QStringLiteral("g2"));
        QCOMPARE(QStringList({g2.value(QStringLiteral("wz_name")).toString(), g2.value(QStringLiteral("wz_type")).toString(),
                              g2.value(QStringLiteral("wz_unit")).toString()}),
                 (QStringList{QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个")}));

        // The summary joins G2 and g2 into one row of 7 + 1 = 8 and drops G3, whose 2 and -2
        // cancel. Which spelling the joined row carries is left open, so the comparison below
        // works on upper case.
        QVERIFY(r.run({kAllSummary, {}}, sortChoices().first()).done());
        // (G2 in either of its spellings)
        QCOMPARE(listed(r).join(u',').toUpper(), QStringLiteral("G1@全部仓库=7,G2@全部仓库=8,G9@全部仓库=1"));
        const QVariantMap g1 = rowOf(r, QStringLiteral("G1"), kAll);
        // The summary's money is the sum of the rounded rows, 21.13 - 6.34, and its price is that
        // money over the summed quantity, 14.79 / 7 = 2.11286, rounded to three decimals.
        QCOMPARE(g1.value(QStringLiteral("money1")).toDouble(), 14.79);
        QCOMPARE(g1.value(QStringLiteral("price1")).toDouble(), 2.113);  // 14.79 / 7
        QCOMPARE(g1.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));

        QVERIFY(r.run({kMain, QStringLiteral("m6")}, sortChoices().first()).done());  // the keyword also covers the model
        QCOMPARE(listed(r), QStringList{QStringLiteral("G1@总仓=10")});
        QCOMPARE(r.total(), 21.13);
        // The same selection through the list, where the criterion called name carries the
        // keyword. The eight fields end with money and warehouse.
        const QList<plat::CsvRow> csv =
            csvOf(t, stock_lists::value(),
                  listing::Criteria().set(QStringLiteral("store"), kMain).set(QStringLiteral("name"), QStringLiteral("m6")).set(QStringLiteral("sort"), sortChoices().first()));
        QCOMPARE(csv.size(), 1);
        QCOMPARE(plat::csvTexts(csv.first()), (QStringList{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"),
                                                           QStringLiteral("个"), QStringLiteral("10"), QStringLiteral("2.113"),
                                                           QStringLiteral("21.13"), kMain}));
    }

    // An unknown goods is named once whatever the letters of its code in
    // each warehouse and whatever the order of the rows; the total is the
    // sum of the rows' half-even cents; a run after the stock changed lists
    // the changed stock, its total and its unknown goods.
    void valueUnknownGoodsAndTotal_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("sort");
        // Both views over all warehouses run under each sort, because the rows then reach the
        // report in different orders while the total and the unknown goods must stay the same.
        for (int sort = 0; sort < 3; ++sort) {
            QTest::addRow("all warehouses, sort %d", sort) << kAllDetail << sort;
            QTest::addRow("summary, sort %d", sort) << kAllSummary << sort;
        }
        QTest::newRow("one warehouse") << kMain << 1;
    }
    void valueUnknownGoodsAndTotal()
    {
        QFETCH(QString, view);
        QFETCH(int, sort);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // Prices 0.125 (G1) and 0.015 (x9): each row's value a half cent.
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, all_money, store) values "
                                      "('A', 'G1', 8, 1, 1, ?), ('A', 'x9', 200, 1, 3, ?)"),
                       {kMain, kMain}));
        // G1's values are 0.125 and 0.375, halves that go to 0.12 down and 0.38 up, so rounding
        // always in one direction would give another total.
        QVERIFY(putStock(t, QStringLiteral("G1"), kMain, 1) && putStock(t, QStringLiteral("G1"), kBranch, 3));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) values "
                                      "('x9', '', '', '', ?, 1), ('X9', '', '', '', ?, 3), ('Y7', '', '', '', ?, 2)"),
                       {kMain, kBranch, kBranch}));
        ValueReport r(t.g());
        QVERIFY(r.run({view, {}}, sortChoices().at(sort)).done());
        const bool one = view == kMain;
        // 总仓 holds only x9 of the unknown codes. Over all warehouses x9 and X9 count as one goods,
        // and Y7 is the second.
        QCOMPARE(r.unknownGoods().size(), one ? 1 : 2);
        // The spelling that is kept may be that of either row, so the names are compared in upper
        // case; their order is X9, Y7 under each sort.
        QCOMPARE(r.unknownGoods().join(u',').toUpper(), one ? QStringLiteral("X9") : QStringLiteral("X9,Y7"));
        // Rows: G1 0.12 (0.125) and 0.38 (0.375), x9 0.02 (0.015) and 0.04
        // (0.045), Y7 0; the summary: G1 0.5 (0.12 + 0.38), X9 0.06.
        QCOMPARE(r.total(), one ? 0.14 : 0.56);
        plat::Rows rows;
        QVERIFY(r.rows(&rows));
        QCOMPARE(rows.size(), one ? 2 : view == kAllSummary ? 3 : 5);

        // Removes the X9 row along with x9, since the column compares without regard to case; the
        // two rows expected below for the detail view are G1's. The same report object is run
        // again to show that rows, total and unknown goods are all replaced, not added to.
        QVERIFY(t.exec(QStringLiteral("delete from kc_name_all where code1 in ('x9', 'Y7')")));
        QVERIFY(r.run({view, {}}, sortChoices().at(sort)).done());
        QCOMPARE(r.unknownGoods(), QStringList());
        QCOMPARE(r.total(), one ? 0.12 : 0.5);
        QVERIFY(r.rows(&rows));
        QCOMPARE(rows.size(), one ? 1 : view == kAllSummary ? 1 : 2);
    }

    // Each alarm kind against its point set or unset, stock below 0, at 0,
    // at the point and above it, under each quantity form.
    // Every figure of the value report is the row-by-row valuation's: each
    // row's price the goods' average purchase price, its money the quantity
    // times the price to the cent, halves to even; the summary's money the
    // sum of its rows', its price that money over its quantity; the total.
    // Figures the one statement cannot value exactly are valued row by row.
    void valueIsTheRowByRowValuation_data()
    {
        // Each row holds the statements run on top of valueWorld before the reports. The first has
        // none and is the plain case; the others each bring in one figure that the single
        // statement cannot value exactly.
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("whole cents and thousandths") << QStringList();
        // 0.004 is less than a cent, so V07's purchase money is no longer a whole number of cents.
        QTest::newRow("purchase money beyond cents")
            << QStringList{QStringLiteral("update in_all set all_money = all_money + 0.004 where wz_code = 'V07'")};
        // The added 0.0004 needs a fourth decimal, where the other stock has three.
        QTest::newRow("stock beyond thousandths")
            << QStringList{QStringLiteral("update kc_name_all set num = num + 0.0004 where code1 = 'V12'")};
        QTest::newRow("stock of ten million") << QStringList{QStringLiteral("update kc_name_all set num = 10000000.5 where code1 = 'V20'")};
        // In binary floating point 0.1 + 0.2 - 0.3 leaves about 5.5e-17 instead of 0, so a test
        // for exactly 0 does not catch this divisor. Setting the price to 1 makes every line of
        // V33 count in the average.
        QTest::newRow("purchases adding up to nearly 0")
            << QStringList{QStringLiteral("update in_all set wz_num = 0.1 + 0.2 - 0.3, wz_price = 1 where wz_code = 'V33'")};
        // 999999.999 at 90005.001: 90005000909994999 millionths, just under a
        // half cent more than floating point can tell.
        QTest::newRow("a value beyond 2^53 millionths")
            << QStringList{QStringLiteral("delete from in_all where wz_code = 'V05'"),
                           QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, all_money, store) "
                                          "values ('B', 'V05', 7, 90005, 630035.01, '总仓')"),
                           QStringLiteral("update kc_name_all set num = 999999.999 where code1 = 'V05'")};
    }
    void valueIsTheRowByRowValuation()
    {
        QFETCH(QStringList, changes);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(valueWorld(t));
        for (const QString& change : changes)
            QVERIFY(t.exec(change));
        ValueReport r(t.g());
        struct Sum {
            double num = 0, money = 0;
        };
        // Collects the expected summary from the detail rows: for each code the summed quantity
        // and the summed, already rounded money.
        QMap<QString, Sum> sums;
        for (const QString& view : {kMain, kAllDetail}) {
            QVERIFY(r.run({view, {}}, sortChoices().first()).done());
            plat::Rows rows;
            QVERIFY(r.rows(&rows));
            // Goods V01 to V41 have one stock row in each warehouse, so a view has 41 rows or 82;
            // goods without purchases and the unknown V41 are among them.
            QCOMPARE(rows.size(), view == kMain ? 41 : 82);
            double total = 0;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const QString code = rows.value(i, QStringLiteral("code1")).toString();
                const double num = rows.value(i, QStringLiteral("num")).toDouble();
                const double price = t.g().jj_price(code).value();
                const double money = rows.value(i, QStringLiteral("money1")).toDouble();
                // Price and money are compared with ==, not QCOMPARE, which lets doubles differ by
                // about one part in 10^12. At the value of about 9.0e10 in the largest case that
                // would let some nine cents pass.
                QVERIFY2(rows.value(i, QStringLiteral("price1")).toDouble() == price, qPrintable(code));
                // The local variable money does not hide the namespace here: before :: the
                // compiler looks only for namespaces and types.
                QVERIFY2(money == money::roundHalfEven(num * price, 2), qPrintable(code));
                total += money;
                // Only the view of all warehouses feeds the sums; adding the pass for 总仓 as well
                // would count its rows twice.
                if (view == kAllDetail) {
                    sums[code].num += num;
                    sums[code].money += money;
                }
            }
            QCOMPARE(r.total(), money::roundHalfEven(total, 2));
            QCOMPARE(r.unknownGoods(), QStringList{QStringLiteral("V41")});
        }
        QVERIFY(r.run({kAllSummary, {}}, sortChoices().first()).done());
        plat::Rows rows;
        QVERIFY(r.rows(&rows));
        double total = 0;
        qsizetype listed = 0;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            // The summary leaves out goods whose quantities add up to 0. The sum is tested by its
            // printed text because adding thousandths in floating point can leave a tiny remainder
            // where the true sum is 0.
            if (money::numberText(it->num) == QStringLiteral("0"))
                continue;
            const QVariantMap row = rowOf(r, it.key(), kAll);
            QVERIFY2(!row.isEmpty(), qPrintable(it.key()));
            // Takes the floating-point drift out of the added cents before the exact comparison,
            // and the price below is derived from this rounded money, as in the report.
            const double money = money::roundHalfEven(it->money, 2);
            QVERIFY2(row.value(QStringLiteral("money1")).toDouble() == money, qPrintable(it.key()));
            QVERIFY2(row.value(QStringLiteral("price1")).toDouble() == money::roundHalfEven(money / it->num, 3), qPrintable(it.key()));
            QCOMPARE(row.value(QStringLiteral("num")).toDouble(), it->num);
            total += money;
            ++listed;
        }
        // The loop finds a row for each goods expected; the equal count shows there is no other,
        // such as one whose quantities cancel.
        QCOMPARE(rows.size(), listed);
        QCOMPARE(r.total(), money::roundHalfEven(total, 2));
    }

    // Rows over many pages of the working table come back in the report's
    // order, codes of either letter case among them.
    void orderOverManyRows()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QList<QVariantList> stock;
        QRandomGenerator rnd(77);
        // 1500 codes in two warehouses make 3000 rows, with every third code in a capital K. Names
        // come from 100 values and quantities from -100 to 899, so many rows tie and the order
        // within a tie is tested too.
        for (int i = 0; i < 1500; ++i)
            for (const QString& store : {kMain, kBranch})
                stock << QVariantList{(i % 3 ? QStringLiteral("k%1") : QStringLiteral("K%1")).arg(i, 4, 10, QLatin1Char('0')),
                                      QStringLiteral("名%1").arg(int(rnd.bounded(100))), store, double(int(rnd.bounded(1000)) - 100)};
        // The codes are made in ascending order, so without the shuffle a report that returned
        // rows as they were inserted would pass the sort by code. The fixed seed keeps the order
        // repeatable.
        std::shuffle(stock.begin(), stock.end(), std::mt19937(5));
        QString e;
        QVERIFY(plat::insertRows(t.db(), QStringLiteral("kc_name_all"),
                                       {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("store"), QStringLiteral("num")},
                                       stock, &e));
        const auto inOrder = [](const Report& r, int sort) {
            plat::Rows rows;
            // The count is part of the check, since an empty or short result could be in perfect
            // order.
            if (!r.rows(&rows) || rows.size() != 3000)
                return false;
            // The key is the chosen column, then code, then warehouse, with texts folded so that
            // K0003 belongs between k0002 and k0004. Compared as they are, all the capital K codes
            // would come before the small ones.
            const auto key = [&](qsizetype i) {
                const QString code = plat::foldCase(rows.value(i, QStringLiteral("code1")).toString());
                const QString store = plat::foldCase(rows.value(i, QStringLiteral("store")).toString());
                const QVariant first = sort == 1   ? QVariant(plat::foldCase(rows.value(i, QStringLiteral("wz_name")).toString()))
                                       : sort == 2 ? rows.value(i, QStringLiteral("num"))
                                                   : QVariant(code);
                return std::make_tuple(first, code, store);
            };
            for (qsizetype i = 1; i < rows.size(); ++i) {
                const auto a = key(i - 1), b = key(i);
                // QVariant::compare gives a QPartialOrdering, turned here into 1, -1 or 0.
                // Quantities are compared as numbers, where a comparison as text would put 100
                // before 20.
                const int c = QVariant::compare(std::get<0>(a), std::get<0>(b)) == QPartialOrdering::Greater ? 1
                              : QVariant::compare(std::get<0>(a), std::get<0>(b)) == QPartialOrdering::Less  ? -1
                                                                                                                : 0;
                // Neighbours are out of order when the chosen column falls, or when it ties and
                // the pair of code and warehouse falls. Checking each neighbouring pair is enough
                // to prove the order of the whole list.
                if (c > 0 || (c == 0 && std::make_pair(std::get<1>(a), std::get<2>(a)) > std::make_pair(std::get<1>(b), std::get<2>(b))))
                    return false;
            }
            return true;
        };
        QuantityReport quantity(t.g());
        ValueReport value(t.g());
        for (int sort = 0; sort < 3; ++sort) {
            QVERIFY(quantity.run({kAllDetail, {}}, sortChoices().at(sort)).done());
            QVERIFY2(inOrder(quantity, sort), qPrintable(sortChoices().at(sort)));
            QVERIFY(value.run({kAllDetail, {}}, sortChoices().at(sort)).done());
            QVERIFY2(inOrder(value, sort), qPrintable(sortChoices().at(sort)));
        }
    }

    void alarm_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pointSet");
        QTest::addColumn<double>("num");
        QTest::addColumn<int>("zero");
        QTest::addColumn<bool>("listed");
        // Kind 0 is the upper limit with its point at 20, kind 1 the lower limit with its point at
        // 5. With the point set there are four stocks, with it unset three, each under three
        // quantity forms: 2 * 7 * 3 = 42 rows.
        for (int kind : {0, 1}) {
            for (bool set : {true, false}) {
                const double point = !set ? 0 : kind == 0 ? 20 : 5;
                const QList<std::pair<const char*, double>> stocks = {
                    {"below 0", -1}, {"0", 0}, {"at the point", point}, {"above", point + 1}};
                for (const auto& [what, num] : stocks) {
                    // An unset point is 0, so the stock at the point would repeat the stock of 0.
                    // The QByteArray makes this a comparison of text; two const char pointers
                    // would be compared by address.
                    if (!set && num == 0 && QByteArray(what) == "at the point")
                        continue;
                    // The point itself counts as alarmed in both kinds. They differ when it is
                    // unset: the upper limit then gives no alarm at any stock, while the lower
                    // limit works with 0, so -1 and 0 are alarmed and 1 is not.
                    const bool alarmed = kind == 0 ? set && num >= point : num <= point;
                    for (int zero : {0, 1, 2}) {
                        // Form 0 keeps every quantity, 1 those other than 0 and 2 only 0. A row is
                        // expected when it is both alarmed and kept, so stock of 0 under a lower
                        // limit is listed in forms 0 and 2 but not in 1.
                        const bool kept = zero == 0 || (zero == 1 && num != 0) || (zero == 2 && num == 0);
                        QTest::addRow("%s, point %s, stock %s, %s", kind == 0 ? "upper" : "lower", set ? "set" : "unset", what,
                                      qPrintable(AlarmReport::zeroChoices().at(zero)))
                            << kind << set << num << zero << (alarmed && kept);
                    }
                }
            }
        }
    }
    void alarm()
    {
        QFETCH(int, kind);
        QFETCH(bool, pointSet);
        QFETCH(double, num);
        QFETCH(int, zero);
        QFETCH(bool, listed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // Both points are set together, so a report that read the other kind's column would show 5
        // for 20 or 20 for 5 in alarm_num.
        if (pointSet)
            QVERIFY(t.exec(QStringLiteral("update wzdm set alarm_point = 5, alarm_point_hight = 20 where code = 'G1'")));
        QVERIFY(putStock(t, QStringLiteral("G1"), kMain, num));
        AlarmReport r(t.g());
        QVERIFY(r.run(AlarmReport::kindChoices().at(kind), {kMain, {}}, AlarmReport::zeroChoices().at(zero)).done());
        QCOMPARE(r.rowCount(), listed ? 1 : 0);
        if (listed) {
            const QVariantMap row = rowOf(r, QStringLiteral("G1"), kMain);
            // With no point set, the listed row shows 0 as its point; by the table this concerns
            // the lower limit alone.
            QCOMPARE(row.value(QStringLiteral("alarm_num")).toDouble(), pointSet ? (kind == 0 ? 20.0 : 5.0) : 0.0);
            QCOMPARE(row.value(QStringLiteral("num")).toDouble(), num);
        }
    }

    // The summary sums every warehouse's row before the test.
    void alarmSummary()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("update wzdm set alarm_point = 5, alarm_point_hight = 20 where code in ('G1', 'G2')")));
        // The figures are chosen so that the sum and the single rows give opposite answers: G1 has
        // 12 and 10, each under 20 but 22 together, and G2 has 3 and 4, each under 5 but 7
        // together.
        QVERIFY(putStock(t, QStringLiteral("G1"), kMain, 12) && putStock(t, QStringLiteral("G1"), kBranch, 10) &&
                putStock(t, QStringLiteral("G2"), kMain, 3) && putStock(t, QStringLiteral("G2"), kBranch, 4));
        AlarmReport r(t.g());
        const QString all = AlarmReport::zeroChoices().first();
        QVERIFY(r.run(QStringLiteral("上限告警"), {kAllSummary, {}}, all).done());
        QCOMPARE(listed(r), QStringList{QStringLiteral("G1@全部仓库=22")});
        QCOMPARE(rowOf(r, QStringLiteral("G1"), kAll).value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));
        // G2's 7 is above 5, so the summary has no lower alarm, while the view by rows lists both
        // of its warehouses. Testing the rows before adding them would list G2 here.
        QVERIFY(r.run(QStringLiteral("下限告警"), {kAllSummary, {}}, all).done());
        QCOMPARE(listed(r), QStringList{});
        QVERIFY(r.run(QStringLiteral("下限告警"), {kAllDetail, {}}, all).done());
        QCOMPARE(listed(r), (QStringList{QStringLiteral("G2@分仓=4"), QStringLiteral("G2@总仓=3")}));
        // The file's last field is each row's warehouse.
        listing::List list(t.g(), stock_lists::alarm());
        // The list takes the report's choices by key: seek_type is the kind of alarm, store the
        // view and num_type the quantity form.
        QCOMPARE(list.run(listing::Criteria()
                              .set(QStringLiteral("seek_type"), QStringLiteral("下限告警"))
                              .set(QStringLiteral("store"), kAllDetail)
                              .set(QStringLiteral("num_type"), all))
                     .state,
                 listing::Outcome::Done);
        const QList<plat::CsvRow> csv = list.csvRows();
        QCOMPARE(csv.size(), 2);
        QCOMPARE(csv.at(0).last().text(), kBranch);
        QCOMPARE(csv.at(1).last().text(), kMain);
    }

    // The CSV file of the quantity report: header and rows, GBK.
    void quantityCsv()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(quantityWorld(t));
        listing::List list(t.g(), stock_lists::quantity());
        QCOMPARE(list.run(listing::Criteria().set(QStringLiteral("store"), kMain).set(QStringLiteral("sort"), sortChoices().first())).state,
                 listing::Outcome::Done);
        const QString path = t.dir() + QStringLiteral("/kc.csv");
        // Writes the file and reads it back, so that the Chinese header and names have to survive
        // the encoding in both directions. The header comes from the spec of the list that ran, so
        // the test covers the columns a user would export.
        QVERIFY(plat::exportCsv(path, list.spec().csv.header, list.csvRows()).done());
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.header, (QStringList{QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"),
                                           QStringLiteral("计量单位"), QStringLiteral("数量"), QStringLiteral("仓库")}));
        QCOMPARE(back.rows.size(), 3);
        // The last row by code checks every field, with the negative quantity written as plain
        // "-2".
        QCOMPARE(back.rows.at(2), (QStringList{QStringLiteral("G3"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"),
                                               QStringLiteral("-2"), kMain}));
    }
};

// Runs the tests under a QCoreApplication, without a display. The class with Q_OBJECT is declared
// in a .cpp, so the .moc include below has to stay after it; without it the meta-object would be
// undefined at link time.
QTEST_GUILESS_MAIN(TestStockReports)
#include "tst_stock_reports.moc"
