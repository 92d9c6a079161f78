// The road from the login to a stored and printed requisition: log in, open
// "领料单" from the menu past the rights and the master-data gate, pick two
// goods on the grid, type their quantities, 存盘 with its question; the
// bill, its lines and the lowered stock are stored.  打印3 prints it as
// stored (read back from a PDF) and a second print writes nothing; a new
// bill that fails a check prints nothing.
#include "core/menu.h"
#include "inventory/ui/cout.h"
#include "inventory/ui/cturn.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "bill_fixture.h"
#include "waits.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

// Drives the requisition and material return windows with simulated mouse and key events, then
// checks the database, the grid and the recorded print jobs. In the first test menu::open runs the
// form modally, so the operator's steps sit in operate(), installed as the modal runner; it leaves
// its findings in g_road, and the test judges them once the menu call has returned. The other
// tests build their forms directly. A question has to be announced to t.dialogs() before the click
// that raises it, and a local print output has to be unset before it goes out of scope.
const QString kAsk = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");

// What operate() needs and what it found. Both pointers are borrowed from locals of the test and
// are valid only while it runs. The two counts start at -1, which no real count can be, so a road
// that stopped early cannot pass for one that counted nothing.
struct Road {
    TestDb* t = nullptr;
    plat::print::RecordingPrintOutput* out = nullptr;
    QString saved;
    QString failure;
    int forms = 0;
    int rowsAfterSecondPrint = -1;
    int jobsAfterRefusedPrint = -1;
};
// Global because the modal runner is a plain function that receives just the dialog.
Road g_road;

// Keeps the first failure, since later ones may be mere consequences. QVERIFY and QCOMPARE leave
// by a bare return and so cannot be used in operate(), which returns int; the test shows this text
// after menu::open.
void fail(const QString& what)
{
    if (g_road.failure.isEmpty())
        g_road.failure = what;
}

// A double-click on the first cell of a row.
void doubleClickRow(Toutform& f, int row)
{
    const QModelIndex at = f.linesModel()->index(row, 0);
    // visualRect answers in viewport coordinates, which is why the clicks go to the viewport and
    // not to the grid itself.
    const QPoint p = f.DBGrid1->visualRect(at).center();
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(f.DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// The operator at the requisition form.
int operate(QDialog* dialog)
{
    // Another kind of dialog ends the run at once; forms then stays at 0 and the test fails on
    // that count.
    auto* f = qobject_cast<Toutform*>(dialog);
    if (!f)
        return 0;
    ++g_road.forms;
    TestDb& t = *g_road.t;
    f->show();
    f->departmentBox->setEditText(QStringLiteral("采购部"));
    f->name1Box->setEditText(QStringLiteral("张三"));
    f->storeBox->setEditText(QStringLiteral("总仓"));
    {
        plat::FormStandIn picker(ptest::kGoodsPicker, ptest::handsBack({QStringLiteral("G1"), QStringLiteral("G2")}));
        doubleClickRow(*f, 0);
    }
    // The next steps type into rows 0 and 1, so the road ends here without them. The comma
    // operator notes the failure and still returns 0.
    if (f->linesModel()->rowCount() != 2)
        return fail(QStringLiteral("lines after the picker: %1").arg(f->linesModel()->rowCount())), 0;
    if (!ptest::typeCell(*f, 0, QStringLiteral("wz_num"), QStringLiteral("3")) ||
        !ptest::typeCell(*f, 1, QStringLiteral("wz_num"), QStringLiteral("2")))
        return fail(QStringLiteral("a quantity was refused")), 0;
    // G1 gives 3 x 12.345 = 37.035, shown as 37.04. G2 has no purchase in in_all and adds nothing;
    // at its 1.22 from wzdm the total would be 39.475. The quantities give 3 + 2 = 5. A wrong
    // total is noted but does not stop the road.
    if (f->All_MoneyEdit->text() != u"37.04" || f->lineBox(QStringLiteral("all_num"))->text() != u"5")
        fail(QStringLiteral("totals on screen: %1 / %2").arg(f->All_MoneyEdit->text(), f->lineBox(QStringLiteral("all_num"))->text()));
    // Taken before the save, so the test looks the bill up under the number the operator saw;
    // further down the form moves on to a new bill.
    g_road.saved = f->CodeEdit->text();
    // The question comes up inside the click below, so its answer has to be lined up first.
    t.dialogs().expect(kAsk, plat::Ok, QStringLiteral("操作提示"));
    QTest::mouseClick(f->okBitBtn, Qt::LeftButton);
    if (f->okBitBtn->isEnabled())
        fail(QStringLiteral("the stored bill is still open to changes"));

    // 打印3 on the stored bill (shown after the save), twice.
    if (f->printButtons.size() != 2 || f->printButtons.at(1)->text() != u"打印3")
        return fail(QStringLiteral("the print buttons")), 0;
    // No further question is announced: the bill is stored already, and both clicks should add a
    // print job but no row.
    QTest::mouseClick(f->printButtons.at(1), Qt::LeftButton);
    QTest::mouseClick(f->printButtons.at(1), Qt::LeftButton);
    // Counted before the next bill is begun, so a surplus row could not be blamed on that one.
    g_road.rowsAfterSecondPrint = ptest::count(t, QStringLiteral("out_name"));

    // A new bill without handler: its print stores and prints nothing.
    QTest::mouseClick(f->appendBitBtn, Qt::LeftButton);
    // appendBitBtn leaves the bill without lines, as thePickerOnAnEmptyBillAndTally() checks,
    // while doubleClickRow() aims at a cell of row 0; hence this click in between.
    QTest::mouseClick(f->addBitBtn, Qt::LeftButton);
    {
        plat::FormStandIn picker(ptest::kGoodsPicker, ptest::handsBack({QStringLiteral("G1")}));
        doubleClickRow(*f, 0);
    }
    ptest::typeCell(*f, 0, QStringLiteral("wz_num"), QStringLiteral("1"));
    f->name1Box->setEditText(QString());
    t.dialogs().expect(QStringLiteral("领料人不能为空"));
    QTest::mouseClick(f->printButtons.at(1), Qt::LeftButton);
    // Should still be the two jobs of the stored bill; a third would mean the refused bill was
    // printed.
    g_road.jobsAfterRefusedPrint = int(g_road.out->jobs().size());
    f->close();
    return 1;
}

// Returns void because QVERIFY needs that. A failing row ends this helper, not the test that
// called it, though the test is marked as failed.
void masterData(TestDb& t)
{
    QVERIFY(ptest::seedRoad(t, QStringLiteral("采购部"), QStringLiteral("cg")));
    // G1's average purchase price comes from its one purchase, 24.69 / 2 = 12.345, not from its
    // ck_inprice of 2.5. Both goods start with 10 in 总仓, the warehouse the operator enters.
    const QStringList rows = {
        QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_inprice) values "
                       "('G1', '螺丝', 'M6', '个', '五金', 2.5), ('G2', '螺母', 'M8', '个', '五金', 1.22)"),
        QStringLiteral("insert into xfdm (code, unitname) values ('K00001', '北方商贸')"),
        QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, wz_money, all_money) values "
                       "('JC1', 'G1', 2, 12.345, 24.69, 24.69)"),
        QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10), ('G2', '总仓', 10)"),
        QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')"),
    };
    for (const QString& sql : rows)
        QVERIFY2(t.exec(sql), qPrintable(sql));
}

}  // namespace

// QtTest runs the private slots one after another; a slot whose name ends in _data supplies the
// rows for the slot of the same name without it.
class TestOutForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheLoginToAPrintedRequisition()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        ptest::logInAsSuperuser(t);
        masterData(t);

        registerRequisitionForms(g);
        plat::print::RecordingPrintOutput out;
        plat::print::setPrintOutput(&out);
        // A fresh Road also resets the failure text and the counts: the two pointers are given,
        // the other members take their defaults.
        g_road = Road{&t, &out};
        plat::setModalRunner(&operate);
        const menu::Opened opened = menu::open(g, QStringLiteral("out1"));
        // Both hooks are cleared before the first check, because a failing QCOMPARE returns from
        // the test at once and would leave the print output pointing to a dead local.
        plat::setModalRunner(nullptr);
        plat::print::setPrintOutput(nullptr);
        QCOMPARE(opened, menu::Opened::Shown);
        QCOMPARE(g_road.forms, 1);
        QVERIFY2(g_road.failure.isEmpty(), qPrintable(g_road.failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));

        const QString number = g_road.saved;
        QVERIFY(number.endsWith(QStringLiteral("0001")));
        QCOMPARE(t.scalar(QStringLiteral("select department from out_name where code=?"), {number}).toString(), QStringLiteral("采购部"));
        QCOMPARE(t.scalar(QStringLiteral("select name1 from out_name where code=?"), {number}).toString(), QStringLiteral("张三"));
        QCOMPARE(t.scalar(QStringLiteral("select store from out_name where code=?"), {number}).toString(), QStringLiteral("总仓"));
        QCOMPARE(t.scalar(QStringLiteral("select input_name from out_name where code=?"), {number}).toString(), QStringLiteral("超级用户"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from out_all where code=?"), {number}).toInt(), 2);
        // The line keeps the full 3 x 12.345 = 37.035, where the total on screen showed 37.04.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from out_all where code=? and wz_code='G1'"), {number}).toDouble(), 37.035);
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from out_all where code=? and wz_code='G1'"), {number}).toDouble(), 12.345);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from out_all where code=? and wz_code='G2'"), {number}).toDouble(), 2.0);
        // 10 - 3 = 7, and 10 - 2 = 8 for G2. Had a print posted the bill again, less would be
        // left.
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 7.0);
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), 8.0);

        // Two prints of the stored bill, nothing more stored; the refused
        // bill printed nothing.
        QCOMPARE(g_road.rowsAfterSecondPrint, 1);
        QCOMPARE(ptest::count(t, QStringLiteral("out_name")), 1);
        QCOMPARE(g_road.jobsAfterRefusedPrint, 2);
        // Read after the form has closed, so this also covers closing it with the refused bill
        // still open.
        QCOMPARE(out.jobs().size(), 2);
        const pdftext::Pdf pdf = pdftext::read(out.jobs().first().doc, QDir(t.dir()).filePath(QStringLiteral("out.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(220, 140)));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("样本公司领料单"), QStringLiteral("螺丝"), QStringLiteral("螺母"),
                                                 QStringLiteral("部门：采购部"), number, QStringLiteral("37.035"),
                                                 QStringLiteral("叁拾柒元"), QStringLiteral("经手人：张三")}));
        // The registry is reached without the TestDb, so the entry would otherwise remain for the
        // tests that follow.
        plat::forms().remove(QStringLiteral("Toutform"));
    }

    // A bill without lines takes its goods from the picker by a double click
    // on the empty grid.  统计 prices the first line at the average purchase
    // price again, whatever was typed, leaves the others as they are, and
    // sums the totals.
    void thePickerOnAnEmptyBillAndTally_data()
    {
        QTest::addColumn<QString>("formClass");
        QTest::newRow("领料单") << QStringLiteral("Toutform");
        QTest::newRow("退料单") << QStringLiteral("Tturnform");
    }
    // Runs once for each form class in the table; after the form is built, the steps work through
    // the common base TbillForm.
    void thePickerOnAnEmptyBillAndTally()
    {
        QFETCH(QString, formClass);
        TestDb t(false);
        TESTDB_VERIFY(t);
        ptest::logInAsSuperuser(t);
        masterData(t);
        std::unique_ptr<TbillForm> f;
        if (formClass == u"Toutform")
            f = std::make_unique<Toutform>(t.g());
        else
            f = std::make_unique<Tturnform>(t.g());
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get(), testwait::limitMs()));
        // 增加一张单: a new bill without lines.
        QTest::mouseClick(f->appendBitBtn, Qt::LeftButton);
        QCOMPARE(f->linesModel()->rowCount(), 0);
        {
            plat::FormStandIn picker(ptest::kGoodsPicker, ptest::handsBack({QStringLiteral("G1"), QStringLiteral("G2")}));
            // With no line there is no cell to aim at, so the click goes to the middle of the
            // empty viewport.
            QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, f->DBGrid1->viewport()->rect().center());
        }
        QCOMPARE(ptest::goodsOf(f->bill()), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QVERIFY(f->tjBitBtn && f->tjBitBtn->isVisible());
        QCOMPARE(f->tjBitBtn->text(), QStringLiteral("统计"));
        // Picked, never given a quantity: the first line priced, at amount 0.
        const QString secondPrice = ptest::cell(*f, 1, QStringLiteral("wz_price"));
        // Both lines start at the same price. After 统计 the first stands at 12.345 and the second
        // still at the remembered price, which shows that row 0 alone was repriced.
        QCOMPARE(ptest::cell(*f, 0, QStringLiteral("wz_price")), secondPrice);
        QTest::mouseClick(f->tjBitBtn, Qt::LeftButton);
        QCOMPARE(ptest::cell(*f, 0, QStringLiteral("wz_price")), QStringLiteral("12.345"));
        QCOMPARE(ptest::cell(*f, 0, QStringLiteral("wz_money")), QStringLiteral("0"));
        QCOMPARE(ptest::cell(*f, 1, QStringLiteral("wz_price")), secondPrice);
        QCOMPARE(f->DBGrid1->currentIndex().row(), 0);
        // A typed price, then 统计: the average price again.
        QVERIFY(ptest::typeCell(*f, 0, QStringLiteral("wz_num"), QStringLiteral("2")));
        QVERIFY(ptest::typeCell(*f, 0, QStringLiteral("wz_price"), QStringLiteral("20")));
        QVERIFY(ptest::typeCell(*f, 1, QStringLiteral("wz_num"), QStringLiteral("1")));
        QVERIFY(ptest::typeCell(*f, 1, QStringLiteral("wz_price"), QStringLiteral("3")));
        // 2 x 20 + 1 x 3 = 43, so the typed prices count until 统计 is clicked.
        QCOMPARE(f->All_MoneyEdit->text(), QStringLiteral("43"));
        QTest::mouseClick(f->tjBitBtn, Qt::LeftButton);
        QCOMPARE(ptest::cell(*f, 0, QStringLiteral("wz_price")), QStringLiteral("12.345"));
        // 2 x 12.345 = 24.69 replaces the 40; with the untouched 3 of the second line the total
        // becomes 27.69.
        QCOMPARE(ptest::cell(*f, 0, QStringLiteral("wz_money")), QStringLiteral("24.69"));
        QCOMPARE(ptest::cell(*f, 1, QStringLiteral("wz_price")), QStringLiteral("3"));
        QCOMPARE(f->All_MoneyEdit->text(), QStringLiteral("27.69"));
        QCOMPARE(f->lineBox(QStringLiteral("all_num"))->text(), QStringLiteral("3"));
        QVERIFY(t.dialogs().shownTexts().isEmpty());
        f->close();
    }

    // The material return's 打印 offers "打印(A4)" and "打印(22X14)": a
    // new return chosen from the menu is stored first (after its question)
    // and raises the stock once; printed again it writes nothing.
    void aMaterialReturnPrintsFromItsMenu()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(ptest::seed(t, ptest::billForms()));
        t.g().setOperator(ptest::kSuper);
        registerRequisitionForms(t.g());
        plat::print::RecordingPrintOutput out;
        plat::print::setPrintOutput(&out);
        Tturnform f(t.g());
        f.show();
        f.departmentBox->setEditText(QStringLiteral("采购部"));
        f.name1Box->setEditText(QStringLiteral("张三"));
        f.storeBox->setEditText(QStringLiteral("总仓"));
        // A scan: the code and Enter in the barcode box.
        QTest::keyClicks(f.txm_codeEdit, QStringLiteral("G1"));
        QTest::keyClick(f.txm_codeEdit, Qt::Key_Return);
        QCOMPARE(f.linesModel()->rowCount(), 1);
        QVERIFY(ptest::typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("2")));
        // Picks a print format by its caption. The click on printBitBtn returns with the menu
        // still open, so the item can be found and clicked where it is drawn. False means that the
        // caption is missing or the menu did not show, and nothing was chosen.
        const auto choose = [&f](const QString& caption) {
            QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
            QAction* item = nullptr;
            for (QAction* a : f.PopupMenu1->actions())
                if (a->text() == caption)
                    item = a;
            if (!item || !f.PopupMenu1->isVisible())
                return false;
            QTest::mouseClick(f.PopupMenu1, Qt::LeftButton, Qt::NoModifier, f.PopupMenu1->actionGeometry(item).center());
            return true;
        };
        // One answer for two prints: the first has to store the return, the second finds it
        // stored.
        t.dialogs().expect(QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?"), plat::Ok,
                           QStringLiteral("操作提示"));
        QVERIFY(choose(QStringLiteral("打印(22X14)")));
        QCOMPARE(out.jobs().size(), 1);
        QVERIFY(pdftext::sameSize(out.last().doc.page.paperMm(), QSizeF(220, 140)));
        QCOMPARE(ptest::count(t, QStringLiteral("turn_name")), 1);
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 2.0);
        QVERIFY(choose(QStringLiteral("打印(A4)")));
        QCOMPARE(out.jobs().size(), 2);
        QVERIFY(pdftext::sameSize(out.last().doc.page.paperMm(), QSizeF(210, 297)));
        QCOMPARE(ptest::count(t, QStringLiteral("turn_name")), 1);
        // Still the 2 pieces of the one return; storing it again would have made them 4.
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 2.0);
        plat::print::setPrintOutput(nullptr);
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        f.close();
    }
};

QTEST_MAIN(TestOutForm)
#include "tst_out_form.moc"
