// The connection layer on both engines: bound values, transactions, the
// catalog, case-insensitive text, dates and double precision.
#include "platform/sqldb.h"
#include "platform/sqlite_text.h"
#include "testdb.h"

#include <QtTest>

namespace {

plat::ConnectionSettings fileSettings(const QString& path)
{
    plat::ConnectionSettings s;
    s.sqliteFile = path;
    return s;
}

// An embedded database file as the program wrote it before its text indexes
// followed the folding of all letters: SQLite's own NOCASE (A to Z only) and
// user_version 0.  One table t whose code has a unique index.
bool writeOlderFile(const QString& path, const QStringList& codes, QString* error)
{
    // A connection of its own under its own name. It is local, so it is gone before the caller
    // opens the same path through a second Db.
    plat::Db db(QStringLiteral("older"));
    bool ok = db.open(fileSettings(path)) && plat::foldNocaseAsciiOnly(db.handle(), error) && db.exec(QStringLiteral("PRAGMA user_version = 0")) &&
              db.exec(QStringLiteral("create table t (code TEXT COLLATE NOCASE)")) &&
              db.exec(QStringLiteral("create unique index ux_t_code on t (code)"));
    // Once one step has failed, the short circuit runs no further insert, so lastError() still
    // speaks of the statement that failed. The codes must differ under A to Z folding, or the
    // unique index refuses them here.
    for (const QString& c : codes)
        ok = ok && db.exec(QStringLiteral("insert into t (code) values (?)"), {c});
    // A message already written by the folding call is kept; otherwise the connection's last error
    // is used. The pointer is dereferenced on failure, so it must not be null.
    if (!ok && error->isEmpty())
        *error = db.lastError();
    return ok;
}

// A failed query comes back as text that starts with "failed: ", so the caller's QCOMPARE prints
// the engine's error instead of a bare mismatch. A null value gives an empty string.
QString scalarText(plat::Db& db, const QString& sql, const QVariantList& binds = {})
{
    QVariant v;
    return db.scalar(sql, binds, &v) ? v.toString() : QStringLiteral("failed: ") + db.lastError();
}

}  // namespace

// The slots share no state: each builds its own TestDb, file or connection. Tables are created
// without being dropped first, so two slots that both use t4, and the rows of a data-driven slot,
// rely on a TestDb that starts without them. Column types come from the connection (textType() and
// its siblings), which lets one SQL text serve both engines.
class TestSqlDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boundValuesRoundTripUnchanged()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY(db.exec(QStringLiteral("create table t1 (a %1, n %2, d %3)").arg(db.textType(), db.numberType(), db.dateType())));
        // Each text would go wrong if it were pasted into SQL or read as a pattern: a quote, the
        // LIKE wildcards, a backslash, a statement of its own, Chinese. The empty text must be
        // stored as empty and not as null, since a null never matches "a = ?" in the loop below.
        const QStringList texts = {QStringLiteral("O'Neil"), QStringLiteral("50%_off"), QStringLiteral("a\\b"),
                                   QStringLiteral("'); drop table t1; --"), QStringLiteral("商品名称"), QStringLiteral("")};
        for (const QString& s : texts)
            QVERIFY2(db.exec(QStringLiteral("insert into t1 (a, n, d) values (?, ?, ?)"), {s, 0.1, QDate(2026, 12, 14)}),
                     qPrintable(db.lastError()));
        // The fourth text asks for this table to be dropped; that it is still here shows the text
        // travelled as a value.
        QVERIFY(db.tableExists(QStringLiteral("t1")));
        for (const QString& s : texts) {
            QList<QSqlRecord> rows;
            QVERIFY(db.select(QStringLiteral("select a, n, d from t1 where a = ?"), {s}, &rows));
            // The six texts differ even with letter case ignored, so each finds just its own row;
            // under "=" the % and _ of "50%_off" match nothing but themselves.
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].value(0).toString(), s);
            QCOMPARE(rows[0].value(1).toDouble(), 0.1);
            QCOMPARE(plat::toDate(rows[0].value(2)), QDate(2026, 12, 14));
        }
    }

    void numbersAreDoublePrecision()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY(db.exec(QStringLiteral("create table t2 (n %1)").arg(db.numberType())));
        // A 4-byte real would lose these.
        const double values[] = {16777217.0, 1234567.89, 0.1 + 0.2, -98765.4321};
        // 16777217 is 2^24 + 1, the first whole number a 4-byte real cannot hold: it would come
        // back as 16777216. QCOMPARE allows doubles a relative difference of about one part in
        // 10^12, far less than that loss of about 6 in 10^8.
        for (double v : values) {
            // Keeps the table at one row, so the select without a condition can only read the
            // value just written.
            QVERIFY(db.exec(QStringLiteral("delete from t2")));
            QVERIFY(db.exec(QStringLiteral("insert into t2 (n) values (?)"), {v}));
            QVariant back;
            QVERIFY(db.scalar(QStringLiteral("select n from t2"), {}, &back));
            QCOMPARE(back.toDouble(), v);
        }
    }

    void textComparesWithoutLetterCase()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY(db.exec(QStringLiteral("create table t3 (code %1)").arg(db.textType())));
        QVERIFY(db.exec(QStringLiteral("create unique index ux_t3 on t3 (code)")));
        QVERIFY(db.exec(QStringLiteral("insert into t3 (code) values (?)"), {QStringLiteral("Abc-0001")}));
        QVariant n;
        // Equality and LIKE are separate operators, and one can ignore letter case while the other
        // does not, so each gets its own query.
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t3 where code = ?"), {QStringLiteral("ABC-0001")}, &n));
        QCOMPARE(n.toInt(), 1);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t3 where code like ?"), {QStringLiteral("abc%")}, &n));
        QCOMPARE(n.toInt(), 1);
        // The unique index treats the two spellings as one value.
        QVERIFY(!db.exec(QStringLiteral("insert into t3 (code) values (?)"), {QStringLiteral("abc-0001")}));
    }

    // Texts compare letters folded wherever the first difference lies: in
    // the first eight characters, past them, after a letter outside ASCII.
    void textOrderFoldsLettersAnywhere_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        // When false, the row also fixes the direction: the stored text must sort before the asked
        // one, not merely differ from it.
        QTest::addColumn<bool>("equal");  // else stored < asked
        QTest::newRow("case apart past eight characters") << "ABCDEFGHIJ-0001" << "abcdefghij-0001" << true;
        QTest::newRow("case apart past sixteen characters") << "abcdefghijklmnopQ" << "ABCDEFGHIJKLMNOPq" << true;
        QTest::newRow("a digit apart past eight characters") << "abcdefgh-0001" << "ABCDEFGH-0002" << false;
        QTest::newRow("a digit apart within eight characters") << "XS00000039" << "xs00000040" << false;
        QTest::newRow("the shorter first") << "abcdefgh" << "ABCDEFGHI" << false;
        QTest::newRow("a letter outside ASCII first") << "Ärger-abcdefghZ" << "ärger-ABCDEFGHz" << true;
        QTest::newRow("a letter outside ASCII past eight characters") << "abcdefghÉ" << "ABCDEFGHé" << true;
        QTest::newRow("after the same Chinese") << "仓库4" << "仓库7" << false;
        // In UTF-8 the second characters are E5 BA 8A and E5 BA 93, so the order hangs on the
        // third byte alone.
        QTest::newRow("Chinese apart in a character's last byte") << "仓床" << "仓库" << false;
        QTest::newRow("case apart after the same Chinese") << "仓库Ä-a" << "仓库ä-A" << true;
        // Σ is CE A3 and σ is CF 83 in UTF-8: the lead bytes already differ, yet the two must
        // compare equal. A comparison that stops at the first unequal byte would order them.
        QTest::newRow("Greek case apart in a character's first byte") << "Σ1" << "σ1" << true;
        // Д is D0 94 and д is D0 B4, so here the case shows only in the second byte, after a
        // three-byte character that is the same in both.
        QTest::newRow("Cyrillic case apart in a character's last byte") << "仓Д" << "仓д" << true;
        // Four bytes each in UTF-8, F0 A0 80 80 against F0 A0 80 81. The difference in the
        // ideograph decides before the a and A behind it are reached.
        QTest::newRow("a character beyond the basic plane") << "仓𠀀a" << "仓𠀁A" << false;
        QTest::newRow("Hangul and kana") << "한국ア" << "한국イ" << false;
    }

    void textOrderFoldsLettersAnywhere()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, equal);
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY(db.exec(QStringLiteral("create table t4 (code %1)").arg(db.textType())));
        QVERIFY(db.exec(QStringLiteral("insert into t4 (code) values (?)"), {stored}));
        // All three relations are asked, since a comparison can be wrong in one of them only.
        // Equal texts must give the counts 1, 0, 0 for =, < and >; ordered ones 0, 1, 0.
        QVariant same, before, after;
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t4 where code = ?"), {asked}, &same));
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t4 where code < ?"), {asked}, &before));
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t4 where code > ?"), {asked}, &after));
        QCOMPARE(same.toInt(), equal ? 1 : 0);
        QCOMPARE(before.toInt(), equal ? 0 : 1);
        QCOMPARE(after.toInt(), 0);
    }

    void transactionRollsBackEverything()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY(db.exec(QStringLiteral("create table t4 (a %1)").arg(db.textType())));
        {
            plat::Transaction tx(db);
            QVERIFY(tx.ok());
            QVERIFY(db.exec(QStringLiteral("insert into t4 (a) values (?)"), {QStringLiteral("x")}));
            // A statement that fails in the middle of the transaction. PostgreSQL then refuses
            // further statements until a rollback, so nothing but the error text is asked for
            // before the scope ends.
            QVERIFY(!db.exec(QStringLiteral("insert into no_such_table (a) values (?)"), {QStringLiteral("y")}));
            QVERIFY(!db.lastError().isEmpty());
            // Leaving the scope without commit rolls back.
        }
        QVariant n;
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t4"), {}, &n));
        // The first insert had succeeded, so a count of 0 shows that it was undone and not just
        // the failed one.
        QCOMPARE(n.toInt(), 0);
        {
            plat::Transaction tx(db);
            QVERIFY(db.exec(QStringLiteral("insert into t4 (a) values (?)"), {QStringLiteral("x")}));
            QVERIFY(tx.commit());
        }
        // Read after the scope has closed, so it also shows that the end of a committed
        // Transaction takes nothing back.
        QVERIFY(db.scalar(QStringLiteral("select count(*) from t4"), {}, &n));
        QCOMPARE(n.toInt(), 1);
        // No transaction inside another.
        plat::Transaction outer(db);
        QVERIFY(outer.ok());
        plat::Transaction inner(db);
        // The refusal is told only through ok(): the object is built all the same, so code that
        // skips the question would believe it had a transaction of its own.
        QVERIFY(!inner.ok());
    }

    void catalogSeesTablesColumnsAndKinds()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        // The name is mixed case and unquoted on purpose. PostgreSQL folds it to kc_x while SQLite
        // keeps Kc_X, so the lookups below have to ignore case to succeed on both.
        QVERIFY(db.exec(QStringLiteral("create table Kc_X (code1 %1, num %2, date1 %3, photo %4)")
                            .arg(db.textType(), db.numberType(), db.dateType(), db.blobType())));
        QVERIFY(db.tableExists(QStringLiteral("KC_X")));
        QVERIFY(db.tableExists(QStringLiteral("kc_x")));
        QVERIFY(!db.tableExists(QStringLiteral("kc_y")));
        // A name that is no plain identifier simply names no table.
        QVERIFY(!db.tableExists(QStringLiteral("kc_x; drop")));
        const QList<plat::ColumnInfo> cols = db.columns(QStringLiteral("KC_X"));
        // Columns are expected in the order of the create statement; the checks below go by
        // position.
        QCOMPARE(cols.size(), 4);
        QCOMPARE(cols[0].name.toLower(), QStringLiteral("code1"));
        QCOMPARE(int(cols[0].kind), int(plat::ColumnKind::Text));
        QCOMPARE(int(cols[1].kind), int(plat::ColumnKind::Number));
        QCOMPARE(int(cols[2].kind), int(plat::ColumnKind::Date));
        QCOMPARE(int(cols[3].kind), int(plat::ColumnKind::Blob));
        QVERIFY(db.columnExists(QStringLiteral("kc_x"), QStringLiteral("NUM")));
        QVERIFY(!db.columnExists(QStringLiteral("kc_x"), QStringLiteral("store")));
    }

    // The first open of an older file puts its text indexes in the order of
    // the full folding, once; lookups through them then find every spelling.
    void olderTextIndexesAreRebuiltOnce()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the embedded database's own file format");
        // Declared before the connection, so it is destroyed after it: the folder is removed once
        // db no longer holds the file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("older.db"));
        QString error;
        // Full-width, accented, Greek and Cyrillic capitals and small letters
        // mixed with ASCII: A to Z ordering puts them where the full folding does not.
        const QStringList codes = {"Ａ1", "ｂ1", "Ｃ1", "ｄ1", "É1", "é2", "Ω1", "б1", "Д1", "Ｅ1", "a1", "Z1", "ｚ2", "Ｙ2"};
        QVERIFY2(writeOlderFile(path, codes, &error), qPrintable(error));
        plat::Db db(QStringLiteral("reopened"));
        const plat::ConnectionSettings s = fileSettings(path);
        QVERIFY2(db.open(s), qPrintable(db.lastError()));
        // SQLite checks the index against the table with the collation now in force, so entries
        // left in the A to Z order would not answer "ok".
        QCOMPARE(scalarText(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(scalarText(db, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        // Each code is sought in its folded spelling and must come back as it was stored: the
        // rebuild reorders the index and leaves the texts alone.
        for (const QString& c : codes)
            QCOMPARE(scalarText(db, QStringLiteral("select code from t where code = ?"), {plat::foldCase(c)}), c);
        // "Ｂ1" folds to the same text as the stored "ｂ1", so the rebuilt unique index must refuse
        // it. Under A to Z folding the two would be different values.
        QVERIFY(!db.exec(QStringLiteral("insert into t (code) values (?)"), {QStringLiteral("Ｂ1")}));
        // Opened again: nothing left to do.
        const qint64 before = db.statementCount();
        db.close();
        QVERIFY2(db.open(s), qPrintable(db.lastError()));
        // The connection's settings and the version read: no index rebuilt.
        QVERIFY(db.statementCount() - before <= 6);
    }

    // An older file whose unique texts the full folding would make equal
    // opens all the same, its indexes in their order and its text compared
    // by A to Z only, and is not marked as rebuilt.
    void olderFileWithSpellingsOfOneValueStillOpens()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the embedded database's own file format");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("older.db"));
        QString error;
        // Full-width letters lie outside A to Z, so the first two are different values to the
        // older index and one value to the full folding. A unique index in the new order cannot
        // hold both.
        QVERIFY2(writeOlderFile(path, {"ＡＢ", "ａｂ", "x"}, &error), qPrintable(error));
        plat::Db db(QStringLiteral("reopened"));
        const plat::ConnectionSettings s = fileSettings(path);
        // Has to be announced before open(), which gives the warning. The test also fails if the
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^text indexes not rebuilt")));
        QVERIFY2(db.open(s), qPrintable(db.lastError()));
        QCOMPARE(scalarText(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(scalarText(db, QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
        // One and not two: the full-width capitals are still a separate value. The next line shows
        // that ASCII letters do fold, as "X" finds "x".
        QCOMPARE(scalarText(db, QStringLiteral("select count(*) from t where code = ?"), {QStringLiteral("ａｂ")}), QStringLiteral("1"));
        QCOMPARE(scalarText(db, QStringLiteral("select count(*) from t where code = ?"), {QStringLiteral("X")}), QStringLiteral("1"));
    }

    void unreachableServerFailsQuickly()
    {
        plat::Db db(QStringLiteral("unreachable"));
        plat::ConnectionSettings s;
        s.backend = plat::Backend::Postgres;
        // A numeric address, so no name lookup adds to the time measured.
        s.host = QStringLiteral("127.0.0.1");
        s.port = 1;  // nothing listens there
        s.user = QStringLiteral("nobody");
        s.connectTimeoutSeconds = 2;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!db.open(s));
        QVERIFY(!db.lastError().isEmpty());
        QVERIFY(!db.isOpen());
        // Well above the two-second connect timeout, to leave room for a slow machine, while still
        // catching a wait that ignores the setting.
        QVERIFY(timer.elapsed() < 10000);
        // A statement on a closed connection fails, it is not swallowed.
        QVERIFY(!db.exec(QStringLiteral("select 1")));
    }
};

// No slot here shows a window, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestSqlDb)
#include "tst_sqldb.moc"
