// The purchase return query: the list by its filters together (each alone
// is in tests/bills/query) and in number order, a return's lines (on a click,
// on moving to a row, on leaving the list), the form without amounts and the
// printed list (failed statements: tests/bills/query).
#include "core/grobals.h"
#include "purchasing/togf_bill.h"
#include "pdf_text.h"
#include "bill_fixture.h"
#include "pictures.h"
#include "waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

// The texts are UTF-8 literals, converted with fromUtf8 when they are stored. The supplier is a
// code, while the list and its filter work with the supplier's name.
struct StoredReturn {
    const char* number;
    QDate date;
    const char* supplier;
    const char* store;
    const char* department;
    const char* handler;
};

// R2 is stored before R1: the list is in number order all the same.
const QList<StoredReturn>& returns()
{
    // The dates lie on both sides of a month's end, and R1 and R2 share day and supplier but
    // differ in warehouse and handler. The expected lists below rest on these differences, so a
    // changed row has to be checked against each of them.
    static const QList<StoredReturn> r = {
        {"R2", QDate(2026, 3, 1), "C00001", "二号仓", "采购部", "李四"},
        {"R1", QDate(2026, 3, 1), "C00001", "总仓", "采购部", "张三"},
        {"R3", QDate(2026, 3, 2), "C00002", "总仓", "工程部", "王五"},
        {"R4", QDate(2026, 2, 28), "C00003", "总仓", "采购部", "张三"},
    };
    return r;
}

bool addLine(TestDb& t, const QString& number, const QString& goods, double num, double price, double rate, double money,
             const QString& remark)
{
    // The line is written by SQL, not by the bill's save, so no amount is calculated: money goes
    // as given into wz_money and all_money. Date and warehouse are the same for all lines, also
    // for R2, whose header names 二号仓.
    return t.exec(QStringLiteral("insert into togf_all (code, date1, wz_code, wz_num, wz_price, tax_rate, remark, store, wz_money, rate, all_money) "
                                 "values (?, '2026-03-01', ?, ?, ?, ?, ?, '总仓', ?, 100, ?)"),
                  {number, goods, num, price, rate, remark, money, money});
}

// A second warehouse 二号仓; the returns with their lines.
bool fixture(TestDb& t)
{
    // The second warehouse goes into the master data before seeding, so that the form's warehouse
    // list can offer it.
    MasterData m = queryLists();
    m.stores << QStringLiteral("二号仓");
    if (!seed(t, m))
        return false;
    for (const StoredReturn& r : returns()) {
        // The header amount 99 fits no sum of lines, R1's being 35.1 + 5 = 40.1. The list is
        // expected to have no amount column, so the 99 should not turn up there.
        if (!t.exec(QStringLiteral("insert into togf_name (code, date1, gfdm, store, department, name1, all_money) values (?, ?, ?, ?, ?, ?, 99)"),
                    {QString::fromUtf8(r.number), r.date, QString::fromUtf8(r.supplier), QString::fromUtf8(r.store),
                     QString::fromUtf8(r.department), QString::fromUtf8(r.handler)}))
            return false;
    }
    // 3 x 10 with 17% tax included: 35.1.
    return addLine(t, QStringLiteral("R1"), QStringLiteral("G1"), 3, 10, 17, 35.1, QStringLiteral("破损")) &&
           addLine(t, QStringLiteral("R1"), QStringLiteral("G2"), 1, 5, 0, 5, QString()) &&
           addLine(t, QStringLiteral("R2"), QStringLiteral("G2"), 2, 5, 0, 10, QStringLiteral("多发"));
}

}  // namespace

// The first two tests run the query without a window and look at its rows, the other two drive the
// form with its two grids and the printout. Each test seeds a database of its own.
class TestTogfQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theListFollowsDatesAndFilters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("supplier");  // "-": not ticked
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("expected");
        const QDate feb28(2026, 2, 28), mar1(2026, 3, 1), mar2(2026, 3, 2);
        // Supplier, warehouse and department are switched off by "-", the handler by an empty
        // string.
        const QString off = QStringLiteral("-");
        // The dates and each filter alone are the query's rows over the kinds
        // (tests/bills/query); here what the kind's own bills add.
        QTest::newRow("one day, in number order") << mar1 << mar1 << off << off << off << QString() << QStringList{"R1", "R2"};
        // Both ends of the range count: R4 lies on its first day and R3 on its last. Only R2 falls
        // out, being in 二号仓.
        QTest::newRow("another warehouse") << feb28 << mar2 << off << QStringLiteral("总仓") << off << QString()
                                           << QStringList{"R1", "R3", "R4"};
        // The supplier leaves R1 and R2, and the warehouse then drops R2. R4 has the same
        // warehouse, department and handler as R1 but another supplier.
        QTest::newRow("supplier, warehouse and handler") << feb28 << mar2 << QStringLiteral("华东五金有限公司") << QStringLiteral("总仓")
                                                         << QStringLiteral("采购部") << QStringLiteral("张三") << QStringList{"R1"};
        // R2 matches the supplier, the warehouse and the department, but its handler is 李四. One
        // filter that does not fit is enough to leave the list empty.
        QTest::newRow("supplier, warehouse and handler, one off")
            << feb28 << mar2 << QStringLiteral("华东五金有限公司") << QStringLiteral("二号仓") << QStringLiteral("采购部")
            << QStringLiteral("张三") << QStringList();
    }
    void theListFollowsDatesAndFilters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, supplier);
        QFETCH(QString, store);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QStringList, expected);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        listing::Criteria c = criteria(from, to, supplier, store, department, handler);
        // Returns have no status: a status filter changes nothing.
        c.set(QStringLiteral("status"), QStringLiteral("已完成"));
        // It starts at -1 so that a count never filled in fails, also in the row that expects 0.
        int count = -1;
        QCOMPARE(listed(t.g(), purchasing::purchaseReturn(), c, &count), expected);
        QCOMPARE(count, int(expected.size()));
    }

    void aListRowIsTheStoredHeaderWithoutAmount()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        const bill::Kind& kind = purchasing::purchaseReturn();
        // The list is built straight from the kind's query specification. It is opened first and
        // run afterwards, each step being checked before its result is used.
        listing::List list(t.g(), bill::querySpec(kind));
        QVERIFY(list.open());
        listing::Criteria c;
        // The single day leaves R1 and R2, in this order, so the first value of each column below
        // belongs to R1 though R2 was stored first.
        c.from = c.to = QDate(2026, 3, 1);
        QCOMPARE(int(list.run(c).state), int(listing::Outcome::Done));
        const plat::Rows& rows = list.result().rows;
        QCOMPARE(rows.size(), 2);
        // A negative index means that the result has no such column. The amount is missing from
        // the rows themselves, not just hidden in the grid.
        QVERIFY(rows.column(QStringLiteral("money1")) < 0);
        // The bills store the code C00001; the name is looked up for the list.
        QCOMPARE(column(rows, QStringLiteral("gfmc")), (QStringList{"华东五金有限公司", "华东五金有限公司"}));
        QCOMPARE(column(rows, QStringLiteral("store")), (QStringList{"总仓", "二号仓"}));
        QCOMPARE(column(rows, QStringLiteral("name1")), (QStringList{"张三", "李四"}));
        QCOMPARE(column(rows, QStringLiteral("department")), (QStringList{"采购部", "采购部"}));
        QCOMPARE(plat::toDate(rows.value(0, QStringLiteral("date1"))), QDate(2026, 3, 1));
        // No totals at all.
        QVERIFY(list.result().totals.isEmpty());
    }

    void theFormShowsTheLinesOfTheChosenReturn()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QueryWindow w(t.g(), purchasing::purchaseReturn());
        listing::ListForm& f = w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("进货退款单据查询"));
        // A filter or total the kind does not have gives a null pointer, so these checks must come
        // before the boxes are used.
        QVERIFY(f.listBox(QStringLiteral("store")) && f.checkBox(QStringLiteral("store")) && !f.listBox(QStringLiteral("status")));
        QVERIFY(!f.totalBox(QStringLiteral("money1")) && !w.lines->all_money1Edit && !w.lines->all_numEdit);
        QCOMPARE(captions(f.DBGrid1), (QStringList{"单号", "日期", "仓库", "供货单位", "经手人", "部门"}));
        QCOMPARE(captions(w.lines->DBGrid2),
                 (QStringList{"商品代码", "商品名称", "规格/型号", "计量单位", "价格", "数量", "税率", "金额", "备注", "单号"}));
        f.show();
        // Keyboard focus reaches a widget only in an active window, and the steps with Tab and the
        // arrow keys depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));

        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        QCOMPARE(gridColumn(f.DBGrid1, 0), (QStringList{"R1", "R2", "R3"}));
        QCOMPARE(gridRow(f.DBGrid1, 0), (QStringList{"R1", "2026-03-01", "总仓", "华东五金有限公司", "张三", "采购部"}));

        // A click shows the return's lines, named from the goods master.
        w.lines->DBGrid1CellClick(0);
        // Price stands before quantity in this grid: 10, then 3, then the rate 17 and the amount
        // 35.1 as stored. The last column repeats the return's number, which the later checks use
        // to tell whose lines are shown.
        QCOMPARE(gridRow(w.lines->DBGrid2, 0), (QStringList{"G1", "六角螺丝", "M6", "个", "10", "3", "17", "35.1", "破损", "R1"}));
        QCOMPARE(gridColumn(w.lines->DBGrid2, 0), (QStringList{"G1", "G2"}));

        // Entering the list shows nothing new; leaving it with Tab shows the
        // lines of its current row.
        {
            // The current row moves to R2 with the grid's signals held back, so the lines of R1
            // stay on show and the Tab below is what has to bring R2's. The blocker ends with its
            // block, because the arrow keys further down need the signals again.
            const QSignalBlocker quiet(f.DBGrid1);
            f.DBGrid1->setCurrentRow(1);
        }
        f.DBGrid1->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.DBGrid1->hasFocus(), testwait::limitMs());
        // Two entries of R1: the grid has the focus and stands on R2, yet the lines have not
        // changed.
        QCOMPARE(gridColumn(w.lines->DBGrid2, 9), (QStringList{"R1", "R1"}));
        QTest::keyClick(f.DBGrid1, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(!f.DBGrid1->hasFocus(), testwait::limitMs());
        QCOMPARE(gridRow(w.lines->DBGrid2, 0), (QStringList{"G2", "平垫圈", "D8", "片", "5", "2", "0", "10", "多发", "R2"}));
        QCOMPARE(w.lines->DBGrid2->rowCount(), 1);

        // Moving to another row shows its lines: R3 has none.
        f.DBGrid1->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.DBGrid1->hasFocus(), testwait::limitMs());
        QTest::keyClick(f.DBGrid1, Qt::Key_Down);
        QCOMPARE(f.DBGrid1->currentRow(), 2);
        // The grid must be emptied for R3. Lines of R2 left standing would look like lines of the
        // wrong return.
        QCOMPARE(w.lines->DBGrid2->rowCount(), 0);
        QTest::keyClick(f.DBGrid1, Qt::Key_Up);
        QCOMPARE(gridColumn(w.lines->DBGrid2, 9), (QStringList{"R2"}));

        // The warehouse filter, chosen from its list.
        f.filterListEnter(QStringLiteral("store"));
        // The box is entered first so that its list is there: a QComboBox that is not editable
        // takes setCurrentText only for an item it holds.
        f.listBox(QStringLiteral("store"))->setCurrentText(QStringLiteral("二号仓"));
        f.checkBox(QStringLiteral("store"))->setChecked(true);
        f.findBitBtnClick();
        QCOMPARE(gridColumn(f.DBGrid1, 0), QStringList{QStringLiteral("R2")});
        f.close();
        // No dialog was announced, so the whole visit must have passed without one.
        QVERIFY2(t.dialogs().shown().isEmpty(), qPrintable(problems(t)));
    }

    void theListPrinted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        RecordingPrintOutput out;
        // The recorder is declared before the scope that puts it in place and the window after
        // both. Destruction runs the other way round, so the window goes first and the recorder
        // last.
        PrintOutputScope scope(&out);
        QueryWindow w(t.g(), purchasing::purchaseReturn());
        listing::ListForm& f = w.form;

        // Nothing has been queried yet, so there are no rows and printing has to refuse.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        QVERIFY(out.jobs().isEmpty());

        f.filterListEnter(QStringLiteral("store"));
        f.listBox(QStringLiteral("store"))->setCurrentText(QStringLiteral("总仓"));  // not ticked: printed, not applied
        f.filterListEnter(QStringLiteral("department"));
        f.listBox(QStringLiteral("department"))->setCurrentText(QStringLiteral("采购部"));
        f.filterListEnter(QStringLiteral("name1"));
        f.listBox(QStringLiteral("name1"))->setCurrentText(QStringLiteral("张三"));
        // All three filters have a text but no tick, so the range alone decides. R2 of 二号仓 and 李四
        // is therefore on a sheet whose heading names 总仓 and 张三.
        showDays(f, QDate(2026, 2, 28), QDate(2026, 3, 2));
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, QStringLiteral("进货退货退款单查询列表"), &pdf));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // As the texts carry no spaces, a row reads as one string: date, number, warehouse,
        // supplier, handler.
        const QStringList present = {"本公司进货退货退款单据查询列表", "查询日期：从2026-02-28", "到2026-03-02", "储存仓库:总仓",
                                     "业务员：张三", "日期单据号仓库进货单位经手人", "2026-03-01R1总仓华东五金有限公司张三",
                                     "2026-03-01R2二号仓华东五金有限公司李四", "2026-02-28R4总仓华东五金张三",
                                     "打印日期：" + today(), "页码1"};
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        // No amounts, no footer text.
        PTEST_VERIFY(pdftext::unexpected(pdf.text, {QStringLiteral("合计"), QStringLiteral("￥")}));
        // The footer is squeezed in the same way as the PDF's text, or its spaces would hide a
        // match. An empty footer is let through first, because contains() is true for an empty
        // string.
        const QString footer = pdftext::squeezed(TgrobalsForm::get_print_label());
        QVERIFY(footer.isEmpty() || !pdf.text.contains(footer));
        // The picture is for looking at and its saving is not checked. The database's name in the
        // file keeps runs on different backends from overwriting each other.
        renderPage(out.last().doc, 0, 96).save(QDir(ptest::outputFolder()).filePath(QStringLiteral("togf_cx_%1.png").arg(TestDb::backendName())));
    }
};

QTEST_MAIN(TestTogfQuery)
#include "tst_togf_query.moc"
