// The period statistics without their windows: which lines a day, month or
// year counts; the figures per goods (returns, sub-kinds, warehouses,
// departments, names, average prices) as the CSV file holds them; the
// checks of 统计 in their order; the files' headers; the printed lists read
// back; the statements a run takes whatever its lines.
#include "app/kinds/all_kinds.h"
#include "core/money.h"
#include "listing/ui/grid.h"
#include "listing/ui/list_print.h"
#include "pictures.h"
#include "platform/print/render.h"
#include "stats_fixture.h"

#include <QtTest>
#include <functional>

using period_stats::Kind;
using period_stats::Period;
using namespace statstest;

// QTest::addColumn and QFETCH carry the two enums through Qt's metatype system. The macro must
// stand outside every namespace and ahead of the first use, so keep both lines above the unnamed
// namespace.
Q_DECLARE_METATYPE(period_stats::Kind)
Q_DECLARE_METATYPE(period_stats::Period)

namespace {

// Finds the spec by its form name among those of period_stats::all() and hands back a reference to
// that same object, not a copy. A name that matches none ends the whole test program, since every
// later check would rest on the wrong list.
const listing::Spec& specNamed(const QString& form)
{
    for (const listing::Spec* s : period_stats::all())
        if (s->form == form)
            return *s;
    qFatal("no list %s", qPrintable(form));
}

// The named fixture's bills, all in March 2024 unless they say otherwise.
bool fixture(TestDb& t, const QString& name)
{
    // One date for nearly all bills, so a fixture fits the day, the month and the year statistics
    // alike. Only the return of "sale and return" falls a day later, so a day statistic of 5 March
    // would not net it.
    const QDate d{2024, 3, 5};
    const QString G1 = QStringLiteral("G1"), G2 = QStringLiteral("G2"), G3 = QStringLiteral("G3");
    // The goods master rows for G1 to G3, with the names the expected texts show, have to be there
    // before any bill. The branches below add only what is special to them.
    if (!seedWorld(t))
        return false;
    if (name == u"sale and return")
        return save(t, "show", d, {{G1, 10, 5}}) && save(t, "toxf", d.addDays(1), {{G1, 2, 5}});
    // Both bills bear a tax of 13. The sales statistics count before tax, 50 - 10 = 40; with the
    // tax counted in, the expected amount would be 45.2.
    if (name == u"taxed sale and return")
        return save(t, "show", d, {{G1, 10, 5, 13}}) && save(t, "toxf", d, {{G1, 2, 5, 13}});
    // The quantities 1, 2, 3 and 4 add up to 10. Leaving out any one sub-kind gives 9, 8, 7 or 6,
    // so a failing figure tells which one was not counted.
    if (name == u"every sub-kind")
        return save(t, "show", d, {{G1, 1, 1}}) && save(t, "show_xk", d, {{G1, 2, 1}}) && save(t, "show_ls", d, {{G1, 3, 1}}) &&
               save(t, "show_tie", d, {{G1, 4, 1}});
    if (name == u"only returned")
        return save(t, "toxf", d, {{G2, 3, 2}});
    // The return takes back the whole sale of G3. Its row must stay, with quantity 0 and amount 0,
    // beside the untouched G1.
    if (name == u"cancelling")
        return save(t, "show", d, {{G3, 2, 1.5}, {G1, 3, 1}}) && save(t, "toxf", d, {{G3, 2, 1.5}});
    // The "turn" bill is there to be ignored: if it were netted like a sales return, the quantity
    // would be 2 instead of 3.
    if (name == u"requisition")
        return save(t, "out", d, {{G1, 3, 3.3333}}) && save(t, "turn", d, {{G1, 1, 3.3333}});
    // Only the first bill is taxed, and stock-in counts with tax: 10 x 2 x 1.13 + 5 x 2 = 22.6 +
    // 10 = 32.6.
    if (name == u"stock-in")
        return save(t, "in", d, {{G1, 10, 2, 13}}) && save(t, "in_gy", d, {{G1, 5, 2}});
    // G9 has no row in the goods master. The line must still be counted, with name, shape and unit
    // left empty.
    if (name == u"unknown goods")
        return save(t, "show", d, {{QStringLiteral("G9"), 1, 7}});
    if (name == u"folded codes")
        return save(t, "show", d, {{G1, 1, 1}, {QStringLiteral("g1"), 2, 1}});
    if (name == u"goods twice in the master") {
        // The first row of the code, though the second is the least by
        // code and by name.
        const QString insert = QStringLiteral("insert into wzdm (code, name, shape, units) values (?, ?, ?, ?)");
        // The order of the two inserts is the point of this fixture. The bill is written on G4,
        // which equals the second row exactly, yet the expected name 垫片 and shape X2 come from g4,
        // the row entered first. Swapping the inserts makes the test expect the wrong row.
        return t.exec(insert, {QStringLiteral("g4"), QStringLiteral("垫片"), QStringLiteral("X2"), QStringLiteral("片")}) &&
               t.exec(insert, {QStringLiteral("G4"), QStringLiteral("垫圈"), QStringLiteral("X1"), QStringLiteral("个")}) &&
               save(t, "show", d, {{QStringLiteral("G4"), 2, 1}});
    }
    if (name == u"lines without a code") {
        // A goods master row without a code names no goods.
        return t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('', '无码', 'X', '个')")) &&
               save(t, "show", d, {{G2, 2, 1}}) && t.exec(QStringLiteral("update show_all set wz_code = '' where wz_code = ?"), {G2});
    }
    // G1 is sold in both warehouses but returned only in the branch, so the three questions have
    // three answers: main 1, branch 4 - 1 = 3, all 4. The bills on G2 and G3 are of other kinds
    // and would show up as extra rows if a statistic counted bills not its own.
    if (name == u"warehouses")
        return save(t, "show", d, {{G1, 1, 1}}, kMain) && save(t, "show", d, {{G1, 4, 1}}, kBranch) &&
               save(t, "toxf", d, {{G1, 1, 1}}, kBranch) && save(t, "in", d, {{G2, 2, 1}}, kBranch) &&
               save(t, "out", d, {{G3, 1, 1}}, kBranch);
    // The return belongs to the second department only: 5 for the first, 7 - 1 = 6 for the second,
    // or 7 without returns, and 11 for all. A return that was not narrowed by department would
    // lower the first to 4.
    if (name == u"departments")
        return save(t, "show", d, {{G1, 5, 1}}, kMain, kSalesDept) && save(t, "show", d, {{G1, 7, 1}}, kMain, kOtherDept) &&
               save(t, "toxf", d, {{G1, 1, 1}}, kMain, kOtherDept);
    // A misspelt fixture name fails the caller's QVERIFY, instead of passing for a database
    // without bills.
    qWarning() << "no fixture" << name;
    return false;
}

// Reads the average prices straight from the result rows, in their order, because the sales and
// stock-in files have no price column and a wrong price would go unnoticed in the CSV comparison.
QStringList prices(const listing::List& list)
{
    QStringList out;
    const plat::Rows& rows = list.result().rows;
    const int at = rows.column(QStringLiteral("wz_price"));
    for (const plat::Rows::Row r : rows)
        out << money::numberText(r.value(at).toDouble());
    return out;
}

}  // namespace

// Qt Test runs the private slots in turn and calls a slot's _data function first to get its rows.
// Each test that needs a database builds its own TestDb and bills, so no test relies on what
// another left behind. Only the registered kinds are shared.
class TestPeriodStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test knows initTestCase by its name and runs it once, before the first test function.
    void initTestCase() { registerAllKinds(); }

    // A line counts in the period of its own date: both ends of a month
    // (February by leap year), of a year and of a day, nothing beside them.
    void periodEdges_data()
    {
        // The values of each row below must follow the order and types of these columns, and each
        // QFETCH must repeat a column's name and type. The compiler checks neither; a mismatch
        // fails only when the test runs.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Period>("period");
        QTest::addColumn<QDate>("line");
        QTest::addColumn<QDate>("asked");
        QTest::addColumn<bool>("counted");
        const Kind S = Kind::Sales;
        const Period M = Period::Month, Y = Period::Year, D = Period::Day;
        // "line" is the date of the only bill, "asked" the date the statistic is run for. The rows
        // go in pairs around an edge, one date just inside and one just outside, so a bound that
        // is off by one day fails in one of them.
        QTest::newRow("31 Jan before February 2024") << S << M << QDate(2024, 1, 31) << QDate(2024, 2, 1) << false;
        QTest::newRow("1 Feb 2024") << S << M << QDate(2024, 2, 1) << QDate(2024, 2, 1) << true;
        // With the row for 1 March 2024, this pins the end of a leap February. A month end fixed
        // at the 28th would lose this line, and one fixed at the 29th has no such date in 2023.
        QTest::newRow("29 Feb 2024, a leap year") << S << M << QDate(2024, 2, 29) << QDate(2024, 2, 1) << true;
        QTest::newRow("1 Mar after February 2024") << S << M << QDate(2024, 3, 1) << QDate(2024, 2, 1) << false;
        QTest::newRow("28 Feb 2023") << S << M << QDate(2023, 2, 28) << QDate(2023, 2, 1) << true;
        QTest::newRow("1 Mar after February 2023") << S << M << QDate(2023, 3, 1) << QDate(2023, 2, 1) << false;
        QTest::newRow("29 Feb not in March 2024") << S << M << QDate(2024, 2, 29) << QDate(2024, 3, 1) << false;
        // Each kind has a spec of its own for each period, so a right month end in the sales says
        // nothing about stock-in or requisitions. Every kind also has at least one row that must
        // be counted.
        QTest::newRow("31 Jan of stock-in") << Kind::StockIn << M << QDate(2024, 1, 31) << QDate(2024, 1, 1) << true;
        QTest::newRow("1 Feb not in January of stock-in") << Kind::StockIn << M << QDate(2024, 2, 1) << QDate(2024, 1, 1) << false;
        QTest::newRow("31 Dec before the year") << S << Y << QDate(2023, 12, 31) << QDate(2024, 1, 1) << false;
        QTest::newRow("1 Jan of the year") << S << Y << QDate(2024, 1, 1) << QDate(2024, 1, 1) << true;
        QTest::newRow("31 Dec of the year, requisitions") << Kind::Requisition << Y << QDate(2024, 12, 31) << QDate(2024, 1, 1) << true;
        QTest::newRow("1 Jan after the year, requisitions") << Kind::Requisition << Y << QDate(2025, 1, 1) << QDate(2024, 1, 1) << false;
        QTest::newRow("the day") << S << D << QDate(2024, 2, 29) << QDate(2024, 2, 29) << true;
        QTest::newRow("the day before") << S << D << QDate(2024, 2, 28) << QDate(2024, 2, 29) << false;
        QTest::newRow("the day after") << S << D << QDate(2024, 3, 1) << QDate(2024, 2, 29) << false;
        QTest::newRow("the day of requisitions") << Kind::Requisition << D << QDate(2023, 12, 31) << QDate(2023, 12, 31) << true;
    }

    void periodEdges()
    {
        QFETCH(Kind, kind);
        QFETCH(Period, period);
        QFETCH(QDate, line);
        QFETCH(QDate, asked);
        QFETCH(bool, counted);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // The bill must be of the kind the statistic counts. With the wrong kind nothing would be
        // found, and the rows expecting no line would pass for no reason. Whatever is neither
        // sales nor stock-in is treated as a requisition here.
        const char* k = kind == Kind::Sales ? "show" : kind == Kind::StockIn ? "in" : "out";
        QVERIFY(save(t, QString::fromLatin1(k), line, {{QStringLiteral("G1"), 2, 3}}));
        listing::List list(t.g(), period_stats::spec(kind, period));
        const listing::Outcome o = list.run(criteria(period, asked));
        // A run that finds nothing must end as Done as well, so this holds for the uncounted rows
        // too. Message and error are joined because the text shown on failure should tell a
        // refusal from a database error.
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        QCOMPARE(list.result().rows.size(), counted ? 1 : 0);
    }

    // The figures per goods as the CSV file gives them, and the average prices.
    void figures_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("returns");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QStringList>("prices");
        const QString all = period_stats::kAllStores, every = period_stats::kAllDepartments;
        // The expected header is written out here and not taken from the spec, so the comparison
        // covers it as well. It ends in a line break while the last row of the file does not. Of
        // these four lists only the monthly sales have the department column.
        const QString salesMonth = QStringLiteral("统计月份,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库,部门\n");
        const QString salesYear = QStringLiteral("统计年份,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库\n");
        const QString outMonth = QStringLiteral("统计月份,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库\n");
        const QString inDay = QStringLiteral("统计日期,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库\n");
        // 10 - 2 = 8 pieces for 50 - 10 = 40, and the average price is the net amount over the net
        // quantity, 40 / 8 = 5.
        QTest::newRow("a return of 2 nets 8 and 40") << "Ttj_show_monthForm" << "sale and return" << all << every << true
                                                     << salesMonth + "2024年3月,G1,螺丝,M6,个,8,40,全部仓库,所有部门" << QStringList{"5"};
        QTest::newRow("without returns 10 and 50") << "Ttj_show_monthForm" << "sale and return" << all << every << false
                                                   << salesMonth + "2024年3月,G1,螺丝,M6,个,10,50,全部仓库,所有部门" << QStringList{"5"};
        QTest::newRow("a taxed return nets its pre-tax amount")
            << "Ttj_show_yearForm" << "taxed sale and return" << all << every << true
            << salesYear + "2024年,G1,螺丝,M6,个,8,40,全部仓库" << QStringList{"5"};
        QTest::newRow("every sub-kind and the weight bill") << "Ttj_show_yearForm" << "every sub-kind" << all << every << true
                                                            << salesYear + "2024年,G1,螺丝,M6,个,10,10,全部仓库" << QStringList{"1"};
        // Both figures are negative and the price is still positive: -6 / -3 = 2. The comma inside
        // the name makes the file put that field in quotes.
        QTest::newRow("a goods only returned, its name with a comma")
            << "Ttj_show_monthForm" << "only returned" << all << every << true
            << salesMonth + "2024年3月,G2,\"螺母,大号\",M8,个,-3,-6,全部仓库,所有部门" << QStringList{"2"};
        // G3 nets to quantity 0, for which no average exists; the price must come out as 0 and not
        // as the result of a division by zero.
        QTest::newRow("sales and returns that cancel: price 0")
            << "Ttj_show_monthForm" << "cancelling" << all << every << true
            << salesMonth + "2024年3月,G1,螺丝,M6,个,3,3,全部仓库,所有部门\n2024年3月,G3,垫圈,D8,片,0,0,全部仓库,所有部门"
            << QStringList{"1", "0"};
        // 3 x 3.3333 = 9.9999 stands as 10 to the cent, and 10 / 3 is held to three decimals,
        // 3.333. The price is part of this file, unlike those of the sales and stock-in.
        QTest::newRow("3 requisitioned for 10.00, a material return not subtracted")
            << "Ttj_out_monthForm" << "requisition" << all << every << true << outMonth + "2024年3月,G1,螺丝,M6,个,3,3.333,10,全部仓库"
            << QStringList{"3.333"};
        // 32.6 / 15 is kept in full here, where the requisitions' price above is rounded. A
        // rounding shared between the kinds would break one of the two rows.
        QTest::newRow("stock-in with tax and industrial stock-in, price unrounded")
            << "Ttj_in_dayForm" << "stock-in" << all << every << true << inDay + "2024-03-05,G1,螺丝,M6,个,15,32.6,全部仓库"
            << QStringList{"2.17333333333333"};
        QTest::newRow("a goods missing from the goods master") << "Ttj_show_monthForm" << "unknown goods" << all << every << true
                                                               << salesMonth + "2024年3月,G9,,,,1,7,全部仓库,所有部门" << QStringList{"7"};
        QTest::newRow("codes folded into one goods") << "Ttj_show_monthForm" << "folded codes" << all << every << true
                                                     << salesMonth + "2024年3月,G1,螺丝,M6,个,3,3,全部仓库,所有部门" << QStringList{"1"};
        QTest::newRow("a goods twice in the goods master: its first row")
            << "Ttj_show_monthForm" << "goods twice in the master" << all << every << true
            << salesMonth + "2024年3月,G4,垫片,X2,片,2,2,全部仓库,所有部门" << QStringList{"1"};
        QTest::newRow("lines without a goods code, unnamed") << "Ttj_show_monthForm" << "lines without a code" << all << every << true
                                                             << salesMonth + "2024年3月,,,,,2,2,全部仓库,所有部门" << QStringList{"1"};
        QTest::newRow("all warehouses") << "Ttj_show_monthForm" << "warehouses" << all << every << true
                                        << salesMonth + "2024年3月,G1,螺丝,M6,个,4,4,全部仓库,所有部门" << QStringList{"1"};
        QTest::newRow("one warehouse, its returns") << "Ttj_show_monthForm" << "warehouses" << kBranch << every << true
                                                    << salesMonth + "2024年3月,G1,螺丝,M6,个,3,3,分仓,所有部门" << QStringList{"1"};
        QTest::newRow("the other warehouse") << "Ttj_show_monthForm" << "warehouses" << kMain << every << true
                                             << salesMonth + "2024年3月,G1,螺丝,M6,个,1,1,总仓,所有部门" << QStringList{"1"};
        QTest::newRow("stock-in of one warehouse") << "Ttj_in_dayForm" << "warehouses" << kBranch << every << true
                                                   << inDay + "2024-03-05,G2,\"螺母,大号\",M8,个,2,2,分仓" << QStringList{"1"};
        QTest::newRow("a department with its returns") << "Ttj_show_monthForm" << "departments" << all << kOtherDept << true
                                                       << salesMonth + "2024年3月,G1,螺丝,M6,个,6,6,全部仓库,工程部" << QStringList{"1"};
        // Warehouse, department and the returns choice all narrow the same run: the 7 sold stay 7,
        // where the row with returns gives 6.
        QTest::newRow("a department without returns") << "Ttj_show_monthForm" << "departments" << kMain << kOtherDept << false
                                                      << salesMonth + "2024年3月,G1,螺丝,M6,个,7,7,总仓,工程部" << QStringList{"1"};
        QTest::newRow("the other department") << "Ttj_show_monthForm" << "departments" << all << kSalesDept << true
                                              << salesMonth + "2024年3月,G1,螺丝,M6,个,5,5,全部仓库,销售部" << QStringList{"1"};
        QTest::newRow("all departments") << "Ttj_show_monthForm" << "departments" << all << every << true
                                         << salesMonth + "2024年3月,G1,螺丝,M6,个,11,11,全部仓库,所有部门" << QStringList{"1"};
    }

    void figures()
    {
        QFETCH(QString, form);
        QFETCH(QString, fixture);
        QFETCH(QString, store);
        QFETCH(QString, department);
        QFETCH(bool, returns);
        QFETCH(QString, csv);
        QFETCH(QStringList, prices);
        TestDb t;
        TESTDB_VERIFY(t);
        // The QFETCH variable hides the function of the same name, hence the leading colons; the
        // same goes for prices at the end of this test.
        QVERIFY(::fixture(t, fixture));
        const listing::Spec& spec = specNamed(form);
        // The form's name tells the period, so the rows need no column for it. A name with neither
        // "day" nor "month" is taken as a yearly form.
        const Period period = form.contains(u"day") ? Period::Day : form.contains(u"month") ? Period::Month : Period::Year;
        listing::List list(t.g(), spec);
        const listing::Outcome o = list.run(criteria(period, QDate(2024, 3, 5), store, department, returns));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
        // The whole file is compared, header and all rows, so an extra row, a missing one or a
        // changed row order fails too.
        QCOMPARE(csvText(list, t.dir()), csv);
        QCOMPARE(::prices(list), prices);
    }

    // The money total to the cent, halves to even; the quantity as summed.
    void totals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // 0.1 x 0.125 = 0.0125 and 0.2 x 0.1 = 0.02 for the money. For the quantity, 0.1 + 0.2 in
        // binary floating point comes out slightly above 0.3, and the total must not show that
        // tail.
        QVERIFY(save(t, "show", {2024, 3, 5}, {{QStringLiteral("G1"), 0.1, 0.125}, {QStringLiteral("G2"), 0.2, 0.1}}));
        listing::List list(t.g(), period_stats::spec(Kind::Sales, Period::Month));
        QCOMPARE(list.run(criteria(Period::Month, {2024, 3, 5})).state, listing::Outcome::Done);
        // 0.01 (0.0125 to the cent) + 0.02.
        QCOMPARE(list.totalText(0), QStringLiteral("0.03"));
        QCOMPARE(list.totalText(1), QStringLiteral("0.3"));
        // A year without any bill: the run is still Done, and the total of no rows reads "0",
        // neither empty nor "0.00".
        listing::List none(t.g(), period_stats::spec(Kind::Sales, Period::Year));
        QCOMPARE(none.run(criteria(Period::Year, {2020, 1, 1})).state, listing::Outcome::Done);
        QCOMPARE(none.totalText(0), QStringLiteral("0"));
    }

    // 统计's checks in their order; a month outside 1 to 12 and a year that
    // makes no date are told, never a database error.
    void checks_data()
    {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("message");
        const QString all = period_stats::kAllStores, badYear = QStringLiteral("请输入正确的年份"), badMonth = QStringLiteral("请输入正确的月份");
        const Period M = Period::Month, Y = Period::Year;
        QTest::newRow("month: no year") << M << "" << "3" << all << badYear;
        // Year, month and warehouse are all wrong at once, so the message shows which check comes
        // first. The month 13 row below does the same for month and warehouse.
        QTest::newRow("month: a year not a number, before the month") << M << "20x4" << "13" << "" << badYear;
        // 0 and 10000 are numbers, so a check for digits alone would let them through; they lie
        // just outside the years 1 to 9999.
        QTest::newRow("month: year 0 makes no date") << M << "0" << "3" << all << badYear;
        QTest::newRow("month: year 10000 makes no date") << M << "10000" << "3" << all << badYear;
        QTest::newRow("month: no month") << M << "2024" << "" << all << badMonth;
        QTest::newRow("month: a month not a number") << M << "2024" << "三" << all << badMonth;
        QTest::newRow("month: month 13, before the warehouse") << M << "2024" << "13" << "" << badMonth;
        QTest::newRow("month: month 0") << M << "2024" << "0" << all << badMonth;
        QTest::newRow("month: no warehouse") << M << "2024" << "3" << "" << "请选择仓库名";
        // An empty message means the run must go through. The leading blank of the year and the
        // leading zero of the month are accepted.
        QTest::newRow("month: all given") << M << " 2024" << "03" << all << "";
        // The yearly form has its own words for an empty year, where the monthly form says the
        // same as for a wrong one. The warehouse message differs as well: it ends in 名 by month
        // only.
        QTest::newRow("year: no year") << Y << "" << "" << "" << "年不能为空";
        QTest::newRow("year: not a number") << Y << "二〇二四" << "" << "" << badYear;
        QTest::newRow("year: -1 makes no date") << Y << "-1" << "" << all << badYear;
        QTest::newRow("year: no warehouse") << Y << "2024" << "" << "" << "请选择仓库";
        // Year and month are left empty on purpose: a day statistic must not check them.
        QTest::newRow("day: no warehouse") << Period::Day << "" << "" << "" << "请选择仓库";
    }

    void checks()
    {
        QFETCH(Period, period);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, store);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        // No world is seeded, since the refusals must not depend on any data. The one row that
        // passes runs over no bills and still ends as Done.
        listing::List list(t.g(), period_stats::spec(Kind::Sales, period));
        listing::Criteria c = boxes(year, month, store);
        // The day statistic takes its date from here and not from the year and month texts, so the
        // date is set for every period.
        c.from = c.to = QDate(2024, 3, 5);
        const listing::Outcome o = list.run(c);
        if (message.isEmpty()) {
            QCOMPARE(o.state, listing::Outcome::Done);
        } else {
            QCOMPARE(o.state, listing::Outcome::Refused);
            QCOMPARE(o.message, message);
        }
    }

    // The stamps and the file's period are the boxes' texts as typed.
    void stampsAsTyped()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t, QStringLiteral("sale and return")));
        listing::List list(t.g(), period_stats::spec(Kind::Sales, Period::Month));
        // The texts go in as an operator would type them. "03" has to come back as "03" in the
        // month1 column and in the file, where the runs built by criteria() give "3".
        QCOMPARE(list.run(boxes(QStringLiteral("2024"), QStringLiteral("03"))).state, listing::Outcome::Done);
        const plat::Rows& rows = list.result().rows;
        QCOMPARE(rows.text(0, rows.column(QStringLiteral("month1"))), QStringLiteral("03"));
        // The leading line break in the expected text makes sure the row is matched from its very
        // beginning, not just by its tail.
        QVERIFY(csvText(list, t.dir()).endsWith(QStringLiteral("\n2024年03月,G1,螺丝,M6,个,8,40,全部仓库,所有部门")));
    }

    void csvHeaders_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Period>("period");
        QTest::addColumn<QString>("header");
        const Kind I = Kind::StockIn, O = Kind::Requisition, S = Kind::Sales;
        const Period D = Period::Day, M = Period::Month, Y = Period::Year;
        // The row names are data here: the test compares each with the spec's form name, so they
        // can't be reworded freely.
        QTest::newRow("Ttj_in_dayForm") << I << D << "统计日期,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库";
        QTest::newRow("Ttj_in_monthForm") << I << M << "统计月份,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库";
        QTest::newRow("Ttj_in_yearForm") << I << Y << "统计年份,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库";
        QTest::newRow("Ttj_out_dayForm") << O << D << "统计日期,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库";
        QTest::newRow("Ttj_out_monthForm") << O << M << "统计月份,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库";
        QTest::newRow("Ttj_out_yearForm") << O << Y << "统计年份,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库";
        QTest::newRow("Ttj_show_dayForm") << S << D << "统计日期,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库";
        QTest::newRow("Ttj_show_monthForm") << S << M << "统计月份,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库,部门";
        QTest::newRow("Ttj_show_yearForm") << S << Y << "统计年份,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库";
    }

    void csvHeaders()
    {
        QFETCH(Kind, kind);
        QFETCH(Period, period);
        QFETCH(QString, header);
        const listing::Spec& s = period_stats::spec(kind, period);
        QCOMPARE(s.form, QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(s.csv.header.join(u','), header);
        // Captions and columns are two separate lists paired by position. With different lengths,
        // the figures would stand under the wrong captions or under none.
        QCOMPARE(s.csv.header.size(), s.csv.columns.size());
    }

    // The printed lists read back: title, the run's filters, the totals in
    // figures and capitals (the sales with ￥ and 元, the requisitions
    // without); printed twice, the same.
    void printed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Kind>("statistic");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("unwanted");
        // One piece at 1234.5 gives the amount in figures and in capitals. 均价 is unwanted because
        // the sales list prints no average price, while the requisitions' list below must show it.
        QTest::newRow("sales by month") << "show" << Kind::Sales
                                        << QStringList{"本公司月销售统计单", "本单位地址：上海市中山路1号", "e-mail：jc@example.com",
                                                       "仓库：分仓", "本单位电话：021-12345678", "传真：021-87654321", "部门：所有部门",
                                                       "统计月份：2024年3月", "商品代码", "销售金额", "螺丝", "￥1234.5元",
                                                       "金额合计(大写)：壹仟贰佰叁拾肆元伍角", "页码1"}
                                        << QStringList{"均价"};
        QTest::newRow("requisitions by month") << "out" << Kind::Requisition
                                               << QStringList{"本公司月领料统计单", "仓库：分仓", "日期：2024年3月", "均价", "1234.5",
                                                              "小计壹仟贰佰叁拾肆元伍角"}
                                               << QStringList{"￥", "部门：", "金额合计(大写)"};
    }

    void printed()
    {
        QFETCH(QString, kind);
        QFETCH(Kind, statistic);
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, unwanted);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        // The bill lies in the branch and the run asks for the branch, so the printed warehouse
        // must be the run's choice and not the text for all warehouses.
        QVERIFY(save(t, kind, {2024, 3, 5}, {{QStringLiteral("G1"), 1, 1234.5}}, kBranch));
        listing::List list(t.g(), period_stats::spec(statistic, Period::Month));
        QCOMPARE(list.run(criteria(Period::Month, {2024, 3, 5}, kBranch)).state, listing::Outcome::Done);
        // Both printouts come from the same list without a new run, so anything the first one
        // changed in it would show in the second. Each goes to its own PDF file.
        for (int time = 1; time <= 2; ++time) {
            plat::print::Document doc;
            QVERIFY(listing::printDocument(list, &doc));
            const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("stats%1.pdf").arg(time)));
            PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
            PTEST_VERIFY(pdftext::missing(pdf.text, wanted));
            PTEST_VERIFY(pdftext::unexpected(pdf.text, unwanted));
            // One picture is enough, as the second printout must be the same. The backend's name
            // in the file name keeps the pictures of different databases apart.
            if (time == 1)
                QVERIFY(ptest::keepPicture(plat::print::renderPage(doc, 0, 100),
                                           QStringLiteral("tj_%1_month_print_").arg(kind) + TestDb::backendName()));
        }
    }

    // Price and money as the grid shows them, the same as the printed list:
    // currency amounts with their cents in the sales and stock-in
    // statistics, the requisitions' in general number format.
    void amountsShownAsPrinted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Kind>("statistic");
        QTest::addColumn<Period>("period");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("money");
        // 10 x 6.27 = 62.70 and 16 x 5 = 80.00. The trailing zeros are what tells the currency
        // format from the general one: the requisitions show the same amounts as 62.7 and 80.
        QTest::newRow("sales by month") << "show" << Kind::Sales << Period::Month << QStringList{"6.27", "5.00"}
                                        << QStringList{"62.70", "80.00"};
        QTest::newRow("sales by year") << "show" << Kind::Sales << Period::Year << QStringList{"6.27", "5.00"}
                                       << QStringList{"62.70", "80.00"};
        QTest::newRow("stock-in by day") << "in" << Kind::StockIn << Period::Day << QStringList{"6.27", "5.00"}
                                         << QStringList{"62.70", "80.00"};
        QTest::newRow("requisitions by month") << "out" << Kind::Requisition << Period::Month << QStringList{"6.27", "5"}
                                               << QStringList{"62.7", "80"};
    }
    void amountsShownAsPrinted()
    {
        QFETCH(QString, kind);
        QFETCH(Kind, statistic);
        QFETCH(Period, period);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, money);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(save(t, kind, {2024, 3, 5}, {{QStringLiteral("G1"), 10, 6.27}, {QStringLiteral("G2"), 16, 5}}));
        const listing::Spec& spec = period_stats::spec(statistic, period);
        listing::List list(t.g(), spec);
        QCOMPARE(list.run(criteria(period, {2024, 3, 5})).state, listing::Outcome::Done);
        listing::Grid grid(spec.columns);
        // The grid is given the address of the list's own rows, so the list must outlive it and
        // must not be run again before the texts are read.
        grid.setRows(&list.result().rows);
        // Looks the column up by its name in the spec, so the test does not depend on where a
        // statistic places its price and money columns.
        const auto shown = [&](const QString& column) {
            int at = -1;
            for (int c = 0; c < spec.columns.size(); ++c)
                if (spec.columns[c].column == column)
                    at = c;
            QStringList out;
            for (int r = 0; r < grid.rowCount(); ++r)
                out << grid.text(r, at);
            return out;
        };
        // Checked first because the expected prices and amounts are paired with the rows by
        // position, G1 and then G2.
        QCOMPARE(shown(QStringLiteral("wz_code")), (QStringList{"G1", "G2"}));
        QCOMPARE(shown(QStringLiteral("wz_price")), prices);
        QCOMPARE(shown(QStringLiteral("wz_money")), money);
        plat::print::Document doc;
        QVERIFY(listing::printDocument(list, &doc));
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("amounts.pdf")));
        // Only the amounts are looked for in print, as not every one of these lists prints a
        // price.
        PTEST_VERIFY(pdftext::missing(pdf.text, money));
    }

    // Three pages: the title and the column captions on each, the totals once.
    void printedPages()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QList<Line> lines;
        for (int i = 1; i <= 110; ++i) {
            // Padded to three digits, 7 becomes P007, so the codes sort as text in the same order
            // as by number. All 110 differ, so no two lines are summed into one row.
            const QString code = QStringLiteral("P%1").arg(i, 3, 10, QChar(u'0'));
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values (?, ?, 'X', '个')"), {code, QStringLiteral("零件") + code}));
            lines << Line{code, 1, 2};
        }
        QVERIFY(save(t, "show", {2024, 3, 5}, lines));
        listing::List list(t.g(), period_stats::spec(Kind::Sales, Period::Month));
        QCOMPARE(list.run(criteria(Period::Month, {2024, 3, 5})).state, listing::Outcome::Done);
        plat::print::Document doc;
        QVERIFY(listing::printDocument(list, &doc));
        // Three pages are the least that have a first, a middle and a last one, which is where
        // repeated captions and a single total can go wrong.
        QVERIFY2(doc.pageCount() >= 3, qPrintable(QString::number(doc.pageCount())));
        const ptest::PageWalk walk =
            ptest::walkPages(doc, {QStringLiteral("本公司月销售统计单"), QStringLiteral("商品代码"), QStringLiteral("销售金额")});
        PTEST_VERIFY(walk.failure);
        QVERIFY(ptest::keepPicture(plat::print::renderPage(doc, doc.pageCount() - 1, 100),
                                   QStringLiteral("tj_show_month_last_page_") + TestDb::backendName()));
        // Exactly as many detail lines as goods: none lost at a page break and none printed on
        // both sides of it.
        QCOMPARE(walk.details, 110);
        QCOMPARE(walk.summaries, 1);
    }

    // A run is one select, for 1,000 lines as for 10.
    void statementsWhateverTheLines()
    {
        QList<qint64> taken;
        for (int n : {10, 1000}) {
            TestDb t;
            TESTDB_VERIFY(t);
            QVERIFY(seedWorld(t));
            QList<Line> lines;
            for (int i = 0; i < n; ++i)
                lines << Line{QStringLiteral("X%1").arg(i % 500), 1, 1};
            QVERIFY(save(t, "show", {2024, 3, 5}, lines));
            // Returns for the first half of the lines. For 10 lines, X0 to X4 net to 0 and still
            // count as rows; for 1,000 every code is returned once, 2 - 1 = 1. Hence 10 and 500
            // rows.
            QVERIFY(save(t, "toxf", {2024, 3, 6}, lines.mid(0, n / 2)));
            listing::List list(t.g(), period_stats::spec(Kind::Sales, Period::Month));
            // Read after the bills are saved, so that only the statements of the run itself are
            // counted.
            const qint64 before = t.db().statementCount();
            QCOMPARE(list.run(criteria(Period::Month, {2024, 3, 5})).state, listing::Outcome::Done);
            taken << t.db().statementCount() - before;
            QCOMPARE(list.result().rows.size(), qsizetype(qMin(n, 500)));
        }
        // A separate query for the returns, or one per goods for its name, would raise these
        // numbers; the second would also grow with the lines.
        QCOMPARE(taken.at(0), qint64(1));
        QCOMPARE(taken.at(1), qint64(1));
    }
};

// Defines main() with the application object the grid and the page pictures need. The moc file is
// included after the class because the class is declared in this source file and not in a header.
QTEST_MAIN(TestPeriodStats)
#include "tst_period_stats.moc"
