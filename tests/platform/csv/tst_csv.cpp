// CSV files: the written bytes, round trips, texts guarded from spreadsheets,
// encodings read alike, line ends, header checks, and failures that leave the
// operator's files alone.
#include "platform/csv.h"
#include "file_modes.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the CSV writer, parser and readers through real files in temporary folders and compares
// bytes, tables, line numbers and messages with values spelled out here. Expected bytes come from
// literals or from Qt's own encoder, so an error shared by writer and reader still shows. Two ways
// of reading are told apart: the plain one returns the values as the file holds them, while the
// one given captions checks rows against them, takes guards off and reports rows left out. Each
// test that touches the disk makes its own folder, so no state passes between tests.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure. The file is closed when f leaves scope, so the bytes are on
// disk before the caller hands the path to a reader.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ASCII characters keep their single bytes in this encoding, so commas, quotes and line ends in
// the text stay as typed and only the Chinese characters change.
QByteArray gbk(const QString& text)
{
    QStringEncoder e("GB18030");
    return e.encode(text);
}

// Hidden entries are listed too, so a temporary file left behind under a dotted name would show
// up. The order by name makes the list fit for direct comparison, and an empty folder gives an
// empty list.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// Qt Test calls each private slot as a test. Where a slot of the same name ending in _data exists,
// it runs first and the test then runs once for each row added there, fetching the columns by
// name.
class TestCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // GB18030 bytes, bare and quoted values, CR LF line ends.
    void writesTheExpectedBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        // One row for each reason to quote: a comma, a quote mark, a line feed. The row of two
        // null strings must still give two values, hence its single comma.
        QVERIFY(plat::writeCsv(path, {u"代码"_s, u"名称"_s},
                               {{u"A01"_s, u"a,b"_s}, {u"B\"2"_s, u"x\ny"_s}, {QString(), QString()}}));
        // The file starts directly with the caption's bytes, with no byte-order mark. Inside
        // quotes the quote mark is doubled and the lone line feed stays as it is, while rows end
        // in CR LF.
        QCOMPARE(fileBytes(path), QByteArray("\xB4\xFA\xC2\xEB,\xC3\xFB\xB3\xC6\r\n"
                                             "A01,\"a,b\"\r\n"
                                             "\"B\"\"2\",\"x\ny\"\r\n"
                                             ",\r\n"));
    }

    void roundTrip_data()
    {
        // None of these values may start with a character the writer guards, such as = or -: the
        // plain reader used by this test would return the added apostrophe and the comparison
        // would fail.
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("chinese") << QList<QStringList>{{u"A01"_s, u"螺丝刀"_s, u"五金"_s},
                                                       {u"A02"_s, u"镊子"_s, u"工具"_s}};
        QTest::newRow("commas") << QList<QStringList>{{u"a,b"_s, u","_s, u"x,"_s}};
        QTest::newRow("quotes") << QList<QStringList>{{u"\""_s, u"12\""_s, u"\"quoted\""_s, u"a\"\"b"_s}};
        // The second row has one value and the first three, under a header of four: neither the
        // writer nor the plain reader evens out the lengths.
        QTest::newRow("line breaks") << QList<QStringList>{{u"a\nb"_s, u"c\r\nd"_s, u"\n"_s}, {u"next"_s}};
        // A row of two empty values is written as a lone comma and so comes back, whereas a wholly
        // blank line is skipped on reading, as the parse test shows.
        QTest::newRow("empty fields") << QList<QStringList>{{QString(), u"x"_s, QString()}, {QString(), QString()}};
        QTest::newRow("blanks kept") << QList<QStringList>{{u" a "_s, u"  "_s}};
        // GB18030 has four-byte codes for characters that GBK lacks, so these must come back
        // unchanged rather than as question marks.
        QTest::newRow("outside gbk") << QList<QStringList>{{u"\U00020000\U0001F600€"_s, u"ÀÉ"_s}};
        QTest::newRow("header only") << QList<QStringList>{};
    }
    void roundTrip()
    {
        QFETCH(QList<QStringList>, rows);
        const QStringList header{u"商品代码"_s, u"商品名称"_s, u"商品类别"_s, u"备注"_s};
        QTemporaryDir dir;
        const QString path = dir.filePath(u"goods.csv"_s);
        QVERIFY(plat::writeCsv(path, header, rows));
        plat::CsvTable table;
        plat::CsvResult result;
        QVERIFY2(plat::readCsv(path, &table, &result), qPrintable(result.error));
        QCOMPARE(table.header, header);
        QCOMPARE(table.rows, rows);
    }

    // Texts a spreadsheet would run as formulas: the file holds them behind an
    // apostrophe (a text already so holds one more), numbers as they are;
    // the import's reader gives every value back as it was.
    void formulaTextsAreGuarded_data()
    {
        // The guard depends on the first character after any leading apostrophes: a sign, tab or
        // carriage return there earns one more apostrophe, other texts stay as they are.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inFile");   // the value as the file holds it, unquoted
        QTest::addColumn<QByteArray>("line");  // the line written of the text, the number -5 and the text "x"
        QTest::newRow("equals") << u"=1+1"_s << u"'=1+1"_s << QByteArray("'=1+1,-5,x");
        // Guarding comes before quoting: the apostrophe stands inside the outer quotes, and the
        // quote marks of the formula are doubled after it.
        QTest::newRow("a link") << u"=HYPERLINK(\"http://a.cn\",\"点\")"_s << u"'=HYPERLINK(\"http://a.cn\",\"点\")"_s
                                << QByteArray("\"'=HYPERLINK(\"\"http://a.cn\"\",\"\"\xB5\xE3\"\")\",-5,x");
        QTest::newRow("plus") << u"+86 138 0013 8000"_s << u"'+86 138 0013 8000"_s << QByteArray("'+86 138 0013 8000,-5,x");
        QTest::newRow("minus") << u"-2+3"_s << u"'-2+3"_s << QByteArray("'-2+3,-5,x");
        // The same characters appear twice in this line with different results: the kind of the
        // value decides, not its look. As a text -5 gets an apostrophe, as a number it does not.
        QTest::newRow("a text that reads as a negative number") << u"-5"_s << u"'-5"_s << QByteArray("'-5,-5,x");
        QTest::newRow("at") << u"@x"_s << u"'@x"_s << QByteArray("'@x,-5,x");
        QTest::newRow("a leading tab") << u"\tx"_s << u"'\tx"_s << QByteArray("'\tx,-5,x");
        // Unlike the tab, a carriage return is part of a line end, so this value needs quotes as
        // well as the guard.
        QTest::newRow("a leading carriage return") << u"\rx"_s << u"'\rx"_s << QByteArray("\"'\rx\",-5,x");
        // Without a second apostrophe this text would be written just like the guarded "=x", and
        // the reader could not tell which of the two to give back.
        QTest::newRow("an apostrophe before equals") << u"'=x"_s << u"''=x"_s << QByteArray("''=x,-5,x");
        QTest::newRow("apostrophes before minus") << u"''-x"_s << u"'''-x"_s << QByteArray("'''-x,-5,x");
        // No sign follows the apostrophe, so it belongs to the text: the writer adds none and the
        // reader must not take it away.
        QTest::newRow("an apostrophe before a letter") << u"'x"_s << u"'x"_s << QByteArray("'x,-5,x");
        QTest::newRow("a lone apostrophe") << u"'"_s << u"'"_s << QByteArray("',-5,x");
        QTest::newRow("signs inside") << u"a=b-c"_s << u"a=b-c"_s << QByteArray("a=b-c,-5,x");
        QTest::newRow("plain") << u"螺丝"_s << u"螺丝"_s << QByteArray("\xC2\xDD\xCB\xBF,-5,x");
        QTest::newRow("empty") << QString() << QString() << QByteArray(",-5,x");
    }
    void formulaTextsAreGuarded()
    {
        QFETCH(QString, text);
        QFETCH(QString, inFile);
        QFETCH(QByteArray, line);
        const QStringList header{u"名称"_s, u"数量"_s, u"备注"_s};
        const plat::CsvRow row{plat::CsvValue(text), plat::CsvValue::number(u"-5"_s), plat::CsvValue(u"x"_s)};
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        // The count returned covers data rows only; the header line is not in it.
        QCOMPARE(plat::exportCsv(path, header, QList<plat::CsvRow>{row}).rows, 1);
        // A plain join is enough for the header because none of its captions needs quoting or
        // guarding.
        QCOMPARE(fileBytes(path), gbk(header.join(u',')) + "\r\n" + line + "\r\n");
        plat::CsvTable table;
        QVERIFY(plat::readCsv(path, &table));
        QCOMPARE(table.rows, (QList<QStringList>{{inFile, u"-5"_s, u"x"_s}}));
        // The import's reader.
        plat::CsvResult r;
        // The same table is filled again, so its guarded value from the plain read must be
        // replaced, not added to.
        QVERIFY(plat::readCsv(path, header, &table, &r));
        QCOMPARE(table.rows, (QList<QStringList>{{text, u"-5"_s, u"x"_s}}));
        QCOMPARE(plat::csvUnguard(plat::csvGuard(text)), text);
        // Rows given as texts hold texts only: -5 is guarded there.
        QVERIFY(plat::writeCsv(path, header, QList<QStringList>{{text, u"-5"_s, u"x"_s}}));
        // The commas around -5 in the pattern keep the first column out of it: "'-5,-5,x" becomes
        // "'-5,'-5,x", with only the second value changed.
        QCOMPARE(fileBytes(path), gbk(header.join(u',')) + "\r\n" + QByteArray(line).replace(",-5,", ",'-5,") + "\r\n");
    }

    void encodingsReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The line ends are mixed on purpose, CR LF and a bare LF in one file, and the comma
        // inside quotes must survive every encoding.
        const QString text = u"代码,名称\r\nA01,\"螺丝,大号\"\n镊子,不锈钢\r\n"_s;
        QStringEncoder gb("GB18030");
        QTest::newRow("gbk") << QByteArray(gb.encode(text));
        // Nothing in this file announces its encoding, so the reader has to tell it from GB18030
        // by the bytes themselves.
        QTest::newRow("utf-8") << text.toUtf8();
        // The mark must be dropped before parsing; left in, it would become part of the first
        // caption and the header comparison would fail.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
    }
    void encodingsReadAlike()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"in.csv"_s);
        QVERIFY(writeBytes(path, bytes));
        plat::CsvTable table;
        QVERIFY(plat::readCsv(path, &table));
        QCOMPARE(table.header, (QStringList{u"代码"_s, u"名称"_s}));
        QCOMPARE(table.rows, (QList<QStringList>{{u"A01"_s, u"螺丝,大号"_s}, {u"镊子"_s, u"不锈钢"_s}}));
    }

    void parse_data()
    {
        // These cases go to the parser as text, without a file or an encoding, and it checks no
        // row against the header's length.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("rows");
        const QStringList ab{u"a"_s, u"b"_s};
        const QList<QStringList> cd{{u"c"_s, u"d"_s}};
        QTest::newRow("lf") << u"a,b\nc,d\n"_s << ab << cd;
        QTest::newRow("cr lf") << u"a,b\r\nc,d\r\n"_s << ab << cd;
        QTest::newRow("no final line end") << u"a,b\r\nc,d"_s << ab << cd;
        QTest::newRow("blank lines skipped") << u"a,b\r\n\r\nc,d\r\n\r\n"_s << ab << cd;
        // An empty text is not an error: the parse succeeds with no header and no rows.
        QTest::newRow("empty") << QString() << QStringList() << QList<QStringList>{};
        QTest::newRow("quoted comma and quotes")
            << u"h\n\"x,y\",\"say \"\"hi\"\"\"\n"_s << QStringList{u"h"_s}
            << QList<QStringList>{{u"x,y"_s, u"say \"hi\""_s}};
        // The line break inside the quotes is kept as CR LF, not turned into a bare LF.
        QTest::newRow("line break in quotes")
            << u"h\r\n\"1\r\n2\",z\r\n"_s << QStringList{u"h"_s} << QList<QStringList>{{u"1\r\n2"_s, u"z"_s}};
        // A quote mark opens a quoted value only at the value's start; after other characters it
        // is an ordinary character, so the comma behind it still separates.
        QTest::newRow("quote inside a bare value")
            << u"h\n12\"x,a\n"_s << QStringList{u"h"_s} << QList<QStringList>{{u"12\"x"_s, u"a"_s}};
        // A comma at the end of a line starts one more, empty value, and a pair of quotes with
        // nothing between them reads as empty too.
        QTest::newRow("empty values")
            << u"h\na,\n\"\",x\n,\n"_s << QStringList{u"h"_s}
            << QList<QStringList>{{u"a"_s, QString()}, {QString(), u"x"_s}, {QString(), QString()}};
        QTest::newRow("rows of any length")
            << u"a,b,c\n1\n1,2,3,4\n"_s << QStringList{u"a"_s, u"b"_s, u"c"_s}
            << QList<QStringList>{{u"1"_s}, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, header);
        QFETCH(QList<QStringList>, rows);
        plat::CsvTable table;
        QVERIFY(plat::parseCsv(text, &table));
        QCOMPARE(table.header, header);
        QCOMPARE(table.rows, rows);
    }

    void unclosedQuoteIsRefused()
    {
        plat::CsvTable table;
        QString error;
        int line = 0;
        // The open quote swallows the comma and the following line up to the end of the text, so
        // the parser must remember where the value began instead of reporting where it ran out.
        QVERIFY(!plat::parseCsv(u"h\nok\n\"abc,d\ne\n"_s, &table, &error, &line));
        QCOMPARE(line, 3);  // the line where the value starts
        QVERIFY(!error.isEmpty());
    }

    void headerCheck_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QStringList{u"商品代码"_s, u"商品名称"_s, u"商品类别"_s} << true;
        // Blanks at either end of a caption are ignored in the comparison.
        QTest::newRow("blanks around") << QStringList{u" 商品代码"_s, u"商品名称 "_s, u"商品类别"_s} << true;
        QTest::newRow("another kind") << QStringList{u"客户代码"_s, u"客户名称"_s, u"地址"_s} << false;
        // A caption that is merely part of the wanted one does not count: 代码 is not 商品代码.
        QTest::newRow("holds the name only")
            << QStringList{u"代码"_s, u"商品名称"_s, u"类别"_s} << false;
        QTest::newRow("other order") << QStringList{u"商品名称"_s, u"商品代码"_s, u"商品类别"_s} << false;
        // The extra caption here has text in it. Empty cells after the last caption are another
        // matter: the damaged files below include such a header, and the import's reader takes it.
        QTest::newRow("one more") << QStringList{u"商品代码"_s, u"商品名称"_s, u"商品类别"_s, u"x"_s} << false;
        QTest::newRow("one less") << QStringList{u"商品代码"_s, u"商品名称"_s} << false;
        QTest::newRow("empty") << QStringList() << false;
    }
    void headerCheck()
    {
        QFETCH(QStringList, header);
        QFETCH(bool, matches);
        QCOMPARE(plat::csvHeaderMatches(header, {u"商品代码"_s, u"商品名称"_s, u"商品类别"_s}), matches);
    }

    // Damaged files.  refusedAt: the line at which the whole file is refused
    // (0: it is read); damaged: rows left out for not having the header's
    // number of values; rows: the rows read.  An import of the whole file or
    // nothing refuses it at its first damaged row as well.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("refusedAt");
        QTest::addColumn<QString>("reason");  // part of the refusal's reason
        QTest::addColumn<QList<int>>("damaged");
        QTest::addColumn<int>("rows");
        const QString good = u"代码,名称,单价\r\nA01,螺丝,2\r\n"_s;
        const QByteArray gb = gbk(good);
        const QByteArray luo = gbk(u"螺"_s);  // two bytes
        const QByteArray utf8 = good.toUtf8();
        QTest::newRow("whole") << gb + gbk(u"A02,垫圈,3\r\n"_s) << 0 << QString() << QList<int>{} << 2;
        QTest::newRow("cut in the middle of a row") << gb + gbk(u"A02,垫圈"_s) << 0 << QString() << QList<int>{3} << 1;
        // The left(4) applies to the text before it is encoded, so the file ends in "A02,": two
        // values, the second empty, where three are needed.
        QTest::newRow("cut after a comma") << gb + gbk(u"A02,垫圈,"_s.left(4)) << 0 << QString() << QList<int>{3} << 1;
        // Only the first byte of a two-byte character is left at the end. Broken encoding refuses
        // the whole file, so even the good row A01 is not returned.
        QTest::newRow("cut inside a GBK character")
            << gb + QByteArray("A02,") + luo.left(1) << 3 << u"GB18030"_s << QList<int>{} << 0;
        // Two of the character's three bytes remain. The reason must name UTF-8, so the broken
        // tail may not make the reader take the file for GB18030.
        QTest::newRow("cut inside a UTF-8 character")
            << utf8 + QByteArray("A02,") + u"螺"_s.toUtf8().left(2) << 3 << u"UTF-8"_s << QList<int>{} << 0;
        QTest::newRow("an invalid byte in a GBK name")
            << gb + QByteArray("A02,") + luo + QByteArray("\xFF") + gbk(u"丝,2\r\nA03,垫圈,1\r\n"_s) << 3 << u"GB18030"_s
            << QList<int>{} << 0;
        QTest::newRow("an invalid byte in a UTF-8 name")
            << utf8 + QByteArray("A02,") + u"螺"_s.toUtf8() + QByteArray("\xFF") + u"丝,2\r\nA03,垫圈,1\r\n"_s.toUtf8() << 3
            << u"UTF-8"_s << QList<int>{} << 0;
        // The two bytes are an overlong form, which UTF-8 forbids, though they make a well-formed
        // pair in GB18030. After the mark the file must be judged as UTF-8 alone.
        QTest::newRow("an invalid byte after a UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + utf8 + QByteArray("A02,\xC0\xAF,1\r\n") << 3 << u"UTF-8"_s << QList<int>{} << 0;
        // This character is valid when the file itself holds it, so finding it in the decoded text
        // is no proof of a decoding error.
        QTest::newRow("a replacement character written in the file")
            << utf8 + u"A02,\uFFFD,1\r\n"_s.toUtf8() << 0 << QString() << QList<int>{} << 2;
        QTest::newRow("a row with an extra value") << gb + gbk(u"A02,垫圈,3,多\r\nA03,垫片,1\r\n"_s) << 0 << QString()
                                                   << QList<int>{3} << 2;
        // Empty values beyond the captions are dropped: rows of five and four values both come out
        // with three and are not damaged.
        QTest::newRow("empty cells after the last caption") << gbk(u"代码,名称,单价,,\r\nA01,螺丝,2,,\r\nA02,垫圈,3,\r\n"_s) << 0
                                                             << QString() << QList<int>{} << 2;
        QTest::newRow("rows of fewer values named by their line")
            << gb + gbk(u"\"A02\r\nB\",垫圈\r\nA03\r\nA04,垫片,1\r\n"_s) << 0 << QString() << QList<int>{3, 5} << 2;
        // The open quote takes in the A03 line as well, so no row boundary after it can be relied
        // on and the whole file is refused.
        QTest::newRow("a quoted value left open") << gb + gbk(u"A02,\"垫圈,3\r\nA03,垫片,1\r\n"_s) << 3 << u"引号"_s
                                                  << QList<int>{} << 0;
        QString longFile = good;
        for (int i = 0; i < 20000; ++i)
            longFile += u"B%1,商品%1,%2\r\n"_s.arg(i).arg(i % 100);
        // The total of 20002 is the row A01, the 20000 rows of the loop and this one, whose single
        // value is 100000 characters long.
        longFile += u"C1,"_s + QString(100000, u'长') + u",1\r\n"_s;
        QTest::newRow("an over-long file is fine") << gbk(longFile) << 0 << QString() << QList<int>{} << 20002;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        QFETCH(QString, reason);
        QFETCH(QList<int>, damaged);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"in.csv"_s);
        QVERIFY(writeBytes(path, bytes));
        const QStringList captions{u"代码"_s, u"名称"_s, u"单价"_s};
        for (const bool wholeFile : {false, true}) {
            plat::CsvTable table;
            plat::CsvResult r;
            const bool read = plat::readCsv(path, captions, &table, &r, wholeFile);
            const int refused = refusedAt ? refusedAt : wholeFile ? damaged.value(0) : 0;
            QCOMPARE(read, refused == 0);
            if (refused) {
                QCOMPARE(r.outcome, plat::CsvResult::Damaged);
                QCOMPARE(r.line, refused);
                QVERIFY2(r.error.contains(reason), qPrintable(r.error));
                // Rows read before the damage was met must not reach the caller, who could
                // otherwise import half a file.
                QVERIFY(table.rows.isEmpty());
                continue;
            }
            QCOMPARE(r.outcome, plat::CsvResult::Done);
            QCOMPARE(r.skippedLines(plat::CsvSkip::Damaged), damaged);
            QCOMPARE(table.rows.size(), rows);
            // The line numbers run parallel to the rows, one for each row kept.
            QCOMPARE(table.lines.size(), rows);
            // Every row read has the header's values, none a replacement
            // character the file did not hold.
            const bool replacementInFile = bytes.contains("\xEF\xBF\xBD");
            for (const QStringList& row : std::as_const(table.rows)) {
                QCOMPARE(row.size(), captions.size());
                if (!replacementInFile)
                    QVERIFY(!row.join(QString()).contains(QChar::ReplacementCharacter));
            }
        }
    }

    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"missing"_s);
        QString error;
        QVERIFY(!plat::writeCsv(folder + u"/out.csv"_s, {u"a"_s}, {{u"1"_s}}, &error));
        QVERIFY(!error.isEmpty());
        // The writer must not create the folder on the way to failing, nor leave anything in the
        // one above it.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(entries(dir.path()).isEmpty());
    }

    void writeReplacesAnExistingFileWithoutLeftovers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        // The old contents are longer on purpose: writing over them without cutting the file would
        // leave their tail behind the new row.
        QVERIFY(writeBytes(path, "old contents, longer than the new ones\r\n"));
        QVERIFY(plat::writeCsv(path, {u"a"_s}, {{u"1"_s}}));
        QCOMPARE(fileBytes(path), QByteArray("a\r\n1\r\n"));
        // Only the target may remain, so a temporary file used while writing has to be gone by
        // now.
        QCOMPARE(entries(dir.path()), QStringList{u"out.csv"_s});
    }

    void readingLeavesTheFolderAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"goods.csv"_s);
        const QByteArray bytes("a,b\r\n1,2\r\n");
        QVERIFY(writeBytes(path, bytes));
        plat::CsvTable table;
        QVERIFY(plat::readCsv(path, &table));
        // Reading must not put a lock, backup or temporary file beside the operator's file.
        QCOMPARE(entries(dir.path()), QStringList{u"goods.csv"_s});
        QCOMPARE(fileBytes(path), bytes);
    }

    // A file that cannot be read, and a folder where the file goes: the
    // reason names the path and the cause in Chinese, not the system's words.
    void unreadableFileFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing" << u"文件不存在"_s;
        QTest::newRow("in a folder that is missing") << "no folder" << u"文件不存在"_s;
        QTest::newRow("no read permission") << "unreadable" << u"没有读取权限"_s;
        QTest::newRow("a folder") << "folder" << u"这是一个文件夹"_s;
    }
    void unreadableFileFails()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QString path = dir.filePath(u"nothing.csv"_s);
        // The fault "missing" needs no step, since the path was not created. For "unreadable" the
        // file loses its read permission, while the folder lets other users pass through; without
        // that the other user could not reach the file, and the cause would not be the file's own
        // permission.
        if (fault == u"no folder")
            path = dir.filePath(u"missing/nothing.csv"_s);
        else if (fault == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (fault == u"unreadable")
            QVERIFY(writeBytes(path, "a,b\r\n1,2\r\n") && QFile::setPermissions(path, QFileDevice::WriteOwner) &&
                    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                          QFileDevice::ExeOther));
        plat::CsvTable table;
        plat::CsvResult result;
        {
            // Root reads whatever the bits say: the file is read as another user.
            std::unique_ptr<OrdinaryUser> user;
            // The object is made for this fault alone and lives just until the block ends, so the
            // checks below run after it is gone.
            if (fault == u"unreadable") {
                user = std::make_unique<OrdinaryUser>();
                QVERIFY(user->ok());
            }
            QVERIFY(!plat::readCsv(path, &table, &result));
        }
        QCOMPARE(result.outcome, plat::CsvResult::FileError);
        // Both arguments are filled in at once, so a percent sign in the path cannot be taken for
        // a placeholder.
        QCOMPARE(result.error, u"不能读取文件 %1: %2"_s.arg(QDir::toNativeSeparators(path), cause));
        // A failed read must neither create the file nor remove what was there.
        QCOMPARE(QFileInfo::exists(path), fault == u"unreadable" || fault == u"folder");
    }

    // An export whose path is a folder: said so, and the folder as it was.
    void writeOverAFolderFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        QVERIFY(QDir().mkpath(path));
        QString error;
        QVERIFY(!plat::writeCsv(path, {u"a"_s}, {{u"1"_s}}, &error));
        QCOMPARE(error, u"不能写入文件 %1: 这是一个文件夹"_s.arg(QDir::toNativeSeparators(path)));
        QVERIFY(QFileInfo(path).isDir());
        // The folder must not be replaced, and no temporary file may be left either beside it or
        // inside it.
        QCOMPARE(entries(dir.path()), QStringList{u"out.csv"_s});
        QVERIFY(entries(path).isEmpty());
    }

    // A value holding U+0000, which no database of ours stores: its row is
    // left out, named by its line and first value with the caption, and the
    // other rows are read, in an import of the whole file too.
    void aNulCharacterLeavesItsRowOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lines");   // the rows left out
        QTest::addColumn<QStringList>("names");  // their names
        QTest::addColumn<QStringList>("whys");   // and why
        QTest::addColumn<QStringList>("codes");  // the rows read
        const QString head = u"代码,名称,单价\r\n"_s;
        // A string of one character, not an empty one, so joining it in puts a real U+0000 into
        // the text.
        const QString nul(QChar(0));
        QTest::newRow("in a name") << head + u"A01,螺丝,2\r\nA02,垫"_s + nul + u"圈,3\r\nA03,垫片,1\r\n"_s << QList<int>{3}
                                   << QStringList{u"A02"_s} << QStringList{u"名称中有空字符(U+0000),数据库不能保存"_s}
                                   << QStringList{u"A01"_s, u"A03"_s};
        QTest::newRow("in a code, a quoted value and the last one")
            << head + u"A0"_s + nul + u"1,螺丝,2\r\nA02,\"垫,\r\n圈"_s + nul + u"\",3\r\nA03,垫片,1"_s + nul + u"\r\nA04,垫,1\r\n"_s
            << QList<int>{2, 3, 5} << QStringList{u"A01"_s, u"A02"_s, u"A03"_s}
            << QStringList{u"代码中有空字符(U+0000),数据库不能保存"_s, u"名称中有空字符(U+0000),数据库不能保存"_s,
                           u"单价中有空字符(U+0000),数据库不能保存"_s}
            << QStringList{u"A04"_s};
        QTest::newRow("none") << head + u"A01,螺丝,2\r\n"_s << QList<int>{} << QStringList{} << QStringList{} << QStringList{u"A01"_s};
    }
    void aNulCharacterLeavesItsRowOut()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, names);
        QFETCH(QStringList, whys);
        QFETCH(QStringList, codes);
        // Both encodings carry U+0000 as a zero byte, and the outcome must not depend on which one
        // the file uses.
        for (const QByteArray& bytes : {text.toUtf8(), gbk(text)}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(u"in.csv"_s);
            QVERIFY(writeBytes(path, bytes));
            for (const bool wholeFile : {false, true}) {
                plat::CsvTable table;
                plat::CsvResult r;
                // Whole-file mode succeeds here too, unlike with a row of the wrong length, which
                // makes it refuse the file.
                QVERIFY(plat::readCsv(path, {u"代码"_s, u"名称"_s, u"单价"_s}, &table, &r, wholeFile));
                QCOMPARE(r.outcome, plat::CsvResult::Done);
                QCOMPARE(r.skippedLines(plat::CsvSkip::Unstorable), lines);
                QCOMPARE(r.skippedNames(plat::CsvSkip::Unstorable), names);
                QStringList told;
                // All skipped entries are gathered, whatever their kind, so an unexpected entry of
                // another kind would also fail the comparison.
                for (const plat::CsvSkip& s : std::as_const(r.skipped))
                    told << s.why;
                QCOMPARE(told, whys);
                QStringList read;
                for (const QStringList& row : std::as_const(table.rows)) {
                    QVERIFY(!row.join(QString()).contains(QChar(0)));
                    read << row.value(0);
                }
                QCOMPARE(read, codes);
            }
        }
    }
};

// The macro supplies a main with a core application only, so the tests need no display. The moc
// output is included afterwards because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
