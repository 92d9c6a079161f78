// A slip's list changed by another workstation while it was on screen: a
// bill paid, a bill deleted (the deletion tool), a return naming a bill.
// The save reads what is open again inside its transaction: a bill whose
// open amount is no longer what the list showed, or that is gone, refuses
// it, naming the bills; nothing is stored and the list is built again.  A
// change under way when the save starts is waited for, not read past.
#include "app/kinds/all_kinds.h"
#include "maintenance/deletion.h"
#include "purchasing/togf_bill.h"
#include "sales/toxf_bill.h"
#include "slip_world.h"

#include <QSemaphore>
#include <QThread>

using namespace slipworld;
using namespace ptest;

namespace {

const QString kChanged = QStringLiteral("以下单据已有变动,请重新选择:");

bool isReceipt(const Side& s) { return &s == &settlement::receiptSide(); }

// A third open bill of the party: 80, of 3 December.
QString thirdBill(const Side& s) { return isReceipt(s) ? QStringLiteral("XS-2612030001") : QStringLiteral("CG-2612030001"); }

bool seedThird(TestDb& t, const Side& s)
{
    return isReceipt(s) ? t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?, ?, 'K00001', 80, '销售')"),
                                 {thirdBill(s), QDate(2026, 12, 3)})
                        : t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values (?, ?, 'C00001', 80)"),
                                 {thirdBill(s), QDate(2026, 12, 3)});
}

// What another workstation does to a bill, through the program's routines:
// "payment" pays 10 of it, "deletion" deletes it with the deletion tool,
// "return" stores a return of 10 naming it.  `hold` runs inside the change's
// transaction once all is written, before the commit.  Empty when done.
QString changeBill(TgrobalsForm& g, const Side& s, const QString& what, const QString& bill, const std::function<void()>& hold = {})
{
    const auto held = [hold](const QString&) {
        if (hold)
            hold();
        return true;
    };
    if (what == u"deletion") {
        bill::Removal r;
        if (!deletion::removal(g, {isReceipt(s) ? QStringLiteral("销售单") : QStringLiteral("进仓单"), bill, QStringLiteral("录错了")},
                               QDateTime::currentDateTime(), &r))
            return QStringLiteral("no deletion of the kind");
        const auto logged = r.afterDelete;
        r.afterDelete = [logged, held](const QString& n) { return logged(n) && held(n); };
        const bill::Removed d = bill::remove(g, r, bill);
        return d.state == bill::Removed::Done ? QString() : QStringLiteral("not deleted: %1 %2").arg(d.error, d.refused.join(u';'));
    }
    bill::Bill b;
    const bill::Kind* kind = &settlement::slipKind(s);
    if (what == u"payment") {
        b.number = QStringLiteral("QT-2612140001");
        b.department = QStringLiteral("采购部");
        b.date = kDay;
        b.header = {{QStringLiteral("name1"), QStringLiteral("李四")}, {QStringLiteral("input_date"), kDay}, {s.partnerColumn, partyCode(s)}};
        b.lines = {{{QStringLiteral("all_money"), 100.0}, {s.amountColumn, 10.0}, {s.billColumn, bill}, {s.billDateColumn, kDay}}};
    } else {
        kind = isReceipt(s) ? &sales::salesReturn() : &purchasing::purchaseReturn();
        QVariantMap line = ptest::line(QStringLiteral("G1"), 4, 2.5);
        line.insert(QStringLiteral("rate"), 100.0);
        b = enteredBill(QStringLiteral("TH-2612140001"), kDay, QStringLiteral("总仓"), {line},
                        {{s.partnerColumn, partyCode(s)}, {s.returnLink, bill}});
    }
    b.afterWrite = held;
    const bill::Saved saved = bill::save(g, *kind, b);
    return saved.ok ? QString() : QStringLiteral("not saved: %1 %2").arg(saved.error, saved.refused.join(u';'));
}

// A second workstation's connection in this thread.
struct Workstation {
    explicit Workstation(const QString& name) : dm(name), g(dm) { connected = dm.connect(&error); }
    Tdm1 dm;
    TgrobalsForm g;
    bool connected = false;
    QString error;
};

// The slip's list with amounts typed against the bills given.
void typeAmounts(SlipBill& f, const QList<std::pair<QString, QString>>& amounts)
{
    for (const auto& [bill, amount] : amounts)
        QVERIFY2(f.setCell(rowOf(f, bill), QStringLiteral("sfk_money"), amount), qPrintable(bill));
}

}  // namespace

class TestSlipChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }

    // One bill paid, one deleted, one returned since the list was built: the
    // save names the three, stores nothing and builds the list again, which
    // then saves.
    void aListChangedMeanwhile_data() { sideRows(); }
    void aListChangedMeanwhile()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        QVERIFY(seedThird(t, s));
        const QStringList bills = billsOf(s) << thirdBill(s);
        auto f = openSlip(t, s);
        fill(*f);
        QCOMPARE(listed(*f, QStringLiteral("code")), bills);
        typeAmounts(*f, {{bills[0], QStringLiteral("40")}, {bills[1], QStringLiteral("20")}, {bills[2], QStringLiteral("30")}});
        {
            Workstation other(QStringLiteral("other"));
            QVERIFY2(other.connected, qPrintable(other.error));
            const QList<std::pair<QString, QString>> changes = {
                {QStringLiteral("payment"), bills[0]}, {QStringLiteral("deletion"), bills[1]}, {QStringLiteral("return"), bills[2]}};
            for (const auto& [what, bill] : changes) {
                const QString error = changeBill(other.g, s, what, bill);
                QVERIFY2(error.isEmpty(), qPrintable(error));
            }
        }
        const int before = count(t, s.slipTable);
        const billform::BillForm::State state = f->state();
        t.dialogs().reset();
        t.dialogs().expect(kConfirm).expect(kChanged + u'\n' + bills.join(u'\n'));
        QVERIFY(!f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QVERIFY(!t.db().inTransaction());
        QCOMPARE(count(t, s.slipTable), before);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(s.slipTable), {f->header().number}).toInt(), 0);
        // The list as it now stands, the amounts to be typed again.
        QCOMPARE(listed(*f, QStringLiteral("code")), (QStringList{bills[0], bills[2]}));
        QCOMPARE(listed(*f, QStringLiteral("unmoney")), (QStringList{QStringLiteral("90"), QStringLiteral("70")}));
        QCOMPARE(listed(*f, QStringLiteral("sfk_money")), (QStringList{QStringLiteral("-"), QStringLiteral("-")}));
        QCOMPARE(f->state(), state);
        QVERIFY(f->okEnabled());
        typeAmounts(*f, {{bills[0], QStringLiteral("90")}});
        t.dialogs().reset();
        t.dialogs().expect(kConfirm);
        QVERIFY(f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.scalar(QStringLiteral("select sum(%1) from %2 where %3=?").arg(s.amountColumn, s.slipTable, s.billColumn), {bills[0]})
                     .toDouble(),
                 100.0);
    }

    // What the list showed of a bill not paid now may change: the save
    // stores the bills it pays.
    void aBillNotPaidNowMayChange_data() { sideRows(); }
    void aBillNotPaidNowMayChange()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, s);
        fill(*f);
        typeAmounts(*f, {{billsOf(s)[0], QStringLiteral("40")}});
        {
            Workstation other(QStringLiteral("other"));
            QVERIFY2(other.connected, qPrintable(other.error));
            const QString error = changeBill(other.g, s, QStringLiteral("payment"), billsOf(s)[1]);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        t.dialogs().reset();
        t.dialogs().expect(kConfirm);
        QVERIFY(f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2 where code=?").arg(s.amountColumn, s.slipTable), {f->lastSave().number}).toDouble(),
                 40.0);
    }

    // A change under way when the save starts (written, not yet committed):
    // the save waits for it and then refuses, naming the bill.
    void aChangeUnderWayIsWaitedFor_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("open");  // the list built again
        for (const char* side : {"payment", "receipt"}) {
            QTest::addRow("%s: a payment", side) << side << "payment" << QStringList{"100", "40.5"};
            QTest::addRow("%s: a deletion", side) << side << "deletion" << QStringList{"100"};
            QTest::addRow("%s: a return", side) << side << "return" << QStringList{"100", "40.5"};
        }
    }
    void aChangeUnderWayIsWaitedFor()
    {
        QFETCH(QString, side);
        QFETCH(QString, change);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const QString bill = billsOf(s)[1];
        auto f = openSlip(t, s);
        fill(*f);
        typeAmounts(*f, {{bill, QStringLiteral("20")}});

        // The other workstation writes and holds its transaction open until
        // the save waits for it (on the server: a session waiting for a
        // lock; SQLite's writers wait for the one writing).
        QSemaphore written, go;
        QString otherError;
        QThread* other = QThread::create([&] {
            Workstation w(QStringLiteral("other"));
            otherError = w.connected ? changeBill(w.g, s, change, bill, [&] {
                written.release();
                go.tryAcquire(1, 60000);
            })
                                     : w.error;
            written.release();
        });
        bool waited = false;
        QThread* watcher = QThread::create([&] {
            if (TestDb::backend() == plat::Backend::Postgres) {
                Workstation w(QStringLiteral("watcher"));
                for (int i = 0; w.connected && i < 400 && !waited; ++i) {
                    QVariant n;
                    waited = w.dm.ADOConnection1.scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                                                       "datname = current_database() and wait_event_type = 'Lock'"),
                                                        {}, &n) &&
                             n.toInt() > 0;
                    if (!waited)
                        QThread::msleep(50);
                }
            } else {
                QThread::msleep(300);
                waited = true;
            }
            go.release();
        });
        other->start();
        QVERIFY(written.tryAcquire(1, 60000));
        watcher->start();
        t.dialogs().reset();
        t.dialogs().expect(kConfirm).expect(kChanged + u'\n' + bill);
        const bool saved = f->okBitBtnClick();
        QVERIFY(other->wait(120000));
        QVERIFY(watcher->wait(120000));
        delete other;
        delete watcher;
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(waited);
        QVERIFY(!saved);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(s.slipTable), {f->header().number}).toInt(), 0);
        QTEST(listed(*f, QStringLiteral("unmoney")), "open");
    }
};

QTEST_MAIN(TestSlipChanges)
#include "tst_slip_changes.moc"
