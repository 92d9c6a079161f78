// CSV files: the written bytes, round trips, encodings read alike, line ends,
// header checks, and failures that leave the operator's files alone.
#include "platform/csv.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TestCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // GB18030 bytes, bare and quoted values, CR LF line ends.
    void writesTheExpectedBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        QVERIFY(plat::writeCsv(path, {u"代码"_s, u"名称"_s},
                               {{u"A01"_s, u"a,b"_s}, {u"B\"2"_s, u"x\ny"_s}, {QString(), QString()}}));
        QCOMPARE(fileBytes(path), QByteArray("\xB4\xFA\xC2\xEB,\xC3\xFB\xB3\xC6\r\n"
                                             "A01,\"a,b\"\r\n"
                                             "\"B\"\"2\",\"x\ny\"\r\n"
                                             ",\r\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("chinese") << QList<QStringList>{{u"A01"_s, u"螺丝刀"_s, u"五金"_s},
                                                       {u"A02"_s, u"镊子"_s, u"工具"_s}};
        QTest::newRow("commas") << QList<QStringList>{{u"a,b"_s, u","_s, u"x,"_s}};
        QTest::newRow("quotes") << QList<QStringList>{{u"\""_s, u"12\""_s, u"\"quoted\""_s, u"a\"\"b"_s}};
        QTest::newRow("line breaks") << QList<QStringList>{{u"a\nb"_s, u"c\r\nd"_s, u"\n"_s}, {u"next"_s}};
        QTest::newRow("empty fields") << QList<QStringList>{{QString(), u"x"_s, QString()}, {QString(), QString()}};
        QTest::newRow("blanks kept") << QList<QStringList>{{u" a "_s, u"  "_s}};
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
        QString error;
        QVERIFY2(plat::readCsv(path, &table, &error), qPrintable(error));
        QCOMPARE(table.header, header);
        QCOMPARE(table.rows, rows);
    }

    void encodingsReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = u"代码,名称\r\nA01,\"螺丝,大号\"\n镊子,不锈钢\r\n"_s;
        QStringEncoder gb("GB18030");
        QTest::newRow("gbk") << QByteArray(gb.encode(text));
        QTest::newRow("utf-8") << text.toUtf8();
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
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("rows");
        const QStringList ab{u"a"_s, u"b"_s};
        const QList<QStringList> cd{{u"c"_s, u"d"_s}};
        QTest::newRow("lf") << u"a,b\nc,d\n"_s << ab << cd;
        QTest::newRow("cr lf") << u"a,b\r\nc,d\r\n"_s << ab << cd;
        QTest::newRow("no final line end") << u"a,b\r\nc,d"_s << ab << cd;
        QTest::newRow("blank lines skipped") << u"a,b\r\n\r\nc,d\r\n\r\n"_s << ab << cd;
        QTest::newRow("empty") << QString() << QStringList() << QList<QStringList>{};
        QTest::newRow("quoted comma and quotes")
            << u"h\n\"x,y\",\"say \"\"hi\"\"\"\n"_s << QStringList{u"h"_s}
            << QList<QStringList>{{u"x,y"_s, u"say \"hi\""_s}};
        QTest::newRow("line break in quotes")
            << u"h\r\n\"1\r\n2\",z\r\n"_s << QStringList{u"h"_s} << QList<QStringList>{{u"1\r\n2"_s, u"z"_s}};
        QTest::newRow("quote inside a bare value")
            << u"h\n12\"x,a\n"_s << QStringList{u"h"_s} << QList<QStringList>{{u"12\"x"_s, u"a"_s}};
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
        QVERIFY(!plat::parseCsv(u"h\nok\n\"abc,d\ne\n"_s, &table, &error));
        QVERIFY2(error.contains(u'3'), qPrintable(error));  // the line where the value starts
    }

    void headerCheck_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QStringList{u"商品代码"_s, u"商品名称"_s, u"商品类别"_s} << true;
        QTest::newRow("blanks around") << QStringList{u" 商品代码"_s, u"商品名称 "_s, u"商品类别"_s} << true;
        QTest::newRow("another kind") << QStringList{u"客户代码"_s, u"客户名称"_s, u"地址"_s} << false;
        QTest::newRow("holds the name only")
            << QStringList{u"代码"_s, u"商品名称"_s, u"类别"_s} << false;
        QTest::newRow("other order") << QStringList{u"商品名称"_s, u"商品代码"_s, u"商品类别"_s} << false;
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

    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"missing"_s);
        QString error;
        QVERIFY(!plat::writeCsv(folder + u"/out.csv"_s, {u"a"_s}, {{u"1"_s}}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(entries(dir.path()).isEmpty());
    }

    void writeReplacesAnExistingFileWithoutLeftovers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        QVERIFY(writeBytes(path, "old contents, longer than the new ones\r\n"));
        QVERIFY(plat::writeCsv(path, {u"a"_s}, {{u"1"_s}}));
        QCOMPARE(fileBytes(path), QByteArray("a\r\n1\r\n"));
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
        QCOMPARE(entries(dir.path()), QStringList{u"goods.csv"_s});
        QCOMPARE(fileBytes(path), bytes);
    }

    void unreadableFileFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"nothing.csv"_s);
        plat::CsvTable table;
        QString error;
        QVERIFY(!plat::readCsv(path, &table, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
