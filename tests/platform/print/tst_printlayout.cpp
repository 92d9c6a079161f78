// Laying reports out: page breaking, repeated headers, totals, groups, blank
// lines, values and their formatting, text setting, text export, paper.
#include "sample_layouts.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace plat::print;

// Lets a PageSetup travel through a test data table: paperFormats_data() stores it in a column and
// paperFormats() fetches it. The macro must stand at global scope, so the type is named in full.
Q_DECLARE_METATYPE(plat::print::PageSetup)

namespace {

// Slack for comparing edges that were added up in floating point. At a millionth of a millimetre
// it hides rounding but no visible overlap.
constexpr double kEps = 1e-6;

// Picks the text items of one band, in the order they were placed, and leaves its frames out. The
// pointers lead into page.items, so they hold only while the page lives and its items stay
// unchanged.
QList<const Placed*> textsOf(const Page& page, BandKind band)
{
    QList<const Placed*> out;
    for (const Placed& p : page.items) {
        if (p.kind == Placed::Kind::Text && p.band == band)
            out.append(&p);
    }
    return out;
}

// Gives the full text of each item, before any wrapping into lines. A contains() on the result
// therefore matches a whole item, not a part of one.
QStringList textList(const Page& page, BandKind band)
{
    QStringList out;
    for (const Placed* p : textsOf(page, band))
        out.append(p->text);
    return out;
}

// Detail rows shown on a page, by the row each detail item came from.
QList<int> rowsOn(const Page& page)
{
    // Row numbers count from 0. A row places several texts, one per filled cell, so a number
    // already in the list is skipped; a row without any text on the page is not found.
    QList<int> rows;
    for (const Placed& p : page.items) {
        if (p.band == BandKind::Detail && !p.padding && p.kind == Placed::Kind::Text && !rows.contains(p.row))
            rows.append(p.row);
    }
    return rows;
}

// Blank lines carry no text, so they are counted by their boxes: one frame per column. Three blank
// lines of the eight-column bill make 24 frames, and 24 / 8 = 3. The columns must all be boxed and
// their number must not be 0.
int paddingLines(const Page& page, int columns)
{
    int frames = 0;
    for (const Placed& p : page.items) {
        if (p.padding && p.kind == Placed::Kind::Frame)
            ++frames;
    }
    return frames / columns;
}

// Takes the larger of top and bottom, so a rectangle with negative height is measured correctly
// too. A band without items gives -1, which makes a check that something starts below it pass by
// itself.
double bandBottom(const Page& page, BandKind band)
{
    double bottom = -1;
    for (const Placed& p : page.items) {
        if (p.band == band)
            bottom = std::max(bottom, std::max(p.rect.top(), p.rect.bottom()));
    }
    return bottom;
}

// Counterpart of bandBottom(). A band without items gives 1e9, so a check that something ends
// above it passes by itself; callers that care must also check that the band is there.
double bandTop(const Page& page, BandKind band)
{
    double top = 1e9;
    for (const Placed& p : page.items) {
        if (p.band == band)
            top = std::min(top, std::min(p.rect.top(), p.rect.bottom()));
    }
    return top;
}

}  // namespace

// Runs each private slot as a test: build a report and a RowSet, call layout(), then check the
// placed items of the Document, so no printer is involved. A slot whose name ends in _data is not
// a test itself but fills the table for the slot of the same name, which then runs once per table
// row. Tests share no state; each makes its own report and rows, so they can run singly and in any
// order.
class TestPrintLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---------------------------------------------------------------- lists over several pages

    void listRepeatsHeadersAndNumbersPages()
    {
        // 70 rows make three pages: 26 on the first, 28 on the second and the remaining 16 on the
        // third, with the summary below them.
        const Document doc = layout(sample::goodsListLayout(), sample::goodsRows(70));
        QCOMPARE(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const Page& page = doc.pages[p];
            QCOMPARE(textList(page, BandKind::PageHeader), QStringList{"样本公司 商品资料"});
            const QStringList captions = textList(page, BandKind::ColumnHeader);
            QCOMPARE(captions.first(), QStringLiteral("商品代码"));
            QCOMPARE(captions.size(), 10);
            // The page count already stands in the footer of page 1, so it has to be the final
            // number of pages and not the number reached so far.
            QVERIFY(textList(page, BandKind::PageFooter).contains(QStringLiteral("页码：%1 共3页").arg(p + 1)));
            // The title is printed once, between page header and column header.
            QCOMPARE(textList(page, BandKind::Title).isEmpty(), p > 0);
            QVERIFY(bandTop(page, BandKind::ColumnHeader) >= bandBottom(page, BandKind::PageHeader) - kEps);
            if (p == 0) {
                QVERIFY(bandTop(page, BandKind::Title) >= bandBottom(page, BandKind::PageHeader) - kEps);
                QVERIFY(bandTop(page, BandKind::ColumnHeader) >= bandBottom(page, BandKind::Title) - kEps);
                QVERIFY(textList(page, BandKind::Title).contains(QStringLiteral("打印日期：2024-03-05")));
            }
        }
    }

    // The row counts sit around the page capacity, so that each way of placing the summary occurs:
    // below the lines, on the only page, and alone on a page of its own.
    void listShowsEveryRowOnceAndCutsNoBand_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("summaryPage");
        // Page 1 holds 26 lines below page header, title and captions, later
        // pages 28; the summary takes the room of almost three lines.
        QTest::newRow("summary after the lines") << 70 << 3 << 3;
        QTest::newRow("one page") << 20 << 1 << 1;
        // 26 lines use up page 1, so the summary goes to a page 2 that has no detail lines. The
        // captions and the footer are still expected there.
        QTest::newRow("first page full") << 26 << 2 << 2;
        // 26 + 28 lines fill two pages and leave 27 for page 3. That page has room for one more 6
        // mm line, but the summary needs 16 mm and moves to page 4.
        QTest::newRow("summary does not fit below the last line") << 81 << 4 << 4;
        QTest::newRow("one line") << 1 << 1 << 1;
    }

    void listShowsEveryRowOnceAndCutsNoBand()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, summaryPage);
        const Report report = sample::goodsListLayout();
        const RowSet data = sample::goodsRows(rows);
        const Document doc = layout(report, data);
        QCOMPARE(doc.pageCount(), pages);

        // Placed rectangles are measured from the same origin as the printable area, so both can
        // be compared without shifting by the margins.
        const QRectF area = report.page().printableMm();
        QList<int> seen;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const Page& page = doc.pages[p];
            for (const Placed& it : page.items) {
                QVERIFY2(std::max(it.rect.top(), it.rect.bottom()) <= area.bottom() + kEps,
                         qPrintable(QStringLiteral("page %1: %2 crosses the bottom").arg(p + 1).arg(it.text)));
                QVERIFY(std::min(it.rect.top(), it.rect.bottom()) >= area.top() - kEps);
            }
            // Lines sit between the captions and the page footer, whole.
            const double captionsBottom = bandBottom(page, BandKind::ColumnHeader);
            const double footerTop = bandTop(page, BandKind::PageFooter);
            for (const Placed& it : page.items) {
                if (it.band == BandKind::Detail || it.band == BandKind::Summary) {
                    QVERIFY(it.rect.top() >= captionsBottom - kEps);
                    QVERIFY(it.rect.bottom() <= footerTop + kEps);
                }
            }
            const QList<int> onPage = rowsOn(page);
            for (int r : onPage) {
                // Every cell of the row is on this page: the band was not cut.
                int cells = 0;
                // Adds 1 for each frame of row r. Frames are counted instead of texts because a
                // cell has its box whatever its value; ten is the number of columns in
                // goodsTable().
                for (const Placed& it : page.items)
                    cells += it.band == BandKind::Detail && it.kind == Placed::Kind::Frame && it.row == r;
                QCOMPARE(cells, 10);
            }
            seen.append(onPage);
            // Checks both directions at once: the summary is on the expected page and on no other.
            QCOMPARE(!textsOf(page, BandKind::Summary).isEmpty(), p + 1 == summaryPage);
        }
        // Equal size together with seen[i] == i proves that no row is lost, printed twice, split
        // over two pages or out of order.
        QCOMPARE(seen.size(), rows);
        for (int i = 0; i < rows; ++i)
            QCOMPARE(seen[i], i);
        // The summary follows the last line and is whole on its page.
        const Page& last = doc.pages.last();
        // The summary defines four texts, but the box over the last two price columns has an empty
        // string. An empty text leaves no text item, so three remain.
        QCOMPARE(textList(last, BandKind::Summary).size(), 3);
    }

    void summaryTotalsMatchTheRows()
    {
        const Document doc = layout(sample::goodsListLayout(), sample::goodsRows(70));
        // By the formula at goodsRows(), 70 × 71 / 2 + 70 / 4 = 2485 + 17.5 = 2502.5. Quarters are
        // exact in binary, so the printed sum can be compared as a string.
        const QStringList summary = textList(doc.pages.last(), BandKind::Summary);
        // Σ (i + 0.25), i = 1 … 70
        QVERIFY2(summary.contains(QStringLiteral("2502.5")), qPrintable(summary.join(u'|')));
        QVERIFY(summary.contains(QStringLiteral("合计：共70种")));
        QVERIFY(summary.contains(QStringLiteral("进销存管理系统")));
        // Page sums in the footer cover the lines of their own page.
        for (const Page& page : doc.pages) {
            // Row r counts from 0 while the prices start at 1.25, hence r + 1 + 0.25. Page 1 with
            // rows 0 to 25 must show 351 + 6.5 = 357.5. A sum that ran on from page to page would
            // fail on page 2.
            double expected = 0;
            for (int r : rowsOn(page))
                expected += r + 1 + 0.25;
            QVERIFY(textList(page, BandKind::PageFooter).contains("本页进价小计：" + formatNumber(expected)));
        }
    }

    // ---------------------------------------------------------------- bills: fixed lines per page

    void billPadsTheLastPageWithBlankLines_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("padding");
        // Page 1 takes five lines and page 2 the other two, so three blank lines fill it up.
        QTest::newRow("7 lines on 5 a page") << 7 << 2 << 3;
        QTest::newRow("5 lines") << 5 << 1 << 0;
        QTest::newRow("3 lines") << 3 << 1 << 2;
        // A multiple of five gets neither blank lines nor a further page of nothing but blanks.
        QTest::newRow("10 lines") << 10 << 2 << 0;
    }

    void billPadsTheLastPageWithBlankLines()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, padding);
        const Document doc = layout(sample::stockInBillLayout(), sample::billRows(rows));
        QCOMPARE(doc.pageCount(), pages);
        const int columns = sample::billTable().columnCount();
        int padded = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const Page& page = doc.pages[p];
            // Printed and blank lines together make five on every page, not just on the last.
            const int lines = rowsOn(page).size() + paddingLines(page, columns);
            QCOMPARE(lines, 5);
            padded += paddingLines(page, columns);
            // Blank lines come last and print nothing but their boxes.
            for (const Placed& it : page.items)
                QVERIFY(!(it.padding && it.kind == Placed::Kind::Text));
        }
        QCOMPARE(padded, padding);
        // Items are kept in the order they were placed, and the page footer is placed after the
        // summary.
        QCOMPARE(doc.pages.last().items.last().band, BandKind::PageFooter);
        QVERIFY(!textsOf(doc.pages.last(), BandKind::Summary).isEmpty());
    }

    void billPrintsTotalsInFiguresAndCapitals()
    {
        // Line i has the quantity 10 × (i + 1) and the price 0.5 + i, so the seventh line is 70 ×
        // 6.5 = 455. Seven lines take two pages, which lets the test tell what is printed once
        // from what repeats.
        const Document doc = layout(sample::stockInBillLayout(), sample::billRows(7));
        const QStringList summary = textList(doc.pages.last(), BandKind::Summary);
        // 5 + 30 + 75 + 140 + 225 + 330 + 455
        QVERIFY2(summary.contains(QStringLiteral("金额合计：￥1260元")), qPrintable(summary.join(u'|')));
        // The figures drop needless decimals, but the capitals hook gets the number itself and
        // writes two decimals: 1260 becomes 1260.00 and then one capital per digit.
        QVERIFY(summary.contains(QStringLiteral("大写金额：壹贰陆零点零零元")));
        QVERIFY(summary.contains(QStringLiteral("开单人：张三")));
        QVERIFY(textList(doc.pages.first(), BandKind::Title).contains(QStringLiteral("日期：2024-03-05")));
        // The title band belongs to the first page only, while the page header returns on page 2.
        QVERIFY(textsOf(doc.pages.last(), BandKind::Title).isEmpty());
        QCOMPARE(textList(doc.pages.last(), BandKind::PageHeader), QStringList{"样本公司进仓单"});
    }

    // ---------------------------------------------------------------- groups

    void groupsSumPerGroup()
    {
        // The last row of the first store and the first row of the second have the same type. The
        // inner group must still end there, because a change of the outer key closes the groups
        // inside it.
        RowSet rows({"store", "type", "money"});
        rows.addRow({"一号仓", "五金", 1.5}).addRow({"一号仓", "五金", 2.25}).addRow({"一号仓", "电料", 10})
            .addRow({"二号仓", "电料", 4}).addRow({"二号仓", "电料", 0.1}).addRow({"二号仓", "电料", 0.2})
            .addRow({"三号仓", "五金", 7});
        Report r(PageSetup::a4());
        Group& outer = r.group("store");
        outer.header(6).text({0, 0, 100, 6}, "仓库：" + field("store"));
        outer.footer(6).text({0, 0, 100, 6}, "仓库合计：" + field("store") + "=" + sum("money") + "/" + count());
        // The order of the group() calls sets the nesting: the type added second lies inside the
        // store added first.
        Group& inner = r.group("type");
        inner.header(6).text({0, 0, 100, 6}, "类别：" + field("type"));
        inner.footer(6).text({0, 0, 100, 6}, "小计：" + field("type") + "=" + sum("money"));
        r.detail(5).text({10, 0, 50, 5}, field("money"));
        r.summary(6).text({0, 0, 100, 6}, "总计：" + sum("money"));
        const Document doc = layout(r, rows);
        QCOMPARE(doc.pageCount(), 1);

        // Headers open from the outside in and footers close from the inside out. Each footer
        // covers its own group only: 1.5 + 2.25 = 3.75 for the type, and 13.75 over 3 rows for the
        // store. The summary comes after the last group footer.
        const QStringList expected = {
            "仓库：一号仓", "类别：五金", "1.5", "2.25", "小计：五金=3.75", "类别：电料", "10", "小计：电料=10",
            "仓库合计：一号仓=13.75/3",
            "仓库：二号仓", "类别：电料", "4", "0.1", "0.2", "小计：电料=4.3", "仓库合计：二号仓=4.3/3",
            "仓库：三号仓", "类别：五金", "7", "小计：五金=7", "仓库合计：三号仓=7/1",
            "总计：25.05",
        };
        QCOMPARE(doc.pages.first().texts(), expected);
    }

    // "abc" and "ABC" fall into one group with the sum 1 + 2 = 3. The footer prints "ABC" because
    // its fields are read from the last row of the group, not the first.
    void groupKeysCompareWithoutCase()
    {
        RowSet rows({"type", "money"});
        rows.addRow({"abc", 1}).addRow({"ABC", 2}).addRow({"abd", 4});
        Report r;
        r.group("type").footer(5).text({0, 0, 80, 5}, field("type") + "=" + sum("money"));
        r.detail(5);
        const Document doc = layout(r, rows);
        QCOMPARE(doc.pages.first().texts(), (QStringList{"ABC=3", "abd=4"}));
    }

    void groupHeaderKeepsItsFirstLine()
    {
        // Printable height 30 mm: a 5 mm detail fits six times.  After five
        // lines of group A there is room for B's header but not its line.
        Report r(PageSetup::custom(100, 50));
        r.group("type").header(5).text({0, 0, 80, 5}, "类别：" + field("type"));
        r.detail(5).text({0, 0, 80, 5}, field("name"));
        RowSet rows({"type", "name"});
        // The header and four lines of A take 25 of the 30 mm. B needs 10 mm for its header and
        // first line together, so both move to page 2 and no header is left alone at the foot.
        for (int i = 0; i < 4; ++i)
            rows.addRow({"A", QStringLiteral("a%1").arg(i)});
        rows.addRow({"B", "b0"});
        const Document doc = layout(r, rows);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[0].texts(), (QStringList{"类别：A", "a0", "a1", "a2", "a3"}));
        QCOMPARE(doc.pages[1].texts(), (QStringList{"类别：B", "b0"}));
    }

    // ---------------------------------------------------------------- values

    void valuesFormatThroughTheHooks()
    {
        RowSet rows({"amount", "day", "stamp"});
        // The time stamp lies at midnight, and such a value prints as the date alone.
        rows.addRow({1234.5, QDate(2024, 1, 9), QDateTime(QDate(2024, 1, 9), QTime(0, 0))});
        Report r;
        // The parameter is set as "TitleName" and read as "titlename", so case does not count in
        // parameter names. Unknown fields and parameters print as nothing, which the closing "|"
        // in the text makes visible.
        r.setCapitals(sample::standInCapitals).setParam("TitleName", "标题");
        r.detail(40)
            .text({0, 0, 80, 5}, field("amount"))
            .text({0, 5, 80, 5}, field("amount").format(decimals(2)))
            .text({0, 10, 80, 5}, capitals(field("amount")))
            .text({0, 15, 80, 5}, field("day"))
            .text({0, 20, 80, 5}, field("stamp"))
            .text({0, 25, 80, 5}, param("titlename") + field("NOSUCH") + param("nosuch") + "|")
            .text({0, 30, 80, 5}, computed([](const Eval& e) { return e.field("amount").toDouble() * 2; }));
        QCOMPARE(layout(r, rows).pages.first().texts(),
                 (QStringList{"1234.5", "1234.50", "壹贰叁肆点伍零元", "2024-01-09", "2024-01-09", "标题|", "2469"}));

        // The report's formatter takes every value without a formatter of its own.
        r.setFormatter([](const QVariant& v) { return QStringLiteral("<%1>").arg(v.toString()); });
        const QStringList hooked = layout(r, rows).pages.first().texts();
        QCOMPARE(hooked[0], QStringLiteral("<1234.5>"));
        QCOMPARE(hooked[1], QStringLiteral("1234.50"));
        QCOMPARE(hooked[2], QStringLiteral("壹贰叁肆点伍零元"));
    }

    void numbersPrintWithFifteenDigits_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // The double is 0.30000000000000004; rounding to 15 significant digits gives 0.3.
        QTest::newRow("0.1 + 0.2") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("whole double") << QVariant(100.0) << "100";
        QTest::newRow("negative") << QVariant(-0.5) << "-0.5";
        // This value and the tiny one below would turn to exponent form in a general number
        // format. They must print as plain digits.
        QTest::newRow("large") << QVariant(1e15) << "1000000000000000";
        QTest::newRow("tiny") << QVariant(0.0000001) << "0.0000001";
        QTest::newRow("zero") << QVariant(0.0) << "0";
        QTest::newRow("int") << QVariant(42) << "42";
        // Text that looks like a number is passed on as it is and keeps its last zero.
        QTest::newRow("text") << QVariant("0.10") << "0.10";
        QTest::newRow("null") << QVariant() << "";
    }

    void numbersPrintWithFifteenDigits()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(formatValue(value), text);
    }

    void capitalsOfNothingPrintNothing()
    {
        // Blank lines and empty totals must not print "零元".
        Report r;
        r.setCapitals(sample::standInCapitals).setLinesPerPage(2);
        r.detail(5).text({0, 0, 80, 5}, capitals(field("money")));
        RowSet rows({"money"});
        // One row with two lines per page leaves one blank line. The single expected text shows
        // that the capitals hook adds nothing for it, though the hook itself would return a text
        // for 0.
        rows.addRow({12.5});
        const Document doc = layout(r, rows);
        QCOMPARE(doc.pages.first().texts(), QStringList{"壹贰点伍零元"});
    }

    // Five rows with four lines per page put row 5 and three blank lines on page 2. The line
    // number needs no row, so it goes on with 6, 7 and 8, while the name field stays empty there.
    void lineNumbersRunOnIntoBlankLines()
    {
        Report r;
        r.setLinesPerPage(4);
        r.detail(5).text({0, 0, 10, 5}, lineNumber()).text({10, 0, 50, 5}, field("name"));
        RowSet rows({"name"});
        rows.addRow({"a"}).addRow({"b"}).addRow({"c"}).addRow({"d"}).addRow({"e"});
        const Document doc = layout(r, rows);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[1].texts(), (QStringList{"5", "e", "6", "7", "8"}));
    }

    // ---------------------------------------------------------------- text setting

    void wrappedTextGrowsItsRow()
    {
        Report r(PageSetup::a4());
        Table t;
        t.col("名称", field("name"), 30).col("数量", field("num"), 20, Qt::AlignRight);
        t.cellStyle(TextStyle().box().wrap());
        // grow() lets the row become higher than its 6 mm when wrapped text needs more; 6 mm stays
        // the least height.
        r.detail(6).cells(t).grow();
        RowSet rows({"name", "num"});
        rows.addRow({"短名", 1}).addRow({"一个很长很长的商品名称需要折成好几行才能放下", 2}).addRow({"末行", 3});
        const Document doc = layout(r, rows);
        const Page& page = doc.pages.first();

        // Indexed by row number, so the array must have as many entries as there are rows. The
        // report has only a detail band, so the frames can only be cells.
        QList<QRectF> frames[3];
        const Placed* longName = nullptr;
        for (const Placed& p : page.items) {
            if (p.kind == Placed::Kind::Frame)
                frames[p.row].append(p.rect);
            if (p.kind == Placed::Kind::Text && p.row == 1 && p.text.startsWith(u'一'))
                longName = &p;
        }
        QVERIFY(longName);
        QVERIFY(longName->lines.size() >= 3);
        // Joining without a separator gives back the text, so wrapping neither drops nor adds a
        // character.
        QCOMPARE(longName->lines.join(QString()), longName->text);
        for (const QString& line : longName->lines)
            QVERIFY(textWidthMm(longName->font, line) <= longName->rect.width() + 0.01);
        // Both boxes of the long row grew alike, the next row starts below them.
        QCOMPARE(frames[1].size(), 2);
        // The short number cell must grow with the long name beside it, or the boxes of the row
        // would end at different heights.
        QCOMPARE(frames[1][0].height(), frames[1][1].height());
        QVERIFY(frames[1][0].height() > 6);
        QVERIFY(frames[1][0].height() >= longName->lines.size() * lineHeightMm(longName->font) - kEps);
        QCOMPARE(frames[0][0].height(), 6.0);
        QCOMPARE(frames[2][0].top(), frames[1][0].bottom());
    }

    void shrinkingTextFitsOneLine()
    {
        Report r;
        const QString text = QStringLiteral("华东五金机电设备有限公司上海分公司");
        // Both texts have the same place and differ only in shrink(). Seventeen full-width
        // characters at 12 pt need about 72 mm, far more than the 40 mm given.
        r.detail(6).text({0, 0, 40, 6}, text, TextStyle(12).shrink()).text({0, 0, 40, 6}, text, TextStyle(12));
        // The detail band prints once per row, so one row is needed although neither text reads
        // it. Without boxes the page holds just the two texts, in the order they were added.
        const Document doc = layout(r, RowSet({"x"}, {{1}}));
        const Placed& shrunk = doc.pages.first().items[0];
        const Placed& plain = doc.pages.first().items[1];
        QVERIFY(shrunk.font.pointSizeF() < 12);
        QVERIFY(textWidthMm(shrunk.font, text) <= shrunk.rect.width());
        QCOMPARE(shrunk.lines.size(), 1);
        QCOMPARE(plain.font.pointSizeF(), 12.0);
    }

    void boxedTablePutsCellsSideBySide()
    {
        // The table starts 5 mm from the left, so the columns begin at 5, 25 and 55. width() adds
        // up the columns only, 20 + 30 + 10 = 60, without that offset. span() runs from the left
        // edge of its first column to the right edge of its last, here 30 + 10 = 40.
        Table t(5);
        t.col("甲", field("a"), 20).col("乙", field("b"), 30, Qt::AlignRight).col("丙", field("c"), 10);
        QCOMPARE(t.width(), 60.0);
        QCOMPARE(t.rect("乙", 2, 6), QRectF(25, 2, 30, 6));
        QCOMPARE(t.span("乙", "丙", 0, 6), QRectF(25, 0, 40, 6));
        // A caption the table does not have gives a null rectangle, so a misspelt caption in a
        // layout raises no error.
        QVERIFY(t.rect("丁", 0, 6).isNull());
        const QList<Item> row = t.valueRow(0, 6);
        QCOMPARE(row.size(), 3);
        // A column's alignment sets the horizontal part only; the vertical centring stays. Both
        // are checked through their masks because they share one flags value.
        QCOMPARE(row[1].style.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(row[1].style.alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);
        QCOMPARE(row[0].style.borders(), int(Box));
        QCOMPARE(t.captionRow(0, 6)[2].style.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    // ---------------------------------------------------------------- text export

    void textExportWritesTheLaidOutLines()
    {
        const Document doc = layout(sample::stockInBillLayout(), sample::billRows(7));
        // Texts standing on the same printed line are joined by one space. An empty cell adds
        // nothing, so the line of the seventh item ends with its amount and has no space for the
        // missing remark.
        const QStringList lines = doc.textLines();
        QVERIFY(lines.contains(QStringLiteral("商品名称 规格/型号 单位 数量 单价 税率(%) 金额 备注")));
        QVERIFY(lines.contains(QStringLiteral("六角螺丝 M6 个 10 0.5 17 5 加急")));
        QVERIFY(lines.contains(QStringLiteral("开口销 M12 个 70 6.5 17 455")));
        QVERIFY(lines.contains(QStringLiteral("进仓单号：JC20240305001 进仓仓库：一号仓库 日期：2024-03-05")));
        QVERIFY(lines.contains(QStringLiteral("大写金额：壹贰陆零点零零元 金额合计：￥1260元")));
        // Page 1 ends with its footer, page 2 starts with its header.
        const int gap = lines.indexOf(QString());
        QVERIFY(gap > 0);
        QCOMPARE(lines[gap - 1], QStringLiteral("页码 1"));
        QCOMPARE(lines[gap + 1], QStringLiteral("样本公司进仓单"));

        QTemporaryDir dir;
        const QString path = dir.filePath("bill.txt");
        QString error;
        QVERIFY2(writeText(doc, path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is read without the text flag, so the comparison also covers the line ends: a
        // single line feed after each line, the last one included.
        QCOMPARE(QString::fromUtf8(f.readAll()), lines.join(u'\n') + u'\n');
        // writeText() does not create missing folders; it returns false and puts a message into
        // error.
        QVERIFY(!writeText(doc, dir.filePath("no/such/folder/bill.txt"), &error));
        QVERIFY(!error.isEmpty());
    }

    // ---------------------------------------------------------------- rows

    void rowsComeFromRecordsByName()
    {
        QSqlRecord rec;
        rec.append(QSqlField("Wz_Code", QMetaType(QMetaType::QString)));
        rec.append(QSqlField("wz_num", QMetaType(QMetaType::Double)));
        rec.setValue(0, "A01");
        rec.setValue(1, 2.5);
        QSqlRecord rec2 = rec;
        rec2.setValue(0, "A02");
        rec2.setValue(1, 4.0);
        // Column names are taken from the records and are found whatever their case. An unknown
        // column or a row past the end gives an invalid value instead of an error.
        const RowSet rows = RowSet::fromRecords({rec, rec2});
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(1, "WZ_CODE").toString(), QStringLiteral("A02"));
        QCOMPARE(rows.value(0, "wz_num").toDouble(), 2.5);
        QVERIFY(!rows.value(0, "nosuch").isValid());
        QVERIFY(!rows.value(2, "wz_code").isValid());
        QVERIFY(RowSet::fromRecords({}).isEmpty());

        RowSet byHand({"a", "b"});
        // Rows need not match the column count: a missing value reads as invalid, and a surplus
        // one does not disturb the others.
        byHand.addRow({1}).addRow({1, 2, 3});
        QVERIFY(!byHand.value(0, "b").isValid());
        QCOMPARE(byHand.value(1, "B").toInt(), 2);
    }

    // Without rows the bill still has one page with its summary. No blank lines are added although
    // five lines per page are set, and the sum over no rows prints as 0. The rows here also lack
    // most of the bill's columns, which must not matter.
    void emptyRowsStillPrintTheFrame()
    {
        const Document doc = layout(sample::stockInBillLayout(), RowSet({"wz_name", "all_money"}));
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(rowsOn(doc.pages.first()).isEmpty());
        QCOMPARE(paddingLines(doc.pages.first(), sample::billTable().columnCount()), 0);
        QVERIFY(textList(doc.pages.first(), BandKind::Summary).contains(QStringLiteral("金额合计：￥0元")));
    }

    // ---------------------------------------------------------------- paper

    void paperFormats_data()
    {
        QTest::addColumn<PageSetup>("setup");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("manualFeed");
        QTest::newRow("A4") << paper(Paper::A4) << 210.0 << 297.0 << false;
        QTest::newRow("22x14") << paper(Paper::Bill22x14) << 220.0 << 140.0 << true;
        QTest::newRow("22x9 on 90 mm") << paper(Paper::Bill22x9) << 220.0 << 90.0 << true;
        // Landscape swaps the sides, and paperMm() reports the size after the swap.
        QTest::newRow("A4 landscape") << PageSetup::a4(QPageLayout::Landscape) << 297.0 << 210.0 << false;
        // SetPaperHeight() keeps the 210 mm width of A4, takes the height in millimetres and turns
        // manual feed on, even for heights it has to change.
        QTest::newRow("paper height 140") << SetPaperHeight(140) << 210.0 << 140.0 << true;
        QTest::newRow("paper height 90") << SetPaperHeight(90) << 210.0 << 90.0 << true;
        // Heights are held between 27 and 432 mm: 500 becomes 432 and 10 becomes 27. The two
        // limits themselves are tested as well and pass unchanged.
        QTest::newRow("paper height 500 clamps") << SetPaperHeight(500) << 210.0 << 432.0 << true;
        QTest::newRow("paper height 432") << SetPaperHeight(432) << 210.0 << 432.0 << true;
        QTest::newRow("paper height 10 clamps") << SetPaperHeight(10) << 210.0 << 27.0 << true;
        QTest::newRow("paper height 27") << SetPaperHeight(27) << 210.0 << 27.0 << true;
        // Unlike its name, A4pagesize() gives a sheet of 240 × 93 mm, and it leaves manual feed
        // off.
        QTest::newRow("user paper 240x93") << A4pagesize() << 240.0 << 93.0 << false;
    }

    void paperFormats()
    {
        // The names and types fetched here must match the columns added in paperFormats_data(), or
        // the test stops with a failure.
        QFETCH(PageSetup, setup);
        QFETCH(double, width);
        QFETCH(double, length);
        QFETCH(bool, manualFeed);
        QCOMPARE(setup.paperMm(), QSizeF(width, length));
        QCOMPARE(setup.manualFeed, manualFeed);
    }
};

// Supplies main() with an application object that exists before the first test; measuring text in
// a font needs one. The moc file is included below because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
