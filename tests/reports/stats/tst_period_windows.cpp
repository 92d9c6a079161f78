// The period statistics' windows driven by real keys and clicks, their
// message boxes answered by a key: from the login through the menu to a
// printed statistic, the requisitions' own menu item, the rights refusal,
// the checks of 统计 in their order, the returns and department boxes, the
// day picker, a printout and a file of the run shown whatever the boxes say
// since, and a failed statement.
#include "app/app_forms.h"
#include "app/kinds/all_kinds.h"
#include "core/menu.h"
#include "core/ui/cmenu_sales.h"
#include "listing/ui/listform.h"
#include "pictures.h"
#include "platform/print/output.h"
#include "stats_fixture.h"
#include "window_driver.h"
#include "window_events.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>

using namespace statstest;

namespace {

// The window a menu entry or the registry shows is driven here.
using Driver = WindowDriver<listing::ListForm>;

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// A text typed over what a box holds.
void typeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// 统计 clicked, the message box it shows answered by Enter: its text, empty
// when none showed.
QString runAnswered(listing::ListForm& f)
{
    auto seen = answerNextBox(Qt::Key_Return);
    click(f.findBitBtn);
    if (!seen->shown) {
        // No box: the poll stops by itself.
        QTest::qWait(20);
        return {};
    }
    return seen->text;
}

QStringList gridColumn(const listing::Grid* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, c);
    return out;
}

// The world through the program's own start, the superuser logged in.
void startWorld(TestDb& t)
{
    ptest::logInAsSuperuser(t);
    QVERIFY(seedWorld(t));
    QVERIFY(fillMasterData(t));
    registerAllForms(t.dm(), t.g());
}

}  // namespace

class TestPeriodWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }

    // Log in, "销售月统计" from the menu, 统计, the printout read back.
    void fromTheMenuToAPrintedStatistic()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        startWorld(t);
        QVERIFY(save(t, "show", {2024, 3, 5}, {{QStringLiteral("G1"), 10, 5}, {QStringLiteral("G2"), 2, 617}}));
        QVERIFY(save(t, "toxf", {2024, 3, 6}, {{QStringLiteral("G1"), 2, 5}}));
        Tmenu_salesForm m(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        QString failure;
        QStringList codes, quantities;
        QString money, num;
        Driver::drive = [&](listing::ListForm& f) {
            typeInto(f.editBox(QStringLiteral("year")), QStringLiteral("2024"));
            if (!chooseByMouse(f.listBox(QStringLiteral("month")), QStringLiteral("3")) ||
                !chooseByMouse(f.listBox(QStringLiteral("store")), period_stats::kAllStores)) {
                failure = QStringLiteral("a box did not offer its item");
                return;
            }
            if (f.listBox(QStringLiteral("department"))->currentText() != period_stats::kAllDepartments)
                failure = QStringLiteral("the department box starts at ") + f.listBox(QStringLiteral("department"))->currentText();
            click(f.findBitBtn);
            codes = gridColumn(f.DBGrid1, 0);
            quantities = gridColumn(f.DBGrid1, 5);
            money = f.totalBox(QStringLiteral("wz_money"))->text();
            num = f.totalBox(QStringLiteral("wz_num"))->text();
            QTest::qWait(50);  // the columns fitted, as the operator sees them
            ptest::keepPicture(f.grab(), QStringLiteral("tj_show_month_") + TestDb::backendName());
            click(f.printBitBtn);
        };
        Driver::start();
        m.menuItem(QStringLiteral("统计管理|销售统计分析|销售月统计"))->trigger();
        Driver::stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(t.dialogs().problems().isEmpty(), qPrintable(ptest::problems(t)));
        QVERIFY2(Driver::shownTitle.startsWith(QStringLiteral("销售按月统计-")), qPrintable(Driver::shownTitle));
        QCOMPARE(codes, (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QCOMPARE(quantities, (QStringList{QStringLiteral("8"), QStringLiteral("2")}));
        QCOMPARE(money, QStringLiteral("1274"));
        QCOMPARE(num, QStringLiteral("10"));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("tj_show_month.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("月销售统计单"), QStringLiteral("统计月份：2024年3月"),
                                                 QStringLiteral("仓库：全部仓库"), QStringLiteral("￥1274元"),
                                                 QStringLiteral("壹仟贰佰柒拾肆元整")}));
    }

    // "领料月统计" has its item under 领料统计分析; the window counts the
    // requisitions of the month, quantity before price, no day column.
    void theRequisitionsFromTheirItem()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        startWorld(t);
        const QDate today = QDate::currentDate();
        QVERIFY(save(t, "out", today, {{QStringLiteral("G1"), 3, 3.3333}}));
        Tmenu_salesForm m(t.dm(), t.g());
        QStringList captions, row;
        Driver::drive = [&](listing::ListForm& f) {
            // The year and month boxes hold the current ones.
            if (!chooseByMouse(f.listBox(QStringLiteral("store")), period_stats::kAllStores))
                return;
            click(f.findBitBtn);
            captions = ptest::captions(f.DBGrid1);
            row = ptest::gridRow(f.DBGrid1, 0);
        };
        Driver::start();
        QAction* item = m.menuItem(QStringLiteral("统计管理|领料统计分析|领料月统计"));
        QVERIFY(item);
        item->trigger();
        Driver::stop();
        QVERIFY2(Driver::shownTitle.startsWith(QStringLiteral("领料按月统计-")), qPrintable(Driver::shownTitle));
        QCOMPARE(captions, (QStringList{QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"),
                                        QStringLiteral("计量单位"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                                        QStringLiteral("年"), QStringLiteral("月")}));
        QCOMPARE(row, (QStringList{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"),
                                   QStringLiteral("3"), QStringLiteral("3.333"), QStringLiteral("10"), QString::number(today.year()),
                                   QString::number(today.month())}));
        QVERIFY(m.menuItem(QStringLiteral("统计管理|领料统计分析|领料日统计")));
        QVERIFY(m.menuItem(QStringLiteral("统计管理|领料统计分析|领料年统计")));
    }

    // Without the right tj_show_month the item is hidden and the opener
    // refuses: "对不起,你无权使用" in a real box, no window.
    void noRightNoWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(fillMasterData(t));
        registerAllForms(t.dm(), t.g());
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', '张三', 'x', 'tj_show_day', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        Tmenu_salesForm m(t.dm(), t.g());
        QVERIFY(!m.menuItem(QStringLiteral("统计管理|销售统计分析|销售月统计"))->isVisible());
        QVERIFY(m.menuItem(QStringLiteral("统计管理|销售统计分析|销售日统计"))->isVisible());
        QVERIFY(!m.menuItem(QStringLiteral("统计管理|领料统计分析|领料月统计"))->isVisible());
        RealMessageBoxes real;
        Driver::start();
        auto seen = answerNextBox(Qt::Key_Return);
        const menu::Opened opened = menu::open(t.g(), QStringLiteral("tj_show_month1"));
        Driver::stop();
        QCOMPARE(opened, menu::Opened::Refused);
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QStringLiteral("对不起,你无权使用"));
        QVERIFY(Driver::shownTitle.isEmpty());
    }

    // 统计's checks in their order through the boxes, each said in a box
    // answered by Enter; a run over no lines says so.
    void checksThroughTheBoxes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("year");   // typed; "-": left as it opened
        QTest::addColumn<QString>("month");  // typed; "-": left
        QTest::addColumn<bool>("store");     // 全部仓库 chosen
        QTest::addColumn<QString>("message");
        QTest::newRow("a year not a number before month 13") << "Ttj_show_monthForm" << "20x4" << "13" << false << "请输入正确的年份";
        QTest::newRow("month 13 before the warehouse") << "Ttj_show_monthForm" << "2024" << "13" << false << "请输入正确的月份";
        QTest::newRow("no warehouse by month") << "Ttj_in_monthForm" << "2024" << "2" << false << "请选择仓库名";
        QTest::newRow("year 0") << "Ttj_out_monthForm" << "0" << "2" << true << "请输入正确的年份";
        QTest::newRow("no year") << "Ttj_show_yearForm" << "" << "-" << true << "年不能为空";
        QTest::newRow("no warehouse by year") << "Ttj_in_yearForm" << "-" << "-" << false << "请选择仓库";
        QTest::newRow("no warehouse by day") << "Ttj_out_dayForm" << "-" << "-" << false << "请选择仓库";
        QTest::newRow("nothing found") << "Ttj_show_monthForm" << "1999" << "2" << true << "统计结果，无业务数据";
    }

    void checksThroughTheBoxes()
    {
        QFETCH(QString, form);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(bool, store);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        registerAllForms(t.dm(), t.g());
        RealMessageBoxes real;
        QString said = QStringLiteral("<not run>");
        Driver::showForm(form, [&](listing::ListForm& f) {
            if (year != u"-")
                typeInto(f.editBox(QStringLiteral("year")), year);
            if (month != u"-")
                typeInto(f.listBox(QStringLiteral("month"))->lineEdit(), month);
            if (store && !chooseByMouse(f.listBox(QStringLiteral("store")), period_stats::kAllStores))
                return;
            said = runAnswered(f);
        });
        QCOMPARE(said, message);
    }

    // The returns choice is what the buttons show; the department box
    // starts at 所有部门 and narrows to one department's bills.  Printout and
    // file carry the run's period, warehouse and department, whatever the
    // boxes say since.
    void returnsDepartmentAndTheRunShown()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(save(t, "show", {2024, 3, 5}, {{QStringLiteral("G1"), 10, 5}}, kMain, kOtherDept));
        QVERIFY(save(t, "toxf", {2024, 3, 6}, {{QStringLiteral("G1"), 2, 5}}, kMain, kOtherDept));
        registerAllForms(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("month.csv"));
        QStringList quantities;
        QString failure;
        Driver::showForm(QStringLiteral("Ttj_show_monthForm"), [&](listing::ListForm& f) {
            QComboBox* department = f.listBox(QStringLiteral("department"));
            if (department->currentText() != period_stats::kAllDepartments)
                failure = QStringLiteral("department box at opening: ") + department->currentText();
            typeInto(f.editBox(QStringLiteral("year")), QStringLiteral("2024"));
            typeInto(f.listBox(QStringLiteral("month"))->lineEdit(), QStringLiteral("3"));
            if (!chooseByMouse(f.listBox(QStringLiteral("store")), kMain))
                return;
            click(f.findBitBtn);
            quantities << gridColumn(f.DBGrid1, 5);
            QTest::mouseClick(f.findChild<QRadioButton*>(QStringLiteral("toxf_noButton")), Qt::LeftButton);
            click(f.findBitBtn);
            quantities << gridColumn(f.DBGrid1, 5);
            if (!chooseByMouse(department, kSalesDept))
                return;
            t.dialogs().expect(QStringLiteral("统计结果，无业务数据"));
            click(f.findBitBtn);
            quantities << QString::number(f.DBGrid1->rowCount());
            if (!chooseByKeys(nullptr, department, kOtherDept)) {
                failure = QStringLiteral("the department box did not offer 工程部: ") + ptest::items(department).join(u',');
                return;
            }
            QTest::mouseClick(f.findChild<QRadioButton*>(QStringLiteral("toxf_yesButton")), Qt::LeftButton);
            click(f.findBitBtn);
            quantities << gridColumn(f.DBGrid1, 5);
            // The boxes changed after the run.
            typeInto(f.editBox(QStringLiteral("year")), QStringLiteral("2023"));
            chooseByMouse(f.listBox(QStringLiteral("store")), kBranch);
            chooseByMouse(department, kSalesDept);
            click(f.printBitBtn);
            t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
            click(f.out_dataBitBtn);
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(quantities, (QStringList{QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("8")}));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("month.pdf")));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("统计月份：2024年3月"), QStringLiteral("仓库：总仓"), QStringLiteral("部门：工程部")}));
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.rows, (QList<QStringList>{{QStringLiteral("2024年3月"), QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"),
                                                  QStringLiteral("个"), QStringLiteral("8"), QStringLiteral("40"), kMain, kOtherDept}}));
    }

    // A day form has one date picker: the day typed counts alone.
    void theDayPicker()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(save(t, "in", {2024, 3, 5}, {{QStringLiteral("G1"), 4, 2}}));
        QVERIFY(save(t, "in", {2024, 3, 6}, {{QStringLiteral("G1"), 1, 2}}));
        registerAllForms(t.dm(), t.g());
        bool secondShown = true;
        QString picked;
        QStringList quantities;
        Driver::showForm(QStringLiteral("Ttj_in_dayForm"), [&](listing::ListForm& f) {
            secondShown = f.DateTimePicker2->isVisible();
            QTest::mouseClick(f.DateTimePicker1, Qt::LeftButton);
            f.DateTimePicker1->setSelectedSection(QDateTimeEdit::YearSection);
            QTest::keyClicks(f.DateTimePicker1, QStringLiteral("2024"));
            f.DateTimePicker1->setSelectedSection(QDateTimeEdit::MonthSection);
            QTest::keyClicks(f.DateTimePicker1, QStringLiteral("03"));
            f.DateTimePicker1->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(f.DateTimePicker1, QStringLiteral("05"));
            QTest::keyClick(f.DateTimePicker1, Qt::Key_Tab);
            picked = f.DateTimePicker1->date().toString(Qt::ISODate);
            if (!chooseByMouse(f.listBox(QStringLiteral("store")), period_stats::kAllStores))
                return;
            click(f.findBitBtn);
            quantities = gridColumn(f.DBGrid1, 5);
            QTest::qWait(50);
            ptest::keepPicture(f.grab(), QStringLiteral("tj_in_day_") + TestDb::backendName());
        });
        QVERIFY(!secondShown);
        QCOMPARE(picked, QStringLiteral("2024-03-05"));
        QCOMPARE(quantities, QStringList{QStringLiteral("4")});
    }

    // A statement that fails: "数据库出错，恢复原来数据库" above the
    // database's message, in a box answered by Enter.
    void aFailedStatement()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("drop table toxf_all")));
        registerAllForms(t.dm(), t.g());
        RealMessageBoxes real;
        QString said;
        Driver::showForm(QStringLiteral("Ttj_show_yearForm"), [&](listing::ListForm& f) {
            if (chooseByMouse(f.listBox(QStringLiteral("store")), period_stats::kAllStores))
                said = runAnswered(f);
        });
        // The program's words only: the database's are in the log.
        QCOMPARE(said, QStringLiteral("数据库出错，恢复原来数据库"));
    }
};

QTEST_MAIN(TestPeriodWindows)
#include "tst_period_windows.moc"
