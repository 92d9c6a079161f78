// A bill kind's CSV file: export of the working table's lines, import into
// the working table, the bill form's two buttons.
#include "core/money.h"
#include "bills/bill_csv.h"
#include "bill_fixture.h"
#include "inventory/out_bill.h"
#include "damaged_csv.h"
#include "formula_csv.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

namespace {

// The eleven captions in file order. A line under this header needs eleven values, hence ten
// commas, or the whole file is refused.
const QString kHeader = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注");

// The encoder is made anew for each text, so no state carries over from one call to the next.
QByteArray gbk(const QString& text)
{
    QStringEncoder e("GB18030");
    return e.encode(text);
}

// Opened without text mode, so CR LF, bare LF and invalid bytes reach the disk as the test wrote
// them. A short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, which then fails the comparison in the calling
// test. Line ends are not translated, so CR LF can be checked.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The master's name is "商品" and the code, for example "商品G1", and differs from the names in the
// files. A test that expects "螺丝" thereby shows that the import keeps the file's name. Stops at
// the first insert that fails.
bool addGoods(TestDb& t, const QStringList& codes)
{
    for (const QString& c : codes)
        if (!t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values (?, ?, 'M6', '个')"), {c, QStringLiteral("商品") + c}))
            return false;
    return true;
}

// A line of the working table; an invalid number leaves the column unset.
bool addLine(TestDb& t, const QString& work, const QString& code, const QString& name, const QVariant& price, const QVariant& num,
             const QVariant& rate, const QString& remark, const QVariant& money = QVariant())
{
    // An unset number is bound as a null of type double, not as 0, so the export can be seen to
    // leave its cell empty. The tax, the total and the bill's number are not set here at all.
    return t.exec(QStringLiteral("insert into %1 (wz_code, wz_name, wz_type, wz_unit, wz_price, wz_num, tax_rate, remark, wz_money) "
                                 "values (?, ?, 'M6', '个', ?, ?, ?, ?, ?)")
                      .arg(t.db().tableSql(work)),
                  {code, name, price.isValid() ? price : QVariant(QMetaType(QMetaType::Double)),
                   num.isValid() ? num : QVariant(QMetaType(QMetaType::Double)),
                   rate.isValid() ? rate : QVariant(QMetaType(QMetaType::Double)), remark,
                   money.isValid() ? money : QVariant(QMetaType(QMetaType::Double))});
}

// Keeps an unset column ("-") apart from one that holds 0 ("0"); the tests rely on the difference.
QString num(const QVariant& v) { return v.isNull() ? QStringLiteral("-") : money::numberText(v.toDouble()); }

// Each line as "code|name|unit|price|quantity|rate|remark|money|tax|total|bill".
QStringList lines(TestDb& t, const QString& work)
{
    // Read in the table's row order, so comparing the result checks the order of the lines too. A
    // failed select comes back as a single text with the database's error, which then shows in the
    // failed comparison. Values are joined without escaping: test data must hold no "|", since
    // brief() splits on it.
    QList<QSqlRecord> rows;
    if (!t.db().select(QStringLiteral("select wz_code, wz_name, wz_unit, wz_price, wz_num, tax_rate, remark, wz_money, tax_money, "
                                      "all_money, code from %1 order by %2")
                           .arg(t.db().tableSql(work), t.db().rowOrderColumn()),
                       {}, &rows))
        return {QStringLiteral("select failed: ") + t.db().lastError()};
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), num(r.value(3)), num(r.value(4)),
                           num(r.value(5)),      r.value(6).toString(), num(r.value(7)),        num(r.value(8)), num(r.value(9)),
                           r.value(10).toString()}
                   .join(u'|');
    return out;
}

// The import's essentials of each line: "code|name|quantity|remark".
QStringList brief(TestDb& t, const QString& work)
{
    // Takes fields 0, 1, 4 and 6 of lines(). The text of a failed select has no such fields and
    // gives a line that matches no expected one.
    QStringList out;
    for (const QString& l : lines(t, work)) {
        const QStringList f = l.split(u'|');
        out << QStringList{f.value(0), f.value(1), f.value(4), f.value(6)}.join(u'|');
    }
    return out;
}

// The goods G1 and G2, and a bill on screen of one line "OLD".
bool billOnScreen(TestDb& t, const WorkTable& w)
{
    // "OLD" is neither in the goods master nor in the files, so finding it afterwards shows that
    // an import left the table alone, and missing it shows that the lines were replaced.
    return addGoods(t, {QStringLiteral("G1"), QStringLiteral("G2")}) && w.ok() &&
           addLine(t, w.name(), QStringLiteral("OLD"), QStringLiteral("原有"), 1, 1, 0, QString());
}

// A kind of its own file layout and money rule: the amount priced with its tax.
bill::Kind inclusiveKind()
{
    // Starts from a copy of the stock-in kind and replaces only the money rule and the file
    // layout. Captions and columns pair up by position, seven of each. Specification, unit, tax
    // and total have no column, so a file of this kind carries none of them.
    bill::Kind k = purchasing::stockIn();
    k.money = bill::taxIncluded();
    k.csv.captions = QStringLiteral("商品代码,商品名称,单价,数量,税率(％),金额,备注").split(u',');
    k.csv.columns = {QStringLiteral("wz_code"), QStringLiteral("wz_name"),  QStringLiteral("wz_price"), QStringLiteral("wz_num"),
                     QStringLiteral("tax_rate"), QStringLiteral("wz_money"), QStringLiteral("remark")};
    return k;
}

}  // namespace

// Lets addColumn and QFETCH carry a whole kind as test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(bill::Kind)

class TestStockInCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Exports three lines, compares the file byte by byte, then imports it into a second working
    // table under another bill number. The columns written as they are held, such as the money of
    // 999, can so be told from those computed on import.
    void aBillGoesToAFileAndBack()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
        WorkTable from(t.g(), QStringLiteral("IN1"));
        QVERIFY(from.ok());
        // A name and a remark holding commas and quotes; a money that is not
        // the line's; a line without quantity.
        QVERIFY(addLine(t, from.name(), QStringLiteral("G1"), QStringLiteral("六角螺丝,M6"), 0.125, 1, 10,
                        QStringLiteral("加急, \"当天\""), 999));
        QVERIFY(addLine(t, from.name(), QStringLiteral("G2"), QStringLiteral("平垫圈"), 2.5, 3, 17, QString()));
        QVERIFY(addLine(t, from.name(), QStringLiteral("G3"), QStringLiteral("弹簧垫圈"), 4, QVariant(), 0, QStringLiteral("待定")));

        const QString path = QDir(t.dir()).filePath(QStringLiteral("bill.csv"));
        const plat::CsvResult out = bill_csv::exportLines(t.g(), purchasing::stockIn(), from.name(), path);
        QCOMPARE(out.outcome, plat::CsvResult::Done);
        QCOMPARE(out.rows, 3);
        // GB18030, CR LF, quoted only where needed, numbers short, unset empty.
        const QString expected = kHeader + QStringLiteral("\r\n") +
                                 QStringLiteral("G1,\"六角螺丝,M6\",M6,个,0.125,1,999,10,,,\"加急, \"\"当天\"\"\"\r\n") +
                                 QStringLiteral("G2,平垫圈,M6,个,2.5,3,,17,,,\r\n") + QStringLiteral("G3,弹簧垫圈,M6,个,4,,,0,,,待定\r\n");
        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes, gbk(expected));

        WorkTable into(t.g(), QStringLiteral("IN1"));
        QVERIFY(into.ok());
        const plat::CsvResult in = bill_csv::importLines(t.g(), purchasing::stockIn(), into.name(), path, QStringLiteral("CG-2603010002"));
        QCOMPARE(in.outcome, plat::CsvResult::Done);
        QCOMPARE(in.rows, 3);
        QVERIFY(in.skipped.isEmpty());
        // Same goods, names, prices, quantities, rates and remarks; the money
        // computed afresh; the lines belong to the bill on screen.
        const QStringList got = lines(t, into.name());
        // G1: 0.125 × 1 gives 0.12, 10% of it 0.01, together 0.13; the 999 in the file has no
        // effect. G2: 2.5 × 3 = 7.5, 17% is 1.275 and becomes 1.28, together 8.78. The half goes
        // down in 0.125 and up in 1.275, to the even digit both times. G3's empty quantity comes
        // back as 0, not as unset.
        const QStringList want = {
            QStringLiteral("G1|六角螺丝,M6|个|0.125|1|10|加急, \"当天\"|0.12|0.01|0.13|CG-2603010002"),
            QStringLiteral("G2|平垫圈|个|2.5|3|17||7.5|1.28|8.78|CG-2603010002"),
            QStringLiteral("G3|弹簧垫圈|个|4|0|0|待定|0|0|0|CG-2603010002"),
        };
        QCOMPARE(got, want);
    }

    // Texts a spreadsheet would run as formulas go to the file behind an
    // apostrophe and come back as they were; numbers are written as they
    // are; the grid's empty entry line is no line of the file.
    void formulaTextsAndTheEntryLine_data()
    {
        // The shared rows have to supply the columns "text" and "inFile", which the test fetches
        // by name.
        csvtest::formulaTextsData();
    }
    void formulaTextsAndTheEntryLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, inFile);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, {QStringLiteral("G1")}));
        WorkTable from(t.g(), QStringLiteral("IN1"));
        QVERIFY(from.ok());
        // The text stands both as name and as remark, so two columns are tried at once. The price
        // of -5 begins with a minus sign but is a number, and has to reach the file without an
        // apostrophe.
        QVERIFY(addLine(t, from.name(), QStringLiteral("G1"), text, -5, 2, 0, text));
        // The grid's entry line: no goods, its numbers 0.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (wz_price, wz_num, wz_money, tax_rate, tax_money, all_money) "
                                      "values (0, 0, 0, 0, 0, 0)")
                           .arg(t.db().tableSql(from.name()))));
        // A code of one space counts as no goods as well. Of the three lines now in the table the
        // export has to write one.
        QVERIFY(addLine(t, from.name(), QStringLiteral(" "), QString(), 0, 0, 0, QString(), 0));

        const QString path = QDir(t.dir()).filePath(QStringLiteral("bill.csv"));
        const plat::CsvResult out = bill_csv::exportLines(t.g(), purchasing::stockIn(), from.name(), path);
        QCOMPARE(out.outcome, plat::CsvResult::Done);
        QCOMPARE(out.rows, 1);
        plat::CsvTable file;
        // readCsv gives the cells as they stand in the file, apostrophe included, and the lines
        // without the header. Only importLines turns inFile back into text. The cells for money,
        // tax and total are empty because addLine left those columns unset.
        QVERIFY(plat::readCsv(path, &file));
        QCOMPARE(file.rows, (QList<QStringList>{{QStringLiteral("G1"), inFile, QStringLiteral("M6"), QStringLiteral("个"),
                                                 QStringLiteral("-5"), QStringLiteral("2"), QString(), QStringLiteral("0"), QString(),
                                                 QString(), inFile}}));

        WorkTable into(t.g(), QStringLiteral("IN1"));
        QVERIFY(into.ok());
        const plat::CsvResult in = bill_csv::importLines(t.g(), purchasing::stockIn(), into.name(), path, QStringLiteral("CG-1"));
        QCOMPARE(in.outcome, plat::CsvResult::Done);
        // The amount is computed from the file's numbers: -5 × 2 = -10, tax at 0% is 0, total -10.
        // A negative price is taken like any other.
        const QStringList want{QStringLiteral("G1"), text, QStringLiteral("个"), QStringLiteral("-5"), QStringLiteral("2"),
                               QStringLiteral("0"), text, QStringLiteral("-10"), QStringLiteral("0"), QStringLiteral("-10"),
                               QStringLiteral("CG-1")};
        QCOMPARE(lines(t, into.name()), QStringList{want.join(u'|')});
    }

    void importReadsTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("refused");  // 0: taken; -1: another kind of file; n: damaged at line n
        QTest::addColumn<QStringList>("expected");  // "code|name|quantity|remark"
        QTest::addColumn<QStringList>("unknown");
        QTest::addColumn<QStringList>("bad");

        // A line whose amounts agree: 2 × 3 = 6, 17% of it 1.02, together 7.02.
        const QString line = QStringLiteral("G1,螺丝,M6,个,2,3,6,17,1.02,7.02,备注\r\n");
        const QStringList one = {QStringLiteral("G1|螺丝|3|备注")};
        const QStringList none;
        QTest::newRow("GBK") << gbk(kHeader + QStringLiteral("\r\n") + line) << 0 << one << none << none;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + (kHeader + QStringLiteral("\r\n") + line).toUtf8() << 0 << one
                                        << none << none;
        // Without a BOM nothing but the bytes themselves tells UTF-8 from GB18030, and the lines
        // end in a bare LF.
        QTest::newRow("UTF-8 with LF") << (kHeader + u'\n' + QString(line).remove(u'\r')).toUtf8() << 0 << one << none << none;
        QTest::newRow("bare commas in the remark: a value too many")
            << gbk(kHeader + QStringLiteral("\r\n") + line + QStringLiteral("G2,垫圈,M6,个,2,3,6,17,1.02,7.02,先到,再付\r\n")) << 3 << none
            << none << none;
        // Codes are compared without regard to case: "g1" repeats "G1" and is dropped. A repeat is
        // not reported, neither as unknown nor as bad.
        QTest::newRow("the same goods twice: the first line")
            << gbk(kHeader + QStringLiteral("\r\n") + line + QStringLiteral("g1,又一个,M6,个,2,5,,,,,\r\n")) << 0 << one << none << none;
        // The code is stored as the master spells it, "G2" for "g2", while the name still comes
        // from the file.
        QTest::newRow("the master's spelling of the code")
            << gbk(kHeader + QStringLiteral("\r\ng2,垫圈,,,1,4,,,,,\r\n")) << 0 << QStringList{QStringLiteral("G2|垫圈|4|")} << none << none;
        // The unknown line comes first here, so the row also shows that the import goes on past
        // it.
        QTest::newRow("unknown goods left out and named")
            << gbk(kHeader + QStringLiteral("\r\nG9,无此商品,,,1,1,,,,,\r\n") + line) << 0 << one << QStringList{QStringLiteral("G9")}
            << none;
        // A bad number costs only its own line: G1 is named as bad and G2 goes in.
        QTest::newRow("a price that is no number")
            << gbk(kHeader + QStringLiteral("\r\nG1,螺丝,,,abc,3,,,,,\r\nG2,垫圈,,,1,4,,,,,\r\n")) << 0
            << QStringList{QStringLiteral("G2|垫圈|4|")} << none << QStringList{QStringLiteral("G1")};
        // An empty cell is not a bad number, unlike "abc" in the row above: it is taken as 0.
        QTest::newRow("empty quantity is 0")
            << gbk(kHeader + QStringLiteral("\r\nG1,螺丝,,,2,,,,,,\r\n")) << 0 << QStringList{QStringLiteral("G1|螺丝|0|")} << none << none;
        // Both lines have their eleven values, so the count is right; having no code, they are
        // passed over without being named.
        QTest::newRow("lines without goods code pass")
            << gbk(kHeader + QStringLiteral("\r\n,无代码,,,1,1,,,,,\r\n,,,,,,,,,,\r\n") + line) << 0 << one << none << none;
        QTest::newRow("a line of one value") << gbk(kHeader + QStringLiteral("\r\n只有一个值\r\n") + line) << 2 << none << none << none;
        // A file cut short or holding bytes of no character is refused whole.
        QTest::newRow("cut in the middle of a line")
            << gbk(kHeader + QStringLiteral("\r\n") + line + QStringLiteral("G2,垫圈,M6,个,1.5")) << 3 << none << none << none;
        // The file ends after the first byte of a character that takes two, so the last line is
        // both short and undecodable.
        QTest::newRow("cut inside a character")
            << gbk(kHeader + QStringLiteral("\r\n") + line + QStringLiteral("G2,")) + gbk(QStringLiteral("垫")).left(1) << 3 << none << none
            << none;
        // The byte 0xFF begins no character in GB18030 or UTF-8. The line otherwise has its eleven
        // values, so the byte alone causes the refusal.
        QTest::newRow("an invalid byte in a name")
            << gbk(kHeader + QStringLiteral("\r\n") + line + QStringLiteral("G2,垫")) + QByteArray("\xFF") +
                   gbk(QStringLiteral("圈,M6,个,1,1,,,,,\r\n"))
            << 3 << none << none << none;
        // Such a file is taken, not refused: the old line goes and the bill is left empty.
        QTest::newRow("header only: a bill without lines") << gbk(kHeader + QStringLiteral("\r\n")) << 0 << none << none << none;
        // The header has thirteen cells and the line eleven values. The two empty cells at the end
        // must not count, or the line would be refused as too short.
        QTest::newRow("empty cells after the captions") << gbk(kHeader + QStringLiteral(",,\r\n") + line) << 0 << one << none << none;
        QTest::newRow("the goods file") << gbk(QStringLiteral("商品代码,商品名称,商品类别,商品简称,商品规格\r\nG1,螺丝,五金,LS,M6\r\n")) << -1
                                        << none << none << none;
        QTest::newRow("a caption more") << gbk(kHeader + QStringLiteral(",产地\r\n") + line) << -1 << none << none << none;
        // All captions are there but in another order. Were the file read by position, the price 2
        // and the quantity 3 would change places unnoticed.
        QTest::newRow("price and quantity swapped")
            << gbk(QStringLiteral("商品代码,商品名称,商品规格,计量单位,数量,单价,金额,税率(％),税额,小计,备注\r\n") + line) << -1 << none << none
            << none;
        // The first line is taken as the header whatever it holds, so a goods line there makes it
        // another kind of file.
        QTest::newRow("no header at all") << gbk(line) << -1 << none << none << none;
    }
    // Runs each file against a bill that already shows one line, so that "nothing changed" and
    // "replaced by nothing" give different results.
    void importReadsTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, refused);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, unknown);
        QFETCH(QStringList, bad);
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(billOnScreen(t, w));
        const QString path = QDir(t.dir()).filePath(QStringLiteral("in.csv"));
        QVERIFY(writeFile(path, file));

        const plat::CsvResult r = bill_csv::importLines(t.g(), purchasing::stockIn(), w.name(), path, QStringLiteral("CG-1"));
        if (refused) {
            // A file of another kind or a damaged one changes nothing.
            QCOMPARE(r.outcome, refused < 0 ? plat::CsvResult::WrongFormat : plat::CsvResult::Damaged);
            // Only damage has a line to name; for a file of another kind the line is not checked.
            if (refused > 0)
                QCOMPARE(r.line, refused);
            QCOMPARE(brief(t, w.name()), QStringList{QStringLiteral("OLD|原有|1|")});
            return;
        }
        QCOMPARE(r.outcome, plat::CsvResult::Done);
        QCOMPARE(brief(t, w.name()), expected);
        QCOMPARE(r.rows, int(expected.size()));
        QCOMPARE(r.skippedNames(plat::CsvSkip::Unknown), unknown);
        QCOMPARE(r.skippedNames(plat::CsvSkip::BadValue), bad);
        // The file was only read.
        QCOMPARE(readFile(path), file);
        // Nor does the import leave a text file of the same name beside it.
        QVERIFY(!QFile::exists(QDir(t.dir()).filePath(QStringLiteral("in.txt"))));
    }

    // A damaged file is refused whole: the bill's lines stay as they were.
    void aDamagedFileIsRefused_data()
    {
        // Before they are damaged all three lines are well formed, with eleven values and goods
        // that billOnScreen puts into the master. A refusal can therefore come only from the
        // damage that the shared rows do to them. The third line repeats G1, which by itself is no
        // reason to refuse.
        csvtest::damagedCsvData(kHeader.split(u','), {{"G1", "螺丝", "M6", "个", "2", "3", "", "17", "", "", ""},
                                                      {"G2", "六角螺母", "M6", "个", "1", "4", "", "0", "", "", ""},
                                                      {"G1", "螺丝", "M6", "个", "2", "5", "", "0", "", "", ""}});
    }
    void aDamagedFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(billOnScreen(t, w));
        const QString path = QDir(t.dir()).filePath(QStringLiteral("in.csv"));
        QVERIFY(writeFile(path, bytes));
        const plat::CsvResult r = bill_csv::importLines(t.g(), purchasing::stockIn(), w.name(), path, QStringLiteral("CG-1"));
        QCOMPARE(r.outcome, plat::CsvResult::Damaged);
        // A refusedAt of 0 in the shared rows leaves the line to this test; here it is 3.
        QCOMPARE(r.line, refusedAt ? refusedAt : 3);
        QCOMPARE(brief(t, w.name()), QStringList{QStringLiteral("OLD|原有|1|")});
    }

    // The button can end without a file for two reasons: the operator cancels the dialog, or there
    // is nothing to export and no dialog appears. Both return false, so the rows tell them apart
    // by whether a dialog is expected.
    void exportButton_data()
    {
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<bool>("entryLine");  // the grid's empty entry line is in the table
        QTest::addColumn<QString>("chosen");  // empty: the dialog is cancelled
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("written") << true << true << QStringLiteral("a.csv") << QStringLiteral("a.csv")
                                 << QStringList{QStringLiteral("数据导出完毕")};
        // The operator typed no extension; the file has to appear as "b.csv" and not as "b".
        QTest::newRow("the extension added") << true << false << QStringLiteral("b") << QStringLiteral("b.csv")
                                             << QStringList{QStringLiteral("数据导出完毕")};
        QTest::newRow("cancelled") << true << false << QString() << QString() << QStringList();
        QTest::newRow("no lines: no dialog") << false << false << QString() << QString() << QStringList();
        QTest::newRow("the entry line alone: no dialog") << false << true << QString() << QString() << QStringList();
    }
    void exportButton()
    {
        QFETCH(bool, hasLines);
        QFETCH(bool, entryLine);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QStringList, shown);
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(w.ok());
        if (entryLine)
            QVERIFY(addLine(t, w.name(), QString(), QString(), 0, 0, 0, QString(), 0));
        if (hasLines) {
            QVERIFY(addLine(t, w.name(), QStringLiteral("G1"), QStringLiteral("螺丝"), 1, 1, 0, QString()));
            // An empty path stands for a cancelled dialog. It is scripted only when the table has
            // a real line; with the entry line alone the button must not get as far as asking.
            t.dialogs().expectSaveFile(chosen.isEmpty() ? QString() : QDir(t.dir()).filePath(chosen));
        }
        for (const QString& s : shown)
            t.dialogs().expect(s);
        // True means that a file was written. The listing of the directory below also catches a
        // file written under another name, or one left behind after a cancel.
        QCOMPARE(bill_csv::out_dataBitBtnClick(t.g(), purchasing::stockIn(), w.name()), !written.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(t.dialogs().shownTexts(), shown);
        QCOMPARE(QDir(t.dir()).entryList({QStringLiteral("*.csv")}), written.isEmpty() ? QStringList() : QStringList{written});
    }

    // The boxes come in a fixed order: the question, the hint, then the file dialog, then the
    // messages about the file. Each row lists the texts up to the point where the import ends, and
    // "after" is the bill as it stands then.
    void importButton_data()
    {
        QTest::addColumn<bool>("goods");      // the goods master holds goods
        QTest::addColumn<bool>("confirmed");  // OK to "确定要导入数据吗?"
        QTest::addColumn<QString>("file");    // "": the open dialog is cancelled
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("after");
        const QString ask = QStringLiteral("确定要导入数据吗?");
        const QString hint = QStringLiteral("提示：导入数据后，请运行 系统维护-〉库存校验");
        const QString done = QStringLiteral("数据导入完毕，请运行 系统维护-〉库存校验");
        const QStringList old = {QStringLiteral("OLD|原有|1|")};
        // With an empty goods master the button ends before its first question, even though a good
        // file is at hand.
        QTest::newRow("no goods: nothing asked") << false << true << QStringLiteral("good") << QStringList() << old;
        QTest::newRow("not confirmed") << true << false << QStringLiteral("good") << QStringList{ask} << old;
        // The old lines are still there after the question was confirmed, so they may be cleared
        // only once a file has been chosen and read.
        QTest::newRow("cancelled dialog loses nothing") << true << true << QString() << QStringList{ask, hint} << old;
        QTest::newRow("another kind of file") << true << true << QStringLiteral("goods")
                                              << QStringList{ask, hint, QStringLiteral("你导入的文件的格式不正确")} << old;
        QTest::newRow("imported") << true << true << QStringLiteral("good") << QStringList{ask, hint, done}
                                  << QStringList{QStringLiteral("G1|螺丝|3|")};
        QTest::newRow("a damaged file changes nothing")
            << true << true << QStringLiteral("damaged")
            << QStringList{ask, hint, QStringLiteral("你导入的文件已损坏：第3行数据个数与标题行不同，没有导入任何数据")} << old;
        // The unknown codes are gathered into one message, which comes before the closing one; the
        // known line is imported all the same.
        QTest::newRow("unknown goods named")
            << true << true << QStringLiteral("unknown")
            << QStringList{ask, hint, QStringLiteral("以下商品代码在商品资料中不存在，没有导入：G8，G9"), done}
            << QStringList{QStringLiteral("G1|螺丝|3|")};
        // No database stores U+0000: its line is left out and named, the others go in.
        QTest::newRow("a line holding U+0000 named")
            << true << true << QStringLiteral("nul")
            << QStringList{ask, hint, QStringLiteral("以下各行没有导入：\n第2行（G1）：备注中有空字符(U+0000),数据库不能保存"), done}
            << QStringList{QStringLiteral("G1|螺丝|3|")};
    }
    void importButton()
    {
        QFETCH(bool, goods);
        QFETCH(bool, confirmed);
        QFETCH(QString, file);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, after);
        TestDb t;
        TESTDB_VERIFY(t);
        if (goods)
            QVERIFY(addGoods(t, {QStringLiteral("G1")}));
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(w.ok());
        QVERIFY(addLine(t, w.name(), QStringLiteral("OLD"), QStringLiteral("原有"), 1, 1, 0, QString()));
        const QString good = kHeader + QStringLiteral("\r\nG1,螺丝,,,2,3,,,,,\r\n");
        const QMap<QString, QString> files = {
            {QStringLiteral("good"), good},
            {QStringLiteral("goods"), QStringLiteral("商品代码,商品名称,商品类别\r\nG1,螺丝,五金\r\n")},
            {QStringLiteral("unknown"), good + QStringLiteral("G8,无,,,1,1,,,,,\r\nG9,无,,,1,1,,,,,\r\n")},
            {QStringLiteral("damaged"), good + QStringLiteral("G1,螺丝,,,2")},
            {QStringLiteral("nul"), kHeader + QStringLiteral("\r\nG1,螺丝,,,2,5,,,,,备") + QChar(0) + QStringLiteral("注\r\n") +
                                        good.mid(kHeader.size() + 2)},
        };
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            QVERIFY(writeFile(QDir(t.dir()).filePath(it.key() + QStringLiteral(".csv")), gbk(it.value())));

        // Only the question can be declined: in a row that is not confirmed it gets Cancel, and
        // every other box gets OK.
        for (const QString& s : shown)
            t.dialogs().expect(s, s == shown.first() && !confirmed ? plat::Cancel : plat::Ok);
        // The open dialog is scripted only where the button should reach it. As above, an empty
        // path means that the operator cancels.
        if (goods && confirmed)
            t.dialogs().expectOpenFile(file.isEmpty() ? QString() : QDir(t.dir()).filePath(file + QStringLiteral(".csv")));
        const bool replaced = bill_csv::in_dataBitBtnClick(t.g(), purchasing::stockIn(), w.name(), QStringLiteral("CG-1"));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(t.dialogs().shownTexts(), shown);
        // The return value has to agree with the table: true exactly when the old line is gone.
        QCOMPARE(replaced, after != QStringList{QStringLiteral("OLD|原有|1|")});
        QCOMPARE(brief(t, w.name()), after);
        // Without goods no box is shown, and first() needs one.
        if (confirmed && goods)
            QCOMPARE(t.dialogs().shown().first().request.caption, QStringLiteral("操作提示"));
    }

    // The file is never created. This has its own outcome, apart from a wrong format or damage,
    // and carries the text of the error.
    void anUnreadableFileChangesNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(addLine(t, w.name(), QStringLiteral("OLD"), QStringLiteral("原有"), 1, 1, 0, QString()));
        const plat::CsvResult r = bill_csv::importLines(t.g(), purchasing::stockIn(), w.name(),
                                                        QDir(t.dir()).filePath(QStringLiteral("missing.csv")), QStringLiteral("CG-1"));
        QCOMPARE(r.outcome, plat::CsvResult::FileError);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(brief(t, w.name()), QStringList{QStringLiteral("OLD|原有|1|")});
    }

    // The kind gives the file: its captions and columns, repeats, and the
    // money of each line by its own rule.
    void theKindGivesTheFile_data()
    {
        QTest::addColumn<bill::Kind>("kind");
        QTest::addColumn<QString>("file");
        // "code|name|unit|price|quantity|rate|remark|money|tax|total|bill"
        QTest::addColumn<QStringList>("expected");
        // The 999 in the first line agrees with no price and quantity here, so it shows whether a
        // kind takes the money from the file or computes it.
        const QString taxed = kHeader + QStringLiteral("\r\nG1,螺丝,M6,个,2,3,999,17,,,头批\r\nG1,螺丝,M6,个,2.5,4,,10,,,二批\r\n");
        // Computed, not read: 2 × 3 = 6, tax 1.02, total 7.02. The second batch of G1 is dropped.
        QTest::newRow("stock-in: tax added, first line of a goods")
            << purchasing::stockIn() << taxed << QStringList{QStringLiteral("G1|螺丝|个|2|3|17|头批|6|1.02|7.02|CG-1")};
        // The same file under the order's kind keeps both batches, each with its own price and
        // rate: 2.5 × 4 = 10, 10% of it 1, total 11.
        QTest::newRow("order: every line of a goods")
            << purchasing::purchaseOrder() << taxed
            << QStringList{QStringLiteral("G1|螺丝|个|2|3|17|头批|6|1.02|7.02|CG-1"), QStringLiteral("G1|螺丝|个|2.5|4|10|二批|10|1|11|CG-1")};
        // The tax is inside the amount: 2 × 3 × 1.17 = 7.02, with tax and total left unset. The
        // unit stays empty because this layout has no column for it; the master's "个" is not
        // filled in.
        QTest::newRow("a layout and money rule of its own")
            << inclusiveKind() << QStringLiteral("商品代码,商品名称,单价,数量,税率(％),金额,备注\r\nG1,螺丝,2,3,17,999,头批\r\n")
            << QStringList{QStringLiteral("G1|螺丝||2|3|17|头批|7.02|-|-|CG-1")};
        // The amount 12.345 × 3 = 37.035 keeps its three decimals instead of being rounded to two.
        // The layout has no tax columns, so the rate, tax and total stay unset rather than 0.
        QTest::newRow("requisition: prices and amounts as the file has them")
            << inventory::requisition()
            << QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,备注\r\nG1,螺丝,M6,个,12.345,3,37.035,头批\r\n")
            << QStringList{QStringLiteral("G1|螺丝|个|12.345|3|-|头批|37.035|-|-|CG-1")};
    }
    // Imports under the kind of the row, compares all columns, and exports the same table again to
    // see that both directions use one layout.
    void theKindGivesTheFile()
    {
        QFETCH(bill::Kind, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, {QStringLiteral("G1")}));
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(w.ok());
        const QString path = QDir(t.dir()).filePath(QStringLiteral("in.csv"));
        QVERIFY(writeFile(path, gbk(file)));
        const plat::CsvResult r = bill_csv::importLines(t.g(), kind, w.name(), path, QStringLiteral("CG-1"));
        QCOMPARE(r.outcome, plat::CsvResult::Done);
        QCOMPARE(lines(t, w.name()), expected);
        // Written back in the kind's layout.
        const QString out = QDir(t.dir()).filePath(QStringLiteral("out.csv"));
        QCOMPARE(bill_csv::exportLines(t.g(), kind, w.name(), out).outcome, plat::CsvResult::Done);
        QStringDecoder decode("GB18030");
        const QString written = decode(readFile(out));
        QCOMPARE(written.section(QStringLiteral("\r\n"), 0, 0), kind.csv.captions.join(u','));
        // One line end for each line and one for the header: the order's two lines make three. The
        // count holds because no value in these rows contains a line break.
        QCOMPARE(written.count(QStringLiteral("\r\n")), int(expected.size()) + 1);
    }
};

QTEST_MAIN(TestStockInCsv)
#include "tst_bill_csv.moc"
