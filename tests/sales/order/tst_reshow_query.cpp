// The sales order query: the list by dates, customer (exact name, else a
// part of it; a name of no customer lists nothing), status and handler (the
// department only gives the handlers), the order amount as the lines' totals
// with tax (an order without lines keeps its stored total), its window
// (nothing found, the read-only line view, 合计金额), the printed list and
// the way in from the order form.
#include "pictures.h"
#include "pdf_text.h"
#include "bills/bill.h"
#include "platform/forms.h"
#include "sales/ui/creshow.h"
#include "order_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace plat::print;
using namespace ptest;
using namespace order_test;

namespace {

// Stores five orders around the turn of a month and checks what the order query makes of them, at
// three levels: the rows from listRows, the query window, and the printed list. A StoredOrder is
// the short form of one order; fixture turns it into a bill::Bill with priced lines and saves it
// through storeBill, so the stored amounts come from the same money rules as the program's.
// numbers runs a query with given criteria and returns the order numbers, which the filter tests
// compare. The last test needs no stored orders and checks how the query is reached.
struct StoredOrder {
    const char* number;
    QDate date;
    const char* customer;
    const char* status;
    const char* handler;
    double g1;  // quantity of G1 (10 at 17 %)
    double g2;  // quantity of G2 (2.5 at 90 %, 13 %)
};

// O1 and O2 on 1 March, O3 on 2 March, O4 on 28 February; O5 on 2 March
// is a header without lines (stored total 99.5).
bool fixture(TestDb& t)
{
    // The two added customers are traps for the name filter: 东方商行北店 contains the whole name of
    // K001, and the name of K004 contains the characters % and _.
    if (!seedOrders(t) ||
        !t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K003', '东方商行北店'), ('K004', '百分_之%店')")) ||
        !t.exec(QStringLiteral("insert into department (department, short) values ('批发部', 'pf')")) ||
        !t.exec(QStringLiteral("insert into name (name, department) values ('钱八', '批发部')")))
        return false;
    // O1 to O4 differ in customer, status, handler and date in such a way that each filter below
    // leaves a different part of them.
    const QList<StoredOrder> orders = {
        {"O1", QDate(2026, 3, 1), "K001", "未完成", "赵六", 3, 2},
        {"O2", QDate(2026, 3, 1), "K002", "已完成", "钱八", 1, 0},
        {"O3", QDate(2026, 3, 2), "K003", "未完成", "赵六", 0, 4},
        {"O4", QDate(2026, 2, 28), "K001", "未完成", "赵六", 1, 0},
    };
    const bill::Kind& k = sales::salesOrder();
    for (const StoredOrder& o : orders) {
        QList<QVariantMap> lines;
        // A quantity of 0 means that the order has no line of these goods, not a line with the
        // quantity 0.
        if (o.g1 > 0)
            lines << QVariantMap{{"wz_code", "G1"}, {"wz_num", o.g1}, {"wz_price", 10}, {"rate", 100}, {"tax_rate", 17}};
        if (o.g2 > 0)
            lines << QVariantMap{{"wz_code", "G2"}, {"wz_num", o.g2}, {"wz_price", 2.5}, {"rate", 90}, {"tax_rate", 13}};
        // The loop goes by reference because apply works out the amounts in the line itself: 3 of
        // G1 become 30 and 5.1 of tax. It has to run before the lines are copied into the bill.
        for (QVariantMap& l : lines)
            k.money.apply(l);
        bill::Bill b;
        b.number = QString::fromLatin1(o.number);
        b.date = o.date;
        // The department follows from the handler, as 钱八 belongs to 批发部 and 赵六 to the seeded 销售部.
        b.department = QString::fromUtf8(o.handler) == u"钱八" ? QStringLiteral("批发部") : kDept;
        b.header = {{"input_date", o.date},       {"name1", QString::fromUtf8(o.handler)},
                    {"input_name", kSuper},       {"xfdm", QString::fromLatin1(o.customer)},
                    {"explain", QString()},       {"department", b.department},
                    {"jh_date", o.date},          {"status", QString::fromUtf8(o.status)}};
        b.lines = lines;
        if (!storeBill(t.g(), k, b))
            return false;
    }
    // O5 goes in by plain SQL, since it is to have a stored total and no lines.
    return t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm, name1, status, wz_money) "
                                 "values ('O5', ?, 'K001', '赵六', '未完成', 99.5)"),
                  {QDate(2026, 3, 2)});
}

QStringList numbers(TestDb& t, const listing::Criteria& c, plat::Rows* rows = nullptr)
{
    plat::Rows r;
    // A failed query gives a list with one word in it, so it cannot pass for the empty list that
    // some rows expect.
    if (!listRows(t.g(), sales::salesOrder(), c, &r))
        return {QStringLiteral("failed")};
    if (rows)
        *rows = r;
    return column(r, QStringLiteral("code"));
}

}  // namespace

class TestReshowQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        for (const char* f : {"TreshowForm", "Treshow_inForm", "TreshowprintForm", "Treshow_cxForm", "TxfdmselForm"})
            plat::forms().remove(QString::fromLatin1(f));
    }

    void theFilters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("listed");
        const QDate d1(2026, 3, 1), d2(2026, 3, 2);
        // O4 of 28 February lies a day before the range and so must be missing here.
        const QStringList all = {"O1", "O2", "O3", "O5"};
        QTest::newRow("both days") << d1 << d2 << QString() << QString() << false << all;
        QTest::newRow("one day") << d2 << d2 << QString() << QString() << false << QStringList{"O3", "O5"};
        // A range turned round finds nothing; the two dates are not swapped.
        QTest::newRow("from after to") << d2 << d1 << QString() << QString() << false << QStringList{};
        // A customer has exactly this name, so O3 is left out although 东方商行北店 contains it.
        QTest::newRow("customer exact") << d1 << d2 << "xfdm" << "东方商行" << true << QStringList{"O1", "O5"};
        // No customer is called just 东方, so the text counts as a part of the name and brings in
        // K003 with O3.
        QTest::newRow("customer keyword") << d1 << d2 << "xfdm" << "东方" << true << QStringList{"O1", "O3", "O5"};
        QTest::newRow("customer keyword, another") << d1 << d2 << "xfdm" << "西城" << true << QStringList{"O2"};
        QTest::newRow("customer of no name") << d1 << d2 << "xfdm" << "不存在" << true << QStringList{};
        // As a wildcard % would list every order in the range. Taken as typed it fits K004 alone,
        // which has no orders.
        QTest::newRow("customer %_ taken as typed") << d1 << d2 << "xfdm" << "%" << true << QStringList{};
        // The box holds a name that would list nothing, but without the tick it is ignored.
        QTest::newRow("customer unticked") << d1 << d2 << "xfdm" << "不存在" << false << all;
        QTest::newRow("status") << d1 << d2 << "status" << "已完成" << true << QStringList{"O2"};
        // Unlike the customer, the status is compared as a whole, so 未 does not find 未完成.
        QTest::newRow("status typed") << d1 << d2 << "status" << "未" << true << QStringList{};
        QTest::newRow("handler") << d1 << d2 << "name1" << "赵六" << true << QStringList{"O1", "O3", "O5"};
        QTest::newRow("department alone") << d1 << d2 << "department" << "批发部" << true << all;
    }
    void theFilters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, ticked);
        QFETCH(QStringList, listed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        listing::Criteria c{from, to, {}};
        // Rows without a column leave the criteria with the dates alone.
        if (!column.isEmpty())
            c.set(column, text, ticked);
        QCOMPARE(numbers(t, c), listed);
    }

    // A list row: the customer's name, the handler, the status, and the
    // order's lines with tax (a header without lines: its stored total).
    void theListRows()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        plat::Rows rows;
        QCOMPARE(numbers(t, {QDate(2026, 3, 1), QDate(2026, 3, 2), {}}, &rows), (QStringList{"O1", "O2", "O3", "O5"}));
        QCOMPARE(column(rows, QStringLiteral("xfmc")), (QStringList{"东方商行", "西城商店", "东方商行北店", "东方商行"}));
        QCOMPARE(column(rows, QStringLiteral("name1")), (QStringList{"赵六", "钱八", "赵六", "赵六"}));
        QCOMPARE(column(rows, QStringLiteral("status")), (QStringList{"未完成", "已完成", "未完成", "未完成"}));
        QList<double> money;
        for (qsizetype r = 0; r < rows.size(); ++r)
            money << rows.value(r, QStringLiteral("money1")).toDouble();
        // 35.1 + 5.08; 11.7; 10.17; 99.5.
        QCOMPARE(money, (QList<double>{40.18, 11.7, 10.17, 99.5}));
    }

    void theWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QueryWindow w(t.g(), sales::salesOrder());
        listing::ListForm& f = w.form;
        QCOMPARE(f.windowTitle().section(u'-', 0, 0), QStringLiteral("销售订单据查询"));
        QVERIFY(!f.listBox(QStringLiteral("store")) && !f.editBox(QStringLiteral("store")));
        QVERIFY(f.editBox(QStringLiteral("xfdm")) && f.listBox(QStringLiteral("status")));
        // Orders do without the two total boxes under the lines, so their pointers must be null.
        QVERIFY(!w.lines->all_money1Edit && !w.lines->all_numEdit);
        QCOMPARE(captions(f.DBGrid1), (QStringList{"日期", "单号", "客户", "金额", "经手人", "订单状况"}));

        // Nothing on today's date.
        t.dialogs().reset();
        f.findBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有符合条件的数据")});
        QCOMPARE(f.DBGrid1->rowCount(), 0);

        t.dialogs().reset();
        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(f.DBGrid1->rowCount(), 4);
        // 40.18 + 11.7 + 10.17 + 99.5
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("161.55"));

        // The lines of O1, not to be typed into.
        w.lines->DBGrid1CellClick(0);
        QCOMPARE(captions(w.lines->DBGrid2), (QStringList{"商品代码", "商品名称", "规格/型号", "计量单位", "价格", "数量", "折扣(%)", "金额", "备注"}));
        // The amount of a line, 2 × 2.5 at 90 % = 4.5, is before tax, while the list above shows
        // the order with tax.
        QCOMPARE(gridRow(w.lines->DBGrid2, 1), (QStringList{"G2", "螺母", "M6", "个", "2.5", "2", "90", "4.5", ""}));
        QCOMPARE(w.lines->DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(f.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

        // The customer filter by a part of the name, then by no customer's name.
        f.checkBox(QStringLiteral("xfdm"))->setChecked(true);
        f.editBox(QStringLiteral("xfdm"))->setText(QStringLiteral("西城"));
        f.findBitBtnClick();
        QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{"O2"});
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("11.7"));
        t.dialogs().reset();
        f.editBox(QStringLiteral("xfdm"))->setText(QStringLiteral("没有这家"));
        f.findBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有符合条件的数据")});
        // A search without a result also empties the grid; O2 of the search before must not stay
        // on show.
        QCOMPARE(f.DBGrid1->rowCount(), 0);

        // A cancelled picker changes nothing, a pick puts the name in.
        {
            // Handing back no value stands for a picker that was cancelled.
            plat::FormStandIn picker(kCustomerPicker, handsBack({}));
            f.pickClick(QStringLiteral("xfdm"));
        }
        QCOMPARE(f.editBox(QStringLiteral("xfdm"))->text(), QStringLiteral("没有这家"));
        {
            plat::FormStandIn picker(kCustomerPicker, handsBack({QStringLiteral("K003")}));
            f.pickClick(QStringLiteral("xfdm"));
        }
        QCOMPARE(f.editBox(QStringLiteral("xfdm"))->text(), QStringLiteral("东方商行北店"));
        f.findBitBtnClick();
        // The picked name is that of a customer in full, so the exact match applies and leaves O3
        // alone.
        QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{"O3"});
    }

    void thePrintedList()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QueryWindow w(t.g(), sales::salesOrder());
        listing::ListForm& f = w.form;
        t.dialogs().reset();
        // The message is announced before the click that brings it up; allMet further down checks
        // that it came.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        QVERIFY(out.jobs().isEmpty());
        // Boxes filled, none ticked: printed, not applied.
        f.editBox(QStringLiteral("xfdm"))->setText(QStringLiteral("东方"));
        f.listBox(QStringLiteral("status"))->setEditText(QStringLiteral("未完成"));
        // The list of a filter box is fetched when the box is entered, so entering comes before
        // choosing.
        f.filterListEnter(QStringLiteral("department"));
        f.listBox(QStringLiteral("department"))->setCurrentText(kDept);
        // The handlers offered depend on the department, which is why that box is set first.
        f.filterListEnter(QStringLiteral("name1"));
        f.listBox(QStringLiteral("name1"))->setCurrentText(QStringLiteral("赵六"));
        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        // Had the boxes been applied, 东方, 未完成 and 赵六 together would have left O1, O3 and O5; four
        // rows show that they were not.
        QCOMPARE(f.DBGrid1->rowCount(), 4);
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, QStringLiteral("销售订单查询列表"), &pdf));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // The columns follow each other without gaps, so 2026-03-0140.18 is the date of O1 and its
        // amount of 40.18.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司销售订单单据查询列表"),
                                                 QStringLiteral("查询日期：从2026-03-01到2026-03-02"),
                                                 QStringLiteral("客户：东方"), QStringLiteral("订单状况:未完成"),
                                                 QStringLiteral("业务员：赵六"),
                                                 QStringLiteral("单据号客户名称日期销售实洋订单状况业务员"),
                                                 QStringLiteral("O1东方商行2026-03-0140.18未完成赵六"),
                                                 QStringLiteral("销售金额合计:￥161.55元"),
                                                 QStringLiteral("销售金额合计(大写):壹佰陆拾壹元伍角伍分"), kFooter}));
        QVERIFY(ptest::keepPicture(renderPage(out.last().doc, 0, 100), QStringLiteral("reshow_cx_print_") + TestDb::backendName()));
    }

    // "查找单据" of the order form opens the order query; the menu's key
    // opens it too.
    void theWayIn()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedOrders(t));
        registerSalesOrderForms(t.g());
        for (const char* name : {"TreshowForm", "Treshow_inForm", "TreshowprintForm", "Treshow_cxForm"})
            QVERIFY2(plat::forms().has(QString::fromLatin1(name)), name);
        int shownQuery = 0;
        plat::FormStandIn query(QStringLiteral("Treshow_cxForm"), [&shownQuery](const QVariantMap&) {
            ++shownQuery;
            return 1;
        });
        reshow::SalesOrderBill f(t.g());
        ptest::open(t, f);
        // The bill has no window of its own here, so the handler must reach the query by its
        // registered name.
        f.seek_cxBitBtnClick();
        QCOMPARE(shownQuery, 1);
    }
};

// Supplies main for this test program; the grids and boxes used above need the application object
// it creates.
QTEST_MAIN(TestReshowQuery)
#include "tst_reshow_query.moc"
