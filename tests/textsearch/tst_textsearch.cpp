// Text compares without regard to letter case for every script, alike on
// both databases: the "contains" searches of the core helpers, the goods and
// partner searches, the pickers and the purchase query's supplier filter;
// equality and the unique indexes; the folding itself against the server's
// lower(); and a search text far longer than any stored text.
#include "masterdata/goods.h"
#include "masterdata/partner.h"
#include "masterdata/picker.h"
#include "bills/bill_query.h"
#include "listing/list.h"
#include "purchasing/buy1_bill.h"
#include "testdb.h"

#include <QtTest>

namespace {

// The stored texts: a goods, a goods category and a supplier (with one
// purchase order) each, under the key as code.
struct Stored {
    // The key serves as the code of the goods, the category and the supplier alike, so one
    // expected list such as {"Q3"} fits every search in the test.
    const char* key;
    const char* text;
};
// Both strings of an entry are UTF-8 bytes, so readers convert them with QString::fromUtf8;
// reading them as Latin-1 would garble every text outside ASCII.
const QList<Stored>& stored()
{
    static const QList<Stored> s = {
        {"Q1", "ｐｖｃ管"},       {"Q2", "café 五金"}, {"Q3", "ΘΕΡΜΟΜΕΤΡΟ"}, {"Q4", "Болт М8"},
        {"Q5", "不锈钢螺丝"}, {"Q6", "AbC-01"},    {"Q7", "50%_off"},
    };
    return s;
}

// The date of every fixture order and both ends of the purchase query's range; the two must stay
// equal, or the query drops the orders before its supplier filter can show anything.
const QDate kDay(2026, 3, 1);

// Stores each text three times and one order per supplier: Q1 becomes goods Q1, category Q1,
// supplier Q1 and order PQ1. Stops at the first insert that fails and returns false, so callers
// wrap it in QVERIFY.
bool fixture(TestDb& t)
{
    for (const Stored& s : stored()) {
        const QString key = QString::fromUtf8(s.key), text = QString::fromUtf8(s.text);
        if (!t.exec(QStringLiteral("insert into wzdm (code, name) values (?, ?)"), {key, text}) ||
            !t.exec(QStringLiteral("insert into wzdml (code, name) values (?, ?)"), {key, text}) ||
            !t.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"), {key, text}) ||
            !t.exec(QStringLiteral("insert into buy1_name (code, date1, gfdm, all_money) values (?, ?, ?, 1)"),
                    {u'P' + key, kDay, key}))
            return false;
    }
    return true;
}

// Turns a category name back into its key, since the picker's category list gives names and not
// codes. An unknown name comes back with "?" before it, which matches no expected key and so shows
// up in the mismatch message.
QString keyOf(const QString& text)
{
    for (const Stored& s : stored())
        if (QString::fromUtf8(s.text) == text)
            return QString::fromUtf8(s.key);
    return u'?' + text;
}

// Takes its list by value and sorts that copy. The searches are compared by what they find, not by
// the order the database returns it in.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

QStringList column(const QList<QSqlRecord>& rows, const QString& name)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(name).toString();
    return sorted(out);
}

// Reads the codes of the rows a picker shows after its find(), sorted as column() sorts those of a
// query result, so both compare with the same expected list.
QStringList shown(picker::Picker& p)
{
    QStringList out;
    for (int r = 0; r < p.rowsShown(); ++r)
        out << p.code(r);
    return sorted(out);
}

// Compares one routine's finds; a failed statement counts as a mismatch.
void expect(QStringList* problems, const char* routine, bool ran, const QStringList& got, const QStringList& want)
{
    // The failure is checked first: a statement that failed may leave an empty list, which would
    // otherwise pass in the rows that expect nothing to be found.
    if (!ran)
        *problems << QStringLiteral("%1: the statement failed").arg(QLatin1String(routine));
    else if (got != want)
        *problems << QStringLiteral("%1: found [%2], expected [%3]")
                         .arg(QLatin1String(routine), got.join(QStringLiteral(", ")), want.join(QStringLiteral(", ")));
}

// In UTF-8 this is 60,000 bytes. No stored text contains 中, so a search for it must run without an
// error and find nothing.
QString overLong() { return QString(20000, QChar(0x4E2D)); }  // 20,000 x 中

}  // namespace

// Qt Test runs each slot once per row of the slot named like it with "_data" added. Every run
// builds its own TestDb and inserts what it needs, so no row relies on another having run.
class TestTextSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySearchFindsTheSameRows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        const QStringList none;
        QTest::newRow("full-width, as stored") << "ｐｖｃ" << QStringList{"Q1"};
        QTest::newRow("full-width capitals") << "ＰＶＣ" << QStringList{"Q1"};
        QTest::newRow("full-width mixed") << "Ｐｖｃ管" << QStringList{"Q1"};
        QTest::newRow("accented, as stored") << "café" << QStringList{"Q2"};
        QTest::newRow("accented capitals") << "CAFÉ 五" << QStringList{"Q2"};
        // Only letter case is folded: é and e stay different letters, so "cafe" must not find
        // "café 五金".
        QTest::newRow("an accent is its own letter") << "cafe" << none;
        QTest::newRow("Greek small") << "θερμο" << QStringList{"Q3"};
        QTest::newRow("Greek mixed") << "ΘερΜΟμετρο" << QStringList{"Q3"};
        QTest::newRow("Cyrillic capitals") << "БОЛТ" << QStringList{"Q4"};
        QTest::newRow("Cyrillic small") << "болт м8" << QStringList{"Q4"};
        // The stored "Болт М8" has Cyrillic letters where this text has Latin ones; case folding
        // never joins two scripts, however alike the letters look.
        QTest::newRow("a Latin look-alike is another letter") << "t m8" << none;
        QTest::newRow("CJK") << "螺丝" << QStringList{"Q5"};
        QTest::newRow("ASCII mixed case") << "aBc-0" << QStringList{"Q6"};
        // As an unescaped LIKE pattern "%0%%" would match any text with a 0 in it, so "AbC-01"
        // (Q6) would be found besides "50%_off" (Q7).
        QTest::newRow("percent sign literally") << "0%" << QStringList{"Q7"};
        // Unescaped, "_" stands for any one character and would find all seven texts; taken
        // literally it occurs in Q7 alone.
        QTest::newRow("underscore literally") << "_" << QStringList{"Q7"};
        QTest::newRow("nothing") << "xyz" << none;
        QTest::newRow("over-long text") << overLong() << none;
        // Begins with the whole text of Q5, so a routine that cut the typed text to the column's
        // length would wrongly find Q5.
        QTest::newRow("over-long after a stored text") << QStringLiteral("不锈钢螺丝") + overLong() << none;
    }
    void everySearchFindsTheSameRows()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        TgrobalsForm& g = t.g();
        // Mismatches are gathered here and checked once at the end, so a single run names every
        // routine that disagrees instead of stopping at the first.
        QStringList problems;

        const Lookup l = g.seek1(QStringLiteral("gfdm"), QStringLiteral("unitname"), typed);
        expect(&problems, "seek1", !l.failed(), column(l.rows, QStringLiteral("code")), found);

        // The goods in a working table, narrowed through the empty goods template.
        const QString work = g.tonewtable(QStringLiteral("wzdm"));
        QVERIFY2(!work.isEmpty(), qPrintable(g.lastError()));
        const bool kept = g.select3(QStringLiteral("wzdmtemp"), work, QStringLiteral("name"), typed);
        QList<QSqlRecord> rows;
        // The working table is read back directly: the codes still in it after select3 are what
        // that routine found.
        QVERIFY(t.db().select(QStringLiteral("select code from %1").arg(t.db().tableSql(work)), {}, &rows));
        expect(&problems, "select3", kept, column(rows, QStringLiteral("code")), found);
        g.droptable(work);

        bool ran = goods::search(g, typed, &rows);
        expect(&problems, "goods search", ran, column(rows, QStringLiteral("code")), found);

        ran = partner::search(g, partner::Kind::Supplier, typed, &rows);
        expect(&problems, "supplier search", ran, column(rows, QStringLiteral("code")), found);

        picker::Picker goodsPicker(g, picker::goodsConfig());
        // find() runs only if open() succeeded; either one failing is reported as a failed
        // statement.
        ran = goodsPicker.open() && goodsPicker.find(typed);
        expect(&problems, "goods picker", ran, shown(goodsPicker), found);
        QStringList categories;
        for (const QString& name : goodsPicker.categoryItems(typed))
            categories << keyOf(name);
        // categoryItems() returns names alone and no success flag, hence the fixed true; a failure
        // could show here only as a wrong list.
        expect(&problems, "goods picker categories", true, sorted(categories), found);

        picker::Picker supplierPicker(g, partner::pickerConfig(partner::Kind::Supplier));
        ran = supplierPicker.open() && supplierPicker.find(typed);
        expect(&problems, "supplier picker", ran, shown(supplierPicker), found);

        const bill::Kind& kind = purchasing::purchaseOrder();
        listing::List list(g, bill::querySpec(kind));
        listing::Criteria c;
        c.from = c.to = kDay;
        c.set(QStringLiteral("gfdm"), typed);
        ran = list.open() && list.run(c).state == listing::Outcome::Done;
        QStringList suppliers;
        // The query lists orders, not suppliers, so the leading "P" of each order code is cut off:
        // "PQ4" gives the supplier key "Q4". The list is left unsorted, which is enough because no
        // data row expects more than one key.
        for (qsizetype r = 0; r < list.result().rows.size(); ++r)
            suppliers << list.result().rows.value(r, QStringLiteral("code")).toString().mid(1);
        expect(&problems, "purchase query supplier filter", ran, suppliers, found);

        QVERIFY2(problems.isEmpty(), qPrintable(TestDb::backendName() + u'\n' + problems.join(u'\n')));
        // A search that finds nothing says so through its caller, never as a
        // database error.
        QCOMPARE(t.dialogs().shownTexts(), QStringList{});
    }

    void equalTextsFindEachOther_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("full-width") << "ＰＶＣ管" << "Q1";
        QTest::newRow("accented") << "CAFÉ 五金" << "Q2";
        QTest::newRow("Greek") << "θερμομετρο" << "Q3";
        QTest::newRow("Cyrillic") << "бОЛТ м8" << "Q4";
        QTest::newRow("CJK") << "不锈钢螺丝" << "Q5";
        QTest::newRow("ASCII") << "abc-01" << "Q6";
        QTest::newRow("an accent is its own letter") << "CAFE 五金" << "";
        QTest::newRow("over-long") << overLong() << "";
    }
    void equalTextsFindEachOther()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // An empty "found" means no row at all. It has to become an empty list, since a list
        // holding one empty string would not equal the empty result.
        const QStringList want = found.isEmpty() ? QStringList{} : QStringList{found};
        // The column's own comparison.
        const Lookup equal = t.g().seek11(QStringLiteral("gfdm"), QStringLiteral("unitname"), typed);
        QVERIFY2(!equal.failed(), qPrintable(equal.error));
        QCOMPARE(column(equal.rows, QStringLiteral("code")), want);
        // upper() of the column against a value in capitals.
        const Lookup upper = t.g().seek12(QStringLiteral("gfdm"), QStringLiteral("unitname"), typed.toUpper());
        // Checked before the rows are compared, so a failed statement is reported with its own
        // error text and not as a missing row.
        QVERIFY2(!upper.failed(), qPrintable(upper.error));
        QCOMPARE(column(upper.rows, QStringLiteral("code")), want);
    }

    // "both" tells whether the second spelling can be stored beside the first: false where the two
    // differ in case only, true where they differ in a letter.
    void uniqueIndexesTreatTheSpellingsAsOneValue_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("both");
        QTest::newRow("full-width") << "ｐｖｃ-0001" << "ＰＶＣ-0001" << false;
        QTest::newRow("accented") << "café-1" << "CAFÉ-1" << false;
        QTest::newRow("Greek") << "ΘΕΡΜΟ-1" << "θερμο-1" << false;
        QTest::newRow("Cyrillic") << "болт-1" << "БОЛТ-1" << false;
        QTest::newRow("ASCII") << "ab-1" << "AB-1" << false;
        QTest::newRow("an accent is its own letter") << "café-1" << "cafe-1" << true;
        QTest::newRow("a Latin look-alike is another letter") << "М-1" << "M-1" << true;
    }
    void uniqueIndexesTreatTheSpellingsAsOneValue()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, both);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString insert = QStringLiteral("insert into buy1_name (code, date1) values (?, ?)");
        QVERIFY(t.exec(insert, {first, kDay}));
        // With "café-1" stored, "CAFÉ-1" must be refused, while "cafe-1" must be accepted. The
        // counts below then show that the refusal came with a match: looking up "CAFÉ-1" finds the
        // one row stored as "café-1".
        QCOMPARE(t.db().exec(insert, {second, kDay}), both);
        // Each spelling finds one bill: its own, or the other when they are one value.
        QVariant n;
        QVERIFY(t.db().scalar(QStringLiteral("select count(*) from buy1_name where code = ?"), {second}, &n));
        QCOMPARE(n.toInt(), 1);
        QVERIFY(t.db().scalar(QStringLiteral("select count(*) from buy1_name where code = ?"), {first}, &n));
        QCOMPARE(n.toInt(), 1);
    }

    // lower() and upper() map each character on its own as PostgreSQL does
    // under a UTF-8 locale, and plat::foldCase is lower().
    void caseMappingIsTheServers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::newRow("full-width") << "ＰＶＣ管" << "ｐｖｃ管" << "ＰＶＣ管";
        QTest::newRow("accented") << "CAFÉ Ñandú" << "café ñandú" << "CAFÉ ÑANDÚ";
        // A capital sigma at the end of a word becomes σ, not the final form ς, because each
        // character is mapped without looking at its neighbours.
        QTest::newRow("Greek, no final form") << "ΟΔΟΣ θερμο" << "οδοσ θερμο" << "ΟΔΟΣ ΘΕΡΜΟ";
        QTest::newRow("Cyrillic") << "БОЛТ ёж" << "болт ёж" << "БОЛТ ЁЖ";
        QTest::newRow("CJK and digits") << "不锈钢 M8" << "不锈钢 m8" << "不锈钢 M8";
        QTest::newRow("dotted and dotless i") << "İ ı" << "i ı" << "İ I";
        // The capital of ß would be the two letters SS; a mapping of one character to one leaves ß
        // as it is.
        QTest::newRow("sharp s") << "ẞ ß" << "ß ß" << "ẞ ß";
        QTest::newRow("title case") << "ǅ" << "ǆ" << "Ǆ";
        QTest::newRow("Kelvin and ohm signs") << "K Ω" << "k ω" << "K Ω";
        // lower() keeps ς although its capital is Σ, whose own small letter is σ. Texts that
        // differ in ς and Σ therefore do not fold to the same value.
        QTest::newRow("final and long s") << "ς ſ" << "ς ſ" << "Σ S";
        QTest::newRow("iota subscript") << "ᾳ ᾼ ῳ" << "ᾳ ᾳ ῳ" << "ᾼ ᾼ ῼ";
        QTest::newRow("no one-letter capital") << "ﬁ ŉ" << "ﬁ ŉ" << "ﬁ ŉ";
        QTest::newRow("plain ASCII code") << "WJ-00017ab" << "wj-00017ab" << "WJ-00017AB";
        QTest::newRow("ASCII without capitals") << "wj-[@]_{`}~" << "wj-[@]_{`}~" << "WJ-[@]_{`}~";
        // The characters just outside A to Z and a to z, which a range check that is off by one
        // would change.
        QTest::newRow("ASCII edges of the letters") << "@AZ[`az{" << "@az[`az{" << "@AZ[`AZ{";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("ASCII then CJK") << "AB螺丝" << "ab螺丝" << "AB螺丝";
    }
    void caseMappingIsTheServers()
    {
        QFETCH(QString, text);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        TestDb t(false);
        TESTDB_VERIFY(t);
        QList<QSqlRecord> rows;
        QVERIFY2(t.db().select(QStringLiteral("select lower(?), upper(?)"), {text, text}, &rows), qPrintable(t.db().lastError()));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toString(), lower);
        QCOMPARE(rows[0].value(1).toString(), upper);
        // The program's folding is held to the same expected text as the server's lower(), so text
        // folded on either side can be compared.
        QCOMPARE(plat::foldCase(text), lower);
    }
};

// Creates a QCoreApplication, not a QApplication, so the pickers and the listing have to work here
// without widgets, and the window watch returns from each look at once.
QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
