// The purchase order form as the operator meets it: the order's own header
// boxes (status list on entering, typed status, delivery date) through a
// save and back, the lock of a completed order, "打印" on an empty order.
#include "pictures.h"
#include "core/grobals.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "purchasing/ui/cbuy1_store.h"
#include "bills/ui/line_editor_form.h"
#include "bill_fixture.h"
#include "window_events.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ptest;

namespace {

void seed(TestDb& t)
{
    MasterData m = billForms();
    m.stores.clear();  // an order has no warehouse
    QVERIFY(ptest::seed(t, m));
}

}  // namespace

class TestBuy1Form : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        plat::forms().remove(QStringLiteral("Tbuy1Form"));
        plat::forms().remove(QStringLiteral("Tbuy1_inForm"));
        plat::forms().remove(QStringLiteral("Tbuy1printForm"));
    }

    // The status chosen from the box's open list, by keys and by mouse,
    // stays: the focus coming back from the list does not empty the box.
    void aStatusChosenFromTheListStays()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        Tbuy1Form f(t.g());
        f.FormActivate();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QVERIFY(chooseByKeys(nullptr, f.statusBox, QStringLiteral("已完成")));
        QCOMPARE(f.statusBox->currentText(), QStringLiteral("已完成"));
        f.departmentBox->setFocus(Qt::OtherFocusReason);
        QVERIFY(chooseByMouse(f.statusBox, QStringLiteral("未完成")));
        QCOMPARE(f.statusBox->currentText(), QStringLiteral("未完成"));
    }

    void theOrdersOwnBoxesGoAndComeBack()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        ScriptedLineEditor editor;
        t.g().setOperator(kSuper);
        registerPurchaseOrderForms(t.g());
        Tbuy1Form f(t.g());
        f.FormActivate();
        const QDate today = QDate::currentDate();
        QCOMPARE(f.windowTitle().section(u'-', 0, 0), QStringLiteral("采购订购单"));
        QCOMPARE(f.jhDateTimePicker->date(), today);
        QCOMPARE(f.statusBox->currentText(), QString());
        // No warehouse, no order import, no payment.
        QVERIFY(!f.storeBox && !f.orderBox && !f.paymentBitBtn);

        f.departmentBox->setEditText(QStringLiteral("采购部"));
        const QString number = f.CodeEdit->text();
        QVERIFY(number.startsWith(u"CG-"));
        f.name1Box->setEditText(QStringLiteral("张三"));
        pickSupplier(f, {QStringLiteral("C00001")});
        pickGoods(f, {QStringLiteral("G1"), QStringLiteral("G2")});
        QCOMPARE(f.linesModel()->rowCount(), 2);
        QVERIFY(f.linesModel()->setData(f.linesModel()->index(0, 4), QStringLiteral("10")));
        QVERIFY(f.linesModel()->setData(f.linesModel()->index(1, 4), QStringLiteral("2")));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("31.69"));
        // "编辑商品": the line editor registered for the order, on the second line.
        f.DBGrid1->setCurrentIndex(f.linesModel()->index(1, 0));
        editor.edit = [](TlineEditorForm& e) {
            QCOMPARE(e.wz_codeEdit->text(), QStringLiteral("G2"));
            e.typeInto(e.wz_numEdit, QStringLiteral("3"));
            e.okBitBtn->click();
        };
        f.writeBitBtnClick();
        QCOMPARE(editor.shown, 1);
        QCOMPARE(f.linesModel()->data(f.linesModel()->index(1, 4)).toString(), QStringLiteral("3"));
        QCOMPARE(f.linesModel()->data(f.linesModel()->index(0, 4)).toString(), QStringLiteral("10"));
        QVERIFY(f.linesModel()->setData(f.linesModel()->index(1, 4), QStringLiteral("2")));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("31.69"));

        // Entering the status box empties it and lists the statuses.
        f.statusBox->setEditText(QStringLiteral("旧的"));
        enter(f.statusBox);
        QCOMPARE(items(f.statusBox), (QStringList{QStringLiteral("未完成"), QStringLiteral("已发货"), QStringLiteral("已完成")}));
        QCOMPARE(f.statusBox->currentText(), QString());
        // Coming back from its own list or from another window is not entering it.
        f.statusBox->setCurrentIndex(0);
        enter(f.statusBox, Qt::PopupFocusReason);
        enter(f.statusBox, Qt::ActiveWindowFocusReason);
        QCOMPARE(f.statusBox->currentText(), QStringLiteral("未完成"));
        enter(f.statusBox);
        QCOMPARE(f.statusBox->currentText(), QString());
        t.dialogs().reset();
        f.okBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("订单状况空，不能存盘")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name")).toInt(), 0);

        // A status typed by hand and a delivery date.
        f.statusBox->setEditText(QStringLiteral("等供应商回电"));
        f.jhDateTimePicker->setDate(today.addDays(10));
        t.dialogs().reset();
        f.okBitBtnClick();
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {number}).toString(),
                 QStringLiteral("等供应商回电"));
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select jh_date from buy1_name where code=?"), {number})), today.addDays(10));
        // On screen as stored, and still open.
        QCOMPARE(f.CodeEdit->text(), number);
        QVERIFY(f.okBitBtn->isEnabled() && f.statusBox->isEnabled() && f.jhDateTimePicker->isEnabled());

        // A new order: the status box is emptied by the next load, not by the new order.
        f.appendBitBtnClick();
        QCOMPARE(f.linesModel()->rowCount(), 0);
        f.jhDateTimePicker->setDate(today.addDays(1));
        f.refreshBitBtnClick();
        // The order comes back with its own boxes.
        QCOMPARE(f.CodeEdit->text(), number);
        QCOMPARE(f.statusBox->currentText(), QStringLiteral("等供应商回电"));
        QCOMPARE(f.jhDateTimePicker->date(), today.addDays(10));

        // Completed: locked, its boxes too.
        enter(f.statusBox);
        f.statusBox->setCurrentIndex(items(f.statusBox).indexOf(QStringLiteral("已完成")));
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {number}).toString(), QStringLiteral("已完成"));
        for (QWidget* w : std::initializer_list<QWidget*>{f.okBitBtn, f.addBitBtn, f.deleteBitBtn, f.writeBitBtn, f.deleteBitBtn1,
                                                          f.statusBox, f.jhDateTimePicker})
            QVERIFY(!w->isEnabled());
        QVERIFY(f.appendBitBtn->isEnabled());
        QVERIFY(!(f.linesModel()->flags(f.linesModel()->index(0, 4)) & Qt::ItemIsEditable));

        // What the form looks like.
        f.resize(1100, 560);
        QVERIFY(ptest::keepPicture(f.grab(), QStringLiteral("buy1_form_") + TestDb::backendName()));

        // "打印" on an order without lines.
        f.appendBitBtnClick();
        t.dialogs().reset();
        f.printBitBtn->click();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有数据不能打印")});
        f.FormClose();
    }
};

QTEST_MAIN(TestBuy1Form)
#include "tst_buy1_form.moc"
