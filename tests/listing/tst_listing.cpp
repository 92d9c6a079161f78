// The list frame on lists made for the test: each kind of filter narrows
// (dates at both ends, a list, a partner by exact name else by part of it, a
// keyword with % and _ taken as they are, text of any script and case, a
// check box that gates, radio buttons), the order, the totals and their
// rounding, the empty list, a failed statement, and the window through real
// events: print and CSV of the shown result after the boxes changed, a
// closed preview that keeps the result, drop-downs refilled on entry.
#include "listing/list.h"
#include "listing/ui/list_print.h"
#include "listing/ui/listform.h"
#include "core/grobals.h"
#include "pdf_text.h"
#include "platform/csv.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "testdb.h"
#include "window_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace listing;

namespace {

const QDate kDay{2026, 12, 1};

// Suppliers S1 五金, s2 五金厂 (codes apart only by letter case from S2 would
// be the same partner), S3 ＰＶＣ公司; four stock-in bills, one before the
// period and one late on its last day.  Ten days later, a bill each of two
// suppliers whose names differ only in letter case, S4 Acme商贸 and S5
// ACME商贸.
bool seed(TestDb& t)
{
    const QList<QVariantList> partners = {{"S1", "五金"}, {"s2", "五金厂"}, {"S3", "ＰＶＣ公司"}, {"S4", "Acme商贸"}, {"S5", "ACME商贸"}};
    for (const QVariantList& p : partners)
        if (!t.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"), p))
            return false;
    for (const char* s : {"总仓", "二号仓"})
        if (!t.exec(QStringLiteral("insert into ck (storename) values (?)"), {QString::fromUtf8(s)}))
            return false;
    for (const char* d : {"采购部", "工程部"})
        if (!t.exec(QStringLiteral("insert into department (department) values (?)"), {QString::fromUtf8(d)}))
            return false;
    const QList<QVariantList> staff = {{"张三", "采购部"}, {"李四", "采购部"}, {"王五", "工程部"}};
    for (const QVariantList& s : staff)
        if (!t.exec(QStringLiteral("insert into name (name, department) values (?, ?)"), s))
            return false;
    if (!t.exec(QStringLiteral("delete from userunit")) ||
        !t.exec(QStringLiteral("insert into userunit (userunit) values (?)"), {QStringLiteral("本公司")}))
        return false;
    // code, date1, store, gfdm, explain, department, name1, all_money
    const QList<QVariantList> bills = {
        {"A10", QDateTime(kDay, QTime(0, 0)), "总仓", "S1", "100%棉", "采购部", "张三", 0.125},
        {"A9", QDateTime(kDay.addDays(1), QTime(18, 30)), "二号仓", "s2", "ÉCOLE straße", "工程部", "王五", 20.01},
        {"A11", QDateTime(kDay.addDays(1), QTime(9, 0)), "总仓", "S3", "1000棉 a_b", "采购部", "李四", 0.5},
        {"A8", QDateTime(kDay.addDays(-1), QTime(12, 0)), "总仓", "S1", "早", "采购部", "张三", 7},
        {"A20", QDateTime(kDay.addDays(10), QTime(9, 0)), "总仓", "S4", "", "采购部", "张三", 1},
        {"A21", QDateTime(kDay.addDays(10), QTime(9, 0)), "总仓", "S5", "", "采购部", "张三", 2},
    };
    for (const QVariantList& b : bills)
        if (!t.exec(QStringLiteral("insert into in_name (code, date1, store, gfdm, explain, department, name1, all_money) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    b))
            return false;
    return true;
}

Outcome fillBills(Context& ctx, const Criteria& c, plat::Rows* rows)
{
    plat::Db& db = ctx.g.db();
    Where w;
    w.dates(QStringLiteral("h.date1"), c.from, c.to)
        .exact(QStringLiteral("h.store"), c.narrowing(QStringLiteral("store")))
        .exact(QStringLiteral("h.department"), c.narrowing(QStringLiteral("department")))
        .exact(QStringLiteral("h.name1"), c.narrowing(QStringLiteral("name1")))
        .keyword({QStringLiteral("h.explain"), QStringLiteral("h.code")}, c.narrowing(QStringLiteral("keyword")));
    switch (w.partner(ctx.g, QStringLiteral("h.gfdm"), QStringLiteral("gfdm"), c.narrowing(QStringLiteral("gfdm")))) {
    case Where::Named::Done:
        break;
    case Where::Named::Twins:
        return Outcome::twins(QStringLiteral("gfdm"), c.narrowing(QStringLiteral("gfdm")));
    case Where::Named::Failed:
        return Outcome::failed(db.lastError());
    }
    if (!db.select(QStringLiteral("select h.code, h.date1, h.store, h.all_money from in_name h where ") + w.sql, w.binds, rows))
        return Outcome::failed(db.lastError());
    return {};
}

Spec billsSpec()
{
    Spec s;
    s.form = QStringLiteral("TtestListForm");
    s.caption = QStringLiteral("测试清单");
    Filter store{QStringLiteral("store"), QStringLiteral("仓库")};
    store.source = Filter::Source::Stores;
    store.gate = Filter::Gate::CheckBox;
    store.checkName = QStringLiteral("ckCheckBox");
    Filter department{QStringLiteral("department"), QStringLiteral("部门")};
    department.source = Filter::Source::Departments;
    department.gate = Filter::Gate::CheckBox;
    Filter staff{QStringLiteral("name1"), QStringLiteral("经手人")};
    staff.source = Filter::Source::Staff;
    staff.gate = Filter::Gate::CheckBox;
    staff.follows = QStringLiteral("department");
    staff.blank = true;
    Filter partner{QStringLiteral("gfdm"), QStringLiteral("供货单位")};
    partner.box = Filter::Box::Partner;
    partner.partnerTable = QStringLiteral("gfdm");
    partner.picker = QStringLiteral("TgfdmselForm");
    Filter keyword{QStringLiteral("keyword"), QStringLiteral("关键字")};
    keyword.box = Filter::Box::Edit;
    s.filters = {store, department, staff, partner, keyword};
    s.columns = {{QStringLiteral("单号"), QStringLiteral("code")},
                 {QStringLiteral("日期"), QStringLiteral("date1"), Column::Kind::Date},
                 {QStringLiteral("仓库"), QStringLiteral("store")},
                 {QStringLiteral("金额"), QStringLiteral("all_money"), Column::Kind::Number}};
    s.fill = fillBills;
    s.order = [](const plat::Rows& rows, qsizetype a, qsizetype b) {
        // Bill numbers in number order: A9 before A10.
        const QString x = rows.value(a, 0).toString(), y = rows.value(b, 0).toString();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    };
    Total money;
    money.column = QStringLiteral("all_money");
    money.caption = QStringLiteral("合计金额");
    money.objectName = QStringLiteral("All_MoneyEdit");
    money.decimals = 2;
    money.figuresLabel = QStringLiteral("all_money1");
    money.yuan = true;
    money.printDecimals = 4;
    money.capitalsLabel = QStringLiteral("all_money2");
    s.totals = {money};
    s.print.name = QStringLiteral("测试清单");
    s.print.title = QStringLiteral("测试清单");
    s.print.heading = {{QStringLiteral("查询日期： 从"), PrintText::Value::Label, QStringLiteral("date1"), 0, 0, 0.3},
                       {QStringLiteral("到"), PrintText::Value::Label, QStringLiteral("date2"), 0.3, 0, 0.2},
                       {QStringLiteral("仓库："), PrintText::Value::Label, QStringLiteral("store"), 0.55, 0, 0.45}};
    s.print.columns = {{QStringLiteral("单号"), QStringLiteral("code"), 30},
                       {QStringLiteral("日期"), QStringLiteral("date1"), 30, Column::Kind::Date},
                       {QStringLiteral("金额"), QStringLiteral("all_money"), 30, Column::Kind::Number}};
    s.print.summary = {{QStringLiteral("金额合计 :"), PrintText::Value::Label, QStringLiteral("all_money1"), 0, 1, 0.4},
                       {QStringLiteral("(大写) :"), PrintText::Value::Label, QStringLiteral("all_money2"), 0.4, 1, 0.6}};
    s.csv.header = {QStringLiteral("单号"), QStringLiteral("仓库"), QStringLiteral("金额")};
    s.csv.columns = {QStringLiteral("code"), QStringLiteral("store"), QStringLiteral("all_money")};
    s.nothingFound = QStringLiteral("没有符合条件的数据");
    s.doneStatus = QStringLiteral("统计完毕");
    return s;
}

QStringList codes(const List& list)
{
    QStringList out;
    for (qsizetype r = 0; r < list.result().rows.size(); ++r)
        out << list.result().rows.value(r, QStringLiteral("code")).toString();
    return out;
}

QStringList gridColumn(const Grid* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, column);
    return out;
}

QString problems(TestDb& t) { return t.dialogs().problems().join(u'\n'); }

}  // namespace

class TestListing : public QObject {
    Q_OBJECT

private slots:
    // Each filter narrows by its own rule; a filter that does not count
    // narrows nothing.
    void filtersNarrow_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("boxes");  // name, text, ticked ("1"/"0"), ...
        QTest::addColumn<QStringList>("expected");
        const QDate d = kDay;
        QTest::newRow("dates at both ends, whatever the time") << d << d.addDays(1) << QStringList() << QStringList{"A9", "A10", "A11"};
        QTest::newRow("one day") << d << d << QStringList() << QStringList{"A10"};
        QTest::newRow("list ticked") << d << d.addDays(1) << QStringList{"store", "总仓", "1"} << QStringList{"A10", "A11"};
        QTest::newRow("list not ticked") << d << d.addDays(1) << QStringList{"store", "总仓", "0"} << QStringList{"A9", "A10", "A11"};
        QTest::newRow("staff of the department")
            << d << d.addDays(1) << QStringList{"department", "采购部", "1", "name1", "李四", "1"} << QStringList{"A11"};
        QTest::newRow("partner by exact name") << d << d.addDays(1) << QStringList{"gfdm", "五金", "1"} << QStringList{"A10"};
        QTest::newRow("partner by part of the name") << d << d.addDays(1) << QStringList{"gfdm", "金厂", "1"} << QStringList{"A9"};
        QTest::newRow("partner of another case and width")
            << d << d.addDays(1) << QStringList{"gfdm", "ｐｖｃ", "1"} << QStringList{"A11"};
        const QDate later = d.addDays(10);
        QTest::newRow("partner of exactly that name, not one of other letters")
            << later << later << QStringList{"gfdm", "ACME商贸", "1"} << QStringList{"A21"};
        QTest::newRow("the other partner of exactly its name") << later << later << QStringList{"gfdm", "Acme商贸", "1"} << QStringList{"A20"};
        // Two of other letters and none exact: the operator chooses.
        QTest::newRow("no exact name: two of other letters")
            << later << later << QStringList{"gfdm", "acme商贸", "1"} << QStringList{"choose gfdm"};
        QTest::newRow("partner nobody has") << d << d.addDays(1) << QStringList{"gfdm", "木材", "1"} << QStringList();
        QTest::newRow("keyword % as itself") << d << d.addDays(1) << QStringList{"keyword", "0%", "1"} << QStringList{"A10"};
        QTest::newRow("keyword _ as itself") << d << d.addDays(1) << QStringList{"keyword", "a_b", "1"} << QStringList{"A11"};
        QTest::newRow("keyword _ is no wildcard") << d << d.addDays(1) << QStringList{"keyword", "0_", "1"} << QStringList();
        QTest::newRow("keyword in another case") << d << d.addDays(1) << QStringList{"keyword", "école STRASSE", "1"} << QStringList();
        QTest::newRow("keyword of any script and case") << d << d.addDays(1) << QStringList{"keyword", "école STRAßE", "1"} << QStringList{"A9"};
        QTest::newRow("keyword in the number") << d << d.addDays(1) << QStringList{"keyword", "a1", "1"} << QStringList{"A10", "A11"};
    }
    void filtersNarrow()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, expected);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const Spec spec = billsSpec();
        List list(t.g(), spec);
        Criteria c;
        c.from = from;
        c.to = to;
        for (int i = 0; i + 2 < boxes.size(); i += 3)
            c.set(boxes.at(i), boxes.at(i + 1), boxes.at(i + 2) == u"1");
        const Outcome o = list.run(c);
        if (expected.value(0).startsWith(u"choose ")) {
            QCOMPARE(o.state, Outcome::Refused);
            QCOMPARE(QStringLiteral("choose ") + o.choose, expected.value(0));
            QCOMPARE(o.message, QStringLiteral("有多个名称与“acme商贸”只是大小写不同，请按“选择”选定"));
            return;
        }
        QCOMPARE(o.state, Outcome::Done);
        QCOMPARE(codes(list), expected);
    }

    // The totals: the sum on screen to its decimals, halves to even; the
    // printed sum to four decimals and in capitals; "0" for nothing found.
    void totalsAndLabels()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const Spec spec = billsSpec();
        List list(t.g(), spec);
        Criteria c;
        c.from = kDay;
        c.to = kDay;
        c.set(QStringLiteral("store"), QStringLiteral("总仓"), false);
        QCOMPARE(list.run(c).state, Outcome::Done);
        QCOMPARE(list.totalText(0), QStringLiteral("0.12"));
        QVariantMap labels;
        QVERIFY(list.printLabels(&labels));
        QCOMPARE(labels.value(QStringLiteral("titlename")).toString(), QStringLiteral("本公司测试清单"));
        QCOMPARE(labels.value(QStringLiteral("date1")).toString(), QStringLiteral("2026-12-01"));
        QCOMPARE(labels.value(QStringLiteral("store")).toString(), QStringLiteral("总仓"));  // shown, ticked or not
        QCOMPARE(labels.value(QStringLiteral("all_money1")).toString(), QStringLiteral("￥0.125元"));
        QCOMPARE(labels.value(QStringLiteral("all_money2")).toString(), TgrobalsForm::SmallTOBig(0.125));

        c.from = kDay.addDays(5);
        c.to = kDay.addDays(5);
        QCOMPARE(list.run(c).state, Outcome::Done);
        QVERIFY(list.result().rows.isEmpty());
        QCOMPARE(list.totalText(0), QStringLiteral("0"));
        QVERIFY(list.csvRows().isEmpty());
    }

    // A failed statement leaves no partial result; a refused query leaves
    // the result as it was.
    void failedAndRefused()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        Spec spec = billsSpec();
        bool fail = false, refuse = false;
        const Fill good = spec.fill;
        spec.fill = [&](Context& ctx, const Criteria& c, plat::Rows* rows) {
            if (refuse)
                return Outcome::refused(QStringLiteral("请选择排序方式"));
            if (fail) {
                good(ctx, c, rows);  // rows gathered, then a statement fails
                if (!ctx.g.db().exec(QStringLiteral("select nosuchcolumn from in_name")))
                    return Outcome::failed(ctx.g.db().lastError());
            }
            return good(ctx, c, rows);
        };
        List list(t.g(), spec);
        Criteria c;
        c.from = kDay;
        c.to = kDay.addDays(1);
        QCOMPARE(list.run(c).state, Outcome::Done);
        QCOMPARE(list.result().rows.size(), 3);
        refuse = true;
        const Outcome r = list.run(c);
        QCOMPARE(r.state, Outcome::Refused);
        QCOMPARE(r.message, QStringLiteral("请选择排序方式"));
        QCOMPARE(list.result().rows.size(), 3);
        refuse = false;
        fail = true;
        const Outcome f = list.run(c);
        QCOMPARE(f.state, Outcome::Failed);
        QVERIFY(!f.error.isEmpty());
        QVERIFY(!list.result().ran);
        QVERIFY(list.result().rows.isEmpty());
        QCOMPARE(list.totalText(0), QStringLiteral("0"));
    }

    // The window through real events: the store chosen from its list by the
    // mouse and ticked, 查询; then the boxes change, and the printout and the
    // file still show the result on screen and its filters.  A closed
    // preview keeps the result.
    void windowPrintsAndExportsTheShownResult()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const Spec spec = billsSpec();
        ListForm f(t.g(), spec);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        f.DateTimePicker1->setDate(kDay);
        f.DateTimePicker2->setDate(kDay.addDays(1));
        QTest::mouseClick(f.checkBox(QStringLiteral("store")), Qt::LeftButton);
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), QStringLiteral("总仓")));
        QCOMPARE(f.listBox(QStringLiteral("store"))->currentText(), QStringLiteral("总仓"));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(gridColumn(f.DBGrid1, 0), (QStringList{"A10", "A11"}));
        QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"2026-12-01", "2026-12-02"}));
        QCOMPARE(f.totalBox(QStringLiteral("all_money"))->text(), QStringLiteral("0.62"));
        QCOMPARE(f.tjLabel->text(), QStringLiteral("统计完毕"));

        // The boxes change after the query.
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), QStringLiteral("二号仓")));
        f.DateTimePicker1->setDate(kDay.addDays(-10));

        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        for (int i = 0; i < 2; ++i)  // the closed preview leaves the result: printed again
            QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
        QCOMPARE(out.jobs().size(), 2);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("list.pdf")));
        QVERIFY2(pdftext::mismatch(pdf, 1, QSizeF(210, 297)).isEmpty(), qPrintable(pdftext::mismatch(pdf, 1, QSizeF(210, 297))));
        const QString wanted = pdftext::missing(pdf.text, {QStringLiteral("本公司测试清单"), QStringLiteral("从2026-12-01"),
                                                           QStringLiteral("仓库：总仓"), QStringLiteral("A11"), QStringLiteral("￥0.625元")});
        QVERIFY2(wanted.isEmpty(), qPrintable(wanted));
        QVERIFY2(pdftext::unexpected(pdf.text, {QStringLiteral("二号仓"), QStringLiteral("A9")}).isEmpty(), qPrintable(pdf.text));
        QCOMPARE(f.DBGrid1->rowCount(), 2);

        const QString path = QDir(t.dir()).filePath(QStringLiteral("list.csv"));
        t.dialogs().expectSaveFile(path);
        t.dialogs().expect(QStringLiteral("数据导出完毕"));
        QTest::mouseClick(f.out_dataBitBtn, Qt::LeftButton);
        plat::CsvTable file;
        QVERIFY(plat::readCsv(path, &file));
        QCOMPARE(file.header, spec.csv.header);
        QCOMPARE(file.rows, (QList<QStringList>{{"A10", "总仓", "0.125"}, {"A11", "总仓", "0.5"}}));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Nothing found: the list's message, an empty grid, totals "0"; 打印
    // says there is nothing to print and 导出数据 writes nothing.
    void windowWithNothingFound()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const Spec spec = billsSpec();
        ListForm f(t.g(), spec);
        f.show();
        f.DateTimePicker1->setDate(kDay.addDays(20));
        f.DateTimePicker2->setDate(kDay.addDays(21));
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QCOMPARE(f.totalBox(QStringLiteral("all_money"))->text(), QStringLiteral("0"));
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
        QTest::mouseClick(f.out_dataBitBtn, Qt::LeftButton);  // no file asked for
        QVERIFY(out.jobs().isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // A failed statement: the real message box with the form's own text
    // alone (the database's message and the statement go to the log),
    // answered by a key; the grid holds nothing.
    void windowTellsAFailedStatement()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        Spec spec = billsSpec();
        ListForm f(t.g(), spec);
        f.show();
        f.DateTimePicker1->setDate(kDay);
        f.DateTimePicker2->setDate(kDay.addDays(1));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(f.DBGrid1->rowCount(), 3);
        QVERIFY(t.exec(QStringLiteral("drop table in_name")));
        RealMessageBoxes real;
        const auto seen = answerNextBox(Qt::Key_Return);
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QStringLiteral("数据库出错,恢复原来数据库"));
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QCOMPARE(f.totalBox(QStringLiteral("all_money"))->text(), QString());
    }

    // The staff list follows the department chosen, with its empty first
    // item; a list refilled on entry keeps what was chosen from it.
    // The drop-downs over the database hold their items from the opening,
    // nothing chosen, so the box the window opens on offers them; the staff
    // list waits for its department.
    void dropDownsHoldTheirItemsFromTheOpening()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const Spec spec = billsSpec();
        ListForm f(t.g(), spec);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        for (const char* name : {"store", "department"}) {
            QComboBox* box = f.listBox(QString::fromLatin1(name));
            QVERIFY2(box->count() > 0, name);
            QCOMPARE(box->currentText(), QString());
        }
        QCOMPARE(f.listBox(QStringLiteral("name1"))->count(), 0);
        // Opened by keys straight away, without entering it by mouse or Tab.
        QComboBox* department = f.listBox(QStringLiteral("department"));
        department->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(department, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([department] { return department->view()->isVisible(); }, testwait::limitMs()));
        QTest::keyClick(department->view(), Qt::Key_Down);
        QTest::keyClick(department->view(), Qt::Key_Return);
        QVERIFY(!department->currentText().isEmpty());
    }

    void staffFollowTheDepartment()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const Spec spec = billsSpec();
        ListForm f(t.g(), spec);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        QComboBox* department = f.listBox(QStringLiteral("department"));
        QComboBox* staff = f.listBox(QStringLiteral("name1"));
        QVERIFY(chooseByMouse(department, QStringLiteral("采购部")));
        QStringList items;
        for (int i = 0; i < staff->count(); ++i)
            items << staff->itemText(i);
        QCOMPARE(items, (QStringList{QString(), QStringLiteral("张三"), QStringLiteral("李四")}));
        QVERIFY(chooseByMouse(staff, QStringLiteral("李四")));
        QCOMPARE(staff->currentText(), QStringLiteral("李四"));
        QVERIFY(chooseByMouse(department, QStringLiteral("工程部")));
        QCOMPARE(staff->count(), 2);
        QCOMPARE(staff->itemText(1), QStringLiteral("王五"));
        // The department's check box ticks the staff too.
        QTest::mouseClick(f.checkBox(QStringLiteral("department")), Qt::LeftButton);
        QVERIFY(chooseByMouse(staff, QStringLiteral("王五")));
        f.DateTimePicker1->setDate(kDay);
        f.DateTimePicker2->setDate(kDay.addDays(1));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(gridColumn(f.DBGrid1, 0), QStringList{"A9"});
    }

    // The printed list by its form's name: the list run with the arguments
    // and previewed; nothing to print is said as such.
    void printFormByName()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        static const Spec spec = [] {
            Spec s = billsSpec();
            s.print.form = QStringLiteral("TtestListprintForm");
            return s;
        }();
        registerList(t.g(), spec);
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        const QVariantMap args = {{QStringLiteral("date1"), kDay}, {QStringLiteral("date2"), kDay.addDays(1)},
                                  {QStringLiteral("store"), QStringLiteral("二号仓")}};
        QCOMPARE(plat::forms().showModal(spec.print.form, args), std::optional<int>(1));
        QCOMPARE(out.jobs().size(), 1);
        const QString text = out.last().doc.pages.value(0).texts().join(u' ');
        QVERIFY2(text.contains(QStringLiteral("A9")) && !text.contains(QStringLiteral("A10")), qPrintable(text));
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        QCOMPARE(plat::forms().showModal(spec.print.form, {{QStringLiteral("date1"), kDay.addDays(30)}}), std::optional<int>(0));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        plat::forms().remove(spec.form);
        plat::forms().remove(spec.print.form);
    }

    // The grid holds no item per cell: a large result shows at once and its
    // cells are made when asked for.
    void gridOverManyRows()
    {
        plat::Rows rows;
        rows.columns = {QStringLiteral("code"), QStringLiteral("all_money")};
        for (int i = 0; i < 200000; ++i)
            rows.appendRow({QStringLiteral("B%1").arg(i), i * 0.5});
        Grid grid({{QStringLiteral("单号"), QStringLiteral("code")},
                   {QStringLiteral("金额"), QStringLiteral("all_money"), Column::Kind::Number}});
        grid.setRows(&rows);
        QCOMPARE(grid.rowCount(), 200000);
        QCOMPARE(grid.text(199999, 0), QStringLiteral("B199999"));
        QCOMPARE(grid.text(3, 1), QStringLiteral("1.5"));
        QCOMPARE(grid.text(200000, 0), QString());
        grid.setRows(nullptr);
        QCOMPARE(grid.rowCount(), 0);
    }
};

QTEST_MAIN(TestListing)
#include "tst_listing.moc"
