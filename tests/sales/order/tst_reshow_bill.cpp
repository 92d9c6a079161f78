// The sales order through its handlers: a save with its lines and no stock,
// the open order saved again in place, a taken number refused, the two
// after-save paths, the lock of a completed order (not carried to the next),
// the deletion of the open order, the checks in their order, the customer
// code box, and the order offered to the sales bill until it is completed.
#include "core/grobals.h"
#include "platform/forms.h"
#include "sales/show_bill.h"
#include "order_fixture.h"

#include <QtTest>

using namespace ptest;
using namespace order_test;

namespace {

// Runs the sales order bill through its handlers, without a window, and reads the outcome back
// with SQL: reshow_name holds one header per order, reshow_all its lines. Each test makes its own
// TestDb and SalesOrderBill and passes them through openOrder first. The bill is then filled by
// the fixture's helpers, or by saveOrder where a stored order is just the starting point. The
// dialog record is reset right before a step under test, so the texts compared afterwards stem
// from that step.
const QString kFirst = QStringLiteral("XS-2612140001");
// The prefix is the department's short code xs in capitals and the last four digits count on, so a
// second order of the day is expected under 0002 once 0001 is stored.
const QString kSecond = QStringLiteral("XS-2612140002");

// The seed goes first, so that the bill opens on a database that already has its department,
// handler, customers and goods. The return type is void because a failing QVERIFY leaves its
// function with a bare return.
void openOrder(TestDb& t, reshow::SalesOrderBill& f)
{
    QVERIFY(seedOrders(t));
    ptest::open(t, f);
}

// Saves an order of two lines with a status under the proposed number.
void saveOrder(TestDb& t, reshow::SalesOrderBill& f, const QString& status)
{
    // After a save the next number is proposed; the department chosen again
    // would propose the day's first one.
    const QString proposed = f.header().number;
    // fillOrder runs departmentBoxChange, which puts a proposal of its own in the number, so the
    // number standing there had to be read beforehand. When none stood there, the department's
    // proposal is kept.
    fillOrder(f, status);
    if (!proposed.isEmpty())
        f.header().number = proposed;
    typeTwoLines(f);
    t.dialogs().reset();
    QVERIFY(f.okBitBtnClick());
    QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
}

}  // namespace

// QtTest runs the private slots as tests; one with a matching _data slot runs once per row of that
// table, each time with a new database and bill.
class TestReshowBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after every test and every data row, even one that stopped at a failure,
    // so a picker left registered cannot answer in the next one.
    void cleanup() { plat::forms().remove(kCustomerPicker); }

    void aSaveWritesTheOrderAndNoStock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        fillOrder(f, QStringLiteral("未完成"));
        QCOMPARE(f.header().number, kFirst);
        f.setJhDate(QDate(2026, 12, 20));
        f.header().explain = QStringLiteral("年底送到");
        typeTwoLines(f);
        // The total is checked before the save, so a wrong sum shows up apart from a wrong write:
        // 30 + 5.1 + 4.5 + 0.58 = 40.18.
        QVERIFY(f.All_money11());
        QCOMPARE(f.header().total, QStringLiteral("40.18"));
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));

        QCOMPARE(count(t, QStringLiteral("reshow_name")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from reshow_name")).toString(), QStringLiteral("K001"));
        // QCOMPARE compares doubles with a relative tolerance, so an amount read back from the
        // database need not match to the last bit.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from reshow_name")).toDouble(), 40.18);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name")).toString(), QStringLiteral("未完成"));
        QCOMPARE(t.scalar(QStringLiteral("select explain from reshow_name")).toString(), QStringLiteral("年底送到"));
        QCOMPARE(t.scalar(QStringLiteral("select input_name from reshow_name")).toString(), kSuper);
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select jh_date from reshow_name"))), QDate(2026, 12, 20));
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select date1 from reshow_name"))), kDay);
        QCOMPARE(count(t, QStringLiteral("reshow_all")), 2);
        QCOMPARE(t.scalar(QStringLiteral("select rate from reshow_all where wz_code='G2'")).toDouble(), 90.0);
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from reshow_all where wz_code='G2'")).toDouble(), 4.5);
        // 2 × 2.5 at 90 % is 4.5, and 13 % of that is 0.585, stored as 0.58; with 0.59 the order's
        // total would come to 40.19.
        QCOMPARE(t.scalar(QStringLiteral("select tax_money from reshow_all where wz_code='G2'")).toDouble(), 0.58);
        QCOMPARE(t.scalar(QStringLiteral("select all_money from reshow_all where wz_code='G1'")).toDouble(), 35.1);
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select date1 from reshow_all where wz_code='G1'"))), kDay);
        QCOMPARE(count(t, QStringLiteral("kc_name_all")), 0);
    }

    // Any status but "已交货": a blank order under the next number, the
    // dates kept.  "已交货": the day's last order under its own number.
    void afterTheSave_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("blank");
        // 等客户回电 is free text, not one of the listed statuses, and must take the same path as 未完成.
        QTest::newRow("未完成") << QStringLiteral("未完成") << true;
        QTest::newRow("typed") << QStringLiteral("等客户回电") << true;
        QTest::newRow("已交货") << QStringLiteral("已交货") << false;
    }
    void afterTheSave()
    {
        QFETCH(QString, status);
        QFETCH(bool, blank);
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        // An earlier order of the day, so that the last is not the first.
        QVERIFY(t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm, status) values ('XS-2612140000', ?, 'K002', '未完成')"),
                       {kDay}));
        // The date handler brings up the day's orders again, now with the inserted one, and the
        // append then leaves that order for a new one.
        f.DateTimePicker1Change();
        f.appendBitBtnClick();
        // With the number empty, saveOrder takes the department's proposal, which is 0001 after
        // the stored 0000.
        f.header().number.clear();
        f.setJhDate(QDate(2026, 12, 30));
        f.header().inputDate = QDate(2026, 12, 13);
        saveOrder(t, f, status);
        if (blank) {
            QCOMPARE(f.header().number, kSecond);
            QCOMPARE(f.state(), billform::BillForm::State::New);
            QVERIFY(f.okEnabled());
            QVERIFY(f.header().partner.isEmpty() && f.header().department.isEmpty() && f.status().isEmpty());
            // A blank order still has one line, without goods, so the list holds one empty text
            // and is not empty itself.
            QCOMPARE(goodsOf(f), QStringList{QString()});
            QCOMPARE(f.header().date, kDay);
            QCOMPARE(f.header().inputDate, QDate(2026, 12, 13));
            QCOMPARE(f.jhDate(), QDate(2026, 12, 30));
        } else {
            QCOMPARE(f.header().number, kFirst);
            // The bill must hold the order as loaded, not as a new one; otherwise the save below
            // would be refused because its number is already stored.
            QCOMPARE(f.loadedNumber(), kFirst);
            QCOMPARE(f.status(), status);
            QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
            // "存盘" again stores it once more in place, never as a copy.
            QVERIFY(f.okBitBtnClick());
            QCOMPARE(count(t, QStringLiteral("reshow_name")), 2);
        }
        // The earlier order was inserted without lines, so two is right on both paths. A second
        // save that added its lines instead of replacing them would give four.
        QCOMPARE(count(t, QStringLiteral("reshow_all")), 2);
    }

    // The open order saved again replaces its header and lines; a new order
    // under a stored number is refused and changes nothing.
    void theOpenOrderIsSavedInPlace()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        saveOrder(t, f, QStringLiteral("未完成"));
        QVERIFY(f.tobill(kFirst));
        QVERIFY(f.okEnabled() && f.deleteBillEnabled());
        // lastSave still tells of the save made in saveOrder, although the bill has since gone on
        // to a blank order and back.
        QCOMPARE(f.lastSave().number, kFirst);
        typeNumbers(f, keyOf(f, QStringLiteral("G1")), 5);
        // deleteBitBtnClick takes out the current line, so G2 is made current first. The similarly
        // named deleteBitBtn1Click deletes the whole order.
        f.setCurrentLine(keyOf(f, QStringLiteral("G2")));
        QVERIFY(f.deleteBitBtnClick());
        f.setStatus(QStringLiteral("已发货"));
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(count(t, QStringLiteral("reshow_name")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name")).toString(), QStringLiteral("已发货"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_all where code=?"), {kFirst}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from reshow_all where code=?"), {kFirst}).toDouble(), 5.0);
        // 5 × 10 = 50 and 17 % tax of 8.5 make 58.5; the 40.18 of the first save must be gone from
        // the header too.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from reshow_name")).toDouble(), 58.5);

        // A new order typed under the stored number.
        f.appendBitBtnClick();
        f.header().number = kFirst;
        fillOrder(f, QStringLiteral("未完成"));
        // The department chosen in fillOrder proposes a number again, so the stored one has to be
        // typed after it.
        f.header().number = kFirst;
        // No other line here has the quantity 7, so the count at the end finds a line of the
        // refused order whatever number it was stored under.
        typeLine(f, QStringLiteral("G2"), 7);
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("此销售订单号已经存在，不能存盘")});
        QCOMPARE(count(t, QStringLiteral("reshow_name")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name")).toString(), QStringLiteral("已发货"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_all where wz_num=7")).toInt(), 0);
    }

    // A completed order is read-only and cannot be deleted; the next order
    // of the day, open, takes changes again.
    void theLockBelongsToTheOrderShown()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        // The completed order is saved first and so gets kFirst, the open one kSecond; the steps
        // below go from locked to open and back.
        saveOrder(t, f, QStringLiteral("已完成"));
        saveOrder(t, f, QStringLiteral("未完成"));
        f.DateTimePicker1Change();
        QCOMPARE(f.header().number, kFirst);
        QVERIFY(!f.editable() && !f.okEnabled() && !f.deleteBillEnabled() && !f.addGoodsEnabled());
        QVERIFY(f.appendEnabled());
        t.dialogs().reset();
        QVERIFY(!f.deleteBitBtn1Click());
        // The refusal comes before the confirmation: no question may have been shown, and the
        // click has returned false.
        QVERIFY(t.dialogs().shownTexts().isEmpty());
        QCOMPARE(count(t, QStringLiteral("reshow_name")), 2);
        f.nextBitBtnClick();
        QCOMPARE(f.header().number, kSecond);
        QVERIFY(f.editable() && f.okEnabled() && f.deleteBillEnabled() && f.addGoodsEnabled());
        f.priorSpeedButtonClick();
        QVERIFY(!f.editable());
    }

    void deletingTheOpenOrder_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void deletingTheOpenOrder()
    {
        QFETCH(bool, confirm);
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        saveOrder(t, f, QStringLiteral("未完成"));
        saveOrder(t, f, QStringLiteral("未完成"));
        QVERIFY(f.tobill(kFirst));
        t.dialogs().reset();
        // The answer is laid down before the click because the question is put while
        // deleteBitBtn1Click is still running; allMet then tells whether it was really asked.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), confirm ? plat::Ok : plat::Cancel, QStringLiteral("操作提示"));
        QCOMPARE(f.deleteBitBtn1Click(), confirm);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_name where code=?"), {kFirst}).toInt(), confirm ? 0 : 1);
        // Header and lines share one fate: 0 and 0 after OK, 1 and 2 after Cancel.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_all where code=?"), {kFirst}).toInt(), confirm ? 0 : 2);
        // The other order stays.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_all where code=?"), {kSecond}).toInt(), 2);
        // After a deletion the bill shows the order that is left instead of staying on the deleted
        // number.
        if (confirm)
            QCOMPARE(f.header().number, kSecond);
    }

    // The checks in their order: the first group stops at its first failure,
    // the tail reports every failure.
    void theChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("explain");
        QTest::addColumn<QStringList>("messages");
        const QString n = kFirst;
        const QString d = kDept;
        const QString h = QStringLiteral("赵六");
        const QString c = QStringLiteral("K001");
        // The number's tail checks run whatever came before.
        QTest::newRow("no number") << QString() << d << h << c << QString()
                                   << QStringList{QStringLiteral("销售订单号不能为空"), QStringLiteral("销售订单号长度必须大于4位"),
                                                  QStringLiteral("销售订单号最后4位必须为数字")};
        QTest::newRow("no department") << n << QString() << h << c << QString() << QStringList{QStringLiteral("销售部门不能为空")};
        QTest::newRow("no handler") << n << d << QString() << c << QString() << QStringList{QStringLiteral("业务员不能为空")};
        QTest::newRow("no customer") << n << d << h << QString() << QString() << QStringList{QStringLiteral("客户不能为空")};
        // Both are missing, yet the handler alone is reported, because the first group stops
        // there.
        QTest::newRow("no handler nor customer") << n << d << QString() << QString() << QString()
                                                 << QStringList{QStringLiteral("业务员不能为空")};
        // X12a has exactly 4 characters, which is not more than 4, and its last four are not all
        // digits. 41 times 说 counts as 82, two for each character, and passes the limit of 80.
        QTest::newRow("tail") << QStringLiteral("X12a") << d << h << c << QString(41, QChar(u'说'))
                              << QStringList{QStringLiteral("说明超过80个字符，不能存盘"), QStringLiteral("销售订单号长度必须大于4位"),
                                             QStringLiteral("销售订单号最后4位必须为数字")};
        // 40 characters count as 80, so the limit itself is still allowed.
        QTest::newRow("80 bytes pass") << n << d << h << c << QString(40, QChar(u'说')) << QStringList{};
    }
    void theChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QString, customer);
        QFETCH(QString, explain);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        // The lines are there so that the refusal of an order without data cannot mix with the
        // messages of the row.
        typeTwoLines(f);
        f.header().number = number;
        // Setting the field does not run departmentBoxChange, so the number of the row is not
        // replaced by a proposal.
        f.header().department = department;
        f.header().handler = handler;
        if (!customer.isEmpty())
            pickCustomer(f, customer);
        f.header().explain = explain;
        PTEST_VERIFY(expectChecks(f, nullptr, messages));
        QCOMPARE(count(t, QStringLiteral("reshow_name")), messages.isEmpty() ? 1 : 0);
    }

    void anOrderWithoutLinesIsNotSaved()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        // The header is filled in completely, which leaves the missing lines as the one reason to
        // refuse.
        fillOrder(f, QStringLiteral("未完成"));
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有数据, 不能存盘")});
        QCOMPARE(count(t, QStringLiteral("reshow_name")), 0);
    }

    // "客户代码": a code of the customer table puts that customer in; any
    // other text changes nothing.
    void theCustomerCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("customer");
        QTest::newRow("K002") << QStringLiteral("K002") << QStringLiteral("西城商店");
        QTest::newRow("lower case") << QStringLiteral("k002") << QStringLiteral("西城商店");
        // K00 begins both stored codes but equals neither, so a customer is not taken from a
        // half-typed code.
        QTest::newRow("unknown") << QStringLiteral("K00") << QStringLiteral("东方商行");
        QTest::newRow("empty") << QString() << QStringLiteral("东方商行");
    }
    void theCustomerCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, customer);
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        // K001 is put in first, so that "changes nothing" can be told from "was empty anyway".
        pickCustomer(f, QStringLiteral("K001"));
        f.partnerCodeChange(typed);
        QCOMPARE(f.header().partner, customer);
        // The code in the header belongs to the customer, not to the typing: after K00 it is still
        // K001, and after k002 it is the stored K002.
        QCOMPARE(f.header().partnerCode, customer == u"东方商行" ? QStringLiteral("K001") : QStringLiteral("K002"));
    }

    // The sales bill offers the customer's orders until one is completed,
    // and billing an order leaves it as it is.
    void offeredToTheSalesBillUntilCompleted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        reshow::SalesOrderBill f(t.g());
        openOrder(t, f);
        saveOrder(t, f, QStringLiteral("未完成"));
        saveOrder(t, f, QStringLiteral("已发货"));
        // An open order of the other customer, which the box must leave out. It is inserted after
        // both saves, so they keep the numbers kFirst and kSecond.
        QVERIFY(t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm, status) values ('XS-2612149999', ?, 'K002', '未完成')"),
                       {kDay}));
        sales::SalesBill sale(t.g());
        ptest::open(t, sale);
        pickCustomer(sale, QStringLiteral("K001"));
        QStringList orders;
        QVERIFY(sale.orderBoxEnter(&orders));
        QCOMPARE(orders, (QStringList{kFirst, kSecond}));
        QVERIFY(sale.orderBoxChange(kFirst));
        QCOMPARE(goodsOf(sale), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));

        QVERIFY(f.tobill(kFirst));
        f.setStatus(billform::completedStatus());
        QVERIFY(f.okBitBtnClick());
        QVERIFY(sale.orderBoxEnter(&orders));
        // The same list is passed in again and must come back replaced, not added to.
        QCOMPARE(orders, QStringList{kSecond});
        // Two orders of two lines: neither taking kFirst into the sales bill nor saving it as
        // completed may add or remove a line.
        QCOMPARE(count(t, QStringLiteral("reshow_all")), 4);
    }
};

// Supplies main with the application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReshowBill)
#include "tst_reshow_bill.moc"
