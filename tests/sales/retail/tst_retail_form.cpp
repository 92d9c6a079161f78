// The till at the keyboard: the header typed, scans typed and ended by
// Enter, the quantity committed by Enter, Up and Down between the boxes,
// money received and the customer display, 打印 saving the bill and
// printing its slip on the recording print output; the slips' text.
#include "core/grobals.h"
#include "core/money.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "retail_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace ptest;
using namespace rtest;
using plat::print::RecordingPrintOutput;

// Lets QtTest carry a list of summary lines as a data column, which addColumn and QFETCH in the
// summaryLines pair need. It has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<sales::SummaryLine>)

namespace {

QString blanks(int n) { return QString(n, u' '); }

// The text lines of a printed slip (its empty lines are not placed).
QStringList printedLines(const plat::print::Document& doc)
{
    // Pages and their items are read in order into one flat list. As empty lines are missing here,
    // an index into this list is lower than the index into retailSlipLines once an empty line has
    // passed: the counter line is 2 there and 1 here.
    QStringList out;
    for (const plat::print::Page& p : doc.pages)
        for (const plat::print::Placed& i : p.items)
            out << i.text;
    return out;
}

QString todayText() { return QDate::currentDate().toString(QStringLiteral("yyMMdd")); }

}  // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests that open a window build their own TestDb and form, so no bill or stock
// carries over from one row to the next.
class TestRetailForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the columns of a goods line. A Chinese character counts as two bytes, and the
    // name is padded to 13: 可乐 is 4 and gets 9 blanks, abcdefghijk is 11 and gets 2. The quantity
    // is padded to 7, so "2" gets 6 blanks and "1.25" gets 3; the money follows unpadded.
    void slipLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("line");
        QTest::newRow("4-byte name") << "可乐" << 2.0 << 5.0 << "可乐" + blanks(9) + "2" + blanks(6) + "5";
        QTest::newRow("11 bytes") << "abcdefghijk" << 1.0 << 1.0 << "abcdefghijk" + blanks(2) + "1" + blanks(6) + "1";
        // From 12 bytes on the name no longer fits its 13 columns with two blanks to spare. Two
        // blanks are kept all the same and the rest of the line moves right: the quantity starts
        // after 14 columns here and after 16 in the next row. The name is never cut.
        QTest::newRow("12 bytes") << "可口可乐饮料" << 1.0 << 3.0 << "可口可乐饮料" + blanks(2) + "1" + blanks(6) + "3";
        QTest::newRow("14 bytes") << "可口可乐饮料瓶" << 1.0 << 3.0 << "可口可乐饮料瓶" + blanks(2) + "1" + blanks(6) + "3";
        QTest::newRow("quantity 1.25") << "糖" << 1.25 << 0.5 << "糖" + blanks(11) + "1.25" + blanks(3) + "0.5";
        // Seven digits fill the quantity column, yet one blank still parts them from the money, so
        // the two numbers cannot run together.
        QTest::newRow("quantity 1234567") << "糖" << 1234567.0 << 9.0 << "糖" + blanks(11) + "1234567" + blanks(1) + "9";
        QTest::newRow("money 0.12") << "糖1" << 1.0 << 0.12 << "糖1" + blanks(10) + "1" + blanks(6) + "0.12";
    }
    void slipLines()
    {
        QFETCH(QString, name);
        QFETCH(double, quantity);
        QFETCH(double, money);
        QFETCH(QString, line);
        sales::Slip s;
        s.company = QStringLiteral("样本超市");
        s.counter = QStringLiteral("3");
        s.number = QStringLiteral("MD-ls3261214001");
        s.cashier = QStringLiteral("李收银");
        s.printed = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7));
        // One goods line, with the slip's quantity and total set to the same values, so the footer
        // checked below has to agree with the line for every data row.
        s.lines = {{name, quantity, money}};
        s.quantity = quantity;
        s.total = money;
        const QStringList lines = retailSlipLines(s);
        // The six head lines do not depend on the goods. The cashier's name appears twice, as 收银
        // and as 核价, and the hour 9 is printed with two digits.
        QCOMPARE(lines.mid(0, 6), (QStringList{"样本超市小票", "", "台号:3 收银:李收银 核价:李收银", "2026-12-14 09:05:07 No:MD-ls3261214001",
                                                QString(19, u'='), " 品名       数量   合计"}));
        QCOMPARE(lines.value(6), line);
        // Money received and change are not set on this slip and print as 0. The line of dashes is
        // 20 long, one more than the line of equal signs in the head.
        QCOMPARE(lines.mid(7), (QStringList{QString(20, u'-'), " 总数量:" + ::money::numberText(quantity) + "   总金额:" + ::money::numberText(money) + "元",
                                             " 实收:0元   找款:0元", "", "小票是退货唯一凭证请保留"}));
    }

    void summaryLines_data()
    {
        QTest::addColumn<QList<sales::SummaryLine>>("groups");
        QTest::addColumn<QStringList>("lines");
        // The summary pads the name to 13 and the quantity to 6, narrower than the 7 of the sales
        // slip. An empty category still takes its 13 blanks. The 14-byte name overflows and keeps
        // a single blank, where a sales slip keeps two; 12345 with its one blank just fills the 6.
        QTest::newRow("categories") << QList<sales::SummaryLine>{{"", 1, 9}, {"饮料", 3, 7.5}, {"长长的类别名称", 12345, 100}}
                                    << QStringList{blanks(13) + "1" + blanks(5) + "9", "饮料" + blanks(9) + "3" + blanks(5) + "7.5",
                                                   "长长的类别名称 12345 100"};
        // Without groups the head and the footer are still expected, with both totals at 0.
        QTest::newRow("none") << QList<sales::SummaryLine>{} << QStringList{};
    }
    void summaryLines()
    {
        QFETCH(QList<sales::SummaryLine>, groups);
        QFETCH(QStringList, lines);
        sales::Summary s;
        s.company = QStringLiteral("样本超市");
        s.day = QDate(2026, 12, 13);
        s.lines = groups;
        // The totals are summed here because the footer prints those of the summary: for the
        // categories row 1 + 3 + 12345 = 12349 pieces and 9 + 7.5 + 100 = 116.5 money.
        for (const sales::SummaryLine& l : groups) {
            s.quantity += l.quantity;
            s.money += l.money;
        }
        const QStringList expected = QStringList{"", "样本超市汇总", "2026-12-13", "商品类别   数量   金额"} + lines +
                                     QStringList{QString(17, u'-'), " 总数量:" + ::money::numberText(s.quantity) + "  总金额:" +
                                                                        ::money::numberText(s.money) + "元"};
        QCOMPARE(summarySlipLines(s), expected);
    }

    // Enter, Up and Down walk the boxes as a cashier expects.
    void keysMove_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("scan Up: card") << "txm_codeEdit" << int(Qt::Key_Up) << "cardEdit";
        QTest::newRow("scan Down: quantity") << "txm_codeEdit" << int(Qt::Key_Down) << "wz_numEdit";
        // Enter in the scan box has two meanings: with text it looks the goods up, while an empty
        // box hands over to the quantity. The tests below use this to reach the quantity of the
        // line scanned last.
        QTest::newRow("empty scan Enter: quantity") << "txm_codeEdit" << int(Qt::Key_Return) << "wz_numEdit";
        QTest::newRow("card Down: scan") << "cardEdit" << int(Qt::Key_Down) << "txm_codeEdit";
        QTest::newRow("quantity Down: price") << "wz_numEdit" << int(Qt::Key_Down) << "wz_priceEdit";
        QTest::newRow("quantity Up: scan") << "wz_numEdit" << int(Qt::Key_Up) << "txm_codeEdit";
        QTest::newRow("price Down: discount") << "wz_priceEdit" << int(Qt::Key_Down) << "show_rateEdit";
        QTest::newRow("price Up: quantity") << "wz_priceEdit" << int(Qt::Key_Up) << "wz_numEdit";
        QTest::newRow("discount Down: received") << "show_rateEdit" << int(Qt::Key_Down) << "sk_moneyEdit";
        QTest::newRow("discount Up: price") << "show_rateEdit" << int(Qt::Key_Up) << "wz_priceEdit";
        QTest::newRow("received Up: discount") << "sk_moneyEdit" << int(Qt::Key_Up) << "show_rateEdit";
        QTest::newRow("received Enter: 打印") << "sk_moneyEdit" << int(Qt::Key_Return) << "printBitBtn";
        QTest::newRow("打印 Down: scan") << "printBitBtn" << int(Qt::Key_Down) << "txm_codeEdit";
        QTest::newRow("存盘 Up: received") << "okBitBtn" << int(Qt::Key_Up) << "sk_moneyEdit";
    }
    void keysMove()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        TestDb t;
        TESTDB_VERIFY(t);
        Tshow_lsForm f(t.g());
        openWindow(t, f);
        // The boxes are found by object name and the result is compared by object name, so
        // renaming a widget in the form breaks these rows.
        auto* start = f.findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus();
        QTest::keyClick(start, Qt::Key(key));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // A non-number quantity is refused with its message and the line stays.
    void quantityNotANumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        Tshow_lsForm f(t.g());
        openWindow(t, f);
        scan(f, QStringLiteral("6901"));
        pressEnter(f.txm_codeEdit);
        QCOMPARE(QApplication::focusWidget(), f.wz_numEdit);
        QTest::keyClicks(f.wz_numEdit, QStringLiteral("3x"));
        // The expected message is registered before the key press, because the box comes up and is
        // answered while Enter is being handled. allMet then tells whether it was shown.
        t.dialogs().expect(QStringLiteral("请输入数字"));
        pressEnter(f.wz_numEdit);
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        QCOMPARE(linesOf(f.bill()), QStringList{"6901:1@100"});
        QCOMPARE(QApplication::focusWidget(), f.wz_numEdit);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // Money received that is no number: told on Enter, the display stays hidden.
        f.sk_moneyEdit->setFocus();
        // Runs the event loop once, so that whatever the focus change has queued is done before
        // the first character is typed.
        QTest::qWait(0);
        QTest::keyClicks(f.sk_moneyEdit, QStringLiteral("abc"));
        t.dialogs().expect(QStringLiteral("请输入数字"));
        pressEnter(f.sk_moneyEdit);
        QVERIFY(!f.skPanel->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.sk_moneyEdit);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // An unknown scan stays selected for the next scan to replace.
        scan(f, QStringLiteral("nothing"));
        QCOMPARE(f.txm_codeEdit->selectedText(), QStringLiteral("nothing"));
        QCOMPARE(QApplication::focusWidget(), f.txm_codeEdit);
        QCOMPARE(f.DBGrid1->rowCount(), 1);
    }

    // A quantity or money received out of range is refused with its
    // message, the line as it was; the largest number is taken.
    void numbersOutOfRange_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        // Each text reads as a number or a special value, so the range message is due and not the
        // one for non-numbers. 1e400 is too large for a double, 1e308 fits one but is far past the
        // limit, and inf and nan are words that number parsing accepts. 100000000000 is the
        // nearest refused value above 99999999999.999, which the next row takes.
        for (const char* text : {"1e400", "1e308", "-1e13", "12345678901234567890", "inf", "nan", "100000000000"})
            QTest::newRow(qPrintable(QStringLiteral("quantity %1").arg(QString::fromLatin1(text))))
                << "wz_numEdit" << QString::fromLatin1(text) << false;
        QTest::newRow("quantity 99999999999.999") << "wz_numEdit" << "99999999999.999" << true;
        QTest::newRow("received 1e400") << "sk_moneyEdit" << "1e400" << false;
        QTest::newRow("received 100000000000") << "sk_moneyEdit" << "100000000000" << false;
    }
    void numbersOutOfRange()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        TestDb t;
        TESTDB_VERIFY(t);
        Tshow_lsForm f(t.g());
        openWindow(t, f);
        scan(f, QStringLiteral("6901"));
        // The two boxes are reached differently: the quantity by Enter in the empty scan box,
        // which makes the scanned line the one to change, the money received by setting the focus.
        if (box == u"wz_numEdit") {
            pressEnter(f.txm_codeEdit);
            QCOMPARE(QApplication::focusWidget(), f.wz_numEdit);
        } else {
            f.sk_moneyEdit->setFocus();
            QTest::qWait(0);
        }
        auto* edit = f.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // Selects the old content so that the typed text replaces it; otherwise the digits would
        // join the quantity already shown.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        if (!taken)
            t.dialogs().expect(QStringLiteral("数值超出范围"));
        pressEnter(edit);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // Counts the messages as well, so that a refusal told twice, for instance once more on a
        // focus change, fails too.
        QCOMPARE(t.dialogs().shownTexts().size(), taken ? 0 : 1);
        const QList<billform::Line> lines = f.bill().lines();
        // A refused entry must leave the 1 from the scan, and so must both rows for the money
        // received, which do not touch the quantity.
        QCOMPARE(lines.first().value(QStringLiteral("wz_num")).toDouble(), taken ? 99999999999.999 : 1.0);
        // Money received keeps a number within range (what was typed before).
        QVERIFY(money::enterable(f.bill().received()));
        if (!taken)
            QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name")).toInt(), 0);
    }

    // From the menu: three scans, a quantity, money received, 打印; the bill
    // is stored with its receipt row and stock, the slip reads right, and
    // the till waits for the next customer.
    void endToEnd()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        registerRetailForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("Tshow_lsForm")));
        RecordingPrintOutput out;
        // Sends printing to the recorder for as long as the scope lives. The recorder is declared
        // first and so outlives the scope that points to it.
        plat::print::PrintOutputScope scope(&out);
        Tshow_lsForm f(t.g());
        openWindow(t, f);
        // The stock-out test on: plenty in stock.
        QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")));
        // The number is kept in a variable because the form moves on to the next one after saving,
        // while the queries below still need this one.
        const QString number = "MD-ls1" + todayText() + "001";
        QCOMPARE(f.codeEdit->text(), number);
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("前台零售-")));

        scan(f, QStringLiteral("6902"));   // B01 at 10, 90%
        scan(f, QStringLiteral("P1"));     // 0.125
        scan(f, QStringLiteral("6902"));
        QCOMPARE(f.DBGrid1->rowCount(), 2);
        // The second scan of 6902 raises the existing line to 2, hence two rows for three scans. 2
        // x 10 at 90% is 18, and P1 at 0.125 counts as 0.12, not 0.13.
        QCOMPARE(f.all_moneyEdit->text(), QStringLiteral("18.12"));
        // The quantity of the current line, B01 scanned last: Enter in the
        // empty scan box.
        pressEnter(f.txm_codeEdit);
        QCOMPARE(QApplication::focusWidget(), f.wz_numEdit);
        // The typed 12 replaces the 2 reached by scanning and is not added to it: 12 x 9 = 108,
        // with 0.12 for P1 gives 108.12.
        QTest::keyClicks(f.wz_numEdit, QStringLiteral("12"));
        pressEnter(f.wz_numEdit);
        QCOMPARE(QApplication::focusWidget(), f.txm_codeEdit);
        QCOMPARE(linesOf(f.bill()), (QStringList{"B01:12@90", "P1:1@100"}));
        QCOMPARE(f.all_moneyEdit->text(), QStringLiteral("108.12"));

        // Down through quantity, price and discount to the money received.
        for (QWidget* w : {static_cast<QWidget*>(f.txm_codeEdit), static_cast<QWidget*>(f.wz_numEdit),
                           static_cast<QWidget*>(f.wz_priceEdit), static_cast<QWidget*>(f.show_rateEdit)})
            QTest::keyClick(w, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.sk_moneyEdit);
        QTest::qWait(0);
        QTest::keyClicks(f.sk_moneyEdit, QStringLiteral("110"));
        // The change follows the typing, before Enter: 110 - 108.12 = 1.88. Enter then brings up
        // the customer display and moves on to 打印.
        QCOMPARE(f.rest_moneyEdit->text(), QStringLiteral("1.88"));
        pressEnter(f.sk_moneyEdit);
        QVERIFY(f.skPanel->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.printBitBtn);
        pressEnter(f.printBitBtn);

        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=? and type1='零售'"), {number}).toDouble(), 108.12);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=? and type1='零售'"), {number}).toInt(), 2);
        // The receipt row holds what the sale came to, not the 110 handed over; that amount and
        // the change are checked on the slip.
        QCOMPARE(t.scalar(QStringLiteral("select sk_money from show_sk where show_code=?"), {number}).toDouble(), 108.12);
        // Both goods start at 1000, so 12 and 1 sold leave 988 and 999.
        QCOMPARE(stock(t, QStringLiteral("B01")), 988.0);
        QCOMPARE(stock(t, QStringLiteral("P1")), 999.0);
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(out.last().kind, RecordingPrintOutput::Job::Kind::Print);
        const QStringList slip = printedLines(out.last().doc);
        QCOMPARE(slip.value(0), QStringLiteral("样本超市小票"));
        QCOMPARE(slip.value(1), QStringLiteral("台号:1 收银:超级用户 核价:超级用户"));
        QVERIFY(slip.value(2).endsWith(" No:" + number));
        // The goods start at index 5, after title, counter, number, rule and column heads. Two
        // goods lines and the dashes put the totals at 8 and the money received at 9.
        QCOMPARE(slip.value(5), "薯片" + blanks(9) + "12" + blanks(5) + "108");
        QCOMPARE(slip.value(6), "糖1" + blanks(10) + "1" + blanks(6) + "0.12");
        QCOMPARE(slip.value(8), QStringLiteral(" 总数量:13   总金额:108.12元"));
        QCOMPARE(slip.value(9), QStringLiteral(" 实收:110元   找款:1.88元"));
        // Ready for the next customer, same header, next number.
        QCOMPARE(QApplication::focusWidget(), f.txm_codeEdit);
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QCOMPARE(f.codeEdit->text(), "MD-ls1" + todayText() + "002");
        QCOMPARE(f.xfmcEdit->text(), QStringLiteral("东方商行"));
        QCOMPARE(f.sk_moneyEdit->text(), QStringLiteral("0"));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }
};

// Supplies main with the application object the widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(TestRetailForm)
#include "tst_retail_form.moc"
