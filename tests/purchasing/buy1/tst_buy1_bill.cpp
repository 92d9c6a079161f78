// The purchase order without a window: saving (no stock), saving the open
// order on screen again, the lock of a completed order, the checks, deleting,
// printing, the status list, the line tools that differ from the stock-in
// bill, the CSV import, closing, and the stock-in bill importing an order.
#include "core/grobals.h"
#include "purchasing/stockin_bill.h"
#include "core/messages.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "bills/line_editor.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/ui/cbuy1_store.h"
#include "bill_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using billform::BillForm;
using buy1::PurchaseOrderBill;
using namespace ptest;

namespace {

// The two numbers differ only in their last four digits: with kFirst stored, the next new order is
// proposed kSecond. The tests rely on this, so an order saved out of turn would shift the expected
// numbers.
const QString kFirst = QStringLiteral("CG-2612140001");
const QString kSecond = QStringLiteral("CG-2612140002");
// Of the statuses used here only kDone locks an order. Any other text, such as 部分到货, is stored as
// typed and leaves the order open for another save.
const QString kOpen = QStringLiteral("未完成");
const QString kDone = QStringLiteral("已完成");
// An order has no warehouse; its supplier is the second one; the number
// stays as the form proposed it.
const HeaderValues kHeader{.store = QString(),
                           .partner = QStringLiteral("华东五金"),
                           .partnerCode = QStringLiteral("C00002"),
                           .departmentBoxChange = false};

// Prices and rates are chosen so that rounding shows. One G3 is 0.125 in money, stored as 0.12,
// and 10% tax of 0.0125, stored as 0.01. The line total is the sum of the rounded parts, 0.13,
// where rounding 0.1375 once would give 0.14. Changing a price or rate here changes the expected
// amounts in most of the tests.
void seed(TestDb& t)
{
    MasterData m = billForms();
    m.goods = {{"G1", "螺丝", "M6", "个", 2.5, 17.0, "6901", "A-1"},
               {"G2", "螺母", "M6", "个", 1.22, 0.0, "6902"},
               {"G3", "垫片", {}, "片", 0.125, 10.0, "6903"}};
    // With no warehouse in the master data, a save that asked for one could not succeed. The
    // stock-in test at the end adds its own.
    m.stores.clear();
    m.suppliers << Supplier{"C00002", "华东五金"};
    QVERIFY(ptest::seed(t, m));
}

// A new order of the test's day, entered and saved.
bool saveOrder(PurchaseOrderBill& f, const QString& status, const QList<QPair<QString, double>>& lines)
{
    // The order must be begun first, since the header, status and lines that follow belong to the
    // one on screen. The lines are typed last, after the number is settled.
    f.appendBitBtnClick();
    fillHeader(f, kHeader);
    // kHeader keeps fillHeader from running the department change, so the number is asked for
    // here, and only when beginning the order left it empty. A number already proposed is not
    // replaced.
    if (f.header().number.isEmpty())
        f.departmentBoxChange();
    f.setStatus(status);
    for (const auto& l : lines)
        typeLine(f, l.first, l.second);
    // The result is that of the save itself, so a caller can tell a refused order from a stored
    // one. After a successful save the order stays loaded.
    return f.okBitBtnClick();
}

// The stored lines of an order: "goods quantity all_money", in stored order.
QStringList storedLines(TestDb& t, const QString& number)
{
    // The rows are sorted by goods code, so the result does not depend on the order in which lines
    // were entered. Numbers are printed without trailing zeros: a total of 1.10 reads "1.1", a
    // quantity of 10 reads "10".
    QList<QSqlRecord> rows;
    // A failed query gives one odd entry instead of an empty list. A test that expects no lines
    // after a delete then fails, as its size is 1 and not 0.
    if (!t.db().select(QStringLiteral("select wz_code, wz_num, all_money from buy1_all where code=? order by wz_code"), {number}, &rows))
        return {QStringLiteral("failed")};
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.value(0).toString()).arg(r.value(1).toDouble()).arg(r.value(2).toDouble());
    return out;
}

}  // namespace

// Each test builds its own database, seeds it and opens a form on it, so no test depends on what
// another stored. Answers and messages go through the database fixture's dialogs, which are reset
// just before the step whose messages matter.
class TestBuy1Bill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row. The hooks are looked up by
    // form name and outlive a single form, so hooks left by one test would otherwise act in the
    // next.
    void cleanup() { billform::hooks(QStringLiteral("Tbuy1Form")) = billform::Hooks(); }

    // ---- saving ----------------------------------------------------------------------------------
    void savingWritesTheOrderAndNoStock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        // The delivery date starts at today; a day without orders keeps it.
        QCOMPARE(f.jhDate(), QDate::currentDate());
        // A new form has no status, and a save refuses an empty one, so each order must be given a
        // status before it is stored.
        QCOMPARE(f.status(), QString());
        t.dialogs().reset();
        // With no order stored for the day, stepping forward only reports that there is none. It
        // must leave the form usable, because the entry below goes on in the same form.
        f.nextBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有采购订货单")});
        f.appendBitBtnClick();
        fillHeader(f, kHeader);
        // This call proposes the number. The header was filled without it, so the number compared
        // next comes from here and not from fillHeader.
        f.departmentBoxChange();
        QCOMPARE(f.header().number, kFirst);
        f.setStatus(kOpen);
        f.setJhDate(kDay.addDays(7));
        f.header().explain = QStringLiteral("年底备货");
        typeLine(f, QStringLiteral("G1"), 10);
        // A typed goods code is looked up in its row and no blank row follows.
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G1")});
        typeLine(f, QStringLiteral("G3"), 1);
        // G1 is 10 × 2.5 = 25 plus 17% tax of 4.25, which is 29.25. G3 adds 0.12 + 0.01 = 0.13,
        // giving 29.38. The header total adds up the rounded lines.
        QCOMPARE(f.header().total, QStringLiteral("29.38"));
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));

        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select * from buy1_name"), {}, &rows));
        QCOMPARE(rows.size(), 1);
        const QSqlRecord& h = rows.first();
        QCOMPARE(h.value(QStringLiteral("code")).toString(), kFirst);
        QCOMPARE(plat::toDate(h.value(QStringLiteral("date1"))), kDay);
        // The entry date is the real current day, while date1 is the bill's own day. The two are
        // checked apart so that one cannot be stored in place of the other.
        QCOMPARE(plat::toDate(h.value(QStringLiteral("input_date"))), QDate::currentDate());
        QCOMPARE(plat::toDate(h.value(QStringLiteral("jh_date"))), kDay.addDays(7));
        QCOMPARE(h.value(QStringLiteral("status")).toString(), kOpen);
        QCOMPARE(h.value(QStringLiteral("gfdm")).toString(), QStringLiteral("C00002"));
        QCOMPARE(h.value(QStringLiteral("name1")).toString(), QStringLiteral("张三"));
        // The operator who entered the order is stored apart from the handler named in its header,
        // so input_name and name1 differ here.
        QCOMPARE(h.value(QStringLiteral("input_name")).toString(), kSuper);
        QCOMPARE(h.value(QStringLiteral("department")).toString(), QStringLiteral("采购部"));
        QCOMPARE(h.value(QStringLiteral("explain")).toString(), QStringLiteral("年底备货"));
        QCOMPARE(h.value(QStringLiteral("all_money")).toDouble(), 29.38);
        QCOMPARE(storedLines(t, kFirst), (QStringList{QStringLiteral("G1 10 29.25"), QStringLiteral("G3 1 0.13")}));
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select min(date1) from buy1_all"))), kDay);
        // The tax of one G3 is 10% of 0.125 = 0.0125, stored as 0.01.
        QCOMPARE(t.scalar(QStringLiteral("select tax_money from buy1_all where wz_code='G3'")).toDouble(), 0.01);
        // No stock, no stock-in bill.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 0);
        // An order only announces goods. Neither the stock table nor the stock-in headers may gain
        // a row, or the goods would be counted before they arrive.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 0);

        // The saved order stays on screen, open, under its own number.
        QCOMPARE(f.state(), BillForm::State::Stored);
        // The loaded number marks the order as a stored one. A further save then replaces the rows
        // under that number and does not begin another order.
        QCOMPARE(f.loadedNumber(), kFirst);
        QCOMPARE(f.header().number, kFirst);
        QVERIFY(f.okEnabled() && f.deleteBillEnabled() && f.addGoodsEnabled());
        QCOMPARE(f.status(), kOpen);
        QCOMPARE(f.jhDate(), kDay.addDays(7));
        QCOMPARE(f.header().partner, QStringLiteral("华东五金"));
    }

    void theOpenOrderOnScreenIsSavedAgain()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 10}, {QStringLiteral("G2"), 5}}));
        // The second order serves as a witness: after the first one has been rewritten twice, its
        // single line must still be there unchanged.
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G2"), 1}}));
        QCOMPARE(f.loadedNumber(), kSecond);
        f.firstBitBtnClick();
        QCOMPARE(f.loadedNumber(), kFirst);

        // New quantity, one line gone, one added, a status typed by hand, a later delivery.
        QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), 3));
        f.setCurrentLine(keyOf(f, QStringLiteral("G2")));
        // This deletes the current line of the grid, not the order, which is the task of
        // deleteBitBtn1Click. The current line must therefore be set first.
        QVERIFY(f.deleteBitBtnClick());
        typeLine(f, QStringLiteral("G3"), 1);
        f.setStatus(QStringLiteral("部分到货"));
        f.setJhDate(kDay.addDays(30));
        // The second round saves with nothing changed. It would show a save that adds rows where
        // it should replace them, or one that loses its hold on the loaded number after the first
        // save.
        for (int round = 0; round < 2; ++round) {
            t.dialogs().reset();
            QVERIFY(f.okBitBtnClick());
            QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
            // Replaced, never copied: one header, the lines on screen.
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name where code=?"), {kFirst}).toInt(), 1);
            // Three G1 cost 7.50 plus tax of 1.275, rounded to 1.28, which makes 8.78. G2 is gone
            // and G3 is new, so the stored lines follow the screen and not the earlier order.
            QCOMPARE(storedLines(t, kFirst), (QStringList{QStringLiteral("G1 3 8.78"), QStringLiteral("G3 1 0.13")}));
            QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {kFirst}).toString(),
                     QStringLiteral("部分到货"));
            QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select jh_date from buy1_name where code=?"), {kFirst})), kDay.addDays(30));
            // The header's total is written again with the lines: 8.78 + 0.13 = 8.91.
            QCOMPARE(t.scalar(QStringLiteral("select all_money from buy1_name where code=?"), {kFirst}).toDouble(), 8.91);
            QCOMPARE(f.header().number, kFirst);
        }
        // The other order is untouched; nothing else was stored.
        QCOMPARE(storedLines(t, kSecond), QStringList{QStringLiteral("G2 1 1.22")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name")).toInt(), 2);
    }

    void aCompletedOrderIsLockedAndTheNextOneIsNot()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        QVERIFY(saveOrder(f, kDone, {{QStringLiteral("G1"), 2}}));
        // Saved as completed: locked at once.
        QVERIFY(!f.okEnabled());
        // Beginning a new order stays possible while a completed one is on screen, and the lock
        // must not pass on to it, or this save would fail.
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G2"), 4}}));

        // The lock must close every way of changing the order at once: saving, the three line
        // tools, deleting the bill and editing cells. Beginning a new order is left out, as it
        // does not touch the locked one.
        auto locked = [&f] {
            return !f.okEnabled() && !f.addGoodsEnabled() && !f.deleteGoodsEnabled() && !f.editGoodsEnabled() &&
                   !f.deleteBillEnabled() && !f.editable();
        };
        // This is written out and not taken as the negation of locked(), which would already be
        // true if a single one of these were enabled.
        auto unlocked = [&f] {
            return f.okEnabled() && f.addGoodsEnabled() && f.deleteGoodsEnabled() && f.editGoodsEnabled() && f.deleteBillEnabled() &&
                   f.editable();
        };
        f.firstBitBtnClick();
        QCOMPARE(f.loadedNumber(), kFirst);
        QVERIFY(locked());
        QVERIFY(f.appendEnabled());
        // Nothing of a locked order changes.
        QVERIFY(!f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), 9));
        // Putting the box back to open must not lift the lock. The save is still refused, and the
        // stored status and lines checked below stay as they were.
        f.setStatus(kOpen);
        QVERIFY(!f.okBitBtnClick());
        QVERIFY(!f.deleteBitBtn1Click());
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {kFirst}).toString(), kDone);
        QCOMPARE(storedLines(t, kFirst), QStringList{QStringLiteral("G1 2 5.85")});

        // The next order is open by its own status, whatever was shown before.
        f.nextBitBtnClick();
        QCOMPARE(f.loadedNumber(), kSecond);
        QVERIFY(unlocked());
        // The lock is judged anew for each order shown. Stepping back to the completed one locks
        // the form again, and finding or stepping to the open one releases it, so each way of
        // loading an order is tried.
        f.priorSpeedButtonClick();
        QVERIFY(locked());
        f.header().number = kSecond;
        f.findBitBtnClick();
        QVERIFY(unlocked());
        f.lastBitBtnClick();
        QVERIFY(unlocked());

        // Completing the open order locks it.
        f.setStatus(kDone);
        QVERIFY(f.okBitBtnClick());
        QVERIFY(locked());
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {kSecond}).toString(), kDone);
    }

    // ---- rights and other forms --------------------------------------------------------------------
    void rights_data()
    {
        QTest::addColumn<QString>("menu2");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("enters");
        // Only the entry right on the order's own menu entry counts. The query right does not
        // allow entry, and the entry right on the stock-in bill does not carry over to the order.
        QTest::newRow("entry on the order") << QStringLiteral("buy1") << QStringLiteral("录入") << true;
        QTest::newRow("query on the order") << QStringLiteral("buy1") << QStringLiteral("查询") << false;
        QTest::newRow("entry on the stock-in bill") << QStringLiteral("in") << QStringLiteral("录入") << false;
    }
    void rights()
    {
        QFETCH(QString, menu2);
        QFETCH(QString, right);
        QFETCH(bool, enters);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The operator is given exactly this one right, so whatever the form allows beyond reading
        // must come from it. The row has to exist before the form is opened under that name.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '王五', 'x', ?, ?)"),
                       {menu2, right}));
        PurchaseOrderBill f(t.g());
        open(t, f, QStringLiteral("王五"));
        QCOMPARE(f.appendEnabled(), enters);
        QCOMPARE(f.okEnabled(), enters);
        // The disabled buttons are not the whole guard: without the right, a line typed straight
        // into the grid must not be taken either.
        typeLine(f, QStringLiteral("G1"), 1);
        QCOMPARE(goodsOf(f) == QStringList{QStringLiteral("G1")}, enters);
    }

    void buttonsOpenTheirForms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("查找单据") << QStringLiteral("Tbuy1_cxForm");
        QTest::newRow("进货单价查询") << QStringLiteral("Tgfdm_priceForm");
        QTest::newRow("帮助") << QStringLiteral("TremarksForm");
    }
    void buttonsOpenTheirForms()
    {
        QFETCH(QString, form);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        // This counter hides the helper shown(t) that other tests call, so the messages are
        // compared here without it.
        int shown = 0;
        plat::FormStandIn standIn(form, [&shown](const QVariantMap&) {
            ++shown;
            return 1;
        });
        t.dialogs().reset();
        if (form == u"Tbuy1_cxForm")
            f.seek_cxBitBtnClick();
        else if (form == u"Tgfdm_priceForm")
            f.priceBitBtnClick();
        else
            f.helpBitBtnClick();
        QCOMPARE(shown, 1);
        QVERIFY(t.dialogs().shownTexts().isEmpty());
    }

    // ---- checks ------------------------------------------------------------------------------------
    void saveChecks_data()
    {
        QTest::addColumn<QVariantMap>("change");  // header column -> text
        QTest::addColumn<QStringList>("messages");
        const QString tooLong(41, QChar(0x4E2D));  // 82 GBK bytes
        QTest::newRow("complete") << QVariantMap() << QStringList();
        QTest::newRow("a status typed by hand") << columns({{"status", QStringLiteral("等供应商回电")}}) << QStringList();
        QTest::newRow("empty status") << columns({{"status", QString()}}) << QStringList{QStringLiteral("订单状况空，不能存盘")};
        // Both boxes are empty, but only the department is reported: the first box that fails ends
        // the checks of the boxes after it.
        QTest::newRow("empty department stops the box checks")
            << columns({{"department", QString()}, {"status", QString()}}) << QStringList{QStringLiteral("采购部门空，不能存盘")};
        QTest::newRow("empty handler") << columns({{"name1", QString()}}) << QStringList{QStringLiteral("采购人空，不能存盘")};
        QTest::newRow("empty supplier") << columns({{"gfdm", QString()}}) << QStringList{QStringLiteral("供货单位空，不能存盘")};
        // The status is empty as well, yet only the taken number is reported. The test for a
        // stored number comes before the boxes and stops them.
        QTest::newRow("another stored order's number")
            << columns({{"code", kFirst}, {"status", QString()}}) << QStringList{QStringLiteral("此采购订货单号已经存在，不能存盘")};
        // The empty status stops the box checks, but the length of the explanation and the form of
        // the number are still looked at. "CG1" has three characters, so it is both too short and
        // without four closing digits, and gives two messages.
        QTest::newRow("the last checks run after a stop")
            << columns({{"status", QString()}, {"code", QStringLiteral("CG1")}, {"explain", tooLong}})
            << QStringList{QStringLiteral("订单状况空，不能存盘"), QStringLiteral("说明超过80个字符，不能存盘"),
                           QStringLiteral("采购订货单号长度必须大于4位"), QStringLiteral("采购订货单号最后4位必须为数字")};
    }
    void saveChecks()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        // One order must already be stored, both to hold the number that a row tries to take and
        // to show that a refused save leaves it alone.
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 1}}));
        f.appendBitBtnClick();
        QCOMPARE(f.header().number, kSecond);
        f.setStatus(kOpen);
        // Only the status and a line are given here. The department, handler and supplier are not
        // filled in again, and the "complete" row still saves, so a new order keeps them from the
        // order before it.
        typeLine(f, QStringLiteral("G2"), 2);
        applyHeader(f, change);
        // The order's own box, and a supplier emptied goes with its code.
        if (change.contains(QStringLiteral("status")))
            f.setStatus(change.value(QStringLiteral("status")).toString());
        if (change.contains(QStringLiteral("gfdm")))
            f.header().partnerCode = change.value(QStringLiteral("gfdm")).toString();
        PTEST_VERIFY(expectChecks(f, nullptr, messages));
        // A refused save stores no header, so only the first order is counted. An accepted one
        // makes two.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name")).toInt(), messages.isEmpty() ? 2 : 1);
        // The stored order keeps its lines whatever was refused.
        QCOMPARE(storedLines(t, kFirst), QStringList{QStringLiteral("G1 1 2.92")});
        // A row that does not change the status falls back to kOpen, the one set above. A row that
        // does must find its own text stored unaltered.
        if (messages.isEmpty())
            QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {kSecond}).toString(),
                     change.value(QStringLiteral("status"), kOpen).toString());
    }

    // ---- deleting ----------------------------------------------------------------------------------
    void deletingTheOpenOrderOnScreen_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deletingTheOpenOrderOnScreen()
    {
        QFETCH(bool, confirm);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        // Two orders of the same day, so that after the delete there is one left to show and one
        // whose lines must survive.
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 1}, {QStringLiteral("G2"), 1}}));
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G3"), 1}}));
        // A bill of another kind under the same number stays.
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1) values (?, ?)"), {kFirst, kDay}));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num) values (?, 'G1', 1)"), {kFirst}));
        f.firstBitBtnClick();
        QVERIFY(f.deleteBillEnabled());
        t.dialogs().reset();
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), confirm ? plat::Ok : plat::Cancel, QStringLiteral("操作提示"));
        // The result follows the answer: a cancelled question returns false and leaves the header
        // and both lines in place.
        QCOMPARE(f.deleteBitBtn1Click(), confirm);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name where code=?"), {kFirst}).toInt(), confirm ? 0 : 1);
        // A failed query returns one entry, which matches neither 0 nor 2.
        QCOMPARE(storedLines(t, kFirst).size(), confirm ? 0 : 2);
        QCOMPARE(storedLines(t, kSecond), QStringList{QStringLiteral("G3 1 0.13")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 1);
        // The day is shown again: the order left.
        QCOMPARE(f.dayList(), confirm ? QStringList{kSecond} : (QStringList{kFirst, kSecond}));
        // Once the first order is gone, the form loads the one that remains. After a cancel it
        // keeps the order it had.
        QCOMPARE(f.loadedNumber(), confirm ? kSecond : kFirst);
    }

    // Whether a delete reaches the database depends on the order on screen having been stored, not
    // on the number in its box. Going by the number would delete another order here.
    void anUnsavedOrderIsOnlyDiscarded()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 1}}));
        f.appendBitBtnClick();
        typeLine(f, QStringLiteral("G2"), 1);
        // The number of the stored order typed into a new order.
        f.header().number = kFirst;
        t.dialogs().reset();
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        QVERIFY(f.deleteBitBtn1Click());
        QCOMPARE(storedLines(t, kFirst), QStringList{QStringLiteral("G1 1 2.92")});
        // With the new order discarded, the form goes back to the stored one. Its G1 line replaces
        // the G2 line that was typed.
        QCOMPARE(f.loadedNumber(), kFirst);
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G1")});
    }

    // ---- printing ----------------------------------------------------------------------------------
    void printing_data()
    {
        QTest::addColumn<QString>("order");  // "new", "incomplete", "stored", "stored, status changed", "empty"
        QTest::addColumn<QString>("printed");  // the number handed to the print form; empty: none
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a new order is saved first") << QStringLiteral("new") << kSecond << QStringList();
        QTest::newRow("an incomplete order is not printed")
            << QStringLiteral("incomplete") << QString() << QStringList{QStringLiteral("订单状况空，不能存盘")};
        QTest::newRow("a stored order prints as stored") << QStringLiteral("stored") << kFirst << QStringList();
        QTest::newRow("a change on screen is not stored by the print")
            << QStringLiteral("stored, status changed") << kFirst << QStringList();
        QTest::newRow("no lines") << QStringLiteral("empty") << QString() << QStringList{QStringLiteral("没有数据不能打印")};
    }
    void printing()
    {
        QFETCH(QString, order);
        QFETCH(QString, printed);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 1}}));
        if (order == u"new" || order == u"incomplete" || order == u"empty") {
            // The new order takes over the status of the one just saved, since none is set here
            // and the "new" row is still stored without a message. The "incomplete" row therefore
            // has to clear the status itself.
            f.appendBitBtnClick();
            if (order != u"empty")
                typeLine(f, QStringLiteral("G2"), 2);
            if (order == u"incomplete")
                f.setStatus(QString());
        } else if (order == u"stored, status changed") {
            // These changes stay on screen only. The print is handed kFirst, and the table must
            // still hold the open status and the single G1 line afterwards.
            f.setStatus(kDone);
            typeLine(f, QStringLiteral("G3"), 5);
        }
        QString given;
        int shown = 0;
        // The print form receives nothing but the number to check here, so what gets printed
        // depends on what is stored under it. That is why a new order has to be saved before this
        // form is opened.
        plat::FormStandIn print(QStringLiteral("Tbuy1printForm"), [&](const QVariantMap& args) {
            ++shown;
            given = args.value(QStringLiteral("code")).toString();
            return 1;
        });
        t.dialogs().reset();
        // The result tells whether the print form was reached: false both when the save is refused
        // and when there are no lines.
        QCOMPARE(f.printBitBtnClick(), !printed.isEmpty());
        QTEST(t.dialogs().shownTexts(), "messages");
        QCOMPARE(shown, printed.isEmpty() ? 0 : 1);
        QCOMPARE(given, printed);
        // Saved once when new; a stored order stays as stored.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name")).toInt(), order == u"new" ? 2 : 1);
        QCOMPARE(storedLines(t, kFirst), QStringList{QStringLiteral("G1 1 2.92")});
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {kFirst}).toString(), kOpen);
        if (order == u"new") {
            QCOMPARE(storedLines(t, kSecond), QStringList{QStringLiteral("G2 2 2.44")});
            // A second print prints the same order again, nothing copied.
            QVERIFY(f.printBitBtnClick());
            QCOMPARE(given, kSecond);
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name")).toInt(), 2);
        }
    }

    // ---- the status list ---------------------------------------------------------------------------
    void statusListIsTheOptionListInItsOrder()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Rows of other lists and blanks are not statuses.
        QVERIFY(t.exec(QStringLiteral("insert into base (jh_status) values ('')")));
        QVERIFY(t.exec(QStringLiteral("insert into base (jh_status) values ('部分到货')")));
        QVERIFY(t.exec(QStringLiteral("insert into base (sex) values ('其他')")));
        PurchaseOrderBill f(t.g());
        open(t, f);
        f.setStatus(kOpen);
        QStringList items;
        QVERIFY(f.statusBoxEnter(&items));
        QCOMPARE(items, (QStringList{QStringLiteral("未完成"), QStringLiteral("已发货"), QStringLiteral("已完成"),
                                     QStringLiteral("部分到货")}));
        // Entering the box empties it: the status is chosen again before a save.
        QCOMPARE(f.status(), QString());
    }

    // ---- line tools --------------------------------------------------------------------------------
    void scanningGivesNoQuantity()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        // The scan box takes a barcode or a goods code: 6901 finds G1, and G3 is found by its
        // code.
        QVERIFY(f.txm_codeEditReturn(QStringLiteral("6901")));
        QVERIFY(f.txm_codeEditReturn(QStringLiteral("G3")));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G3")}));
        // The quantity may be null or zero, as both mean that none was given. The price is still
        // filled in from the goods.
        for (const billform::Line& l : f.lines())
            QVERIFY(l.value(QStringLiteral("wz_num")).isNull() || l.value(QStringLiteral("wz_num")).toDouble() == 0);
        QCOMPARE(f.lines().first().value(QStringLiteral("wz_price")).toDouble(), 2.5);
    }

    void bomLinesComeWithoutTaxAtTheBomPrice()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The parts have names and prices of their own, different from the goods list, so the
        // checks below can tell which of the two a line was filled from.
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, in_price) values "
                                      "('P1', 'G1', '螺丝(部件)', 'M6', '个', 2.1), ('P1', 'G3', '垫片(部件)', '', '片', 0.2)")));
        PurchaseOrderBill f(t.g());
        open(t, f);
        // G3 is on the order before the parts are picked, which makes the picked G3 a duplicate.
        typeLine(f, QStringLiteral("G3"), 1);
        f.setCurrentLine(QString());
        plat::FormStandIn bomPicker(kBomPicker, handsBack({QStringLiteral("G1"), QStringLiteral("G3")}));
        t.dialogs().reset();
        // A duplicate does not end the import. G3 is reported and left out, G1 is added after the
        // existing line, and the call still returns true.
        QVERIFY(f.in_bomBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("G3数据重复,不能存盘")});
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G3"), QStringLiteral("G1")}));
        const billform::Line l = f.lines().last();
        QCOMPARE(l.value(QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝(部件)"));
        QCOMPARE(l.value(QStringLiteral("wz_price")).toDouble(), 2.1);
        // The goods' own rate is 17: a BOM line has none.
        QCOMPARE(l.value(QStringLiteral("tax_rate")).toDouble(), 0.0);
        // The goods picker has no warehouse to pass on.
        QVERIFY(pickGoods(f, {QStringLiteral("G2")}));
        // The start value is one the form would not write, so an empty result proves that the
        // warehouse was really passed on as empty and not just left untouched.
        QString warehouse = QStringLiteral("unset");
        QVERIFY(picker::readCodeFile1(&warehouse));
        QCOMPARE(warehouse, QString());
    }

    void theLineEditorChangesTheThirdLineOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        PurchaseOrderBill f(t.g());
        open(t, f);
        QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 1}, {QStringLiteral("G2"), 2}, {QStringLiteral("G3"), 3}}));
        const QList<billform::Line> before = f.lines();
        QCOMPARE(before.size(), 3);
        // The column a2 holds the key by which a line is found. The editor works on the form's
        // current line, so this must be set before it is activated.
        f.setCurrentLine(before[2].value(QStringLiteral("a2")).toString());
        billform::LineEditor e(f);
        e.FormActivate();
        QVERIFY(!e.adding());
        QCOMPARE(e.box(QStringLiteral("wz_code")), QStringLiteral("G3"));
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("8"));
        // Setting a box does not work out the amounts by itself. This call stands for the edit's
        // change event, and it has to come before the editor is confirmed.
        QVERIFY(e.numberEditChange(QStringLiteral("wz_num")));
        e.setBox(QStringLiteral("remark"), QStringLiteral("加急"));
        QVERIFY(e.okBitBtnClick());
        const QList<billform::Line> after = f.lines();
        QCOMPARE(after.size(), 3);
        // The whole lines are compared, not just their quantities, so a change to any column of
        // the first two would be noticed.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(after[i], before[i]);
        QCOMPARE(after[2].value(QStringLiteral("wz_num")).toDouble(), 8.0);
        QCOMPARE(after[2].value(QStringLiteral("remark")).toString(), QStringLiteral("加急"));
        // Eight G3 cost 1.00 plus 0.10 tax, which is 1.10. With 2.92 and 2.44 from the other two
        // lines the order comes to 6.46.
        QCOMPARE(after[2].value(QStringLiteral("all_money")).toDouble(), 1.1);
        QCOMPARE(f.header().total, QStringLiteral("6.46"));
        // Saved again, the stored order has the edited line.
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(storedLines(t, kFirst),
                 (QStringList{QStringLiteral("G1 1 2.92"), QStringLiteral("G2 2 2.44"), QStringLiteral("G3 8 1.1")}));
    }

    // ---- CSV ---------------------------------------------------------------------------------------
    void importKeepsEveryLineOfAGoods()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        registerPurchaseOrderForms(t.g());
        const QString path = QDir(t.dir()).filePath(QStringLiteral("order.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Both rows carry G1 with different prices and rates, and neither may be merged or refused
        // as a duplicate. The last row has only separators and must give no line.
        file.write(QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注\r\n"
                                  "G1,螺丝,M6,个,2,3,6,0,0,6,头批\r\n"
                                  "G1,螺丝,M6,个,2.5,4,10,17,1.7,11.7,二批\r\n"
                                  ",,,,,,,,,,\r\n")
                       .toUtf8());
        // The file is closed before the form reads it, as the written text may still be in the
        // buffer until then.
        file.close();
        PurchaseOrderBill f(t.g());
        open(t, f);
        // This line is replaced by the import and not added to: afterwards only the two G1 lines
        // from the file are left.
        typeLine(f, QStringLiteral("G2"), 1);
        t.dialogs().reset();
        // No confirmation and no stock hint.
        t.dialogs().expectOpenFile(path).expect(QStringLiteral("数据导入完毕"));
        f.in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G1")}));
        const QList<billform::Line> ls = f.lines();
        QCOMPARE(ls[0].value(QStringLiteral("remark")).toString(), QStringLiteral("头批"));
        QCOMPARE(ls[1].value(QStringLiteral("wz_num")).toDouble(), 4.0);
        QCOMPARE(ls[1].value(QStringLiteral("all_money")).toDouble(), 11.7);
        // The file's own line totals are added up, 6 + 11.7 = 17.7.
        QCOMPARE(f.header().total, QStringLiteral("17.7"));

        // Exported as the stock-in bill's file, in the grid's order after a change of the first line.
        QVERIFY(f.setCell(ls[0].value(QStringLiteral("a2")).toString(), QStringLiteral("wz_num"), 5));
        const QString out = QDir(t.dir()).filePath(QStringLiteral("out.csv"));
        t.dialogs().reset();
        t.dialogs().expectSaveFile(out).expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The import above was given UTF-8, while the export is written in the Chinese code page,
        // so it is decoded as such before the comparison.
        QStringDecoder gbk("GB18030");
        const QStringList text = QString(gbk.decode(written.readAll())).split(QStringLiteral("\r\n"));
        // value() gives an empty string for a row that is not there, so a file that is too short
        // fails the comparison and does not crash the test.
        QCOMPARE(text.value(0), QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注"));
        QCOMPARE(text.value(1), QStringLiteral("G1,螺丝,M6,个,2,5,10,0,0,10,头批"));
        QCOMPARE(text.value(2), QStringLiteral("G1,螺丝,M6,个,2.5,4,10,17,1.7,11.7,二批"));
    }

    // ---- closing -----------------------------------------------------------------------------------
    void closingLeavesStoredMoneyAlone()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QString work;
        {
            // The form lives in a scope of its own, so the tables are looked at after it has
            // closed and been destroyed. The name of its work table is copied out first, because
            // the check needs it later.
            PurchaseOrderBill f(t.g());
            open(t, f);
            QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G3"), 1}}));
            QVERIFY(!f.lines().isEmpty());
            work = f.workTable();
            f.FormClose();
        }
        QVERIFY(!t.db().tableExists(work));
        // The parts, 0.12 + 0.01, must still add up to the stored 0.13. G3 is used because working
        // its amounts out again with another rounding would show at once.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from buy1_all")).toDouble(), 0.12);
        QCOMPARE(t.scalar(QStringLiteral("select tax_money from buy1_all")).toDouble(), 0.01);
        QCOMPARE(t.scalar(QStringLiteral("select all_money from buy1_all")).toDouble(), 0.13);
    }

    // ---- the stock-in bill takes orders from here ------------------------------------------------
    void theStockInBillImportsAnOrderSavedHere()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        {
            PurchaseOrderBill f(t.g());
            open(t, f);
            QVERIFY(saveOrder(f, kOpen, {{QStringLiteral("G1"), 4}, {QStringLiteral("G3"), 10}}));
            // The price is moved away from the goods' own 2.5, so the stock-in bill can be seen to
            // take the order's price and not that of the goods list.
            QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_price"), 2.4));
            QVERIFY(f.okBitBtnClick());
            // This order has the same supplier but is marked as shipped, and the stock-in bill
            // must not offer it.
            QVERIFY(saveOrder(f, QStringLiteral("已发货"), {{QStringLiteral("G2"), 1}}));
        }
        BillForm in(t.g(), purchasing::stockIn());
        // The operator has to be set before the form is activated, as this test opens the stock-in
        // bill by hand.
        t.g().setOperator(kSuper);
        QVERIFY(in.FormActivate());
        in.appendBitBtnClick();
        // The header names the same supplier as the orders. The warehouse follows separately,
        // since kHeader has none and goods taken into stock need one.
        fillHeader(in, kHeader);
        in.departmentBoxChange();
        in.header().store = QStringLiteral("总仓");
        QStringList orders;
        QVERIFY(in.orderBoxEnter(&orders));
        QCOMPARE(orders, QStringList{kFirst});
        QVERIFY(in.orderBoxChange(kFirst));
        QCOMPARE(goodsOf(in), (QStringList{QStringLiteral("G1"), QStringLiteral("G3")}));
        QCOMPARE(in.lines().first().value(QStringLiteral("wz_price")).toDouble(), 2.4);
        t.dialogs().reset();
        QVERIFY(in.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        // The stock-in bill keeps the number of the order it was taken from, and only its save
        // brings the goods into stock: 4 of G1.
        QCOMPARE(t.scalar(QStringLiteral("select buy1_code from in_name")).toString(), kFirst);
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1='G1'")).toDouble(), 4.0);
        // The order stays as it was.
        QCOMPARE(storedLines(t, kFirst), (QStringList{QStringLiteral("G1 4 11.23"), QStringLiteral("G3 10 1.37")}));
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code=?"), {kFirst}).toString(), kOpen);
    }
};

QTEST_GUILESS_MAIN(TestBuy1Bill)
#include "tst_buy1_bill.moc"
