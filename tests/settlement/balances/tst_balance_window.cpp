// The summaries and ledgers through their windows, as a person uses them:
// opened from the main menu, 查询 and the radio buttons by mouse, the
// navigator, the ledger's party typed or picked and its status chosen from
// the list, the checks answered on real message boxes, the printouts read
// back from their PDF; and the road from a saved payment slip and a saved
// cash sale to the lower open amounts.
#include "../../sales/road/sales_road.h"
#include "../slips/slip_world.h"
#include "balance_world.h"
#include "core/menu.h"
#include "core/ui/cmenu_sales.h"
#include "listing/ui/listform.h"
#include "pdf_text.h"
#include "pictures.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/print/render.h"
#include "sales/ui/cshow_xk.h"
#include "settlement/balances.h"
#include "settlement/ledger.h"
#include "settlement/ui/settlement_forms.h"
#include "window_events.h"

#include <QDateEdit>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ptest;

namespace {

struct Window {
    const char* side;
    const char* menuPath;
    const listing::Spec& (*spec)();
};

const Window kSummaries[] = {{"payment", "统计管理|应收应付|应付帐汇总", &balances::payablesSpec},
                             {"receipt", "统计管理|应收应付|应收帐汇总", &balances::receivablesSpec}};
const Window kLedgers[] = {{"payment", "统计管理|应收应付|未付款明细", &ledgers::payablesSpec},
                           {"receipt", "统计管理|应收应付|应收帐明细", &ledgers::receivablesSpec}};

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// Chinese text typed as a person types it: committed by the input method.
void typeChinese(QLineEdit* w, const QString& text)
{
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

QStringList gridRows(const listing::ListForm& f)
{
    QStringList out;
    for (int r = 0; r < f.DBGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < f.DBGrid1->columnCount(); ++c)
            cells << f.DBGrid1->text(r, c);
        out << cells.join(u' ');
    }
    return out;
}

QStringList boxTexts(const listing::ListForm& f, const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) {
        auto* box = f.findChild<QLineEdit*>(n);
        out << (box ? box->text() : QStringLiteral("<none>"));
    }
    return out;
}

// The ledger's three total boxes: due, paid, open.
QStringList ledgerTotalBoxes(const settlement::Side& s)
{
    return {QStringLiteral("all_moneyEdit"), s.slipTable == u"in_fk" ? QStringLiteral("fk_moneyEdit") : QStringLiteral("sk_moneyEdit"),
            QStringLiteral("un_moneyEdit")};
}

// A real message box answered with Return after `action`; its text.
QString answered(const std::function<void()>& action, QWidget* back)
{
    auto seen = answerNextBox(Qt::Key_Return);
    action();
    if (!QTest::qWaitFor([seen] { return seen->shown; }, testwait::limitMs()))
        return QStringLiteral("<no box>");
    back->activateWindow();
    if (!QTest::qWaitForWindowActive(back, testwait::limitMs()))
        return QStringLiteral("<not active again>");
    return seen->text;
}

// What the operator met at a window the menu opened; one test at a time.
struct Session {
    TestDb* t = nullptr;
    const Window* window = nullptr;
    std::function<void(listing::ListForm&, Session&)> operate;
    QString failure;
    QStringList seen;  // what each step showed, in order
    pdftext::Pdf pdf;
    bool shown = false;
    bool closedByPrint = false;
};
Session* g_session = nullptr;

int runWindow(QDialog* dialog)
{
    auto* f = qobject_cast<listing::ListForm*>(dialog);
    Session& s = *g_session;
    if (!f || f->objectName() != s.window->spec().form) {
        s.failure = QStringLiteral("the menu opened %1").arg(dialog->objectName());
        return 0;
    }
    s.shown = true;
    f->show();
    if (!QTest::qWaitForWindowActive(f, testwait::limitMs())) {
        s.failure = QStringLiteral("the window did not become active");
        return 0;
    }
    s.operate(*f, s);
    dialog->hide();
    return dialog->result();
}

// The menu item of the window clicked with the operator at it.
bool throughMenu(TestDb& t, Session& s)
{
    t.g().setOperator(kSuper);
    Tmenu_salesForm m(t.dm(), t.g());
    m.show();
    if (!QTest::qWaitForWindowActive(&m, testwait::limitMs()))
        return false;
    s.t = &t;
    g_session = &s;
    plat::setModalRunner(&runWindow);
    const bool clicked = clickMenu(m, QString::fromUtf8(s.window->menuPath));
    plat::setModalRunner(nullptr);
    g_session = nullptr;
    m.hide();
    return clicked;
}

bool seedWorld(TestDb& t, const settlement::Side& s, const QStringList& events)
{
    MasterData m = billForms();
    m.ownUnit = QStringLiteral("本公司");
    m.company = true;
    m.footer = kFooter;
    if (!seed(t, m) || !fillMasterData(t))
        return false;
    for (const QString& e : events)
        if (!balance_world::apply(t, s, e))
            return false;
    return true;
}

void forget(const listing::Spec& spec)
{
    plat::forms().remove(spec.form);
    plat::forms().remove(spec.print.form);
}

// The party's figures in the summary, "DUE PAID OPEN"; "-" when not listed.
QString summaryRow(TestDb& t, const settlement::Side& s, const QString& code)
{
    QList<settlement::PartyBalance> rows;
    if (!settlement::partyBalances(t.g(), s, true, &rows))
        return QStringLiteral("failed");
    for (const settlement::PartyBalance& b : std::as_const(rows))
        if (b.code == code)
            return QStringLiteral("%1 %2 %3").arg(b.dueCents / 100.0).arg(b.paidCents / 100.0).arg(b.openCents / 100.0);
    return QStringLiteral("-");
}

}  // namespace

class TestBalanceWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The summary from the menu: 查询, the navigator, the radio button
    // "不包括未收款金额为0" clicked, 查询 again; 打印 shows the A4 printout
    // with the own company's rows and the three totals, and the window
    // closes after it.
    void summaryWindow_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("payment") << 0
                                 << QStringList{"本公司未付款金额汇总表", "本单位地址：上海市中山路1号", "e-mail：jc@example.com",
                                                "本单位电话：021-12345678", "传真：021-87654321", "打印日期：" + today(),
                                                "供应商应付金额已付金额未付金额", "甲商行100.259010.25", "未付金额合计：￥10.25元",
                                                "应付金额合计：￥100.25元", "已付金额合计：￥90元", "打印：", kFooter, "页码1"};
        QTest::newRow("receipt") << 1
                                 << QStringList{"本公司未收款金额汇总表", "本单位地址：上海市中山路1号", "打印日期：" + today(),
                                                "客户名称应收金额已收金额未收金额", "甲商行100.259010.25", "未收金额合计：￥10.25元",
                                                "应收金额合计：￥100.25元", "已收金额合计：￥90元", kFooter, "页码1"};
    }
    void summaryWindow()
    {
        QFETCH(int, at);
        QFETCH(QStringList, printed);
        const Window& w = kSummaries[at];
        const settlement::Side& s = balance_world::side(QString::fromLatin1(w.side));
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t, s,
                          {"party A1 甲商行", "party B1 乙商行", "party C1 丙商行", "bill A1 K1 1 100.25", "slip A1 S1 K1 2 90",
                           "bill B1 K2 1 30", "slip B1 S2 K2 2 30", "bill C1 K3 1 5", "return C1 R3 2 K3 5"}));
        registerSettlementForms(t.g());
        Session session;
        session.window = &w;
        session.operate = [](listing::ListForm& f, Session& s) {
            s.seen << f.windowTitle();
            click(f.findBitBtn);
            s.seen << gridRows(f).join(u'|') << f.tjLabel->text() << QString::number(f.ProgressBar1->value())
                   << boxTexts(f, {"all_moneyEdit", "unmoneyEdit", "moneyedEdit"}).join(u' ');
            for (const char* nav : {"lastBtn", "priorBtn", "firstBtn", "nextBtn"}) {
                click(f.findChild<QPushButton*>(QString::fromLatin1(nav)));
                s.seen << QString::number(f.DBGrid1->currentRow());
            }
            const QList<QRadioButton*> radios = f.radioButtons(QStringLiteral("zero"));
            if (radios.size() != 2 || !radios.at(0)->isChecked()) {
                s.failure = QStringLiteral("radio buttons");
                return;
            }
            click(radios.at(1));
            click(f.findBitBtn);
            s.seen << gridRows(f).join(u'|') << boxTexts(f, {"all_moneyEdit", "unmoneyEdit", "moneyedEdit"}).join(u' ');
            keepPicture(f.grab(), f.objectName() + u'_' + TestDb::backendName());
            plat::print::RecordingPrintOutput out;
            {
                plat::print::PrintOutputScope scope(&out);
                click(f.printBitBtn);
            }
            if (out.jobs().size() != 1) {
                s.failure = QStringLiteral("print jobs: %1").arg(out.jobs().size());
                return;
            }
            s.closedByPrint = f.result() == QDialog::Accepted && !f.isVisible();
            s.pdf = pdftext::read(out.last().doc, QDir(s.t->dir()).filePath(QStringLiteral("summary.pdf")));
            keepPicture(plat::print::renderPage(out.last().doc, 0, 100), f.spec().print.form + u'_' + TestDb::backendName());
        };
        QVERIFY(throughMenu(t, session));
        QVERIFY(session.shown);
        QVERIFY2(session.failure.isEmpty(), qPrintable(session.failure));
        const QString caption = at == 0 ? QStringLiteral("应付帐汇总") : QStringLiteral("应收帐汇总");
        QCOMPARE(session.seen, (QStringList{caption + u'-' + TgrobalsForm::get_software_name(),
                                            "乙商行 30 30 0|甲商行 100.25 90 10.25", "统计完成", "7", "130.25 10.25 120",
                                            "1", "0", "0", "1", "甲商行 100.25 90 10.25", "100.25 10.25 90"}));
        QVERIFY(session.closedByPrint);
        PTEST_VERIFY(pdftext::mismatch(session.pdf, 1, QSizeF(210, 297)));
        PTEST_VERIFY(pdftext::missing(session.pdf.text, printed));
        forget(w.spec());
    }

    // No party with a bill, a return or a slip row: "统计结果，无业务数据"
    // on a real message box; nothing to print.
    void nothingToSum()
    {
        for (const Window& w : kSummaries) {
            TestDb t;
            TESTDB_VERIFY(t);
            QVERIFY(seedWorld(t, balance_world::side(QString::fromLatin1(w.side)), {}));
            registerSettlementForms(t.g());
            RealMessageBoxes real;
            Session session;
            session.window = &w;
            session.operate = [](listing::ListForm& f, Session& s) {
                s.seen << answered([&f] { click(f.findBitBtn); }, &f) << f.tjLabel->text() << QString::number(f.DBGrid1->rowCount());
                s.seen << answered([&f] { click(f.printBitBtn); }, &f) << (f.isVisible() ? "open" : "closed");
                click(f.quitBitBtn);
            };
            QVERIFY(throughMenu(t, session));
            QVERIFY2(session.failure.isEmpty(), qPrintable(session.failure));
            QCOMPARE(session.seen, (QStringList{"统计结果，无业务数据", "统计完成", "0", "没有数据，不能打印", "open"}));
            forget(w.spec());
        }
    }

    // The ledger from the menu: the dates of its opening; its checks in
    // order on real message boxes; the party's name typed, the status
    // chosen by mouse, then by keys; a party of the same name picked (its
    // code counts) and a cancelled picker (nothing changes); 从 after 至
    // leaves the list; the printout with the totals in capitals, the list
    // still there after it.  A slip dated after 至 is not among the lines:
    // 已付/已收 sums the lines shown, captioned so; 应付/应收 and 未付/未收
    // are the party's over every date, captioned so, on screen and printed.
    void ledgerWindow_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("captions");
        QTest::newRow("payment") << 0 << QStringList{"供应商不能为空，请选择供应商", "单据状态不能为空,，请选择单据状态", "请重新选择日期"}
                                 << QStringList{"本公司应付款明细帐", "供应商：甲商行", "付款日期：从2026-12-01", "至2026-12-15",
                                                "单据状态:未结帐", "进仓单号应付金额付款金额付款日期付款单号", "K9-50",
                                                "应付金额合计(全部日期)：￥-5元", "大写金额：负伍元整", "已付金额合计(所列)：￥0元",
                                                "大写金额：零元整", "未付金额合计(全部日期)：￥-5元", "打印日期：" + today(), kFooter, "页码1"}
                                 << QStringLiteral("应付金额合计(全部日期) 已付金额合计(所列) 未付金额合计(全部日期)");
        QTest::newRow("receipt") << 1 << QStringList{"客户不能为空，请选择客户", "单据状态不能为空,，请选择单据状态", "请重新选择日期"}
                                 << QStringList{"本公司应收款明细帐", "客户名称：甲商行", "收款日期：从2026-12-01", "至2026-12-15",
                                                "单据状态:未结帐", "销售单号应收金额收款金额收款日期收款单号", "K9-50",
                                                "应收金额合计(全部日期)：￥-5元", "大写金额：负伍元整", "已收金额合计(所列)：￥0元", "大写金额：零元整",
                                                "未收金额合计(全部日期)：￥-5元", kFooter, "页码1"}
                                 << QStringLiteral("应收金额合计(全部日期) 已收金额合计(所列) 未收金额合计(全部日期)");
    }
    void ledgerWindow()
    {
        QFETCH(int, at);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, printed);
        QFETCH(QString, captions);
        const Window& w = kLedgers[at];
        const settlement::Side& s = balance_world::side(QString::fromLatin1(w.side));
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t, s,
                          {"party A1 甲商行", "party A2 甲商行", "bill A1 K1 1 100", "bill A1 K2 2 50", "slip A1 S1 K1 3 100",
                           "slip A1 S2 K2 20 20", "bill A2 K9 1 5", "return A2 R9 2 K9 10"}));
        registerSettlementForms(t.g());
        RealMessageBoxes real;
        Session session;
        session.window = &w;
        session.operate = [&s](listing::ListForm& f, Session& ss) {
            const QStringList totals = ledgerTotalBoxes(s);
            const QDate today = QDate::currentDate();
            ss.seen << QString::number(f.DateTimePicker1->date().daysTo(today)) << QString::number(f.DateTimePicker2->date().daysTo(today));
            if (!typeDate(f.DateTimePicker1, balance_world::day(1)) || !typeDate(f.DateTimePicker2, balance_world::day(15))) {
                ss.failure = QStringLiteral("dates typed");
                return;
            }
            QLineEdit* party = f.editBox(s.partnerColumn);
            QComboBox* status = f.listBox(QStringLiteral("status"));
            ss.seen << answered([&f] { click(f.findBitBtn); }, &f);
            typeChinese(party, QStringLiteral("甲商行"));
            ss.seen << answered([&f] { click(f.findBitBtn); }, &f);
            if (!chooseByMouse(status, QStringLiteral("全部"))) {
                ss.failure = QStringLiteral("status by mouse");
                return;
            }
            click(f.findBitBtn);
            ss.seen << gridRows(f).join(u'|') << boxTexts(f, totals).join(u' ');
            QStringList shownCaptions;
            for (const QLabel* l : f.findChildren<QLabel*>())
                if (l->text().contains(QStringLiteral("金额合计")))
                    shownCaptions << l->text();
            ss.seen << shownCaptions.join(u' ');
            if (!chooseByKeys(nullptr, status, QStringLiteral("未结帐"))) {
                ss.failure = QStringLiteral("status by keys");
                return;
            }
            click(f.findBitBtn);
            ss.seen << gridRows(f).join(u'|') << boxTexts(f, totals).join(u' ');
            {
                plat::FormStandIn picker(s.picker, handsBack({QStringLiteral("A2")}));
                click(f.pickButton(s.partnerColumn));
            }
            ss.seen << party->text();
            click(f.findBitBtn);
            ss.seen << gridRows(f).join(u'|') << boxTexts(f, totals).join(u' ');
            {
                plat::FormStandIn picker(s.picker, [](const QVariantMap&) { return 0; });
                click(f.pickButton(s.partnerColumn));
            }
            click(f.findBitBtn);
            ss.seen << party->text() << gridRows(f).join(u'|');
            keepPicture(f.grab(), f.objectName() + u'_' + TestDb::backendName());
            if (!typeDate(f.DateTimePicker1, balance_world::day(16))) {
                ss.failure = QStringLiteral("从 typed");
                return;
            }
            ss.seen << answered([&f] { click(f.findBitBtn); }, &f) << gridRows(f).join(u'|');
            if (!typeDate(f.DateTimePicker1, balance_world::day(1))) {
                ss.failure = QStringLiteral("从 typed again");
                return;
            }
            plat::print::RecordingPrintOutput out;
            {
                plat::print::PrintOutputScope scope(&out);
                click(f.printBitBtn);
            }
            if (out.jobs().size() != 1) {
                ss.failure = QStringLiteral("print jobs: %1").arg(out.jobs().size());
                return;
            }
            ss.pdf = pdftext::read(out.last().doc, QDir(ss.t->dir()).filePath(QStringLiteral("ledger.pdf")));
            keepPicture(plat::print::renderPage(out.last().doc, 0, 100), f.spec().print.form + u'_' + TestDb::backendName());
            ss.seen << (f.isVisible() ? "open" : "closed") << gridRows(f).join(u'|') << f.DateTimePicker1->date().toString(Qt::ISODate);
            click(f.quitBitBtn);
        };
        QVERIFY(throughMenu(t, session));
        QVERIFY(session.shown);
        QVERIFY2(session.failure.isEmpty(), qPrintable(session.failure));
        QCOMPARE(session.seen, (QStringList{"1000", "0", messages.at(0), messages.at(1),
                                            "K1 100 100 2026-12-03 S1 已结帐|K2 50 0   未结帐", "150 100 30", captions,
                                            "K2 50 0   未结帐", "150 0 30", "甲商行", "K9 -5 0   未结帐", "-5 0 -5", "甲商行", "K9 -5 0   未结帐",
                                            messages.at(2), "K9 -5 0   未结帐", "open", "K9 -5 0   未结帐", "2026-12-01"}));
        PTEST_VERIFY(pdftext::mismatch(session.pdf, 1, QSizeF(210, 297)));
        PTEST_VERIFY(pdftext::missing(session.pdf.text, printed));
        forget(w.spec());
    }

    // A status that leaves none of the party's lines empties the three
    // total boxes, as it empties the list; the next query with lines fills
    // them again.  The party's one bill of 100 with a slip row against it:
    // open ("已结帐" leaves nothing) or settled ("未结帐" leaves nothing).
    void ledgerTotalsGoWithTheLastLine_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("leavesNone");
        QTest::addColumn<QString>("line");    // the line "全部" lists
        QTest::addColumn<QString>("totals");  // its boxes
        for (int at : {0, 1}) {
            const char* side = kLedgers[at].side;
            QTest::addRow("%s, 已结帐 of an open bill", side)
                << at << "slip A1 S1 K1 3 40" << "已结帐" << "K1 100 40 2026-12-03 S1 未结帐" << "100 40 60";
            QTest::addRow("%s, 未结帐 of a settled bill", side)
                << at << "slip A1 S1 K1 3 100" << "未结帐" << "K1 100 100 2026-12-03 S1 已结帐" << "100 100 0";
        }
    }
    void ledgerTotalsGoWithTheLastLine()
    {
        QFETCH(int, at);
        QFETCH(QString, slip);
        QFETCH(QString, leavesNone);
        QFETCH(QString, line);
        QFETCH(QString, totals);
        const Window& w = kLedgers[at];
        const settlement::Side& s = balance_world::side(QString::fromLatin1(w.side));
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t, s, {"party A1 甲商行", "bill A1 K1 1 100", slip}));
        registerSettlementForms(t.g());
        RealMessageBoxes real;
        EveryBoxAnswered boxes;
        Session session;
        session.window = &w;
        session.operate = [&s, &leavesNone](listing::ListForm& f, Session& ss) {
            const QStringList totalBoxes = ledgerTotalBoxes(s);
            if (!typeDate(f.DateTimePicker1, balance_world::day(1)) || !typeDate(f.DateTimePicker2, balance_world::day(15))) {
                ss.failure = QStringLiteral("dates typed");
                return;
            }
            typeChinese(f.editBox(s.partnerColumn), QStringLiteral("甲商行"));
            for (const QString& status : {QStringLiteral("全部"), leavesNone, QStringLiteral("全部")}) {
                if (!chooseByMouse(f.listBox(QStringLiteral("status")), status)) {
                    ss.failure = QStringLiteral("status ") + status;
                    return;
                }
                click(f.findBitBtn);
                ss.seen << gridRows(f).join(u'|') << boxTexts(f, totalBoxes).join(u' ');
            }
            click(f.quitBitBtn);
        };
        QVERIFY(throughMenu(t, session));
        QVERIFY(session.shown);
        QVERIFY2(session.failure.isEmpty(), qPrintable(session.failure));
        QCOMPARE(session.seen, (QStringList{line, totals, QString(), QStringLiteral("  "), line, totals}));
        QCOMPARE(boxes.texts(), QStringList());
        forget(w.spec());
    }

    // A slip saved through the payment or receipt slip lowers the open
    // amount of the ledger and of the party's summary row alike.
    void aSavedSlipLowersTheOpenAmount_data()
    {
        QTest::addColumn<QString>("side");
        QTest::newRow("payment") << QStringLiteral("payment");
        QTest::newRow("receipt") << QStringLiteral("receipt");
    }
    void aSavedSlipLowersTheOpenAmount()
    {
        QFETCH(QString, side);
        const settlement::Side& s = slipworld::sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(slipworld::seed(t));
        const QString code = slipworld::partyCode(s);
        const auto ledgerTotals = [&] {
            settlement::Ledger l;
            if (!settlement::ledger(t.g(), s, code, QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("全部"), &l))
                return QStringLiteral("failed");
            return QStringLiteral("%1 %2 %3").arg(l.totals.dueCents / 100.0).arg(l.totals.paidCents / 100.0).arg(l.totals.openCents / 100.0);
        };
        QCOMPARE(ledgerTotals(), QStringLiteral("150.5 0 150.5"));
        QCOMPARE(summaryRow(t, s, code), QStringLiteral("150.5 0 150.5"));
        auto f = slipworld::openSlip(t, s);
        slipworld::fill(*f);
        QVERIFY(f->setCell(slipworld::rowOf(*f, slipworld::billsOf(s).at(0)), QStringLiteral("sfk_money"), QStringLiteral("40")));
        t.dialogs().reset();
        t.dialogs().expect(QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?"));
        QVERIFY(f->okBitBtnClick());
        QCOMPARE(ledgerTotals(), QStringLiteral("150.5 40 110.5"));
        QCOMPARE(summaryRow(t, s, code), QStringLiteral("150.5 40 110.5"));
    }

    // A cash sale saved through Tshow_xkForm is received in full: its
    // customer's summary row shows nothing open.
    void aCashSaleIsReceivedInFull()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        ptest::logInAsSuperuser(t);
        salesroad::masterData(t);
        registerCashSaleForms(t.g());
        QCOMPARE(salesroad::travel(t.g(), QStringLiteral("show_xk1")), menu::Opened::Shown);
        PTEST_VERIFY(salesroad::wrongOnRoad(t));
        QCOMPARE(summaryRow(t, settlement::receiptSide(), QStringLiteral("K00001")), QStringLiteral("9 9 0"));
        QList<settlement::PartyBalance> open;
        QVERIFY(settlement::partyBalances(t.g(), settlement::receiptSide(), false, &open));
        QVERIFY(open.isEmpty());
        plat::forms().remove(QStringLiteral("Tshow_xkForm"));
        plat::forms().remove(QStringLiteral("Tshow_xk_inForm"));
    }
};

QTEST_MAIN(TestBalanceWindow)
#include "tst_balance_window.moc"
