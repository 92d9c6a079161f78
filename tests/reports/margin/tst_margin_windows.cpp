// The gross margin windows driven by real keys and clicks, their message
// boxes answered by a key: from the login through the menu to a printed
// analysis, the checks of 查询 in their order, the cost choice and the
// groupings' grids, the customer summary with the picker, the rights
// refusal and a failed statement.
#include "app/app_forms.h"
#include "app/kinds/all_kinds.h"
#include "core/menu.h"
#include "core/ui/cmenu_sales.h"
#include "listing/ui/listform.h"
#include "masterdata/picker.h"
#include "margin_fixture.h"
#include "pictures.h"
#include "platform/csv.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "reports/ui/margin_forms.h"
#include "window_driver.h"
#include "window_events.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>

using namespace margintest;

namespace {

// The window a menu entry or the registry shows is driven here.
using Driver = WindowDriver<QDialog>;

// Opens through the menu's opener with `drive` at work on the window.
menu::Opened openWith(TestDb& t, const QString& opener, std::function<void(QDialog&)> drive)
{
    // The result of menu::open is passed straight through, so a caller can tell a window shown
    // from a refusal. The opening call goes in as a closure, which lets the driver have `drive` in
    // place before the window appears.
    return Driver::during(std::move(drive), [&] { return menu::open(t.g(), opener); });
}

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Select-all and Backspace empty the box first, so the typed text replaces the old content instead
// of being added to it. Real key events are used rather than setText, so the box's own key
// handling takes part.
void typeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// A button clicked, the message box it shows answered by Enter: its text,
// empty when none showed.
QString clickAnswered(QAbstractButton* b)
{
    // The answer is arranged before the click, because the box opens during the click and a modal
    // box holds it up until something closes it.
    auto seen = answerNextBox(Qt::Key_Return);
    click(b);
    if (!seen->shown) {
        // Runs the event loop for 20 ms, so that events still queued get their turn before the
        // empty text is returned.
        QTest::qWait(20);
        return {};
    }
    return seen->text;
}

// Rows are read from top to bottom, so comparing the list with an expected one checks the sort
// order as well as the content.
QStringList gridColumn(const listing::Grid* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, c);
    return out;
}

// Joins sales, cost and margin as "61/39/22", where 61 - 39 = 22. The boxes are looked up by
// object name, so the same helper serves the analysis and the customer summary; a window passed in
// must have all three, as the lookup is not tested.
QString totalsOf(const QDialog& d)
{
    QStringList t;
    for (const char* box : {"all_moneyEdit", "all_inEdit", "all_marginEdit"})
        t << d.findChild<QLineEdit*>(QLatin1String(box))->text();
    return t.join(u'/');
}

// The range typed into both date boxes.
bool typeRange(QDateEdit* from, QDateEdit* to, const QDate& a, const QDate& b) { return typeDate(from, a) && typeDate(to, b); }

// The common start for tests run with full rights: log in, store the bills, fill the master data,
// then register the windows for this test's database and globals. The rights test does these steps
// itself, because it needs another operator.
void startWorld(TestDb& t)
{
    ptest::logInAsSuperuser(t);
    QVERIFY(groupingWorld(t));
    QVERIFY(fillMasterData(t));
    registerAllForms(t.dm(), t.g());
}

}  // namespace

// Each test builds its own TestDb and drives a window through a lambda. QVERIFY and QCOMPARE
// return from the function they stand in, so inside a lambda they would not end the test; the
// lambdas therefore collect texts in `seen`, `said` or `failure`, and the checks follow once the
// window's call has come back.
class TestMarginWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Done once for the whole run, while the forms are registered again in each test because they
    // are bound to that test's database and globals.
    void initTestCase() { registerAllKinds(); }

    // Log in, "毛利分析表" from the menu, 按商品名称查询, 查询, the printout
    // read back; the mode box changed afterwards: print and file still of
    // the goods shown, printed again after the preview.
    void fromTheMenuToAPrintedAnalysis()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        startWorld(t);
        Tmenu_salesForm m(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        // Takes the print jobs for as long as it lives. `printed` is declared before it and so is
        // destroyed after it, which keeps the recorder alive for the whole scope.
        plat::print::PrintOutputScope printScope(&printed);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("goods.csv"));
        QString failure, totals;
        QStringList codes, captions;
        // Set by hand instead of through openWith, because this window is opened by triggering the
        // menu item rather than by calling the opener. The driver has to be started before the
        // trigger and stopped after it.
        Driver::drive = [&](QDialog& d) {
            auto* f = qobject_cast<Tmargin_xf2Form*>(&d);
            if (!f) {
                failure = QStringLiteral("not the analysis' window");
                return;
            }
            if (!typeRange(f->DateTimePicker1, f->DateTimePicker2, kFrom, kTo) ||
                !chooseByMouse(f->queryComboBox, QStringLiteral("按商品名称查询"))) {
                failure = QStringLiteral("a box did not take its value");
                return;
            }
            // The codes, captions and totals read below belong to this query; it is the one time
            // 查询 is clicked in this test.
            click(f->findBitBtn);
            codes = gridColumn(f->DBGrid1, 0);
            captions = ptest::captions(f->DBGrid1);
            totals = totalsOf(*f);
            QTest::qWait(50);
            ptest::keepPicture(f->grab(), QStringLiteral("margin_xf2_") + TestDb::backendName());
            click(f->printBitBtn);
            // The mode changes without a new query, so the grid still holds the goods. The second
            // printout and the file must follow that result and not the mode box.
            chooseByMouse(f->queryComboBox, QStringLiteral("按业务员查询"));
            click(f->printBitBtn);
            // The answers are queued before the click, since the file dialog and the closing
            // message come up while the export runs. allMet() later confirms that both were really
            // asked for.
            t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
            click(f->out_dataBitBtn);
        };
        Driver::start();
        m.menuItem(QStringLiteral("统计管理|销售统计分析|毛利分析表"))->trigger();
        Driver::stop();
        // Checked first, so that a window or box that went wrong is reported by name rather than
        // as a mismatch in the empty lists below.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QVERIFY2(Driver::shownTitle.startsWith(QStringLiteral("毛利分析表-")), qPrintable(Driver::shownTitle));
        QCOMPARE(codes, (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
        QCOMPARE(captions, (QStringList{QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"), QStringLiteral("计量单位"),
                                        QStringLiteral("数量"), QStringLiteral("销售金额"), QStringLiteral("销售成本"), QStringLiteral("毛利"),
                                        QStringLiteral("毛利率"), QStringLiteral("type")}));
        QCOMPARE(totals, QStringLiteral("61/39/22"));
        QCOMPARE(printed.jobs().size(), 2);
        // Both jobs are held against the same expectations; the second would fail here if it had
        // followed the mode box to 按业务员查询.
        for (int i = 0; i < 2; ++i) {
            const pdftext::Pdf pdf =
                pdftext::read(printed.jobs().at(i).doc, QDir(t.dir()).filePath(QStringLiteral("goods%1.pdf").arg(i)));
            PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
            // The row's cells run together in the extracted text: 30201033.33% is sales 30, cost
            // 20, margin 10 and the rate 10/30 = 33.33%. The total 61 is looked for in figures and
            // in words.
            PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("商品销售毛利表"), QStringLiteral("统计日期从2024-03-01"),
                                                     QStringLiteral("G1螺丝M6个30201033.33%"), QStringLiteral("￥61元"),
                                                     QStringLiteral("陆拾壹元整")}));
        }
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.header.first(), QStringLiteral("商品代码"));
        // Three rows for G1, G2 and G3: the export, too, is of the goods although the mode box had
        // moved on.
        QCOMPARE(back.rows.size(), 3);
    }

    // 查询's checks in their order, each said in a box answered by Enter.
    void checksThroughTheBoxes_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("choice");  // the mode chosen, or "pick": the customer picked
        QTest::addColumn<QString>("message");
        // Two things are wrong at once here, the start one day past the end and no mode chosen.
        // The date message must win, which pins the order of the checks; the summary's first row
        // does the same with the missing customer.
        QTest::newRow("dates first, whatever the mode box") << "margin_xf21" << kTo.addDays(1) << "" << "开始日期>截至日期,请重新选择日期";
        QTest::newRow("no mode") << "margin_xf21" << kFrom << "" << "请选择查询方式";
        // A start of 16 March leaves out the world's sales but is not past kTo; otherwise the date
        // message would come instead of the one for no data.
        QTest::newRow("no sales in the range") << "margin_xf21" << QDate(2024, 3, 16) << "按客户名称查询" << "统计结果，无业务数据";
        QTest::newRow("summary: dates first, whatever the customer") << "margin_xf11" << kTo.addDays(1) << "" << "请重新选择日期";
        QTest::newRow("summary: no customer") << "margin_xf11" << kFrom << "" << "客户名称不能为空，请选择客户名称";
        QTest::newRow("summary: no sales in the range") << "margin_xf11" << QDate(2024, 3, 16) << "pick" << "统计结果，无业务数据";
    }

    void checksThroughTheBoxes()
    {
        QFETCH(QString, opener);
        QFETCH(QDate, from);
        QFETCH(QString, choice);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        startWorld(t);
        // Stands in for the customer picker and hands back K001. The "pick" row needs it; the rows
        // for the analysis never click the pick button.
        plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), ptest::handsBack({QStringLiteral("K001")}));
        RealMessageBoxes real;
        // A value no box shows. If the lambda leaves early, the comparison reports "<not run>",
        // which differs from the empty text clickAnswered gives when no box appeared.
        QString said = QStringLiteral("<not run>");
        openWith(t, opener, [&](QDialog& d) {
            auto* from1 = d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
            auto* to1 = d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"));
            if (!typeRange(from1, to1, from, kTo))
                return;
            // The cast tells the two windows apart: the analysis has a mode box to set, the
            // summary a pick button to click. An empty choice leaves either one untouched, which
            // is what the rows about a missing mode or customer need.
            if (auto* f = qobject_cast<Tmargin_xf2Form*>(&d)) {
                if (!choice.isEmpty() && !chooseByMouse(f->queryComboBox, choice))
                    return;
            } else if (choice == u"pick") {
                click(d.findChild<QPushButton*>(QStringLiteral("xfmcPickBtn")));
            }
            said = clickAnswered(d.findChild<QPushButton*>(QStringLiteral("findBitBtn")));
        });
        QCOMPARE(said, message);
    }

    // The cost choice by its buttons; the grid takes each grouping's
    // columns; the goods filter typed narrows the categories.
    void costChoiceAndGroupings()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        startWorld(t);
        QStringList seen;
        QString failure;
        openWith(t, QStringLiteral("margin_xf21"), [&](QDialog& d) {
            auto* f = qobject_cast<Tmargin_xf2Form*>(&d);
            if (!f || !typeRange(f->DateTimePicker1, f->DateTimePicker2, kFrom, kTo) ||
                !chooseByMouse(f->queryComboBox, QStringLiteral("按商品名称查询"))) {
                failure = QStringLiteral("the boxes did not take their values");
                return;
            }
            // Column 6 is 销售成本. With this button the costs are 18, 0 and 12, so 30 in all and a
            // margin of 61 - 30 = 31. After inButton the cost is 39 again, as in the first test,
            // which touches neither button; the sales stay at 61.
            click(f->wzdmButton);
            click(f->findBitBtn);
            seen << gridColumn(f->DBGrid1, 6).join(u',') << totalsOf(*f);
            click(f->inButton);
            if (!chooseByMouse(f->queryComboBox, QStringLiteral("按商品类别查询"))) {
                failure = QStringLiteral("the mode box did not offer the categories");
                return;
            }
            click(f->findBitBtn);
            seen << ptest::captions(f->DBGrid1).join(u',') << gridColumn(f->DBGrid1, 0).join(u',') << totalsOf(*f);
            // Typed in lower case although the specification is M6, so the filter must ignore
            // case. It leaves 五金 with 30/20/10, the figures of G1 alone.
            typeInto(f->findEdit, QStringLiteral("m6"));
            click(f->findBitBtn);
            seen << gridColumn(f->DBGrid1, 0).join(u',') << totalsOf(*f);
            // No failure text is needed here: `seen` would then be two entries short and the
            // comparison below would fail.
            if (!chooseByMouse(f->queryComboBox, QStringLiteral("按每笔销售单查询")))
                return;
            click(f->findBitBtn);
            seen << ptest::captions(f->DBGrid1).join(u',') << gridColumn(f->DBGrid1, 1).join(u',');
            QTest::qWait(50);
            ptest::keepPicture(f->grab(), QStringLiteral("margin_xf2_bills_") + TestDb::backendName());
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The entries stand in the order they were collected. The trailing comma in the last one
        // is a fifth bill whose customer is empty.
        QCOMPARE(seen, (QStringList{QStringLiteral("18,0,12"), QStringLiteral("61/30/31"),
                                    QStringLiteral("商品类别,数量,销售金额,销售成本,毛利,毛利率"), QStringLiteral("五金,化工"), QStringLiteral("61/39/22"),
                                    QStringLiteral("五金"), QStringLiteral("30/20/10"),
                                    QStringLiteral("销售单号,客户,销售数量,销售金额,销售成本,毛利,毛利率"),
                                    QStringLiteral("东方商行,东方商行,西城,商店,")}));
    }

    // 客户销售明细 with the picker's stand-in: the box takes the name of the
    // code handed back and no typing; the customer counts by that code (a
    // second customer of the same name has no sales); a cancelled pick or
    // an unknown code changes nothing; the result printed and written.
    void theCustomerSummary()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        startWorld(t);
        // Gives K003 the same name as K001 but no bills, so a query that matched by name instead
        // of code would find sales where none are expected.
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K003', ?)"), {kEast}));
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("one.csv"));
        QStringList handed{QStringLiteral("K003")};
        // `handed` is captured by reference, so the lambda below decides what the next pick
        // returns by assigning to it. An empty list writes nothing back and plays a cancelled
        // pick; the return value is 1 in both cases.
        plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), [&handed](const QVariantMap&) {
            if (!handed.isEmpty())
                picker::writeHandBack(handed);
            return 1;
        });
        QStringList seen;
        QString failure;
        const menu::Opened opened = openWith(t, QStringLiteral("margin_xf11"), [&](QDialog& d) {
            auto* f = qobject_cast<listing::ListForm*>(&d);
            if (!f || !typeRange(f->DateTimePicker1, f->DateTimePicker2, kFrom, kTo)) {
                failure = QStringLiteral("the dates did not take their values");
                return;
            }
            QLineEdit* name = f->editBox(QStringLiteral("xfmc"));
            seen << totalsOf(*f);
            click(f->pickButton(QStringLiteral("xfmc")));
            QTest::mouseClick(name, Qt::LeftButton);
            // The name read back must still be the picked customer's; had the box accepted typing,
            // "xy" would show up in it.
            QTest::keyClicks(name, QStringLiteral("xy"));
            seen << name->text();
            // K003 is the customer at this point, so the query must report no data even though the
            // box shows the name under which K001 has sales.
            t.dialogs().expect(QStringLiteral("统计结果，无业务数据"));
            click(f->findBitBtn);
            handed = {QStringLiteral("K001")};
            click(f->pickButton(QStringLiteral("xfmc")));
            click(f->findBitBtn);
            seen << gridColumn(f->DBGrid1, 0).join(u',') << gridColumn(f->DBGrid1, 8).join(u',') << totalsOf(*f);
            // Cancelled, then a code of no customer: the box and the result stay.
            handed.clear();
            click(f->pickButton(QStringLiteral("xfmc")));
            handed = {QStringLiteral("K999")};
            click(f->pickButton(QStringLiteral("xfmc")));
            // Read after both the cancelled pick and K999, so one entry covers the two: the name
            // is unchanged and the grid keeps its two rows.
            seen << name->text() << QString::number(f->DBGrid1->rowCount());
            if (QDate(f->DateTimePicker1->date()) != kFrom)
                failure = QStringLiteral("choosing moved the dates");
            QTest::qWait(50);
            ptest::keepPicture(f->grab(), QStringLiteral("margin_xf1_") + TestDb::backendName());
            click(f->printBitBtn);
            t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
            click(f->out_dataBitBtn);
        });
        QCOMPARE(opened, menu::Opened::Shown);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        // Column 8 is the margin rate. G1 brings 30/20/10, hence 33%, and G2 10/6/4, hence 40%;
        // together they make 40/26/14.
        QCOMPARE(seen, (QStringList{QStringLiteral("0/0/0"), kEast, QStringLiteral("G1,G2"),
                                    QStringLiteral("33%,40%"), QStringLiteral("40/26/14"), kEast, QStringLiteral("2")}));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("one.pdf")));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司各客户销售明细表"), QStringLiteral("客户名称:东方商行"), QStringLiteral("￥40元")}));
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.rows.size(), 2);
        QCOMPARE(back.rows.first().first(), kEast);
    }

    // Without the right margin_xf2 the item is hidden and the opener
    // refuses: "对不起,你无权使用" in a real box, no window.
    void noRightNoWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(fillMasterData(t));
        registerAllForms(t.dm(), t.g());
        // Grants 张三 the right margin_xf1 and not margin_xf2, so the refusal is for this one window
        // and not for an operator without any rights.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', '张三', 'x', 'margin_xf1', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        Tmenu_salesForm m(t.dm(), t.g());
        QVERIFY(!m.menuItem(QStringLiteral("统计管理|销售统计分析|毛利分析表"))->isVisible());
        RealMessageBoxes real;
        // Prepared before the opening call, because the refusal box appears inside it. The empty
        // drive function fits, as no window is expected to need driving.
        auto seen = answerNextBox(Qt::Key_Return);
        QCOMPARE(openWith(t, QStringLiteral("margin_xf21"), {}), menu::Opened::Refused);
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QStringLiteral("对不起,你无权使用"));
        QVERIFY(Driver::shownTitle.isEmpty());
    }

    // A statement that fails: "数据库出错，恢复原来数据库" above the
    // database's message, in a box answered by Enter; nothing shown.
    void aFailedStatement()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        startWorld(t);
        // Dropped after the world is complete and before the window opens, so the query is what
        // meets the missing table.
        QVERIFY(t.exec(QStringLiteral("drop table toxf_all")));
        RealMessageBoxes real;
        QString said;
        // Starts at -1, so a lambda that left early cannot pass for an empty grid, which gives 0.
        int rows = -1;
        openWith(t, QStringLiteral("margin_xf21"), [&](QDialog& d) {
            auto* f = qobject_cast<Tmargin_xf2Form*>(&d);
            if (!f || !typeRange(f->DateTimePicker1, f->DateTimePicker2, kFrom, kTo) ||
                !chooseByMouse(f->queryComboBox, QStringLiteral("按业务员查询")))
                return;
            said = clickAnswered(f->findBitBtn);
            rows = f->DBGrid1->rowCount();
        });
        // The program's words only: the database's are in the log.
        QCOMPARE(said, QStringLiteral("数据库出错，恢复原来数据库"));
        QCOMPARE(rows, 0);
    }
};

// The class is defined in this source file, so its moc output has to be included after it for the
// Q_OBJECT code to be compiled.
QTEST_MAIN(TestMarginWindows)
#include "tst_margin_windows.moc"
