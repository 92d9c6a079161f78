// Rows moved through PostgreSQL's COPY: every value arrives as it was (texts
// of any script with the characters COPY's text form escapes, numbers,
// dates, bytes, NULL), comes back out the same, and a row the server
// refuses takes the whole copy with it.  On SQLite the copy is refused
// before anything is written.

#include "platform/pg_copy.h"
#include "testdb.h"

#include <QtTest>
#include <cmath>

namespace {

// The statements that read and fill the table spell copy_probe out as well, so a new name has to
// go into those literals too.
const QString kTable = QStringLiteral("copy_probe");
// The order is shared by the create statement, the rows handed in, the select lists and kKinds:
// one index picks a column's name, its kind and its value.
const QStringList kColumns = {QStringLiteral("n_"), QStringLiteral("txt"), QStringLiteral("num"), QStringLiteral("day"),
                              QStringLiteral("pic")};
// One kind for each entry of kColumns, in the same order. It tells copyOut how to read each field
// and check() how to compare it.
const QList<plat::ColumnKind> kKinds = {plat::ColumnKind::Number, plat::ColumnKind::Text, plat::ColumnKind::Number,
                                        plat::ColumnKind::Date, plat::ColumnKind::Blob};

// The column types come from the Db, so one statement serves both engines. The primary key is what
// makes a repeated n_ fail. The other columns take NULL, which the null row and the inserts of
// only n_ and txt rely on.
bool makeTable(TestDb& t)
{
    plat::Db& db = t.db();
    return t.exec(QStringLiteral("create table %1 (n_ integer primary key, txt %2, num %3, day %4, pic %5)")
                      .arg(kTable, db.textType(), db.numberType(), db.dateType(), db.blobType()));
}

bool isPostgres() { return TestDb::backend() == plat::Backend::Postgres; }

// A null that still carries its type, unlike the plain QVariant() that other rows use for NULL.
QVariant nullOf(QMetaType::Type t) { return QVariant(QMetaType(t)); }

// Called after a copy or a failed read, it also shows that the connection takes ordinary
// statements again.
int rowCount(TestDb& t) { return t.scalar(QStringLiteral("select count(*) from copy_probe")).toInt(); }

}  // namespace

// Each test that needs the database makes its own TestDb and its own copy_probe, so none depends
// on rows another left. The PostgreSQL tests skip themselves on SQLite and the refusal test does
// the reverse; fieldsReadStrictly needs no database and runs on both. A slot ending in _data fills
// the table for the slot of the same name, which then runs once for each row.
class TestPgCopy : public QObject {
    Q_OBJECT

private slots:
    // What goes in comes back equal, read by the driver and read by COPY.
    void valuesArriveAsTheyWere_data()
    {
        // The four values go into columns 1 to 4 of the probe row, whose n_ is fixed at 2. They
        // are variants so that a row can hand in NULL or another type for the same column.
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("bytes");
        const QVariant day = QDate(2025, 3, 9);
        QTest::newRow("plain") << QVariant(QStringLiteral("螺丝")) << QVariant(3.0) << day << QVariant(QByteArray("abc"));
        // The text mixes real tabs and line breaks with a backslash followed by N, a dot or t;
        // left unescaped, those pairs would read as NULL, the end mark and a tab. The length 6
        // takes in the literal's closing zero: backslash, x, 0, 0, backslash, NUL. Bytes that look
        // like the hex form must arrive as themselves.
        QTest::newRow("tabs, line breaks and backslashes")
            << QVariant(QStringLiteral("a\tb\nc\r\nd\\e\\\\f\\N\\.\\t")) << QVariant(0.1) << day
            << QVariant(QByteArray("\\x00\\", 6));
        QTest::newRow("end mark and null mark as text") << QVariant(QStringLiteral("\\.")) << QVariant(-2.5) << day
                                                        << QVariant(QByteArray("\\N"));
        // The text has a character beyond 16 bits, a surrogate pair in QString and four bytes in
        // UTF-8. The image bytes are no valid UTF-8 and start with a zero.
        QTest::newRow("other scripts") << QVariant(QStringLiteral("ΑΒΓ абв 𠀀 ＰＶＣ ❶ é")) << QVariant(1e300) << day
                                       << QVariant(QByteArray::fromHex("00ff7f80"));
        QTest::newRow("SQL and array marks") << QVariant(QStringLiteral("'); drop table copy_probe; -- {x,y} \"q\""))
                                             << QVariant(1e-9) << day << QVariant(QByteArray(1, '\0'));
        // Empty must not turn into NULL: check() asks for a value that is not null before it
        // compares.
        QTest::newRow("empty text and bytes") << QVariant(QString("")) << QVariant(123456789.125) << day
                                              << QVariant(QByteArray(""));
        QTest::newRow("nulls") << nullOf(QMetaType::QString) << nullOf(QMetaType::Double) << nullOf(QMetaType::QDate)
                               << nullOf(QMetaType::QByteArray);
        // 9007199254740992 is 2 to the 53rd, the end of the range in which a double holds each
        // whole number exactly; the comparison goes through double.
        QTest::newRow("whole numbers") << QVariant(QStringLiteral("x")) << QVariant(qlonglong(9007199254740992LL)) << day
                                       << QVariant(QByteArray("x"));
        // A day may also be handed in as text with a time, here on a leap day; check() takes both
        // sides through toDate.
        QTest::newRow("date as text") << QVariant(QStringLiteral("y")) << QVariant(int(-7))
                                      << QVariant(QStringLiteral("2024-02-29 13:45:07")) << QVariant(QByteArray("y"));
    }
    void valuesArriveAsTheyWere()
    {
        if (!isPostgres())
            QSKIP("COPY is PostgreSQL's");
        QFETCH(QVariant, text);
        QFETCH(QVariant, number);
        QFETCH(QVariant, day);
        QFETCH(QVariant, bytes);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        // The value under test between two plain rows.
        const QList<QVariantList> rows = {
            {1, QStringLiteral("first"), 1.0, QDate(2025, 1, 1), QByteArray("1")},
            {2, text, number, day, bytes},
            {3, QStringLiteral("last"), 2.0, QDate(2025, 1, 2), QByteArray("3")},
        };
        QString error;
        QVERIFY2(plat::copyRows(t.db(), kTable, kColumns, rows, &error), qPrintable(error));

        // Compares one field with column's value in rows[1]. NULL is settled first, since a null
        // variant converts to 0 or an empty text and would pass for one. A failed check returns
        // from the lambda only, so the loops go on to the next column.
        const auto check = [&](const QVariant& got, int column, const char* how) {
            const QVariant want = rows[1][column];
            const QString where = QStringLiteral("%1, column %2").arg(QLatin1String(how), kColumns[column]);
            if (want.isNull()) {
                QVERIFY2(got.isNull(), qPrintable(where));
                return;
            }
            QVERIFY2(!got.isNull(), qPrintable(where));
            // Compared by kind, not as variants: a number goes in as int, qlonglong or double and
            // a day as QDate or text, so the types need not match what comes back.
            switch (kKinds[column]) {
            case plat::ColumnKind::Number: QCOMPARE(got.toDouble(), want.toDouble()); break;
            case plat::ColumnKind::Date: QCOMPARE(plat::toDate(got), plat::toDate(want)); break;
            case plat::ColumnKind::Blob: QCOMPARE(got.toByteArray(), want.toByteArray()); break;
            default: QCOMPARE(got.toString(), want.toString()); break;
            }
        };
        // By the driver.
        plat::Rows byDriver;
        // The order matters: sorted by n_, the probe row is at index 1 between its neighbours.
        QVERIFY(t.db().select(QStringLiteral("select n_, txt, num, day, pic from copy_probe order by n_"), {}, &byDriver));
        QCOMPARE(byDriver.size(), qsizetype(3));
        // The neighbours show that no tab or line break of the probe row spilled into another
        // field or row.
        QCOMPARE(byDriver.text(0, 1), QStringLiteral("first"));
        QCOMPARE(byDriver.text(2, 1), QStringLiteral("last"));
        for (int c = 1; c < kColumns.size(); ++c)
            check(byDriver.value(1, c), c, "driver");
        // By COPY out, the dates as the server writes them.
        plat::Rows byCopy(kColumns);
        // The kinds are given in the order of the select list, and byCopy is made with its column
        // names beforehand.
        QVERIFY2(plat::copyOut(t.db(), QStringLiteral("select n_, txt, num, day, pic from copy_probe order by n_"), kKinds, &byCopy),
                 qPrintable(t.db().lastError()));
        QCOMPARE(byCopy.size(), qsizetype(3));
        QCOMPARE(byCopy.number(1, 0), 2.0);
        for (int c = 1; c < kColumns.size(); ++c)
            check(byCopy.value(1, c), c, "copy");
        // The connection goes on as before.
        QCOMPARE(rowCount(t), 3);
    }

    // A row the server refuses (text in a number column, a key twice) fails
    // the copy: none of its rows go in, in a transaction or on its own, and
    // the connection serves the next statement once the transaction is
    // rolled back.
    void refusedRowTakesTheCopyWithIt_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<QVariantList>("bad");
        QTest::newRow("not a number, alone") << false << QVariantList{2, QStringLiteral("b"), QStringLiteral("zwei"), QVariant(), QVariant()};
        QTest::newRow("not a number, in a transaction")
            << true << QVariantList{2, QStringLiteral("b"), QStringLiteral("zwei"), QVariant(), QVariant()};
        // Key 1 is also the key of the good row sent before it, so the clash lies within the copy
        // itself.
        QTest::newRow("key twice, in a transaction") << true << QVariantList{1, QStringLiteral("b"), 2.0, QVariant(), QVariant()};
        QTest::newRow("not a date, alone") << false << QVariantList{2, QStringLiteral("b"), 2.0, QStringLiteral("1月1日"), QVariant()};
    }
    void refusedRowTakesTheCopyWithIt()
    {
        if (!isPostgres())
            QSKIP("COPY is PostgreSQL's");
        QFETCH(bool, inTransaction);
        QFETCH(QVariantList, bad);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        // Stored before any transaction begins, so the rollback below cannot take it along. Key
        // 100 stays clear of the copied keys 1, 2 and 1000 to 2999; a refusal can only come from
        // the bad row.
        QVERIFY(t.exec(QStringLiteral("insert into copy_probe (n_, txt) values (100, 'kept')")));
        if (inTransaction)
            QVERIFY(t.db().begin());
        QList<QVariantList> rows = {{1, QStringLiteral("a"), 1.0, QVariant(), QVariant()}, bad};
        // Good rows on both sides of the bad one, 2002 in all: neither the one before it nor the
        // 2000 after it may stay.
        for (int i = 0; i < 2000; ++i)
            rows << QVariantList{1000 + i, QStringLiteral("after"), double(i), QVariant(), QVariant()};
        QString error;
        QVERIFY(!plat::copyRows(t.db(), kTable, kColumns, rows, &error));
        QVERIFY(!error.isEmpty());
        // PostgreSQL refuses further statements in a failed transaction until it is rolled back,
        // so this has to come before the count.
        if (inTransaction)
            QVERIFY(t.db().rollback());
        QCOMPARE(rowCount(t), 1);
        QCOMPARE(t.scalar(QStringLiteral("select txt from copy_probe")).toString(), QStringLiteral("kept"));
    }

    // A copy given up before its end writes nothing, and the connection
    // serves the next statement.
    void abandonedCopyWritesNothing()
    {
        if (!isPostgres())
            QSKIP("COPY is PostgreSQL's");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        {
            // The copy is given up by leaving the block without finish(). The block must end
            // before the count, because a connection in the middle of a COPY serves no other
            // statement.
            plat::CopyIn copy(t.db(), kTable, kColumns);
            QVERIFY2(copy.ok(), qPrintable(t.db().lastError()));
            for (int i = 0; i < 10; ++i)
                QVERIFY(copy.add({i, QStringLiteral("x"), 1.0, QVariant(), QVariant()}));
            QVERIFY(copy.addLines("50\ty\t2\t\\N\t\\N\n"));
        }
        QCOMPARE(rowCount(t), 0);
        // Lines as they stand go in as data.
        plat::CopyIn copy(t.db(), kTable, kColumns);
        QVERIFY(copy.ok());
        // addLines takes COPY's own text form, fields parted by tabs and each line ended by a line
        // break. The escaped t in the second field becomes a tab. The doubled backslash before
        // x4142 is read as one, leaving the hex form of the bytes 41 and 42, "AB". Key 50 is free
        // again because the abandoned line was not stored.
        QVERIFY(copy.addLines("50\ty\\tz\t2.5\t2025-01-31 00:00:00\t\\\\x4142\n51\t\\N\t\\N\t\\N\t\\N\n"));
        QVERIFY2(copy.finish(), qPrintable(t.db().lastError()));
        QCOMPARE(rowCount(t), 2);
        QCOMPARE(t.scalar(QStringLiteral("select txt from copy_probe where n_ = 50")).toString(), QStringLiteral("y\tz"));
        QCOMPARE(t.scalar(QStringLiteral("select pic from copy_probe where n_ = 50")).toByteArray(), QByteArray("AB"));
    }

    // A field COPY out gives that does not read as its column's kind fails
    // the read, and the connection serves the next statement.
    void misfitFieldFailsTheRead()
    {
        if (!isPostgres())
            QSKIP("COPY is PostgreSQL's");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        QVERIFY(t.exec(QStringLiteral("insert into copy_probe (n_, txt) values (1, 'eins'), (2, 'zwei')")));
        plat::Rows rows(QStringList{QStringLiteral("n_"), QStringLiteral("txt")});
        // The server answers this query without complaint; it is the reader that finds "eins" to
        // be no number and has to set lastError itself. The query after it fails on the server
        // instead.
        QVERIFY(!plat::copyOut(t.db(), QStringLiteral("select n_, txt from copy_probe"),
                               {plat::ColumnKind::Number, plat::ColumnKind::Number}, &rows));
        QVERIFY(!t.db().lastError().isEmpty());
        QVERIFY(!plat::copyOut(t.db(), QStringLiteral("select no_such_column from copy_probe"), {plat::ColumnKind::Text}, &rows));
        QCOMPARE(rowCount(t), 2);
    }

    // On SQLite there is no copy: refused, nothing written.
    void sqliteRefusesTheCopy()
    {
        if (isPostgres())
            QSKIP("SQLite's refusal");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(makeTable(t));
        QString error;
        QVERIFY(!plat::copyRows(t.db(), kTable, kColumns, {{1, QStringLiteral("a"), 1.0, QVariant(), QVariant()}}, &error));
        QVERIFY(!error.isEmpty());
        plat::Rows rows(kColumns);
        QVERIFY(!plat::copyOut(t.db(), QStringLiteral("select * from copy_probe"), kKinds, &rows));
        QCOMPARE(rowCount(t), 0);
    }

    // Fields read back strictly: what COPY writes and nothing else.  A text
    // or an image read a piece at a time (one too long to hold) gets the
    // same answer wherever it is cut, a byte at a time too.
    void fieldsReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fits");
        // Looked at only where fits is true; the refused rows leave it empty.
        QTest::addColumn<QVariant>("value");
        const auto k = [](plat::ColumnKind c) { return int(c); };
        QTest::newRow("null") << QByteArray("\\N") << k(plat::ColumnKind::Text) << true << QVariant();
        QTest::newRow("escapes") << QByteArray("a\\tb\\nc\\\\d") << k(plat::ColumnKind::Text) << true
                                 << QVariant(QStringLiteral("a\tb\nc\\d"));
        // COPY would take this as the letter A on the way in, but it does not write octal escapes
        // on the way out, so the reader refuses it.
        QTest::newRow("octal escape refused") << QByteArray("a\\101") << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("lone backslash refused") << QByteArray("a\\") << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("bad UTF-8 refused") << QByteArray("\xff\xfe") << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("any script") << QByteArray("仓库 Ärger ﾃｽﾄ 😀") << k(plat::ColumnKind::Text) << true
                                    << QVariant(QStringLiteral("仓库 Ärger ﾃｽﾄ 😀"));
        // C0 AF is a two-byte spelling of the slash, 2F. The next rows are U+D800 written as
        // UTF-8, U+110000, and a three-byte character without its last byte.
        QTest::newRow("overlong slash refused") << QByteArray("a\xc0\xaf") << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("encoded surrogate refused") << QByteArray("\xed\xa0\x80") << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("beyond U+10FFFF refused") << QByteArray("\xf4\x90\x80\x80") << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("cut sequence refused") << QByteArray("ab\xe4\xbb") << k(plat::ColumnKind::Text) << false << QVariant();
        // The length is given because the array would otherwise end at the zero byte and hold only
        // "a".
        QTest::newRow("NUL refused") << QByteArray("a\0b", 3) << k(plat::ColumnKind::Text) << false << QVariant();
        QTest::newRow("number") << QByteArray("-12.5e3") << k(plat::ColumnKind::Number) << true << QVariant(-12500.0);
        QTest::newRow("number with text refused") << QByteArray("12abc") << k(plat::ColumnKind::Number) << false << QVariant();
        QTest::newRow("empty number refused") << QByteArray("") << k(plat::ColumnKind::Number) << false << QVariant();
        // A date that fits comes back as the text COPY gave, not as a QDate.
        QTest::newRow("timestamp") << QByteArray("2025-02-28 23:59:59.5") << k(plat::ColumnKind::Date) << true
                                   << QVariant(QStringLiteral("2025-02-28 23:59:59.5"));
        QTest::newRow("no such day refused") << QByteArray("2025-02-30") << k(plat::ColumnKind::Date) << false << QVariant();
        // Two layers: COPY's escaping turns the doubled backslash into one, then the hex form
        // gives the bytes 41 and FF.
        QTest::newRow("bytes hex") << QByteArray("\\\\x41ff") << k(plat::ColumnKind::Blob) << true
                                   << QVariant(QByteArray("A\xff", 2));
        QTest::newRow("bytes odd hex refused") << QByteArray("\\\\x41f") << k(plat::ColumnKind::Blob) << false << QVariant();
        QTest::newRow("bytes hex with a letter refused") << QByteArray("\\\\x41fg") << k(plat::ColumnKind::Blob) << false << QVariant();
        // After COPY's escaping is undone, backslash 101 is octal for A, a doubled backslash
        // stands for one, and x and é stand for their own bytes.
        QTest::newRow("bytes escape form") << QByteArray("\\\\101\\\\\\\\xé") << k(plat::ColumnKind::Blob) << true
                                           << QVariant(QByteArray("A\\xé"));
        // Octal 400 is 256, one more than a byte holds; 377, which is 255, is the last that fits.
        QTest::newRow("bytes escape form past 377 refused") << QByteArray("a\\\\400") << k(plat::ColumnKind::Blob) << false << QVariant();
        QTest::newRow("bytes escape form cut short refused") << QByteArray("a\\\\10") << k(plat::ColumnKind::Blob) << false << QVariant();
        QTest::newRow("bytes escape form lone backslash refused") << QByteArray("ab\\\\") << k(plat::ColumnKind::Blob) << false
                                                                  << QVariant();
        QTest::newRow("bytes escape form of bad UTF-8 refused") << QByteArray("a\xe4\xbb") << k(plat::ColumnKind::Blob) << false << QVariant();
        QTest::newRow("bytes empty") << QByteArray("") << k(plat::ColumnKind::Blob) << true << QVariant(QByteArray(""));
        // COPY writes a carriage return as an escape, so a bare one is not its output.
        QTest::newRow("carriage return refused") << QByteArray("a\rb") << k(plat::ColumnKind::Text) << false << QVariant();
    }
    void fieldsReadStrictly()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, kind);
        QFETCH(bool, fits);
        QFETCH(QVariant, value);
        // One reader serves all the calls below, so each begin() must clear what a refused or
        // half-read field left behind.
        plat::CopyFields fields;
        QVariant got;
        QCOMPARE(fields.value(field, plat::ColumnKind(kind), &got), fits);
        if (fits)
            QCOMPARE(got, value);
        // Only asked whether it fits, the same answer.
        QCOMPARE(fields.fits(field, plat::ColumnKind(kind)), fits);
        // Read in pieces, cut anywhere.
        if (field != "\\N" && (kind == int(plat::ColumnKind::Text) || kind == int(plat::ColumnKind::Blob))) {
            // The cuts run from 0 to the full size, so either piece may be empty, and they fall
            // inside escapes and multi-byte characters too. A refused piece ends the read:
            // finish() is called only after both pieces were taken.
            for (qsizetype at = 0; at <= field.size(); ++at) {
                fields.begin(plat::ColumnKind(kind));
                const bool read = fields.more(field.first(at)) && fields.more(field.sliced(at)) && fields.finish();
                QVERIFY2(read == fits, qPrintable(QStringLiteral("cut at %1").arg(at)));
            }
            fields.begin(plat::ColumnKind(kind));
            bool read = true;
            // For an empty field the loop does not run, and finish() alone gives the answer.
            for (qsizetype i = 0; read && i < field.size(); ++i)
                read = fields.more(field.sliced(i, 1));
            QCOMPARE(read && fields.finish(), fits);
        }
        // What is written reads back as it was.
        if (fits && value.isValid() && kind != int(plat::ColumnKind::Date)) {
            // Only the value has to survive, not the spelling: -12.5e3 may be written another way
            // as long as it reads back as -12500. NULL and dates are left out by the condition
            // above.
            QByteArray written;
            plat::appendCopyValue(&written, value);
            QVariant again;
            QVERIFY(fields.value(written, plat::ColumnKind(kind), &again));
            QCOMPARE(again, value);
        }
    }
};

QTEST_GUILESS_MAIN(TestPgCopy)
#include "tst_pg_copy.moc"
