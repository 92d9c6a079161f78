// The column-wise row store: every value comes back as it went in (type,
// null, invalid), texts are kept once, columns of mixed kinds keep each
// cell's own, and the row operations (sort, select, remove, append, set)
// move whole rows.  Then a select on the engine against the driver's own
// values.
#include "platform/rows.h"
#include "platform/sqldb.h"
#include "testdb.h"

#include <QtTest>

#include <cmath>
#include <cstring>


namespace {

// The same value as the driver or the caller made it: type, null, validity
// and contents (a double bit for bit, a text's null-ness as well).
QString unlike(const QVariant& got, const QVariant& want)
{
    // Type and null state come first because QVariant's own comparison converts between numbers:
    // an int 2 equals a double 2.0 there, and the change of type would go unseen.
    if (got.isValid() != want.isValid() || got.typeId() != want.typeId() || got.isNull() != want.isNull())
        return QStringLiteral("%1/%2/%3 against %4/%5/%6")
            .arg(got.isValid())
            .arg(QString::fromLatin1(got.metaType().name()))
            .arg(got.isNull())
            .arg(want.isValid())
            .arg(QString::fromLatin1(want.metaType().name()))
            .arg(want.isNull());
    // Past the check above both sides agree in type and null state, so an invalid or null pair has
    // no contents left to compare.
    if (!want.isValid() || want.isNull())
        return {};
    // Doubles are compared by their bytes because == gives the wrong answer twice: NaN is unequal
    // to itself, and -0.0 equals 0.0.
    if (want.typeId() == QMetaType::Double) {
        const double a = got.toDouble(), b = want.toDouble();
        return std::memcmp(&a, &b, sizeof a) == 0 ? QString() : QStringLiteral("%1 against %2").arg(a).arg(b);
    }
    // QString's == treats a null text and an empty one as equal, so the difference has to be asked
    // for. A variant holding a null QString is itself not null in Qt 6, which is why such a pair
    // gets this far.
    if (want.typeId() == QMetaType::QString && got.toString().isNull() != want.toString().isNull())
        return QStringLiteral("a null text against an empty one");
    // Two QDateTime values for the same instant are equal even if one is in UTC and the other has
    // an offset, so the time spec is compared separately.
    if (want.typeId() == QMetaType::QDateTime && got.toDateTime().timeSpec() != want.toDateTime().timeSpec())
        return QStringLiteral("another time spec");
    return got == want ? QString() : QStringLiteral("%1 against %2").arg(got.toString(), want.toString());
}

// The first cell of the rows unlike the driver's own value for the same
// statement (run, not yet read), with its place; empty when none is.
QString unlikeDriver(const plat::Rows& rows, QSqlQuery& q)
{
    qsizetype r = 0;
    for (; q.next(); ++r)
        for (int c = 0; c < q.record().count(); ++c)
            if (const QString why = unlike(rows.value(r, c), q.value(c)); !why.isEmpty())
                return QStringLiteral("row %1 column %2: ").arg(r).arg(c) + why;
    // Reached when no cell differs, with r now the number of rows the driver gave. A store with
    // rows to spare passes the loop and is caught here.
    return r == rows.size() ? QString() : QStringLiteral("%1 rows against %2").arg(rows.size()).arg(r);
}

// Values at the edges of what a store may lose. 9007199254740993 is 2^53 + 1, which a double
// cannot hold, so it shows whether a whole number went through one. QVariant(QString()) holds a
// null text, while QVariant(QMetaType(QMetaType::QString)) is a null variant of that type; both
// must come back as they were.
QVariantList samples()
{
    return {QVariant(42),
            QVariant(-7),
            QVariant(uint(4000000000u)),
            QVariant(qlonglong(std::numeric_limits<qlonglong>::min())),
            QVariant(qlonglong(9007199254740993LL)),
            QVariant(qulonglong(std::numeric_limits<qulonglong>::max())),
            QVariant(0.1),
            QVariant(-0.0),
            QVariant(std::nan("")),
            QVariant(true),
            QVariant(false),
            QVariant(QStringLiteral("商品名称")),
            QVariant(QStringLiteral("")),
            QVariant(QString()),
            QVariant(QDate(2026, 2, 28)),
            QVariant(QDate()),
            QVariant(QTime(23, 59, 59, 999)),
            QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 30))),
            QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC)),
            QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::OffsetFromUTC, 8 * 3600)),
            QVariant(QByteArray("\x00\x01z", 3)),
            QVariant(QStringList{QStringLiteral("a")}),
            QVariant(QMetaType(QMetaType::QString)),
            QVariant(QMetaType(QMetaType::Double)),
            QVariant(QMetaType(QMetaType::QDate)),
            QVariant(QMetaType(QMetaType::LongLong)),
            QVariant()};
}

// Rows of (key, seq) from the keys.
plat::Rows keyed(const QStringList& keys)
{
    // seq is the row's place at the start, so after an operation column 1 tells which rows are
    // left and in what order: the keys b, a give the rows (b, 0) and (a, 1).
    plat::Rows rows({QStringLiteral("key"), QStringLiteral("seq")});
    for (int i = 0; i < keys.size(); ++i)
        rows.appendRow({keys[i], i});
    return rows;
}

// Turns one column into a text such as "1,3,0", so that an expected order can be written as one
// string; a store without rows gives an empty text.
QString column(const plat::Rows& rows, int c)
{
    QStringList out;
    for (const plat::Rows::Row r : rows)
        out << r.text(c);
    return out.join(u',');
}

}  // namespace

// The slots before selectGivesTheDriversValues work in memory: they fill a store with appendRow,
// apply one operation and read it back by value, text or textView. The later ones create tables
// through TestDb and hold the results of select and selectMany against each other or against a
// QSqlQuery on the same connection. Cells are mostly compared with unlike, since QVariant's == is
// too lenient for a test of exact types.
class TestRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each value alone in its column, and all of them in one column.
    void valuesComeBackExactly_data()
    {
        QTest::addColumn<QVariant>("value");
        // The tag is built from the type and the null state: a null double becomes "double null",
        // and the invalid variant, which has no type name, becomes "invalid null".
        for (const QVariant& v : samples())
            QTest::addRow("%s%s", v.isValid() ? v.metaType().name() : "invalid", v.isNull() ? " null" : "") << v;
    }
    void valuesComeBackExactly()
    {
        QFETCH(QVariant, value);
        plat::Rows alone({QStringLiteral("v")});
        alone.appendRow({value});
        // The second row enters a column that already holds such a value, so the first append and
        // a later one are both covered.
        alone.appendRow({value});
        for (int r = 0; r < 2; ++r)
            QVERIFY2(unlike(alone.value(r, 0), value).isEmpty(), qPrintable(unlike(alone.value(r, 0), value)));
        // isNull answers true for an invalid cell as well as for a null one.
        QCOMPARE(alone.isNull(0, 0), !value.isValid() || value.isNull());
        if (value.isValid() && !value.isNull()) {
            QCOMPARE(alone.text(0, 0), value.toString());
            // NaN is left out of the number check; its bits were already compared by unlike. A
            // text that is no number converts to 0, and number must agree.
            if (!std::isnan(value.toDouble()))
                QCOMPARE(alone.number(0, 0), value.toDouble());
        }
    }

    void mixedColumnKeepsEachCellsType()
    {
        const QVariantList all = samples();
        plat::Rows rows({QStringLiteral("v"), QStringLiteral("n")});
        // Three rounds make each kind come up again after all the others. Row r therefore holds
        // sample r % all.size(), which the checks below rely on.
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < all.size(); ++i)
                rows.appendRow({all[i], i});
        QCOMPARE(rows.size(), 3 * all.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QVariant& want = all[r % all.size()];
            QVERIFY2(unlike(rows.value(r, 0), want).isEmpty(), qPrintable(QStringLiteral("row %1: ").arg(r) + unlike(rows.value(r, 0), want)));
            // The plain int column beside the mixed one must stay unaffected by it.
            QCOMPARE(rows.value(r, 1), QVariant(int(r % all.size())));
        }
        // A copy shares, then goes its own way.
        plat::Rows copy = rows;
        // Cell 0 holds the int 42, so a text changes its kind as well as its value, and the store
        // copied from must still give 42.
        copy.setValue(0, 0, QStringLiteral("changed"));
        QVERIFY(unlike(rows.value(0, 0), all[0]).isEmpty());
        QCOMPARE(copy.value(0, 0), QVariant(QStringLiteral("changed")));
    }

    // Many rows repeating a few names hold each name once.
    void repeatedTextIsKeptOnce()
    {
        plat::Rows rows({QStringLiteral("name"), QStringLiteral("code")});
        // 30000 rows share three names, as i % 3 is 0, 1 or 2, while each code occurs once. Row
        // 29999 gets 仓库2 because 29999 % 3 is 2.
        for (int i = 0; i < 30000; ++i)
            rows.appendRow({QStringLiteral("仓库%1").arg(i % 3), QStringLiteral("B%1").arg(i)});
        rows.squeeze();
        QCOMPARE(rows.value(29999, 0), QVariant(QStringLiteral("仓库2")));
        QCOMPARE(rows.value(29999, 1), QVariant(QStringLiteral("B29999")));
        // Addresses are compared here, not contents. Rows 3 and 29997 both have i % 3 == 0, and
        // equal pointers show that their name is stored in one place.
        QCOMPARE(rows.textView(3, 0).utf16(), rows.textView(30000 - 3, 0).utf16());
        QVERIFY(rows.textView(3, 1).utf16() != rows.textView(4, 1).utf16());
        QCOMPARE(rows.textView(5, 1), QStringView(u"B5"));
        QVERIFY(rows.textView(5, 2).isNull());  // no such column
    }

    // Rows of other lengths: the missing values are invalid.
    void rowsOfOtherLengths()
    {
        // The store starts without columns and takes the width of its widest row: rows of 1, 3 and
        // 0 values give a width of 3.
        plat::Rows rows;
        rows.appendRow({1});
        rows.appendRow({1, QStringLiteral("x"), 3.5});
        rows.appendRow({});
        QCOMPARE(rows.width(), 3);
        QCOMPARE(rows.row(0), (QVariantList{1, QVariant(), QVariant()}));
        QCOMPARE(rows.row(1), (QVariantList{1, QStringLiteral("x"), 3.5}));
        QCOMPARE(rows.row(2), (QVariantList{QVariant(), QVariant(), QVariant()}));
        QVERIFY(!rows.value(0, 1).isValid());
        // Reading past the last row, or at a negative column below, gives an invalid value and no
        // failure.
        QVERIFY(!rows.value(3, 0).isValid());
        QVERIFY(!rows.value(0, -1).isValid());
        // The columns came from the rows and have no names, so a lookup by name finds nothing and
        // gives an invalid value.
        QCOMPARE(rows.value(1, QStringLiteral("anything")), QVariant());
    }

    void stableSortKeepsEqualRowsInOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("order");
        QTest::addRow("all equal") << QStringList{"a", "a", "a"} << "0,1,2";
        QTest::addRow("reversed") << QStringList{"c", "b", "a"} << "2,1,0";
        // The a rows stand at 1, 3 and 5, the b rows at 0 and 2, and c at 4. Each group keeps its
        // own order, which gives 1,3,5,0,2,4.
        QTest::addRow("ties spread") << QStringList{"b", "a", "b", "a", "c", "a"} << "1,3,5,0,2,4";
        QTest::addRow("empty") << QStringList{} << "";
    }
    void stableSortKeepsEqualRowsInOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, order);
        plat::Rows rows = keyed(keys);
        // The comparison gets two row places and reads the keys from the very store being sorted,
        // so those places must keep their meaning until the last comparison is done.
        rows.stableSort([&](qsizetype a, qsizetype b) { return rows.textView(a, 0) < rows.textView(b, 0); });
        QCOMPARE(column(rows, 1), order);
        QCOMPARE(rows.size(), keys.size());
    }

    void selectTakesRowsAtPlaces_data()
    {
        // places[i] is the old place of the row that becomes row i. A place may be named more than
        // once or not at all, so the result can be shorter than the store or repeat a row.
        QTest::addColumn<QList<qsizetype>>("places");
        QTest::addColumn<QString>("seq");
        QTest::addRow("permutation") << QList<qsizetype>{3, 0, 2, 1} << "3,0,2,1";
        QTest::addRow("fewer") << QList<qsizetype>{2} << "2";
        QTest::addRow("twice") << QList<qsizetype>{1, 1, 0} << "1,1,0";
        QTest::addRow("none") << QList<qsizetype>{} << "";
    }
    void selectTakesRowsAtPlaces()
    {
        QFETCH(QList<qsizetype>, places);
        QFETCH(QString, seq);
        // A mixed column rides along with its kinds.
        plat::Rows rows = keyed({"w", "x", "y", "z"});
        // Column 0 now holds texts, a null of the text type and a date, so select has to carry the
        // kind of each cell along with its value.
        rows.setValue(1, 0, QVariant(QMetaType(QMetaType::QString)));
        rows.setValue(2, 0, QDate(2026, 1, 2));
        rows.select(places);
        QCOMPARE(column(rows, 1), seq);
        for (qsizetype i = 0; i < places.size(); ++i) {
            // The expected key follows from the old place: 1 and 2 are the cells changed above,
            // and the others are counted up from w, so place 3 gives z.
            const QVariant want = places[i] == 1 ? QVariant(QMetaType(QMetaType::QString))
                                  : places[i] == 2 ? QVariant(QDate(2026, 1, 2))
                                                   : QVariant(QString(QChar(char16_t(u'w' + places[i]))));
            QVERIFY2(unlike(rows.value(i, 0), want).isEmpty(), qPrintable(unlike(rows.value(i, 0), want)));
        }
    }

    void removeRowsLeavesTheOthers_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("seq");
        QTest::addRow("first") << 0 << 1 << "1,2,3,4";
        QTest::addRow("middle two") << 1 << 2 << "0,3,4";
        // The count is cut at the end of the store: from row 3 on only rows 3 and 4 exist, so 0, 1
        // and 2 stay.
        QTest::addRow("past the end") << 3 << 9 << "0,1,2";
        // Row 5 is one past the last of five, so nothing is removed.
        QTest::addRow("out of range") << 5 << 1 << "0,1,2,3,4";
        QTest::addRow("none") << 2 << 0 << "0,1,2,3,4";
    }
    void removeRowsLeavesTheOthers()
    {
        QFETCH(int, from);
        QFETCH(int, count);
        QFETCH(QString, seq);
        plat::Rows rows = keyed({"a", "b", "c", "d", "e"});
        // An invalid last key gives column 0 cells of two kinds, so a removal that moved the
        // values without their kinds would show.
        rows.setValue(4, 0, QVariant());
        rows.removeRows(from, count);
        QCOMPARE(column(rows, 1), seq);
        // The last row's invalid key moved with it.
        if (seq.endsWith(u'4'))
            QVERIFY(!rows.value(rows.size() - 1, 0).isValid());
        // The condition is given a row's place and reads the store while removeIf is at work on
        // it, so the place must still lead to that row's own seq. Rows with seq 0 and 1 go: 0,3,4
        // becomes 3,4.
        rows.removeIf([&](qsizetype r) { return rows.number(r, 1) < 2; });
        QVERIFY(!column(rows, 1).contains(u'0'));
    }

    void appendTakesAnotherStoresRows()
    {
        plat::Rows a({QStringLiteral("name"), QStringLiteral("n")});
        a.appendRow({QStringLiteral("甲"), 1});
        // The columns of b have other names on purpose: append matches columns by their place, and
        // a keeps its own names.
        plat::Rows b({QStringLiteral("other"), QStringLiteral("names")});
        b.appendRow({QStringLiteral("乙"), 2.5});
        b.appendRow({QStringLiteral("甲"), QVariant(QMetaType(QMetaType::Double))});
        // A byte array and a date-time arrive in columns that held a text and a number, so both
        // columns of a become mixed.
        b.appendRow({QByteArray("kept"), QDateTime(QDate(2026, 5, 1), QTime(1, 2), Qt::UTC)});
        a.append(b);
        QCOMPARE(a.columns, (QStringList{QStringLiteral("name"), QStringLiteral("n")}));
        QCOMPARE(a.size(), qsizetype(4));
        // a had one row before, so row r of b is found at r + 1.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                QVERIFY2(unlike(a.value(r + 1, c), b.value(r, c)).isEmpty(), qPrintable(unlike(a.value(r + 1, c), b.value(r, c))));
        QCOMPARE(a.textView(0, 0).utf16(), a.textView(2, 0).utf16());  // 甲 once in a's texts
        // The store is its own source here: the row has to be read correctly although appending
        // may move the memory it lies in.
        a.appendRow(a, 1);
        QCOMPARE(a.row(4), a.row(1));
        // Appending a store to itself must stop at the rows it had at the start: 5 become 10, and
        // row 9 repeats row 4.
        a.append(a);
        QCOMPARE(a.size(), qsizetype(10));
        QCOMPARE(a.row(9), a.row(4));

        // An empty store takes the other's columns as well.
        plat::Rows empty;
        empty.append(b);
        QCOMPARE(empty.columns, b.columns);
        QVERIFY(empty == b);
    }

    // Texts made once give the same values, null and empty texts apart;
    // texts added afterwards come back too.
    void sharedTextsGiveTheSameValues()
    {
        plat::Rows rows;
        // 仓库1 stands in two columns, and null and empty texts stand beside it, so sharing must
        // neither mix up columns nor merge the two kinds of nothing.
        const QList<QVariantList> written = {{QStringLiteral("仓库1"), QString(), 1.5},
                                             {QStringLiteral(""), QStringLiteral("仓库1"), QVariant()},
                                             {QStringLiteral("Ωμέγα"), QStringLiteral(""), 2}};
        for (const QVariantList& r : written)
            rows.appendRow(r);
        // This copy is taken before the texts are shared and is compared below, so that shareTexts
        // can be seen to change neither store's values.
        const plat::Rows before = rows;
        rows.shareTexts();
        // One text is new and the other is known from before the sharing; both must be found
        // again.
        rows.appendRow({QStringLiteral("新"), QStringLiteral("仓库1"), 3});
        for (qsizetype r = 0; r < written.size(); ++r)
            for (int c = 0; c < 3; ++c) {
                QVERIFY2(unlike(rows.value(r, c), written[r][c]).isEmpty(), qPrintable(unlike(rows.value(r, c), written[r][c])));
                QVERIFY2(unlike(rows.value(r, c), before.value(r, c)).isEmpty(), qPrintable(unlike(rows.value(r, c), before.value(r, c))));
            }
        QCOMPARE(rows.text(3, 0), QStringLiteral("新"));
        QCOMPARE(rows.text(3, 1), QStringLiteral("仓库1"));
        QVERIFY(rows.text(0, 1).isNull());
        QVERIFY(!rows.text(1, 0).isNull());
        rows.setValue(0, 0, QStringLiteral("改"));
        QCOMPARE(rows.text(0, 0), QStringLiteral("改"));
    }

    void setValueChangesOneCell()
    {
        plat::Rows rows = keyed({"a", "b", "c"});
        rows.setValue(1, 0, 7.25);
        rows.setValue(2, 0, QByteArray("x"));
        rows.setValue(2, 0, QByteArray("y"));  // a kept value takes the place of the one before
        // The store has columns 0 and 1, so writing to column 3 widens it to four. Cells that were
        // not written, such as row 1 of column 3, read as invalid.
        rows.setValue(0, 3, QStringLiteral("wider"));
        rows.setValue(5, 0, 1);  // no such row: nothing
        QCOMPARE(rows.value(0, 0), QVariant(QStringLiteral("a")));
        QVERIFY(unlike(rows.value(1, 0), QVariant(7.25)).isEmpty());
        QCOMPARE(rows.value(2, 0), QVariant(QByteArray("y")));
        QCOMPARE(rows.width(), 4);
        QCOMPARE(rows.value(0, 3), QVariant(QStringLiteral("wider")));
        QVERIFY(!rows.value(1, 3).isValid());
        QCOMPARE(rows.size(), qsizetype(3));
    }

    // A select hands over what the driver gives, value for value.
    void selectGivesTheDriversValues()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        // The column types are asked from db because their names differ between engines.
        QVERIFY2(db.exec(QStringLiteral("create table rt (a %1, n %2, d %3, i integer)").arg(db.textType(), db.numberType(), db.dateType())),
                 qPrintable(db.lastError()));
        const QList<QVariantList> written = {{QStringLiteral("仓库1"), 1.5, QDate(2026, 1, 2), 3},
                                             {QString(), QVariant(), QVariant(), QVariant()},
                                             {QStringLiteral(""), 2.0, QDate(2026, 12, 31), -4},
                                             {QStringLiteral("仓库1"), -0.1, QDate(2000, 2, 29), 0}};
        for (const QVariantList& r : written)
            QVERIFY2(db.exec(QStringLiteral("insert into rt (a, n, d, i) values (?, ?, ?, ?)"), r), qPrintable(db.lastError()));
        // twice, named and c are computed, so no table column declares their type. The order by
        // matters because the statement runs twice and the results are compared row by row.
        const QString sql = QStringLiteral("select a, n, d, i, n * 2 as twice, coalesce(a, 'none') as named, count(*) over () as c "
                                           "from rt order by %1")
                                .arg(db.rowOrderColumn());
        plat::Rows rows;
        QVERIFY2(db.select(sql, {}, &rows), qPrintable(db.lastError()));
        // A query of the driver on the same connection is the measure. It is only executed here;
        // unlikeDriver does the reading and needs it before its first row.
        QSqlQuery q(db.handle());
        QVERIFY(q.exec(sql));
        const QString differs = unlikeDriver(rows, q);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QCOMPARE(rows.size(), written.size());
        QCOMPARE(rows.columns, (QStringList{"a", "n", "d", "i", "twice", "named", "c"}));
        // Column names are found whatever their case: NAMED gives 5, the place of named counted
        // from 0.
        QCOMPARE(rows.column(QStringLiteral("NAMED")), 5);
        // The date goes through toDate because the type in which a date arrives depends on the
        // driver.
        QCOMPARE(plat::toDate(rows.value(3, QStringLiteral("d"))), QDate(2000, 2, 29));

        plat::Rows none;
        // A select that finds no rows is a success with an empty store, not an error.
        QVERIFY(db.select(QStringLiteral("select a from rt where 1 = 0"), {}, &none));
        QVERIFY(none.isEmpty());
    }

    // A whole table read at once (on SQLite straight from the connection's
    // handle) gives what the driver gives, value for value: numbers whole and
    // fractional, texts of any script (beyond the basic plane too), empty
    // texts, blobs with zero bytes, NULLs of every column.
    void selectManyGivesTheDriversValues()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY2(db.exec(QStringLiteral("create table rm (a %1, n %2, d %3, i integer, b %4)")
                             .arg(db.textType(), db.numberType(), db.dateType(), db.blobType())),
                 qPrintable(db.lastError()));
        // The first blob is built with its length because it begins with a zero byte and would
        // otherwise end there. The second row has no value in any column, and the last repeats a
        // text with a NULL blob.
        const QList<QVariantList> written = {
            {QStringLiteral("仓库1"), 1.5, QDate(2026, 1, 2), 3, QByteArray("\0\x01\xff", 3)},
            {QString(), QVariant(), QVariant(), QVariant(), QVariant()},
            {QStringLiteral(""), 2.0, QDate(2026, 12, 31), -4, QByteArray("")},
            {QStringLiteral("Ωμέγα ÄÖÜ ß"), -0.1, QDate(2000, 2, 29), 2147483647, QByteArray("text")},
            {QStringLiteral("𠀀𝄞 😀 عربي"), 1e300, QDate(1900, 1, 1), 0, QByteArray(300, '\xab')},
            {QStringLiteral("仓库1"), 0.0, QDate(2026, 1, 2), -1, QVariant()},
        };
        for (const QVariantList& r : written)
            QVERIFY2(db.exec(QStringLiteral("insert into rm (a, n, d, i, b) values (?, ?, ?, ?, ?)"), r), qPrintable(db.lastError()));
        // The bound -100 lies below every i, so it serves only to have a value bound. The test for
        // null is needed because NULL > -100 is not true, and the second row would be missing.
        const QString sql = QStringLiteral("select a, n, d, i, b, n * 2 as twice, coalesce(a, 'none') as named from rm "
                                           "where i is null or i > ? order by %1")
                                .arg(db.rowOrderColumn());
        const QVariantList binds{-100};
        plat::Rows many, rows;
        QVERIFY2(db.selectMany(sql, binds, &many), qPrintable(db.lastError()));
        QVERIFY2(db.select(sql, binds, &rows), qPrintable(db.lastError()));
        // Agreement between the two calls is not enough, since both could be wrong in the same
        // way; the driver's own values are compared below.
        QVERIFY(many == rows);
        QSqlQuery q(db.handle());
        QVERIFY(q.prepare(sql));
        q.addBindValue(binds[0]);
        QVERIFY(q.exec());
        const QString differs = unlikeDriver(many, q);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QCOMPARE(many.size(), written.size());
        QCOMPARE(many.columns, (QStringList{"a", "n", "d", "i", "b", "twice", "named"}));
        // Compared with the text as it was written: an encoding mistake common to all the readers
        // would pass the comparisons above.
        QCOMPARE(many.text(4, 0), QStringLiteral("𠀀𝄞 😀 عربي"));
        QCOMPARE(many.value(4, 4).toByteArray(), QByteArray(300, '\xab'));

        plat::Rows none;
        QVERIFY(db.selectMany(QStringLiteral("select a from rm where 1 = 0"), {}, &none));
        QVERIFY(none.isEmpty());
    }

    // Each kind of value is bound as the driver binds it: the row it finds
    // is the one the driver's statement finds.
    void selectManyBindsAsTheDriver_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("仓库1"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("int") << QVariant(42);
        QTest::newRow("long long") << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << QVariant(2.25);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("date") << QVariant(QDate(2026, 3, 4));
        QTest::newRow("null") << QVariant();
        QTest::newRow("null date") << QVariant(QDate());
    }
    void selectManyBindsAsTheDriver()
    {
        QFETCH(QVariant, value);
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        // The cast gives the bare placeholder a type. It follows the type of the variant, so a
        // null date is still cast to a date; a variant without a type is cast to text, and 42 to
        // the number type.
        const QString cast = value.typeId() == QMetaType::QDate ? db.dateType()
                             : value.typeId() == QMetaType::QString || !value.isValid() ? QStringLiteral("varchar(200)")
                             : value.typeId() == QMetaType::Bool ? QStringLiteral("boolean")
                                                                 : db.numberType();
        const QString sql = QStringLiteral("select cast(? as %1) as v, 1 as one").arg(cast);
        plat::Rows many, rows;
        QVERIFY2(db.selectMany(sql, {value}, &many), qPrintable(db.lastError()));
        QVERIFY2(db.select(sql, {value}, &rows), qPrintable(db.lastError()));
        QCOMPARE(many.size(), qsizetype(1));
        QVERIFY2(unlike(many.value(0, 0), rows.value(0, 0)).isEmpty(), qPrintable(unlike(many.value(0, 0), rows.value(0, 0))));
        QVERIFY(many == rows);
    }

    // A statement that fails, before its first row or after some rows, is
    // reported with its reason and leaves no rows behind.
    void selectManyReportsFailure()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        plat::Rows rows;
        // The store is filled beforehand, so that it must be emptied by the failing call and is
        // not empty just by chance.
        rows.appendRow({1});
        QVERIFY(!db.selectMany(QStringLiteral("select * from no_such_table"), {}, &rows));
        QVERIFY(db.lastError().contains(QStringLiteral("no_such_table")));
        QVERIFY(rows.isEmpty());
        // Two values for one placeholder are an error; the extra one is not silently dropped.
        QVERIFY(!db.selectMany(QStringLiteral("select 1 where 1 = ?"), {1, 2}, &rows));
        QVERIFY(!db.lastError().isEmpty());
        // The rest depends on SQLite's rowid and on its overflow error in abs; on another engine
        // the slot ends here as passed.
        if (TestDb::backend() != plat::Backend::Sqlite)
            return;
        // Fails at its third row, after two were read.
        QVERIFY(db.exec(QStringLiteral("create table big (i integer)")));
        // The smallest 64-bit number has no positive counterpart, as that would be one above the
        // largest, so abs fails on the third value and on neither of the first two.
        for (const QVariant& v : {QVariant(1), QVariant(2), QVariant(std::numeric_limits<qlonglong>::min())})
            QVERIFY(db.exec(QStringLiteral("insert into big (i) values (?)"), {v}));
        // Ordering by rowid keeps the order of insertion, so the failing value comes last and two
        // rows have been read by then.
        QVERIFY(!db.selectMany(QStringLiteral("select abs(i) from big order by rowid"), {}, &rows));
        QVERIFY2(db.lastError().contains(QStringLiteral("overflow")), qPrintable(db.lastError()));
        QVERIFY(rows.isEmpty());
        // A text with two statements is refused as a whole; the first one is not run alone.
        QVERIFY(!db.selectMany(QStringLiteral("select 1; select 2"), {}, &rows));
        // The connection goes on.
        QVERIFY(db.selectMany(QStringLiteral("select i from big order by rowid"), {}, &rows));
        // The same store is filled again after the failures, and no row from them is left among
        // the three.
        QCOMPARE(rows.size(), qsizetype(3));
    }
};

QTEST_GUILESS_MAIN(TestRows)
#include "tst_rows.moc"
