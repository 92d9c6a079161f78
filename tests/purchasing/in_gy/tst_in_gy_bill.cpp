// The industrial stock-in bill without a window: receiving against a purchase
// order, the over-receipt check inside the save (two workstations at once
// included), the order's completion, the form after a save, its checks, its
// CSV import, its printouts and its bills as stock-in bills.
#include "pictures.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "platform/forms.h"
#include "platform/print/render.h"
#include "bills/billform.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/ui/cin_gy.h"
#include "pdf_text.h"
#include "bill_fixture.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

using billform::BillForm;
using in_gy::IndustrialStockInBill;
using plat::print::RecordingPrintOutput;
using namespace ptest;

namespace {

// The supplier's order that the bills below are received against; DD-2 serves as the unrelated
// order and DD-9 as a code that no order has.
const QString kOrder = QStringLiteral("DD-1");
// The number a form proposes on kDay while no bill of that day is stored. Later bills count on
// from it (0002, 0003), so tests can tell how many saves happened from the number on screen.
const QString kFirst = QStringLiteral("CG-2612140001");

// "G1 10, G2 5": goods and quantities.
QList<QPair<QString, double>> quantities(const QString& text)
{
    // An empty text gives an empty list, so the helpers that loop over the result insert nothing
    // for it. A part with no number gets quantity 0, because value(1) falls back to an empty
    // string. The same goods may appear twice and stays as two entries, which the tests with split
    // lines rely on.
    QList<QPair<QString, double>> r;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = part.trimmed().split(u' ');
        r.append({p.value(0), p.value(1).toDouble()});
    }
    return r;
}

// G1 to G3 are the whole goods master here. X9, used by the save checks, is left out on purpose so
// that it has no name to find. The own unit is set because a printout test checks that it does not
// appear in front of the title.
void seed(TestDb& t)
{
    MasterData m = billForms();
    m.goods = {{"G1", "螺丝", "M6", "个", 2.5, 17}, {"G2", "螺母", "M6", "个", 1.2, 0}, {"G3", "垫片", "D8", "片", 0.5, 0}};
    m.ownUnit = QStringLiteral("本公司");
    QVERIFY(ptest::seed(t, m));
}

// A purchase order of the supplier C00001, each line at 2 with tax 13%.
void addOrder(TestDb& t, const QString& code, const QString& lines, const QVariant& status = QStringLiteral("未完成"))
{
    // A null QVariant passed as the status is bound as a database null, which is how the
    // completion test gets an order without status. A QVERIFY that fails in a helper leaves only
    // the helper: the failure is recorded, but the calling test runs on.
    QVERIFY(t.exec(QStringLiteral("insert into buy1_name (code, date1, gfdm, status) values (?, ?, 'C00001', ?)"), {code, kDay, status}));
    for (const auto& l : quantities(lines))
        QVERIFY(t.exec(QStringLiteral("insert into buy1_all (code, wz_code, wz_num, wz_price, tax_rate) values (?, ?, ?, 2, 13)"),
                       {code, l.first, l.second}));
}

// What an earlier bill already received against an order.
void addReceived(TestDb& t, const QString& order, const QString& lines)
{
    // Only line rows are written, with no bill header in in_name and no stock in kc_name_all.
    // Tests may therefore count in_name as the bills they saved themselves and expect stock from
    // those bills alone. The number OLD-0001 lets a count leave these rows out.
    for (const auto& l : quantities(lines))
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, date1, wz_code, wz_num, buy1_code, store) values ('OLD-0001', ?, ?, ?, ?, '总仓')"),
                       {kDay.addDays(-1), l.first, l.second, order}));
}

// The bill on screen gets these lines against the order in the order box.
void putLines(BillForm& f, const QString& order, const QString& lines)
{
    // After a successful save the form keeps its header and takes the next number. Filling only
    // while the department is empty lets a test call this repeatedly to enter several bills in a
    // row, each under the number the form has moved on to.
    if (f.header().department.isEmpty())
        fillHeader(f);
    // The order code is set directly instead of through orderBoxChange, which would bring in the
    // order's own lines. That way a test can enter quantities the order does not have.
    f.header().orderCode = order;
    QVERIFY(f.clearLines());
    QList<QVariantMap> values;
    // Each line carries the bill number from the header, so the header has to be ready before this
    // loop. Price 2 and tax 0 keep the amounts simple: 4 pieces come to 8.
    for (const auto& l : quantities(lines))
        values.append({{QStringLiteral("code"), f.header().number}, {QStringLiteral("wz_code"), l.first},
                       {QStringLiteral("wz_num"), l.second}, {QStringLiteral("wz_price"), 2.0}, {QStringLiteral("tax_rate"), 0.0}});
    QVERIFY(f.insertLines(values));
    // The lines went in as raw values, so the totals are worked out once after the last of them.
    QVERIFY(f.All_money11());
}

// The goods' stock in every warehouse together.
double stockEverywhere(TestDb& t, const QString& goods)
{
    // A sum over no rows is null; coalesce turns it into 0, so goods that were never in stock
    // compare as plain zero.
    return t.scalar(QStringLiteral("select coalesce(sum(num),0) from kc_name_all where code1=?"), {goods}).toDouble();
}

// The whole order DD-1 (10 of G1, 5 of G2) received on a bill explained 首批.
void receiveTheWholeOrder(TestDb& t, IndustrialStockInBill& f)
{
    // At price 2 with 13% tax this makes 10 × 2 × 1.13 = 22.6 and 5 × 2 × 1.13 = 11.3, together
    // the 33.9 that the paper test looks for. After the save the form already shows the next,
    // empty bill.
    addOrder(t, kOrder, QStringLiteral("G1 10, G2 5"));
    open(t, f);
    fillHeader(f);
    f.header().explain = QStringLiteral("首批");
    QVERIFY(f.orderBoxChange(kOrder));
    QVERIFY(f.okBitBtnClick());
}

QString status(TestDb& t, const QString& order)
{
    // A null status comes back as an empty string.
    return t.scalar(QStringLiteral("select status from buy1_name where code=?"), {order}).toString();
}

// The text shown for goods received beyond the order. The goods code appears as typed on the bill,
// and left is the order quantity minus what was received before, not counting the bill being
// saved: 10 ordered and 6 received give "4".
QString refusal(const QString& goods, const QString& left)
{
    return QStringLiteral("商品代码=") + goods + QStringLiteral("已进货数超过订单数，可进仓数是") + left + QStringLiteral(",不能存盘");
}

}  // namespace

// Tests of the industrial stock-in bill driven through its button handlers, with answers read from
// both the form and the tables. Each test run, and each data row, creates and seeds its own
// TestDb, so bill numbers start again at kFirst and no row depends on another. Dialog texts are
// collected by the test database's dialogs object, which is reset right before the action whose
// messages matter.
class TestIndustrialStockIn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // an entry under this name does not stay in the form registry for the next row.
    void cleanup() { plat::forms().remove(QStringLiteral("Tin_gyForm")); }

    // ---- receiving -------------------------------------------------------------------
    void receivingAgainstAnOrder()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, QStringLiteral("G1 10, G2 5"));
        // One piece is in stock beforehand, so the save must add to an existing row for G1 (1 + 4
        // = 5), while G2 has no row yet and needs a new one (5).
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 1)")));
        IndustrialStockInBill f(t.g());
        open(t, f);
        fillHeader(f);
        QCOMPARE(f.header().number, kFirst);
        QStringList orders;
        QVERIFY(f.orderBoxEnter(&orders));
        QCOMPARE(orders, QStringList{kOrder});
        // Choosing the order brings in its lines with quantity, price and tax, and from then on
        // the price is locked. The price 2 checked in in_all below comes from the order, not from
        // the 2.5 in the goods master.
        QVERIFY(f.orderBoxChange(kOrder));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QVERIFY(f.priceLocked());
        // Part of the first goods now; the rest later.
        QVERIFY(f.setCell(f.lines().first().value(QStringLiteral("a2")).toString(), QStringLiteral("wz_num"), 4));
        // Messages from opening the form and choosing the order are dropped, so the empty list
        // expected after the save speaks for the save alone.
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList());

        // The order code is stored twice, on the bill's header and on each of its lines. The
        // over-receipt check counts by the lines' buy1_code, so a line without it would be missing
        // from later checks.
        QCOMPARE(t.scalar(QStringLiteral("select buy1_code from in_name where code=?"), {kFirst}).toString(), kOrder);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code=? and buy1_code=?"), {kFirst, kOrder}).toInt(), 2);
        QCOMPARE(t.scalar(QStringLiteral("select wz_price from in_all where code=? and wz_code='G1'"), {kFirst}).toDouble(), 2.0);
        QCOMPARE(t.scalar(QStringLiteral("select store from in_all where code=? and wz_code='G2'"), {kFirst}).toString(), QStringLiteral("总仓"));
        // 4 × 2 + 13% and 5 × 2 + 13%.
        QCOMPARE(t.scalar(QStringLiteral("select all_money from in_name where code=?"), {kFirst}).toDouble(), 20.34);
        QCOMPARE(stockEverywhere(t, QStringLiteral("G1")), 5.0);
        QCOMPARE(stockEverywhere(t, QStringLiteral("G2")), 5.0);
        // The order itself is untouched, and still open.
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from buy1_all where code=?"), {kOrder}).toDouble(), 15.0);
        // Only 4 of the 10 G1 have arrived. G2 being complete is not enough to close the order.
        QCOMPARE(status(t, kOrder), QStringLiteral("未完成"));
    }

    // d + c > b per goods: d the bill's lines of the goods, c what earlier
    // bills received against the order, b what the order holds.
    void overReceipt_data()
    {
        QTest::addColumn<QString>("order");     // DD-1's lines
        QTest::addColumn<QString>("received");  // received before against DD-1
        QTest::addColumn<QString>("box");       // the order box
        QTest::addColumn<QString>("lines");     // the bill
        QTest::addColumn<QStringList>("refused");
        const QString o = QStringLiteral("G1 10");
        const QString r = QStringLiteral("G1 6");
        // Here d = 4, c = 6 and b = 10: 4 + 6 is not greater than 10, so receiving exactly the
        // rest passes. With 5 in the next row the sum is 11 and the save is refused with 4 left.
        QTest::newRow("the rest of the order") << o << r << kOrder << QStringLiteral("G1 4") << QStringList();
        QTest::newRow("one more than the rest") << o << r << kOrder << QStringLiteral("G1 5") << QStringList{refusal("G1", "4")};
        // Checked line by line, 3 + 6 and 2 + 6 would both stay under 10. Only the sum over the
        // goods, 5 + 6 = 11, shows the excess.
        QTest::newRow("two lines of a goods together") << o << r << kOrder << QStringLiteral("G1 3, G1 2") << QStringList{refusal("G1", "4")};
        // G3 is not on the order, so there is no quantity to measure it against and even 100
        // pieces pass.
        QTest::newRow("a goods the order does not hold") << o << r << kOrder << QStringLiteral("G1 4, G3 100") << QStringList();
        // The order side is summed as well: its lines of 6 and 4 make b = 10. Compared with the
        // first line alone, 4 + 6 would be refused.
        QTest::newRow("two order lines of a goods together") << QStringLiteral("G1 6, G1 4") << r << kOrder << QStringLiteral("G1 4")
                                                              << QStringList();
        QTest::newRow("two order lines, one more") << QStringLiteral("G1 6, G1 4") << r << kOrder << QStringLiteral("G1 5")
                                                   << QStringList{refusal("G1", "4")};
        // The check does not stop at the first failure. G1 has 5 + 6 against 10, and G2 has 6 + 0
        // against 5, so both are reported with 4 and 5 left, while G3 is not on the order and
        // passes.
        QTest::newRow("every failing goods is named")
            << QStringLiteral("G1 10, G2 5") << r << kOrder << QStringLiteral("G1 5, G2 6, G3 1")
            << QStringList{refusal("G1", "4"), refusal("G2", "5")};
        QTest::newRow("nothing received yet") << o << QString() << kOrder << QStringLiteral("G1 10") << QStringList();
        // The word "other" in front makes the test book these receipts against DD-2. Were they
        // counted for DD-1, 10 + 10 would exceed 10.
        QTest::newRow("receipts of another order do not count")
            << o << QStringLiteral("other G1 10") << kOrder << QStringLiteral("G1 10") << QStringList();
        // Both the order box and the goods code differ in case from what is stored and must still
        // match. The message repeats the goods as entered, "g1".
        QTest::newRow("letter case ignored") << o << r << QStringLiteral("dd-1") << QStringLiteral("g1 5") << QStringList{refusal("g1", "4")};
        // In binary doubles 0.1 + 0.2 comes out slightly above 0.3, so a bare d + c > b would
        // refuse a receipt that fits exactly. The comparison has to absorb that rounding error.
        QTest::newRow("fractions do not tip over") << QStringLiteral("G1 0.3") << QStringLiteral("G1 0.1") << kOrder
                                                   << QStringLiteral("G1 0.2") << QStringList();
        // 0.25 + 0.1 is over 0.3. The rest, 0.3 - 0.1, is a little less than 0.2 in doubles, and
        // the message must still read 0.2.
        QTest::newRow("fractions left") << QStringLiteral("G1 0.3") << QStringLiteral("G1 0.1") << kOrder << QStringLiteral("G1 0.25")
                                        << QStringList{refusal("G1", "0.2")};
        QTest::newRow("empty order box: a plain receipt") << o << r << QString() << QStringLiteral("G1 50") << QStringList();
        // DD-9 does not exist, so no goods has an order quantity to exceed. The bill is saved and
        // keeps DD-9 as its order code.
        QTest::newRow("an order without lines of the bill") << o << r << QStringLiteral("DD-9") << QStringLiteral("G1 50")
                                                            << QStringList();
    }
    void overReceipt()
    {
        QFETCH(QString, order);
        QFETCH(QString, received);
        QFETCH(QString, box);
        QFETCH(QString, lines);
        QFETCH(QStringList, refused);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, order);
        // mid(6) cuts off "other " with its blank, leaving the plain goods list for quantities().
        if (received.startsWith(u"other"))
            addReceived(t, QStringLiteral("DD-2"), received.mid(6));
        else
            addReceived(t, kOrder, received);
        IndustrialStockInBill f(t.g());
        open(t, f);
        putLines(f, box, lines);
        const QStringList before = goodsOf(f);
        const double g1 = stockEverywhere(t, QStringLiteral("G1"));
        PTEST_VERIFY(expectChecks(f, nullptr, refused));
        // The refusals are also kept in the save's result, apart from the dialogs, so callers can
        // read them without a message on screen.
        QCOMPARE(f.lastSave().refused, refused);
        const int bills = t.scalar(QStringLiteral("select count(*) from in_name")).toInt();
        if (!refused.isEmpty()) {
            // Nothing of the bill is stored; the bill stays on screen.
            QCOMPARE(bills, 0);
            // The earlier receipts under OLD-0001 were put there by the test itself and remain;
            // any other line would be a leftover of the refused save.
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code<>'OLD-0001'")).toInt(), 0);
            QCOMPARE(stockEverywhere(t, QStringLiteral("G1")), g1);
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 0);
            // A refused save leaves the state as it was, while a successful one moves the form on
            // to New. Number, lines and the save button stay too, so the user can correct the
            // quantity and save again.
            QCOMPARE(f.state(), BillForm::State::Blank);
            QCOMPARE(f.header().number, kFirst);
            QCOMPARE(goodsOf(f), before);
            QVERIFY(f.okEnabled());
        } else {
            QCOMPARE(bills, 1);
            // A plain receipt may have either null or an empty text as its order code; coalesce
            // accepts both. Every entered line must be stored, including goods the order does not
            // hold.
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code=? and coalesce(buy1_code,'')=?"),
                               {kFirst, box.isEmpty() ? QStringLiteral("") : box})
                         .toInt(),
                     int(quantities(lines).size()));
        }
        // Holds for both outcomes: a refusal inside the save must end the transaction just as a
        // commit does, or the connection would go on holding it.
        QVERIFY(!t.db().inTransaction());
    }

    // Two workstations receive 4 of an order of 6 at the same moment: the
    // check and the write of one save are one step for the other.
    void twoWorkstationsReceiveOneOrder()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, QStringLiteral("G1 6"));
        constexpr int kWriters = 2;
        // Two semaphores form a starting gate. Each writer releases ready once its connection
        // attempt is over and then waits on go; the main thread collects both signals before
        // opening the gate, so the slower connection does not give the other a head start.
        QSemaphore ready, go;
        auto writer = [&](int w, bill::Saved* result, QString* error) {
            Tdm1 dm(QStringLiteral("receiver%1").arg(w));
            const bool connected = dm.connect(error);
            // Released even when connecting failed. Otherwise the main thread would wait for this
            // writer forever; the failure is reported later through errors.
            ready.release();
            go.acquire();
            if (!connected)
                return;
            TgrobalsForm g(dm);
            // The two bills have different numbers, so they cannot clash over the number and the
            // order is the only thing they compete for.
            bill::Bill b = enteredBill(QStringLiteral("CG-261214000%1").arg(w + 1), kDay, QStringLiteral("总仓"), {line(QStringLiteral("G1"), 4, 2)});
            in_gy::receiveAgainst(g, b, kOrder);
            // The check passed or failed; the other save would now find the
            // same quantity received, were it not waiting.
            const auto check = b.guard;
            // The original check is copied into check before the guard is replaced, so the wrapper
            // calls the copy and not itself. The pause keeps the first save between check and
            // write for 300 ms. If the saves did not exclude each other, both would see 0
            // received, pass with 4 against 6, and store 8.
            b.guard = [check](QStringList* refused) {
                const bool ok = check(refused);
                QThread::msleep(300);
                return ok;
            };
            *result = bill::save(g, purchasing::industrialStockIn(), b);
        };
        bill::Saved results[kWriters];
        QString errors[kWriters];
        QList<QThread*> threads;
        // Every writer gets its own array elements to write to, so no lock is needed. The main
        // thread reads them only after waiting for both threads.
        for (int w = 0; w < kWriters; ++w)
            threads << QThread::create(writer, w, &results[w], &errors[w]);
        for (QThread* th : threads)
            th->start();
        ready.acquire(kWriters);
        go.release(kWriters);
        for (QThread* th : threads) {
            QVERIFY(th->wait(60000));
            delete th;
        }
        for (const QString& e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));
        int saved = 0;
        for (const bill::Saved& s : results) {
            if (s.ok) {
                ++saved;
                continue;
            }
            // The loser must be turned down by the over-receipt check, not by a database error
            // such as a lock conflict. It finds 4 received, 4 + 4 = 8 is over 6, and 2 are left.
            QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
            QCOMPARE(s.refused, QStringList{refusal("G1", "2")});
        }
        // Which of the two writers wins is left open; only that exactly one does is checked.
        QCOMPARE(saved, 1);
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from in_all where buy1_code=?"), {kOrder}).toDouble(), 4.0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);
        QCOMPARE(stockEverywhere(t, QStringLiteral("G1")), 4.0);
    }

    // ---- the order's completion --------------------------------------------------------
    void completion_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QVariant>("statusBefore");
        QTest::addColumn<QString>("other");     // received before against DD-2
        QTest::addColumn<QStringList>("bills");  // saved one after the other against DD-1
        QTest::addColumn<QString>("statusAfter");
        const QString open = QStringLiteral("未完成");
        const QString shipped = QStringLiteral("已发货");
        // After the first bill G1 stands at 6 of 10 and G2 at 0 of 5. The second brings both to
        // their full quantity, so completion counts all bills of the order and not just the one
        // being saved.
        QTest::newRow("received in full over two bills")
            << QStringLiteral("G1 10, G2 5") << QVariant(open) << QString() << QStringList{QStringLiteral("G1 6"), QStringLiteral("G1 4, G2 5")}
            << shipped;
        QTest::newRow("a goods still missing") << QStringLiteral("G1 10, G2 5") << QVariant(open) << QString()
                                               << QStringList{QStringLiteral("G1 10, G2 4")} << open;
        // The 6 received would cover either order line on its own, but the goods is ordered 6 + 4
        // = 10 in total, so the order stays open.
        QTest::newRow("two order lines of a goods, one received")
            << QStringLiteral("G1 6, G1 4") << QVariant(open) << QString() << QStringList{QStringLiteral("G1 6")} << open;
        QTest::newRow("two order lines of a goods, both received")
            << QStringLiteral("G1 6, G1 4") << QVariant(open) << QString() << QStringList{QStringLiteral("G1 6"), QStringLiteral("G1 4")}
            << shipped;
        // DD-2 has 10 received and DD-1 only 4. Counting by goods without regard to the order
        // would wrongly close DD-1.
        QTest::newRow("receipts of another order do not count")
            << QStringLiteral("G1 10") << QVariant(open) << QStringLiteral("G1 10") << QStringList{QStringLiteral("G1 4")} << open;
        QTest::newRow("other goods besides the order") << QStringLiteral("G1 10") << QVariant(open) << QString()
                                                       << QStringList{QStringLiteral("G1 10, G3 1")} << shipped;
        // A null status is not equal to or different from any text in SQL, so a condition on the
        // old status has to allow for null or this order would never be marked.
        QTest::newRow("an order without status") << QStringLiteral("G1 10") << QVariant() << QString()
                                                 << QStringList{QStringLiteral("G1 10")} << shipped;
        // Full receipt moves an open order to 已发货 but must not set one already at 已完成 back to it.
        QTest::newRow("a finished order stays finished") << QStringLiteral("G1 10") << QVariant(QStringLiteral("已完成")) << QString()
                                                         << QStringList{QStringLiteral("G1 10")} << QStringLiteral("已完成");
    }
    void completion()
    {
        QFETCH(QString, order);
        QFETCH(QVariant, statusBefore);
        QFETCH(QString, other);
        QFETCH(QStringList, bills);
        QFETCH(QString, statusAfter);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, order, statusBefore);
        addOrder(t, QStringLiteral("DD-2"), QStringLiteral("G1 10"));
        addReceived(t, QStringLiteral("DD-2"), other);
        IndustrialStockInBill f(t.g());
        open(t, f);
        // All bills go through the same form. Each save leaves it on a new bill with the header
        // kept, and putLines then replaces only the lines.
        for (const QString& b : bills) {
            putLines(f, kOrder, b);
            QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        }
        QCOMPARE(status(t, kOrder), statusAfter);
        // DD-2 keeps its status even in the row where its 10 pieces are received, since a save
        // touches only the order it was made against.
        QCOMPARE(status(t, QStringLiteral("DD-2")), QStringLiteral("未完成"));
        // A shipped order is no longer offered by the order import.
        QStringList offered;
        QVERIFY(f.orderBoxEnter(&offered));
        // In these rows only 已发货 takes an order off the list; one at 已完成 is still offered.
        QCOMPARE(offered.contains(kOrder), statusAfter != u"已发货");
    }

    // The completion is part of the save: a save that fails after the lines
    // leaves the order open.
    void aFailedSaveLeavesTheOrderOpen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, QStringLiteral("G1 10"));
        const bool pg = t.backend() == plat::Backend::Postgres;
        // The trigger makes any update of buy1_name fail, and setting the order's status is such
        // an update. PostgreSQL needs a separate trigger function for this, while SQLite takes the
        // statement in the trigger body.
        if (pg) {
            QVERIFY(t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                          "raise exception 'refused'; end $$")));
            QVERIFY(t.exec(QStringLiteral("create trigger refuse before update on buy1_name for each row execute function refuse()")));
        } else {
            // In SQLite, raise(abort) undoes only the failing statement and leaves the transaction
            // open with the bill's earlier inserts in it. The save has to roll back itself, which
            // the zero counts below confirm.
            QVERIFY(t.exec(QStringLiteral("create trigger refuse before update on buy1_name begin select raise(abort, 'refused'); end")));
        }
        IndustrialStockInBill f(t.g());
        open(t, f);
        // The full 10 are needed: a partial receipt would not complete the order, and the trigger
        // might never fire.
        putLines(f, kOrder, QStringLiteral("G1 10"));
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("数据库出错,恢复原来数据库")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 0);
        QCOMPARE(status(t, kOrder), QStringLiteral("未完成"));
        // The rollback concerns the database only; the entered lines stay on screen for another
        // try.
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G1")});
    }

    // ---- the form after a save, new bills --------------------------------------------
    void afterASaveANewBillUnderTheSameHeader()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        IndustrialStockInBill f(t.g());
        receiveTheWholeOrder(t, f);
        QCOMPARE(f.lastSave().number, kFirst);

        // A new bill: the same header, the next number, no lines, "存盘" open.
        const billform::Header& h = f.header();
        // The kept order code means the next bill is again received against DD-1 unless the user
        // changes it. Only what belongs to the saved bill, its lines and total, is cleared.
        QCOMPARE(f.state(), BillForm::State::New);
        QCOMPARE(h.number, QStringLiteral("CG-2612140002"));
        QCOMPARE(h.date, kDay);
        QCOMPARE(h.department, QStringLiteral("采购部"));
        QCOMPARE(h.handler, QStringLiteral("张三"));
        QCOMPARE(h.store, QStringLiteral("总仓"));
        QCOMPARE(h.partnerCode, QStringLiteral("C00001"));
        QCOMPARE(h.partner, QStringLiteral("华南五金"));
        QCOMPARE(h.explain, QStringLiteral("首批"));
        QCOMPARE(h.orderCode, kOrder);
        QCOMPARE(h.total, QString());
        QVERIFY(f.lines().isEmpty());
        QVERIFY(f.okEnabled() && f.deleteGoodsEnabled() && f.deleteBillEnabled());
        QCOMPARE(f.loadedNumber(), QString());
        // The day is not reloaded: "增加一张单" goes by the list as last loaded.
        QVERIFY(f.dayList().isEmpty());
        // The save itself proposed 0002, but this button numbers from the loaded day list. With
        // that list empty it has nothing to count on from and leaves the number blank; the rest of
        // the header is kept.
        f.appendBitBtnClick();
        QCOMPARE(f.header().number, QString());
        QCOMPARE(f.header().handler, QStringLiteral("张三"));

        // With the day loaded: the successor of its last number, whatever
        // the department.
        f.refreshBitBtnClick();
        // Loading the day shows its stored bill, which is read-only, hence the closed save button.
        // A new bill can then be numbered from the list.
        QCOMPARE(f.loadedNumber(), kFirst);
        QVERIFY(!f.okEnabled());
        f.header().department.clear();
        f.appendBitBtnClick();
        QCOMPARE(f.state(), BillForm::State::New);
        QCOMPARE(f.header().number, QStringLiteral("CG-2612140002"));
        QVERIFY(f.lines().isEmpty());
    }

    // ---- checks ------------------------------------------------------------------------
    void saveChecks_data()
    {
        // The change is laid over a complete header just before the save, so each row names only
        // what it breaks.
        QTest::addColumn<QVariantMap>("change");  // header column -> text
        QTest::addColumn<QString>("lines");       // against DD-1 (G1 10)
        QTest::addColumn<QStringList>("messages");
        const QString shortNo = QStringLiteral("进仓单号长度必须大于4位");
        const QString tail = QStringLiteral("进仓单号最后4位必须为数字");
        const QString tooLong = QStringLiteral("说明超过80个字符，不能存盘");
        const QString g1 = QStringLiteral("G1 4");
        QTest::newRow("complete") << QVariantMap() << g1 << QStringList();
        QTest::newRow("stored number") << columns({{"code", QStringLiteral("CG-2612130001")}}) << g1
                                       << QStringList{QStringLiteral("此进仓单号已经存在，不能存盘")};
        // Department and handler are both empty, yet only the department is reported: the header
        // fields are tested in order up to the first failure.
        QTest::newRow("the first header failure stops the header checks")
            << columns({{"department", QString()}, {"name1", QString()}}) << g1 << QStringList{QStringLiteral("采购部门空，不能存盘")};
        QTest::newRow("supplier") << columns({{"gfdm", QString()}}) << g1 << QStringList{QStringLiteral("供货单位空，不能存盘")};
        // The limit counts two bytes for a Chinese character: 41 of them make 82 and are refused,
        // 40 make exactly 80 and pass in the next row. This check runs although the store check
        // has already failed.
        QTest::newRow("the explain is checked after a header failure")
            << columns({{"store", QString()}, {"explain", QString(41, QChar(0x4E2D))}}) << g1
            << QStringList{QStringLiteral("进仓仓库空，不能存盘"), tooLong};
        QTest::newRow("explain of 80 bytes") << columns({{"explain", QString(40, QChar(0x4E2D))}}) << g1 << QStringList();
        // Length and last four digits are checked separately from the emptiness of the number, so
        // an empty number fails all three.
        QTest::newRow("empty number: three messages")
            << columns({{"code", QString()}}) << g1 << QStringList{QStringLiteral("进仓单号空，不能存盘"), shortNo, tail};
        // "CG" is not empty, so only length and digits fail. The expected order of the messages
        // also fixes the order of the checks, with the explain before the number.
        QTest::newRow("every check of the number and the explain")
            << columns({{"code", QStringLiteral("CG")}, {"explain", QString(41, QChar(0x4E2D))}}) << g1 << QStringList{tooLong, shortNo, tail};
        // Goods the goods master does not hold are named, not stored.
        QTest::newRow("goods without a name are named") << QVariantMap() << QStringLiteral("G1 4, X9 1")
                                                        << QStringList{QStringLiteral("商品代码X9已不存在,不能存盘")};
        // 11 is more than the 10 ordered, but no over-receipt message is expected: that check runs
        // inside the save, which is not reached after a failed header.
        QTest::newRow("the order is checked only after the header")
            << columns({{"department", QString()}}) << QStringLiteral("G1 11") << QStringList{QStringLiteral("采购部门空，不能存盘")};
        // One unknown goods refuses the bill as a whole; in the row with G1 and X9 the valid G1
        // line is not stored either, as the count at the end of the test shows.
        QTest::newRow("only goods without a name") << QVariantMap() << QStringLiteral("X9 1")
                                                   << QStringList{QStringLiteral("商品代码X9已不存在,不能存盘")};
    }
    void saveChecks()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QString, lines);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, QStringLiteral("G1 10, X9 1"));
        // An existing bill of the day before gives the "stored number" row something to collide
        // with. Only its header is inserted, so in_all stays empty for the final count.
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, department) values ('CG-2612130001', ?, '采购部')"),
                       {kDay.addDays(-1)}));
        IndustrialStockInBill f(t.g());
        open(t, f);
        putLines(f, kOrder, lines);
        // A goods the goods master does not hold has an empty name.
        QVERIFY(t.g().towzdm(f.workTable(), QStringLiteral("wz_code")));
        for (const billform::Line& l : f.lines())
            if (l.value(QStringLiteral("wz_code")).toString() == u"X9")
                QVERIFY(f.updateLine(l.value(QStringLiteral("a2")).toString(), {{QStringLiteral("wz_name"), QStringLiteral("")}}));
        PTEST_VERIFY(expectChecks(f, change, messages));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), messages.isEmpty() ? int(quantities(lines).size()) : 0);
    }

    // ---- the bill CSV file -------------------------------------------------------------
    // The import asks nothing, keeps the first line of a goods, ends with
    // "数据导入完毕"; the imported lines are received against the order box.
    void csvImportAtOnce()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        registerIndustrialStockInForms(t.g());
        addOrder(t, kOrder, QStringLiteral("G1 10"));
        addReceived(t, kOrder, QStringLiteral("G1 6"));
        const QString path = QDir(t.dir()).filePath(QStringLiteral("lines.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The third line repeats G1 with quantity 9. Keeping the first one gives a total of 10 + 3
        // = 13; with the repeated line added it would be 31.
        file.write(QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注\r\n"
                                  "G1,螺丝,M6,个,2,5,10,0,0,10,\r\n"
                                  "G2,螺母,M6,个,1.5,2,3,0,0,3,\r\n"
                                  "G1,螺丝,M6,个,2,9,18,0,0,18,重复\r\n")
                       .toUtf8());
        // The file is closed before the import opens it, so everything written has left the
        // buffer.
        file.close();
        IndustrialStockInBill f(t.g());
        open(t, f);
        fillHeader(f);
        f.header().orderCode = kOrder;
        t.dialogs().reset();
        // The file dialog is answered with this path and one closing message is expected. A
        // question in between would show up in the shown texts.
        t.dialogs().expectOpenFile(path).expect(QStringLiteral("数据导入完毕"));
        f.in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("数据导入完毕")});
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QCOMPARE(f.header().total, QStringLiteral("13"));

        t.dialogs().reset();
        // The imported 5 of G1 plus the 6 received earlier make 11 against 10. Imported lines go
        // through the same check as typed ones, and G2, not on the order, is not limited.
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{refusal("G1", "4")});
        // The first line is G1, as the list of goods above confirmed. With 4 the order reaches
        // exactly 10, so the same save also completes it.
        QVERIFY(f.setCell(f.lines().first().value(QStringLiteral("a2")).toString(), QStringLiteral("wz_num"), 4));
        QVERIFY(f.okBitBtnClick());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code=? and buy1_code=?"), {kFirst, kOrder}).toInt(), 2);
        QCOMPARE(status(t, kOrder), QStringLiteral("已发货"));

        // Export: the lines of the bill on screen.
        f.refreshBitBtnClick();
        const QString out = QDir(t.dir()).filePath(QStringLiteral("out.csv"));
        t.dialogs().reset();
        t.dialogs().expectSaveFile(out).expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("数据导出完毕")});
        QVERIFY(QFile::exists(out));
    }

    // ---- printing ----------------------------------------------------------------------
    void printing_data()
    {
        QTest::addColumn<QString>("bill");    // "nothing stored", "empty", "new", "over", "stored"
        QTest::addColumn<QString>("button");  // "A4" or "22X14"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("printed");  // the number printed; empty: nothing
        const QString second = QStringLiteral("CG-2612140002");
        for (const QString& b : {QStringLiteral("A4"), QStringLiteral("22X14")}) {
            // Adds the button to the row's name, so each case exists once per button and the names
            // stay distinct. Returning the QTestData by reference lets the caller append the
            // columns as usual.
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(QString::fromUtf8(name) + u' ' + b)); };
            row("nothing stored anywhere") << QStringLiteral("nothing stored") << b << QStringList{QStringLiteral("没有数据不能打印")}
                                           << QString();
            row("a new bill is saved, then printed") << QStringLiteral("new") << b << QStringList() << second;
            // One bill with 4 is already stored in this case, so 6 of the 10 are left and the 7 on
            // screen make 11. Printing saves first, and the refused save ends it.
            row("an over-received bill is neither saved nor printed")
                << QStringLiteral("over") << b << QStringList{refusal("G1", "6")} << QString();
            row("a stored bill prints as stored") << QStringLiteral("stored") << b << QStringList() << kFirst;
        }
        // The two buttons word this message with different commas, a half-width one for 22X14 and
        // a full-width one for A4, so the rows cannot come from the loop.
        QTest::newRow("no lines 22X14") << QStringLiteral("empty") << QStringLiteral("22X14") << QStringList{QStringLiteral("没有数据,不能打印")}
                                        << QString();
        QTest::newRow("no lines A4") << QStringLiteral("empty") << QStringLiteral("A4") << QStringList{QStringLiteral("没有数据，不能打印")}
                                     << QString();
    }
    void printing()
    {
        QFETCH(QString, bill);
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        QFETCH(QString, printed);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        registerIndustrialStockInForms(t.g());
        addOrder(t, kOrder, QStringLiteral("G1 10"));
        IndustrialStockInBill f(t.g());
        open(t, f);
        // Except for "nothing stored", every case starts with one saved bill of 4 pieces. "empty"
        // changes nothing after that and so prints from the new bill without lines that the save
        // left behind.
        if (bill != u"nothing stored") {
            putLines(f, kOrder, QStringLiteral("G1 4"));
            QVERIFY(f.okBitBtnClick());
        }
        // With "nothing stored" there are lines on screen, yet nothing is printed or saved,
        // because the database holds no bill at all.
        if (bill == u"new" || bill == u"nothing stored")
            putLines(f, kOrder, QStringLiteral("G1 3"));
        else if (bill == u"over")
            putLines(f, kOrder, QStringLiteral("G1 7"));
        else if (bill == u"stored")
            f.firstBitBtnClick();
        const int bills = t.scalar(QStringLiteral("select count(*) from in_name")).toInt();
        RecordingPrintOutput out;
        // Printing goes to the recorder while the scope lives. The recorder is declared first, so
        // it is destroyed after the scope that points to it.
        plat::print::PrintOutputScope scope(&out);
        t.dialogs().reset();
        const QString form = button == u"A4" ? QStringLiteral("TinprintForm") : QStringLiteral("Tinprint1Form");
        // The return value tells whether something was printed: false for an empty bill and for a
        // refused save alike.
        QCOMPARE(f.printBill(form), !printed.isEmpty());
        QCOMPARE(t.dialogs().shownTexts(), messages);
        // Printing may add a bill only in the "new" case, and then exactly one.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), bills + (bill == u"new" ? 1 : 0));
        QCOMPARE(out.jobs().size(), printed.isEmpty() ? 0 : 1);
        if (printed.isEmpty())
            return;
        const plat::print::Document& doc = out.last().doc;
        QVERIFY(pdftext::sameSize(doc.page.paperMm(), button == u"A4" ? QSizeF(210, 297) : QSizeF(220, 140)));
        const QString text = doc.pages.first().texts().join(u' ');
        QVERIFY2(text.contains(printed) && text.contains(QStringLiteral("螺丝")), qPrintable(text));
        if (bill == u"new") {
            // Saved once: the form is on the next new bill.
            QCOMPARE(f.header().number, QStringLiteral("CG-2612140003"));
            // 4 from the first bill and 3 from the printed one. A second save during printing
            // would make it 10.
            QCOMPARE(stockEverywhere(t, QStringLiteral("G1")), 7.0);
        }
    }

    // Both printouts on paper, read back from the PDF; the 22X14 sheet is
    // titled "进仓单" alone.
    void printoutsOnPaper_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::addColumn<QStringList>("present");
        QTest::newRow("打印") << QStringLiteral("TinprintForm") << QSizeF(210, 297)
                            << QStringList{QStringLiteral("进仓单"), QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("华南五金")};
        QTest::newRow("打印(22X14)") << QStringLiteral("Tinprint1Form") << QSizeF(220, 140)
                                   << QStringList{QStringLiteral("进仓单"), QStringLiteral("螺丝"), QStringLiteral("华南五金"),
                                                  QStringLiteral("说明：首批")};
    }
    void printoutsOnPaper()
    {
        QFETCH(QString, form);
        QFETCH(QSizeF, paperMm);
        QFETCH(QStringList, present);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        IndustrialStockInBill f(t.g());
        receiveTheWholeOrder(t, f);
        RecordingPrintOutput out;
        // The bill is printed by its number from the stored data. The form cannot supply it any
        // more, since it has moved on to the next bill.
        QVERIFY(in_gy::printStored(t.g(), form, kFirst, out));
        QCOMPARE(out.jobs().size(), 1);
        const plat::print::Document& doc = out.last().doc;
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("bill.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, paperMm));
        // Number, total and the total in words are required on both sheets. 33.9 is 22.6 for G1
        // plus 11.3 for G2, tax included.
        PTEST_VERIFY(pdftext::missing(pdf.text, present + QStringList{kFirst, QStringLiteral("￥33.9元"), QStringLiteral("叁拾叁元玖角")}));
        // The seeded own unit would show up directly in front of the title if a sheet used it
        // there.
        QVERIFY2(!pdf.text.contains(QStringLiteral("本公司进仓单")), qPrintable(pdf.text));
        // Form and database backend are part of the picture's name, so runs of the other form or
        // backend do not overwrite it.
        ptest::keepPicture(plat::print::renderPage(doc, 0, 100), QStringLiteral("in_gy_%1_%2").arg(form, TestDb::backendName()));
    }

    // ---- one family of stock-in bills ----------------------------------------------------
    // A bill saved here is a stock-in bill: read-only in the stock-in form,
    // and a stock-in bill is read-only here.
    void billsOfBothFormsShowInBoth()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        addOrder(t, kOrder, QStringLiteral("G1 10"));
        IndustrialStockInBill gy(t.g());
        open(t, gy);
        putLines(gy, kOrder, QStringLiteral("G1 4"));
        QVERIFY(gy.okBitBtnClick());

        // The same form class with the description of the ordinary stock-in bill. Both forms work
        // on the same database, so opening this one already finds the bill saved above.
        BillForm in(t.g(), purchasing::stockIn());
        open(t, in);
        QCOMPARE(in.loadedNumber(), kFirst);
        QCOMPARE(in.state(), BillForm::State::Stored);
        QVERIFY(!in.okEnabled());
        QCOMPARE(goodsOf(in), QStringList{QStringLiteral("G1")});
        // The stock-in bill numbers on after it.
        fillHeader(in);
        // The number follows the industrial bill's, so the two kinds of bill share one run of
        // numbers for the day.
        in.appendBitBtnClick();
        QCOMPARE(in.header().number, QStringLiteral("CG-2612140002"));
        QString key;
        // insertLine hands back the key of the new line, which setCell needs to address it. No
        // order code is given, so this is a plain receipt.
        QVERIFY(in.insertLine({{QStringLiteral("code"), in.header().number}}, &key));
        QVERIFY(in.setCell(key, QStringLiteral("wz_code"), QStringLiteral("G2")));
        QVERIFY(in.setCell(key, QStringLiteral("wz_num"), 3));
        QVERIFY(in.okBitBtnClick());

        // The first form still has its old day list; the bill saved in the other form appears only
        // after loading again.
        gy.refreshBitBtnClick();
        QCOMPARE(gy.dayList(), (QStringList{kFirst, QStringLiteral("CG-2612140002")}));
        gy.lastBitBtnClick();
        QCOMPARE(gy.loadedNumber(), QStringLiteral("CG-2612140002"));
        QCOMPARE(gy.state(), BillForm::State::Stored);
        QVERIFY(!gy.okEnabled() && !gy.deleteGoodsEnabled() && !gy.deleteBillEnabled());
        QCOMPARE(goodsOf(gy), QStringList{QStringLiteral("G2")});
        gy.firstBitBtnClick();
        QCOMPARE(gy.loadedNumber(), kFirst);
        QVERIFY(!gy.okEnabled());
        // Only the two saves moved stock, 4 of G1 and 3 of G2. Leafing through the bills in either
        // form changed nothing.
        QCOMPARE(stockEverywhere(t, QStringLiteral("G1")), 4.0);
        QCOMPARE(stockEverywhere(t, QStringLiteral("G2")), 3.0);
    }
};

// Creates the application object and runs the slots. The .moc file has to be included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestIndustrialStockIn)
#include "tst_in_gy_bill.moc"
