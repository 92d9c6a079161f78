// The six inventory queries: their filters over bills of three days, the
// line views' rounding, the printed list, and how they open.
#include "bill_fixture.h"
#include "core/grobals.h"
#include "core/menu.h"
#include "inventory/bad_bill.h"
#include "inventory/check_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "inventory/ui/inventory_cx.h"
#include "platform/print/output.h"
#include "window_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ptest;

namespace {

// Checks the query windows of the inventory bill kinds against three seeded bills. kindOf() turns
// a query form's name into its bill::Kind, seedBills() writes X-1 to X-3 into the header table of
// each kind, and criteriaOf() turns a short text into search criteria. The data tables carry form
// names and expected texts or bill numbers, so one test body serves several kinds. opening() puts
// a counter in place of the query form, while the printing and mouse tests work on the window
// itself. Forms registered on the way are taken out again by cleanup().
const QDate kDay1 = kDay.addDays(-2);
// Searches built by criteriaOf() end on kDay, so a start on kDay1 covers the three bills and a
// start on kDay2 leaves out X-1.
const QDate kDay2 = kDay.addDays(-1);

// Finds the kind by the name of its query form, not of its bill form, and returns a reference to
// the kind itself. An unknown name is a mistake in a data table and ends the program through
// qFatal, so no return is needed after it.
const bill::Kind& kindOf(const QString& form)
{
    for (const bill::Kind* k : {&inventory::requisition(), &inventory::materialReturn(), &inventory::scrap(), &inventory::transfer(),
                                &inventory::loan(), &inventory::stocktake()})
        if (k->query.formName == form)
            return *k;
    qFatal("no inventory kind lists %s", qPrintable(form));
}

// Builds the bill form for a class name, as the counterpart to kindOf(), which goes by the query
// form. The caller owns the result.
std::unique_ptr<billform::BillForm> billFormOf(TgrobalsForm& g, const QString& formClass)
{
    if (formClass == u"Toutform")
        return std::make_unique<inventory::RequisitionBill>(g);
    if (formClass == u"Tturnform")
        return std::make_unique<inventory::MaterialReturnBill>(g);
    if (formClass == u"TbadForm")
        return std::make_unique<inventory::ScrapBill>(g);
    if (formClass == u"Tchgform")
        return std::make_unique<inventory::TransferBill>(g);
    if (formClass == u"TloanForm")
        return std::make_unique<inventory::LoanBill>(g);
    // Whatever name is left over gives the stocktake, which uses the general BillForm with its
    // kind. A misspelt name would land here too, so opening() compares the form's class with the
    // one asked for.
    return std::make_unique<billform::BillForm>(g, inventory::stocktake());
}

// Three bills in each header table, stored out of number order: X-3 of the
// day (总仓, 采购部, 张三), X-1 two days before (分仓, 工程部, 王五) and X-2
// the day before (总仓, 采购部, 李四).  Loans: 借出, 借入, 借出 for X-1..3;
// stocktakes 盘赢, 盘亏, 盘赢.  Transfers: X-3 out of 总仓 into 分仓, X-1
// and X-2 out of 分仓 into 总仓.
bool seedBills(TestDb& t)
{
    // kind chooses between the two variants of a bill: 0 gives 借出 and 盘赢, 1 gives 借入 and 盘亏. For
    // transfers, 1 makes the row's store the receiving warehouse instead of the sending one.
    struct Row {
        const char* code;
        QDate date;
        const char *store, *department, *handler;
        int kind;
    };
    // X-3 goes in first, so a list that merely followed the order of storing would not come out as
    // X-1, X-2, X-3.
    const QList<Row> rows = {{"X-3", kDay, "总仓", "采购部", "张三", 0},
                             {"X-1", kDay1, "分仓", "工程部", "王五", 0},
                             {"X-2", kDay2, "总仓", "采购部", "李四", 1}};
    for (const Row& r : rows) {
        // The four values shared by the inserts below. Their column lists begin with code, date1,
        // department and name1 in this order, and the values special to a table are appended.
        const QVariantList common = {QString::fromLatin1(r.code), r.date, QString::fromUtf8(r.department), QString::fromUtf8(r.handler)};
        for (const char* table : {"out_name", "turn_name", "bad_name"})
            if (!t.exec(QStringLiteral("insert into %1 (code, date1, department, name1, store) values (?, ?, ?, ?, ?)").arg(QLatin1String(table)),
                        common + QVariantList{QString::fromUtf8(r.store)}))
                return false;
        const QString other = QString::fromUtf8(r.store) == u"总仓" ? QStringLiteral("分仓") : QStringLiteral("总仓");
        // Traced for X-2, with store 总仓 and kind 1: out_store becomes the other warehouse, 分仓, and
        // in_store 总仓. X-3, with the same store but kind 0, goes the opposite way.
        if (!t.exec(QStringLiteral("insert into chg_name (code, date1, department, name1, out_store, in_store) values (?, ?, ?, ?, ?, ?)"),
                    common + QVariantList{r.kind ? other : QString::fromUtf8(r.store), r.kind ? QString::fromUtf8(r.store) : other}))
            return false;
        if (!t.exec(QStringLiteral("insert into loan_name (code, date1, department, name1, store, type1) values (?, ?, ?, ?, ?, ?)"),
                    common + QVariantList{QString::fromUtf8(r.store), r.kind ? QStringLiteral("借入") : QStringLiteral("借出")}) ||
            !t.exec(QStringLiteral("insert into check_name (code, date1, department, name1, store, type1) values (?, ?, ?, ?, ?, ?)"),
                    common + QVariantList{QString::fromUtf8(r.store), r.kind ? QStringLiteral("盘亏") : QStringLiteral("盘赢")}))
            return false;
    }
    return true;
}

// Filters as "column=text" (ticked) or "column~text" (the box holds the
// text, not ticked), separated by ";".
listing::Criteria criteriaOf(const QDate& from, const QString& filters)
{
    listing::Criteria c;
    c.from = from;
    // The last day is fixed; the tests vary the first one.
    c.to = kDay;
    // An empty text gives no parts and so no filter, which leaves just the period.
    for (const QString& f : filters.split(u';', Qt::SkipEmptyParts)) {
        const bool ticked = f.contains(u'=');
        // Splitting "name1=" yields the column and an empty text, that is, a ticked box with
        // nothing in it. A part without either sign would have no second element for at(1).
        const QStringList parts = f.split(ticked ? u'=' : u'~');
        c.set(parts.at(0), parts.at(1), ticked);
    }
    return c;
}

}  // namespace

class TestInventoryQueries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also when a check failed and
    // the test returned early. A form left registered would otherwise still be there for the next
    // row.
    void cleanup()
    {
        for (const char* form : {"Tout_cxForm", "Tturn_cxForm", "Tbad_cxForm", "Tchg_cxForm", "Tloan_cxForm", "Tcheck_cxForm"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("listed");
        // In number order, not in the order of storing; the expected lists below keep to it as
        // well.
        const QStringList all = {"X-1", "X-2", "X-3"};
        // Requisition, material return and scrap follow the same filter rules, so they share these
        // rows.
        for (const char* form : {"Tout_cxForm", "Tturn_cxForm", "Tbad_cxForm"}) {
            QTest::addRow("%s: three days, in number order", form) << form << kDay1 << "" << all;
            QTest::addRow("%s: the last two days", form) << form << kDay2 << "" << QStringList{"X-2", "X-3"};
            QTest::addRow("%s: warehouse", form) << form << kDay1 << "store=总仓" << QStringList{"X-2", "X-3"};
            QTest::addRow("%s: warehouse not ticked", form) << form << kDay1 << "store~总仓" << all;
            QTest::addRow("%s: department narrows", form) << form << kDay1 << "department=采购部" << QStringList{"X-2", "X-3"};
            // The department holds a text but is not ticked, so X-3 is found through the handler
            // alone.
            QTest::addRow("%s: handler by its own check box", form) << form << kDay1 << "department~采购部;name1=张三" << QStringList{"X-3"};
            QTest::addRow("%s: handler not ticked", form) << form << kDay1 << "department=采购部;name1~张三" << QStringList{"X-2", "X-3"};
            QTest::addRow("%s: all three", form) << form << kDay1 << "store=总仓;department=采购部;name1=李四" << QStringList{"X-2"};
        }
        QTest::newRow("transfer: sending warehouse") << "Tchg_cxForm" << kDay1 << "out_store=总仓" << QStringList{"X-3"};
        QTest::newRow("transfer: receiving warehouse") << "Tchg_cxForm" << kDay1 << "in_store=总仓" << QStringList{"X-1", "X-2"};
        // Both conditions have to hold: X-2 lies in the period too, but went from 分仓 to 总仓.
        QTest::newRow("transfer: both") << "Tchg_cxForm" << kDay2 << "out_store=总仓;in_store=分仓" << QStringList{"X-3"};
        QTest::newRow("transfer: the department does not narrow") << "Tchg_cxForm" << kDay1 << "department=采购部;name1=" << all;
        // 王五 belongs to 工程部, yet X-1 is found with 采购部 ticked. That can only be if the handler
        // narrows the list and the department does not.
        QTest::newRow("transfer: its check box ticks the handler") << "Tchg_cxForm" << kDay1 << "department=采购部;name1=王五"
                                                                   << QStringList{"X-1"};
        for (const char* form : {"Tloan_cxForm", "Tcheck_cxForm"}) {
            QTest::addRow("%s: no filter", form) << form << kDay1 << "" << all;
            // Unlike in the rows above, "~" narrows here: these two kinds have no check box for
            // the handler, so a chosen name counts by itself.
            QTest::addRow("%s: a handler counts without check box", form) << form << kDay1 << "name1~张三" << QStringList{"X-3"};
            QTest::addRow("%s: the department does not narrow", form) << form << kDay1 << "department~采购部" << all;
            QTest::addRow("%s: warehouse", form) << form << kDay1 << "store=分仓" << QStringList{"X-1"};
        }
        QTest::newRow("loan: 方式 借出") << "Tloan_cxForm" << kDay1 << "type1=借出" << QStringList{"X-1", "X-3"};
        // The choice captioned 归还 stands for bills stored with type1 借入, so the filter carries the
        // stored word, not the caption.
        QTest::newRow("loan: 方式 归还 lists 借入") << "Tloan_cxForm" << kDay1 << "type1=借入" << QStringList{"X-2"};
        QTest::newRow("loan: 方式 not ticked") << "Tloan_cxForm" << kDay1 << "type1~借入" << all;
        QTest::newRow("stocktake: 盘亏") << "Tcheck_cxForm" << kDay1 << "type1=盘亏" << QStringList{"X-2"};
        // The period drops X-1, which is a 盘赢 as well, and the type drops X-2.
        QTest::newRow("stocktake: 盘赢 of the last two days") << "Tcheck_cxForm" << kDay2 << "type1=盘赢" << QStringList{"X-3"};
    }
    void filters()
    {
        QFETCH(QString, form);
        QFETCH(QDate, from);
        QFETCH(QString, filters);
        QFETCH(QStringList, listed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedBills(t));
        int count = 0;
        // ptest:: is spelt out because the fetched variable listed hides the function of that
        // name.
        QCOMPARE(ptest::listed(t.g(), kindOf(form), criteriaOf(from, filters), &count), listed);
        // The count handed out beside the list has to agree with the number of bills listed.
        QCOMPARE(count, int(listed.size()));
    }

    // The requisition's line view rounds price and money; the stocktake's
    // shows them as stored; names come from the goods master.
    void lineViews_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("table");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("money");
        // The stored 1.23456 becomes 1.235 with three decimals, and 3.14159 becomes 3.14 with two.
        QTest::newRow("requisition") << "Tout_cxForm" << "out_all" << 1.235 << 3.14;
        QTest::newRow("material return") << "Tturn_cxForm" << "turn_all" << 1.235 << 3.14;
        QTest::newRow("stocktake") << "Tcheck_cxForm" << "check_all" << 1.23456 << 3.14159;
    }
    void lineViews()
    {
        QFETCH(QString, form);
        QFETCH(QString, table);
        QFETCH(double, price);
        QFETCH(double, money);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(ptest::seed(t, queryLists()));
        // The amount is not quantity times price, which would be 2 x 1.23456 = 2.46912, so the
        // check on wz_money below shows that the view takes the stored amount. No header row is
        // stored; the lines are found by their bill number.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, line_no, date1, wz_code, wz_num, wz_price, wz_money, remark) values "
                                      "('X-1', 1, ?, 'G1', 2, 1.23456, 3.14159, '样品')")
                           .arg(table),
                       {kDay}));
        const bill::Kind& kind = kindOf(form);
        // A work table made from the kind's line template. billLines fills it for one bill and
        // lineRows reads it back by the same name, so it has to exist before either call.
        WorkTable lines(t.g(), kind.query.lineTemplate);
        QVERIFY(lines.ok());
        QVERIFY(bill_query::billLines(t.g(), kind, lines.name(), QStringLiteral("X-1")));
        plat::Rows rows;
        QVERIFY(bill_query::lineRows(t.g(), lines.name(), &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("wz_price")).toDouble(), price);
        QCOMPARE(rows.value(0, QStringLiteral("wz_money")).toDouble(), money);
        QCOMPARE(rows.value(0, QStringLiteral("wz_name")).toString(), QStringLiteral("六角螺丝"));
        QCOMPARE(rows.value(0, QStringLiteral("remark")).toString(), QStringLiteral("样品"));
    }

    // The window: 查询 says nothing when nothing matches; the list prints
    // with the company's name, the boxes' texts and the rows.
    void printedList_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("requisition") << "Tout_cxForm" << "领料单查询列表"
                                     << QStringList{"本公司领料单据查询", "领料仓库:", "X-3", "采购部", "张三"};
        QTest::newRow("material return") << "Tturn_cxForm" << "退料单查询列表" << QStringList{"本公司退料单据查询", "X-1", "工程部"};
        QTest::newRow("scrap") << "Tbad_cxForm" << "报废单查询列表" << QStringList{"本公司报废单据查询", "X-2", "李四"};
        QTest::newRow("transfer") << "Tchg_cxForm" << "转仓单查询列表"
                                  << QStringList{"本公司转仓单据查询列表", "转出仓库", "转入仓库", "X-2", "分仓"};
        QTest::newRow("loan") << "Tloan_cxForm" << "借出/归还单查询列表" << QStringList{"本公司借出/归还单据列表", "方式：借出", "X-3", "总仓"};
        QTest::newRow("stocktake") << "Tcheck_cxForm" << "盘点单据查询列表" << QStringList{"本公司盘点单据查询列表", "方式：盘赢", "X-1", kFooter};
    }
    // Runs for each kind: first a period without bills, then the three days, whose list is printed
    // into a recorder and read back as text.
    void printedList()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(ptest::seed(t, printouts()));
        QVERIFY(seedBills(t));
        registerInventoryQueryForms(t.g());
        QueryWindow w(t.g(), kindOf(form));
        listing::ListForm& f = w.form;
        // Nothing found: nothing said, and nothing to print.
        showDays(f, kDay.addDays(-30), kDay.addDays(-20));
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        // Announced for the print click that follows: an empty list is refused with this message
        // instead of being printed.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // The loan and stocktake lists print the kind chosen.
        if (QCheckBox* kindBox = f.checkBox(QStringLiteral("type1")))
            kindBox->setChecked(true);
        showDays(f, kDay1, kDay);
        plat::print::RecordingPrintOutput out;
        // Declared after out, so it is destroyed before it, also when a failing check leaves the
        // test early.
        plat::print::PrintOutputScope scope(&out);
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, name, &pdf));
        // The print date changes from day to day and cannot stand in the data table, so it is
        // added to the fetched copy here.
        texts << QStringLiteral("打印日期：") + today();
        PTEST_VERIFY(pdftext::missing(pdf.text, texts));
    }

    // The loan query's window by mouse: "归还" with "方式" ticked lists the
    // borrow-in bills; a handler chosen counts without a check box; the
    // department box has none either.
    void loanQueryByMouse()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(ptest::seed(t, queryLists()));
        QVERIFY(seedBills(t));
        QueryWindow w(t.g(), kindOf(QStringLiteral("Tloan_cxForm")));
        listing::ListForm& f = w.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        // Just the first day is set; the last day stays as the window opened it.
        f.DateTimePicker1->setDate(kDay1);
        QVERIFY(!f.checkBox(QStringLiteral("name1")));
        QVERIFY(!f.checkBox(QStringLiteral("department")));
        QCheckBox* kindCheck = f.checkBox(QStringLiteral("type1"));
        const QList<QRadioButton*> choices = f.radioButtons(QStringLiteral("type1"));
        // Guards the pointer and the two at() calls that follow.
        QVERIFY(kindCheck && choices.size() == 2);
        QCOMPARE(choices.at(0)->text(), QStringLiteral("借出"));
        QVERIFY(choices.at(0)->isChecked());
        // Clicked near the left edge, on the box itself: a check box or radio button reacts on its
        // mark and caption, and the middle of a wide one may lie beyond both.
        QTest::mouseClick(kindCheck, Qt::LeftButton, {}, QPoint(5, kindCheck->height() / 2));
        QTest::mouseClick(choices.at(1), Qt::LeftButton, {}, QPoint(5, choices.at(1)->height() / 2));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        // Column 1 of the grid holds the bill number. X-2 is the one bill stored as 借入.
        QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{QStringLiteral("X-2")});
        // Untick 方式, choose a department and its handler 王五: the handler narrows.
        QTest::mouseClick(kindCheck, Qt::LeftButton, {}, QPoint(5, kindCheck->height() / 2));
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("department")), QStringLiteral("工程部")));
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("name1")), QStringLiteral("王五")));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        // The radio buttons still stand on 借入, while X-1 is a 借出 bill. Finding it shows that an
        // unticked 方式 no longer counts.
        QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{QStringLiteral("X-1")});
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The requisition's boxes take typed names; the others only list.
    void typedBoxes()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Loans and stocktakes are left out; the filters of these four kinds are looked up as list
        // boxes, and the pointer is used without a check.
        for (const char* form : {"Tout_cxForm", "Tturn_cxForm", "Tbad_cxForm", "Tchg_cxForm"}) {
            QueryWindow w(t.g(), kindOf(QString::fromLatin1(form)));
            for (const listing::Filter& filter : w.form.spec().filters)
                QCOMPARE(w.form.listBox(filter.name)->isEditable(), QByteArray(form) == "Tout_cxForm");
        }
    }

    // 查找单据 opens the query without a right; the menu asks for the kind's.
    void opening_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("rightsKey");
        QTest::addColumn<QString>("billForm");
        QTest::addColumn<QString>("opener");  // the menu's entry
        QTest::newRow("requisition") << "Tout_cxForm" << "out_cx" << "Toutform" << "out_cx1";
        QTest::newRow("material return") << "Tturn_cxForm" << "turn_cx" << "Tturnform" << "turn_cx1";
        QTest::newRow("scrap") << "Tbad_cxForm" << "bad_cx" << "TbadForm" << "bad_cx1";
        QTest::newRow("transfer") << "Tchg_cxForm" << "chg_cx" << "Tchgform" << "chg_cx1";
        QTest::newRow("loan") << "Tloan_cxForm" << "loan_cx" << "TloanForm" << "loan_cx1";
        QTest::newRow("stocktake") << "Tcheck_cxForm" << "check_cx" << "TcheckForm" << "check_cx1";
    }
    // Goes through both ways to the same query form and counts in opened how often it is reached.
    void opening()
    {
        QFETCH(QString, form);
        QFETCH(QString, rightsKey);
        QFETCH(QString, billForm);
        QFETCH(QString, opener);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fillMasterData(t));
        registerInventoryQueryForms(t.g());
        int opened = 0;
        plat::FormStandIn standIn(form, [&opened](const QVariantMap&) {
            ++opened;
            return 1;
        });
        // An ordinary operator, who has no row in empowers at this point.
        t.g().setOperator(QStringLiteral("赵七"));
        // From the bill form, without any right.
        std::unique_ptr<billform::BillForm> bill = billFormOf(t.g(), billForm);
        // Makes sure that billFormOf() did not fall back to the stocktake for a name it does not
        // know.
        QCOMPARE(bill->kind().form.formClass, billForm);
        bill->seek_cxBitBtnClick();
        QCOMPARE(opened, 1);
        // From the menu: refused without the rights key, opened with it.
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        menu::open(t.g(), opener);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // Still the one opening from the bill form; the refused menu call must not have reached
        // the query.
        QCOMPARE(opened, 1);
        // The right is keyed by rightsKey, while the menu entry is called by opener, which has a 1
        // at its end. The row takes effect at the next menu::open, without setting the operator
        // again.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('赵七', ?, '查询')"), {rightsKey}));
        menu::open(t.g(), opener);
        QCOMPARE(opened, 2);
    }
};

QTEST_MAIN(TestInventoryQueries)
#include "tst_inventory_queries.moc"
