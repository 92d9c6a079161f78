// Rows written by many at a time: every text and number arrives as it was,
// in the order given, whatever characters the texts hold.

#include "core/grobals.h"
#include "platform/bound_rows.h"
#include "testdb.h"

#include <QtTest>
#include <cmath>

namespace {

const QStringList kColumns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                              QStringLiteral("wz_unit"), QStringLiteral("store"), QStringLiteral("num")};

QList<QVariantList> readBack(TestDb& t, const QString& table, const QString& order)
{
    QList<QSqlRecord> records;
    t.db().select(QStringLiteral("select code1, wz_name, wz_type, wz_unit, store, num from %1 order by %2")
                      .arg(t.db().tableSql(table), order),
                  {}, &records);
    QList<QVariantList> out;
    for (const QSqlRecord& r : records) {
        QVariantList row;
        for (int i = 0; i < r.count(); ++i)
            row << r.value(i);
        out << row;
    }
    return out;
}

QString shown(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return QString::number(v.toDouble(), 'g', 17);
}

}  // namespace

class TestBoundRows : public QObject {
    Q_OBJECT

private slots:
    // Texts with the characters arrays, JSON and SQL give meaning to, empty
    // and null texts, other scripts; numbers whole, fractional, tiny, huge,
    // negative and null: read back equal, in the order written.
    void valuesArriveAsTheyWere_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("number");
        const auto row = [](const char* name, const QVariant& text, const QVariant& number) {
            QTest::newRow(name) << text << number;
        };
        row("plain", QStringLiteral("螺丝"), 3.0);
        row("quotes and backslashes", QStringLiteral("a\"b'c\\d\\\\\""), 0.1);
        row("array and JSON marks", QStringLiteral("{x,y} [1,2] NULL null , \"\""), -2.5);
        row("control characters", QStringLiteral("tab\there\nline\r\u0001"), 1e-9);
        row("empty text", QString(""), 123456789.125);
        row("null text and number", QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::Double)));
        row("other scripts", QStringLiteral("ΑΒΓ абв 𠀀 ＰＶＣ"), 1e300);
        row("whole numbers", QStringLiteral("x"), QVariant(qlonglong(9007199254740993LL)));
        row("int", QStringLiteral("y"), QVariant(int(-7)));
    }
    void valuesArriveAsTheyWere()
    {
        QFETCH(QVariant, text);
        QFETCH(QVariant, number);
        TestDb t;
        TESTDB_VERIFY(t);
        // Three rows, the value under test in the middle, into the stored
        // table and into a working table.
        const QList<QVariantList> rows = {
            {QStringLiteral("B"), QStringLiteral("first"), QString(), QString(), QStringLiteral("仓1"), 1.0},
            {QStringLiteral("A"), text, text, text, QStringLiteral("仓1"), number},
            {QStringLiteral("C"), QStringLiteral("last"), QString(), QString(), QStringLiteral("仓1"), 2.0},
        };
        WorkTable work(t.g(), QStringLiteral("KC_NAME"));
        QVERIFY(work.ok());
        for (const QString& table : {QStringLiteral("kc_name_all"), work.name()}) {
            QString error;
            QVERIFY2(plat::insertRows(t.db(), table, kColumns, rows, &error), qPrintable(error));
            const QList<QVariantList> back =
                readBack(t, table, t.db().backend() == plat::Backend::Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid"));
            QCOMPARE(back.size(), 3);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < kColumns.size(); ++c) {
                    QVariant want = rows[r][c];
                    if (c == 5 && !want.isNull())
                        want = want.toDouble();  // a number column holds doubles
                    QCOMPARE(shown(back[r][c]), shown(want));
                }
        }
    }

    // Many rows, over several statements, keep their order.
    void manyRowsKeepTheirOrder()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable work(t.g(), QStringLiteral("KC_NAME"));
        QVERIFY(work.ok());
        QList<QVariantList> rows;
        for (int i = 0; i < 25000; ++i)
            rows << QVariantList{QStringLiteral("G%1").arg(25000 - i), QStringLiteral("名%1").arg(i), QString(), QString(),
                                 QStringLiteral("仓"), double(i) / 8};
        QString error;
        QVERIFY2(plat::insertRows(t.db(), work.name(), kColumns, rows, &error), qPrintable(error));
        const QList<QVariantList> back =
            readBack(t, work.name(), t.db().backend() == plat::Backend::Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid"));
        QCOMPARE(back.size(), rows.size());
        for (int i = 0; i < rows.size(); i += 997) {
            QCOMPARE(back[i][0].toString(), rows[i][0].toString());
            QCOMPARE(back[i][5].toDouble(), rows[i][5].toDouble());
        }
    }

    // Dates given as text, as a day or as a day and time (as a database
    // hands them over) are stored in a date column exactly as the same value
    // bound on its own stores it, among rows written many at a time.
    void datesAsTextStoreAsBound_data()
    {
        QTest::addColumn<QVariant>("date");
        QTest::newRow("day") << QVariant(QStringLiteral("2026-12-15"));
        QTest::newRow("day and time") << QVariant(QStringLiteral("2026-01-02 03:04:05"));
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("QDate") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
        QTest::newRow("QDateTime, midnight") << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        QTest::newRow("QDateTime in UTC") << QVariant(QDateTime(QDate(2026, 6, 30), QTime(22, 30), Qt::UTC));
        QTest::newRow("null QDate") << QVariant(QMetaType(QMetaType::QDate));
    }
    void datesAsTextStoreAsBound()
    {
        QFETCH(QVariant, date);
        TestDb t;
        TESTDB_VERIFY(t);
        const QStringList columns{QStringLiteral("code"), QStringLiteral("line_no"), QStringLiteral("date1"), QStringLiteral("wz_num")};
        QList<QVariantList> rows;
        for (int i = 1; i <= 3; ++i)
            rows << QVariantList{QStringLiteral("many"), double(i), i == 2 ? date : QVariant(QStringLiteral("2026-03-04")), 1.0};
        QString error;
        QVERIFY2(plat::insertRows(t.db(), QStringLiteral("in_all"), columns, rows, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, line_no, date1, wz_num) values (?, ?, ?, ?)"),
                       {QStringLiteral("one"), 2.0, date, 1.0}));
        const QVariant many = t.scalar(QStringLiteral("select date1 from in_all where code = 'many' and line_no = 2"));
        const QVariant one = t.scalar(QStringLiteral("select date1 from in_all where code = 'one'"));
        QCOMPARE(many.isNull(), date.isNull());
        QCOMPARE(many.isNull(), one.isNull());
        QCOMPARE(many.toString(), one.toString());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code = 'many' and date1 = '2026-03-04'")).toInt(), 2);
    }

    // Numbers, whole or not, are stored in a number column of lines exactly
    // as the same value bound on its own stores it (of the same kind, to the
    // same value), among rows written many at a time.
    void numbersStoreAsBound_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::newRow("whole double") << QVariant(3.0);
        QTest::newRow("fraction") << QVariant(0.1);
        QTest::newRow("int") << QVariant(int(-7));
        QTest::newRow("long long") << QVariant(qlonglong(1234567890123LL));
        QTest::newRow("huge") << QVariant(1e20);
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double));
    }
    void numbersStoreAsBound()
    {
        QFETCH(QVariant, number);
        TestDb t;
        TESTDB_VERIFY(t);
        const QStringList columns{QStringLiteral("code"), QStringLiteral("line_no"), QStringLiteral("wz_num")};
        QList<QVariantList> rows;
        for (int i = 1; i <= 3; ++i)
            rows << QVariantList{QStringLiteral("many"), double(i), i == 2 ? number : QVariant(1.5)};
        QString error;
        QVERIFY2(plat::insertRows(t.db(), QStringLiteral("in_all"), columns, rows, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, line_no, wz_num) values (?, ?, ?)"), {QStringLiteral("one"), 2.0, number}));
        const QString kind = t.db().backend() == plat::Backend::Sqlite ? QStringLiteral("typeof(wz_num)")
                                                                        : QStringLiteral("pg_typeof(wz_num)::text");
        const QString sql = QStringLiteral("select %1 || ':' || coalesce(cast(wz_num as text), '-') from in_all where code = ? and line_no = 2")
                                .arg(kind);
        const QVariant many = t.scalar(sql, {QStringLiteral("many")});
        QCOMPARE(many.toString(), t.scalar(sql, {QStringLiteral("one")}).toString());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code = 'many'")).toInt(), 3);
    }

    // Values of other kinds (a date) are bound one by one; a value the
    // column refuses fails the whole call with the database's message.
    void otherValuesAndFailures()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(plat::insertRows(t.db(), QStringLiteral("kc_name_all"), kColumns,
                                        {{QStringLiteral("D"), QDate(2026, 12, 15), QString(), QString(), QStringLiteral("仓"), 1.0}},
                                        &error),
                 qPrintable(error));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 1);
        // The unique goods and warehouse: a second row of them is refused.
        QVERIFY(!plat::insertRows(t.db(), QStringLiteral("kc_name_all"), kColumns,
                                        {{QStringLiteral("E"), QString(), QString(), QString(), QStringLiteral("仓"), 1.0},
                                         {QStringLiteral("e"), QString(), QString(), QString(), QStringLiteral("仓"), 2.0}},
                                        &error));
        QVERIFY(!error.isEmpty());
        // None of the refused call's rows stays, the one before it as well.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 1);
        // So too when the rows take more statements than one and the
        // refused row comes in the last.
        QList<QVariantList> rows;
        for (int i = 0; i < 10001; ++i)
            rows.append({QStringLiteral("G%1").arg(i), QString(), QString(), QString(), QStringLiteral("仓"), 1.0});
        rows.append({QStringLiteral("g0"), QString(), QString(), QString(), QStringLiteral("仓"), 1.0});
        QVERIFY(!plat::insertRows(t.db(), QStringLiteral("kc_name_all"), kColumns, rows, &error));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 1);
        QVERIFY(!t.db().inTransaction());
    }
};

QTEST_GUILESS_MAIN(TestBoundRows)
#include "tst_bound_rows.moc"
