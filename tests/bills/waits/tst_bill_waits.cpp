// A bill saved while another workstation holds its stock, and while the
// server ends the session under it: the save waits a bounded time with the
// program shown busy, then says why, stores nothing and keeps the bill on
// screen; the operator's next save, once the other is done or the connection
// is made again, stores it whole.  Through the form and through its window.
#include "bills/billform.h"
#include "bills/ui/billform.h"
#include "core/messages.h"
#include "platform/sessions.h"
#include "purchasing/stockin_bill.h"
#include "sales/show_bill.h"
#include "bill_fixture.h"
#include "window_events.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>
#include <atomic>
#include <thread>

using billform::BillForm;
using namespace ptest;

Q_DECLARE_METATYPE(const bill::Kind*)

namespace {

constexpr double kStock = 100;
const QString kStockOf = QStringLiteral("select num from kc_name_all where code1='G1' and store='总仓'");

// The master data, 100 of G1 in 总仓, and the test's connection waiting
// `waitMs` at most for another's lock.
bool prepare(TestDb& t, int waitMs)
{
    plat::ConnectionSettings s = t.db().settings();
    s.lockWaitMs = waitMs;
    if (!t.db().open(s) || !seed(t, billForms()))
        return false;
    return t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, num, store) values ('G1', '螺丝', ?, '总仓')"), {kStock});
}

// Another workstation in the middle of a save that holds G1's stock in 总仓.
std::unique_ptr<plat::Db> holdStock(TestDb& t)
{
    auto other = t.secondConnection();
    if (!other || !beginElsewhere(*other))
        return nullptr;
    const bool held = TestDb::backend() == plat::Backend::Postgres
                          ? other->exec(kStockOf + QStringLiteral(" for update"))
                          : other->exec(QStringLiteral("update kc_name_all set num = num where code1='G1' and store='总仓'"));
    return held ? std::move(other) : nullptr;
}

QVariant valueOf(plat::Db& db, const QString& sql, const QVariantList& binds = {})
{
    QVariant v;
    return db.scalar(sql, binds, &v) ? v : QVariant(QStringLiteral("failed: ") + db.lastError());
}

// How many bills of the kind are stored under the number, and their lines,
// as `db` reads them.
QPair<int, int> stored(plat::Db& db, const bill::Kind& kind, const QString& number)
{
    return {valueOf(db, QStringLiteral("select count(*) from %1 where code=?").arg(kind.headerTable), {number}).toInt(),
            valueOf(db, QStringLiteral("select count(*) from %1 where code=?").arg(kind.lineTable), {number}).toInt()};
}

double stockOf(plat::Db& db) { return valueOf(db, kStockOf).toDouble(); }

// Ends the session `pid` from a connection of its own as soon as it waits
// for a lock (as a server restart would, in the middle of a save).
class EndWhileWaiting {
public:
    EndWhileWaiting(const plat::ConnectionSettings& settings, int pid)
        : m_thread([this, settings, pid] {
              plat::Db db(QStringLiteral("ender"));
              if (!db.open(settings))
                  return;
              for (int i = 0; i < 3000 && !m_stop; ++i) {
                  QVariant waiting;
                  if (!db.scalar(QStringLiteral("select count(*) from pg_locks where pid = ? and not granted"), {pid}, &waiting))
                      return;
                  if (waiting.toInt() > 0) {
                      m_ended = db.exec(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {pid});
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~EndWhileWaiting() { ended(); }
    bool ended()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_ended;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

// A new bill of the kind in its form: the header filled, the lines typed.
std::unique_ptr<BillForm> typedBill(TestDb& t, const bill::Kind& kind, const QList<std::pair<QString, double>>& lines)
{
    auto f = std::make_unique<BillForm>(t.g(), kind);
    open(t, *f);
    f->appendBitBtnClick();
    fillHeader(*f);
    // A sale names the department that takes the money.
    f->header().extra.insert(QStringLiteral("sk_department"), QStringLiteral("采购部"));
    for (const auto& [goods, num] : lines)
        typeLine(*f, goods, num);
    return f;
}

// The next save's question, if the kind asks one, answered OK.
void expectQuestion(TestDb& t, BillForm& f)
{
    if (!f.config().confirmSave.isEmpty())
        t.dialogs().expect(f.config().confirmSave, plat::Ok);
}

// The program's own dialogs, noting the cursor each wait put up.
struct CursorWatch : plat::QtDialogs {
    QList<int> shapes;  // at each busy(on): the override cursor's shape, -1 none
    void busy(bool on) override
    {
        plat::QtDialogs::busy(on);
        if (on)
            shapes << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
    }
};

// A new bill of the kind in its window: the header filled, G1 x 5 typed.
std::unique_ptr<TbillForm> billWindow(TestDb& t, const bill::Kind& kind)
{
    auto w = shownWindow(t, kind);
    if (!w)
        return nullptr;
    w->bill().appendBitBtnClick();
    fillHeader(w->bill());
    typeLine(w->bill(), QStringLiteral("G1"), 5);
    w->refresh();
    return w;
}

// Clicks 存盘 and answers every box by Enter: the texts of the boxes shown
// (and a note of any shown over a busy cursor).
QStringList clickSave(TbillForm& w)
{
    QStringList texts;
    QPointer<QMessageBox> answered;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered)
            return;
        answered = box;
        texts << box->text();
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() != Qt::ArrowCursor)
            texts << QStringLiteral("(busy cursor over the box)");
        box->activateWindow();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    poll.start();
    QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
    return texts;
}

}  // namespace

class TestBillWaits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QApplication::setActiveWindow(nullptr); }

    // Another workstation holds the stock the bill moves: the save gives up
    // with "其他工作站正在使用这些数据,请稍后再存盘", busy until then; nothing is
    // stored and the lines stay; once the other is done the save goes through.
    void aSaveWaitingTooLongStoresNothing_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::newRow("stock-in") << &purchasing::stockIn();
        QTest::newRow("sale") << &sales::sale();
    }
    void aSaveWaitingTooLongStoresNothing()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(prepare(t, 300));
        auto f = typedBill(t, *kind, {{QStringLiteral("G1"), 5}});
        const QString number = f->header().number;
        auto other = holdStock(t);
        QVERIFY(other);
        t.dialogs().reset();
        expectQuestion(t, *f);
        t.dialogs().expect(msg::busyElsewhere());
        QVERIFY(!f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!t.dialogs().shown().last().whileBusy);
        QCOMPARE(t.dialogs().busyTold().mid(0, 2), (QList<bool>{true, false}));
        QVERIFY(!plat::isBusy());
        QVERIFY(!t.db().inTransaction());
        // Nothing stored, the bill as typed.
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(stored(t.db(), *kind, number), qMakePair(0, 0));
        QCOMPARE(stockOf(t.db()), kStock);
        QCOMPARE(goodsOf(*f).filter(QStringLiteral("G1")).size(), 1);
        QCOMPARE(f->header().number, number);

        // The other is done: the same bill goes through.
        t.dialogs().reset();
        expectQuestion(t, *f);
        QVERIFY(f->okBitBtnClick());
        QCOMPARE(stored(t.db(), *kind, f->lastSave().number).second, 1);
        QVERIFY(stockOf(t.db()) != kStock);
    }

    // The server ends the session while the save waits for the stock (its
    // header and lines written): the server rolls it back, the operator is
    // told it was not stored, and the bill stays on screen; his next save,
    // on the connection made again, stores it whole.
    void aSaveInterruptedByTheServerIsNotStored()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite has no server to lose");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(prepare(t, 60000));
        const bill::Kind& kind = purchasing::stockIn();
        auto f = typedBill(t, kind, {{QStringLiteral("G1"), 5}, {QStringLiteral("G2"), 3}});
        const QString number = f->header().number;
        auto other = holdStock(t);
        QVERIFY(other);
        t.dialogs().reset();
        expectQuestion(t, *f);
        t.dialogs().expect(plat::lostText() + QStringLiteral(",数据未存盘"));
        {
            EndWhileWaiting ender(t.db().settings(), backendPid(t.db()));
            QVERIFY(!f->okBitBtnClick());
            QVERIFY(ender.ended());
        }
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(t.db().sessionEnd(), plat::SessionEnd::Lost);
        QVERIFY(!plat::isBusy());
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        // Read at another workstation: nothing of it stored.
        QCOMPARE(stored(*other, kind, number), qMakePair(0, 0));
        QCOMPARE(stockOf(*other), kStock);

        // The operator goes on: the connection is made again and the bill,
        // still on screen, is saved.
        QCoreApplication::processEvents();
        QVERIFY(f->resume());
        QCOMPARE(t.db().sessionEnd(), plat::SessionEnd::None);
        QCOMPARE(goodsOf(*f).filter(QRegularExpression(QStringLiteral("^G"))), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        t.dialogs().reset();
        expectQuestion(t, *f);
        QVERIFY2(f->okBitBtnClick(), qPrintable(t.dialogs().shownTexts().join(u'\n')));
        QCOMPARE(stored(t.db(), kind, f->lastSave().number), qMakePair(1, 2));
        QCOMPARE(stockOf(t.db()), kStock + 5);
    }

    // The window, by mouse and keys: a busy cursor while the save waits, then
    // the message over the ordinary cursor; the lines stay in the grid; 存盘
    // again once the other is done stores the bill.
    void theWindowShowsTheWaitAndKeepsTheBill()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(prepare(t, 300));
        CursorWatch dialogs;
        plat::DialogsScope scope(&dialogs);
        const bill::Kind& kind = purchasing::stockIn();
        auto w = billWindow(t, kind);
        QVERIFY(w);
        const int rows = w->DBGrid1->model()->rowCount();
        auto other = holdStock(t);
        QVERIFY(other);
        QStringList texts = clickSave(*w);
        QVERIFY2(texts.contains(msg::busyElsewhere()), qPrintable(texts.join(u'\n')));
        QVERIFY2(!texts.contains(QStringLiteral("(busy cursor over the box)")), qPrintable(texts.join(u'\n')));
        QVERIFY(!dialogs.shapes.isEmpty());
        QVERIFY(!dialogs.shapes.contains(-1));
        QCOMPARE(dialogs.shapes.last(), int(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w->DBGrid1->model()->rowCount(), rows);
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(stored(t.db(), kind, w->bill().header().number), qMakePair(0, 0));

        texts = clickSave(*w);
        QVERIFY2(!texts.contains(msg::busyElsewhere()), qPrintable(texts.join(u'\n')));
        QVERIFY(w->bill().lastSave().ok);
        QCOMPARE(stored(t.db(), kind, w->bill().lastSave().number).second, 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The window after the server ended its session: 存盘 says the
    // connection is lost and nothing was stored; 存盘 again stores the bill.
    void theWindowAfterALostConnection()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite has no server to lose");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(prepare(t, plat::kLockWaitMs));
        RealMessageBoxes real;
        const bill::Kind& kind = purchasing::stockIn();
        auto w = billWindow(t, kind);
        QVERIFY(w);
        auto admin = t.secondConnection();
        QVERIFY(admin);
        QVERIFY(admin->exec(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {backendPid(t.db())}));

        QStringList texts = clickSave(*w);
        QVERIFY2(texts.contains(plat::lostText() + QStringLiteral(",数据未存盘")), qPrintable(texts.join(u'\n')));
        QVERIFY(!w->bill().lastSave().ok);
        QCOMPARE(w->DBGrid1->model()->rowCount() > 0, true);
        QVERIFY(goodsOf(w->bill()).contains(QStringLiteral("G1")));
        QCOMPARE(stored(*admin, kind, w->bill().header().number), qMakePair(0, 0));

        texts = clickSave(*w);
        QVERIFY2(!texts.contains(plat::lostText() + QStringLiteral(",数据未存盘")), qPrintable(texts.join(u'\n')));
        QVERIFY2(w->bill().lastSave().ok, qPrintable(texts.join(u'\n')));
        QCOMPARE(stored(t.db(), kind, w->bill().lastSave().number), qMakePair(1, 1));
        QCOMPARE(stockOf(t.db()), kStock + 5);
    }

    // 存盘 on a full disk: the window says so ("磁盘空间不足,数据未存盘", not
    // a failure to restore from), stores nothing and keeps the lines; once
    // there is room again, 存盘 stores the bill whole.
    void theWindowOnAFullDisk()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(prepare(t, plat::kLockWaitMs));
        RealMessageBoxes real;
        const bill::Kind& kind = purchasing::stockIn();
        auto w = billWindow(t, kind);
        QVERIFY(w);
        // The bill's header finds no room.
        QVERIFY(noRoomFor(t, kind.headerTable));

        QStringList texts = clickSave(*w);
        QVERIFY2(texts.contains(QStringLiteral("磁盘空间不足,数据未存盘")), qPrintable(texts.join(u'\n')));
        QVERIFY2(!texts.contains(msg::dbError()), qPrintable(texts.join(u'\n')));
        QVERIFY(!w->bill().lastSave().ok);
        QVERIFY(goodsOf(w->bill()).contains(QStringLiteral("G1")));
        QCOMPARE(stored(t.db(), kind, w->bill().header().number), qMakePair(0, 0));
        QCOMPARE(stockOf(t.db()), kStock);
        QVERIFY(!t.db().inTransaction());

        // Room again.
        QVERIFY(roomAgain(t, kind.headerTable));
        texts = clickSave(*w);
        QVERIFY2(w->bill().lastSave().ok, qPrintable(texts.join(u'\n')));
        QCOMPARE(stored(t.db(), kind, w->bill().lastSave().number), qMakePair(1, 1));
        QCOMPARE(stockOf(t.db()), kStock + 5);
    }
};

QTEST_MAIN(TestBillWaits)
#include "tst_bill_waits.moc"
