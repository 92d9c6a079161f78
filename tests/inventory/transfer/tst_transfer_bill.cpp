// The transfer's form without a window: the day's first number without a
// department, its checks in their order, the import of a stock-in bill, and
// a transfer saved between two warehouses and printed; the import's window
// when the server ends the session.
#include "bill_fixture.h"
#include "core/grobals.h"
#include "inventory/chg_bill.h"
#include "inventory/ui/cchg.h"
#include "lost_session.h"
#include "masterdata/picker.h"
#include "platform/print/output.h"
#include "window_events.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace ptest;
using inventory::TransferBill;

namespace {

// The date digits 261214 followed by the counter 0001. It is also the key by which savedAndPrinted
// reads its lines back, so it holds only while the day has no other transfer.
const QString kFirst = QStringLiteral("2612140001");

// Adds to the shared master data what a transfer needs: a second warehouse, the own unit's name,
// stock and a stock-in bill. A failed QVERIFY in here leaves only this function; the failure is
// recorded, but the calling test runs on.
void seed(TestDb& t)
{
    MasterData m = billForms();
    m.stores << QStringLiteral("分仓");
    // Printed in front of the bill's title: savedAndPrinted looks for 本公司转仓单.
    m.ownUnit = QStringLiteral("本公司");
    QVERIFY(ptest::seed(t, m));
    // Only 总仓 gets stock rows, two of them. A saved transfer of 4 G1 therefore leaves 6 here and
    // adds a third row for the receiving warehouse.
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10), ('G2', '总仓', 10)")));
    QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, department) values ('IN-1', ?, 'C00001', '采购部')"), {kDay}));
    // The G1 line has quantity 0, so an import must leave it out. What does come in is G2, which
    // enterBill never types, so imported lines can be told from typed ones.
    QVERIFY(t.exec(QStringLiteral("insert into in_all (code, line_no, date1, store, wz_code, wz_num, wz_price, remark) values "
                                  "('IN-1', 1, ?, '总仓', 'G2', 3, 2, '整箱'), ('IN-1', 2, ?, '总仓', 'G1', 0, 2.5, null)"),
                   {kDay, kDay}));
}

// Writes straight into the header's extra values, past any list of choices, so a test can also set
// an empty, blank or unknown warehouse.
void setStores(TransferBill& f, const QString& from, const QString& to)
{
    f.header().extra.insert(QStringLiteral("out_store"), from);
    f.header().extra.insert(QStringLiteral("in_store"), to);
}

// A valid new transfer on screen: 采购部, 张三, 总仓 to 分仓, G1 × 4.
void enterBill(TestDb& t, TransferBill& f)
{
    open(t, f);
    fillHeader(f);
    setStores(f, QStringLiteral("总仓"), QStringLiteral("分仓"));
    // 4 of the 10 in stock; the tests that save count on 6 being left. The bill is not saved here,
    // that is up to the caller.
    typeLine(f, QStringLiteral("G1"), 4);
}

}  // namespace

// Every test builds its own database and seeds it before it makes a form or window on it, so no
// test depends on what another one stored. The database is declared first and so is destroyed
// last, after the form that uses it.
class TestTransferBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, failed ones too, so form names
    // registered by one test do not stay for the next.
    void cleanup()
    {
        for (const char* form : {"Tchgform", "Tchg_inForm", "TchgprintForm"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    // A day without transfers proposes YYMMDD0001 without a department,
    // and choosing a department changes no number.
    void theDaysFirstNumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        TransferBill f(t.g());
        open(t, f);
        QCOMPARE(f.header().number, kFirst);
        fillHeader(f);
        QCOMPARE(f.header().number, kFirst);
    }

    // Each row is a change to the valid bill of enterBill: header columns to overwrite, both
    // warehouses, and the messages expected in their order. An empty list means the bill must
    // pass.
    void checksInOrder_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("messages");
        // 41 characters are over a limit of 80 because a Chinese character counts as two here: 41
        // × 2 = 82. With 40 the text would just fit.
        const QString longText(41, QChar(u'说'));
        // The handler, the receiving warehouse and the explanation are wrong as well, yet only the
        // taken number is told: this check ends the run.
        QTest::newRow("a stored number skips the next five")
            << columns({{"code", QStringLiteral("2612149999")}, {"name1", ""}, {"explain", longText}}) << "总仓" << ""
            << QStringList{"此转仓单号已经存在，不能存盘"};
        // Department and both warehouses are empty, but only the department is told. The length
        // check does not belong to that group and still follows.
        QTest::newRow("of the empty boxes only the first, the others after it")
            << columns({{"department", ""}, {"explain", longText}}) << "" << ""
            << QStringList{"转仓部门不能为空", "说明超过80个字符，不能存盘"};
        // An empty number fails all three number checks, and each one speaks; the first does not
        // stop the other two.
        QTest::newRow("empty number") << columns({{"code", ""}}) << "总仓" << "分仓"
                                      << QStringList{"转仓单号不能为空", "转仓单号长度必须大于4位", "转仓单号最后4位必须为数字"};
        QTest::newRow("handler") << columns({{"name1", ""}}) << "总仓" << "分仓" << QStringList{"经手人不能为空"};
        QTest::newRow("receiving warehouse") << columns({}) << "总仓" << "" << QStringList{"转入仓库不能为空"};
        QTest::newRow("sending warehouse") << columns({}) << "" << "分仓" << QStringList{"转出仓库不能为空"};
        QTest::newRow("into its own warehouse passes") << columns({}) << "总仓" << "总仓" << QStringList{};
    }
    void checksInOrder()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The stored number that the first row runs into. The other rows keep the proposed number
        // or clear it, so this record does not touch them.
        QVERIFY(t.exec(QStringLiteral("insert into chg_name (code, date1, department) values ('2612149999', ?, '采购部')"), {kDay.addDays(-1)}));
        TransferBill f(t.g());
        enterBill(t, f);
        // Applied after enterBill, so the row's values replace the valid ones; columns a row does
        // not name keep them.
        applyHeader(f, change);
        setStores(f, from, to);
        // The expected messages are queued before the call, since the dialogs come up while
        // cansave1 runs.
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QCOMPARE(f.cansave1(), messages.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Stock moves only between the warehouses of CK: a transfer into or out
    // of another (a blank included) is refused by the save, nothing stored
    // and the stock as it was; CK's names match in any letter case.
    void onlyTheWarehousesOfCk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal");  // empty: saved
        QTest::newRow("into a warehouse not in CK") << "总仓" << "三号仓" << "转入仓库不存在";
        // A single space is not empty, so it gets past the check for an empty warehouse and is
        // refused only by the lookup in CK, with the other message.
        QTest::newRow("into a blank") << "总仓" << " " << "转入仓库不存在";
        QTest::newRow("out of a warehouse not in CK") << "三号仓" << "分仓" << "转出仓库不存在";
        // The test stores the name as Annex, so this row is saved only if the comparison ignores
        // case.
        QTest::newRow("another letter case") << "总仓" << "ANNEX" << "";
    }
    void onlyTheWarehousesOfCk()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('Annex')")));
        TransferBill f(t.g());
        enterBill(t, f);
        setStores(f, from, to);
        if (!refusal.isEmpty())
            t.dialogs().expect(refusal);
        // The click handler returns true only when the bill was saved, so its result must agree
        // with the tables read below.
        QCOMPARE(f.okBitBtnClick(), refusal.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, QStringLiteral("chg_name")), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(count(t, QStringLiteral("chg_all")), refusal.isEmpty() ? 1 : 0);
        // Saved, 10 - 4 = 6 are left in 总仓 and the receiving warehouse gets its own stock row, the
        // third. Refused, both the 10 and the two rows stay.
        QCOMPARE(stock(t, QStringLiteral("G1")), refusal.isEmpty() ? 6.0 : 10.0);
        QCOMPARE(count(t, QStringLiteral("kc_name_all")), refusal.isEmpty() ? 3 : 2);
    }

    // ---- the import ------------------------------------------------------------------------------
    void importFromAStockInBill_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("stored");  // a stored transfer on screen
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("goods");
        // The typed G1 is gone afterwards: an import replaces the lines on screen instead of
        // adding to them.
        QTest::newRow("a full number: the lines with quantity") << "IN-1" << false << "" << QStringList{"G2"};
        QTest::newRow("an unknown number changes nothing") << "IN-9" << false << "没有此进仓单，不能导入" << QStringList{"G1"};
        // No message is expected here: a stored transfer ignores the number silently.
        QTest::newRow("a stored transfer takes nothing") << "IN-1" << true << "" << QStringList{"G1"};
    }
    void importFromAStockInBill()
    {
        QFETCH(QString, number);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        QFETCH(QStringList, goods);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        TransferBill f(t.g());
        enterBill(t, f);
        if (stored) {
            QVERIFY(f.okBitBtnClick());
            QCOMPARE(f.state(), billform::BillForm::State::Stored);
        }
        if (!message.isEmpty())
            t.dialogs().expect(message);
        f.In_codeEditChange(number);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QStringList onBill = goodsOf(f);
        // Lines without goods come back as empty strings; only real goods are compared.
        onBill.removeAll(QString());
        QCOMPARE(onBill, goods);
        // True only for the row that imports. Quantity and remark come from the stock-in line,
        // while the code must be the transfer's own number, not IN-1. The name is not in the
        // seeded in_all line, so it has to be filled in from elsewhere.
        if (goods == QStringList{QStringLiteral("G2")}) {
            const billform::Line l = lineOf(f, keyOf(f, QStringLiteral("G2")));
            QCOMPARE(l.value(QStringLiteral("wz_num")).toDouble(), 3.0);
            QCOMPARE(l.value(QStringLiteral("remark")).toString(), QStringLiteral("整箱"));
            QCOMPARE(l.value(QStringLiteral("code")).toString(), f.header().number);
            QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺母"));
        }
        // The stock-in bill stays as it was.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code='IN-1'")).toInt(), 2);
    }

    // The window: a stock-in number counts once Enter confirms it, not at
    // each keystroke; a wrong number is told and changes nothing.
    void importBoxTakesAConfirmedNumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        Tchgform w(t.g());
        t.g().setOperator(kSuper);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        w.In_codeEdit->setFocus(Qt::TabFocusReason);
        // Each keystroke alone takes nothing, "IN-" included.
        QTest::keyClicks(w.In_codeEdit, QStringLiteral("IN-"));
        QVERIFY(t.dialogs().shownTexts().isEmpty());
        // The box now holds IN-1, a number that exists, and still no line may appear before Enter.
        QTest::keyClick(w.In_codeEdit, Qt::Key_1);
        QStringList onBill = goodsOf(w.bill());
        onBill.removeAll(QString());
        QVERIFY(onBill.isEmpty());
        QTest::keyClick(w.In_codeEdit, Qt::Key_Return);
        onBill = goodsOf(w.bill());
        QCOMPARE(onBill, QStringList{QStringLiteral("G2")});
        // Despite its name the box shows the total quantity, 3, and not the stock-in amount of 3 ×
        // 2 = 6.
        QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("3"));
        // Another number that is no stock-in bill: told, the lines stay.
        t.dialogs().expect(QStringLiteral("没有此进仓单，不能导入"));
        // Whether the 9 is added to the text or replaces it, the result is no seeded stock-in
        // number.
        QTest::keyClick(w.In_codeEdit, Qt::Key_9);
        QTest::keyClick(w.In_codeEdit, Qt::Key_Return);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(goodsOf(w.bill()), QStringList{QStringLiteral("G2")});
    }

    // The server ends the session as a number is confirmed: told once, the
    // lines as they were, and Enter in the box again imports.
    void anImportCutShortIsTriedAgain()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        RealMessageBoxes real;
        Tchgform w(t.g());
        t.g().setOperator(kSuper);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        lostsession::Boxes boxes;
        // The session ends before the number is typed, so the import started by Enter is what
        // meets the lost connection.
        QVERIFY(endSessionOnServer(t));
        typeOverByKeys(w.In_codeEdit, QStringLiteral("IN-1"));
        QTest::keyClick(w.In_codeEdit, Qt::Key_Return);
        QVERIFY(boxes.failureShown(w.bill()));
        QVERIFY(lostsession::settled(t));
        QCOMPARE(boxes.failures(w.bill()), QStringList{plat::lostText()});
        QStringList onBill = goodsOf(w.bill());
        onBill.removeAll(QString());
        QVERIFY(onBill.isEmpty());
        // The number stays in the box, so the user can repeat the import with Enter alone.
        QCOMPARE(w.In_codeEdit->text(), QStringLiteral("IN-1"));

        // The window must be active again after the message, or the box would not get the keyboard
        // focus.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        w.In_codeEdit->setFocus(Qt::TabFocusReason);
        // Nothing is typed anew: Enter must import even though the text has not changed since the
        // failed attempt.
        QTest::keyClick(w.In_codeEdit, Qt::Key_Return);
        onBill = goodsOf(w.bill());
        onBill.removeAll(QString());
        QCOMPARE(onBill, QStringList{QStringLiteral("G2")});
        QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("3"));
        // Still the one failure from before; the second attempt added none.
        QCOMPARE(boxes.failures(w.bill()), QStringList{plat::lostText()});
    }

    // The goods picker is given the receiving warehouse.
    void thePickerGetsTheReceivingWarehouse()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        TransferBill f(t.g());
        enterBill(t, f);
        // The pick goes to the current line, so the blank one is chosen first and the typed G1
        // line is left alone.
        f.setCurrentLine(f.blankLine());
        pickGoods(f, {QStringLiteral("G2")});
        QString warehouse;
        QVERIFY(picker::readCodeFile1(&warehouse));
        // The bill goes from 总仓 to 分仓, so this value shows which of the two was handed over.
        QCOMPARE(warehouse, QStringLiteral("分仓"));
    }

    // ---- save and print -----------------------------------------------------------------------------
    void savedAndPrinted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Must come before printBill, which finds its print form by name.
        registerTransferForms(t.g());
        TransferBill f(t.g());
        enterBill(t, f);
        // Declared outside the block so that the recorded job can still be read after the scope
        // has ended.
        plat::print::RecordingPrintOutput out;
        {
            plat::print::PrintOutputScope scope(&out);
            // The bill has not been saved at this point. Printing saves it first, which is why the
            // queries below find its lines and the moved stock.
            QVERIFY(f.printBill(QStringLiteral("TchgprintForm")));
        }
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // Both warehouse names are stored on the line itself, in chg_all.
        QCOMPARE(t.scalar(QStringLiteral("select in_store from chg_all where code=?"), {kFirst}).toString(), QStringLiteral("分仓"));
        QCOMPARE(t.scalar(QStringLiteral("select out_store from chg_all where code=?"), {kFirst}).toString(), QStringLiteral("总仓"));
        QCOMPARE(stock(t, QStringLiteral("G1")), 6.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("分仓")), 4.0);
        QCOMPARE(out.jobs().size(), 1);
        // The recorded document is written as a PDF into the test's own directory and read back as
        // text, so the checks see what would be on paper.
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("transfer.pdf")));
        PTEST_VERIFY(pdf.failure);
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司转仓单"), QStringLiteral("转仓单号：") + kFirst,
                                                 QStringLiteral("转出仓库:总仓"), QStringLiteral("转入仓库:分仓"), QStringLiteral("G1"),
                                                 QStringLiteral("螺丝"), QStringLiteral("数量合计：4"), QStringLiteral("经手人：张三")}));
    }
};

QTEST_MAIN(TestTransferBill)
#include "tst_transfer_bill.moc"
