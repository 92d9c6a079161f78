// The sales order window as the operator meets it: its header boxes (the
// status list on entering, the delivery date, the customer-code box typed
// into), "存盘" by mouse, the line editor with its two modes, and "打印" of a
// new order (saved first) and of a stored one (as stored), read back from
// the PDF.
#include "pictures.h"
#include "pdf_text.h"
#include "core/grobals.h"
#include "platform/forms.h"
#include "bills/ui/line_editor_form.h"
#include "sales/reshow_print.h"
#include "sales/ui/creshow.h"
#include "order_fixture.h"
#include "window_events.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace plat::print;
using namespace ptest;
using namespace order_test;

// Takes one order through the real window in a single long test, where every stage builds on the
// one before: header, two lines, print, reopening, completion. Input goes in by key, mouse and box
// signals, and results are read from the boxes, from reshow_name and from the recorded print jobs.
// The forms are registered before the window is made, since the print and the line editor are
// opened from it. The window runs on today's date, so the proposed number is read from its box and
// reused, not compared with a constant.
class TestReshowForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Takes the forms registered during the test out of the shared registry, also when the test
    // stopped halfway.
    void cleanup()
    {
        for (const char* f : {"TreshowForm", "Treshow_inForm", "TreshowprintForm", "Treshow_cxForm", "TxfdmselForm"})
            plat::forms().remove(QString::fromLatin1(f));
    }

    void theOrderThroughItsWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedOrders(t));
        t.g().setOperator(kSuper);
        registerSalesOrderForms(t.g());
        RecordingPrintOutput out;
        // The scope holds a pointer to out, so out is declared first and is destroyed after it.
        PrintOutputScope scope(&out);
        TreshowForm f(t.g());
        f.FormActivate();
        f.show();
        // Key and focus events reach the boxes reliably only in an active window, so the test
        // waits for that before it types.
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QCOMPARE(f.windowTitle().section(u'-', 0, 0), QStringLiteral("销售订单"));
        // No warehouse, no order import, no payment.
        QVERIFY(!f.storeBox && !f.orderBox && !f.paymentBitBtn);
        QCOMPARE(f.jhDateTimePicker->date(), QDate::currentDate());

        f.departmentBox->setEditText(kDept);
        const QString number = f.CodeEdit->text();
        QVERIFY2(number.startsWith(u"XS-"), qPrintable(number));
        f.name1Box->setEditText(QStringLiteral("赵六"));
        // The customer by its code, typed.
        f.xfdmEdit->setFocus();
        // K00 fits both customers and must bring in neither; the 2 typed next completes K002.
        QTest::keyClicks(f.xfdmEdit, QStringLiteral("K00"));
        QCOMPARE(f.partnerEdit->text(), QString());
        QTest::keyClicks(f.xfdmEdit, QStringLiteral("2"));
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("西城商店"));

        // Entering the status box by mouse: emptied, the statuses listed.
        f.statusBox->setEditText(QStringLiteral("旧的"));
        QTest::mouseClick(f.statusBox->lineEdit(), Qt::LeftButton);
        QCOMPARE(items(f.statusBox), (QStringList{QStringLiteral("未完成"), QStringLiteral("已发货"), QStringLiteral("已完成")}));
        QCOMPARE(f.statusBox->currentText(), QString());
        // The typed text is not among the three listed statuses; it must be stored and printed as
        // it stands.
        f.statusBox->lineEdit()->insert(QStringLiteral("等客户回电"));
        f.jhDateTimePicker->setDate(QDate(2026, 12, 31));

        // Two lines; the second through the line editor in 金额算折扣.
        {
            plat::FormStandIn picker(kGoodsPicker, handsBack({QStringLiteral("G1")}));
            f.DBGrid1DblClick();
        }
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("3")));
        ScriptedLineEditor editor;
        // The script is set before writeBitBtnClick, because the editor is shown and closed again
        // within that call.
        editor.edit = [](TlineEditorForm& e) {
            QVERIFY(e.rate_wz_moneyRadioButton && e.wz_money_rateRadioButton);
            QVERIFY(!e.wz_money_priceRadioButton);
            QVERIFY(e.rate_wz_moneyRadioButton->isChecked());
            e.addBitBtn->click();
            e.typeInto(e.wz_codeEdit, QStringLiteral("G2"));
            QCOMPARE(e.wz_priceEdit->text(), QStringLiteral("2.5"));
            QCOMPARE(e.rateEdit->text(), QStringLiteral("90"));
            QCOMPARE(e.tax_rateEdit->text(), QStringLiteral("13"));
            e.typeInto(e.wz_numEdit, QStringLiteral("4"));
            // 4 × 2.5 at 90 % gives 9: in the first mode the discount leads to the amount.
            QCOMPARE(e.wz_moneyEdit->text(), QStringLiteral("9"));
            // The second mode turns this round: the amount 8 out of 4 × 2.5 = 10 gives a discount
            // of 80, and the tax follows the new amount, 13 % of 8 = 1.04.
            QTest::mouseClick(e.wz_money_rateRadioButton, Qt::LeftButton);
            e.typeInto(e.wz_moneyEdit, QStringLiteral("8"));
            QCOMPARE(e.rateEdit->text(), QStringLiteral("80"));
            QCOMPARE(e.tax_moneyEdit->text(), QStringLiteral("1.04"));
            e.okBitBtn->click();
        };
        f.writeBitBtnClick();
        QCOMPARE(editor.shown, 1);
        QCOMPARE(cell(f, 1, QStringLiteral("rate")), QStringLiteral("80"));
        // 30 + 5.1 and 8 + 1.04
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("44.14"));
        // 30 + 8 before tax and 5.1 + 1.04 of tax; together they are the 44.14 above.
        QCOMPARE(f.wz_MoneyEdit->text(), QStringLiteral("38"));
        QCOMPARE(f.tax_moneyEdit->text(), QStringLiteral("6.14"));
        QVERIFY(ptest::keepPicture(f.grab(), QStringLiteral("reshow_form_") + TestDb::backendName()));

        // "打印" on the new order: saved with its checks first, then printed.
        t.dialogs().reset();
        QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_name where code=?"), {number}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name")).toString(), QStringLiteral("等客户回电"));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from reshow_name")).toString(), QStringLiteral("K002"));
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(out.last().doc.name, QStringLiteral("销售订单打印"));
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("order.pdf")));
        // One page of 210 × 297 mm, which is A4 upright.
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(210, 297)));
        // The texts are compared without gaps between the columns, so 31010030 is quantity 3,
        // price 10, discount 100 and amount 30, and 42.5808 is 4, 2.5, 80 and 8.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司销售订单"), QStringLiteral("销售单号：") + number,
                                                 QStringLiteral("客户单位:西城商店"), QStringLiteral("订单状况：等客户回电"),
                                                 QStringLiteral("交货时间：2026-12-31"), QStringLiteral("开单人：超级用户"),
                                                 QStringLiteral("商品名称商品规格单位数量单价折扣(%)金额备注"),
                                                 QStringLiteral("螺丝M6个31010030"), QStringLiteral("螺母M6个42.5808"),
                                                 QStringLiteral("本单位地址："), kFooter, QStringLiteral("页码1")}));
        // The lines' 30 and 8 are before tax; the total names the tax it holds.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("金额合计：￥44.14元其中税款：6.14大写金额：肆拾肆元壹角肆分")}));
        QVERIFY(ptest::keepPicture(renderPage(out.last().doc, 0, 100), QStringLiteral("reshow_print_") + TestDb::backendName()));

        // Back on the stored order: a print prints it as stored, without a save.
        f.CodeEdit->setText(number);
        // The first print saved the order, so its number can be looked up again; it is not
        // completed and "存盘" stays enabled.
        f.findBitBtnClick();
        QCOMPARE(f.CodeEdit->text(), number);
        QVERIFY(f.okBitBtn->isEnabled());
        // Changed in the box but not saved: both the table and the second print must still show
        // the old status.
        f.statusBox->setEditText(QStringLiteral("改了没存"));
        t.dialogs().reset();
        QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(out.jobs().size(), 2);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name")).toString(), QStringLiteral("等客户回电"));
        QVERIFY(out.last().doc.textLines().join(u'\n').contains(QStringLiteral("等客户回电")));

        // Completed by "存盘": locked, its own boxes too.
        f.statusBox->setEditText(billform::completedStatus());
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name")).toString(), billform::completedStatus());
        // The save leads on to a blank order, so the completed one has to be opened again before
        // its lock can be seen.
        f.toreshow(number);
        for (QWidget* w : std::initializer_list<QWidget*>{f.okBitBtn, f.addBitBtn, f.deleteBitBtn, f.writeBitBtn, f.deleteBitBtn1,
                                                          f.statusBox, f.jhDateTimePicker, f.xfdmEdit})
            QVERIFY(!w->isEnabled());
        // Starting another order stays possible, since the lock covers the completed one and not
        // the window.
        QVERIFY(f.appendBitBtn->isEnabled());
        f.FormClose();
    }
};

QTEST_MAIN(TestReshowForm)
#include "tst_reshow_form.moc"
