// The loan bill's own rules: its checks in their order (a number stored as
// either type, the number's length of 5 to 20), the stock-out setting for a
// lend-out inside the save (a borrow-in is never tested), a bill of a past
// date numbered and dated by that date, the entry right, and its two
// printouts, which follow the type on screen and print only a saved bill.

#include "bill_fixture.h"
#include "inventory/loan_bill.h"
#include "inventory/ui/cloan.h"
#include "bills/ui/line_editor_form.h"
#include "pdf_text.h"
#include "waits.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ptest;
using inventory::LoanBill;

namespace {

const QString kOut = QStringLiteral("借出");
const QString kIn = QStringLiteral("借入");

QString shortage(const QString& goods) { return QStringLiteral("代码") + goods + QStringLiteral("数量超出库存,不能存盘"); }

// The bill forms' world and ten of G1 in 总仓.
void seedLoan(TestDb& t)
{
    MasterData m = billForms();
    m.ownUnit = QStringLiteral("本公司");
    QVERIFY(seed(t, m));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 10)")));
}

// A new bill of the type on the form of the test's day, its header filled.
void newBill(TestDb& t, LoanBill& f, const QString& type, const QString& op = kSuper)
{
    open(t, f, op);
    if (type != f.subKind()) {
        QVERIFY(f.switchSubKind(type));
        f.header().date = kDay;
        f.DateTimePicker1Change();
    }
    // A new bill, whatever the day holds.
    f.appendBitBtnClick();
    fillHeader(f);
}

}  // namespace

class TestLoanBill : public QObject {
    Q_OBJECT
private slots:
    // ---- checks ------------------------------------------------------------------------------
    void checksInTheirOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QStringList>("messages");
        const QString stored = QStringLiteral("LN-2612140001");  // stored as a borrow-in
        QTest::newRow("a lend-out under a borrow-in's number: the next four skipped")
            << kOut << columns({{"code", stored}, {"store", ""}, {"name1", ""}})
            << QStringList{QStringLiteral("此单号已经存在，不能存盘")};
        QTest::newRow("a borrow-in under its own stored number")
            << kIn << columns({{"code", stored}}) << QStringList{QStringLiteral("此单号已经存在，不能存盘")};
        QTest::newRow("no warehouse: the first of four")
            << kOut << columns({{"store", ""}, {"name1", ""}}) << QStringList{QStringLiteral("存储仓库空，不能存盘")};
        QTest::newRow("no number, lend-out")
            << kOut << columns({{"code", ""}})
            << QStringList{QStringLiteral("借出单号不能为空"), QStringLiteral("单号长度必须大于4位,小于11位"),
                           QStringLiteral("单号最后4位必须为数字")};
        QTest::newRow("no number, borrow-in")
            << kIn << columns({{"code", ""}})
            << QStringList{QStringLiteral("借入单号不能为空"), QStringLiteral("单号长度必须大于4位,小于11位"),
                           QStringLiteral("单号最后4位必须为数字")};
        QTest::newRow("no handler") << kOut << columns({{"name1", ""}}) << QStringList{QStringLiteral("经手人空，不能存盘")};
        QTest::newRow("no department") << kOut << columns({{"department", ""}}) << QStringList{QStringLiteral("经手部门空，不能存盘")};
        QTest::newRow("explain of 81 bytes, then the length")
            << kOut << columns({{"explain", QString(41, QChar(u'借')).left(40) + QStringLiteral("x")}, {"code", QStringLiteral("0001")}})
            << QStringList{QStringLiteral("说明超过80个字符，不能存盘"), QStringLiteral("单号长度必须大于4位,小于11位")};
        QTest::newRow("21 characters") << kOut << columns({{"code", QStringLiteral("ABCDEFGHIJKLMNOP-0001")}})
                                       << QStringList{QStringLiteral("单号长度必须大于4位,小于11位")};
        QTest::newRow("last four no digits") << kIn << columns({{"code", QStringLiteral("CG-26121400A1")}})
                                             << QStringList{QStringLiteral("单号最后4位必须为数字")};
        QTest::newRow("15 characters pass") << kOut << columns({{"code", QStringLiteral("ABCDEFGHIJ-0001")}}) << QStringList{};
        QTest::newRow("20 characters pass") << kIn << columns({{"code", QStringLiteral("ABCDEFGHIJKLMNO-0001")}}) << QStringList{};
    }
    void checksInTheirOrder()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seedLoan(t);
        bill::Bill stored = enteredBill(QStringLiteral("LN-2612140001"), kDay, QStringLiteral("总仓"), {line(QStringLiteral("G1"), 1, 0)});
        stored.subKind = kIn;
        QVERIFY(storeBill(t.g(), inventory::loan(), stored));
        LoanBill f(t.g());
        newBill(t, f, type);
        typeLine(f, QStringLiteral("G1"), 2);
        applyHeader(f, change);
        const QString number = f.header().number;
        PTEST_VERIFY(expectChecks(f, nullptr, messages));
        QCOMPARE(count(t, QStringLiteral("loan_name")), messages.isEmpty() ? 2 : 1);
        if (messages.isEmpty())
            QCOMPARE(f.lastSave().number, number);
    }

    // ---- stock -------------------------------------------------------------------------------
    void stockOutSetting_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("setting");  // can_out: "Y", "N", empty: no row
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("stockG1");
        for (const char* s : {"", "Y", "N"}) {
            const QString setting = QString::fromLatin1(s);
            const QString name = setting.isEmpty() ? QStringLiteral("no row") : setting;
            // Only "N" asks for the test.
            const bool tested = setting == u"N";
            QTest::addRow("lend-out within stock, %s", qPrintable(name)) << kOut << setting << 10.0 << true << 0.0;
            QTest::addRow("lend-out over stock, %s", qPrintable(name))
                << kOut << setting << 11.0 << !tested << (tested ? 10.0 : -1.0);
            QTest::addRow("borrow-in, %s", qPrintable(name)) << kIn << setting << 11.0 << true << 21.0;
        }
    }
    void stockOutSetting()
    {
        QFETCH(QString, type);
        QFETCH(QString, setting);
        QFETCH(double, quantity);
        QFETCH(bool, saved);
        TestDb t;
        TESTDB_VERIFY(t);
        seedLoan(t);
        if (!setting.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting}));
        LoanBill f(t.g());
        newBill(t, f, type);
        // One goods over two lines is summed.
        typeLine(f, QStringLiteral("G1"), quantity - 1);
        QString key;
        QVERIFY(f.insertBlankLine(&key));
        QVERIFY(f.setCell(key, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(f.setCell(key, QStringLiteral("wz_num"), 1));
        t.dialogs().reset();
        QCOMPARE(f.okBitBtnClick(), saved);
        QCOMPARE(t.dialogs().shownTexts(), saved ? QStringList() : QStringList{shortage(QStringLiteral("G1"))});
        QTEST(stock(t, QStringLiteral("G1")), "stockG1");
        QCOMPARE(count(t, QStringLiteral("loan_name")), saved ? 1 : 0);
        QCOMPARE(count(t, QStringLiteral("loan_all")), saved ? 2 : 0);
        if (saved) {
            // The stock equals the stored lines.
            const double sign = type == kOut ? -1 : 1;
            QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from loan_all where store='总仓' and wz_code='G1'")).toDouble() * sign + 10,
                     stock(t, QStringLiteral("G1")));
        } else {
            QVERIFY(f.okEnabled());
        }
    }

    // ---- dates and numbers -------------------------------------------------------------------
    // A past day chosen: its new bill is numbered and dated by that day.
    void aPastDayIsNumberedAndDatedByThatDay()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedLoan(t);
        LoanBill f(t.g());
        open(t, f);
        const QDate past = kDay.addDays(-20);
        f.header().date = past;
        f.DateTimePicker1Change();
        QCOMPARE(f.header().number, past.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        QCOMPARE(f.header().date, past);
        QCOMPARE(f.state(), billform::BillForm::State::Blank);
        fillHeader(f);
        QCOMPARE(f.header().number, QStringLiteral("CG-") + past.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        typeLine(f, QStringLiteral("G1"), 1);
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        const QString number = f.lastSave().number;
        QCOMPARE(number, QStringLiteral("CG-") + past.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select date1 from loan_name where code=?"), {number})), past);
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select date1 from loan_all where code=?"), {number})), past);
        // The saved bill on screen; the day's next number proposed.
        QCOMPARE(f.header().date, past);
        QCOMPARE(f.header().number, QStringLiteral("CG-") + past.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0002"));
        QCOMPARE(f.header().extra.value(QStringLiteral("all_num")).toString(), QStringLiteral("1"));
    }

    // ---- rights ----------------------------------------------------------------------------------
    void theEntryRightGovernsEditing_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("enters");
        QTest::newRow("录入") << QStringLiteral("录入") << true;
        QTest::newRow("查询") << QStringLiteral("查询") << false;
        QTest::newRow("none") << QString() << false;
    }
    void theEntryRightGovernsEditing()
    {
        QFETCH(QString, right);
        QFETCH(bool, enters);
        TestDb t;
        TESTDB_VERIFY(t);
        seedLoan(t);
        if (!right.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '王五', 'x', 'loan', ?)"),
                           {right}));
        LoanBill f(t.g());
        newBill(t, f, kIn, QStringLiteral("王五"));
        QCOMPARE(f.okEnabled(), enters);
        QCOMPARE(f.addGoodsEnabled(), enters);
        QCOMPARE(f.editGoodsEnabled(), enters);
        typeLine(f, QStringLiteral("G1"), 1);
        QCOMPARE(goodsOf(f).contains(QStringLiteral("G1")), enters);
        QCOMPARE(f.okBitBtnClick(), enters);
        QCOMPARE(count(t, QStringLiteral("loan_name")), enters ? 1 : 0);
    }

    // ---- the line editor -----------------------------------------------------------------------------
    // 编辑商品 opens Tloan_inForm without price or money: a goods and its
    // quantity typed there come onto the bill, a quantity that is no number
    // is answered at once.
    void theLineEditorWritesGoodsAndQuantity()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedLoan(t);
        t.g().setOperator(kSuper);
        registerLoanForms(t.g());
        TloanForm w(t.g());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        // The buttons the operator sees: no 刷新 (a date change shows the day).
        QStringList shownButtons;
        for (const QPushButton* b : w.findChildren<QPushButton*>())
            if (b->isVisible())
                shownButtons << b->text();
        QVERIFY(shownButtons.contains(QStringLiteral("存盘")));
        QVERIFY2(!shownButtons.contains(QStringLiteral("刷新")), qPrintable(shownButtons.join(u' ')));
        t.dialogs().reset();
        ScriptedLineEditor editor;
        editor.edit = [](TlineEditorForm& d) {
            QVERIFY(d.wz_priceEdit->isHidden());
            QVERIFY(d.wz_moneyEdit->isHidden());
            QVERIFY(!d.wz_numEdit->isHidden());
            QTest::keyClicks(d.wz_codeEdit, QStringLiteral("G1"));
            QTest::keyClicks(d.wz_numEdit, QStringLiteral("x"));
            d.wz_numEdit->clear();
            QTest::keyClicks(d.wz_numEdit, QStringLiteral("4"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
        };
        QTest::mouseClick(w.writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        QCOMPARE(t.dialogs().shownTexts().value(0), QStringLiteral("请输入数字"));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_code")), QStringLiteral("G1"));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_name")), QStringLiteral("螺丝"));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_num")), QStringLiteral("4"));
        QCOMPARE(qobject_cast<QLineEdit*>(w.box(QStringLiteral("all_num")))->text(), QStringLiteral("4"));
        w.close();
    }

    // ---- printouts ----------------------------------------------------------------------------------
    // 打印 of a new bill saves it and prints it on the layout of its type,
    // read back from a PDF; a second print writes nothing; a bill that
    // fails a check prints nothing.
    void printsTheTypeShownAfterTheSave_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("lend-out") << kOut
                                  << QStringList{QStringLiteral("本公司仓库借出单"), QStringLiteral("借出单号：CG-2612140001"),
                                                 QStringLiteral("储存仓库:总仓"), QStringLiteral("借出日期：2026-12-14"),
                                                 QStringLiteral("数量合计：3"), QStringLiteral("经手人：张三"), QStringLiteral("说明：先借三个")};
        QTest::newRow("borrow-in") << kIn
                                   << QStringList{QStringLiteral("本公司仓库借入单"), QStringLiteral("归还单号：CG-2612140001"),
                                                  QStringLiteral("归还日期：2026-12-14"), QStringLiteral("数量合计：3"),
                                                  QStringLiteral("开单人："), QStringLiteral("经手人：张三")};
    }
    void printsTheTypeShownAfterTheSave()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, texts);
        TestDb t;
        TESTDB_VERIFY(t);
        seedLoan(t);
        registerLoanForms(t.g());
        LoanBill f(t.g());
        newBill(t, f, type);
        typeLine(f, QStringLiteral("G1"), 3);
        f.header().explain = QStringLiteral("先借三个");
        const QString form = f.config().prints.value(0).form;
        QCOMPARE(form, type == kOut ? QStringLiteral("Tloan_outprintForm") : QStringLiteral("Tloan_inprintForm"));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        // A failed check: nothing stored, nothing printed.
        f.header().handler.clear();
        t.dialogs().reset();
        QVERIFY(!f.printBill(form));
        QCOMPARE(shown(t), QStringLiteral("经手人空，不能存盘"));
        QVERIFY(out.jobs().isEmpty());
        QCOMPARE(count(t, QStringLiteral("loan_name")), 0);
        f.header().handler = QStringLiteral("张三");
        t.dialogs().reset();
        QVERIFY2(f.printBill(form), qPrintable(shown(t)));
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(count(t, QStringLiteral("loan_name")), 1);
        const double after = stock(t, QStringLiteral("G1"));
        QCOMPARE(after, type == kOut ? 7.0 : 13.0);
        // Again: the stored bill prints, nothing is written.
        QVERIFY(f.printBill(form));
        QCOMPARE(out.jobs().size(), 2);
        QCOMPARE(count(t, QStringLiteral("loan_name")), 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), after);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("loan.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        for (const QString& text : texts)
            QVERIFY2(pdf.text.contains(text), qPrintable(text + QStringLiteral(" not in ") + pdf.text));
        for (const QString& text : {QStringLiteral("商品代码"), QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"),
                                    QStringLiteral("页码1")})
            QVERIFY2(pdf.text.contains(text), qPrintable(text + QStringLiteral(" not in ") + pdf.text));
        // The stored bill through the registry's print form prints the same.
        QCOMPARE(showPrintForm(form, QStringLiteral("CG-2612140001"), out), std::optional<int>(1));
        QVERIFY(out.last().doc.pages.first().texts().join(QString()).contains(type == kOut ? QStringLiteral("仓库借出单")
                                                                                            : QStringLiteral("仓库借入单")));
    }
};

QTEST_MAIN(TestLoanBill)
#include "tst_loan_bill.moc"
