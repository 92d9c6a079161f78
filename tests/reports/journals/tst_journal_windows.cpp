// The journals' windows driven by real keys and clicks, their message boxes
// answered by a key: from the login through the menu to the second printed
// layout of the sales journal, the party picker and its read-only box, the
// refusals said in boxes, and the purchase journal printed at once and
// exported.
#include "app/app_forms.h"
#include "app/kinds/all_kinds.h"
#include "core/ui/cmenu_sales.h"
#include "journal_fixture.h"
#include "listing/ui/listform.h"
#include "masterdata/picker.h"
#include "pdf_text.h"
#include "pictures.h"
#include "platform/csv.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "window_driver.h"
#include "window_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <functional>

using journals::Side;
using namespace journaltest;

namespace {

// The day the tests query. Bills meant to stay out of a result are stored a day earlier.
const QDate kDay{2024, 3, 5};

// The window a menu entry or the registry shows is driven here.
using Driver = WindowDriver<listing::ListForm>;

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Chinese text typed into a box through the input method.
void typeChinese(QLineEdit* box, const QString& text)
{
    // The click gives the box the focus, and the old text is selected and deleted because a
    // committed text is inserted at the cursor. The event is sent, not posted, so the box holds
    // the text on return.
    click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

// The range typed into both date boxes.
bool typeRange(listing::ListForm& f, const QDate& from, const QDate& to)
{
    return typeDate(f.DateTimePicker1, from) && typeDate(f.DateTimePicker2, to);
}

QStringList gridColumn(const listing::Grid* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, c);
    return out;
}

// The place in the specification serves as the grid's column number, which holds as long as the
// grid shows the columns in that order. An unknown name gives -1.
int columnOf(const listing::ListForm& f, const char* column)
{
    for (int i = 0; i < f.spec().columns.size(); ++i)
        if (f.spec().columns.at(i).column == QLatin1String(column))
            return i;
    return -1;
}

// 打印 clicked and the item of the pop-up menu taken: "打印1" by keys
// (Down, Return), "打印2" by a click on it.  False when the menu did not open.
bool printFromMenu(listing::ListForm& f, const QString& item)
{
    click(f.printBitBtn);
    auto* menu = f.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    // The menu is looked up after the click and may take a moment to appear, so its visibility is
    // waited for.
    if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, testwait::limitMs()))
        return false;
    QAction* action = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == item)
            action = a;
    if (!action)
        return false;
    if (item == u"打印1") {
        // One Down reaches the first item only. The active item is compared before Return is
        // pressed, so that a changed order of items gives false instead of printing the other
        // layout.
        QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() != action)
            return false;
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        // The item's place is in the menu's own coordinates. The pointer is moved there first, as
        // a user's would be, and then clicked.
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, testwait::limitMs());
}

void startWorld(TestDb& t)
{
    // For the tests that go through the menu: both create their TestDb with false and leave the
    // login to this helper.
    ptest::logInAsSuperuser(t);
    QVERIFY(seedWorld(t));
    QVERIFY(fillMasterData(t));
    registerAllForms(t.dm(), t.g());
}

bool salesBills(TestDb& t)
{
    const QString G1 = QStringLiteral("G1");
    // The order DD1 is there for XS1, which refers to it by reshow_code; its date, 20 February, is
    // what the second layout prints as 下单日期. On kDay the amounts are 10 × 5 = 50 for XS1, -10 for
    // the return XT1 and 1 for XS3, together 41. XS0 lies a day earlier and must not be counted.
    return t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm) values ('DD1', ?, 'K001')"), {QDate(2024, 2, 20)}) &&
           save(t, {"show", "XS1", kDay, QStringLiteral("K001"), QStringLiteral("总仓"), QStringLiteral("销售部"), QStringLiteral("张三"),
                    {{QStringLiteral("reshow_code"), QStringLiteral("DD1")}}},
                {{G1, 10, 5, 0, QStringLiteral("2mm")}}) &&
           save(t, {"toxf", "XT1", kDay, QStringLiteral("K001")}, {{G1, 2, 5}}) &&
           save(t, {"show", "XS3", kDay, QStringLiteral("K003")}, {{QStringLiteral("G3"), 1, 1}}) &&
           save(t, {"show", "XS0", kDay.addDays(-1), QStringLiteral("K001")}, {{G1, 1, 1}});
}

}  // namespace

// Each test hands the driver a function that works the window while it is shown. That function
// only collects texts and a failure message, and the checks follow when the window has closed,
// because a failing QVERIFY inside it would leave the function but not the test.
class TestJournalWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The kinds are registered once for the whole run; the forms are registered by each test, as
    // they take that test's database.
    void initTestCase() { registerAllKinds(); }

    // Log in, "销售流水账" from the menu, the range, a customer typed, the
    // sort chosen, 查询, "打印2" from 打印's menu, the printout read back.
    void fromTheMenuToTheSecondLayout()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        startWorld(t);
        QVERIFY(salesBills(t));
        Tmenu_salesForm m(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        // The recorder takes the place of the real output for as long as this scope lives, so it
        // has to outlive the printing from the window below.
        plat::print::PrintOutputScope printScope(&printed);
        QString failure;
        QStringList bills, quantities;
        QString money, num;
        // The function is set before start(), as the menu entry triggered below is what shows the
        // window. It writes to the locals above by reference, so these have to exist until stop().
        Driver::drive = [&](listing::ListForm& f) {
            if (!typeRange(f, kDay, kDay)) {
                failure = QStringLiteral("the dates were not typed");
                return;
            }
            click(f.checkBox(QStringLiteral("xfmc")));
            typeChinese(f.editBox(QStringLiteral("xfmc")), QStringLiteral("东方商行"));
            // Sorted by goods code, the two bills of G1 come before XS3 with G3, the order
            // expected below.
            if (!chooseByMouse(f.listBox(QStringLiteral("sort")), QStringLiteral("商品代码"))) {
                failure = QStringLiteral("排序方式 did not offer 商品代码");
                return;
            }
            click(f.findBitBtn);
            bills = gridColumn(f.DBGrid1, columnOf(f, "code"));
            quantities = gridColumn(f.DBGrid1, columnOf(f, "wz_num"));
            money = f.totalBox(QStringLiteral("wz_money"))->text();
            num = f.totalBox(QStringLiteral("wz_num"))->text();
            // Pending paint events get a moment before the picture is taken.
            QTest::qWait(50);
            ptest::keepPicture(f.grab(), QStringLiteral("show_lsz_") + TestDb::backendName());
            if (!printFromMenu(f, QStringLiteral("打印2")))
                failure = QStringLiteral("打印's menu did not offer 打印2");
        };
        Driver::start();
        m.menuItem(QStringLiteral("销售管理|销售流水账"))->trigger();
        Driver::stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(t.dialogs().problems().isEmpty(), qPrintable(ptest::problems(t)));
        QVERIFY2(Driver::shownTitle.startsWith(QStringLiteral("销售流水账-")), qPrintable(Driver::shownTitle));
        // K001 and K003 share the name typed.
        QCOMPARE(bills, (QStringList{"XS1", "XT1", "XS3"}));
        // A sales return counts against the sales: XT1's 2 pieces appear as -2, which makes 10 - 2
        // + 1 = 9 in the total box.
        QCOMPARE(quantities, (QStringList{"10", "-2", "1"}));
        QCOMPARE(money, QStringLiteral("41"));
        QCOMPARE(num, QStringLiteral("9"));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("show_lsz.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        // 2024-02-20 can come only from the order DD1, and 2mm only from the remark of XS1's line,
        // so both links are checked along with the headings.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("销售流水账"), QStringLiteral("查询日期：从2024-03-05到2024-03-05"),
                                                 QStringLiteral("客户：东方商行"), QStringLiteral("下单日期"), QStringLiteral("厚度"),
                                                 QStringLiteral("2024-02-20"), QStringLiteral("2mm"), QStringLiteral("￥41元"),
                                                 QStringLiteral("肆拾壹元整")}));
    }

    // 选择: the customer picked fills the box, which turns read-only, and
    // counts by its code; a cancelled picker changes nothing.  "打印1" by keys.
    void thePickedCustomer()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(salesBills(t));
        registerAllForms(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        QString failure, afterPick, afterCancel;
        bool readOnly = false;
        QStringList bills;
        Driver::showForm(QStringLiteral("Tshow_lszForm"), [&](listing::ListForm& f) {
            {
                plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), ptest::handsBack({QStringLiteral("K003")}));
                click(f.pickButton(QStringLiteral("xfmc")));
            }
            afterPick = f.editBox(QStringLiteral("xfmc"))->text();
            readOnly = f.editBox(QStringLiteral("xfmc"))->isReadOnly();
            {
                // What an earlier pick left; the picker closed without a choice.
                picker::writeHandBack({QStringLiteral("K002")});
                // The picker returns 0, closed without a choice, while K002 still lies in the
                // hand-back. If that were read all the same, the box would change to 东方商行二部.
                plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), [](const QVariantMap&) { return 0; });
                click(f.pickButton(QStringLiteral("xfmc")));
            }
            afterCancel = f.editBox(QStringLiteral("xfmc"))->text();
            click(f.checkBox(QStringLiteral("xfmc")));
            if (!typeRange(f, kDay, kDay) || !chooseByKeys(nullptr, f.listBox(QStringLiteral("sort")), QStringLiteral("客户"))) {
                failure = QStringLiteral("the range or the sort was not entered");
                return;
            }
            click(f.findBitBtn);
            bills = gridColumn(f.DBGrid1, columnOf(f, "code"));
            if (!printFromMenu(f, QStringLiteral("打印1")))
                failure = QStringLiteral("打印's menu did not offer 打印1");
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(afterPick, QStringLiteral("东方商行"));
        QVERIFY(readOnly);
        QCOMPARE(afterCancel, QStringLiteral("东方商行"));
        // K001 and K003 have the same name, so the text alone would also bring XS1 and XT1, as it
        // does when typed in the test above. Only XS3 shows that the picked code K003 was used.
        QCOMPARE(bills, QStringList{QStringLiteral("XS3")});
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("picked.pdf")));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("销售日期"), QStringLiteral("商品代码"), QStringLiteral("垫圈"),
                                                 QStringLiteral("￥1元"), QStringLiteral("壹元整")}));
        // 螺丝 is the goods name on K001's bills, and 下单日期 is a heading of the second layout.
        // Neither belongs on this printout.
        PTEST_VERIFY(pdftext::unexpected(pdf.text, {QStringLiteral("螺丝"), QStringLiteral("下单日期")}));
    }

    // What the windows refuse, each said in a real box answered by Enter:
    // 查询 without a sort order, 经手人 of the sales journal entered before
    // a department, 打印1 with nothing shown.  The purchase journal's
    // 经手人 says nothing.
    void refusalsInBoxes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("step");
        // An empty message means that no box may appear.
        QTest::addColumn<QString>("message");
        QTest::newRow("sales: no sort order") << "Tshow_lszForm" << "find" << "请选择排序方式";
        QTest::newRow("purchases: no sort order") << "Tin_lszForm" << "find" << "请选择排序方式";
        QTest::newRow("sales: 经手人 before a department") << "Tshow_lszForm" << "handler" << "请先选择部门";
        QTest::newRow("purchases: 经手人 before a department, silent") << "Tin_lszForm" << "handler" << "";
        QTest::newRow("sales: nothing to print") << "Tshow_lszForm" << "print" << "没有数据，不能打印";
        QTest::newRow("purchases: nothing to print") << "Tin_lszForm" << "print" << "没有数据，不能打印";
    }

    void refusalsInBoxes()
    {
        QFETCH(QString, form);
        QFETCH(QString, step);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        registerAllForms(t.dm(), t.g());
        RealMessageBoxes real;
        // The starting text differs from each expected message and from the empty one. A step that
        // could not be carried out returns early and leaves it, so the silent row cannot pass by
        // accident.
        QString said = QStringLiteral("<not run>");
        Driver::showForm(form, [&](listing::ListForm& f) {
            // The answer is arranged before the step, because the box opens inside the click or
            // key press and has to be closed from there.
            auto seen = answerNextBox(Qt::Key_Return);
            if (step == u"find") {
                click(f.findBitBtn);
            } else if (step == u"handler") {
                // Tab into 经手人 from the box before it.
                QComboBox* handler = f.listBox(QStringLiteral("name1"));
                // 经手人 is reached by Tab from the widget before it, so that it gets the focus the
                // way a user gives it.
                QWidget* before = tabBefore(handler);
                if (!before)
                    return;
                before->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(before, Qt::Key_Tab);
            } else if (f.findChild<QMenu*>(QStringLiteral("PopupMenu1"))) {
                // The sales journal offers its layouts in a pop-up menu. The purchase journal has
                // no such menu, and its button prints directly.
                if (!printFromMenu(f, QStringLiteral("打印1")))
                    return;
            } else {
                click(f.printBitBtn);
            }
            // Where a box is expected the wait ends as soon as it is shown. For the silent row the
            // whole wait has to pass, so it is kept to 300 ms.
            if (!QTest::qWaitFor([&] { return seen->shown; }, message.isEmpty() ? 300 : testwait::limitMs())) {
                said.clear();
                return;
            }
            said = seen->text;
        });
        QCOMPARE(said, message);
    }

    // "进货流水帐" from its menu item: the supplier's journal; 打印 prints
    // its one layout at once; 导出数据 writes the 16 columns.
    void thePurchaseJournal()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        startWorld(t);
        const QString S1 = QStringLiteral("C00001");
        // With 20 % tax the purchase comes to 10 × 5 × 1.2 = 60 and the return to 2 × 5 × 1.2 =
        // 12, which leaves 60 - 12 = 48. JH2 belongs to the other supplier, and the name filter
        // has to keep it out.
        QVERIFY(save(t, {"in", "JH1", kDay, S1}, {{QStringLiteral("G1"), 10, 5, 20}}));
        QVERIFY(save(t, {"togf", "TG1", kDay, S1}, {{QStringLiteral("G1"), 2, 5, 20}}));
        QVERIFY(save(t, {"in", "JH2", kDay, QStringLiteral("C00002")}, {{QStringLiteral("G2"), 1, 1}}));
        Tmenu_salesForm m(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("in_lsz.csv"));
        QString failure, money;
        Driver::drive = [&](listing::ListForm& f) {
            if (!typeRange(f, kDay, kDay) || !chooseByMouse(f.listBox(QStringLiteral("sort")), QStringLiteral("供应商"))) {
                failure = QStringLiteral("the range or the sort was not entered");
                return;
            }
            click(f.checkBox(QStringLiteral("gfmc")));
            typeChinese(f.editBox(QStringLiteral("gfmc")), QStringLiteral("华南五金"));
            click(f.findBitBtn);
            money = f.totalBox(QStringLiteral("all_money"))->text();
            QTest::qWait(50);
            ptest::keepPicture(f.grab(), QStringLiteral("in_lsz_") + TestDb::backendName());
            // No menu is handled here: one click must produce the single job counted below.
            click(f.printBitBtn);
            // Both answers are set before the click, in the order they are needed: first the
            // file's name, then the message that the export is done.
            t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
            click(f.out_dataBitBtn);
        };
        Driver::start();
        // The menu writes the journal's name with 帐 and the window's title with 账. Both are
        // matched as they stand, so neither can be copied from the other.
        m.menuItem(QStringLiteral("进仓管理|进仓|进货流水帐"))->trigger();
        Driver::stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QVERIFY2(Driver::shownTitle.startsWith(QStringLiteral("进货流水账-")), qPrintable(Driver::shownTitle));
        QCOMPARE(money, QStringLiteral("48"));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("in_lsz.pdf")));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("进仓流水账"), QStringLiteral("供应商：华南五金"), QStringLiteral("进仓日期"),
                                                 QStringLiteral("税率(%)"), QStringLiteral("￥48元"), QStringLiteral("肆拾捌元整")}));
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.header.size(), 16);
        // The return has its quantity and amount negative and its price and rate unchanged: -2, 5,
        // 20, -12. Empty cells are compared too, so a column that moved or went missing shows up
        // here.
        QCOMPARE(back.rows, (QList<QStringList>{
                                {"2024-03-05", "", "G1", "螺丝", "M6", "个", "10", "5", "20", "60", "总仓", "华南五金", "JH1", "销售部", "张三", ""},
                                {"2024-03-05", "", "G1", "螺丝", "M6", "个", "-2", "5", "20", "-12", "总仓", "华南五金", "TG1", "销售部", "张三", ""}}));
    }
};

QTEST_MAIN(TestJournalWindows)
#include "tst_journal_windows.moc"
