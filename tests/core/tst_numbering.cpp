// Bill numbers and master codes.
#include "core/grobals.h"
#include "testdb.h"

#include <QtTest>

// Checks how the next bill number, partner code and goods code are derived from those already in
// use. codenext and cac_codefirst1 work on their arguments alone, while the other functions read a
// database. Each of those tests builds its own TestDb and inserts its rows before asking for a
// number, and the expected results rely on one data row not seeing another's codes. Two rules
// recur: the greatest valid number decides, and codes of another form are passed over. An empty
// result means that no next code can be given.
class TestNumbering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last four characters are the counter and what stands before them is carried over as it
    // is, so letters in the prefix do no harm.
    void nextNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("sequence") << QStringLiteral("A-2401150009") << QStringLiteral("A-2401150010");
        // The counter grows to five digits instead of wrapping to 0000, which would repeat numbers
        // of the same day.
        QTest::newRow("past 9999") << QStringLiteral("A-2401159999") << QStringLiteral("A-24011510000");
        QTest::newRow("five digits") << QStringLiteral("A-24011510000") << QStringLiteral("A-24011510001");
        QTest::newRow("no department") << QStringLiteral("2401150001") << QStringLiteral("2401150002");
        QTest::newRow("kind prefix") << QStringLiteral("gfdmKF-2401150041") << QStringLiteral("gfdmKF-2401150042");
        // A number shorter than the counter is padded to four digits: 12 + 1 becomes 0013.
        QTest::newRow("short") << QStringLiteral("12") << QStringLiteral("0013");
        QTest::newRow("empty") << QString() << QString();
        // The last four characters, 00X1, are no number, so the result is empty and not a guess.
        QTest::newRow("not a number") << QStringLiteral("A-24011500X1") << QString();
        QTest::newRow("letters only") << QStringLiteral("ABCDEF") << QString();
    }
    void nextNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(TgrobalsForm::codenext(number), next);
    }

    void firstNumberOfTheDay()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // One short code in lower case, one empty and one in capitals, to show what becomes of
        // each in the number.
        QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values ('开发部', 'kf'), ('仓储部', ''), ('销售部', 'XS')")));
        TgrobalsForm& g = t.g();
        // The short code is put in capitals, then come a dash, the date as yyMMdd and 0001.
        // Without a short code the dash goes too, as the next line shows.
        QCOMPARE(g.cac_codefirst(QStringLiteral("开发部"), QDate(2024, 3, 5)), QStringLiteral("KF-2403050001"));
        QCOMPARE(g.cac_codefirst(QStringLiteral("仓储部"), QDate(2024, 3, 5)), QStringLiteral("2403050001"));
        // A department that is not stored gives no short code, not another row's.
        QCOMPARE(g.cac_codefirst(QStringLiteral("不存在"), QDate(2024, 12, 31)), QStringLiteral("2412310001"));
        QCOMPARE(g.cac_codefirst(QString(), QDate(2024, 1, 15)), QStringLiteral("2401150001"));
        QCOMPARE(TgrobalsForm::cac_codefirst1(QDate(2009, 11, 2)), QStringLiteral("0911020001"));
    }

    void nextNumberOfTheDay_data()
    {
        QTest::addColumn<QStringList>("stored");  // numbers of 开发部 on 2024-01-15
        QTest::addColumn<QString>("next");
        // With nothing stored for that day and department the call still succeeds but leaves code
        // alone, so a caller can't take success to mean that a number was written.
        QTest::newRow("none") << QStringList{} << QStringLiteral("unchanged");
        QTest::newRow("first") << QStringList{QStringLiteral("KF-2401150001")} << QStringLiteral("KF-2401150002");
        QTest::newRow("greatest, not last written")
            << QStringList{QStringLiteral("KF-2401150003"), QStringLiteral("KF-2401150001")} << QStringLiteral("KF-2401150004");
        // As text, KF-2401159999 sorts after KF-24011510000, since 9 is greater than 1. Picking
        // the greatest by text would give 10000 again, a number already stored, so the counters
        // must be compared as numbers.
        QTest::newRow("past 9999, numeric order")
            << QStringList{QStringLiteral("KF-2401159999"), QStringLiteral("KF-24011510000")} << QStringLiteral("KF-24011510001");
        // 00AB is no counter. It neither stops the search nor hides the valid 0002.
        QTest::newRow("tail not a number passed over")
            << QStringList{QStringLiteral("KF-2401150002"), QStringLiteral("KF-24011500AB")} << QStringLiteral("KF-2401150003");
    }
    void nextNumberOfTheDay()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString ins = QStringLiteral("insert into in_name (code, date1, department) values (?, ?, ?)");
        for (const QString& c : stored)
            QVERIFY(t.exec(ins, {c, QDate(2024, 1, 15), QStringLiteral("开发部")}));
        // Other days and departments do not count.
        QVERIFY(t.exec(ins, {QStringLiteral("KF-2401160007"), QDate(2024, 1, 16), QStringLiteral("开发部")}));
        QVERIFY(t.exec(ins, {QStringLiteral("XS-2401150008"), QDate(2024, 1, 15), QStringLiteral("销售部")}));
        // A marker no number can equal, which shows whether the call wrote to code.
        QString code = QStringLiteral("unchanged");
        QVERIFY2(t.g().codenext_table(QStringLiteral("in_name"), QStringLiteral("开发部"), QDate(2024, 1, 15), &code),
                 qPrintable(t.g().lastError()));
        QCOMPARE(code, next);
        // A failed query, here on a table that does not exist, is reported as false and so differs
        // from finding no numbers.
        QVERIFY(!t.g().codenext_table(QStringLiteral("no_such_name"), QStringLiteral("开发部"), QDate(2024, 1, 15), &code));
    }

    void partnerAndCategoryCodes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList{} << QStringLiteral("C00001");
        // C00001 is given whenever it is free, even if later codes exist.
        QTest::newRow("C00001 free") << QStringList{QStringLiteral("C00002")} << QStringLiteral("C00001");
        QTest::newRow("in a row") << QStringList{QStringLiteral("C00001"), QStringLiteral("C00002")} << QStringLiteral("C00003");
        // Past the first code, gaps are not filled: 2 and 4 are free, yet the answer follows 5.
        QTest::newRow("gaps: after the greatest")
            << QStringList{QStringLiteral("C00001"), QStringLiteral("C00005"), QStringLiteral("C00003")} << QStringLiteral("C00006");
        // Only C and exactly five digits count. CZ0001 has the right length but a letter among the
        // digits, C1 is too short, and C000099 has six digits; counting that last one would give
        // C00100.
        QTest::newRow("other forms passed over")
            << QStringList{QStringLiteral("C00001"), QStringLiteral("CZ0001"), QStringLiteral("C1"), QStringLiteral("C000099")}
            << QStringLiteral("C00002");
        // Stored codes match in either case, but the new code is written in capitals.
        QTest::newRow("lower case counts") << QStringList{QStringLiteral("c00001"), QStringLiteral("c00004")} << QStringLiteral("C00005");
        // The greatest code has used up the five digits. The result is empty rather than a sixth
        // digit or a free code from the gap.
        QTest::newRow("none left") << QStringList{QStringLiteral("C00001"), QStringLiteral("C99999")} << QString();
    }
    void partnerAndCategoryCodes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& c : stored)
            QVERIFY(t.exec(QStringLiteral("insert into gfdm (code) values (?)"), {c}));
        QCOMPARE(t.g().codenext_gxfdm(QStringLiteral("gfdm")), next);
    }

    void goodsCodes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("next");
        // With no code stored for the prefix, it keeps the case in which it was typed. Once there
        // are codes, the new one comes in capitals, as in the next row.
        QTest::newRow("first, as typed") << QStringList{} << QStringLiteral("ab") << QStringLiteral("ab-00001");
        QTest::newRow("next in capitals") << QStringList{QStringLiteral("AB-00001"), QStringLiteral("AB-00002")} << QStringLiteral("ab")
                                          << QStringLiteral("AB-00003");
        QTest::newRow("empty prefix is C") << QStringList{QStringLiteral("C-00001")} << QString() << QStringLiteral("C-00002");
        // The prefix must match the whole part before the dash. Neither BA-00007, which ends in
        // A-00007, nor AB-00009, which begins with A, may raise the count.
        QTest::newRow("names sharing letters")
            << QStringList{QStringLiteral("A-00001"), QStringLiteral("BA-00007"), QStringLiteral("AB-00009"), QStringLiteral("A-00002")}
            << QStringLiteral("A") << QStringLiteral("A-00003");
        QTest::newRow("other category not counted")
            << QStringList{QStringLiteral("A-00009"), QStringLiteral("BA-00001"), QStringLiteral("BA-00007")} << QStringLiteral("BA")
            << QStringLiteral("BA-00008");
        QTest::newRow("tail not a number passed over")
            << QStringList{QStringLiteral("A-00001"), QStringLiteral("A-0000X"), QStringLiteral("A-")} << QStringLiteral("A")
            << QStringLiteral("A-00002");
        // In an SQL LIKE pattern _ stands for any one character, so an unescaped prefix would also
        // match AXB-00005 and give 00006.
        QTest::newRow("wildcard in prefix") << QStringList{QStringLiteral("A_B-00001"), QStringLiteral("AXB-00005")}
                                            << QStringLiteral("A_B") << QStringLiteral("A_B-00002");
        // As with partner codes, 99999 ends the range and the free numbers below it are not
        // offered.
        QTest::newRow("none left") << QStringList{QStringLiteral("A-00001"), QStringLiteral("A-99999")} << QStringLiteral("A") << QString();
    }
    void goodsCodes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, prefix);
        QFETCH(QString, next);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& c : stored)
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code) values (?)"), {c}));
        QCOMPARE(t.g().codenext_wzdm(prefix), next);
    }
};

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
