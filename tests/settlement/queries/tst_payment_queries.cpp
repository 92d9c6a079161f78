// The payment and receipt queries: the stored rows of a range narrowed by
// party and handler, named by the row's exact party code, in slip-number
// order, with their two totals; the receipt rows of cash sales and the retail
// counter among the receipts; the window opened from the main menu and used
// by mouse and keys, its printed list and its CSV file.
#include "bill_fixture.h"
#include "core/menu.h"
#include "core/ui/cmenu_sales.h"
#include "pictures.h"
#include "platform/csv.h"
#include "platform/print/output.h"
#include "platform/print/render.h"
#include "platform/ui/qtdialogs.h"
#include "sales/receipt.h"
#include "settlement/payment_queries.h"
#include "settlement/ui/settlement_forms.h"
#include "window_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest>

using namespace ptest;

namespace {

// A side as the stored rows have it, written out here so that a spec reading
// another table or column is caught.
struct Side {
    QString table, day, amount, bill, billDay, party, payment;  // payment: fk_type / sk_type
    const listing::Spec& (*spec)();
    QString menuPath;  // the main menu's item
    QString opener, rightsKey;
    QString picker;
    QString caption;
};

const Side& sideOf(const QString& name)
{
    static const Side payment{QStringLiteral("in_fk"),      QStringLiteral("fk_date"), QStringLiteral("fk_money"),
                              QStringLiteral("in_code"),    QStringLiteral("in_date"), QStringLiteral("gfdm"),
                              QStringLiteral("fk_type"),    &payment_queries::payments,
                              QStringLiteral("进仓管理|进仓|进仓付款单据查询"),
                              QStringLiteral("in_fk_cx1"),  QStringLiteral("in_fk_cx"), QStringLiteral("TgfdmselForm"),
                              QStringLiteral("进仓付款单据查询")};
    static const Side receipt{QStringLiteral("show_sk"),     QStringLiteral("sk_date"),   QStringLiteral("sk_money"),
                              QStringLiteral("show_code"),   QStringLiteral("show_date"), QStringLiteral("xfdm"),
                              QStringLiteral("sk_type"),     &payment_queries::receipts,
                              QStringLiteral("销售管理|销售收款单据查询"),
                              QStringLiteral("show_sk_cx1"), QStringLiteral("show_sk_cx"), QStringLiteral("TxfdmselForm"),
                              QStringLiteral("销售收款单据查询")};
    return name == u"payment" ? payment : receipt;
}

const QStringList kSides = {QStringLiteral("payment"), QStringLiteral("receipt")};

const QDate kFrom = kDay.addDays(-2);  // 12 December; kDay the 14th

// A stored row: one bill paid (or received) on one slip.
struct Stored {
    const char* code;
    QDate day;
    const char* bill;
    QDate billDay;
    double total, amount;
    const char* party;
    const char* department;
    const char* handler;
};

// Stored out of number order: P-0002 pays two bills; P-0001 lies before the
// range, P-0005 after it; P-0006 names the code C0000, which no party bears
// (C00001 begins with it).
const QList<Stored> kRows = {
    {"P-0004", kDay, "B-05", QDate(2026, 12, 5), 0.2, 0.2, "C00002", "工程部", "王五"},
    {"P-0002", kFrom, "B-02", QDate(2026, 12, 2), 200.5, 50.25, "C00001", "采购部", "张三"},
    {"P-0001", kFrom.addDays(-1), "B-01", QDate(2026, 12, 1), 100, 100, "C00001", "采购部", "张三"},
    {"P-0002", kFrom, "B-03", QDate(2026, 12, 3), 80, 80, "C00001", "采购部", "张三"},
    {"P-0003", kFrom.addDays(1), "B-04", QDate(2026, 12, 4), 0.1, 0.1, "C00003", "采购部", "李四"},
    {"P-0006", kDay, "B-07", QDate(2026, 12, 7), 10, 10, "C0000", "工程部", "王五"},
    {"P-0005", kDay.addDays(1), "B-06", QDate(2026, 12, 6), 300, 300, "C00003", "采购部", "张三"},
};

// The parties, the same codes and names as suppliers and as customers (a
// comma in one name), the departments with their staff, the own unit and the
// footer text.
bool seedWorld(TestDb& t)
{
    MasterData m;
    m.suppliers = {{"C00001", "华东五金有限公司"}, {"C00002", "华南电子,南区"}, {"C00003", "华东五金"}};
    m.departments = {{"采购部", "cg"}, {"工程部", "gc"}};
    m.staff = {{"张三", "采购部"}, {"李四", "采购部"}, {"王五", "工程部"}};
    m.stores = {"总仓"};
    m.ownUnit = QStringLiteral("本公司");
    m.footer = kFooter;
    if (!seed(t, m))
        return false;
    for (const Supplier& s : m.suppliers)
        if (!t.exec(QStringLiteral("insert into xfdm (code, unitname) values (?, ?)"), {s.code, s.name}))
            return false;
    return true;
}

bool store(TestDb& t, const Side& side, const Stored& r)
{
    return t.exec(QStringLiteral("insert into %1 (code, %2, all_money, %3, %4, %5, %6, department, name1, input_name, input_date, %7) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(side.table, side.day, side.amount, side.bill, side.billDay, side.party, side.payment),
                  {QString::fromLatin1(r.code), r.day, r.total, r.amount, QString::fromLatin1(r.bill), r.billDay,
                   QString::fromLatin1(r.party), QString::fromUtf8(r.department), QString::fromUtf8(r.handler), kSuper, r.day,
                   QStringLiteral("现金")});
}

bool seedRows(TestDb& t, const Side& side)
{
    if (!seedWorld(t))
        return false;
    for (const Stored& r : kRows)
        if (!store(t, side, r))
            return false;
    return true;
}

// Filters as "name=text" (ticked) or "name~text" (the box holds the text, not
// ticked), separated by ";"; "party" is the side's party filter.  The handler
// is ticked by the department's check box.
listing::Criteria criteriaOf(const Side& side, const QDate& from, const QDate& to, const QString& filters)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    for (const QString& f : filters.split(u';', Qt::SkipEmptyParts)) {
        const bool ticked = f.contains(u'=');
        const QStringList parts = f.split(ticked ? u'=' : u'~');
        c.set(parts.at(0) == u"party" ? side.party : parts.at(0), parts.at(1), ticked);
    }
    return c;
}

// The rows as "code bill party's name amount".
QStringList listed(const listing::List& l, const Side& side)
{
    const plat::Rows& rows = l.result().rows;
    QStringList out;
    const QString name = side.party == u"gfdm" ? QStringLiteral("gfmc") : QStringLiteral("xfmc");
    for (qsizetype r = 0; r < rows.size(); ++r)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(rows.value(r, QStringLiteral("code")).toString(), rows.value(r, side.bill).toString(),
                        rows.value(r, name).toString())
                   .arg(rows.value(r, side.amount).toDouble());
    return out;
}

const QString kP2a = QStringLiteral("P-0002 B-02 华东五金有限公司 50.25");
const QString kP2b = QStringLiteral("P-0002 B-03 华东五金有限公司 80");
const QString kP3 = QStringLiteral("P-0003 B-04 华东五金 0.1");
const QString kP4 = QStringLiteral("P-0004 B-05 华南电子,南区 0.2");
const QString kP6 = QStringLiteral("P-0006 B-07  10");

// ---- the window --------------------------------------------------------------------------------

void clickCheck(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); }

// What the operator does in the query window the menu opened; one test at a time.
struct Session {
    TestDb* t = nullptr;
    const Side* side = nullptr;
    QString failure;
    QStringList firstRows, secondRows;  // the grid after each query (code and bill)
    QStringList totals;                 // the total boxes after the second
    QString title;
    pdftext::Pdf pdf;
    QSizeF page;
    QByteArray csv;
    bool shown = false;
};
Session* g_session = nullptr;

QStringList gridRows(const listing::ListForm& f)
{
    QStringList out;
    for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
        out << f.DBGrid1->text(r, 0) + u' ' + f.DBGrid1->text(r, 1) + u' ' + f.DBGrid1->text(r, 6) + u' ' + f.DBGrid1->text(r, 4);
    return out;
}

// The party picked with 选择 and 查询; then the party unticked, 部门 ticked,
// the department chosen by mouse and the handler by keys, 查询; 打印 and
// 导出数据 on that list; 退出.
void operate(listing::ListForm& f, Session& s)
{
    TestDb& t = *s.t;
    s.title = f.windowTitle();
    f.show();
    if (!QTest::qWaitForWindowActive(&f, testwait::limitMs())) {
        s.failure = QStringLiteral("the query window did not become active");
        return;
    }
    if (!typeDate(f.DateTimePicker1, kFrom) || !typeDate(f.DateTimePicker2, kDay)) {
        s.failure = QStringLiteral("dates typed: %1 %2").arg(f.DateTimePicker1->date().toString(), f.DateTimePicker2->date().toString());
        return;
    }
    QCheckBox* partyCheck = f.checkBox(s.side->party);
    QCheckBox* departmentCheck = f.checkBox(QStringLiteral("department"));
    QPushButton* pick = f.pickButton(s.side->party);
    if (!partyCheck || !departmentCheck || !pick) {
        s.failure = QStringLiteral("boxes missing");
        return;
    }
    clickCheck(partyCheck);
    {
        plat::FormStandIn picker(s.side->picker, handsBack({QStringLiteral("C00001")}));
        QTest::mouseClick(pick, Qt::LeftButton);
    }
    QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
    s.firstRows = gridRows(f);

    clickCheck(partyCheck);
    clickCheck(departmentCheck);
    if (!chooseByMouse(f.listBox(QStringLiteral("department")), QStringLiteral("工程部")) ||
        !chooseByKeys(nullptr, f.listBox(QStringLiteral("name1")), QStringLiteral("王五"))) {
        s.failure = QStringLiteral("department or handler not chosen");
        return;
    }
    QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
    s.secondRows = gridRows(f);
    for (const listing::Total& total : f.spec().totals)
        s.totals << f.totalBox(total.column)->text();
    keepPicture(f.grab(), f.objectName() + u'_' + TestDb::backendName());

    plat::print::RecordingPrintOutput out;
    {
        plat::print::PrintOutputScope scope(&out);
        QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
    }
    if (out.jobs().size() != 1) {
        s.failure = QStringLiteral("print jobs: %1").arg(out.jobs().size());
        return;
    }
    s.pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("list.pdf")));
    keepPicture(plat::print::renderPage(out.last().doc, 0, 100), f.spec().print.form + u'_' + TestDb::backendName());

    const QString path = QDir(t.dir()).filePath(QStringLiteral("list.csv"));
    t.dialogs().expectSaveFile(path);
    t.dialogs().expect(QStringLiteral("数据导出完毕"));
    QTest::mouseClick(f.out_dataBitBtn, Qt::LeftButton);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        s.csv = file.readAll();
    QTest::mouseClick(f.quitBitBtn, Qt::LeftButton);
}

int runQueryWindow(QDialog* dialog)
{
    auto* f = qobject_cast<listing::ListForm*>(dialog);
    Session& s = *g_session;
    if (!f || f->objectName() != s.side->spec().form) {
        s.failure = QStringLiteral("the menu opened %1").arg(dialog->objectName());
        return 0;
    }
    s.shown = true;
    operate(*f, s);
    dialog->hide();
    return dialog->result();
}

}  // namespace

class TestPaymentQueries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The filters over the same stored rows on both sides: the range with
    // both end days, the party (exact name, else a part of it), the handler
    // where 部门 is ticked, both together; the rows in slip-number order, a
    // slip of two bills as two rows; the totals over the listed rows.
    void filters_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals");  // of all_money, of the amount
        for (const QString& side : kSides) {
            const char* s = side == u"payment" ? "payment" : "receipt";
            const QStringList three = {kP2a, kP2b, kP3, kP4, kP6};
            QTest::addRow("%s: no filter, both end days", s) << side << kFrom << kDay << "" << three << QStringList{"290.8", "140.55"};
            QTest::addRow("%s: one day", s) << side << kFrom.addDays(1) << kFrom.addDays(1) << "" << QStringList{kP3}
                                             << QStringList{"0.1", "0.1"};
            QTest::addRow("%s: the day after", s) << side << kDay.addDays(1) << kDay.addDays(1) << ""
                                                  << QStringList{"P-0005 B-06 华东五金 300"} << QStringList{"300", "300"};
            QTest::addRow("%s: 从 after 到 lists nothing", s) << side << kDay << kFrom << "" << QStringList{} << QStringList{"0", "0"};
            QTest::addRow("%s: party by its exact name", s) << side << kFrom << kDay << "party=华东五金" << QStringList{kP3}
                                                            << QStringList{"0.1", "0.1"};
            QTest::addRow("%s: party by a part of its name", s) << side << kFrom << kDay << "party=南区" << QStringList{kP4}
                                                                << QStringList{"0.2", "0.2"};
            QTest::addRow("%s: a name no party bears", s) << side << kFrom << kDay << "party=没有这家" << QStringList{}
                                                          << QStringList{"0", "0"};
            QTest::addRow("%s: party not ticked", s) << side << kFrom << kDay << "party~华东五金" << three
                                                     << QStringList{"290.8", "140.55"};
            QTest::addRow("%s: party ticked, box empty", s) << side << kFrom << kDay << "party=" << three
                                                            << QStringList{"290.8", "140.55"};
            QTest::addRow("%s: handler", s) << side << kFrom << kDay << "department=采购部;name1=李四" << QStringList{kP3}
                                            << QStringList{"0.1", "0.1"};
            QTest::addRow("%s: the department alone narrows nothing", s)
                << side << kFrom << kDay << "department=工程部;name1=" << three << QStringList{"290.8", "140.55"};
            QTest::addRow("%s: handler not ticked", s) << side << kFrom << kDay << "department~采购部;name1~李四" << three
                                                       << QStringList{"290.8", "140.55"};
            QTest::addRow("%s: party and handler", s) << side << kFrom << kDay << "party=华东五金有限公司;department=采购部;name1=张三"
                                                      << QStringList{kP2a, kP2b} << QStringList{"280.5", "130.25"};
            QTest::addRow("%s: party and another's handler", s)
                << side << kFrom << kDay << "party=华东五金有限公司;department=采购部;name1=李四" << QStringList{}
                << QStringList{"0", "0"};
        }
    }
    void filters()
    {
        QFETCH(QString, side);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, filters);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        QVERIFY(seedRows(t, s));
        listing::List l(t.g(), s.spec());
        const listing::Outcome o = l.run(criteriaOf(s, from, to, filters));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.error + o.message));
        QTEST(listed(l, s), "rows");
        QFETCH(QStringList, totals);
        QCOMPARE((QStringList{l.totalText(0), l.totalText(1)}), totals);
    }

    // A row's party is named by its exact code, letters' case aside, from
    // the first stored row of that code; a code that is only the beginning of
    // a party's code names none.
    void partyByExactCode_data()
    {
        QTest::addColumn<QString>("side");
        for (const QString& side : kSides)
            QTest::newRow(qPrintable(side)) << side;
    }
    void partyByExactCode()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, unitname) values ('c00003', '华东五金二店')").arg(s.party)));
        const QList<Stored> rows = {{"P-1", kDay, "B-1", kDay, 1, 1, "C0000", "采购部", "张三"},
                                    {"P-2", kDay, "B-2", kDay, 2, 2, "c00003", "采购部", "张三"},
                                    {"P-3", kDay, "B-3", kDay, 3, 3, "", "采购部", "张三"},
                                    {"P-4", kDay, "B-4", kDay, 4, 4, "C00001", "采购部", "张三"}};
        for (const Stored& r : rows)
            QVERIFY(store(t, s, r));
        listing::List l(t.g(), s.spec());
        QCOMPARE(l.run(criteriaOf(s, kDay, kDay, {})).state, listing::Outcome::Done);
        QCOMPARE(listed(l, s), (QStringList{"P-1 B-1  1", "P-2 B-2 华东五金 2", "P-3 B-3  3", "P-4 B-4 华东五金有限公司 4"}));
    }

    // A bill paid on several slips (or several rows) is one bill of the
    // 应付金额 / 应收金额 total, at the amount its latest row records (a
    // later payment records the bill after its returns); the amounts paid
    // count every row.  Rows as "number, day from the 14th, bill, the
    // bill's amount, the amount paid".
    void aBillPaidTwiceCountsOnce_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals");
        for (const QString& side : kSides) {
            const char* s = side == u"payment" ? "payment" : "receipt";
            QTest::addRow("%s: one bill in two payments", s)
                << side << QStringList{"P-1 -2 B-1 450 225", "P-2 0 B-1 450 225"} << QStringList{"450", "450"};
            QTest::addRow("%s: a return between the payments", s)
                << side << QStringList{"P-1 -2 B-1 450 100", "P-2 0 B-1 400 300"} << QStringList{"400", "400"};
            QTest::addRow("%s: the later payment numbered first", s)
                << side << QStringList{"P-2 -2 B-1 450 100", "P-1 0 B-1 400 300"} << QStringList{"400", "400"};
            QTest::addRow("%s: two payments on one day", s)
                << side << QStringList{"P-1 0 B-1 450 200", "P-2 0 B-1 420 220"} << QStringList{"420", "420"};
            QTest::addRow("%s: the bill's number in other letters", s)
                << side << QStringList{"P-1 -2 b-1 450 225", "P-2 0 B-1 450 225"} << QStringList{"450", "450"};
            QTest::addRow("%s: two bills on one slip, one paid again", s)
                << side << QStringList{"P-1 -2 B-1 450 225", "P-1 -2 B-2 80.5 80.5", "P-2 0 B-1 450 225"}
                << QStringList{"530.5", "530.5"};
        }
    }
    void aBillPaidTwiceCountsOnce()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, totals);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        QVERIFY(seedWorld(t));
        for (const QString& row : rows) {
            const QStringList f = row.split(u' ');
            const QByteArray code = f.at(0).toLatin1(), bill = f.at(2).toLatin1();
            QVERIFY(store(t, s, {code.constData(), kDay.addDays(f.at(1).toInt()), bill.constData(), QDate(2026, 12, 1), f.at(3).toDouble(),
                                 f.at(4).toDouble(), "C00001", "采购部", "张三"}));
        }
        listing::List l(t.g(), s.spec());
        QCOMPARE(l.run(criteriaOf(s, kFrom, kDay, {})).state, listing::Outcome::Done);
        QCOMPARE(l.result().rows.size(), rows.size());
        QCOMPARE((QStringList{l.totalText(0), l.totalText(1)}), totals);
    }

    // The receipts of cash sales and of the retail counter are listed with
    // the slips': their number is the bill's, the whole total received.
    void theSalesOwnReceipts()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(QStringLiteral("receipt"));
        QVERIFY(seedRows(t, s));
        sales::Receipt cash;
        cash.code = QStringLiteral("XK-0001");
        cash.skDate = kFrom;
        cash.total = 58.5;
        cash.skLx = cash.skType = QStringLiteral("现金");
        cash.name1 = QStringLiteral("李四");
        cash.inputName = kSuper;
        cash.showDate = kFrom;
        cash.inputDate = kFrom;
        cash.department = QStringLiteral("采购部");
        cash.xfdm = QStringLiteral("C00003");
        QVERIFY(sales::writeReceipt(t.g(), cash));
        sales::Receipt retail = cash;
        retail.code = QStringLiteral("LS-0001");
        retail.skDate = kDay;
        retail.total = 12.3;
        retail.xfdm.clear();
        QVERIFY(sales::writeReceipt(t.g(), retail));
        listing::List l(t.g(), s.spec());
        QCOMPARE(l.run(criteriaOf(s, kFrom, kDay, QStringLiteral("department=采购部;name1=李四"))).state, listing::Outcome::Done);
        QCOMPARE(listed(l, s), (QStringList{"LS-0001 LS-0001  12.3", kP3, "XK-0001 XK-0001 华东五金 58.5"}));
        QCOMPARE(l.totalText(0), QStringLiteral("70.9"));
        QCOMPARE(l.totalText(1), QStringLiteral("70.9"));
        QCOMPARE(l.run(criteriaOf(s, kFrom, kDay, QStringLiteral("party=华东五金"))).state, listing::Outcome::Done);
        QCOMPARE(listed(l, s), (QStringList{kP3, "XK-0001 XK-0001 华东五金 58.5"}));
    }

    // 打印 and 导出数据 before a query and on an empty list: nothing to print
    // is said, and the export opens no dialog.
    void nothingToPrintOrExport_data() { partyByExactCode_data(); }
    void nothingToPrintOrExport()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        QVERIFY(seedRows(t, s));
        listing::ListForm f(t.g(), s.spec());
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        f.DateTimePicker1->setDate(kDay);
        f.DateTimePicker2->setDate(kFrom);
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("All_moneyEdit"))->text(), QStringLiteral("0"));
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        f.out_dataBitBtnClick();
        QVERIFY(out.jobs().isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The payment's department and handler boxes take typed names; the
    // receipt's only offer their lists.  The party box is typed into on both.
    void typedBoxes_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<bool>("typed");
        QTest::newRow("payment") << QStringLiteral("payment") << true;
        QTest::newRow("receipt") << QStringLiteral("receipt") << false;
    }
    void typedBoxes()
    {
        QFETCH(QString, side);
        QFETCH(bool, typed);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        listing::ListForm f(t.g(), s.spec());
        QCOMPARE(f.listBox(QStringLiteral("department"))->isEditable(), typed);
        QCOMPARE(f.listBox(QStringLiteral("name1"))->isEditable(), typed);
        QVERIFY(f.editBox(s.party) && !f.editBox(s.party)->isReadOnly());
        QVERIFY(!f.checkBox(s.party)->isChecked());
        QVERIFY(!f.checkBox(QStringLiteral("department"))->isChecked());
    }

    // The menu's entries open the queries under their rights keys: refused
    // without, shown with either level.
    void theMenuOpensThem_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("level");
        for (const QString& side : kSides)
            for (const char* level : {"查询", "录入"})
                QTest::addRow("%s %s", qPrintable(side), level) << side << QString::fromUtf8(level);
    }
    void theMenuOpensThem()
    {
        QFETCH(QString, side);
        QFETCH(QString, level);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        QVERIFY(seedWorld(t));
        QVERIFY(fillMasterData(t));
        registerSettlementForms(t.g());
        static QString opened;
        opened.clear();
        plat::setModalRunner([](QDialog* d) {
            opened = d->objectName() + u' ' + d->windowTitle();
            return 0;
        });
        t.g().setOperator(QStringLiteral("赵七"));
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        QCOMPARE(menu::open(t.g(), s.opener), menu::Opened::Refused);
        QVERIFY(opened.isEmpty());
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('赵七', ?, ?)"), {s.rightsKey, level}));
        QCOMPARE(menu::open(t.g(), s.opener), menu::Opened::Shown);
        plat::setModalRunner(nullptr);
        QCOMPARE(opened, s.spec().form + u' ' + s.caption + u'-' + TgrobalsForm::get_software_name());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        plat::forms().remove(s.spec().form);
        plat::forms().remove(s.spec().print.form);
    }

    // The way a person goes: the main menu's item clicked, the party picked
    // and the handler chosen by mouse and keys, 查询; the list printed on an
    // A4 sheet across and written to a CSV file.
    void fromTheMenuByMouseAndKeys_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QByteArray>("csv");
        const auto bytes = [](const QString& text) {
            QStringEncoder gb18030("GB18030");
            return QByteArray(gb18030.encode(text));
        };
        QTest::newRow("payment")
            << QStringLiteral("payment")
            << QStringList{"本公司进货付款单据查询列表", "查询日期：从2026-12-12到2026-12-14", "部门：工程部", "付款单位：华东五金有限公司",
                           "经手人：王五", "付款单号进货单位进货单号总金额本次付款付款日期部门经手人",
                           "P-0004华南电子,南区B-050.20.22026-12-14工程部王五", "P-0006B-0710102026-12-14工程部王五", kFooter,
                           "打印日期：" + today(), "页码：1"}
            << bytes(QStringLiteral("付款单号,进仓单号,进仓日期,总金额,付款金额,付款日期,供应商,部门,经手人\r\n"
                                    "P-0004,B-05,2026-12-05,0.2,0.2,2026-12-14,\"华南电子,南区\",工程部,王五\r\n"
                                    "P-0006,B-07,2026-12-07,10,10,2026-12-14,,工程部,王五\r\n"));
        QTest::newRow("receipt")
            << QStringLiteral("receipt")
            << QStringList{"本公司销售收款单据查询列表", "查询日期：从2026-12-12到2026-12-14", "部门：工程部", "收款单位：华东五金有限公司",
                           "经手人：王五", "收款单号客户销售单号总金额本次收款收款日期部门经手人",
                           "P-0004华南电子,南区B-050.20.22026-12-14工程部王五", "P-0006B-0710102026-12-14工程部王五", kFooter,
                           "打印日期：" + today(), "页码：1"}
            << bytes(QStringLiteral("收款单号,销售单号,销售日期,总金额,收款金额,收款日期,客户,部门,经手人\r\n"
                                    "P-0004,B-05,2026-12-05,0.2,0.2,2026-12-14,\"华南电子,南区\",工程部,王五\r\n"
                                    "P-0006,B-07,2026-12-07,10,10,2026-12-14,,工程部,王五\r\n"));
    }
    void fromTheMenuByMouseAndKeys()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, printed);
        QFETCH(QByteArray, csv);
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = sideOf(side);
        QVERIFY(seedRows(t, s));
        QVERIFY(fillMasterData(t));
        registerSettlementForms(t.g());
        t.g().setOperator(kSuper);
        Tmenu_salesForm m(t.dm(), t.g());
        m.show();
        QVERIFY(QTest::qWaitForWindowActive(&m, testwait::limitMs()));

        Session session;
        session.t = &t;
        session.side = &s;
        g_session = &session;
        plat::setModalRunner(&runQueryWindow);
        const bool clicked = clickMenu(m, s.menuPath);
        plat::setModalRunner(nullptr);
        g_session = nullptr;
        QVERIFY(clicked);
        QVERIFY(session.shown);
        QVERIFY2(session.failure.isEmpty(), qPrintable(session.failure));
        QCOMPARE(session.title, s.caption + u'-' + TgrobalsForm::get_software_name());
        QCOMPARE(session.firstRows, (QStringList{"P-0002 B-02 华东五金有限公司 50.25", "P-0002 B-03 华东五金有限公司 80"}));
        QCOMPARE(session.secondRows, (QStringList{"P-0004 B-05 华南电子,南区 0.2", "P-0006 B-07  10"}));
        QCOMPARE(session.totals, (QStringList{"10.2", "10.2"}));
        PTEST_VERIFY(pdftext::mismatch(session.pdf, 1, QSizeF(297, 210)));
        PTEST_VERIFY(pdftext::missing(session.pdf.text, printed));
        QCOMPARE(session.csv, csv);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        m.hide();
        plat::forms().remove(s.spec().form);
        plat::forms().remove(s.spec().print.form);
    }
};

QTEST_MAIN(TestPaymentQueries)
#include "tst_payment_queries.moc"
