// The bill query of every kind, as data rows over the purchasing kinds: the
// list by dates and by each filter the kind declares, a list row, the form's
// filter boxes, lists, lines and totals, the partner picker, the printed
// list and the registry; over every kind with a query: failed statements
// and the registry's names of the query and its printed list; and a
// session ended under the stock-in and the sales query windows.
#include "pdf_text.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "bills/bill.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "purchasing/ui/cin_cx.h"
#include "inventory/bad_bill.h"
#include "inventory/check_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "sales/reshow_bill.h"
#include "sales/show_bill.h"
#include "sales/toxf_bill.h"
#include "bill_fixture.h"
#include "platform/sessions.h"
#include "waits.h"
#include "window_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

// The kinds and what their queries offer besides the supplier and the
// handler, as the forms show it.
struct KindCase {
    // Serves twice: as the start of the test row's name and as the key by which kindNamed finds
    // the kind again, so it has to be unique in the table.
    const char* name;
    // A function rather than an object, so the kind is fetched when a test asks for it.
    const bill::Kind& (*kind)();
    bool store;              // 仓库
    bool status;             // 采购状况
    // Where this is false, the department alone leaves the list as it is, but ticking it still
    // brings in the handler.
    bool departmentNarrows;  // 部门 narrows the list itself
};
const QList<KindCase>& kindCases()
{
    // The order counts: several data functions below take stock-in, purchase order and purchase
    // return by the indexes 0, 1 and 2.
    static const QList<KindCase> k = {
        {"stock-in", &purchasing::stockIn, true, false, true},
        {"purchase order", &purchasing::purchaseOrder, false, true, false},
        {"purchase return", &purchasing::purchaseReturn, true, false, false},
    };
    return k;
}
// A name that is not in the table gives stock-in instead of an error. Rows made by newRow cannot
// run into this, since they carry the name from the table itself.
const bill::Kind& kindNamed(const QString& name)
{
    for (const KindCase& k : kindCases())
        if (name == QString::fromLatin1(k.name))
            return k.kind();
    return purchasing::stockIn();
}
// A test row per kind: "kind: what".
QTestData& newRow(const KindCase& k, const char* what)
{
    // Fills the first column, the kind's name, already; the caller streams the remaining columns
    // in the order in which they were added.
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(k.name), QString::fromUtf8(what))))
           << QString::fromLatin1(k.name);
}

struct StoredBill {
    const char* number;
    QDate date;
    const char* supplier;
    const char* store;
    const char* status;
    const char* department;
    const char* handler;
    // The bills' amounts follow from it: B1 is 10 × 10 + 5 = 105, B2 is 25, B3 is 35 and B4 is 45.
    // The quantities with G2's piece are 11, 3, 4 and 5.
    double quantity;  // of G1 at 10, plus 1 of G2 at 5
};

// B1 and B2 on 1 March, B3 on 2 March, B4 on 28 February.
const QList<StoredBill>& bills()
{
    // B4 has the highest number and the earliest date, so a list in number order can be told from
    // one in date order. The tests expect number order.
    static const QList<StoredBill> b = {
        {"B1", QDate(2026, 3, 1), "C00001", "总仓", "未完成", "采购部", "张三", 10},
        {"B2", QDate(2026, 3, 1), "C00002", "二号仓", "已完成", "采购部", "李四", 2},
        {"B3", QDate(2026, 3, 2), "C00001", "总仓", "已完成", "工程部", "王五", 3},
        {"B4", QDate(2026, 2, 28), "C00003", "总仓", "未完成", "采购部", "张三", 4},
    };
    return b;
}

// A second warehouse 二号仓, a supplier whose name holds "_" and "%", and
// the bills saved as bills of the kind (what a kind does not store, it
// leaves out).
bool fixture(TestDb& t, const bill::Kind& kind)
{
    // The changes have to be made before seed() writes the lists. The second supplier is the one
    // with code C00002, to which B2 belongs.
    MasterData m = queryLists();
    m.suppliers[1].name = QStringLiteral("华南_电子%公司");
    m.stores << QStringLiteral("二号仓");
    if (!seed(t, m))
        return false;
    for (const StoredBill& s : bills()) {
        QList<QVariantMap> lines = {line(QStringLiteral("G1"), s.quantity, 10), line(QStringLiteral("G2"), 1, 5)};
        // The kind's own money rule works on the line before it is stored, so the expected sums
        // hold for kinds that reckon differently.
        for (QVariantMap& l : lines)
            kind.money.apply(l);
        // Each kind is handed the same fields, the status and the warehouse included, so one set
        // of bills serves the whole table.
        bill::Bill b = enteredBill(QString::fromUtf8(s.number), s.date, QString::fromUtf8(s.store), lines,
                                   {{QStringLiteral("name1"), QString::fromUtf8(s.handler)},
                                    {QStringLiteral("gfdm"), QString::fromUtf8(s.supplier)},
                                    {QStringLiteral("status"), QString::fromUtf8(s.status)}});
        b.department = QString::fromUtf8(s.department);
        if (!storeBill(t.g(), kind, b))
            return false;
    }
    return true;
}

int gridIndex(const QList<bill::QueryColumn>& columns, const char* column)
{
    // The kinds show their columns in different orders, so the tests look a column up by its field
    // name. The comparison is exact, and -1 stands for a column that the grid does not have.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].column == QLatin1String(column))
            return i;
    return -1;
}
QStringList listColumn(const listing::ListForm& f, const char* column)
{
    return gridColumn(f.DBGrid1, gridIndex(f.DBGrid1->rowsModel()->columns(), column));
}
QStringList lineColumn(const QueryWindow& w, const char* column)
{
    return gridColumn(w.lines->DBGrid2, gridIndex(w.lines->DBGrid2->rowsModel()->columns(), column));
}

// The filters' captions in the form's order: a check box's, or the caption
// of a filter ticked by another's.
QStringList filterCaptions(const listing::ListForm& f)
{
    QStringList out;
    // Goes by the filters of the specification and looks up the widgets for each, so a filter that
    // got neither a check box nor a label leaves a gap in the result.
    for (const listing::Filter& filter : f.spec().filters) {
        if (const QCheckBox* own = f.findChild<QCheckBox*>(filter.checkBoxName()))
            out << own->text();
        // This also runs for filters with a check box of their own. A caption shown both ways
        // would be listed twice and fail the comparison.
        for (const QLabel* l : f.findChildren<QLabel*>())
            if (l->text() == filter.label)
                out << l->text();
    }
    return out;
}

// Every kind with a query, its query form and its printed list.
struct EveryKind {
    const char* name;
    const bill::Kind* kind;
    const char* form;
    const char* printForm;
};
QList<EveryKind> everyKind()
{
    // Unlike kindCases(), this says nothing of filters or amounts. Tests that use it may rely only
    // on what the twelve kinds share: a header table, a line table and the two form names.
    return {
        {"stock-in", &purchasing::stockIn(), "Tin_cxForm", "Tin_cxprintForm"},
        {"purchase order", &purchasing::purchaseOrder(), "Tbuy1_cxForm", "Tbuy1_cxprintForm"},
        {"purchase return", &purchasing::purchaseReturn(), "Ttogf_cxForm", "Ttogf_cxprintForm"},
        {"sale", &sales::sale(), "Tshow_cxForm", "Tshow_cxprintForm"},
        {"sales return", &sales::salesReturn(), "Ttoxf_cxForm", "Ttoxf_cxprintForm"},
        {"sales order", &sales::salesOrder(), "Treshow_cxForm", "Treshow_cxprintForm"},
        {"requisition", &inventory::requisition(), "Tout_cxForm", "Tout_cxprintForm"},
        {"material return", &inventory::materialReturn(), "Tturn_cxForm", "Tturn_cxprintForm"},
        {"scrap", &inventory::scrap(), "Tbad_cxForm", "Tbad_cxprintForm"},
        {"transfer", &inventory::transfer(), "Tchg_cxForm", "Tchg_cxprintForm"},
        {"loan", &inventory::loan(), "Tloan_cxForm", "Tloan_cxprintForm"},
        {"stocktake", &inventory::stocktake(), "Tcheck_cxForm", "Tcheck_cxprintForm"},
    };
}

// The operator opens a list with the mouse and takes one of its items with
// the arrow keys and Enter.
bool choose(QComboBox* box, const QString& text)
{
    // The click has to fill the list as well as open it: the test that calls this does not call
    // filterListEnter first. That is why the item is looked up only after the popup is visible.
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, testwait::limitMs()))
        return false;
    const int i = box->findText(text);
    // Each key press moves one row, so an item two rows below the current one takes two presses of
    // Down. The bound on the steps ends the loop if the selection does not move.
    for (int step = 0; i >= 0 && view->currentIndex().row() != i && step <= box->count(); ++step)
        QTest::keyClick(view, view->currentIndex().row() < i ? Qt::Key_Down : Qt::Key_Up);
    // If the item is not in the list, Escape closes the popup so that it does not stay open over
    // the form, and the comparison below reports the failure.
    QTest::keyClick(view, i >= 0 ? Qt::Key_Return : Qt::Key_Escape);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, testwait::limitMs()) && box->currentText() == text;
}

}  // namespace

// The tests approach the query at three depths. listed() and listRows() run it without a window
// and check which bills come back; QueryWindow joins the list form with its lines pane, so clicks,
// boxes, sums and printing can be checked together; the last tests look only at the registry of
// forms. Each test opens its own TestDb, and most of those with real bills fill it through
// fixture(), so no row depends on what another left behind.
class TestBillQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theListFollowsDatesAndFilters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("supplier");  // "-": not ticked
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("expected");
        const QDate feb28(2026, 2, 28), mar1(2026, 3, 1), mar2(2026, 3, 2);
        // Three states have to be told apart: a box not ticked ("-"), a box ticked but left empty,
        // and a box with a text. The handler has no tick of its own, so its column uses just the
        // empty text and a name.
        const QString off = QStringLiteral("-");
        const QStringList all = {"B1", "B2", "B3", "B4"};
        // Fifteen cases for each of three kinds. The expectation varies with the kind only where
        // the kind may not offer the filter.
        for (const KindCase& k : kindCases()) {
            const auto row = [&](const char* what, const QDate& from, const QDate& to, const QString& supplier, const QString& store,
                                 const QString& department, const QString& handler, const QString& status, const QStringList& expected) {
                newRow(k, what) << from << to << supplier << store << department << handler << status << expected;
            };
            row("one day", mar1, mar1, off, off, off, QString(), off, {"B1", "B2"});
            row("both days included", feb28, mar2, off, off, off, QString(), off, all);
            // Dates given in reverse are not swapped; no day lies between them, so the list is
            // empty.
            row("a range the wrong way round", mar2, mar1, off, off, off, QString(), off, {});
            // A ticked box without a text must not narrow the list. Taken literally, it would look
            // for bills with an empty supplier or warehouse and find none.
            row("ticked but empty boxes", feb28, mar2, QString(), QString(), QString(), QString(), QString(), all);
            // 华东五金 is the whole name of B4's supplier and also the beginning of the name of B1's
            // and B3's. A supplier with exactly that name wins, so the other two bills stay out.
            row("supplier by its full name", feb28, mar2, QStringLiteral("华东五金"), off, off, QString(), off, {"B4"});
            // No supplier is called exactly this, so the text is looked for inside the names, and
            // the supplier of B1 and B3 contains it.
            row("supplier by a part of its name", feb28, mar2, QStringLiteral("五金有限"), off, off, QString(), off, {"B1", "B3"});
            // Read as a pattern, "%" would fit any name and list four bills. As plain text it
            // occurs only in the renamed supplier of B2.
            row("percent is no wildcard", feb28, mar2, QStringLiteral("%"), off, off, QString(), off, {"B2"});
            row("underscore is no wildcard", feb28, mar2, QStringLiteral("_"), off, off, QString(), off, {"B2"});
            row("no such supplier", feb28, mar2, QStringLiteral("华北"), off, off, QString(), off, {});
            // A filter the kind does not offer is passed over.
            row("warehouse", feb28, mar2, off, QStringLiteral("二号仓"), off, QString(), off, k.store ? QStringList{"B2"} : all);
            // B3 belongs to 工程部, so it is the one that drops out where the department narrows.
            row("department", feb28, mar2, off, off, QStringLiteral("采购部"), QString(), off,
                k.departmentNarrows ? QStringList{"B1", "B2", "B4"} : all);
            // One expectation fits the three kinds: 张三 entered B1 and B4, and both are in 采购部, so
            // it makes no difference whether the department narrows too.
            row("department and handler", feb28, mar2, off, off, QStringLiteral("采购部"), QStringLiteral("张三"), off, {"B1", "B4"});
            row("status", feb28, mar2, off, off, off, QString(), QStringLiteral("已完成"), k.status ? QStringList{"B2", "B3"} : all);
            // 完成 is a part of both statuses. Unlike the supplier, the status has to match as a
            // whole, so a kind with this filter finds nothing.
            row("a part of a status", feb28, mar2, off, off, off, QString(), QStringLiteral("完成"), k.status ? QStringList() : all);
            // B3 shares supplier, warehouse and dates with B1, but 王五 entered it. The handler
            // alone therefore keeps it out on kinds that pass over some of the other filters.
            row("all filters", mar1, mar2, QStringLiteral("华东五金有限公司"), QStringLiteral("总仓"), QStringLiteral("采购部"),
                QStringLiteral("张三"), QStringLiteral("未完成"), {"B1"});
        }
    }
    void theListFollowsDatesAndFilters()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, supplier);
        QFETCH(QString, store);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QString, status);
        QFETCH(QStringList, expected);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        // Starts at -1, so the comparison fails if the count is never written, even where no bills
        // are expected.
        int count = -1;
        QCOMPARE(listed(t.g(), k, criteria(from, to, supplier, store, department, handler, status), &count), expected);
        QCOMPARE(count, int(expected.size()));
    }

    void aListRowIsTheStoredHeader_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("money");  // invalid: the list carries none
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("status");
        const KindCase& in = kindCases()[0];
        const KindCase& order = kindCases()[1];
        const KindCase& back = kindCases()[2];
        // B1's header says 999, its lines 105.
        newRow(in, "the header's total") << QVariant(999.0) << QStringLiteral("总仓") << QString();
        // The purchase order's list adds up the lines, so a changed header total must not show in
        // it.
        newRow(order, "the lines' total") << QVariant(105.0) << QString() << QStringLiteral("未完成");
        newRow(back, "no amount") << QVariant() << QStringLiteral("总仓") << QString();
    }
    void aListRowIsTheStoredHeader()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, money);
        QFETCH(QString, store);
        QFETCH(QString, status);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        // As saved, the header and the lines agree. Only after they are made to differ can the
        // test tell which of the two the list reads.
        QVERIFY(t.exec(QStringLiteral("update %1 set all_money=999 where code='B1'").arg(k.headerTable)));
        // Used without a form here: the list is opened once and may then be run repeatedly with
        // other criteria.
        listing::List list(t.g(), bill::querySpec(k));
        QVERIFY(list.open());
        listing::Criteria c;
        c.from = c.to = QDate(2026, 3, 1);
        // Compared as int so that a mismatch can be printed as numbers.
        QCOMPARE(int(list.run(c).state), int(listing::Outcome::Done));
        // This refers to the list's own result, and the helper below reads through it. Both are
        // used only before the second run; after that, result() is asked again.
        const plat::Rows& rows = list.result().rows;
        QCOMPARE(rows.size(), 2);
        const auto value = [&rows](const char* column) { return rows.value(0, QString::fromLatin1(column)); };
        QCOMPARE(value("code").toString(), QStringLiteral("B1"));
        QCOMPARE(plat::toDate(value("date1")), QDate(2026, 3, 1));
        // A kind whose list has no warehouse is expected to give an empty text here, and the same
        // goes for the status below.
        QCOMPARE(value("store").toString(), store);
        QCOMPARE(value("gfmc").toString(), QStringLiteral("华东五金有限公司"));
        QCOMPARE(value("department").toString(), QStringLiteral("采购部"));
        QCOMPARE(value("name1").toString(), QStringLiteral("张三"));
        QCOMPARE(value("status").toString(), status);
        if (money.isValid())
            QCOMPARE(value("money1").toDouble(), money.toDouble());
        else
            QVERIFY(rows.column(QStringLiteral("money1")) < 0);
        // A second query replaces the list.
        c.from = c.to = QDate(2026, 3, 2);
        QCOMPARE(int(list.run(c).state), int(listing::Outcome::Done));
        QCOMPARE(column(list.result().rows, QStringLiteral("code")), QStringList{QStringLiteral("B3")});
    }

    void aPartnerIsNamedByItsCodesFirstRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("narrowed");  // the bills of 华北机电 in 总仓
        // B2 and B3 both name the supplier in question, but B2 lies in 二号仓. Where the kind has a
        // warehouse filter, 总仓 therefore leaves B3 alone.
        for (const KindCase& k : kindCases())
            newRow(k, "codes in two spellings, and one unknown") << (k.store ? QStringList{"B3"} : QStringList{"B2", "B3"});
    }
    void aPartnerIsNamedByItsCodesFirstRow()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, narrowed);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        // One supplier's code stored twice in two spellings (the first
        // stored names it), B2 and B3 naming it in either spelling, B4 a
        // code no supplier has.
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('X00009', '华北机电'), ('x00009', '华北机电二厂')")));
        // B2 uses the spelling of the second row, and still has to be shown under the first row's
        // name.
        QVERIFY(t.exec(QStringLiteral("update %1 set gfdm=? where code='B2'").arg(k.headerTable), {QStringLiteral("x00009")}));
        QVERIFY(t.exec(QStringLiteral("update %1 set gfdm=? where code='B3'").arg(k.headerTable), {QStringLiteral("X00009")}));
        QVERIFY(t.exec(QStringLiteral("update %1 set gfdm=? where code='B4'").arg(k.headerTable), {QStringLiteral("Z99999")}));
        const listing::Criteria c = criteria(QDate(2026, 2, 28), QDate(2026, 3, 2), QString(), QString(), QString(), QString(), QString());
        plat::Rows rows;
        QVERIFY(listRows(t.g(), k, c, &rows));
        QCOMPARE(column(rows, QStringLiteral("code")), (QStringList{"B1", "B2", "B3", "B4"}));
        // A join that met both spellings would list B2 and B3 twice and give six rows.
        QCOMPARE(rows.size(), 4);
        // B4 stays in the list with an empty name, although its code matches no supplier.
        QCOMPARE(column(rows, QStringLiteral("gfmc")), (QStringList{"华东五金有限公司", "华北机电", "华北机电", ""}));
        // Each bill's amount once, whatever the joins.
        if (rows.column(QStringLiteral("money1")) >= 0)
            QCOMPARE(column(rows, QStringLiteral("money1")), (QStringList{"105", "25", "35", "45"}));
        // Narrowed to the supplier, and to the warehouse where the kind has one.
        QVERIFY(listRows(t.g(), k,
                         criteria(QDate(2026, 2, 28), QDate(2026, 3, 2), QStringLiteral("华北机电"), QStringLiteral("总仓"), QString(),
                                  QString(), QString()),
                         &rows));
        QCOMPARE(column(rows, QStringLiteral("code")), narrowed);
        // Narrowing goes by the shown name, so the bill in the other spelling is found by 华北机电 as
        // well.
        QCOMPARE(column(rows, QStringLiteral("gfmc")), QStringList(narrowed.size(), QStringLiteral("华北机电")));
    }

    void theFormListsShowsAndSums_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("totals");     // 合计金额: nothing today, 1-2 March, 李四's; empty: no box
        QTest::addColumn<QStringList>("subtotals");  // 小计金额 and 小计数量 of B1, then of B3; empty: no boxes
        // The 25 is B2, the only bill of 李四. The subtotals pair amount and quantity: 105 and 10 +
        // 1 = 11 for B1, 35 and 3 + 1 = 4 for B3.
        newRow(kindCases()[0], "totals and subtotals") << QStringLiteral("进仓单据查询") << QStringList{"0", "165", "25"}
                                                       << QStringList{"105", "11", "35", "4"};
        newRow(kindCases()[1], "the list's total") << QStringLiteral("采购单据查询") << QStringList{"0", "165", "25"} << QStringList();
        newRow(kindCases()[2], "no amounts") << QStringLiteral("进货退款单据查询") << QStringList() << QStringList();
    }
    void theFormListsShowsAndSums()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, subtotals);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        QueryWindow w(t.g(), k);
        listing::ListForm& f = w.form;
        QCOMPARE(f.windowTitle(), caption);
        QLineEdit* all = f.totalBox(QStringLiteral("money1"));
        // An empty expectation means that the kind must not have the box at all, not that the box
        // is blank.
        QCOMPARE(all != nullptr, !totals.isEmpty());
        QCOMPARE(w.lines->all_money1Edit != nullptr, !subtotals.isEmpty());
        QCOMPARE(w.lines->all_numEdit != nullptr, !subtotals.isEmpty());
        QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(f.DateTimePicker2->date(), QDate::currentDate());

        // Nothing today.
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        // The dates still stand on the current day and the stored bills lie on fixed days, so the
        // search finds nothing and the expected message appears.
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        if (all)
            QCOMPARE(all->text(), totals[0]);

        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        QCOMPARE(listColumn(f, "code"), (QStringList{"B1", "B2", "B3"}));
        QCOMPARE(listColumn(f, "gfmc"), (QStringList{"华东五金有限公司", "华南_电子%公司", "华东五金有限公司"}));
        QCOMPARE(listColumn(f, "date1").first(), QStringLiteral("2026-03-01"));
        if (all)
            QCOMPARE(all->text(), totals[1]);  // 105 + 25 + 35
        // A new list has no row chosen yet, so the subtotals stand at zero until the first click.
        if (w.lines->all_money1Edit)
            QCOMPARE(w.lines->all_money1Edit->text(), QStringLiteral("0"));

        // A row's lines in their order, named from the goods master, and
        // their subtotals; another row replaces them.
        w.lines->DBGrid1CellClick(0);
        QCOMPARE(lineColumn(w, "wz_code"), (QStringList{"G1", "G2"}));
        QCOMPARE(lineColumn(w, "wz_name"), (QStringList{"六角螺丝", "平垫圈"}));
        QCOMPARE(lineColumn(w, "wz_num"), (QStringList{"10", "1"}));
        if (w.lines->all_money1Edit) {
            QCOMPARE(w.lines->all_money1Edit->text(), subtotals[0]);
            QCOMPARE(w.lines->all_numEdit->text(), subtotals[1]);
        }
        // Row 2 is B3. The pane must drop B1's lines before it shows these, or the quantities
        // would read 10, 1, 3, 1.
        w.lines->DBGrid1CellClick(2);
        QCOMPARE(lineColumn(w, "wz_num"), (QStringList{"3", "1"}));
        if (w.lines->all_money1Edit) {
            QCOMPARE(w.lines->all_money1Edit->text(), subtotals[2]);
            QCOMPARE(w.lines->all_numEdit->text(), subtotals[3]);
        }
        // Choosing a row changes the subtotals only; the total goes on covering the whole list.
        if (all)
            QCOMPARE(all->text(), totals[1]);

        // The filters, chosen from their lists.
        if (QComboBox* stores = f.listBox(QStringLiteral("store"))) {
            // Stands for the operator entering the box, which is when its list is read.
            f.filterListEnter(QStringLiteral("store"));
            QCOMPARE(stores->count(), 2);
        }
        QComboBox* handlers = f.listBox(QStringLiteral("name1"));
        // The handlers offered depend on the department in the other box, so the list is empty
        // until one is chosen there.
        f.filterListEnter(QStringLiteral("name1"));  // no department: nothing
        QCOMPARE(handlers->count(), 0);
        f.filterListEnter(QStringLiteral("department"));
        QCOMPARE(f.listBox(QStringLiteral("department"))->count(), 2);
        f.listBox(QStringLiteral("department"))->setCurrentText(QStringLiteral("采购部"));
        // Has to be repeated after the department changed, because the list read before was empty.
        f.filterListEnter(QStringLiteral("name1"));
        QCOMPARE(items(handlers), (QStringList{"张三", "李四"}));
        handlers->setCurrentText(QStringLiteral("李四"));
        // One tick switches on both the department and the handler. Of the two March bills in 采购部,
        // the handler leaves B2 with its 25.
        f.checkBox(QStringLiteral("department"))->setChecked(true);
        f.findBitBtnClick();
        QCOMPARE(listColumn(f, "code"), QStringList{QStringLiteral("B2")});
        if (all)
            QCOMPARE(all->text(), totals[2]);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // The message of the first, empty search is the only one; the later searches found bills.
        QCOMPARE(t.dialogs().shown().size(), 1);
    }

    // The boxes follow the kind's list, and the operator works them with the
    // mouse and the keyboard.
    void theFilterBoxesAreTheKindsList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("captions");
        newRow(kindCases()[0], "supplier, warehouse, department") << QStringList{"供货单位", "仓库", "部门", "经手人"};
        newRow(kindCases()[1], "status, supplier, department") << QStringList{"采购状况", "供货单位", "部门", "经手人"};
        newRow(kindCases()[2], "supplier, warehouse, department") << QStringList{"供货单位", "仓库", "部门", "经手人"};
    }
    void theFilterBoxesAreTheKindsList()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, captions);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        QueryWindow w(t.g(), k);
        listing::ListForm& f = w.form;
        QCOMPARE(filterCaptions(f), captions);
        // The handler has no check box: the department's ticks it.
        QVERIFY(!f.findChild<QCheckBox*>(QStringLiteral("name1CheckBox")));
        // Both names have to lead to the same widget, not to two boxes that happen to be ticked
        // together.
        QCOMPARE(f.checkBox(QStringLiteral("name1")), f.checkBox(QStringLiteral("department")));
        // The supplier is typed or picked, so it has an edit box and no list.
        QVERIFY(f.editBox(QStringLiteral("gfdm")) && !f.listBox(QStringLiteral("gfdm")));
        f.show();
        // Keys and clicks below go through Qt's normal delivery, which needs the window to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        f.DateTimePicker1->setDate(QDate(2026, 2, 28));
        f.DateTimePicker2->setDate(QDate(2026, 3, 2));

        // A part of the supplier's name, the department and its handler.
        QCheckBox* supplierCheck = f.checkBox(QStringLiteral("gfdm"));
        QLineEdit* supplier = f.editBox(QStringLiteral("gfdm"));
        QTest::mouseClick(supplierCheck, Qt::LeftButton);
        QVERIFY(supplierCheck->isChecked());
        // Chinese text comes through the input method.
        QTest::mouseClick(supplier, Qt::LeftButton);
        // Key presses would not produce these characters. sendEvent delivers the event at once, so
        // the text can be compared in the next step.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("五金有限"));
        QApplication::sendEvent(supplier, &typed);
        QCOMPARE(supplier->text(), QStringLiteral("五金有限"));
        // The department comes first because the handler's list is read for the department chosen.
        QVERIFY(choose(f.listBox(QStringLiteral("department")), QStringLiteral("采购部")));
        QVERIFY(choose(f.listBox(QStringLiteral("name1")), QStringLiteral("张三")));
        QTest::mouseClick(f.checkBox(QStringLiteral("department")), Qt::LeftButton);
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        // The part of the name fits B1 and B3, and the department with 张三 leaves B1. B4 is by 张三
        // too, but its supplier's name is only 华东五金.
        QCOMPARE(listColumn(f, "code"), QStringList{QStringLiteral("B1")});

        // The picker puts its supplier into the box; the department off.
        {
            // Takes the place of the real picker only inside this block, and hands back a code,
            // not a name. The form has to turn C00002 into the supplier's name itself.
            plat::FormStandIn picker(kSupplierPicker, handsBack({QStringLiteral("C00002")}));
            QTest::mouseClick(f.pickButton(QStringLiteral("gfdm")), Qt::LeftButton);
        }
        QCOMPARE(supplier->text(), QStringLiteral("华南_电子%公司"));
        // The handler's box still says 张三, but with the tick gone it no longer counts. Otherwise
        // B2, which 李四 entered, would not be found.
        QTest::mouseClick(f.checkBox(QStringLiteral("department")), Qt::LeftButton);
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(listColumn(f, "code"), QStringList{QStringLiteral("B2")});
        f.close();
        QVERIFY2(t.dialogs().shown().isEmpty(), qPrintable(problems(t)));
    }

    void theSupplierPicker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("handedBack");
        QTest::addColumn<QString>("box");
        for (const KindCase& k : kindCases()) {
            // The picker hands its choice over as a line of text, so the line end has to be cut
            // off before the code is looked up.
            newRow(k, "a supplier") << QByteArray("C00002\r\n") << QStringLiteral("华南_电子%公司");
            newRow(k, "nothing chosen") << QByteArray() << QStringLiteral("已输入");
            // A code that no supplier has is treated like no choice: the box keeps its text and no
            // message appears.
            newRow(k, "an unknown code") << QByteArray("C99999\r\n") << QStringLiteral("已输入");
        }
    }
    void theSupplierPicker()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, handedBack);
        QFETCH(QString, box);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        QueryWindow w(t.g(), k);
        listing::ListForm& f = w.form;
        // A text is put in beforehand so that the two rows without a usable code can show that the
        // box was left alone.
        f.editBox(QStringLiteral("gfdm"))->setText(QStringLiteral("已输入"));
        int shown = 0;
        plat::FormStandIn picker(kSupplierPicker, [&](const QVariantMap&) {
            ++shown;
            QFile code(plat::workFile(QStringLiteral("code.txt")));
            // Writes the file through which the code is handed back, and answers 1 if this worked.
            // For the row with nothing chosen, zero bytes are written and the answer is still 1,
            // so the form has to cope with an empty file, not with a cancelled picker.
            return code.open(QIODevice::WriteOnly) && code.write(handedBack) == handedBack.size() ? 1 : 0;
        });
        f.pickClick(QStringLiteral("gfdm"));
        QCOMPARE(shown, 1);
        QCOMPARE(f.editBox(QStringLiteral("gfdm"))->text(), box);
        QVERIFY2(t.dialogs().shown().isEmpty(), qPrintable(problems(t)));
    }

    void theListPrinted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The texts are expected without gaps between cells: in the rows below, "1052026-03-01" is
        // the amount 105 followed directly by the date. They therefore also fix the order of the
        // columns.
        const QStringList everyKind = {"查询日期：从2026-02-28", "到2026-03-02", "进货单位：华东", "业务员：张三", "打印日期：" + today(), "页码1"};
        // 105 + 25 + 35 + 45
        newRow(kindCases()[0], "with the warehouse and the amount")
            << QStringLiteral("进仓单查询列表")
            << everyKind + QStringList{"本公司进仓单据查询列表", "储存仓库:总仓", "单据号进货单位进货金额日期仓库经手人",
                                   "B1华东五金有限公司1052026-03-01总仓张三", "B2华南_电子%公司252026-03-01二号仓李四",
                                   "B4华东五金452026-02-28总仓张三", "进货金额合计:￥210元", "进货金额合计(大写):贰佰壹拾元整"}
            << QStringList{"采购状况"};
        newRow(kindCases()[1], "with the status and the amount")
            << QStringLiteral("采购订货单查询列表")
            << everyKind + QStringList{"本公司采购订货单据查询列表", "采购状况:未完成", "单据号进货单位金额日期采购状况经手人",
                                   "B1华东五金有限公司1052026-03-01未完成张三", "B2华南_电子%公司252026-03-01已完成李四",
                                   "B4华东五金452026-02-28未完成张三", "订购金额合计:￥210元", "订购金额合计(大写):贰佰壹拾元整"}
            << QStringList{"储存仓库"};
        // This list starts with the date, not the number, and must show neither a total nor a
        // currency sign.
        newRow(kindCases()[2], "with the warehouse, no amount")
            << QStringLiteral("进货退货退款单查询列表")
            << everyKind + QStringList{"本公司进货退货退款单据查询列表", "储存仓库:总仓", "日期单据号仓库进货单位经手人",
                                   "2026-03-01B1总仓华东五金有限公司张三", "2026-03-01B2二号仓华南_电子%公司李四",
                                   "2026-02-28B4总仓华东五金张三"}
            << QStringList{"合计", "￥", "采购状况"};
    }
    void theListPrinted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TestDb t;
        TESTDB_VERIFY(t);
        const bill::Kind& k = kindNamed(kind);
        QVERIFY(fixture(t, k));
        // Print jobs go to this recorder while the scope lives. The scope is declared after it and
        // so ends first.
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QueryWindow w(t.g(), k);
        listing::ListForm& f = w.form;

        // An empty list does not print.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        QVERIFY(out.jobs().isEmpty());

        // The boxes, none ticked: printed, not applied.
        f.editBox(QStringLiteral("gfdm"))->setText(QStringLiteral("华东"));
        if (QComboBox* stores = f.listBox(QStringLiteral("store"))) {
            f.filterListEnter(QStringLiteral("store"));
            stores->setCurrentText(QStringLiteral("总仓"));
        }
        if (QComboBox* statuses = f.listBox(QStringLiteral("status")))
            statuses->setEditText(QStringLiteral("未完成"));
        // The handler's list depends on the department, so the department is filled and chosen
        // first.
        f.filterListEnter(QStringLiteral("department"));
        f.listBox(QStringLiteral("department"))->setCurrentText(QStringLiteral("采购部"));
        f.filterListEnter(QStringLiteral("name1"));
        f.listBox(QStringLiteral("name1"))->setCurrentText(QStringLiteral("张三"));
        showDays(f, QDate(2026, 2, 28), QDate(2026, 3, 2));
        // Four rows, although the filled boxes together would fit B1 alone.
        QCOMPARE(f.DBGrid1->rowCount(), 4);
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, name, &pdf));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, absent));
    }

    // Every kind's query: a line table that cannot be read says so on a
    // click and shows no lines; a list that cannot be read says so with
    // the database's message and shows no rows, and says nothing of finding
    // nothing.
    void failedStatementsAreReported_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        for (const EveryKind& k : everyKind())
            QTest::newRow(k.name) << k.kind;
    }
    void failedStatementsAreReported()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, queryLists()));
        const QDate day(2026, 3, 1);
        // Written straight into the tables with only the columns named here, so one test serves
        // the twelve kinds without entering a proper bill of each.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, date1) values ('B1', ?)").arg(kind->headerTable), {day}));
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num) values ('B1', 'G1', 1)").arg(kind->lineTable)));
        QueryWindow w(t.g(), *kind);
        listing::ListForm& f = w.form;
        showDays(f, day, day);
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        // The line table goes first, while the list is already loaded. The click on its row then
        // fails on the lines alone; dropping the header table next makes the list itself fail.
        QVERIFY(t.exec(QStringLiteral("drop table %1").arg(kind->lineTable)));
        t.dialogs().expect(QStringLiteral("数据库出错,恢复原来数据库"));
        // The failure may not leave earlier lines in the pane, which is why the row count is
        // checked after the click.
        w.lines->DBGrid1CellClick(0);
        QCOMPARE(w.lines->DBGrid2->rowCount(), 0);
        QVERIFY(t.exec(QStringLiteral("drop table %1").arg(kind->headerTable)));
        t.dialogs().expect(QString());
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // One message for the lines and one for the list. A third would mean that the failed
        // search was also reported as an empty one.
        QCOMPARE(t.dialogs().shown().size(), 2);  // no "没有符合条件的数据"
        const QString said = t.dialogs().shown().last().request.text;
        // The program's words only: the database's are in the log.
        QCOMPARE(said, QStringLiteral("数据库出错,恢复原来数据库"));
    }

    // The server ends the query window's session (an administrator, or
    // another workstation's restore), and the operator clicks 查询 or
    // another bill's row: one box says why, "与服务器的连接已断开" or
    // "数据库已被恢复,请重新登录", and the lines pane shows no other bill's
    // lines under the new row, nor any under the list 查询 emptied.  After a
    // lost connection the next click shows that
    // bill's lines, and the next 查询 the list.  By real clicks.
    void aSessionEndedIsToldOnceAClick_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("click");
        const QList<QPair<const char*, const bill::Kind*>> kinds = {{"进仓单据查询", &purchasing::stockIn()},
                                                                   {"销售单据查询", &sales::sale()}};
        // Two kinds, two ways to end the session and two clicks make eight rows.
        for (const auto& [name, kind] : kinds)
            for (const char* end : {"lost", "restored"})
                for (const char* click : {"row", "查询"})
                    QTest::addRow("%s, %s, %s", name, end, click) << kind << QString::fromLatin1(end) << QString::fromUtf8(click);
    }
    void aSessionEndedIsToldOnceAClick()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, end);
        QFETCH(QString, click);
        // Only a server can end a session from outside, so the other backend has nothing to check.
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, queryLists()));
        const QDate day(2026, 3, 1);
        // The two bills hold different goods, so the lines pane tells by G1 or G2 whose lines it
        // shows.
        for (const auto& [number, goods] : {std::pair{"B1", "G1"}, std::pair{"B2", "G2"}}) {
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, date1) values (?, ?)").arg(kind->headerTable), {number, day}));
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num) values (?, ?, 1)").arg(kind->lineTable), {number, goods}));
        }
        RealMessageBoxes real;
        QueryWindow w(t.g(), *kind);
        listing::ListForm& f = w.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        f.DateTimePicker1->setDate(day);
        f.DateTimePicker2->setDate(day);
        // Has to exist before the first click: a real message box holds up the click that raised
        // it until somebody answers.
        EveryBoxAnswered boxes;
        // Clicks the middle of the row's first cell on the viewport, since visualRect is given in
        // the viewport's coordinates.
        const auto clickRow = [&f](int row) {
            QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, f.DBGrid1->visualRect(f.DBGrid1->model()->index(row, 0)).center());
        };
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(listColumn(f, "code"), (QStringList{"B1", "B2"}));
        clickRow(0);
        QCOMPARE(lineColumn(w, "wz_code"), QStringList{QStringLiteral("G1")});
        // Boxes counted up to here belong to the preparation; the comparisons below look only at
        // those that come after.
        const qsizetype before = boxes.texts().size();

        if (end == u"lost") {
            QVERIFY(endSessionOnServer(t));
        } else {
            // Another workstation restoring the database ends this one's session.
            std::unique_ptr<plat::Db> restorer = t.secondConnection();
            QVERIFY(restorer);
            // The fence and its connection last to the end of this block, so both are gone again
            // before the operator's click.
            plat::RestoreFence fence(*restorer);
            QVERIFY2(fence.ok(), qPrintable(fence.error()));
        }
        const QString told = end == u"lost" ? plat::lostText() : plat::restoredText();
        // Each click has shown and answered its boxes once it returns.
        if (click == u"row")
            clickRow(1);
        else
            QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        // Compares the whole list of new boxes, so a second message from the same click would
        // fail, as would the other text.
        QCOMPARE(boxes.texts().mid(before), QStringList{told});
        // Nothing is listed, and no bill's lines stay under the empty list.
        if (click != u"row")
            QCOMPARE(listColumn(f, "code"), QStringList());
        // After a click on row 1 the pane must not go on showing G1, which belongs to B1, since B2
        // is now the chosen row.
        QCOMPARE(lineColumn(w, "wz_code"), QStringList());
        // After a restore the operator is told to log in again, so the window is not expected to
        // recover by itself.
        if (end != u"lost")
            return;

        // The operator goes on: the connection is made again.
        if (click == u"row") {
            // The same row as before: the second click alone has to bring back the connection and
            // the lines.
            clickRow(1);
            QCOMPARE(lineColumn(w, "wz_code"), QStringList{QStringLiteral("G2")});
        } else {
            QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
            QCOMPARE(listColumn(f, "code"), (QStringList{"B1", "B2"}));
            clickRow(1);
            QCOMPARE(lineColumn(w, "wz_code"), QStringList{QStringLiteral("G2")});
        }
        // Skips the one box already compared. The same message must not turn up again once the
        // connection is back.
        QVERIFY2(!boxes.texts().mid(before + 1).contains(told), qPrintable(boxes.texts().join(u'\n')));
        QCOMPARE(t.db().sessionEnd(), plat::SessionEnd::None);
    }

    // Each kind's query and its printed list are registered under their own
    // names by one call.
    void eachKindRegistersItsQueryAndPrintedList_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("printForm");
        for (const EveryKind& k : everyKind())
            QTest::newRow(k.name) << k.kind << QString::fromLatin1(k.form) << QString::fromLatin1(k.printForm);
    }
    void eachKindRegistersItsQueryAndPrintedList()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, form);
        QFETCH(QString, printForm);
        TestDb t;
        TESTDB_VERIFY(t);
        // The registry outlives a single test, so names registered earlier would satisfy the
        // checks below without the call under test. Both are removed first.
        plat::forms().remove(form);
        plat::forms().remove(printForm);
        bill::registerBillQuery(t.g(), *kind);
        QVERIFY(plat::forms().has(form));
        QVERIFY(plat::forms().has(printForm));
    }

    void theRegistryOpensTheForm()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The one call has to bring in the query, its printed list and the three print forms of
        // the bill that the loop below asks for.
        registerStockInPrintForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("Tin_cxForm")));
        // The printed list under its own print form's name.
        QVERIFY(plat::forms().has(QStringLiteral("Tin_cxprintForm")));
        for (const char* name : {"TinprintForm", "Tinprint1Form", "Tinprint3Form"})
            QVERIFY(plat::forms().has(QString::fromLatin1(name)));
    }
};

// The tests open real windows, so they need an application object with widgets, not a guiless one.
QTEST_MAIN(TestBillQuery)
#include "tst_bill_query.moc"
