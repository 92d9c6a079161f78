// The data check: stored lines and totals worked out again as each kind's
// save writes them and only what differs corrected, after the question and
// a safety copy; bills stored by their saves need nothing.  The upgrade's
// steps.

#include "app/kinds/all_kinds.h"
#include "maint_fixture.h"
#include "maintenance/data_check.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace mtest;

namespace {

// Every table the check reads or writes, as text.
QMap<QString, QStringList> tables(TestDb& t)
{
    // Two snapshots compared with == must agree table by table and row by row, so a single altered
    // value in one of these tables makes them differ.
    QMap<QString, QStringList> out;
    for (const char* table : {"in_all", "in_name", "show_all", "show_name", "togf_all", "togf_name", "toxf_all", "toxf_name"})
        out.insert(QString::fromLatin1(table), rowsOf(t, QString::fromLatin1(table)));
    return out;
}

// A folder that does not exist gives an empty list, so a copy that was never made shows up as a
// count of 0. Subfolders are not counted.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

}  // namespace

// Each test slot opens its own TestDb, so bills and expected dialogs do not carry over from one
// case to the next. Slots ending in _data supply the rows for the slot of the same name. The
// dialogs a test expects are queued before the call that shows them, and allMet() is asked
// afterwards.
class TestDataCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests, so the kinds are registered by the time a check or an upgrade is
    // called.
    void initTestCase() { registerAllKinds(); }

    // Rows stored unlike their save, the question naming how many bills
    // differ, and what each checked column holds afterwards.
    void corrects_data()
    {
        // The column names and types here must match the QFETCH lines in corrects().
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("bills");
        QTest::addColumn<QStringList>("checks");  // "select ...=>value"
        // The statements hold Chinese type names, so the literals are read as UTF-8.
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        // A purchase line with rate 0 counts as rate 100, and the 100 is stored too: 3 * 2.5 =
        // 7.5, tax 7.5 * 17% = 1.275, kept as 1.28, together 8.78 for line and header.
        QTest::newRow("rate 0, tax 17")
            << QStringList{s("insert into in_name (code, all_money) values ('A1', 0)"),
                           s("insert into in_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate) values ('A1', 1, 'G1', 3, 2.5, 0, 17)")}
            << 1
            << QStringList{s("select rate from in_all where code='A1'=>100"), s("select wz_money from in_all where code='A1'=>7.5"),
                           s("select tax_money from in_all where code='A1'=>1.28"), s("select all_money from in_all where code='A1'=>8.78"),
                           s("select all_money from in_name where code='A1'=>8.78")};
        // The tax falls exactly between two cents: 2.5 * 5% = 0.125 goes to the even 0.12, not up
        // to the stored 0.13. The line total and the header follow with 2.62.
        QTest::newRow("tax to the even cent")
            << QStringList{s("insert into in_name (code, all_money) values ('A2', 3)"),
                           s("insert into in_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate, wz_money, tax_money, all_money) "
                             "values ('A2', 1, 'G1', 1, 2.5, 100, 5, 2.5, 0.13, 2.63)")}
            << 1
            << QStringList{s("select tax_money from in_all where code='A2'=>0.12"), s("select all_money from in_all where code='A2'=>2.62"),
                           s("select all_money from in_name where code='A2'=>2.62")};
        // Both lines carry the same goods code, so only line_no tells them apart. A correction
        // matched on code and goods would write one amount to both; the lines must end as 2 and 3
        // and the header as their sum, 5.
        QTest::newRow("two lines of one goods")
            << QStringList{s("insert into in_name (code, all_money) values ('A3', 0)"),
                           s("insert into in_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate) values ('A3', 1, 'G1', 2, 1, 100, 0)"),
                           s("insert into in_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate) values ('A3', 2, 'G1', 3, 1, 100, 0)")}
            << 1
            << QStringList{s("select all_money from in_all where code='A3' and line_no=1=>2"),
                           s("select all_money from in_all where code='A3' and line_no=2=>3"),
                           s("select all_money from in_name where code='A3'=>5")};
        // Unlike on a purchase line, rate 0 is taken as it stands here: 3 * 3 * 0% = 0, so the
        // stored 9 is cleared in the line and in the header.
        QTest::newRow("sales rate 0")
            << QStringList{s("insert into show_name (code, type1, wz_money) values ('S1', '销售', 9)"),
                           s("insert into show_all (code, line_no, type1, wz_code, wz_num, wz_price, rate, tax_rate, wz_money, tax_money, all_money) "
                             "values ('S1', 1, '销售', 'G2', 3, 3, 0, 0, 9, 0, 9)")}
            << 1
            << QStringList{s("select wz_money from show_all where code='S1'=>0"), s("select all_money from show_all where code='S1'=>0"),
                           s("select wz_money from show_name where code='S1'=>0")};
        // 2 * 10 * 90% = 18, tax 18 * 13% = 2.34, together 20.34. The header's wz_money takes the
        // total with tax, while the line's column of the same name holds the amount before tax.
        QTest::newRow("taxed sales bill")
            << QStringList{s("insert into show_name (code, type1, wz_money) values ('S2', '现款', 0)"),
                           s("insert into show_all (code, line_no, type1, wz_code, wz_num, wz_price, rate, tax_rate) "
                             "values ('S2', 1, '现款', 'G2', 2, 10, 90, 13)")}
            << 1
            << QStringList{s("select wz_money from show_all where code='S2'=>18"), s("select tax_money from show_all where code='S2'=>2.34"),
                           s("select all_money from show_all where code='S2'=>20.34"), s("select wz_money from show_name where code='S2'=>20.34")};
        // The line keeps amount and tax apart: 10, then 10 * 13% = 1.3, then 11.3. The header
        // takes the 11.3.
        QTest::newRow("sales return with tax")
            << QStringList{s("insert into toxf_name (code, all_money) values ('R1', 10)"),
                           s("insert into toxf_all (code, line_no, wz_code, wz_num, wz_price, tax_rate, wz_money) values ('R1', 1, 'G2', 1, 10, 13, 10)")}
            << 1
            << QStringList{s("select wz_money from toxf_all where code='R1'=>10"), s("select tax_money from toxf_all where code='R1'=>1.3"),
                           s("select all_money from toxf_all where code='R1'=>11.3"), s("select all_money from toxf_name where code='R1'=>11.3")};
        // Here the line's wz_money includes the tax, unlike in toxf_all: 2 * 5 = 10 plus 17% gives
        // 11.7 in both money columns. The rate, not given in the insert, ends up as 100.
        QTest::newRow("purchase return")
            << QStringList{s("insert into togf_name (code, all_money) values ('P1', 0)"),
                           s("insert into togf_all (code, line_no, wz_code, wz_num, wz_price, tax_rate, wz_money) values ('P1', 1, 'G1', 2, 5, 17, 10)")}
            << 1
            << QStringList{s("select wz_money from togf_all where code='P1'=>11.7"), s("select all_money from togf_all where code='P1'=>11.7"),
                           s("select rate from togf_all where code='P1'=>100"), s("select all_money from togf_name where code='P1'=>11.7")};
        // W1 keeps its 99 although 6 * 2 is 12, and E1 keeps its 5 instead of dropping to an empty
        // sum. A4 has a correct line and only a wrong header, which is enough to count it; R2 is
        // the second bill counted, so the question says 2.
        QTest::newRow("weight bill passed over, header without lines kept, two bills")
            << QStringList{s("insert into show_name (code, wz_money) values ('W1', 99)"),
                           s("insert into show_all (code, line_no, wz_code, wz_num, wz_price, wz_money) values ('W1', 1, 'G3', 6, 2, 99)"),
                           s("insert into in_name (code, all_money) values ('E1', 5)"),
                           s("insert into in_name (code, all_money) values ('A4', 1)"),
                           s("insert into in_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate, wz_money, tax_money, all_money) "
                             "values ('A4', 1, 'G1', 1, 4, 100, 0, 4, 0, 4)"),
                           s("insert into toxf_name (code, all_money) values ('R2', 0)"),
                           s("insert into toxf_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate) values ('R2', 1, 'G2', 1, 2, 100, 0)")}
            << 2
            << QStringList{s("select wz_money from show_all where code='W1'=>99"), s("select wz_money from show_name where code='W1'=>99"),
                           s("select all_money from in_name where code='E1'=>5"), s("select all_money from in_name where code='A4'=>4"),
                           s("select all_money from toxf_name where code='R2'=>2")};
    }
    void corrects()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, bills);
        QFETCH(QStringList, checks);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& sql : stored)
            QVERIFY2(t.exec(sql), qPrintable(sql));
        const QString folder = QDir(t.dir()).filePath(QStringLiteral("copies"));
        // The question must name the expected number of bills and is answered with OK; the closing
        // message must follow it.
        t.dialogs()
            .expect(QStringLiteral("共有%1张单据的金额需要校正,确定要校正吗?").arg(bills), plat::Ok, QStringLiteral("操作提示"))
            .expect(QStringLiteral("数据校验完毕"));
        QVERIFY(data_check::database_check1(t.g(), folder));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        // The first dialog shown is the question. Its default has to be Cancel, so that confirming
        // by reflex does not start the write.
        QCOMPARE(t.dialogs().shown().first().request.defaultButton, plat::Cancel);
        for (const QString& check : checks) {
            // Splitting at "=>" leaves a plain = in the where clause alone: "line_no=1=>2" gives
            // the query ending in line_no=1 and the value 2.
            const QStringList parts = check.split(QStringLiteral("=>"));
            const QVariant v = t.scalar(parts[0]);
            // A null would convert to 0 and pass the cases that expect 0, so it is ruled out
            // first. The tolerance is well below a cent, which keeps a rounding difference of 0.01
            // visible.
            QVERIFY2(!v.isNull() && qAbs(v.toDouble() - parts[1].toDouble()) < 0.001, qPrintable(check + QStringLiteral(" got ") + v.toString()));
        }
        const QStringList copies = filesIn(folder);
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().endsWith(QStringLiteral("-check")));
        // A second run finds nothing.
        data_check::Plan again;
        QString error;
        // The result of plan() is tested before its content, since a plan that failed could be
        // empty as well.
        QVERIFY2(data_check::plan(t.g(), &again, &error), qPrintable(error));
        QVERIFY(again.empty());
    }

    // Bills of every kind stored by their saves are as the check would
    // write them: nothing is asked, nothing written, no copy made.
    void savedBillsNeedNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(backgroundWorld(t));
        // Taken after backgroundWorld() has stored its bills, so that only changes made by the
        // check can show.
        const QMap<QString, QStringList> before = tables(t);
        const QString folder = QDir(t.dir()).filePath(QStringLiteral("copies"));
        // Only the closing message is expected; a question about differing bills would break the
        // test.
        t.dialogs().expect(QStringLiteral("数据校验完毕"));
        QVERIFY(data_check::database_check1(t.g(), folder));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QVERIFY(tables(t) == before);
        // Not even an empty folder may be left behind when there is nothing to correct.
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Cancel, or a safety copy that cannot be written, writes nothing.
    void nothingWritten_data()
    {
        QTest::addColumn<bool>("copyFails");
        QTest::newRow("cancel") << false;
        QTest::newRow("copy fails") << true;
    }
    void nothingWritten()
    {
        QFETCH(bool, copyFails);
        TestDb t;
        TESTDB_VERIFY(t);
        // The same bill as in the first row of corrects_data(), known to need correcting, so the
        // question does come up, for one bill.
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code, all_money) values ('A1', 0)")));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, line_no, wz_code, wz_num, wz_price, rate, tax_rate) values ('A1', 1, 'G1', 3, 2.5, 0, 17)")));
        const QString folder = QDir(t.dir()).filePath(QStringLiteral("copies"));
        // A plain file takes the name of the copies folder, so the folder cannot be created and
        // the copy fails. The file is closed at the end of this block but stays on disk.
        if (copyFails) {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QMap<QString, QStringList> before = tables(t);
        // The failing copy is reached only past the question, so that case answers OK.
        t.dialogs().expect(QStringLiteral("共有1张单据的金额需要校正,确定要校正吗?"), copyFails ? plat::Ok : plat::Cancel);
        if (copyFails)
            t.dialogs().expect(QString());
        QVERIFY(!data_check::database_check1(t.g(), folder));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        // Only the beginning of the failure message is compared, because the reason after it can
        // vary.
        if (copyFails)
            QVERIFY(t.dialogs().shownTexts().last().startsWith(QStringLiteral("数据库备份出错: ")));
        QVERIFY(tables(t) == before);
    }

    // The upgrade on a database that has its columns, and on one that lost
    // one of them: "数据库修改完毕", the column there afterwards.
    void upgrade()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.dialogs().expect(QStringLiteral("数据库修改完毕"));
        QVERIFY(data_check::addfield(t.g()));
        // The first run had all columns in place; now one is taken away for the second run to
        // restore.
        QVERIFY(t.exec(QStringLiteral("alter table show_name drop column wz_money")));
        // Makes sure the column is really gone, otherwise the last check would pass without
        // addfield() having done anything.
        QVERIFY(!t.db().columnExists(QStringLiteral("show_name"), QStringLiteral("wz_money")));
        t.dialogs().expect(QStringLiteral("数据库修改完毕"));
        QVERIFY(data_check::addfield(t.g()));
        // Asked once for both runs, so the closing message must have appeared each time.
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QVERIFY(t.db().columnExists(QStringLiteral("show_name"), QStringLiteral("wz_money")));
    }
};

QTEST_MAIN(TestDataCheck)
#include "tst_data_check.moc"
