// The scrap bill's form without a window: its checks in their order, the
// number 增加商品 and the department propose, the question before a line
// goes, and a bill saved, stocked out and printed once.
#include "bill_fixture.h"
#include "core/grobals.h"
#include "inventory/bad_bill.h"
#include "inventory/ui/cbad.h"
#include "bills/ui/line_editor_form.h"
#include "platform/print/output.h"
#include "window_events.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ptest;
using inventory::ScrapBill;

namespace {

// The number the department proposes for the first bill of kDay in an empty database;
// addGoodsNumbering counts on from it to ...0002.
const QString kFirst = QStringLiteral("CG-2612140001");

// Void because QVERIFY leaves its function with a plain return when a check fails.
void seed(TestDb& t)
{
    MasterData m = billForms();
    // The printout's title begins with this unit: printStoresOnceAndPrints looks for 本公司报废单.
    m.ownUnit = QStringLiteral("本公司");
    QVERIFY(ptest::seed(t, m));
    // The starting stock behind the later figures: scrapping 4 of the 10 leaves 6. G2 gets no
    // stock row, so its stock reads 0.
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10)")));
}

// A valid new bill on screen: 采购部, 张三, 总仓, G1 × 4.
void enterBill(TestDb& t, ScrapBill& f)
{
    open(t, f);
    fillHeader(f);
    typeLine(f, QStringLiteral("G1"), 4);
}

// A scrap bill of 采购部 stored on `date`.
bool storeScrap(TestDb& t, const QString& number, const QDate& date = kDay)
{
    // Writes the header row only, without lines or a stock change, which is enough for the checks
    // that look for a stored number.
    return t.exec(QStringLiteral("insert into bad_name (code, date1, department, store) values (?, ?, '采购部', '总仓')"), {number, date});
}

}  // namespace

// Each test opens its own TestDb, so no bill or stock passes from one row to the next. The form
// registry is the exception, and cleanup() empties it of the scrap forms.
class TestScrapBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every data row. registerScrapForms is handed the t.g() of a test
    // that has ended by now, so its names must not be found by a later row. The names are removed
    // whether or not the row registered them.
    void cleanup()
    {
        for (const char* form : {"TbadForm", "Tbad_inForm", "TbadprintForm"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    // ---- the checks ---------------------------------------------------------------------------
    void checksInOrder_data()
    {
        // `change` holds only the header columns that differ from a valid bill, and `messages`
        // every message expected, in order. An empty list means the bill passes.
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QStringList>("messages");
        // The empty handler goes unmentioned because a stored number passes over that check. The
        // explain text is still measured, in bytes: 41 characters of two bytes make 82, over the
        // limit of 80.
        QTest::newRow("a stored number skips the next three")
            << columns({{"code", QStringLiteral("CG-2612149999")}, {"name1", ""}, {"explain", QString(41, QChar(u'说'))}})
            << QStringList{"此报废单号已经存在，不能存盘", "说明超过80个字符，不能存盘"};
        // AB1 has only three characters, yet the length message is not expected: the stored number
        // passes over that check too, while the check of the last four digits still runs.
        QTest::newRow("a stored short number: the digits still told")
            << columns({{"code", QStringLiteral("AB1")}})
            << QStringList{"此报废单号已经存在，不能存盘", "报废单号最后4位必须为数字"};
        QTest::newRow("of handler, department, warehouse only the first")
            << columns({{"name1", ""}, {"department", ""}, {"store", ""}}) << QStringList{"经手人空，不能存盘"};
        // An empty number fails three checks of its own, and each one speaks; the missing
        // department before them does not end the run.
        QTest::newRow("department, then the number's own checks")
            << columns({{"department", ""}, {"code", ""}})
            << QStringList{"报废部门空，不能存盘", "报废单号空，不能存盘", "报废单号长度必须大于4位", "报废单号最后4位必须为数字"};
        QTest::newRow("warehouse") << columns({{"store", ""}}) << QStringList{"存储仓库空，不能存盘"};
        // Long enough for the length check, but its last four characters are 00X1, so only the
        // digit check speaks.
        QTest::newRow("a number without four digits") << columns({{"code", QStringLiteral("CG-26121400X1")}})
                                                      << QStringList{"报废单号最后4位必须为数字"};
        // The upper edge of the limit: 40 characters of two bytes are exactly 80.
        QTest::newRow("80 bytes of explain pass") << columns({{"explain", QString(40, QChar(u'说'))}}) << QStringList{};
    }
    void checksInOrder()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Numbers stored on another day, so that the day shown is blank.
        QVERIFY(storeScrap(t, QStringLiteral("CG-2612149999"), kDay.addDays(-1)) &&
                storeScrap(t, QStringLiteral("AB1"), kDay.addDays(-1)));
        ScrapBill f(t.g());
        enterBill(t, f);
        // Applied on top of a bill that is valid in full, so that each message can only come from
        // the changed columns.
        applyHeader(f, change);
        // The expected messages are queued before cansave1() runs, because it shows them while it
        // checks. allMet() afterwards also catches a message that never came.
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QCOMPARE(f.cansave1(), messages.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // ---- numbers --------------------------------------------------------------------------------
    // 增加商品 proposes the next number only after a scrap bill of the
    // department that day, and never empties the box.
    void addGoodsNumbering_data()
    {
        QTest::addColumn<bool>("storedThatDay");
        QTest::addColumn<QString>("number");
        QTest::newRow("no scrap bill that day: the number stays") << false << kFirst;
        QTest::newRow("after the day's last one") << true << QStringLiteral("CG-2612140002");
    }
    void addGoodsNumbering()
    {
        QFETCH(bool, storedThatDay);
        QFETCH(QString, number);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The stored bill has the same number the form will show, so the next free one is ...0002.
        // Without it the form has nothing to count on from and keeps ...0001.
        if (storedThatDay)
            QVERIFY(storeScrap(t, kFirst));
        ScrapBill f(t.g());
        open(t, f);
        f.appendBitBtnClick();
        // The department's own proposal is left out here, so the number in the box is the one set
        // on the next line.
        fillHeader(f, {.departmentBoxChange = false});
        f.header().number = kFirst;
        // One line with goods and none without.
        QString key = f.blankLine();
        // blankLine() gives an empty key when there is no blank line. A blank line already there
        // is reused, since a second one would stay behind without goods.
        if (key.isEmpty())
            QVERIFY(f.insertBlankLine(&key));
        QVERIFY(f.updateLine(key, {{QStringLiteral("wz_code"), QStringLiteral("G1")}, {QStringLiteral("wz_num"), 1}}));
        QVERIFY(f.addBitBtnClick());
        QCOMPARE(f.header().number, number);
    }

    // The department proposes the day's first number into an empty box only.
    void departmentKeepsANumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        ScrapBill f(t.g());
        open(t, f);
        // Set before fillHeader(), whose department change would otherwise propose a number into
        // the empty box.
        f.header().number = QStringLiteral("MY-2612140007");
        fillHeader(f);
        QCOMPARE(f.header().number, QStringLiteral("MY-2612140007"));
        f.header().number.clear();
        f.departmentBoxChange();
        QCOMPARE(f.header().number, kFirst);
    }

    // ---- lines ------------------------------------------------------------------------------------
    void deletingALineAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("Cancel keeps it") << int(plat::Cancel) << 2;
        QTest::newRow("OK removes it") << int(plat::Ok) << 1;
    }
    void deletingALineAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        ScrapBill f(t.g());
        enterBill(t, f);
        typeLine(f, QStringLiteral("G2"), 1);
        // The deletion works on the current line, and G2 was typed last, so G1 is chosen
        // explicitly.
        f.setCurrentLine(keyOf(f, QStringLiteral("G1")));
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Button(answer), QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // goodsOf() counts a blank line too, so one is taken off when the form has one: G1, G2 and
        // a blank line are 3 - 1 = 2 after Cancel, and 1 after OK.
        QCOMPARE(int(goodsOf(f).size()) - (f.blankLine().isEmpty() ? 0 : 1), left);
    }

    // The window: the line editor without price and money; 删除商品 asks
    // with a real message box whose default (Enter) keeps the line.
    void theWindowsLinesByMouseAndKeys()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        registerScrapForms(t.g());
        TbadForm w(t.g());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        QVERIFY(!w.All_MoneyEdit->isEnabled() || w.All_MoneyEdit->isReadOnly());
        typeLine(w.bill(), QStringLiteral("G1"), 4);
        // typeLine() works on the bill behind the window, so the grid has to be refreshed before
        // row 0 can be selected.
        w.gridRefresh();
        w.DBGrid1->setCurrentIndex(w.linesModel()->index(0, 0));
        {
            // The script is set before the click, because the click returns only once the editor
            // has closed. The block ends the script before real message boxes take over.
            ScriptedLineEditor editor;
            editor.edit = [](TlineEditorForm& e) {
                QCOMPARE(e.wz_codeEdit->text(), QStringLiteral("G1"));
                QCOMPARE(e.wz_numEdit->text(), QStringLiteral("4"));
                QVERIFY(e.wz_priceEdit->isHidden() && e.wz_moneyEdit->isHidden() && e.tax_rateEdit->isHidden());
                e.typeInto(e.wz_numEdit, QStringLiteral("6"));
                e.okBitBtnClick();
            };
            QTest::mouseClick(w.writeBitBtn, Qt::LeftButton);
            QCOMPARE(editor.shown, 1);
        }
        // No price is in play here, so the total shown is the quantity: the 6 typed in the editor
        // in place of 4.
        QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("6"));
        RealMessageBoxes real;
        w.DBGrid1->setCurrentIndex(w.linesModel()->index(0, 0));
        // Armed before the click, since the box waits for its answer inside the click's handling.
        std::shared_ptr<BoxSeen> seen = answerNextBox(Qt::Key_Return);
        QTest::mouseClick(w.deleteBitBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, testwait::limitMs());
        QCOMPARE(seen->text, QStringLiteral("确定要删除吗?"));
        QCOMPARE(seen->defaultButton, QStringLiteral("取消"));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_code")), QStringLiteral("G1"));
    }

    // ---- save and print -----------------------------------------------------------------------------
    // 打印 of a new valid bill stores it once (the stock lowered once) and
    // prints it, and a second 打印 writes nothing; a bill the checks refuse
    // is neither stored nor printed.  The printout reads back.
    void printStoresOnceAndPrints_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a valid bill") << "张三" << "";
        QTest::newRow("a bill without handler") << "" << "经手人空，不能存盘";
    }
    void printStoresOnceAndPrints()
    {
        QFETCH(QString, handler);
        QFETCH(QString, refusal);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        registerScrapForms(t.g());
        ScrapBill f(t.g());
        enterBill(t, f);
        f.header().handler = handler;
        // Each 打印 of a refused bill tells why.
        if (!refusal.isEmpty())
            t.dialogs().expect(refusal).expect(refusal);
        plat::print::RecordingPrintOutput out;
        {
            plat::print::PrintOutputScope scope(&out);
            // The first call saves and prints, the second finds the bill stored and only prints
            // again. Both return true for a valid bill and false for a refused one.
            QCOMPARE(f.printBill(QStringLiteral("TbadprintForm")), refusal.isEmpty());
            QCOMPARE(f.printBill(QStringLiteral("TbadprintForm")), refusal.isEmpty());
        }
        // Used as a factor below: a valid bill gives one header, one line, a stock of 10 - 4 = 6
        // and two print jobs; a refused one gives 0, 0, 10 and 0.
        const int stored = refusal.isEmpty() ? 1 : 0;
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, QStringLiteral("bad_name")), stored);
        QCOMPARE(count(t, QStringLiteral("bad_all")), stored);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0 - 4 * stored);
        QCOMPARE(out.jobs().size(), 2 * stored);
        // A refused bill made no print job, so there is no last document to read.
        if (!stored)
            return;
        QCOMPARE(out.last().doc.name, QStringLiteral("报废单打印"));
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("scrap.pdf")));
        PTEST_VERIFY(pdf.failure);
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司报废单"), QStringLiteral("报废单号：") + kFirst,
                                                 QStringLiteral("储存仓库:总仓"), QStringLiteral("螺丝"), QStringLiteral("数量合计：4"),
                                                 QStringLiteral("开单人：超级用户"), QStringLiteral("打印日期：") + today()}));
    }

    // A scanned goods comes without quantity; the save stores the bill
    // without that line and lowers the stock by the other.
    void aScannedLineWithoutQuantityIsNotStored()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        ScrapBill f(t.g());
        enterBill(t, f);
        // The scan adds G2 with quantity 0 beside the valid line of 4 G1, and the save must
        // succeed in spite of it.
        QVERIFY(f.txm_codeEditReturn(QStringLiteral("G2")));
        QCOMPARE(lineOf(f, keyOf(f, QStringLiteral("G2"))).value(QStringLiteral("wz_num")).toDouble(), 0.0);
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from bad_all")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select wz_code from bad_all")).toString(), QStringLiteral("G1"));
        QCOMPARE(stock(t, QStringLiteral("G1")), 6.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), 0.0);
    }
};

// The tests open real widgets, which need the QApplication this macro creates.
QTEST_MAIN(TestScrapBill)
#include "tst_scrap_bill.moc"
