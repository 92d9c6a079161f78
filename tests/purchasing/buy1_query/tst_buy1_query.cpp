// The purchase order query: the list by its filters together (each alone is
// in tests/bills/query), each order's amount from its lines, an order's
// lines, the list's total, the form's handlers, and the printed list
// (failed statements: tests/bills/query).
#include "pdf_text.h"
#include "purchasing/buy1_bill.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "purchasing/ui/cin_cx.h"
#include "bill_fixture.h"
#include "pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

// One order as rows to insert. The texts are UTF-8 literals that storeOrder converts. headerTotal
// is written as given and is not derived from lineTotals, so the two can disagree on purpose.
struct StoredOrder {
    const char* number;
    QDate date;
    const char* supplier;
    const char* status;
    const char* department;
    const char* handler;
    double headerTotal;
    QList<double> lineTotals;  // all_money of each line (none: no lines)
};

// P1 and P2 on 1 March, P3 on 2 March, P4 on 28 February.  P1's header was
// saved as 10 while its lines add up to 10.5; P2 has no lines.
const QList<StoredOrder>& orders()
{
    // The amounts the list should show, 10.5, 7, 3 and 4, all differ, so a wrong row or a wrong
    // total can be recognised by its figure. P4 has the earliest date but is expected last in the
    // lists, which rules out an order by date.
    static const QList<StoredOrder> o = {
        {"P1", QDate(2026, 3, 1), "C00001", "未完成", "采购部", "张三", 10, {10, 0.5}},
        {"P2", QDate(2026, 3, 1), "C00002", "已完成", "采购部", "李四", 7, {}},
        {"P3", QDate(2026, 3, 2), "C00001", "已完成", "工程部", "王五", 3, {1, 2}},
        {"P4", QDate(2026, 2, 28), "C00003", "未完成", "采购部", "张三", 4, {4}},
    };
    return o;
}

// Writes the rows by plain SQL instead of saving through the bill code, so a header total that
// does not match its lines, or a short number like P1, is stored as it stands. Stops with false at
// the first statement that fails.
bool storeOrder(TestDb& t, const StoredOrder& o)
{
    const QString number = QString::fromUtf8(o.number);
    if (!t.exec(QStringLiteral("insert into buy1_name (code, date1, gfdm, status, department, name1, all_money) values (?, ?, ?, ?, ?, ?, ?)"),
                {number, o.date, QString::fromUtf8(o.supplier), QString::fromUtf8(o.status), QString::fromUtf8(o.department),
                 QString::fromUtf8(o.handler), o.headerTotal}))
        return false;
    // The goods alternate; each line is one piece at its total, no tax.
    for (int i = 0; i < o.lineTotals.size(); ++i) {
        // With quantity 1 the price, the net amount and the total are the same figure. P1's {10,
        // 0.5} becomes G1 at 10 with remark 备1 and G2 at 0.5 with remark 备2, which the line grid
        // is checked against later.
        const double total = o.lineTotals[i];
        if (!t.exec(QStringLiteral("insert into buy1_all (code, date1, wz_code, wz_num, wz_price, tax_rate, remark, wz_money, tax_money, all_money) "
                                   "values (?, ?, ?, 1, ?, 0, ?, ?, 0, ?)"),
                    {number, o.date, i % 2 ? QStringLiteral("G2") : QStringLiteral("G1"), total, QStringLiteral("备%1").arg(i + 1), total,
                     total}))
            return false;
    }
    return true;
}

bool fixture(TestDb& t)
{
    // The master lists are needed besides the orders, because the orders hold only supplier and
    // goods codes while the tests expect names.
    if (!seed(t, queryLists()))
        return false;
    for (const StoredOrder& o : orders())
        if (!storeOrder(t, o))
            return false;
    return true;
}

}  // namespace

// Each test that reads orders fills a fresh TestDb through fixture(), so orders added by one test
// do not show up in another. The registry test needs only the forms' names and captions and stores
// no orders.
class TestBuy1Query : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theListFollowsDatesAndFilters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("status");  // "-": not ticked
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("expected");
        const QDate feb28(2026, 2, 28), mar1(2026, 3, 1), mar2(2026, 3, 2);
        // The mark for a filter left out works for supplier and department as well as for the
        // status.
        const QString off = QStringLiteral("-");
        // The dates and each filter alone are the query's rows over the kinds
        // (tests/bills/query); here what the kind's own bills add.
        QTest::newRow("a status no order has") << feb28 << mar2 << QStringLiteral("已发货") << off << off << QString() << QStringList();
        // P4 has the same status, department and handler as P1, but it lies on 28 February, before
        // the range, and belongs to another supplier.
        QTest::newRow("all filters") << mar1 << mar2 << QStringLiteral("未完成") << QStringLiteral("华东五金有限公司")
                                     << QStringLiteral("采购部") << QStringLiteral("张三") << QStringList{"P1"};
        // Differs from the row above in the status alone. P2 and P3 are 已完成, but P2 has another
        // supplier and P3 another department and handler, so the empty result shows that an order
        // must meet all filters at once.
        QTest::newRow("all filters, one off") << mar1 << mar2 << QStringLiteral("已完成") << QStringLiteral("华东五金有限公司")
                                              << QStringLiteral("采购部") << QStringLiteral("张三") << QStringList();
    }
    void theListFollowsDatesAndFilters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, status);
        QFETCH(QString, supplier);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QStringList, expected);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        listing::Criteria c = criteria(from, to, supplier, QStringLiteral("-"), department, handler, status);
        // Orders store no warehouse: a warehouse filter changes nothing.
        c.set(QStringLiteral("store"), QStringLiteral("总仓"));
        // Starts at -1 so that a count which is never filled in fails too, even in the rows that
        // expect 0.
        int count = -1;
        QCOMPARE(listed(t.g(), purchasing::purchaseOrder(), c, &count), expected);
        QCOMPARE(count, int(expected.size()));
    }

    void aListRowCarriesTheSumOfItsLines()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        const bill::Kind& kind = purchasing::purchaseOrder();
        // Only the dates are set, with no filter, so all four orders are expected.
        listing::Criteria c;
        c.from = QDate(2026, 2, 28);
        c.to = QDate(2026, 3, 2);
        plat::Rows rows;
        QVERIFY(listRows(t.g(), kind, c, &rows));
        QCOMPARE(rows.size(), 4);
        // Lines of 10 and 0.5 under a header saved as 10; no lines: the header's 7.
        QCOMPARE(rows.value(0, QStringLiteral("money1")).toDouble(), 10.5);
        // The header total is used only where an order has no lines. For P1 the lines win: 10 +
        // 0.5 = 10.5 against the 10 in its header.
        QCOMPARE(rows.value(1, QStringLiteral("money1")).toDouble(), 7.0);
        // P3's lines, 1 + 2, agree with its header, so this is the ordinary case between the two
        // special ones.
        QCOMPARE(rows.value(2, QStringLiteral("money1")).toDouble(), 3.0);
        QCOMPARE(plat::toDate(rows.value(0, QStringLiteral("date1"))), QDate(2026, 3, 1));
        QCOMPARE(rows.value(0, QStringLiteral("gfmc")).toString(), QStringLiteral("华东五金有限公司"));
        QCOMPARE(rows.value(0, QStringLiteral("status")).toString(), QStringLiteral("未完成"));
        QCOMPARE(rows.value(0, QStringLiteral("department")).toString(), QStringLiteral("采购部"));
        QCOMPARE(rows.value(0, QStringLiteral("name1")).toString(), QStringLiteral("张三"));
        QCOMPARE(rows.value(0, QStringLiteral("store")).toString(), QString());
        // The stored orders are not touched.
        QCOMPARE(t.scalar(QStringLiteral("select all_money from buy1_name where code='P1'")).toDouble(), 10.0);
    }

    void theListTotalShowsCentsAndPrintsFourDecimals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        const QDate day(2026, 4, 1);
        // The day lies after those of the fixture, so a search for it finds just these three. Q1
        // and Q2 have no lines and count with their headers, 1.004 and 2; Q3 has a header of 0 and
        // counts with its lines, 1 + 2. The sum is 6.004.
        for (const StoredOrder& o : {StoredOrder{"Q1", day, "C00001", "未完成", "采购部", "张三", 1.004, {}},
                                     StoredOrder{"Q2", day, "C00001", "未完成", "采购部", "张三", 2, {}},
                                     StoredOrder{"Q3", day, "C00002", "未完成", "采购部", "李四", 0, {1, 2}}})
            QVERIFY(storeOrder(t, o));
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QueryWindow w(t.g(), purchasing::purchaseOrder());
        listing::ListForm& f = w.form;
        showDays(f, day, day);
        QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"Q1", "Q2", "Q3"}));
        // 6.004 rounded to cents is 6.00, shown without trailing zeros.
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("6"));
        f.printBitBtnClick();
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("total.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        // The printed figure keeps the third decimal, while the amount in words goes by cents and
        // so ends in 整, with no fraction.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("订购金额合计:￥6.004元"), QStringLiteral("订购金额合计(大写):陆元整")}));
        QVERIFY2(t.dialogs().shown().isEmpty(), qPrintable(problems(t)));
    }

    void theFormListsShowsAndSums()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // Holds the list form and, as w.lines, the part that shows the lines of the chosen order.
        // The steps below share this one window, so dates, ticks and typed texts carry over from
        // one search to the next.
        QueryWindow w(t.g(), purchasing::purchaseOrder());
        listing::ListForm& f = w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("采购单据查询"));
        // No warehouse filter, no warehouse column, one total box.
        QVERIFY(!f.listBox(QStringLiteral("store")) && !f.checkBox(QStringLiteral("store")));
        QVERIFY(f.totalBox(QStringLiteral("money1")) && !w.lines->all_money1Edit && !w.lines->all_numEdit);
        // These captions also fix the column numbers used below: 0 date, 1 number, 3 amount, 4
        // status. In the line grid 0 is the goods code, 1 the name, 9 the total with tax, 10 the
        // remark and 11 the order number.
        QCOMPARE(captions(f.DBGrid1), (QStringList{"日期", "单号", "供应商", "金额", "订单状况", "部门", "经手人"}));
        QCOMPARE(captions(w.lines->DBGrid2), (QStringList{"商品代码", "商品名称", "商品规格", "计量单位", "数量", "价格", "金额", "税率", "税款",
                                                   "小计", "备注", "单号"}));
        QCOMPARE(f.DateTimePicker2->date(), QDate::currentDate());

        // An expected message has to be announced before the call that raises it. The end of the
        // test checks that each one came and that no others were shown.
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("0"));

        // Leaves out P4 of 28 February, so the total is 10.5 + 7 + 3 = 20.5.
        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"P1", "P2", "P3"}));
        QCOMPARE(gridColumn(f.DBGrid1, 0).first(), QStringLiteral("2026-03-01"));
        QCOMPARE(gridColumn(f.DBGrid1, 3), (QStringList{"10.5", "7", "3"}));
        QCOMPARE(gridColumn(f.DBGrid1, 4), (QStringList{"未完成", "已完成", "已完成"}));
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("20.5"));

        // A row's lines, named from the goods master; another row replaces them.
        w.lines->DBGrid1CellClick(0);
        QCOMPARE(gridColumn(w.lines->DBGrid2, 0), (QStringList{"G1", "G2"}));
        QCOMPARE(gridColumn(w.lines->DBGrid2, 1), (QStringList{"六角螺丝", "平垫圈"}));
        QCOMPARE(gridColumn(w.lines->DBGrid2, 9), (QStringList{"10", "0.5"}));
        QCOMPARE(gridColumn(w.lines->DBGrid2, 10), (QStringList{"备1", "备2"}));
        QCOMPARE(gridColumn(w.lines->DBGrid2, 11), (QStringList{"P1", "P1"}));
        w.lines->DBGrid1CellClick(1);  // no lines
        QCOMPARE(w.lines->DBGrid2->rowCount(), 0);
        f.DBGrid1->setCurrentRow(2);
        // The other way to an order's lines: entering the grid shows those of the current row,
        // here row 2, which is P3, without a click on a cell.
        w.lines->DBGrid1Enter();
        QCOMPARE(gridColumn(w.lines->DBGrid2, 11), (QStringList{"P3", "P3"}));
        // Showing an order's lines must leave the total of the list as it was.
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("20.5"));

        // The status: the option values offered, the typed text kept, matched exactly.
        f.listBox(QStringLiteral("status"))->setEditText(QStringLiteral("已完成"));
        // Entering the box fills its list from the option values. The text was typed before that,
        // so this also shows that filling the list does not overwrite it.
        f.filterListEnter(QStringLiteral("status"));
        QCOMPARE(items(f.listBox(QStringLiteral("status"))), (QStringList{"未完成", "已发货", "已完成"}));
        QCOMPARE(f.listBox(QStringLiteral("status"))->currentText(), QStringLiteral("已完成"));
        // Typing a status is not enough; the filter counts only once its box is ticked. Within 1
        // and 2 March it leaves P2 and P3, 7 + 3 = 10.
        f.checkBox(QStringLiteral("status"))->setChecked(true);
        f.findBitBtnClick();
        QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"P2", "P3"}));
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("10"));
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        // This status is not among the offered values, yet it is applied as typed and finds
        // nothing instead of being ignored.
        f.listBox(QStringLiteral("status"))->setEditText(QStringLiteral("作废"));
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        // Without this the status typed above would still apply and the next search would find
        // nothing.
        f.checkBox(QStringLiteral("status"))->setChecked(false);

        // The handler of the chosen department.
        f.filterListEnter(QStringLiteral("department"));
        f.listBox(QStringLiteral("department"))->setCurrentText(QStringLiteral("采购部"));
        // The handlers offered depend on the department, so the department has to be chosen before
        // this box is entered. The handler of P3, who belongs to 工程部 there, is not offered.
        f.filterListEnter(QStringLiteral("name1"));
        QCOMPARE(items(f.listBox(QStringLiteral("name1"))), (QStringList{"张三", "李四"}));
        f.listBox(QStringLiteral("name1"))->setCurrentText(QStringLiteral("李四"));
        // Only the department gets a tick. P1 and P2 both belong to it, but P2 alone is found, so
        // the chosen handler narrows the search without a tick of its own.
        f.checkBox(QStringLiteral("department"))->setChecked(true);
        f.findBitBtnClick();
        QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{QStringLiteral("P2")});
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // The two announced messages are the only ones; the searches that found orders raised
        // none.
        QCOMPARE(t.dialogs().shown().size(), 2);
    }

    void theListPrinted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QueryWindow w(t.g(), purchasing::purchaseOrder());
        listing::ListForm& f = w.form;

        // No search has run yet, so the list is empty and printing must stop at the message
        // without producing a job.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        QVERIFY(out.jobs().isEmpty());

        f.editBox(QStringLiteral("gfdm"))->setText(QStringLiteral("华东"));  // not ticked: printed, not applied
        // Not ticked either: the heading prints this status, while P2, which is 已完成, still appears
        // among the rows.
        f.listBox(QStringLiteral("status"))->setEditText(QStringLiteral("未完成"));
        showDays(f, QDate(2026, 2, 28), QDate(2026, 3, 2));
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, QStringLiteral("采购订货单查询列表"), &pdf));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // 10.5 + 7 + 3 + 4
        const QStringList present = {"本公司采购订货单据查询列表", "查询日期：从2026-02-28", "到2026-03-02", "采购状况:未完成",
                                     "进货单位：华东", "单据号进货单位金额日期采购状况经手人",
                                     "P1华东五金有限公司10.52026-03-01未完成张三", "P2华南电子公司72026-03-01已完成李四",
                                     "P4华东五金42026-02-28未完成张三", "订购金额合计:￥24.5元",
                                     "订购金额合计(大写):贰拾肆元伍角", "打印日期：" + today(), "页码1"};
        // As the cells run together, P1's 10.52026-03-01 is the amount 10.5 followed directly by
        // the date. The amounts are those of the lines where there are any, so P1 prints 10.5 and
        // not the 10 of its header.
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        QVERIFY(!pdf.text.contains(QStringLiteral("储存仓库")));
        // The picture is for looking at and is not compared with anything. The backend in its name
        // keeps runs on different databases from overwriting each other's picture.
        renderPage(out.last().doc, 0, 96).save(QDir(ptest::outputFolder()).filePath(QStringLiteral("buy1_cx_%1.png").arg(TestDb::backendName())));
    }

    void theRegistryOpensTheQueries_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::newRow("stock-in") << QStringLiteral("Tin_cxForm") << QStringLiteral("进仓单据查询");
        QTest::newRow("purchase order") << QStringLiteral("Tbuy1_cxForm") << QStringLiteral("采购单据查询");
        QTest::newRow("purchase return") << QStringLiteral("Ttogf_cxForm") << QStringLiteral("进货退款单据查询");
    }
    void theRegistryOpensTheQueries()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        TestDb t;
        TESTDB_VERIFY(t);
        // This one call registers all three query forms of the data rows, the purchase order's
        // included.
        registerStockInPrintForms(t.g());
        // Static, so the lambda below can write to it without a capture. It keeps its value
        // between data rows and is cleared first, otherwise a form that never opened could pass
        // with the text of the row before.
        static QString shown;
        shown.clear();
        // Stands in for running the dialog: it notes the object name and caption and returns at
        // once, so the test does not wait for someone to close a window.
        plat::setModalRunner([](QDialog* d) {
            shown = d->objectName() + u' ' + d->windowTitle();
            return 0;
        });
        const std::optional<int> result = plat::forms().showModal(form);
        // Taken out before the checks, because a failing QVERIFY returns from the function at once
        // and would leave the runner in place for later tests.
        plat::setModalRunner(nullptr);
        QVERIFY(result.has_value());
        // The form's object name has to equal the name it is registered under, and the caption
        // tells the three queries apart.
        QCOMPARE(shown, form + u' ' + caption);
    }
};

QTEST_MAIN(TestBuy1Query)
#include "tst_buy1_query.moc"
