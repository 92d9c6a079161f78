// The picker's list, pages, ticks, stock column and hand-back files.
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "testdb.h"

#include <QFile>
#include <QtTest>

namespace {

// Tests the picker without any window, through its rows, pages, labels and files. A slot fills the
// tables, builds a picker from a configuration and opens it before anything else; opening empties
// the old hand-back and reads the warehouse file. act() then replays a list of user actions, and
// the answer is checked both as codes and as raw bytes, since the encoding of the files is part of
// the contract. Goods codes are padded to three digits so that their text order is also their
// number order, on which the expected pages rely.
QString goodsCode(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }

// Goods G001..Gnnn, inserted from the last to the first so that only the
// list's order puts them in line.
bool addGoods(TestDb& t, int n)
{
    // With n = 0 nothing is inserted and the result is true, which gives the tests their empty
    // list.
    for (int i = n; i >= 1; --i)
        if (!t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, type) values (?, ?, ?, ?, ?)"),
                    {goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("规格%1").arg(i), QStringLiteral("个"),
                     QStringLiteral("五金")}))
            return false;
    return true;
}

// Both ends are included: codes(31, 31) is G031 alone.
QStringList codes(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << goodsCode(i);
    return list;
}

// Skips the blank rows that fill up a short last page, so an empty result means a page without
// goods.
QStringList shownCodes(const picker::Picker& p)
{
    QStringList list;
    for (int row = 0; row < p.rowsPerPage(); ++row)
        if (!p.code(row).isEmpty())
            list << p.code(row);
    return list;
}

// A missing file reads the same as an empty one. Where the difference matters, the tests ask
// QFile::exists as well.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opened without the Text flag, so the bytes reach the disk as given and no line end is changed on
// the way. Comparing the count catches a partial write.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs operator actions: "tick N", "next", "prior", "all", "none", "find TEXT".
void act(picker::Picker& p, const QStringList& actions)
{
    // Rows count from 0, and "tick" toggles, so the same row twice is unticked again. The messages
    // of next() and prior() are left for the caller to check. QFAIL on an unknown action returns
    // from this helper only, but the test still fails.
    for (const QString& a : actions) {
        if (a.startsWith(u"tick "))
            p.toggle(a.mid(5).toInt());
        else if (a == u"next")
            p.next();
        else if (a == u"prior")
            p.prior();
        else if (a == u"all")
            p.tickAll();
        else if (a == u"none")
            p.untickAll();
        else if (a.startsWith(u"find "))
            p.find(a.mid(5));
        else
            QFAIL(qPrintable(a));
    }
}

}  // namespace

// The file tests work on bytes alone. The others fill a database of their own, and each run starts
// without ticks or pages from another.
class TestPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the hand-back files ------------------------------------------------

    void handBackIsGbkWithCrLf()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        QVERIFY(picker::writeHandBack({QStringLiteral("螺丝-00001"), QStringLiteral("G002")}));
        // In GBK 螺丝 takes four bytes, two for each character. Each code ends with CR LF, the last
        // one too.
        QCOMPARE(fileBytes(picker::handBackFile()), QByteArray("\xC2\xDD\xCB\xBF-00001\r\nG002\r\n"));
        QCOMPARE(picker::readHandBack(), (QStringList{QStringLiteral("螺丝-00001"), QStringLiteral("G002")}));
        // Rewritten whole, never appended to.
        QVERIFY(picker::writeHandBack({QStringLiteral("G003")}));
        QCOMPARE(fileBytes(picker::handBackFile()), QByteArray("G003\r\n"));
    }

    void handBackReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("codes");
        // The usual case: two codes in the form that writeHandBack produces.
        QTest::newRow("GBK") << QByteArray("\xD2\xBB\xBA\xC5-1\r\nA2\r\n") << QStringList{QStringLiteral("一号-1"), QStringLiteral("A2")};
        // 露 in GBK is C2 B6, which is also UTF-8 for "¶".
        QTest::newRow("GBK that is also UTF-8") << QByteArray("\xC2\xB6\xCB\xAE\r\n") << QStringList{QStringLiteral("露水")};
        // Can't be GBK: E4 BB would make a pair, but 93 needs a second byte of at least 40 and is
        // followed by 2D, the hyphen. So it is read as UTF-8. A bare LF ends the line here.
        QTest::newRow("UTF-8 of an older write") << QByteArray("\xE4\xBB\x93-1\n") << QStringList{QStringLiteral("仓-1")};
        // The same C2 B6 as the row for 露水, but the byte order mark settles that it is UTF-8, and
        // the mark is not part of the code.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF\xC2\xB6\r\n") << QStringList{QStringLiteral("¶")};
        // An empty line is no code, so the list is empty and doesn't hold one empty string.
        QTest::newRow("the login's empty line") << QByteArray("\r\n") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        // The last line counts even without a line end.
        QTest::newRow("no line end") << QByteArray("G1\r\nG2") << QStringList{QStringLiteral("G1"), QStringLiteral("G2")};
    }
    void handBackReading()
    {
        QFETCH(QByteArray, bytes);
        TestDb t(false);
        TESTDB_VERIFY(t);
        // Written as raw bytes and not through writeHandBack, which could not produce the other
        // encodings.
        QVERIFY(writeBytes(picker::handBackFile(), bytes));
        QTEST(picker::readHandBack(), "codes");
    }

    void openingEmptiesTheHandBack_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("an earlier answer") << true;
        QTest::newRow("no file") << false;
    }
    void openingEmptiesTheHandBack()
    {
        QFETCH(bool, exists);
        TestDb t;
        TESTDB_VERIFY(t);
        if (exists)
            QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        // Opening empties a hand-back that is there but creates none where there was no file.
        QCOMPARE(QFile::exists(picker::handBackFile()), exists);
        // QFileInfo gives size 0 for a missing file as well, so this line serves both cases.
        QCOMPARE(QFileInfo(picker::handBackFile()).size(), 0);
        QVERIFY(picker::readHandBack().isEmpty());
    }

    void warehouseFileForBills()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        QVERIFY(picker::writeCodeFile1(QStringLiteral("一号库")));
        QCOMPARE(fileBytes(picker::warehouseFile()), QByteArray("\xD2\xBB\xBA\xC5\xBF\xE2\r\n"));
        // No warehouse is stored as one empty line, not as an empty file.
        QVERIFY(picker::writeCodeFile1(QString()));
        QCOMPARE(fileBytes(picker::warehouseFile()), QByteArray("\r\n"));
    }

    // ---- pages ----------------------------------------------------------------------

    void paging_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("allLabel");
        QTest::addColumn<QString>("nowLabel");
        QTest::addColumn<QStringList>("shown");
        const QString p1 = QStringLiteral("共1页"), p2 = QStringLiteral("共2页"), p3 = QStringLiteral("共3页");
        const QString n1 = QStringLiteral("第1页"), n2 = QStringLiteral("第2页"), n3 = QStringLiteral("第3页");
        const QString none = QStringLiteral("没有记录"), last = QStringLiteral("这是最后一页"), first = QStringLiteral("这是第一页");
        // The expected page counts all follow goods / 30 + 1 in whole numbers: 0 gives 1, 31 gives
        // 2, 60 gives 3. An empty list is therefore page 1 of 1.
        QTest::newRow("0 goods") << 0 << QStringList{} << QStringList{} << p1 << n1 << QStringList{};
        // An empty list has its own message in both directions, in place of "last page" or "first
        // page".
        QTest::newRow("0 goods, 下一页") << 0 << QStringList{"next"} << QStringList{none} << p1 << n1 << QStringList{};
        QTest::newRow("0 goods, 上一页") << 0 << QStringList{"prior"} << QStringList{none} << p1 << n1 << QStringList{};
        QTest::newRow("31 goods") << 31 << QStringList{} << QStringList{} << p2 << n1 << codes(1, 30);
        QTest::newRow("31 goods, 上一页 on page 1") << 31 << QStringList{"prior"} << QStringList{first} << p2 << n1 << codes(1, 30);
        QTest::newRow("31 goods, 下一页") << 31 << QStringList{"next"} << QStringList{} << p2 << n2 << codes(31, 31);
        // The second step is refused with a message and page 2 stays on show.
        QTest::newRow("31 goods, 下一页 twice") << 31 << QStringList{"next", "next"} << QStringList{last} << p2 << n2 << codes(31, 31);
        // 30 / 30 + 1 = 2: an exactly full page is followed by an empty one, and moving there is
        // no error. Changing the count to the usual rounding up would break this row and those
        // with 60 goods.
        QTest::newRow("30 goods: an empty last page") << 30 << QStringList{"next"} << QStringList{} << p2 << n2 << QStringList{};
        QTest::newRow("60 goods, to page 3") << 60 << QStringList{"next", "next"} << QStringList{} << p3 << n3 << QStringList{};
        // From the empty page 3 the way back leads to a full page 2, G031 to G060.
        QTest::newRow("60 goods, back to page 2") << 60 << QStringList{"next", "next", "prior"} << QStringList{} << p3 << n2
                                                  << codes(31, 60);
        QTest::newRow("60 goods, past the end") << 60 << QStringList{"next", "next", "next"} << QStringList{last} << p3 << n3
                                                << QStringList{};
    }
    void paging()
    {
        QFETCH(int, goods);
        QFETCH(QStringList, actions);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, goods));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        act(p, actions);
        // Read after the actions and not queued before them, so a message from opening the picker
        // would show up here as well.
        QTEST(t.dialogs().shownTexts(), "messages");
        QTEST(p.pageAllText(), "allLabel");
        QTEST(p.pageNowText(), "nowLabel");
        QTEST(shownCodes(p), "shown");
        // The number of rows is the page size, also on a short or empty page.
        QCOMPARE(p.rowsPerPage(), 30);
    }

    void aRowShowsTheGoods()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, 2));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        // Row 1 is the second goods. The last column is the stock, 0 for goods that no warehouse
        // holds.
        QCOMPARE(p.rowTexts(1), (QStringList{"G002", "商品2", "规格2", "个", "0"}));
        // A row past the last goods is blank throughout, with an empty stock and not 0.
        QCOMPARE(p.rowTexts(2), (QStringList{"", "", "", "", ""}));
    }

    // ---- ticks and "确定" -----------------------------------------------------------------

    void ticksAndOk_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("handedBack");  // empty: "没有选择商品", nothing written
        // Row 5 is ticked twice and so off again. Rows 2, 7 and 12 remain and come out in the
        // order of the grid, not of the ticks.
        QTest::newRow("three ticks, in grid order") << 40 << QStringList{"tick 7", "tick 2", "tick 12", "tick 5", "tick 5"}
                                                    << QStringList{"G003", "G008", "G013"};
        // The second page holds 12 goods. Ticking all must not hand back empty codes for the 18
        // blank rows below them.
        QTest::newRow("全选 on a last page of 12") << 42 << QStringList{"next", "all"} << codes(31, 42);
        QTest::newRow("ticks are lost on 下一页") << 40 << QStringList{"tick 0", "next"} << QStringList{};
        QTest::newRow("ticks are lost on 上一页") << 40 << QStringList{"next", "tick 0", "prior"} << QStringList{};
        // The goods in row 0 is G001 before and after the find, yet its tick is gone: a new search
        // starts without ticks.
        QTest::newRow("ticks are lost on a new find") << 40 << QStringList{"tick 0", "find G00"} << QStringList{};
        // Row 3 of page 2 is G034. The tick on page 1 does not come back with it.
        QTest::newRow("a tick after paging") << 40 << QStringList{"tick 0", "next", "tick 3"} << QStringList{"G034"};
        QTest::newRow("全不选") << 40 << QStringList{"all", "none"} << QStringList{};
        // Rows 12 and 29 lie below the 12 goods of page 2. They can be ticked, but they count as
        // nothing chosen.
        QTest::newRow("only blank rows ticked") << 42 << QStringList{"next", "tick 12", "tick 29"} << QStringList{};
        QTest::newRow("nothing ticked") << 40 << QStringList{} << QStringList{};
    }
    void ticksAndOk()
    {
        QFETCH(int, goods);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, handedBack);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, goods));
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        act(p, actions);
        // Drops the messages raised by the actions, so that the check below sees only what ok()
        // shows.
        t.dialogs().reset();
        // ok() returns false when nothing is chosen, which keeps the picker open for another try.
        QCOMPARE(p.ok(), !handedBack.isEmpty());
        QCOMPARE(t.dialogs().shownTexts(), handedBack.isEmpty() ? QStringList{QStringLiteral("没有选择商品")} : QStringList{});
        // With nothing chosen the file is empty and not OLD, because opening the picker had
        // already cleared it.
        QCOMPARE(picker::readHandBack(), handedBack);
    }

    void aChineseCodeRoundTrips()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The whole way of such a code is covered: from the table into the list, through a tick
        // into GBK bytes and back into text.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values (?, ?)"), {QStringLiteral("螺丝-00001"), QStringLiteral("螺丝")}));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        p.toggle(0);
        QVERIFY(p.ok());
        QCOMPARE(fileBytes(picker::handBackFile()), QByteArray("\xC2\xDD\xCB\xBF-00001\r\n"));
        QCOMPARE(picker::readHandBack(), QStringList{QStringLiteral("螺丝-00001")});
    }

    // ---- the stock column --------------------------------------------------------------

    void stockColumn_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("code1");
        QTest::addColumn<QStringList>("stock");  // of A, B, C
        // encodeLines gives the bytes of a warehouse file, so these rows follow the format that
        // the program writes.
        const QByteArray first = picker::encodeLines({QStringLiteral("一号库")});
        const QByteArray second = picker::encodeLines({QStringLiteral("二号库")});
        // With a warehouse given, only its own stock counts: B lies in 二号库 alone and shows 0 here.
        QTest::newRow("a bill's warehouse") << true << first << QStringList{"5", "0", "0"};
        QTest::newRow("the other warehouse") << true << second << QStringList{"7.5", "3", "0"};
        QTest::newRow("a warehouse without stock") << true << picker::encodeLines({QStringLiteral("三号库")})
                                                  << QStringList{"0", "0", "0"};
        // 二号库 in UTF-8. As GBK the last byte 93 would need a partner and meets the line end, so
        // the file is taken as UTF-8 and the warehouse is still recognised.
        QTest::newRow("UTF-8 of an older write") << true << QByteArray("\xE4\xBA\x8C\xE5\x8F\xB7\xE5\xBA\x93\n")
                                                << QStringList{"7.5", "3", "0"};
        // Without a warehouse: the row of the warehouse first by name.
        QTest::newRow("an empty line (purchase order)") << true << QByteArray("\r\n") << QStringList{"5", "3", "0"};
        // A has stock in both warehouses and shows the 5 of 一号库, not the sum 12.5. B shows 3, as
        // 二号库 is the first warehouse that has it.
        QTest::newRow("an empty file") << true << QByteArray() << QStringList{"5", "3", "0"};
        QTest::newRow("no file") << false << QByteArray() << QStringList{"5", "3", "0"};
    }
    void stockColumn()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, code1);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const char* c : {"A", "B", "C"})
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values (?, ?)"), {QString::fromLatin1(c), QStringLiteral("x")}));
        // 二号库 is stored first, 一号库 comes first by name.
        const QString stock = QStringLiteral("insert into kc_name_all (code1, store, num) values (?, ?, ?)");
        QVERIFY(t.exec(stock, {QStringLiteral("A"), QStringLiteral("二号库"), 7.5}));
        QVERIFY(t.exec(stock, {QStringLiteral("A"), QStringLiteral("一号库"), 5.0}));
        QVERIFY(t.exec(stock, {QStringLiteral("B"), QStringLiteral("二号库"), 3.0}));
        // Must be in place before open(), which reads the warehouse from it.
        if (fileExists)
            QVERIFY(writeBytes(picker::warehouseFile(), code1));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        // Column 4 is the stock; rows 0 to 2 are A, B and C in the order of their codes.
        QTEST((QStringList{p.cell(0, 4), p.cell(1, 4), p.cell(2, 4)}), "stock");
        // Unlike the hand-back, a missing warehouse file is created on opening, and it is left
        // empty.
        QVERIFY(QFile::exists(picker::warehouseFile()));
        if (!fileExists)
            QCOMPARE(QFileInfo(picker::warehouseFile()).size(), 0);
        QCOMPARE(t.dialogs().shownTexts(), QStringList{});
    }

    // ---- the find box ---------------------------------------------------------------------

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The quote must be taken as text and the case ignored: o'b is found in O'Brien.
        QTest::newRow("a quote") << QStringLiteral("o'b") << QStringList{"G001"};
        // As a wildcard the percent sign would also let in 1000 棉手套 of G003.
        QTest::newRow("a percent sign") << QStringLiteral("100%") << QStringList{"G002"};
        // As a wildcard the underscore would match the X in AXB2, a code stored for just this
        // check.
        QTest::newRow("an underscore") << QStringLiteral("A_B") << QStringList{"A_B1"};
        // The backslash is a common escape sign in like patterns, so it has to be escaped itself
        // to be found in c:\盘.
        QTest::newRow("a backslash") << QStringLiteral("c:\\") << QStringList{"G004"};
        QTest::newRow("case in the shape") << QStringLiteral("M8") << QStringList{"G003"};
        QTest::newRow("the short") << QStringLiteral("BSX") << QStringList{"G003"};
        // The digits stand in the barcode column alone, so the hit proves that this column is
        // searched.
        QTest::newRow("the barcode") << QStringLiteral("6901") << QStringList{"AXB2"};
        QTest::newRow("the category") << QStringLiteral("工具") << QStringList{"G003", "G004"};
        // Also proves the order: the four hits come back by code, and the two codes that start
        // with A stay out.
        QTest::newRow("the code") << QStringLiteral("g00") << QStringList{"G001", "G002", "G003", "G004"};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{};
    }
    void find()
    {
        QFETCH(QString, text);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString insert = QStringLiteral("insert into wzdm (code, name, type, shape, short, txm_code) values (?, ?, ?, ?, ?, ?)");
        QVERIFY(t.exec(insert, {"G001", "O'Brien 扳手", "五金", "", "", ""}));
        QVERIFY(t.exec(insert, {"G002", "100% 棉", "布", "", "", ""}));
        QVERIFY(t.exec(insert, {"G003", "1000 棉手套", "工具", "m8", "bsx", ""}));
        QVERIFY(t.exec(insert, {"G004", "c:\\盘", "工具", "", "", ""}));
        QVERIFY(t.exec(insert, {"A_B1", "下划线", "", "", "", ""}));
        QVERIFY(t.exec(insert, {"AXB2", "无下划线", "", "", "", "6901234"}));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        QVERIFY(p.find(text));
        QTEST(shownCodes(p), "found");
        // The labels belong to the found list, and no hits still read as page 1 of 1, without a
        // message.
        QCOMPARE(p.pageAllText(), QStringLiteral("共1页"));
        QCOMPARE(p.pageNowText(), QStringLiteral("第1页"));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{});
    }

    void emptyingTheFindBoxKeepsTheList()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, 45));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        // Narrows 45 goods to G001 to G009, all on one page.
        QVERIFY(p.find(QStringLiteral("G00")));
        // An empty text is accepted but searches for nothing: the nine goods stay, and the whole
        // list doesn't come back. selectAll() is the way to that.
        QVERIFY(p.find(QString()));
        QCOMPARE(shownCodes(p), codes(1, 9));
        // The labels tell the list as it is: page 2 of the whole list stays
        // page 2 of 2.
        QVERIFY(p.selectAll());
        QVERIFY(p.next());
        // Row 3 of page 2, which is G034. The tick shows whether the list was loaded again, since
        // a real search would drop it.
        p.toggle(3);
        QVERIFY(p.find(QString()));
        QCOMPARE(shownCodes(p), codes(31, 45));
        QVERIFY(p.ticked(3));
        QCOMPARE(p.pageAllText(), QStringLiteral("共2页"));
        QCOMPARE(p.pageNowText(), QStringLiteral("第2页"));
    }

    // ---- the category box -------------------------------------------------------------------

    void categories()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        int n = 0;
        // Blank and repeated names are among them on purpose, and a quote and a percent sign for
        // the filter.
        for (const char* name : {"工具", "", "O'Neil 五金", "10%折扣", "工具", "100元"})
            QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name) values (?, ?)"), {QString::number(++n), QString::fromUtf8(name)}));
        // This category has a NULL name, which must be left out like the empty one.
        QVERIFY(t.exec(QStringLiteral("insert into wzdml (code) values ('99')")));
        const QString insert = QStringLiteral("insert into wzdm (code, name, type) values (?, 'x', ?)");
        QVERIFY(t.exec(insert, {"G1", "O'Neil 五金"}));
        QVERIFY(t.exec(insert, {"G2", "工具"}));
        QVERIFY(t.exec(insert, {"G3", "O'Neil 五金"}));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        // The second 工具 is dropped and the rest keep the order in which they were stored, not one
        // by name.
        QCOMPARE(p.categoryItems(QString()), (QStringList{"工具", "O'Neil 五金", "10%折扣", "100元"}));
        // The text narrows the list by containment and literally: as a wildcard, 0% would also let
        // in 100元.
        QCOMPARE(p.categoryItems(QStringLiteral("0%")), (QStringList{"10%折扣"}));
        QCOMPARE(p.categoryItems(QStringLiteral("o'n")), (QStringList{"O'Neil 五金"}));
        // Takes the whole category name, quote included, and lists the goods whose type equals it.
        QVERIFY(p.selectCategory(QStringLiteral("O'Neil 五金")));
        QCOMPARE(shownCodes(p), (QStringList{"G1", "G3"}));
        QCOMPARE(p.pageNowText(), QStringLiteral("第1页"));
    }

    // ---- "增加" -------------------------------------------------------------------------------

    void addHandsBackTheQuickAddsAnswer_data()
    {
        QTest::addColumn<QString>("saved");  // what the quick-add writes; empty: it is left without saving
        QTest::newRow("saved") << QStringLiteral("五金-00007");
        QTest::newRow("left without saving") << QString();
    }
    void addHandsBackTheQuickAddsAnswer()
    {
        QFETCH(QString, saved);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, 3));
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));
        int shown = 0;
        // Takes the place of the quick-add form under its registered name. It writes the hand-back
        // only when it saves, as the picker then relies on what it finds there.
        plat::FormStandIn quickAdd(QStringLiteral("TWzdm_addform"), [&](const QVariantMap&) {
            ++shown;
            if (saved.isEmpty())
                return 0;
            picker::writeHandBack({saved});
            return 1;
        });
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        // A tick made before 增加 must not be handed back: the answer is the new goods or nothing.
        p.toggle(0);
        // True in both cases: the picker is done once the quick-add was shown, even if nothing was
        // saved.
        QVERIFY(p.add());
        QCOMPARE(shown, 1);
        // Without a save the file is empty because open() cleared OLD, and add() put nothing in
        // its place.
        QCOMPARE(picker::readHandBack(), saved.isEmpty() ? QStringList{} : QStringList{saved});
    }

    void addWithoutAQuickAddStaysOpen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Makes sure that no form is registered under this name, whatever ran before.
        plat::forms().remove(QStringLiteral("TWzdm_addform"));
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        t.dialogs().expect(QStringLiteral("此功能尚未提供"));
        // False keeps the picker open, so the user can still choose from the list after the
        // message.
        QVERIFY(!p.add());
        QVERIFY(t.dialogs().allMet());
    }

    // ---- another configuration -------------------------------------------------------------

    void aOnePickerWithoutPages()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const QString insert = QStringLiteral("insert into gfdm (code, unitname) values (?, ?)");
        QVERIFY(t.exec(insert, {"C00001", "乙公司"}));
        QVERIFY(t.exec(insert, {"C00002", "甲公司"}));
        QVERIFY(t.exec(insert, {"C00003", "丙公司"}));
        // Built by hand to show that the picker takes its table, key, order and columns from the
        // configuration and isn't tied to goods.
        picker::Config c;
        c.table = QStringLiteral("gfdm");
        c.keyColumn = QStringLiteral("code");
        c.orderColumn = QStringLiteral("code");
        c.columns = {{QStringLiteral("code"), QStringLiteral("供方代码"), 80},
                     {QStringLiteral("unitname"), QStringLiteral("供货单位"), 449}};
        c.findColumns = {QStringLiteral("code"), QStringLiteral("unitname")};
        // With a single choice ok() hands back the current row, and ticks play no part.
        c.multiple = false;
        // A page size of 0 turns paging off: the three parties are three rows on one page.
        c.pageSize = 0;
        picker::Picker p(t.g(), c);
        QVERIFY(p.open());
        QCOMPARE(p.rowsPerPage(), 3);
        QCOMPARE(p.pageAllText(), QStringLiteral("共1页"));
        // Row 1 in the order of the codes is C00002.
        p.setCurrentRow(1);
        QVERIFY(p.ok());
        QCOMPARE(fileBytes(picker::handBackFile()), QByteArray("C00002\r\n"));
        // An empty list hands back one empty line: nothing chosen.
        QVERIFY(p.find(QStringLiteral("zzz")));
        // A single picker accepts 确定 on an empty list, where the goods picker would refuse with a
        // message. The caller tells the difference by the empty hand-back.
        QVERIFY(p.ok());
        QCOMPARE(fileBytes(picker::handBackFile()), QByteArray("\r\n"));
        QVERIFY(picker::readHandBack().isEmpty());
    }
};

// No widget is made here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestPicker)
#include "tst_picker.moc"
