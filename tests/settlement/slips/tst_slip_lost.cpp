// The slips' windows when the server's session ends under them.  An amount
// typed on a slip as the session has ended, then "增加一张单": one box, the
// new slip lists the open bills but carries no amount typed on the one
// dropped, and 存盘 stores only what is typed after.  A slip whose work
// after the commit fails (the session ended right after it, or the working
// table takes no more writes as on a full disk): one box telling the slip
// stored, the slip shown read-only, its amount never again on a slip open
// to changes, the bill paid once.  "增加一张单" as the session has ended:
// one box, then the number and the open bills the same click gives without
// the cut.
#include "lost_session.h"
#include "settlement/open_items.h"
#include "slip_window.h"

#include <memory>

using namespace slipworld;
using namespace lostsession;

namespace {

// What every stored slip row settled of a bill.
double paidOn(TestDb& t, const Side& s, const QString& bill)
{
    return t.scalar(QStringLiteral("select coalesce(sum(%1), 0) from %2 where %3=?").arg(s.amountColumn, s.slipTable, s.billColumn), {bill})
        .toDouble();
}

// A column of the list on screen, row by row.
QStringList shownColumn(settlement::TslipForm& w, const QString& caption)
{
    const int c = columnOf(w.DBGrid1, caption);
    QStringList out;
    for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r)
        out << cellText(w.DBGrid1, r, c);
    return out;
}

// A slip's window of the superuser, its header filled by hand, the
// party's two open bills listed, 40 typed against the first.
struct TypedSlip {
    explicit TypedSlip(const Side& side) : s(side) {}
    // Empty when all went so; else what did not.
    QString open()
    {
        if (!t.ok())
            return t.error();
        if (!seed(t))
            return QStringLiteral("the slips' world");
        t.g().setOperator(ptest::kSuper);
        w = std::make_unique<settlement::TslipForm>(t.g(), s);
        if (const QString filled = showFilled(*w, s); !filled.isEmpty())
            return filled;
        now = columnOf(w->DBGrid1, s.nowCaption);
        typeIntoCell(w->DBGrid1, 0, now, QStringLiteral("40"));
        return cellText(w->DBGrid1, 0, now) == u"40" ? QString() : QStringLiteral("40 typed");
    }

    const Side& s;
    TestDb t;
    RealMessageBoxes real;
    std::unique_ptr<settlement::TslipForm> w;
    int now = -1;  // the column of the amount settled now
};

}  // namespace

class TestSlipLost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 40 typed against the first bill; the session ends; 增加一张单.
    void anAmountDroppedAsTheSessionEnded_data() { sideRows(); }
    void anAmountDroppedAsTheSessionEnded()
    {
        QFETCH(QString, side);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        const Side& s = sideNamed(side);
        TypedSlip typed(s);
        const QString opened = typed.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        TestDb& t = typed.t;
        settlement::TslipForm& w = *typed.w;
        const int now = typed.now;
        Boxes boxes;
        const billform::BillForm& f = w.bill();
        QCOMPARE(shownColumn(w, s.nowCaption), (QStringList{QStringLiteral("40"), QString()}));
        QCOMPARE(boxes.texts(), QStringList());

        QVERIFY(endSessionOnServer(t));
        click(w.appendBitBtn);
        QVERIFY(boxes.failureShown(f));
        QVERIFY(settled(t));
        QCOMPARE(boxes.failures(f), QStringList{plat::lostText()});
        // The slip dropped, its amount with it; the new slip lists the
        // party's bills as open as before, once the connection is back in
        // the same click; 存盘 has nothing to store.
        QCOMPARE(shownColumn(w, s.openCaption), (QStringList{QStringLiteral("100"), QStringLiteral("50.5")}));
        QCOMPARE(shownColumn(w, s.nowCaption), (QStringList{QString(), QString()}));
        QVERIFY(f.editable());
        boxes.clear();
        click(w.okBitBtn);
        QVERIFY(settled(t));
        QCOMPARE(boxes.texts(), QStringList{f.config().nothingToSave});
        QCOMPARE(ptest::count(t, s.slipTable), 0);

        // The connection back, 增加一张单 lists the party's bills as open
        // as before, no amount on them; 25 against the second is stored alone.
        click(w.appendBitBtn);
        QVERIFY(settled(t));
        QCOMPARE(shownColumn(w, s.openCaption), (QStringList{QStringLiteral("100"), QStringLiteral("50.5")}));
        QCOMPARE(shownColumn(w, s.nowCaption), (QStringList{QString(), QString()}));
        // The boxes closed, the window system makes the window active again.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        typeIntoCell(w.DBGrid1, 1, now, QStringLiteral("25"));
        QCOMPARE(shownColumn(w, s.nowCaption), (QStringList{QString(), QStringLiteral("25")}));
        boxes.clear();
        click(w.okBitBtn);
        QVERIFY(settled(t));
        QCOMPARE(boxes.texts(), QStringList{kConfirm});
        QVERIFY(f.lastSave().ok);
        QCOMPARE(ptest::count(t, s.slipTable), 1);
        QCOMPARE(paidOn(t, s, billsOf(s)[0]), 0.0);
        QCOMPARE(paidOn(t, s, billsOf(s)[1]), 25.0);
    }

    // 40 typed against the first bill and stored; the working table
    // emptied for the next slip meets the session's end ("cut",
    // PostgreSQL) or no room ("no room", both databases).
    void aSlipStoredIsToldStored_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<bool>("cut");
        for (const char* side : {"payment", "receipt"})
            for (bool cut : {false, true})
                QTest::addRow("%s, %s", side, cut ? "cut" : "no room") << QString::fromLatin1(side) << cut;
    }
    void aSlipStoredIsToldStored()
    {
        QFETCH(QString, side);
        QFETCH(bool, cut);
        if (cut && TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        const Side& s = sideNamed(side);
        TypedSlip typed(s);
        const QString opened = typed.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        TestDb& t = typed.t;
        settlement::TslipForm& w = *typed.w;
        const int now = typed.now;
        Boxes boxes;
        const billform::BillForm& f = w.bill();
        const QString bill = billsOf(s)[0];

        QVERIFY(failWorkingWrites(t, f, cut, Meets::Delete));
        click(w.okBitBtn);
        QVERIFY(boxes.failureShown(f));
        QVERIFY(settled(t));
        QVERIFY(f.lastSave().ok);
        const QString number = f.lastSave().number;
        QCOMPARE(boxes.texts(), (QStringList{kConfirm, msg::storedBut(f.kind().word + number, afterCommitCause(cut))}));
        QCOMPARE(ptest::count(t, s.slipTable), 1);
        QCOMPARE(paidOn(t, s, bill), 40.0);

        // The stored slip on screen, read-only, its amount as stored.
        QCOMPARE(f.state(), billform::BillForm::State::Stored);
        QCOMPARE(w.CodeEdit->text(), number);
        QVERIFY(!f.editable());
        QVERIFY(!w.okBitBtn->isEnabled());
        QCOMPARE(cellText(w.DBGrid1, 0, columnOf(w.DBGrid1, QStringLiteral("单号"))), bill);
        QCOMPARE(cellText(w.DBGrid1, 0, now), QStringLiteral("40"));

        // 增加一张单: the bill with what stays open, no amount on it; 存盘
        // stores nothing.
        if (!cut)
            QVERIFY(roomAgain(t, f));
        boxes.clear();
        click(w.appendBitBtn);
        QVERIFY(settled(t));
        QVERIFY(f.editable());
        QVERIFY(w.CodeEdit->text().compare(number, Qt::CaseInsensitive) != 0);
        QCOMPARE(shownColumn(w, s.openCaption), (QStringList{QStringLiteral("60"), QStringLiteral("50.5")}));
        QCOMPARE(shownColumn(w, s.nowCaption), (QStringList{QString(), QString()}));
        click(w.okBitBtn);
        QVERIFY(settled(t));
        QCOMPARE(boxes.texts(), QStringList{f.config().nothingToSave});
        QCOMPARE(ptest::count(t, s.slipTable), 1);
        QCOMPARE(paidOn(t, s, bill), 40.0);
        // The open item paid once.
        QList<settlement::OpenItem> items;
        QVERIFY(settlement::openItems(t.g(), s, partyCode(s), true, &items));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].code, bill);
        QCOMPARE(items[0].openCents, qint64(6000));
    }

    // A slip stored (…0001), the number of a third typed (…0003): "增加一张单"
    // without a cut proposes the next one (…0004, the control); from the same
    // number typed again with the session ended, one box, and the same
    // number proposed once the connection is made again.
    void aNewSlipsNumberAfterTheCut_data() { sideRows(); }
    void aNewSlipsNumberAfterTheCut()
    {
        QFETCH(QString, side);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        const Side& s = sideNamed(side);
        TypedSlip typed(s);
        const QString opened = typed.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        TestDb& t = typed.t;
        settlement::TslipForm& w = *typed.w;
        Boxes boxes;
        const billform::BillForm& f = w.bill();
        click(w.okBitBtn);
        QVERIFY(settled(t));
        QCOMPARE(boxes.texts(), QStringList{kConfirm});
        QVERIFY(f.lastSave().ok);
        const QString first = f.lastSave().number;
        const QString third = first.chopped(1) + u'3';

        typeOverByKeys(w.CodeEdit, third);
        click(w.appendBitBtn);
        QVERIFY(settled(t));
        const QString control = w.CodeEdit->text();
        QCOMPARE(control, first.chopped(1) + u'4');
        const QStringList open = shownColumn(w, s.openCaption);
        QCOMPARE(open, (QStringList{QStringLiteral("60"), QStringLiteral("50.5")}));

        boxes.clear();
        typeOverByKeys(w.CodeEdit, third);
        QVERIFY(endSessionOnServer(t));
        click(w.appendBitBtn);
        QVERIFY(boxes.failureShown(f));
        QVERIFY(settled(t));
        QCOMPARE(boxes.failures(f), QStringList{plat::lostText()});
        QVERIFY(f.editable());
        QCOMPARE(w.CodeEdit->text(), control);
        QCOMPARE(shownColumn(w, s.openCaption), open);
        QCOMPARE(shownColumn(w, s.nowCaption), (QStringList{QString(), QString()}));
        QCOMPARE(ptest::count(t, s.slipTable), 1);
    }
};

QTEST_MAIN(TestSlipLost)
#include "tst_slip_lost.moc"
