// The stock windows driven by real clicks: the verification's check,
// question and rebuild; the reports' queries, refusals, prints and files; a
// report window whose connection to the server was lost.

#include "app/kinds/all_kinds.h"
#include "core/menu.h"
#include "core/messages.h"
#include "file_modes.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_reports.h"
#include "inventory/ui/kc_forms.h"
#include "listing/ui/listform.h"
#include "platform/csv.h"
#include "platform/forms.h"
#include "stock_fixture.h"
#include "window_events.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using namespace stocktest;

// QTest keeps the cells of a data table by meta type, so the pointer type that lostConnection
// takes as a column is declared here. The macro specialises a Qt template and so has to stand at
// global scope, ahead of the namespace below.
Q_DECLARE_METATYPE(const listing::Spec*)

namespace {

// Counts how often a widget is shown.
class ShownCount : public QObject {
public:
    // The filter sees only what reaches the widget from now on, so earlier shows are not counted.
    // Qt drops the filter when this object is destroyed.
    explicit ShownCount(QWidget* w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    // Counts the event and then hands it to the base class, which lets it through, so the watched
    // widget still appears as it would without the counter.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return QObject::eventFilter(watched, event);
    }
};

// Press and release are handled before this returns, together with whatever the button's directly
// connected slot does. Any answer for a dialog which that slot opens must therefore be queued
// before the call.
void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Chinese text as an input method commits it into the box the operator clicked.
void typeChinese(QLineEdit* box, const QString& text)
{
    // The commit string is what an input method hands over when composition ends. QLineEdit
    // inserts it at the cursor and replaces only selected text, so words already in the box would
    // stay.
    QTest::mouseClick(box, Qt::LeftButton);
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

// 总仓: G1 10 (priced 2.5 from one stock-in line), G2 3; 分仓: G1 -4.
bool world(TestDb& t)
{
    // The order of the chain matters: the update has no where clause, so it runs while the G1 line
    // is the only one in in_all. After the G2 line it would price G2 too. The tests count on the
    // sums that follow: G1 10 - 4 = 6, G2 3, together 9, worth 6 x 2.5 = 15. A step that fails
    // stops the rest and makes the whole false.
    return seedWorld(t) && storeLines(t, {QStringLiteral("in_all"), QStringLiteral("A"), kMain, QStringLiteral("G1"), 10, {}, 1, {}}) &&
           t.exec(QStringLiteral("update in_all set wz_price = 2.5, all_money = 25")) &&
           storeLines(t, {QStringLiteral("in_all"), QStringLiteral("B"), kMain, QStringLiteral("G2"), 3, {}, 1, {}}) &&
           storeLines(t, {QStringLiteral("out_all"), QStringLiteral("C"), kBranch, QStringLiteral("G1"), 4, {}, -1, {}});
}

// Whether a message shows anything of a statement or of the server's own
// words: the operator reads the program's Chinese text only.
bool showsStatement(const QString& text)
{
    // The words match whole and in either case: "Relation" is caught, "updated" is not. Without
    // the Unicode option \b knows ASCII word characters only, so a keyword standing directly
    // against Chinese text is still found. "#T" and "[" count wherever they stand.
    static const QRegularExpression words(QStringLiteral("\\b(select|insert|update|delete|truncate|relation|table|from|error)\\b|#T|\\["),
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

// Reads the column as displayed, from the top row down, so a comparison with a list checks the
// number of rows and their order as well as the values. An empty grid gives an empty list.
QStringList column(const listing::Grid* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, c);
    return out;
}

}  // namespace

// A test that opens a window makes its TestDb first, so the window is destroyed while the database
// it was given still stands. Dialogs are scripted: t.dialogs() is told what the next click will
// bring up, the click runs, and allMet() then judges it, with problems() as the failure text.
class TestStockForms : public QObject {
    Q_OBJECT
private slots:
    // The stock sums count the lines of every kind registered.
    void initTestCase() { registerAllKinds(); }

    // 运行 over a clean stock says so and writes nothing; over a damaged one
    // it lists the differences, asks, and rebuilds: "统计完成".
    void verification()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        Tkc_name_allForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        // One stock row for each pair of goods and warehouse in world(): G1 and G2 in 总仓, G1 in
        // 分仓.
        QCOMPARE(f.DBGrid1->rowCount(), 3);
        t.dialogs().expect(QStringLiteral("库存与各单据一致，无需重算"));
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(f.diffGrid->rowCount(), 0);

        // Damages the stored number only; the document in in_all still says 3. G2 lies in one
        // warehouse, so this makes exactly the 1 difference that the question below names.
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = 1 where code1 = 'G2'")));
        t.dialogs().reset();
        // Cancel has to leave the damage as it is: the differences are listed, but the stock stays
        // at 1 and the label does not report completion.
        t.dialogs().expect(QStringLiteral("库存与单据有1处不一致，按单据重算库存吗?"), plat::Cancel, QStringLiteral("操作提示"));
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(column(f.diffGrid, 0), QStringList{QStringLiteral("数量不符")});
        // Column 3 holds the number stored, column 4 below the number the documents give.
        QCOMPARE(column(f.diffGrid, 3), QStringList{QStringLiteral("1")});
        QCOMPARE(column(f.diffGrid, 4), QStringList{QStringLiteral("3")});
        QCOMPARE(stock(t, QStringLiteral("G2"), kMain), 1.0);
        QVERIFY(f.tjLabel->text() != QStringLiteral("统计完成"));

        t.dialogs().reset();
        // The damage is still there after the Cancel, so the same click finds it again. This time
        // the answer is Ok, and the rebuild brings G2 back from 1 to 3.
        t.dialogs().expect(QString(), plat::Ok, QStringLiteral("操作提示"));
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(f.tjLabel->text(), QStringLiteral("统计完成"));
        QCOMPARE(stock(t, QStringLiteral("G2"), kMain), 3.0);
        QVERIFY(column(f.DBGrid1, 4).contains(QStringLiteral("3")));

        // 导出数据: every warehouse's rows with their warehouse last.
        const QString path = t.dir() + QStringLiteral("/stock.csv");
        t.dialogs().reset();
        // One click brings up two dialogs, the file choice and then the closing message, so both
        // answers are queued ahead of it in that order.
        t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
        click(f.out_dataBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.header.last(), QStringLiteral("仓库"));
        QCOMPARE(back.rows.size(), 3);
        // G1 went out of 分仓 without ever coming in, so its number is negative and has to reach the
        // file with its sign.
        QCOMPARE(back.rows.first(), (QStringList{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"),
                                                 QStringLiteral("-4"), kBranch}));
    }

    // 导出数据 into a file that cannot be written whole (it stops growing, as
    // on a full disk) or at all (a file where its folder goes): the box
    // names the file chosen and the cause in Chinese, and no file is left.
    void anExportThatCannotBeWritten_data()
    {
        // The test body compares this word to choose how writing is made to fail; the other column
        // is the Chinese cause that must end the message.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("file size limit, half written") << "limit" << QStringLiteral("文件超出磁盘或系统允许的大小");
        QTest::newRow("a file where its folder goes") << "file" << QStringLiteral("路径中有一项不是文件夹");
    }
    void anExportThatCannotBeWritten()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        Tkc_name_allForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        QCOMPARE(f.DBGrid1->rowCount(), 3);
        // True asks for the case where a plain file stands in the place of the folder; otherwise
        // the folder can be used and the size limit does the harm.
        const QString folder = outputFolder(t.dir(), fault == u"file");
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/stock.csv");
        t.dialogs().reset();
        // Both values go into one arg() call, which fills the places in a single pass: a percent
        // sign in the path is not taken for a place to fill. The path is compared with the
        // platform's own separators, as the box shows it.
        t.dialogs().expectSaveFile(path).expect(
            QStringLiteral("文件读写出错: 不能写入文件 %1: %2").arg(QDir::toNativeSeparators(path), cause));
        {
            // The limit lives in this block alone, so it is lifted as soon as the click is over
            // and cannot disturb the checks or other files written later. The pointer is declared
            // outside the if because the limit has to last through the click. If QVERIFY leaves
            // the test early, the limit ends with the block too.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == u"limit") {
                limit = std::make_unique<FileSizeLimit>(16);
                QVERIFY(limit->ok());
            }
            click(f.out_dataBitBtn);
        }
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // Hidden files are listed as well, so a half-written file under a hidden temporary name
        // would also fail the test. In the other case there is no folder whose entries could be
        // read.
        if (fault != u"file")
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Each stock report's note sends the operator to the verification where
    // the menu offers it.
    void notePointsToTheVerification_data()
    {
        // An index into the specs array of the test body, so the rows here and the array there
        // must keep the same order.
        QTest::addColumn<int>("report");
        QTest::newRow("库存数量表") << 0;
        QTest::newRow("库存明细表") << 1;
        QTest::newRow("库存金额表") << 2;
        QTest::newRow("库存告警表") << 3;
    }
    void notePointsToTheVerification()
    {
        QFETCH(int, report);
        // The order follows the numbers of the data rows: 0 quantity, 1 detail, 2 value, 3 alarm.
        const listing::Spec* specs[] = {&stock_lists::quantity(), &stock_lists::detail(), &stock_lists::value(), &stock_lists::alarm()};
        TestDb t;
        TESTDB_VERIFY(t);
        listing::ListForm f(t.g(), *specs[report]);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        const QString note = QStringLiteral("注：如果有商品名称为空，请运行 系统维护-〉库存校验");
        QStringList shown;
        for (const QLabel* l : f.findChildren<QLabel*>())
            if (l->isVisible() && l->text().startsWith(QStringLiteral("注：")))
                shown << l->text();
        // Comparing the whole list requires exactly one visible note: a second one, or one that is
        // present but hidden, fails.
        QCOMPARE(shown, QStringList{note});
        // The path the note names is the verification's menu item.
        const menu::Entry* e = menu::entryOpening(QStringLiteral("Tkc_name_allForm"));
        QVERIFY(e);
        QVERIFY(!e->places.isEmpty());
        QCOMPARE(e->places.first().kind, menu::Place::MenuItem);
        // The menu parts its levels with "|" and the note with "-〉", so 系统维护|库存校验 has to become
        // the end of the note. QString::replace changes the string it is called on, hence the copy
        // of the menu's path.
        QVERIFY2(note.endsWith(QString(e->places.first().where).replace(u'|', QStringLiteral("-〉"))), qPrintable(e->places.first().where));
    }

    // A rebuild that fails says so, without the database's message, no
    // "统计完成", and leaves the stock as it was.
    void verificationFailure()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        // Written straight into in_all with no stock row to match, so the verification finds a
        // difference and puts its question.
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values ('X', 'BOOM', 1, ?)"), {kMain}));
        // From here on the database refuses a stock row for BOOM, so the rebuild the operator
        // agrees to must fail when it gets to that goods code.
        QVERIFY(refuseStockOf(t, QStringLiteral("BOOM")));
        Tkc_name_allForm f(t.g());
        f.show();
        // Two boxes come from the one click: the question, answered Ok, and then the report of the
        // failure, which is why the last text shown is the one examined.
        t.dialogs().expect(QString(), plat::Ok, QStringLiteral("操作提示")).expect(QString());
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // The operator reads the program's words; the database's are in the log.
        const QString shown = t.dialogs().shownTexts().last();
        QCOMPARE(shown, QStringLiteral("数据库出错，恢复原来数据库"));
        QVERIFY2(!showsStatement(shown), qPrintable(shown));
        QVERIFY(f.tjLabel->text() != QStringLiteral("统计完成"));
        // Still the 3 rows from world(): what the rebuild had changed before the refusal was
        // undone, and BOOM got no row.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 3);
    }

    // A report window whose session the server ended: its next 查询 says
    // that the connection was lost; the one after makes the connection and
    // the window's working tables again and shows the rows.  No message
    // shows a statement or the server's words.
    void lostConnection_data()
    {
        QTest::addColumn<const listing::Spec*>("spec");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("codes");
        // Only 总仓 is queried, where G1 has 10 and G2 has 3. By quantity, lowest first, G2 leads;
        // the other report sorts by code and G1 leads. The two rows thus expect opposite orders.
        QTest::newRow("库存数量表") << &stock_lists::quantity()
                                   << QStringLiteral("按库存量排序") << QStringList{QStringLiteral("G2"), QStringLiteral("G1")};
        QTest::newRow("库存数量金额表") << &stock_lists::value()
                                      << QStringLiteral("按商品代码排序") << QStringList{QStringLiteral("G1"), QStringLiteral("G2")};
    }

    void lostConnection()
    {
        QFETCH(const listing::Spec*, spec);
        QFETCH(QString, sort);
        QFETCH(QStringList, codes);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        const listing::Spec& s = *spec;
        listing::ListForm f(t.g(), s);
        RealMessageBoxes real;
        // The boxes are counted through the whole test: waitFor(n) waits for the nth since the
        // start, and its text is at index n - 1. A click added in between would shift all the
        // later numbers.
        EveryBoxAnswered boxes;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), kMain));
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("sort")), sort));
        click(f.findBitBtn);
        QVERIFY(boxes.waitFor(1));
        QCOMPARE(column(f.DBGrid1, 0), codes);

        // An administrator ends the window's session on the server.
        const int pid = backendPid(t.db());
        // Asked over the window's own connection while that still lives, since afterwards there is
        // no session left to ask.
        QVERIFY(pid > 0);
        // The session is ended from another connection, because one that ended itself could not
        // bring back the result.
        std::unique_ptr<plat::Db> admin = t.secondConnection();
        QVERIFY(admin);
        QVariant ended;
        // Given a timeout in milliseconds, PostgreSQL's function waits until the process is really
        // gone and returns true only then. Without the wait the next click could still meet a live
        // session, and the test would pass or fail by chance.
        QVERIFY(admin->scalar(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {pid}, &ended));
        QVERIFY(ended.toBool());

        click(f.findBitBtn);
        QVERIFY(boxes.waitFor(2));
        QCOMPARE(boxes.texts().at(1), plat::lostText());
        // The rows of the earlier query must go, so that old figures do not stand beside a message
        // that the query failed.
        QCOMPARE(f.DBGrid1->rowCount(), 0);

        // The operator does nothing but press 查询 again; the same window must recover without being
        // reopened and with the choices in its boxes kept.
        click(f.findBitBtn);
        QVERIFY(boxes.waitFor(3));
        QCOMPARE(boxes.texts().at(2), s.doneStatus);
        QCOMPARE(column(f.DBGrid1, 0), codes);
        // The recorded end of the session has to be cleared by the reconnection, not just passed
        // over by one query that happened to succeed.
        QVERIFY(t.db().sessionEnd() == plat::SessionEnd::None);
        // And again: the working tables stand.
        click(f.findBitBtn);
        QVERIFY(boxes.waitFor(4));
        QCOMPARE(boxes.texts().at(3), s.doneStatus);
        QCOMPARE(column(f.DBGrid1, 0), codes);
        // Goes over all four boxes, the lost connection's among them, as that is the one most
        // likely to carry words from the server.
        for (const QString& text : boxes.texts())
            QVERIFY2(!showsStatement(text), qPrintable(text));
    }

    // The quantity report through its boxes: refusals without "统计完毕",
    // 打印 before a query, a query, its printout and its file.
    void quantityReport()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        plat::print::RecordingPrintOutput printed;
        // The scope is declared after the recorder it points to, so it ends first and the output
        // is not left pointing at an object already destroyed.
        plat::print::PrintOutputScope printScope(&printed);
        listing::ListForm f(t.g(), stock_lists::quantity());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        click(f.printBitBtn);
        // The query is tried with both boxes empty and then with the warehouse alone, which also
        // fixes the order of the checks: warehouse first, sort second. Each expectation is queued
        // just before its click, and all three refusals are judged together below.
        t.dialogs().expect(QStringLiteral("仓库名不能为空"));
        click(f.findBitBtn);
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), kMain));
        t.dialogs().expect(QStringLiteral("请选择排序方式"));
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(printed.jobs().isEmpty());

        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("sort")), QStringLiteral("按库存量排序")));
        t.dialogs().expect(QStringLiteral("统计完毕"));
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // Ascending by quantity in 总仓: G2 with 3 comes before G1 with 10.
        QCOMPARE(column(f.DBGrid1, 0), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));

        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), stock_reports::kAllSummary));
        typeChinese(f.editBox(QStringLiteral("name")), QStringLiteral("螺丝"));
        t.dialogs().expect(QStringLiteral("统计完毕"));
        click(f.findBitBtn);
        // The summary joins the warehouses, 10 - 4 = 6, and the name typed leaves G1 as the only
        // row.
        QCOMPARE(column(f.DBGrid1, 4), QStringList{QStringLiteral("6")});

        // The printout and the file are of the result shown, whatever the box says now.
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), kMain));
        click(f.printBitBtn);
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, t.dir() + QStringLiteral("/kc_name.pdf"));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        // In the text read back, the cells of a row follow one another without spaces: G1, 螺丝, M6,
        // 个 and 6 make one string. The heading must name the summary, though the box already says
        // 总仓.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司库存数量表"), QStringLiteral("仓库名称:全部仓库汇总"),
                                                 QStringLiteral("G1螺丝M6个6"), QStringLiteral("数量合计：6")}));

        const QString path = t.dir() + QStringLiteral("/kc_name.csv");
        t.dialogs().reset();
        t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
        click(f.out_dataBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        // The file too keeps to the query that was run: one row with 6 and the name for all
        // warehouses. Had it followed the box, it would show 总仓 and 10.
        QCOMPARE(back.rows, (QList<QStringList>{{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"),
                                                  QStringLiteral("6"), stock_reports::kAll}}));
    }

    // Each printed list opens by its print form's name, the report run with
    // the arguments; a refused choice is said and nothing is printed.
    void printFormsByName_data()
    {
        // The args use the names of the report's own boxes as keys. A row with a refusal expects
        // no printout and so has no texts; a row with an empty refusal expects one printout
        // holding every text listed.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("texts");
        const QString store = QStringLiteral("store");
        const QString sort = QStringLiteral("sort");
        // The first sort choice is by code, so the expected rows run G1, then G2.
        const QString byCode = stock_reports::sortChoices().first();
        // Both warehouses are summed for each goods code: G1 10 - 4 = 6 and G2 3, in total 9.
        QTest::newRow("库存数量表") << QStringLiteral("Tkc_nameprintForm")
                               << QVariantMap{{store, stock_reports::kAllSummary}, {sort, byCode}} << QString()
                               << QStringList{QStringLiteral("本公司库存数量表"), QStringLiteral("仓库名称:全部仓库汇总"),
                                              QStringLiteral("G1螺丝M6个6G2螺母M8个3"), QStringLiteral("数量合计：9打印：仓管：会计："),
                                              QStringLiteral("页码1")};
        QTest::newRow("库存数量表 without a sort") << QStringLiteral("Tkc_nameprintForm") << QVariantMap{{store, kMain}}
                                              << QStringLiteral("请选择排序方式") << QStringList();
        QTest::newRow("库存明细表") << QStringLiteral("Tkc_mxprintForm") << QVariantMap{{store, stock_reports::kAll}} << QString()
                               << QStringList{QStringLiteral("本公司库存明细表"), QStringLiteral("仓库名：全部仓库"),
                                              QStringLiteral("累计库存数量：9打印：会计：仓管："), QStringLiteral("页码：1")};
        // Only G1 has a price, so the value is (10 - 4) x 2.5 = 15 and G2 adds nothing to it,
        // while the quantity of 9 counts both.
        QTest::newRow("库存数量金额表") << QStringLiteral("Tkc_moneyprintForm")
                                 << QVariantMap{{store, stock_reports::kAllDetail}, {sort, byCode}} << QString()
                                 << QStringList{QStringLiteral("本公司库存数量金额表"), QStringLiteral("仓库名称:全部仓库明细"),
                                                QStringLiteral("金额合计：￥15元金额合计(大写)：壹拾伍元整"),
                                                QStringLiteral("数量合计：9仓管：会计："), QStringLiteral("页码1")};
        // Each row ends in the number and the alarm point run together: "-40" is -4 against 0, and
        // "35" is 3 against 5. G1 in 总仓 has 10, above its point of 0, and is not listed.
        QTest::newRow("库存告警表") << QStringLiteral("Tkc_alarmprintForm")
                               << QVariantMap{{QStringLiteral("seek_type"), QStringLiteral("下限告警")},
                                              {store, stock_reports::kAllDetail},
                                              {QStringLiteral("num_type"), QStringLiteral("数量包含0")}}
                               << QString()
                               << QStringList{QStringLiteral("本公司库存告警表"), QStringLiteral("仓库名称:分仓"),
                                              QStringLiteral("G1螺丝M6个-40G2螺母M8个35"), QStringLiteral("仓管：会计：")};
        QTest::newRow("库存告警表 without its kind") << QStringLiteral("Tkc_alarmprintForm")
                                                << QVariantMap{{store, stock_reports::kAllDetail}}
                                                << QStringLiteral("查询方式不能为空") << QStringList();
    }

    void printFormsByName()
    {
        QFETCH(QString, form);
        QFETCH(QVariantMap, args);
        QFETCH(QString, refusal);
        QFETCH(QStringList, texts);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        // Gives G2 a lower limit above its stock of 3, so that the alarm form has a second row;
        // the other forms do not print this value.
        QVERIFY(t.exec(QStringLiteral("update wzdm set alarm_point = 5 where code = 'G2'")));
        // The forms must be registered before showModal can find them by name.
        registerStockReportForms(t.g());
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        if (!refusal.isEmpty())
            t.dialogs().expect(refusal);
        // The result is 1 for a report printed and 0 for one refused. Comparing with an optional
        // also fails the test when showModal gives no value at all.
        QCOMPARE(plat::forms().showModal(form, args), std::optional<int>(refusal.isEmpty() ? 1 : 0));
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // A refused form leaves no job, so the test has to return before the recorder's last job
        // is read.
        if (!refusal.isEmpty()) {
            QVERIFY(printed.jobs().isEmpty());
            return;
        }
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, t.dir() + QStringLiteral("/by_name.pdf"));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        PTEST_VERIFY(pdftext::missing(pdf.text, texts));
    }

    // The value report: its total in the box and, in capitals, on the printout.
    void valueReport()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        listing::ListForm f(t.g(), stock_lists::value());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), stock_reports::kAllDetail));
        QVERIFY(chooseByMouse(f.listBox(QStringLiteral("sort")), QStringLiteral("按商品代码排序")));
        // The wait panel, shown while the query runs.
        QVERIFY(f.waitPanel && f.waitPanel->isHidden());
        QCOMPARE(f.waitPanel->findChild<QLabel*>()->text(), QStringLiteral("正在统计，清稍候．．"));
        // Installed once the panel is known to be hidden, so only shows caused by the query count.
        // The counter is needed because the panel is hidden again when the click returns, and
        // looking at it then would not tell whether it ever appeared.
        ShownCount panel(f.waitPanel);
        t.dialogs().expect(QStringLiteral("统计完毕"));
        click(f.findBitBtn);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(panel.shown, 1);
        QVERIFY(f.waitPanel->isHidden());
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("15"));  // (10 - 4) x 2.5
        click(f.printBitBtn);
        QCOMPARE(printed.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, t.dir() + QStringLiteral("/kc_money.pdf"));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        // "2.510" is the price 2.5 followed by the number 10 of the 总仓 row, and "25.00" is that
        // row's amount, 10 x 2.5. The total of 15 is lower because 分仓 stands at -4.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司库存数量金额表"), QStringLiteral("金额合计：￥15元"),
                                                 QStringLiteral("金额合计(大写)：壹拾伍元整"), QStringLiteral("G1螺丝M6个2.510"),
                                                 QStringLiteral("25.00")}));
    }

    // The detail and alarm reports through their boxes.
    void detailAndAlarm()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        QVERIFY(t.exec(QStringLiteral("update wzdm set alarm_point = 5 where code = 'G2'")));
        {
            // Each report has a block of its own, so the first window is gone before the second
            // opens.
            listing::ListForm f(t.g(), stock_lists::detail());
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
            QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), stock_reports::kAll));
            QVERIFY(f.waitPanel && f.waitPanel->isHidden());
            QVERIFY(f.waitPanel->findChild<QLabel*>()->text() == QStringLiteral("正在统计，清稍候．．"));
            ShownCount panel(f.waitPanel);
            click(f.findBitBtn);
            QCOMPARE(panel.shown, 1);
            // This report tells of success in its label and not in a box, so no dialog was queued
            // for the click above. An empty result does bring up a box, as the search below shows.
            QCOMPARE(f.tjLabel->text(), QStringLiteral("统计完毕"));
            QVERIFY(f.waitPanel->isHidden());
            QCOMPARE(column(f.DBGrid1, 0), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
            // Totals over all warehouses: G1 10 - 4 = 6, G2 3.
            QCOMPARE(column(f.DBGrid1, 4), (QStringList{QStringLiteral("6"), QStringLiteral("3")}));
            QVERIFY(chooseByMouse(f.listBox(QStringLiteral("sele")), QStringLiteral("商品名称")));
            // No goods in world() bear this name, so the query is valid but finds nothing.
            typeChinese(f.editBox(QStringLiteral("name")), QStringLiteral("无此"));
            t.dialogs().expect(QStringLiteral("统计结果，无业务数据"));
            click(f.findBitBtn);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        }
        {
            listing::ListForm f(t.g(), stock_lists::alarm());
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
            t.dialogs().reset();
            // With nothing chosen at all, the kind of alarm is the first thing asked for, ahead of
            // the warehouse.
            t.dialogs().expect(QStringLiteral("查询方式不能为空"));
            click(f.findBitBtn);
            QVERIFY(chooseByMouse(f.listBox(QStringLiteral("seek_type")), QStringLiteral("下限告警")));
            QVERIFY(chooseByMouse(f.listBox(QStringLiteral("store")), stock_reports::kAllDetail));
            QVERIFY(chooseByMouse(f.listBox(QStringLiteral("num_type")), QStringLiteral("数量包含0")));
            t.dialogs().expect(QStringLiteral("统计完毕"));
            click(f.findBitBtn);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            QCOMPARE(column(f.DBGrid1, 0), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
            // Column 5 is the alarm point. G1 is listed for the -4 in 分仓, below 0, and G2 for its
            // 3, below the 5 set above.
            QCOMPARE(column(f.DBGrid1, 5), (QStringList{QStringLiteral("0"), QStringLiteral("5")}));
        }
    }
};

// QTEST_MAIN supplies a main() with the application object that widgets need. The .moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header; without
// it the test slots would not link.
QTEST_MAIN(TestStockForms)
#include "tst_stock_forms.moc"
