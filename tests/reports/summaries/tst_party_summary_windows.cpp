// The summaries' windows driven by real keys and clicks, their message
// boxes answered by a key and their party pickers chosen from by mouse and
// keys: from the login through the menu to a printed summary per goods, the
// checks of 查询 in their order, a cancelled and a repeated pick, the sales
// summary's status, progress and wait panel, its printout and file of the run
// shown whatever the dates say since, and a failed statement.
#include "app/app_forms.h"
#include "app/kinds/all_kinds.h"
#include "core/ui/cmenu_sales.h"
#include "listing/ui/listform.h"
#include "masterdata/picker.h"
#include "masterdata/ui/picker_form.h"
#include "pictures.h"
#include "platform/print/output.h"
#include "summaries_fixture.h"
#include "window_driver.h"
#include "window_events.h"

#include <QAction>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <optional>

using namespace sumtest;

namespace {

// The window a menu entry or the registry shows is driven here; a picker it
// opens is driven by g_pick (untouched: cancelled).
using Driver = WindowDriver<listing::ListForm>;
std::function<void(TpickerForm&)> g_pick;

std::optional<int> answerPicker(QDialog& d)
{
    auto* p = qobject_cast<TpickerForm*>(&d);
    if (!p)
        return std::nullopt;
    p->show();
    if (QTest::qWaitForWindowActive(p, testwait::limitMs()) && g_pick)
        g_pick(*p);
    if (p->isVisible())
        QTest::mouseClick(p->cancelBitBtn, Qt::LeftButton);
    return p->result();
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Chinese text as an input method commits it into the box the operator clicked.
void typeChinese(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    if (text.isEmpty())
        return;
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

// In the picker: the code typed into its find box, the first row clicked,
// Return.
std::function<void(TpickerForm&)> pickCode(const QString& code)
{
    return [code](TpickerForm& p) {
        QTest::keyClicks(p.findEdit, code);
        const QRect cell = p.wzdmGrid->visualRect(p.wzdmGrid->model()->index(0, 0));
        QTest::mouseClick(p.wzdmGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// A click whose real message box is answered by Enter: its text, "<no box>"
// when none showed.
QString answered(QPushButton* b)
{
    auto seen = answerNextBox(Qt::Key_Return);
    click(b);
    if (!QTest::qWaitFor([seen] { return seen->shown; }, testwait::limitMs()))
        return QStringLiteral("<no box>");
    return seen->text;
}

bool typeDates(listing::ListForm& f, const QDate& from, const QDate& to)
{
    return typeDate(f.DateTimePicker1, from) && typeDate(f.DateTimePicker2, to);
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

class ShownCount : public QObject {
public:
    explicit ShownCount(QWidget* w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return QObject::eventFilter(watched, event);
    }
};

const QDate kFrom{2024, 3, 1};
const QDate kTo{2024, 3, 31};

// Bills of March 2024: the supplier C00001 10 × 5.00 at 20 % and a
// purchase return of 2; C00002 one; the customer K001 10 × 5.00 and a
// return of 2; K002 3 × 1.50.
bool bills(TestDb& t)
{
    const QDate d{2024, 3, 5};
    const QString G1 = QStringLiteral("G1");
    return !save(t, "in", d, {{G1, 10, 5, 20}}, QStringLiteral("C00001")).isEmpty() &&
           !save(t, "togf", d.addDays(1), {{G1, 2, 5, 20}}, QStringLiteral("C00001")).isEmpty() &&
           !save(t, "in", d, {{QStringLiteral("G2"), 1, 7}}, QStringLiteral("C00002")).isEmpty() &&
           !save(t, "show", d, {{G1, 10, 5}}, QStringLiteral("K001")).isEmpty() &&
           !save(t, "toxf", d.addDays(1), {{G1, 2, 5}}, QStringLiteral("K001")).isEmpty() &&
           !save(t, "show", d, {{QStringLiteral("G3"), 3, 1.5}}, QStringLiteral("K002")).isEmpty();
}

// A world with its forms registered.
void world(TestDb& t)
{
    QVERIFY(seedWorld(t));
    QVERIFY(bills(t));
    registerAllForms(t.dm(), t.g());
}

}  // namespace

class TestPartySummaryWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerAllKinds();
        Driver::answer = &answerPicker;
    }

    // Log in, "供货明细" from the menu, the dates typed, 查询 without a
    // supplier told in a box, the supplier picked, 查询, 打印 read back.
    void fromTheMenuToAPrintedSummary()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        ptest::logInAsSuperuser(t);
        QVERIFY(seedWorld(t));
        QVERIFY(fillMasterData(t));
        QVERIFY(bills(t));
        registerAllForms(t.dm(), t.g());
        Tmenu_salesForm m(t.dm(), t.g());
        RealMessageBoxes real;
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        QString failure, refusal, party;
        QStringList rows;
        QString money, num;
        g_pick = pickCode(QStringLiteral("C00001"));
        Driver::drive = [&](listing::ListForm& f) {
            if (!typeDates(f, kFrom, kTo)) {
                failure = QStringLiteral("dates typed");
                return;
            }
            refusal = answered(f.findBitBtn);
            click(f.findChild<QPushButton*>(QStringLiteral("NewgfdmBitBtn")));
            party = f.editBox(QStringLiteral("gfmc"))->text();
            click(f.findBitBtn);
            rows = gridRows(f);
            money = f.totalBox(QStringLiteral("wz_money"))->text();
            num = f.totalBox(QStringLiteral("wz_num"))->text();
            QTest::qWait(50);
            ptest::keepPicture(f.grab(), QStringLiteral("gfdm_mx_") + TestDb::backendName());
            click(f.printBitBtn);
        };
        Driver::start();
        m.menuItem(QStringLiteral("统计管理|进仓统计分析|供货明细"))->trigger();
        Driver::stop();
        g_pick = {};
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(Driver::shownTitle.startsWith(QStringLiteral("购货明细汇总表-")), qPrintable(Driver::shownTitle));
        QCOMPARE(refusal, QStringLiteral("供应商不能为空，请选择供应商"));
        QCOMPARE(party, QStringLiteral("华南五金"));
        QCOMPARE(rows, QStringList{QStringLiteral("G1 螺丝 M6 个 10 6 60")});
        QCOMPARE(money, QStringLiteral("60"));
        QCOMPARE(num, QStringLiteral("10"));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("gfdm_mx.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("购货明细表"), QStringLiteral("供应商:华南五金"),
                                                 QStringLiteral("统计日期：从2024-03-01"), QStringLiteral("到2024-03-31"),
                                                 QStringLiteral("￥60元"), QStringLiteral("陆拾元整")}));
    }

    // 查询's checks in their order through the boxes, each said in a real
    // box answered by Enter.
    void checksThroughTheBoxes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("party");  // typed; "-": none
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        const QString reversed = QStringLiteral("请重新选择日期"), nothing = QStringLiteral("统计结果，无业务数据");
        QTest::newRow("no supplier, before reversed dates") << "Tgfdm_mxForm" << "" << kTo << kFrom << "供应商不能为空，请选择供应商";
        QTest::newRow("no customer") << "Txfdm_mxForm" << "" << kFrom << kTo << "客户不能为空，请选择客户";
        QTest::newRow("per goods, reversed dates") << "Txfdm_mxForm" << "东方商行" << kTo << kFrom << reversed;
        QTest::newRow("per supplier, reversed dates") << "Tgfdm_totalForm" << "-" << kTo << kFrom << reversed;
        QTest::newRow("per customer, reversed dates") << "Txfdm_totalForm" << "-" << kTo << kFrom << reversed;
        QTest::newRow("an unknown supplier") << "Tgfdm_mxForm" << "无此单位" << kFrom << kTo << nothing;
        QTest::newRow("a part of the customer's name") << "Txfdm_mxForm" << "东方" << kFrom << kTo << nothing;
        QTest::newRow("per customer, nothing in the range") << "Txfdm_totalForm" << "-" << QDate(2020, 1, 1) << QDate(2020, 1, 31) << nothing;
        QTest::newRow("per supplier, nothing in the range") << "Tgfdm_totalForm" << "-" << QDate(2020, 1, 1) << QDate(2020, 1, 31) << nothing;
    }

    void checksThroughTheBoxes()
    {
        QFETCH(QString, form);
        QFETCH(QString, party);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        world(t);
        RealMessageBoxes real;
        QString said = QStringLiteral("<not run>");
        Driver::showForm(form, [&](listing::ListForm& f) {
            if (party != u"-")
                typeChinese(f.editBox(form.startsWith(u"Tgfdm") ? QStringLiteral("gfmc") : QStringLiteral("xfmc")), party);
            if (!typeDates(f, from, to)) {
                said = QStringLiteral("<dates not typed>");
                return;
            }
            said = answered(f.findBitBtn);
        });
        QCOMPARE(said, message);
    }

    // The customer picker: 打印 before a run refused; a cancelled pick keeps
    // the typed name; a pick of another customer replaces it and counts;
    // the CSV of the run.
    void pickingTheCustomer()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        world(t);
        RealMessageBoxes real;
        QString beforeRun, afterCancel, afterPick, failure;
        QStringList rows;
        Driver::showForm(QStringLiteral("Txfdm_mxForm"), [&](listing::ListForm& f) {
            if (!typeDates(f, kFrom, kTo)) {
                failure = QStringLiteral("dates typed");
                return;
            }
            beforeRun = answered(f.printBitBtn);
            QLineEdit* box = f.editBox(QStringLiteral("xfmc"));
            typeChinese(box, QStringLiteral("东方商行"));
            g_pick = {};
            // 选择 said on the button; cancelled by its 取消.
            click(f.findChild<QPushButton*>(QStringLiteral("NewxfdmBitBtn")));
            afterCancel = box->text();
            g_pick = pickCode(QStringLiteral("K002"));
            click(f.findChild<QPushButton*>(QStringLiteral("NewxfdmBitBtn")));
            g_pick = {};
            afterPick = box->text();
            click(f.findBitBtn);
            rows = gridRows(f);
            QTest::qWait(50);
            ptest::keepPicture(f.grab(), QStringLiteral("xfdm_mx_") + TestDb::backendName());
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(beforeRun, QStringLiteral("没有数据，不能打印"));
        QCOMPARE(afterCancel, QStringLiteral("东方商行"));
        QCOMPARE(afterPick, QStringLiteral("西方商行"));
        QCOMPARE(rows, QStringList{QStringLiteral("G3 垫圈 D8 片 3 1.5 4.5")});
    }

    // The sales summary: its status says it counts until a run with rows,
    // the bar runs to its end, the wait panel shows while it counts; the
    // printout and the file carry the run's dates whatever the boxes say
    // since; a run over nothing puts the status back.
    void theSalesSummaryCounts()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        world(t);
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("sales.csv"));
        QStringList seen;
        int panelShown = -1;
        Driver::showForm(QStringLiteral("Txfdm_totalForm"), [&](listing::ListForm& f) {
            seen << f.tjLabel->text() << (f.waitPanel && f.waitPanel->isHidden() ? "hidden" : "shown");
            ShownCount panel(f.waitPanel);
            if (!typeDates(f, kFrom, kTo))
                return;
            click(f.findBitBtn);
            panelShown = panel.shown;
            seen << f.tjLabel->text() << QString::number(f.ProgressBar1->value()) << gridRows(f).join(u'|')
                 << f.totalBox(QStringLiteral("wz_money"))->text() << f.totalBox(QStringLiteral("wz_num"))->text()
                 << (f.waitPanel->isHidden() ? "hidden" : "shown");
            QTest::qWait(50);
            ptest::keepPicture(f.grab(), QStringLiteral("xfdm_total_") + TestDb::backendName());
            // The dates changed after the run.
            if (!typeDates(f, QDate(2020, 1, 1), QDate(2020, 1, 31)))
                seen << QStringLiteral("<dates not typed>");
            click(f.printBitBtn);
            t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
            click(f.out_dataBitBtn);
            t.dialogs().expect(QStringLiteral("统计结果，无业务数据"));
            click(f.findBitBtn);
            seen << f.tjLabel->text() << f.totalBox(QStringLiteral("wz_money"))->text();
        });
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t) + u'\n' + seen.join(u'|')));
        QCOMPARE(panelShown, 1);
        QCOMPARE(seen, (QStringList{"正在统计，请稍候...", "hidden", "统计完成", "7", "东方商行 8 40|西方商行 3 4.5", "44.5", "11", "hidden",
                                    "正在统计，请稍候...", "0"}));
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("xfdm_total.pdf")));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("销售汇总表"), QStringLiteral("日期：2024-03-01"), QStringLiteral("至2024-03-31"),
                                                 QStringLiteral("东方商行840"), QStringLiteral("肆拾肆元伍角"), QStringLiteral("页码1")}));
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.header, (QStringList{"客户名称", "销售数量", "销售金额", "日期1", "日期2"}));
        QCOMPARE(back.rows, (QList<QStringList>{{"东方商行", "8", "40", "2024-03-01", "2024-03-31"},
                                                {"西方商行", "3", "4.5", "2024-03-01", "2024-03-31"}}));
    }

    // A statement that fails: "数据库出错，恢复原来数据库" above the
    // database's message, in a real box answered by Enter.
    void aFailedStatement()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        world(t);
        QVERIFY(t.exec(QStringLiteral("drop table togf_all")));
        RealMessageBoxes real;
        QString said;
        Driver::showForm(QStringLiteral("Tgfdm_totalForm"), [&](listing::ListForm& f) {
            if (typeDates(f, kFrom, kTo))
                said = answered(f.findBitBtn);
        });
        // The program's words only: the database's are in the log.
        QCOMPARE(said, QStringLiteral("数据库出错，恢复原来数据库"));
    }
};

QTEST_MAIN(TestPartySummaryWindows)
#include "tst_party_summary_windows.moc"
