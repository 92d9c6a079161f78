// The slips through their windows, as a person uses them: from the
// stock-in bill's "进仓付款" and the cash sale's "销售收款" (refused without
// the right, opened with it), the department and handler chosen from their
// lists, the party's name typed, an amount typed into the grid, "存盘" and
// its question answered, the slip stored and found again by the day's
// buttons, "查找单据" opening the query as the menu opens it; amounts taken
// in whole cents as they are typed, and numbers typed with blanks after
// them.
#include "core/menu.h"
#include "core/money.h"
#include "settlement/balances.h"
#include "settlement/ledger.h"
#include "settlement/open_items.h"
#include "platform/forms.h"
#include "purchasing/ui/cin_store.h"
#include "sales/ui/cshow_xk.h"
#include "settlement/ui/settlement_forms.h"
#include "settlement/ui/slip_form.h"
#include "masterdata/ui/cpartner_forms.h"
#include "masterdata/ui/picker_form.h"
#include "picker_answer.h"
#include "pictures.h"
#include "slip_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace slipworld;

namespace {

// A party of its own, 东方商行 (P0002), with two bills of 10 dated the 3rd.
const QString kOwnParty = QStringLiteral("东方商行");
const QString kOwnCode = QStringLiteral("P0002");
const QStringList kOwnBills = {QStringLiteral("DF-2612030001"), QStringLiteral("DF-2612030002")};

bool seedOwnParty(TestDb& t, const Side& s)
{
    if (!t.exec(QStringLiteral("insert into %1 (code, unitname) values (?, ?)").arg(s.partnerTable), {kOwnCode, kOwnParty}))
        return false;
    for (const QString& b : kOwnBills) {
        const bool ok = &s == &settlement::receiptSide()
                            ? t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?, ?, ?, 10, '销售')"),
                                     {b, QDate(2026, 12, 3), kOwnCode})
                            : t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values (?, ?, ?, 10)"),
                                     {b, QDate(2026, 12, 3), kOwnCode});
        if (!ok)
            return false;
    }
    return true;
}

// What the operator did on the slip's window, and what was wrong.
struct Visit {
    QString failure;
    QString saved;        // the number in the box when "存盘" was clicked
    QStringList boxes;    // the texts of the message boxes answered
    int queriesOpened = 0;
    QStringList navigated;  // the list's bills and amounts after "第一张单"
};

// A check of the visit: when it fails, what failed is kept and everything
// the visit left open is closed unanswered, so the test goes on at once.
#define VISIT_CHECK(cond, what)            \
    if (!(cond)) {                         \
        v->failure = QStringLiteral(what); \
        windowwatch::closeAll();           \
        return;                            \
    }

// The operator at the slip's window, once it is the active modal one.
void operate(TestDb& t, const Side& s, Visit* v)
{
    auto* w = qobject_cast<settlement::TslipForm*>(QApplication::activeModalWidget());
    if (!w) {
        v->failure = QStringLiteral("no slip window");
        return;
    }
    VISIT_CHECK(QTest::qWaitForWindowActive(w, testwait::limitMs()), "the slip's window active");
    VISIT_CHECK(w->windowTitle().startsWith(s.caption), "caption");
    ptest::keepPicture(w->grab(), QStringLiteral("slip_%1_%2_open").arg(s.slipTable, TestDb::backendName()));
    // The party's name typed, Enter: the list of its open bills.
    const QString filled = fillByHand(w, s);
    if (!filled.isEmpty()) {
        v->failure = filled;
        windowwatch::closeAll();
        return;
    }
    VISIT_CHECK(cellText(w->DBGrid1, 0, columnOf(w->DBGrid1, QStringLiteral("单号"))) == billsOf(s)[0], "first bill");
    VISIT_CHECK(ptest::clippedCells(w->DBGrid1).isEmpty(), "every cell of the list shown whole");
    ptest::keepPicture(w->grab(), QStringLiteral("slip_%1_%2_list").arg(s.slipTable, TestDb::backendName()));
    // Some of the first bill paid; then letters over it: told, the amount stays.
    const int now = columnOf(w->DBGrid1, s.nowCaption);
    typeIntoCell(w->DBGrid1, 0, now, QStringLiteral("40"));
    VISIT_CHECK(cellText(w->DBGrid1, 0, now) == QStringLiteral("40"), "amount typed");
    auto wrong = answerNextBox(Qt::Key_Return);
    typeIntoCell(w->DBGrid1, 0, now, QStringLiteral("abc"));
    QTRY_VERIFY_WITH_TIMEOUT(wrong->shown, testwait::limitMs());
    v->boxes << wrong->text;
    // The box closed, the window system makes the window active again.
    w->activateWindow();
    VISIT_CHECK(QTest::qWaitForWindowActive(w, testwait::limitMs()), "active again after the box");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    VISIT_CHECK(cellText(w->DBGrid1, 0, now) == QStringLiteral("40"), "amount kept after letters");
    // Other cells take nothing.
    typeIntoCell(w->DBGrid1, 1, columnOf(w->DBGrid1, s.dueCaption), QStringLiteral("9"));
    VISIT_CHECK(cellText(w->DBGrid1, 1, columnOf(w->DBGrid1, s.dueCaption)) == QStringLiteral("50.5"), "due amount unchanged");
    v->saved = w->CodeEdit->text();
    auto question = answerNextBox(Qt::Key_Return);
    click(w->okBitBtn);
    QTRY_VERIFY_WITH_TIMEOUT(question->shown, testwait::limitMs());
    v->boxes << question->text;
    w->activateWindow();
    VISIT_CHECK(QTest::qWaitForWindowActive(w, testwait::limitMs()), "active again after the question");
    VISIT_CHECK(w->DBGrid1->model()->rowCount() == 0, "list emptied after the save");
    // The day's first slip: the one stored.
    click(w->firstBitBtn);
    VISIT_CHECK(w->CodeEdit->text() == v->saved, "navigation to the slip");
    VISIT_CHECK(!w->okBitBtn->isEnabled(), "a stored slip is not saved again");
    for (int c : {columnOf(w->DBGrid1, QStringLiteral("单号")), columnOf(w->DBGrid1, s.paidCaption),
                  columnOf(w->DBGrid1, s.openCaption), now})
        v->navigated << cellText(w->DBGrid1, 0, c);
    QTest::qWait(50);
    VISIT_CHECK(ptest::clippedCells(w->DBGrid1).isEmpty(), "every cell of the stored slip shown whole");
    ptest::keepPicture(w->grab(), QStringLiteral("slip_%1_%2_stored").arg(s.slipTable, TestDb::backendName()));
    // The bill's lines in place of the list, and back.
    click(w->inBitBtn);
    VISIT_CHECK(w->linesGrid->isVisible() && !w->DBGrid1->isVisible(), "lines view");
    VISIT_CHECK(w->linesGrid->model()->rowCount() == 1 && cellText(w->linesGrid, 0, 1) == QStringLiteral("螺丝") &&
                    cellText(w->linesGrid, 0, 4) == QStringLiteral("40"),
                "the bill's line");
    QTest::qWait(50);
    ptest::keepPicture(w->grab(), QStringLiteral("slip_%1_%2_lines").arg(s.slipTable, TestDb::backendName()));
    click(w->lastBitBtn);
    VISIT_CHECK(w->DBGrid1->isVisible(), "the list again");
    // "查找单据": the query as the menu opens it.
    int opened = 0;
    {
        plat::FormStandIn query(s.queryForm, [&opened](const QVariantMap&) { return ++opened; });
        click(w->seek_cxBitBtn);
    }
    v->queriesOpened = opened;
    click(w->quitBitBtn);
    Q_UNUSED(t);
}

}  // namespace

class TestSlipWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // On the server the cases of many rows run beside the others.
    void init()
    {
        static const QHash<QString, QString> parts = {{QStringLiteral("blanksAfterTheNumber"), QStringLiteral("blanks")},
                                                      {QStringLiteral("amountsInWholeCents"), QStringLiteral("cents")}};
        if (runningInAnotherPart(parts))
            QSKIP("run in another part");
    }

    // From the bill's button to a stored, found slip.
    void fromTheBillToAStoredSlip_data()
    {
        QTest::addColumn<QString>("side");
        QTest::newRow("进仓单 进仓付款") << QStringLiteral("payment");
        QTest::newRow("现款销售单 销售收款") << QStringLiteral("receipt");
    }
    void fromTheBillToAStoredSlip()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        QVERIFY(fillMasterData(t));
        TgrobalsForm& g = t.g();
        registerSettlementForms(g);
        g.setOperator(QStringLiteral("王五"));
        RealMessageBoxes real;
        std::unique_ptr<TbillForm> bill;
        if (side == u"receipt")
            bill = std::make_unique<Tshow_xkForm>(g);
        else
            bill = std::make_unique<TinForm>(g);
        bill->show();
        QVERIFY(QTest::qWaitForWindowActive(bill.get(), testwait::limitMs()));
        QVERIFY(bill->paymentBitBtn);
        // Without the right: refused.
        auto refused = answerNextBox(Qt::Key_Return);
        click(bill->paymentBitBtn);
        QTRY_VERIFY_WITH_TIMEOUT(refused->shown, testwait::limitMs());
        QCOMPARE(refused->text, QStringLiteral("对不起,你无权使用"));
        // With it: the slip's window, operated.
        for (const QString& key : {s.rightsKey, s.queryRights})
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '王五', 'x', ?, '录入')"),
                           {key}));
        Visit v;
        QTimer::singleShot(0, [&] { operate(t, s, &v); });
        click(bill->paymentBitBtn);
        QVERIFY2(v.failure.isEmpty(), qPrintable(v.failure));
        QCOMPARE(v.boxes, (QStringList{s.amountWrong, kConfirm}));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        QCOMPARE(v.saved, QStringLiteral("CG-") + today + QStringLiteral("0001"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(s.slipTable)).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2 where code=?").arg(s.amountColumn, s.slipTable), {v.saved}).toDouble(), 40.0);
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2").arg(s.billColumn, s.slipTable)).toString(), billsOf(s)[0]);
        QCOMPARE(t.scalar(QStringLiteral("select input_name from %1").arg(s.slipTable)).toString(), QStringLiteral("王五"));
        QCOMPARE(v.navigated, (QStringList{billsOf(s)[0], QStringLiteral("40"), QStringLiteral("60"), QStringLiteral("40")}));
        QCOMPARE(v.queriesOpened, 1);
        bill->close();
    }

    // An amount typed into the list is taken in whole cents, half to even,
    // as it is entered: the cell shows what the save stores.  Two bills of
    // 10 each get the amount typed, on one slip or on two; then the slip's
    // list built again, the summary and the ledger agree on what is paid and
    // open.
    void amountsInWholeCents_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("slips");
        QTest::addColumn<QString>("shown");  // the cell once typed: what is stored
        QTest::addColumn<int>("paid");       // cents stored against each bill, every slip together
        struct Case {
            const char* name;
            const char* typed;
            int slips;
            const char* shown;
            int paid;
        };
        const Case cases[] = {
            {"5.005 to the even cent below", "5.005", 1, "5", 500},
            {"5.015 to the even cent above", "5.015", 1, "5.02", 502},
            {"-0.004 is no amount", "-0.004", 1, "0", 0},
            {"10 whole", "10", 1, "10", 1000},
            {"5.005 on two slips settles", "5.005", 2, "5", 1000},
        };
        for (const char* side : {"payment", "receipt"})
            for (const Case& c : cases)
                QTest::addRow("%s: %s", side, c.name) << QString::fromLatin1(side) << QString::fromLatin1(c.typed) << c.slips
                                                      << QString::fromLatin1(c.shown) << c.paid;
    }
    void amountsInWholeCents()
    {
        QFETCH(QString, side);
        QFETCH(QString, typed);
        QFETCH(int, slips);
        QFETCH(QString, shown);
        QFETCH(int, paid);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        QVERIFY(seedOwnParty(t, s));
        TgrobalsForm& g = t.g();
        g.setOperator(ptest::kSuper);
        settlement::TslipForm w(g, s);
        const QString opened = openFor(w, kOwnParty);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        const int now = columnOf(w.DBGrid1, s.nowCaption);
        for (int slip = 0; slip < slips; ++slip) {
            if (slip > 0) {
                click(w.appendBitBtn);
                const QString again = chooseHandler(w);
                QVERIFY2(again.isEmpty(), qPrintable(again));
            }
            QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
            for (int row : {0, 1}) {
                typeIntoCell(w.DBGrid1, row, now, typed);
                QCOMPARE(cellText(w.DBGrid1, row, now), shown);
            }
            t.dialogs().reset();
            t.dialogs().expect(paid == 0 ? QStringLiteral("没有数据, 不能存盘") : kConfirm);
            click(w.okBitBtn);
            QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        }

        // Stored in whole cents: each row what its cell showed.
        for (const QString& b : kOwnBills) {
            QList<QSqlRecord> rows;
            QVERIFY(t.db().select(QStringLiteral("select %1 from %2 where %3=?").arg(s.amountColumn, s.slipTable, s.billColumn), {b},
                                  &rows));
            QCOMPARE(rows.size(), paid == 0 ? 0 : slips);
            for (const QSqlRecord& r : std::as_const(rows))
                QCOMPARE(r.value(0).toDouble(), shown.toDouble());
        }
        const QString open = money::numberText((1000 - paid) / 100.0);

        // The slip's list built again: each bill with what stays open, a
        // settled one left out.
        click(w.appendBitBtn);
        QStringList listed;
        for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r)
            listed << cellText(w.DBGrid1, r, columnOf(w.DBGrid1, QStringLiteral("单号"))) + u' ' +
                          cellText(w.DBGrid1, r, columnOf(w.DBGrid1, s.openCaption));
        QStringList expected;
        if (paid < 1000)
            for (const QString& b : kOwnBills)
                expected << b + u' ' + open;
        QCOMPARE(listed, expected);
        QList<settlement::OpenItem> items;
        QVERIFY(settlement::openItems(g, s, kOwnCode, true, &items));
        qint64 itemsOpen = 0;
        for (const settlement::OpenItem& i : std::as_const(items))
            itemsOpen += i.openCents;

        // The summary and the ledger.
        settlement::PartyBalance b;
        QVERIFY(settlement::partyBalance(g, s, kOwnCode, &b));
        QCOMPARE(b.dueCents, qint64(2000));
        QCOMPARE(b.paidCents, qint64(2 * paid));
        QCOMPARE(b.openCents, qint64(2000 - 2 * paid));
        QCOMPARE(itemsOpen, b.openCents);
        settlement::Ledger l;
        QVERIFY(settlement::ledger(g, s, kOwnCode, QDate(2026, 1, 1), QDate::currentDate().addDays(1), QStringLiteral("全部"), &l));
        QCOMPARE(l.totals.paidCents, b.paidCents);
        QCOMPARE(l.totals.openCents, b.openCents);
        double ledgerPaid = 0;
        for (const settlement::LedgerLine& line : std::as_const(l.lines)) {
            QCOMPARE(line.settled, paid == 1000);
            ledgerPaid += line.paid;
            if (!line.slip.isEmpty())
                QCOMPARE(money::numberText(line.paid), shown);
        }
        QCOMPARE(money::cents(ledgerPaid), qint64(2 * paid));
    }

    // A number typed with blanks after it is the number without them: the
    // slip is stored under the number alone, "查找单号" with the blanks shows
    // it, and a new slip typed under it is refused as a number stored.
    // Blanks are typed by keys; the other white space (a tab, a line break,
    // a full-width or no-break space) comes pasted, as a number copied from
    // a sheet or a message brings it.
    void blanksAfterTheNumber_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("blanks");
        QTest::addColumn<bool>("pasted");
        const QList<std::tuple<const char*, QString, bool>> after = {
            {"1 blank", QStringLiteral(" "), false},
            {"3 blanks", QStringLiteral("   "), false},
            {"a tab, pasted", QStringLiteral("\t"), true},
            {"CR LF, pasted", QStringLiteral("\r\n"), true},
            {"a full-width space, pasted", QString(QChar(0x3000)), true},
            {"a no-break space and a tab, pasted", QString(QChar(0x00A0)) + u'\t', true},
        };
        for (const char* side : {"payment", "receipt"})
            for (const auto& [name, blanks, pasted] : after)
                QTest::addRow("%s, %s", side, name) << QString::fromLatin1(side) << blanks << pasted;
    }
    void blanksAfterTheNumber()
    {
        QFETCH(QString, side);
        QFETCH(QString, blanks);
        QFETCH(bool, pasted);
        const auto enter = [pasted](QLineEdit* e, const QString& text) {
            if (!pasted) {
                typeOverByKeys(e, text);
                return;
            }
            QGuiApplication::clipboard()->setText(text);
            QTest::mouseClick(e, Qt::LeftButton);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        };
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        TgrobalsForm& g = t.g();
        g.setOperator(ptest::kSuper);
        settlement::TslipForm w(g, s);
        const QString opened = openFor(w, partyName(s));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        const QString number = QStringLiteral("CG-2612149001");
        const int now = columnOf(w.DBGrid1, s.nowCaption);
        const auto stored = [&](const QString& code) {
            return t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(s.slipTable), {code}).toInt();
        };

        typeIntoCell(w.DBGrid1, 0, now, QStringLiteral("40"));
        enter(w.CodeEdit, number + blanks);
        QCOMPARE(w.CodeEdit->text(), number + blanks);
        t.dialogs().reset();
        t.dialogs().expect(kConfirm);
        click(w.okBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(stored(number), 1);
        QCOMPARE(stored(number + blanks), 0);

        enter(w.CodeEdit, number + blanks);
        QCOMPARE(w.CodeEdit->text(), number + blanks);
        click(w.findBitBtn);
        QCOMPARE(w.CodeEdit->text(), number);
        QVERIFY(!w.okBitBtn->isEnabled());
        QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
        QCOMPARE(cellText(w.DBGrid1, 0, columnOf(w.DBGrid1, QStringLiteral("单号"))), billsOf(s)[0]);
        QCOMPARE(cellText(w.DBGrid1, 0, now), QStringLiteral("40"));

        click(w.appendBitBtn);
        const QString again = chooseHandler(w);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        typeIntoCell(w.DBGrid1, 0, now, QStringLiteral("5"));
        enter(w.CodeEdit, number + blanks);
        QCOMPARE(w.CodeEdit->text(), number + blanks);
        t.dialogs().reset();
        t.dialogs().expect(s.numberStored);
        click(w.okBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(stored(number), 1);
        QCOMPARE(stored(number + blanks), 0);
        QCOMPARE(ptest::count(t, s.slipTable), 1);
    }

    // An amount above what is open, typed into the grid: "存盘" asks naming
    // the bill, Enter answers Cancel, nothing is stored and the amount stays.
    // Another workstation pays the bill meanwhile: the save is refused
    // naming it, and the grid shows the list built again; the amount typed
    // again, the slip is stored.
    void aboveWhatIsOpenThenPaidMeanwhile_data() { sideRows(); }
    void aboveWhatIsOpenThenPaidMeanwhile()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        t.g().setOperator(ptest::kSuper);
        RealMessageBoxes real;
        settlement::TslipForm w(t.g(), s);
        const QString filled = showFilled(w, s);
        QVERIFY2(filled.isEmpty(), qPrintable(filled));
        const QString bill = billsOf(s)[0];
        const int now = columnOf(w.DBGrid1, s.nowCaption);
        const int open = columnOf(w.DBGrid1, s.openCaption);
        QCOMPARE(cellText(w.DBGrid1, 0, columnOf(w.DBGrid1, QStringLiteral("单号"))), bill);
        const auto save = [&w](const std::shared_ptr<BoxSeen>& answered) {
            click(w.okBitBtn);
            QTRY_VERIFY_WITH_TIMEOUT(answered->shown, testwait::limitMs());
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        };

        typeIntoCell(w.DBGrid1, 0, now, QStringLiteral("150"));
        QCOMPARE(cellText(w.DBGrid1, 0, now), QStringLiteral("150"));
        const auto question = answerNextBox(Qt::Key_Return);
        save(question);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(question->text, QStringLiteral("以下单据%1超过%2:\n%3 %1 150 %2 100\n确定要存盘吗?").arg(s.nowCaption, s.openCaption, bill));
        QCOMPARE(question->defaultButton, QStringLiteral("取消"));
        QCOMPARE(ptest::count(t, s.slipTable), 0);
        QCOMPARE(cellText(w.DBGrid1, 0, now), QStringLiteral("150"));

        {
            Tdm1 dm(QStringLiteral("other"));
            QString error;
            QVERIFY2(dm.connect(&error), qPrintable(error));
            TgrobalsForm g(dm);
            g.setOperator(ptest::kSuper);
            SlipBill other(g, s);
            QVERIFY(other.FormActivate());
            fill(other);
            other.header().number = QStringLiteral("QT-2612140001");
            QVERIFY(other.setCell(rowOf(other, bill), QStringLiteral("sfk_money"), QStringLiteral("30")));
            QVERIFY(other.ok1().ok);
        }
        typeIntoCell(w.DBGrid1, 0, now, QStringLiteral("40"));
        auto refusal = std::make_shared<std::shared_ptr<BoxSeen>>(std::make_shared<BoxSeen>());
        const auto confirmed = answerNextBox(Qt::Key_Return, [refusal] { *refusal = answerNextBox(Qt::Key_Return); });
        save(*refusal);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT((*refusal)->shown, testwait::limitMs());
        QCOMPARE(confirmed->text, kConfirm);
        QCOMPARE((*refusal)->text, QStringLiteral("以下单据已有变动,请重新选择:\n") + bill);
        QCOMPARE(ptest::count(t, s.slipTable), 1);
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(cellText(w.DBGrid1, 0, open), QStringLiteral("70"));
        QCOMPARE(cellText(w.DBGrid1, 0, now), QString());

        typeIntoCell(w.DBGrid1, 0, now, QStringLiteral("70"));
        const auto last = answerNextBox(Qt::Key_Return);
        save(last);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(last->text, confirmed->text);
        QCOMPARE(t.scalar(QStringLiteral("select sum(%1) from %2 where %3=?").arg(s.amountColumn, s.slipTable, s.billColumn), {bill}).toDouble(),
                 100.0);
        w.close();
    }

    // Two parties whose names differ only in letter case, "Acme商贸" with
    // one open bill and "ACME商贸" with two: the name typed exactly takes
    // its own party; typed in other letters, which none has exactly, the
    // party picker opens with just those two and the one clicked is taken.
    void partiesDifferingInLetterCase_data() { sideRows(); }
    void partiesDifferingInLetterCase()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        const bool receipt = &s == &settlement::receiptSide();
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        t.g().setOperator(ptest::kSuper);
        const QString lower = QStringLiteral("Acme商贸"), upper = QStringLiteral("ACME商贸");
        const QStringList bills = {QStringLiteral("AC-2612030001"), QStringLiteral("AC-2612030002"), QStringLiteral("AC-2612030003")};
        const QList<QPair<QString, QString>> parties = {{QStringLiteral("C20001"), lower}, {QStringLiteral("C20002"), upper}};
        for (const auto& [code, name] : parties)
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, unitname) values (?, ?)").arg(s.partnerTable), {code, name}));
        for (int i = 0; i < bills.size(); ++i) {
            const QString code = i == 0 ? QStringLiteral("C20001") : QStringLiteral("C20002");
            QVERIFY(receipt ? t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?, ?, ?, 10, '销售')"),
                                     {bills[i], QDate(2026, 12, 3), code})
                            : t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values (?, ?, ?, 10)"),
                                     {bills[i], QDate(2026, 12, 3), code}));
        }
        RealMessageBoxes real;
        // The real picker, as the registry shows it.
        plat::FormStandIn picker(s.picker, partyPicker(t.g(), receipt ? partner::Kind::Customer : partner::Kind::Supplier));
        settlement::TslipForm w(t.g(), s);

        // The exact name: its party, no picker (one that opened is cancelled).
        auto unasked = answerPicker(QString());
        const QString opened = openFor(w, upper);
        unasked->stop = true;
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(!unasked->shown);
        QCOMPARE(w.slip().header().partnerCode, QStringLiteral("C20002"));
        QCOMPARE(w.partnerEdit->text(), upper);
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);

        // Other letters: the picker with the two, "Acme商贸" clicked, 确定.
        auto asked = answerPicker(QStringLiteral("C20001"));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        QTest::mouseClick(w.partnerEdit, Qt::LeftButton);
        QTest::keyClick(w.partnerEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.partnerEdit, QStringLiteral("acme"));
        typeChinese(w.partnerEdit, QStringLiteral("商贸"));
        QCOMPARE(w.partnerEdit->text(), QStringLiteral("acme商贸"));
        QTest::keyClick(w.partnerEdit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(asked->shown, testwait::limitMs());
        QCOMPARE(asked->codes, (QStringList{"C20001", "C20002"}));
        QTRY_COMPARE_WITH_TIMEOUT(w.slip().header().partnerCode, QStringLiteral("C20001"), testwait::limitMs());
        QCOMPARE(w.partnerEdit->text(), lower);
        QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
        QCOMPARE(cellText(w.DBGrid1, 0, columnOf(w.DBGrid1, QStringLiteral("单号"))), bills[0]);
        w.close();
    }
};

QTEST_MAIN(TestSlipWindow)
#include "tst_slip_window.moc"
