// Workstation and operator helpers, line numbering for printing, clearing the
// database and the master-data gate.
#include "core/grobals.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "testdb.h"

#include <QtTest>

// Exercises the TgrobalsForm helpers in two ways: text and calendar checks are called as static
// functions on rows of test data, while the others run through t.g() against a database. Each
// database test makes its own TestDb, so it inserts the rows it relies on. Message boxes follow a
// fixed order: the expected texts and answers are queued with expect(), then the helper is called,
// then allMet() tells whether the boxes came. A slot ending in _data fills the table that Qt Test
// feeds row by row to the slot of the same name without that ending.
class TestWorkstation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The three answers are independent columns, since one text may pass several checks: "12" is
    // both an integer and a float, while "2024-02-29" is a date and neither kind of number.
    void textChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isint");
        QTest::addColumn<bool>("isfloat");
        QTest::addColumn<bool>("isdate");
        QTest::newRow("empty") << QString() << false << false << false;
        QTest::newRow("12") << QStringLiteral("12") << true << true << false;
        // A leading zero does not stop a text from counting as a number, which matters for codes
        // padded with zeros.
        QTest::newRow("012") << QStringLiteral("012") << true << true << false;
        QTest::newRow("-3") << QStringLiteral("-3") << true << true << false;
        QTest::newRow("1.5") << QStringLiteral("1.5") << false << true << false;
        // The decimal mark is the point. A comma fails both number checks instead of being read as
        // 1.5 or cut off after the 1.
        QTest::newRow("comma") << QStringLiteral("1,5") << false << false << false;
        QTest::newRow(".5") << QStringLiteral(".5") << false << true << false;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << true << false;
        QTest::newRow("letters") << QStringLiteral("abc") << false << false << false;
        // 99999999999 is above 2147483647, the largest 32-bit int, so it fails as an integer but
        // still fits a double.
        QTest::newRow("too big for int") << QStringLiteral("99999999999") << false << true << false;
        QTest::newRow("date") << QStringLiteral("2024-02-29") << false << false << true;
        // Month and day may come without their padding zero, so 2024-3-5 is as good a date as
        // 2024-03-05.
        QTest::newRow("short date") << QStringLiteral("2024-3-5") << false << false << true;
        // The day is checked against the calendar, not just the pattern: 2023 is no leap year, so
        // it has no 29 February.
        QTest::newRow("no such day") << QStringLiteral("2023-02-29") << false << false << false;
        QTest::newRow("slashes") << QStringLiteral("2024/03/05") << false << false << false;
    }
    void textChecks()
    {
        QFETCH(QString, text);
        // QTEST compares the result with the named column of the current data row, so the expected
        // values need no QFETCH of their own.
        QTEST(TgrobalsForm::isint(text), "isint");
        QTEST(TgrobalsForm::isfloat(text), "isfloat");
        QTEST(TgrobalsForm::isdate(text), "isdate");
    }

    void monthDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("2024-02") << 2024 << 2 << 29;
        // Century years are the edge of the leap rule: 2100 divides by 100 but not by 400 and gets
        // 28 days, while 2000 divides by 400 and gets 29.
        QTest::newRow("2100-02") << 2100 << 2 << 28;
        QTest::newRow("2000-02") << 2000 << 2 << 29;
        QTest::newRow("2023-02") << 2023 << 2 << 28;
        QTest::newRow("april") << 2024 << 4 << 30;
        QTest::newRow("november") << 2024 << 11 << 30;
        QTest::newRow("december") << 2024 << 12 << 31;
        QTest::newRow("january") << 2024 << 1 << 31;
    }
    void monthDays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QTEST(TgrobalsForm::monthday(year, month), "days");
    }

    void theOperatorIsTheSessions()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Written before the first get_Operator() call, so a name read from this file would show
        // up in the next comparison.
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("name.txt")), {QStringLiteral("超级用户")}));
        QCOMPARE(t.g().get_Operator(), QString());  // a file names nobody
        t.g().setOperator(QStringLiteral("张三"));
        QCOMPARE(t.g().get_Operator(), QStringLiteral("张三"));
        QCOMPARE(TgrobalsForm::getdir(), t.dir());
        // The blanks around the text are deliberate: imename() must hand the line back untrimmed.
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ime.txt")), {QStringLiteral(" 系统默认 ")}));
        QCOMPARE(TgrobalsForm::imename(), QStringLiteral(" 系统默认 "));
    }

    void staffOfADepartment()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Two of the three belong to the department asked for, with one of another department
        // between them, so the filter and the order of the result both show.
        for (const auto& [n, d] : {std::pair{"张三", "开发部"}, std::pair{"李四", "销售部"}, std::pair{"王五", "开发部"}})
            QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values (?, ?)"), {QString::fromUtf8(n), QString::fromUtf8(d)}));
        // Starts with a leftover entry to prove that the call replaces the list rather than
        // appending to it.
        QStringList staff{QStringLiteral("old")};
        QVERIFY(t.g().get_department_name(QStringLiteral("开发部"), &staff));
        QCOMPARE(staff, (QStringList{QStringLiteral("张三"), QStringLiteral("王五")}));
        // An empty department raises this box and returns false before the caller's list is
        // touched, so the two names found above remain.
        t.dialogs().expect(QStringLiteral("请先选择部门"));
        QVERIFY(!t.g().get_department_name(QString(), &staff));
        QCOMPARE(staff.size(), 2);  // left as it was
        QVERIFY(t.dialogs().allMet());
    }

    // The two checks ask different things. Adding a line is refused as soon as one line lacks a
    // code, and a code of blanks counts as lacking. Saving needs a line whose code is set, and
    // there blanks are enough. An empty table may therefore take a line but not be saved, and G1
    // beside a line without code may be saved but not extended.
    void lineChecks_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("empty") << QStringList{} << true << false;
        QTest::newRow("one without code") << QStringList{QString()} << false << false;
        QTest::newRow("one blank code") << QStringList{QStringLiteral("  ")} << false << true;
        QTest::newRow("one") << QStringList{QStringLiteral("G1")} << true << true;
        QTest::newRow("two, one without code") << QStringList{QStringLiteral("G1"), QString()} << false << true;
    }
    void lineChecks()
    {
        QFETCH(QStringList, codes);
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("IN1"));
        // An empty code is stored as NULL while two blanks are stored as they are, which keeps the
        // "without code" and "blank code" rows apart. The table name is quoted because it begins
        // with #.
        for (const QString& c : codes)
            QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code) values (?)").arg(w.name()), {c.isEmpty() ? QVariant() : QVariant(c)}));
        QTEST(t.g().can_add1(w.name()), "canAdd");
        QTEST(t.g().can_save(w.name()), "canSave");
    }

    // The row count after the call is the old one rounded up to whole pages of n lines: 7 lines at
    // 5 a page fill two pages, so 10, and 27 at 26 a page give 52. No lines give no page, so 0
    // stays 0.
    void linesPerPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("after");
        QTest::newRow("7 of 10") << 7 << 10 << 10;
        QTest::newRow("10 of 10") << 10 << 10 << 10;
        QTest::newRow("none") << 0 << 10 << 0;
        QTest::newRow("7 of 5") << 7 << 5 << 10;
        QTest::newRow("27 of 26") << 27 << 26 << 52;
    }
    void linesPerPage()
    {
        QFETCH(int, rows);
        QFETCH(int, n);
        QFETCH(int, after);
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("SHOW1"));
        // Line i gets the code G(i+1), so the number expected for each line can be read from its
        // code.
        for (int i = 0; i < rows; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code) values (?)").arg(w.name()), {QStringLiteral("G%1").arg(i + 1)}));
        QVERIFY2(t.g().get_n_code(w.name(), n), qPrintable(t.g().lastError()));
        QList<QSqlRecord> got;
        QVERIFY(t.db().select(QStringLiteral("select n_code, wz_code from \"%1\"").arg(w.name()), {}, &got));
        QCOMPARE(int(got.size()), after);
        // Lines keep their order and numbers 1..after; padding rows hold only their number.
        QMap<int, QString> byNumber;
        for (const QSqlRecord& r : got)
            byNumber.insert(r.value(0).toInt(), r.value(1).toString());
        // The map is keyed by line number, so a number given twice would leave fewer entries than
        // rows. With the loop below this proves that 1 to after each occur once.
        QCOMPARE(byNumber.size(), after);
        // For 7 lines at 10 a page, numbers 1 to 7 must hold G1 to G7, and 8 to 10 must have no
        // code.
        for (int i = 1; i <= after; ++i)
            QCOMPARE(byNumber.value(i), i <= rows ? QStringLiteral("G%1").arg(i) : QString());
    }

    void clearingKeepsOrEmptiesTheMasterData()
    {
        // Both depths run through the same steps on a new database: clear_db_all1() when all is
        // false, clear_db_all() when it is true.
        for (const bool all : {false, true}) {
            TestDb t;
            TESTDB_VERIFY(t);
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code) values ('G1')")));
            QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
            QVERIFY(t.exec(QStringLiteral("insert into in_name (code) values ('B1')")));
            QVERIFY(t.exec(QStringLiteral("insert into zj2_in_all (code1) values ('Z1')")));
            QVERIFY(t.exec(QStringLiteral("insert into buy1_name (code) values ('P1')")));
            QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 3)")));
            const QString question = QStringLiteral("确定要全部清空服务器数据库吗，一旦清空所有服务器，数据都清除，无法恢复");
            // Cancel changes nothing.
            t.dialogs().expect(question, plat::Cancel, QStringLiteral("操作提示"));
            // Cancelling must return false and leave the rows, so the document counted next is
            // still there for the confirmed run.
            QVERIFY(!(all ? t.g().clear_db_all() : t.g().clear_db_all1()));
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);
            t.dialogs().expect(question, plat::Ok).expect(QStringLiteral("已经清空数据库"));
            QVERIFY(all ? t.g().clear_db_all() : t.g().clear_db_all1());
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            for (const char* emptied : {"in_name", "kc_name_all"})
                QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(emptied))).toInt(), 0);
            // Purchase orders and other income and expense stay at either depth.
            for (const char* kept : {"zj2_in_all", "buy1_name"})
                QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(kept))).toInt(), 1);
            // The goods and store tables are where the two depths differ: emptied by the full
            // clearing, kept by the other.
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), all ? 0 : 1);
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from ck")).toInt(), all ? 0 : 1);
            // The 18 rows of function_name survive even the full clearing.
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from function_name")).toInt(), 18);
        }
    }

    void clearingIsAllOrNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code) values ('B1')")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 3)")));
        // A table of the list that this database cannot empty.
        QVERIFY(t.exec(QStringLiteral("drop table delete_mx")));
        t.dialogs().expect(QString(), plat::Ok).expect(QStringLiteral("数据库出错,恢复原来数据库"));
        QVERIFY(!t.g().clear_db_all1());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // Both tables are among those a successful clearing empties, so finding their rows again
        // shows that the failure undid the whole run.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 1);
    }

    void masterDataGate()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // Everything but units and colours filled.
        for (const TgrobalsForm::GateEntry& e : TgrobalsForm::gateEntries()) {
            // The base table gets no row here either, and the last base_writed() call below must
            // still pass.
            if (e.table == u"units" || e.table == u"color" || e.table == u"base")
                continue;
            // Writing to whichever column comes first gives every remaining gate table a row
            // without listing the columns by hand.
            const QString column = t.db().columns(e.table).first().name;
            QVERIFY(t.exec(QStringLiteral("insert into %1 (%2) values ('x')").arg(e.table, column)));
        }
        // The units form exists and fills its table; the colours form does not exist yet.
        QStringList opened;
        // Stands in for the form while this object lives, so it has to outlast the base_writed()
        // call. Its function adds the missing unit, as a user would.
        plat::FormStandIn units(QStringLiteral("TunitsForm"), [&](const QVariantMap&) {
            opened << QStringLiteral("TunitsForm");
            t.db().exec(QStringLiteral("insert into units (units) values ('个')"));
            return 1;
        });
        // Two boxes from one call: the gate does not stop at the first empty table but goes on to
        // the colours.
        t.dialogs().expect(QStringLiteral("计量单位未输入,请输入数据")).expect(QStringLiteral("颜色资料未输入,请输入数据"));
        // Still false although units was filled during the call, because color is empty to the
        // end.
        QVERIFY(!g.base_writed());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(opened, QStringList{QStringLiteral("TunitsForm")});
        // Rows written through another connection count at once.
        auto other = t.secondConnection();
        QVERIFY(other->exec(QStringLiteral("insert into color (color) values ('红')")));
        // The gate looks at the tables afresh on each call, and no box is expected now that color
        // has a row.
        QVERIFY(g.base_writed());
        QVERIFY(t.dialogs().allMet());
    }
};

QTEST_GUILESS_MAIN(TestWorkstation)
#include "tst_workstation.moc"
