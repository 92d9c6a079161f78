// Statement helpers and lookups of the routine collection.
#include "core/grobals.h"
#include "core/messages.h"
#include "testdb.h"

#include <QtTest>

namespace {
// Gives the first value of a select as a number; binds fill the question marks in their order and
// may be left out.
int count(TestDb& t, const QString& sql, const QVariantList& binds = {})
{
    return t.scalar(sql, binds).toInt();
}
}  // namespace

// Checks the small statement helpers of TgrobalsForm: lookups, updates, deletes and lists that
// take table and column names with values. Each test has its own TestDb and goes through t.g(),
// then counts or reads rows by direct SQL, so a helper is not judged by its own answer alone.
// Lookups return a Lookup holding the rows and a state that keeps "not found" apart from "failed".
// The other helpers return a bool and leave the reason in lastError(). Within a test the calls
// build on each other, so their order matters.
class TestGrobals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A routine's reason follows the form's text, unless it is the
    // database's own: then the operator reads the form's text alone, never
    // the statement.
    void reasonsShownWithoutStatements()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        plat::Db& db = t.g().db();
        QVERIFY(!db.exec(QStringLiteral("select no_such_column from wzdm where code = ?"), {QStringLiteral("x")}));
        const QString fromDb = db.lastError();
        // Makes sure the database's text really quotes the statement; otherwise the next
        // comparison would pass without having hidden anything.
        QVERIFY2(fromDb.contains(QStringLiteral("no_such_column from wzdm")), qPrintable(fromDb));
        const QString text = QStringLiteral("数据重复,恢复原来数据库");
        QCOMPARE(msg::withReason(text, fromDb), text);
        const QString ours = QStringLiteral("备份文件已损坏,不能恢复\n表 ck 有重复的记录");
        // The program's own reason goes on a new line below the form's text and keeps its inner
        // line break.
        QCOMPARE(msg::withReason(text, ours), text + u'\n' + ours);
        // With no reason there must be no trailing line break either.
        QCOMPARE(msg::withReason(text, QString()), text);
    }

    // Values that would change the meaning of a statement if they were pasted into it, or act as
    // wildcards in a LIKE search.
    void awkwardValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << QStringLiteral("O'Neil");
        QTest::newRow("percent") << QStringLiteral("50%");
        QTest::newRow("underscore") << QStringLiteral("a_b");
        // Pasted between quotes this would turn the condition into one that is true for every row.
        QTest::newRow("injection") << QStringLiteral("x' or '1'='1");
        // The escape in the source stands for one backslash, so the stored value is c:\dir.
        QTest::newRow("backslash") << QStringLiteral("c:\\dir");
        QTest::newRow("chinese") << QStringLiteral("螺丝刀");
    }
    // Stores the value as code and as name of one row, then updates, finds and deletes it by that
    // value. The second row, "other", must come through all of it unchanged.
    void awkwardValuesRoundTrip()
    {
        QFETCH(QString, value);
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        QVERIFY2(g.inserttocode(QStringLiteral("wzdm"), QStringLiteral("code"), value), qPrintable(g.lastError()));
        QVERIFY(g.inserttocode(QStringLiteral("wzdm"), QStringLiteral("code"), QStringLiteral("other")));
        // The arguments are the table, the column to set with its value, then the column to match
        // with its value.
        QVERIFY(g.update2(QStringLiteral("wzdm"), QStringLiteral("name"), value, QStringLiteral("code"), value));
        Lookup l = g.seek21(QStringLiteral("wzdm"), QStringLiteral("code"), value);
        QVERIFY(l.found());
        QCOMPARE(l.text(QStringLiteral("name")), value);
        // The update wrote to the name column, so the code must still be as inserted.
        QCOMPARE(l.text(QStringLiteral("code")), value);
        // The other row was not touched by the update.
        QCOMPARE(count(t, QStringLiteral("select count(*) from wzdm where name is null")), 1);
        // Found anywhere in the column, as itself: "%" and "_" are no wildcards.
        l = g.seek1(QStringLiteral("wzdm"), QStringLiteral("name"), value);
        QCOMPARE(l.count(), 1);
        // seek12 has to find the row by the value in capitals as well, so it compares without
        // regard to case.
        l = g.seek12(QStringLiteral("wzdm"), QStringLiteral("code"), value.toUpper());
        QCOMPARE(l.count(), 1);
        QVERIFY(g.deletefromtable3(QStringLiteral("wzdm"), QStringLiteral("code"), value));
        QVERIFY(!g.seek11(QStringLiteral("wzdm"), QStringLiteral("code"), value));
        // Only "other" is left. A condition widened by the value would have deleted both rows.
        QCOMPARE(count(t, QStringLiteral("select count(*) from wzdm")), 1);
    }

    // The stored texts come in pairs that only a literal search can tell apart.
    void wildcardsInSearchTextMatchThemselves()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        for (const char* n : {"50% off", "500 off", "a_b", "axb"})
            QVERIFY(g.inserttocode(QStringLiteral("units"), QStringLiteral("units"), QString::fromLatin1(n)));
        // As a wildcard, "0%" would match "500 off" as well and give 2.
        QCOMPARE(g.seek1(QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("0%")).count(), 1);
        // As a wildcard, "_" stands for one character of any kind and would match all four rows.
        QCOMPARE(g.seek1(QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("_")).count(), 1);
        QCOMPARE(g.seek1(QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("OFF")).count(), 2);
        // The value anywhere in the column, capitals or not.
        QVERIFY(g.inserttocode(QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("xABy")));
        // Neither "a_b" nor "axb" has the two letters side by side, so xABy is the one match.
        QCOMPARE(g.seek1(QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("ab")).count(), 1);
    }

    // Lists what each lookup answers for 0, 1 and 2 matching rows. With two, seek21 and seek22 say
    // no because they want exactly one; the others are content with one or more.
    void lookupCountRules_data()
    {
        // rows: how many rows match; each lookup says whether it finds them.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("seek11");
        QTest::addColumn<bool>("seek21");
        QTest::addColumn<bool>("seek12");
        QTest::addColumn<bool>("seek22");
        QTest::addColumn<bool>("seek1");
        QTest::addColumn<bool>("seek3");
        QTest::newRow("none") << 0 << false << false << false << false << false << false;
        QTest::newRow("one") << 1 << true << true << true << true << true << true;
        QTest::newRow("two") << 2 << true << false << true << false << true << true;
    }
    void lookupCountRules()
    {
        QFETCH(int, rows);
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // kc_name_all and empowers refuse duplicates, so "two" uses tables without that rule.
        for (int i = 0; i < rows; ++i) {
            // The rows share code and short name but differ in unitname, so every gfdm lookup
            // below matches all of them.
            QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname, short) values (?, ?, ?)"),
                           {QStringLiteral("C00001"), QStringLiteral("Supplier %1").arg(i), QStringLiteral("SUP")}));
        }
        // One row of rights is stored whether rows is 1 or 2, so for seek3 the case "two" is the
        // same as "one".
        if (rows > 0)
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values (?,?,?,?,?)"),
                           {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("进货"), QStringLiteral("in"),
                            QStringLiteral("录入")}));
        // QTEST compares with the data column named at the end. The cast to bool asks whether the
        // lookup counts as found.
        QTEST(bool(g.seek11(QStringLiteral("gfdm"), QStringLiteral("code"), QStringLiteral("C00001"))), "seek11");
        QTEST(bool(g.seek21(QStringLiteral("gfdm"), QStringLiteral("code"), QStringLiteral("C00001"))), "seek21");
        QTEST(bool(g.seek12(QStringLiteral("gfdm"), QStringLiteral("short"), QStringLiteral("SUP"))), "seek12");
        QTEST(bool(g.seek22(QStringLiteral("gfdm"), QStringLiteral("code"), QStringLiteral("C00001"), QStringLiteral("short"),
                            QStringLiteral("SUP"))),
              "seek22");
        // The search text is in small letters and only part of "Supplier 0", which seek1 must
        // still match.
        QTEST(bool(g.seek1(QStringLiteral("gfdm"), QStringLiteral("unitname"), QStringLiteral("supp"))), "seek1");
        QTEST(bool(g.seek3(QStringLiteral("张三"), QStringLiteral("in"), QStringLiteral("录入"))), "seek3");
        // The rows themselves are handed back, whatever the rule says.
        QCOMPARE(g.seek21(QStringLiteral("gfdm"), QStringLiteral("code"), QStringLiteral("C00001")).count(), rows);
        // Name, menu2 and right have to match together: this call differs in the right, the next
        // one in the name.
        QVERIFY(!g.seek3(QStringLiteral("张三"), QStringLiteral("in"), QStringLiteral("查询")));
        QVERIFY(!g.seek3(QStringLiteral("李四"), QStringLiteral("in"), QStringLiteral("录入")));
    }

    // A caller that took a failed statement for "not found" might go on to insert a row that
    // already exists. Both are false in a condition, so failed() is what tells them apart.
    void failedStatementIsNotNotFound()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        Lookup missing = g.seek11(QStringLiteral("wzdm"), QStringLiteral("code"), QStringLiteral("nothing"));
        QVERIFY(!missing);
        QVERIFY(!missing.failed());
        // The state is compared as int so that a mismatch prints as numbers.
        QCOMPARE(int(missing.state), int(Lookup::NotFound));

        Lookup broken = g.seek11(QStringLiteral("no_such_table"), QStringLiteral("code"), QStringLiteral("x"));
        QVERIFY(!broken);
        QVERIFY(broken.failed());
        QVERIFY(!broken.error.isEmpty());
        // The name of the table is kept beside the error text, so a caller can say where the
        // statement failed.
        QCOMPARE(g.lastErrorTable(), QStringLiteral("no_such_table"));

        // A column the table lacks must count as a failure too, although the table itself exists.
        Lookup badColumn = g.seek11(QStringLiteral("wzdm"), QStringLiteral("no_such_column"), QStringLiteral("x"));
        QVERIFY(badColumn.failed());

        // Helpers without a Lookup report a failure by returning false and leave the text in
        // lastError().
        QVERIFY(!g.update2(QStringLiteral("wzdm"), QStringLiteral("nope"), 1, QStringLiteral("code"), QStringLiteral("x")));
        QVERIFY(!g.lastError().isEmpty());
        QVERIFY(!g.deletefromtable3(QStringLiteral("no_such_table"), QStringLiteral("code"), 1));

        // The two routines that tell the operator themselves.
        t.dialogs().expect(QStringLiteral("恢复原来数据库"));
        // The last argument is a column name, not a value, since this routine compares two columns
        // of the same row. A column that does not exist therefore makes the statement fail.
        QVERIFY(!g.deletefromtable5(QStringLiteral("in_all"), QStringLiteral("wz_code"), QStringLiteral("no_such_column")));
        t.dialogs().expect(QStringLiteral("恢复原来数据库"));
        // Here select3 has to fail and tell the operator; keepOnlyMatchingRows shows the same
        // layout name working with kc_name_all.
        QVERIFY(!g.select3(QStringLiteral("KC_NAME"), QStringLiteral("wzdm"), QStringLiteral("code"), QStringLiteral("x")));
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
    }

    // Names cannot be bound as values, so they have to be checked before they become part of a
    // statement. Each row would alter the statement if it were not.
    void namesThatAreNotIdentifiersNeverReachSql_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // The two dashes start an SQL comment, which would cut off the condition that follows the
        // table name.
        QTest::newRow("table with condition") << QStringLiteral("wzdm where 1=1 --") << QStringLiteral("code");
        // Placed before the comparison, this would make the condition hold for rows it was not
        // meant for.
        QTest::newRow("column with expression") << QStringLiteral("wzdm") << QStringLiteral("code=code or 1");
        QTest::newRow("table with statement") << QStringLiteral("wzdm; delete from units") << QStringLiteral("code");
    }
    void namesThatAreNotIdentifiersNeverReachSql()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // The witness row: had the appended delete run, the count at the end would be 0 instead of
        // 1.
        QVERIFY(g.inserttocode(QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("个")));
        // The lookup must report a failure and not an empty result, so the caller learns that
        // nothing was searched.
        QVERIFY(g.seek11(table, column, QStringLiteral("x")).failed());
        QVERIFY(!g.update1(table, column, QStringLiteral("x")));
        QVERIFY(!g.deletefromtable3(table, column, QStringLiteral("x")));
        QCOMPARE(count(t, QStringLiteral("select count(*) from units")), 1);
    }

    // The steps share the rows A, B and C, and later ones rely on values written earlier.
    void updatesWriteTheirValues()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        for (const char* c : {"A", "B", "C"})
            QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values (?, ?, ?)"),
                           {QString::fromLatin1(c), QStringLiteral("总仓"), 1.0}));
        // The key is given as "a" and the row is stored as "A", so the match ignores case.
        QVERIFY(g.update22(QStringLiteral("kc_name_all"), QStringLiteral("num"), 12.5, QStringLiteral("code1"), QStringLiteral("a")));
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1='A'")).toDouble(), 12.5);
        // Two conditions select the row, and the value is written without rounding.
        QVERIFY(g.update33(QStringLiteral("kc_name_all"), QStringLiteral("num"), 0.1 + 0.2, QStringLiteral("code1"),
                           QStringLiteral("B"), QStringLiteral("store"), QStringLiteral("总仓")));
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1='B'")).toDouble(), 0.1 + 0.2);
        QVERIFY(g.update21(QStringLiteral("kc_name_all"), QStringLiteral("num"), 1.234567, QStringLiteral("code1"),
                           QStringLiteral("C")));
        // update21 rounds to four decimals: 1.234567 is stored as 1.2346. The tolerance of
        // QCOMPARE is far too small to hide the difference.
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1='C'")).toDouble(), 1.2346);
        // Three conditions have to hold, the last being num = 12.5, the value update22 gave row A
        // above. Without that earlier step no row would match.
        QVERIFY(g.update34(QStringLiteral("kc_name_all"), QStringLiteral("num"), 7, QStringLiteral("code1"),
                           QStringLiteral("A"), QStringLiteral("store"), QStringLiteral("总仓"), QStringLiteral("num"), 12.5));
        QCOMPARE(count(t, QStringLiteral("select count(*) from kc_name_all where num=7")), 1);
        // update1 changes every row.
        QVERIFY(g.update1(QStringLiteral("kc_name_all"), QStringLiteral("wz_unit"), QStringLiteral("个")));
        QCOMPARE(count(t, QStringLiteral("select count(*) from kc_name_all where wz_unit=?"), {QStringLiteral("个")}), 3);
        // Dates are stored as whole days and found again by date.
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1) values ('X-1', ?)"), {QDate(2026, 1, 31)}));
        QVERIFY(g.update23(QStringLiteral("in_name"), QStringLiteral("input_date"), QDate(2026, 2, 1), QStringLiteral("code"),
                           QStringLiteral("x-1")));
        // Searches by code and date together; the date given is the one inserted, while update23
        // changed only input_date.
        Lookup l = g.seek23(QStringLiteral("in_name"), QStringLiteral("code"), QStringLiteral("X-1"), QStringLiteral("date1"),
                            QDate(2026, 1, 31));
        QVERIFY(l.found());
        QCOMPARE(plat::toDate(l.value(QStringLiteral("input_date"))), QDate(2026, 2, 1));
    }

    // The four rows are removed step by step, each delete taking exactly one, so the counts show
    // which condition went wrong.
    void deletesByConditions()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        const QString ins = QStringLiteral("insert into in_all (code, wz_code, wz_num, remark) values (?, ?, ?, ?)");
        // The only row whose wz_code equals its remark, which makes it the one that the column
        // comparison removes.
        QVERIFY(t.exec(ins, {QStringLiteral("B1"), QStringLiteral("G1"), 2.0, QStringLiteral("G1")}));
        QVERIFY(t.exec(ins, {QStringLiteral("B1"), QStringLiteral("G1"), 3.0, QStringLiteral("x")}));
        QVERIFY(t.exec(ins, {QStringLiteral("B1"), QStringLiteral("G2"), 2.0, QStringLiteral("y")}));
        QVERIFY(t.exec(ins, {QStringLiteral("B2"), QStringLiteral("G1"), 2.0, QStringLiteral("z")}));
        // Rows whose two columns are equal.
        QVERIFY(g.deletefromtable5(QStringLiteral("in_all"), QStringLiteral("wz_code"), QStringLiteral("remark")));
        QCOMPARE(count(t, QStringLiteral("select count(*) from in_all")), 3);
        // Code G1 with quantity 3 fits the second row alone. The G1 row of B2 has quantity 2 and
        // stays.
        QVERIFY(g.deletefromtable4(QStringLiteral("in_all"), QStringLiteral("wz_code"), QStringLiteral("G1"), QStringLiteral("wz_num"), 3.0));
        QCOMPARE(count(t, QStringLiteral("select count(*) from in_all")), 2);
        // Matches on three columns and removes the G2 row of B1; the next call matches on two and
        // removes the last row, that of B2.
        QVERIFY(g.deletefromtable43(QStringLiteral("in_all"), QStringLiteral("code"), QStringLiteral("B1"), QStringLiteral("wz_code"),
                                    QStringLiteral("G2"), QStringLiteral("wz_num"), 2.0));
        QVERIFY(g.deletefromtable42(QStringLiteral("in_all"), QStringLiteral("code"), QStringLiteral("B2"), QStringLiteral("wz_code"),
                                    QStringLiteral("G1")));
        QCOMPARE(count(t, QStringLiteral("select count(*) from in_all")), 0);
    }

    void dropDownValuesSkipEmptyOnesAndKeepOrder()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // Holds an empty text, a null (the variant made from a type alone) and a repeated name.
        // The first two must be left out of the list, while the repeat stays and the stored order
        // is kept.
        for (const QVariant& v : {QVariant(QStringLiteral("总仓")), QVariant(QString()), QVariant(QStringLiteral("分仓")),
                                  QVariant(QMetaType(QMetaType::QString)), QVariant(QStringLiteral("总仓"))})
            QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values (?)"), {v}));
        QStringList values;
        QVERIFY(g.select11(QStringLiteral("ck"), QStringLiteral("storename"), &values));
        QCOMPARE(values, (QStringList{QStringLiteral("总仓"), QStringLiteral("分仓"), QStringLiteral("总仓")}));
        QVERIFY(!g.select11(QStringLiteral("no_such"), QStringLiteral("x"), &values));
        // The list still held three names from the call before, so a failing call has to empty it
        // and not leave old choices on offer.
        QVERIFY(values.isEmpty());
    }

    // select3 works on the table itself: rows whose column does not contain the text are deleted,
    // not just left out of a result.
    void keepOnlyMatchingRows()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // "AbC-1" and "xabcx" both contain abc when case is ignored, at the start and in the
        // middle; "def" does not.
        for (const char* c : {"AbC-1", "xabcx", "def"})
            QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values (?, 'S', 1)"),
                           {QString::fromLatin1(c)}));
        QVERIFY2(g.select3(QStringLiteral("KC_NAME"), QStringLiteral("kc_name_all"), QStringLiteral("code1"), QStringLiteral("abc")),
                 qPrintable(g.lastError()));
        QCOMPARE(count(t, QStringLiteral("select count(*) from kc_name_all")), 2);
        QCOMPARE(count(t, QStringLiteral("select count(*) from kc_name_all where code1='def'")), 0);
    }

    void orderedLookup()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // These texts are not ASCII, so they are read as UTF-8 and not as Latin-1 like the short
        // codes elsewhere.
        for (const char* u : {"米", "个", "箱"})
            QVERIFY(g.inserttocode(QStringLiteral("units"), QStringLiteral("units"), QString::fromUtf8(u)));
        QVERIFY(g.inserttocode(QStringLiteral("region"), QStringLiteral("region"), QStringLiteral("b")));
        QVERIFY(g.inserttocode(QStringLiteral("region"), QStringLiteral("region"), QStringLiteral("A")));
        Lookup l = g.orderby1(QStringLiteral("region"), QStringLiteral("region"));
        QCOMPARE(l.count(), 2);
        // "b" was stored first, so finding "A" in front shows that the rows were sorted and not
        // returned in the order of insertion.
        QCOMPARE(l.rows[0].value(0).toString(), QStringLiteral("A"));
    }
};

// Builds a main function with QCoreApplication, enough for these tests as the dialogs are
// scripted.
QTEST_GUILESS_MAIN(TestGrobals)
#include "tst_grobals.moc"
