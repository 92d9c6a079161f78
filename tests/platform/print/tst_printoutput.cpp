// Output of laid-out reports: PDF files (read back with poppler's tools),
// images, printer set-up, the preview double, fonts, plain-text slips.
#include "sample_layouts.h"

#include <QDir>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace plat::print;

// Lays out sample reports and slips and checks what comes out: page sizes and text of PDFs,
// printer settings, recorded jobs, font faces and rendered pixels. A report or a list of slip
// lines first becomes a Document, which is then written, painted, rendered or recorded. PDFs are
// measured by running outside tools on the finished file, so they must be written before pdfPageMm
// or runTool sees them. The helpers report trouble through a string the caller checks, and most
// tests keep their files in a temporary folder that goes with them.
Q_DECLARE_METATYPE(plat::print::PageSetup)

namespace {

// Where the sample files are left for a person to look at.
QString outputPath(const QString& name)
{
    // The folder is the test program's own, not the working directory, so the samples land in the
    // same place wherever the test is started from. An application object must exist by then.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// pdftotext -layout fills the gaps between columns with blanks and may split a label, so texts are
// compared with their white space taken out on both sides.
QString squeezed(const QString& s)
{
    QString out = s;
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out;
}

// Runs one of poppler's tools; empty output and a failure message when it
// is missing or fails.
QString runTool(const QString& tool, const QStringList& args, QString* failure)
{
    // Tests can't use QVERIFY in here, as it returns from the function it stands in; the message
    // goes back through failure and the calling slot checks it.
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) {
        *failure = tool + QStringLiteral(" is missing: install poppler-utils (scripts/setup.sh)");
        return {};
    }
    QProcess p;
    p.start(exe, args);
    // waitForFinished is false both when the tool could not start and when it takes over 60
    // seconds. The exit status is looked at before the code, since a crashed process has no
    // meaningful exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = tool + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page size in mm of a PDF's first page, from pdfinfo.
QSizeF pdfPageMm(const QString& path, int* pages, QString* failure)
{
    // A failed run gives empty info, so neither pattern matches and the function ends below with
    // an empty size, leaving pages as the caller set it.
    const QString info = runTool(QStringLiteral("pdfinfo"), {path}, failure);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (!size.hasMatch() || !count.hasMatch()) {
        // The tool's own message is kept if there is one. For this to work, and for the callers'
        // isEmpty checks, failure has to be empty on entry: success does not clear it.
        if (failure->isEmpty())
            *failure = QStringLiteral("pdfinfo said: ") + info;
        return {};
    }
    *pages = count.captured(1).toInt();
    // pdfinfo gives points, 72 to the inch of 25.4 mm: 623.62 x 396.85 pts comes to 220 x 140 mm.
    return QSizeF(size.captured(1).toDouble() * 25.4 / 72, size.captured(2).toDouble() * 25.4 / 72);
}

// Counts the pixels of an area that are darker than mid-grey, so the faint edges of smoothed
// glyphs are left out. Parts of the area outside the image are cut off first; an area wholly
// outside counts 0.
int darkPixels(const QImage& img, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    // QRect's bottom() and right() are the last row and column inside it, hence <=. For an empty
    // rectangle they lie before top() and left(), and the loops do not run.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    }
    return n;
}

QRect pixels(const QRectF& mm, int dpi)
{
    const double s = dpi / 25.4;
    // toAlignedRect grows outwards to whole pixels, so no edge is lost: at 150 dpi, 5 mm is 29.53
    // pixels and a box from there starts at pixel 29.
    return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s).toAlignedRect();
}

// A one-item document: the text in the given font on a small sheet.
Document oneText(const QString& text, const QFont& font, double widthMm = 50)
{
    // Built by hand without layout(), so the font and box are exactly the ones given. The sheet is
    // 10 mm wider than the text, 5 mm on each side: the default 50 mm text stands on a 60 x 20 mm
    // sheet.
    Document doc;
    doc.page = PageSetup::custom(widthMm + 10, 20);
    Placed p;
    p.kind = Placed::Kind::Text;
    p.rect = QRectF(5, 5, widthMm, 10);
    p.text = text;
    // No layout step breaks the text here, so its single line has to be filled in along with the
    // text itself.
    p.lines = QStringList{text};
    p.font = font;
    doc.pages.append(Page{{p}});
    return doc;
}

}  // namespace

// Qt Test runs the private slots; one with a partner named the same plus _data runs once for each
// row of it, and QFETCH names must match the column names and types there.
class TestPrintOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---------------------------------------------------------------- PDF

    void billPdfHoldsPaperAndText()
    {
        const Document doc = layout(sample::stockInBillLayout(), sample::billRows(7));
        const QString path = outputPath(QStringLiteral("sample_bill.pdf"));
        QString error;
        QVERIFY2(writePdf(doc, path, &error), qPrintable(error));

        int pages = 0;
        const QSizeF mm = pdfPageMm(path, &pages, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages, 2);
        // Half a millimetre allows for page sizes rounded to whole points: half a point is about
        // 0.18 mm.
        QVERIFY2(qAbs(mm.width() - 220) < 0.5 && qAbs(mm.height() - 140) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(mm.width()).arg(mm.height())));

        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString flat = squeezed(text);
        // Characters whose glyphs the CJK fonts share with radicals (金, 页,
        // 长, 门 …) must come back as themselves.
        const QStringList expected = {
            "样本公司进仓单", "进仓单号：JC20240305001", "进仓仓库：一号仓库", "进货单位：华东五金有限公司",
            "商品名称", "规格/型号", "单位", "数量", "单价", "税率(%)", "金额", "备注",
            "六角螺丝", "M6", "加急", "开口销", "455",
            "大写金额：壹贰陆零点零零元", "金额合计：￥1260元", "开单人：张三", "经手人：李四", "说明：月初进货",
            "页码1", "页码2",
        };
        // Both values go into one arg call, which fills the places in a single pass; a percent
        // sign within a text, as in 税率(%), is then not taken for a place to fill.
        for (const QString& e : expected)
            QVERIFY2(flat.contains(squeezed(e)), qPrintable(QStringLiteral("missing %1 in:\n%2").arg(e, text)));
        // The code points are the radical look-alikes of 页 and 金. The message shows the whole
        // text, as the two would be hard to tell apart in it.
        QVERIFY2(!text.contains(QChar(0x2EDA)) && !text.contains(QChar(0x2FA6)), qPrintable(text));
    }

    // A PageSetup can be a column only because it is declared as a metatype above. The expected
    // sizes are width by height as the sheet is turned, so landscape A4 is 297 x 210. Mind the
    // last two rows: SetPaperHeight(140) keeps the 210 mm width, and A4pagesize() stands for 240 x
    // 93 mm, not A4.
    void pdfPageSizeFollowsThePaper_data()
    {
        QTest::addColumn<PageSetup>("setup");
        QTest::addColumn<QSizeF>("mm");
        QTest::newRow("A4") << paper(Paper::A4) << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << PageSetup::a4(QPageLayout::Landscape) << QSizeF(297, 210);
        QTest::newRow("22x14") << paper(Paper::Bill22x14) << QSizeF(220, 140);
        QTest::newRow("22x9") << paper(Paper::Bill22x9) << QSizeF(220, 90);
        QTest::newRow("paper height 140") << SetPaperHeight(140) << QSizeF(210, 140);
        QTest::newRow("user paper") << A4pagesize() << QSizeF(240, 93);
    }

    void pdfPageSizeFollowsThePaper()
    {
        QFETCH(PageSetup, setup);
        QFETCH(QSizeF, mm);
        Report r(setup);
        // One 6 mm band and one row of data fit the lowest sheet of the table, 90 mm, so the count
        // of one page below holds for every paper.
        r.detail(6).text({0, 0, 50, 6}, field("a"));
        QTemporaryDir dir;
        const QString path = dir.filePath("page.pdf");
        QString error;
        QVERIFY2(writePdf(layout(r, RowSet({"a"}, {{"单价"}})), path, &error), qPrintable(error));
        int pages = 0;
        const QSizeF got = pdfPageMm(path, &pages, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages, 1);
        QVERIFY2(qAbs(got.width() - mm.width()) < 0.5 && qAbs(got.height() - mm.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(got.width()).arg(got.height())));
    }

    void writingToAMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        const Document doc = layout(sample::stockInBillLayout(), sample::billRows(1));
        // The temporary folder exists but the folders under it do not; writePdf has to return
        // false and say why, not create them.
        QVERIFY(!writePdf(doc, dir.filePath("no/such/folder/bill.pdf"), &error));
        QVERIFY(!error.isEmpty());
    }

    // The text of a PDF reads as printed, whichever way the PDF was made:
    // the ideographs whose glyphs the CJK fonts share with radicals (行 ⾏,
    // 金 ⾦, 日 ⽇, 人 ⼈, 户 ⼾, 页 ⻚), full-width forms and blanks, in every
    // print face.
    void pdfTextReadsAsPrinted_data()
    {
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("printer");
        // Three faces, two weights and two ways of writing make twelve rows. The row names are
        // temporaries, which is fine because Qt Test keeps its own copy of a name.
        for (const char* name : {"宋体", "黑体", "Courier New"}) {
            for (bool bold : {false, true}) {
                const QString row = QString::fromUtf8(name) + (bold ? " bold" : "");
                QTest::newRow(qPrintable(row + " writePdf")) << QString::fromUtf8(name) << bold << false;
                QTest::newRow(qPrintable(row + " printer")) << QString::fromUtf8(name) << bold << true;
            }
        }
    }
    void pdfTextReadsAsPrinted()
    {
        QFETCH(QString, fontName);
        QFETCH(bool, bold);
        QFETCH(bool, printer);
        const QString text = QStringLiteral("行 金 日 人 户 页 金额 长门 一／二 Ａ（１）～ 3 000 x");
        const Document doc = oneText(text, printFont(fontName, 10, bold), 150);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.pdf"));
        if (printer) {
            // As the print dialog prints to a file: Qt's own PDF engine.
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            // The paper is set before painting starts, as the first page already needs it.
            applyTo(doc.page, p);
            QVERIFY(paintDocument(doc, p));
        } else {
            QString error;
            QVERIFY2(writePdf(doc, path, &error), qPrintable(error));
        }
        QString error;
        const QString got = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // pdftotext ends its output with a line end and a form feed, which trimmed() takes off.
        // Blanks inside the text still count, unlike in the bill test.
        QCOMPARE(got.trimmed(), text);
    }

    // The print faces are the Noto faces under other names: the same
    // advances, so layouts measure as before, and the same pixels.
    void printFacesDrawAsTheNotoFaces_data()
    {
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("noto");
        QTest::newRow("宋体") << "宋体" << false << "Noto Serif CJK SC";
        QTest::newRow("宋体 bold") << "宋体" << true << "Noto Serif CJK SC";
        QTest::newRow("黑体") << "黑体" << true << "Noto Sans CJK SC";
        QTest::newRow("Arial") << "Arial" << false << "Noto Sans CJK SC";
        QTest::newRow("Courier New") << "Courier New" << false << "Noto Sans Mono CJK SC";
    }
    void printFacesDrawAsTheNotoFaces()
    {
        QFETCH(QString, fontName);
        QFETCH(bool, bold);
        QFETCH(QString, noto);
        const QFont print = printFont(fontName, 11, bold);
        // Starting from a copy of the print font leaves size and weight the same, so the family is
        // the only difference between the two.
        QFont system = print;
        system.setFamily(noto);
        // These two checks give the comparisons their meaning: the Noto face must really be
        // installed, and the print face must not have fallen back to it, or a font would be
        // compared with itself.
        QCOMPARE(QFontInfo(system).family(), noto);
        QVERIFY(QFontInfo(print).family() != noto);
        const QString text = QStringLiteral("进仓单号：JC2024 金额合计￥1,260.50元 页码 行人 M6 Discount(%)");
        QCOMPARE(textWidthMm(print, text), textWidthMm(system, text));
        QCOMPARE(lineHeightMm(print), lineHeightMm(system));
        QCOMPARE(renderPage(oneText(text, print, 150), 0, 300), renderPage(oneText(text, system, 150), 0, 300));
    }

    // ---------------------------------------------------------------- printer

    void printerGetsThePaperOfTheJob()
    {
        // Two rows fit on one bill sheet, so one page is expected here where the seven rows of
        // other tests give two.
        const PageSetup setup = paper(Paper::Bill22x14);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printer.pdf"));
        applyTo(setup, printer);
        QVERIFY(printer.fullPage());
        QCOMPARE(printer.paperSource(), QPrinter::Manual);
        const QSizeF size = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        QVERIFY2(qAbs(size.width() - 220) < 0.5 && qAbs(size.height() - 140) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // The printer's origin is the sheet's corner: the layout's margins are
        // the only ones.
        QCOMPARE(printer.pageLayout().margins(), QMarginsF());
        QVERIFY(paintDocument(layout(sample::stockInBillLayout(), sample::billRows(2)), printer));

        QString error;
        int pages = 0;
        const QSizeF pdf = pdfPageMm(dir.filePath("printer.pdf"), &pages, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages, 1);
        QVERIFY(qAbs(pdf.width() - 220) < 0.5 && qAbs(pdf.height() - 140) < 0.5);
    }

    void previewGoesThroughTheInstalledOutput()
    {
        // The recorder is declared outside the inner block because the scope holds its address,
        // and because its jobs are read after the scope has ended.
        RecordingPrintOutput out;
        int pagesSeen = 0;
        out.onPreview = [&](const Document& doc) { pagesSeen = doc.pageCount(); };
        {
            PrintOutputScope scope(&out);
            const Document doc = previewReport(sample::stockInBillLayout(), sample::billRows(7));
            QCOMPARE(doc.pageCount(), 2);
            // print answers true while the recorder is installed. The same call after the block
            // answers false, which shows that the scope took its output away again.
            QVERIFY(printOutput().print(layoutSlip({"小票"}), QStringLiteral("counter")));
        }
        QCOMPARE(out.jobs().size(), 2);
        QCOMPARE(out.jobs()[0].kind, RecordingPrintOutput::Job::Kind::Preview);
        QCOMPARE(out.jobs()[0].doc.name, QStringLiteral("进仓单打印"));
        QCOMPARE(pagesSeen, 2);
        QCOMPARE(out.jobs()[1].kind, RecordingPrintOutput::Job::Kind::Print);
        QCOMPARE(out.jobs()[1].printer, QStringLiteral("counter"));
        // Once the scope is gone nothing is recorded, shown or printed.
        QVERIFY(!printOutput().print(layoutSlip({"小票"})));
        QCOMPARE(out.jobs().size(), 2);
    }

    // ---------------------------------------------------------------- images and fonts

    void samplePagesRenderToPng()
    {
        const int dpi = 150;
        const Document bill = layout(sample::stockInBillLayout(), sample::billRows(7));
        const QImage billImage = renderPage(bill, 0, dpi);
        // The image size is the paper size rounded to whole pixels: 220 mm at 150 dpi is 1299.2,
        // so 1299, and 140 mm is 826.8, so 827.
        QCOMPARE(billImage.size(), QSize(qRound(220 * dpi / 25.4), qRound(140 * dpi / 25.4)));
        QVERIFY(billImage.save(outputPath(QStringLiteral("sample_bill.png"))));

        const Document list = layout(sample::goodsListLayout(), sample::goodsRows(70));
        const QImage listImage = renderPage(list, 0, dpi);
        QVERIFY(listImage.save(outputPath(QStringLiteral("sample_list.png"))));

        // Every text was drawn inside its own box, and the boxes' lines are there.
        for (const auto& [doc, img] : {std::pair{&bill, &billImage}, std::pair{&list, &listImage}}) {
            // Only the first page was rendered, so only its items are checked. The text boxes are
            // widened by 3 pixels, about 0.5 mm, above and below for strokes that reach past them;
            // a blank text item would fail here.
            for (const Placed& p : doc->pages.first().items) {
                if (p.kind == Placed::Kind::Text)
                    QVERIFY2(darkPixels(*img, pixels(p.rect, dpi).adjusted(0, -3, 0, 3)) > 0, qPrintable(p.text));
                if (p.kind == Placed::Kind::Frame) {
                    // Looks at a strip 3 pixels high along the top edge, 3 pixels in from each end
                    // so that the side lines do not count. A frame 237 pixels wide with a solid
                    // line gives 231 dark pixels at least, well over the 118 needed; the width of
                    // text or a gap would not do.
                    const QRect r = pixels(p.rect, dpi);
                    QVERIFY(darkPixels(*img, QRect(r.left() + 3, r.top() - 1, r.width() - 6, 3)) > r.width() / 2);
                }
            }
        }
    }

    // Names that are not known, and the empty name, must end at the serif face. 黑体 is the one name
    // here that brings bold with it.
    void fontNamesMapToNotoCjk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        const QString serif = kSerifFamily, sans = kSansFamily, mono = kMonoFamily;
        QTest::newRow("宋体") << "宋体" << serif << false;
        QTest::newRow("黑体") << "黑体" << sans << true;
        QTest::newRow("楷体") << "楷体" << serif << false;
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << sans << false;
        QTest::newRow("Courier New") << "Courier New" << mono << false;
        QTest::newRow("unknown") << "方正舒体" << serif << false;
        QTest::newRow("empty") << "" << serif << false;
    }

    void fontNamesMapToNotoCjk()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        // The bold argument is left out on purpose of the check: the weight must come from the
        // name alone.
        const QFont font = printFont(name, 12);
        QCOMPARE(font.bold(), bold);
        // The family resolved on this machine: the print fonts of the build,
        // no fallback to a font without Chinese glyphs.
        QVERIFY(printFontsLoaded());
        QCOMPARE(QFontInfo(font).family(), family);
        // A QRawFont is one single font, so supportsCharacter is not helped by the fallback fonts
        // that ordinary text drawing would turn to.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        for (QChar c : QStringLiteral("进销存商品金额页码壹贰叁￥：（）"))
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    }

    void chineseTextDrawsItsOwnGlyphs()
    {
        // Missing glyphs would print as the same empty box for every character.
        const QFont font = printFont("宋体", 14);
        // Both texts have three characters in the same font and place, so boxes for missing glyphs
        // would make the two images equal. The dark pixel counts rule out blank pages, and one
        // area serves both as the sheets are the same size.
        const QImage a = renderPage(oneText(QStringLiteral("进仓单"), font), 0, 200);
        const QImage b = renderPage(oneText(QStringLiteral("金额页"), font), 0, 200);
        const QRect all(0, 0, a.width(), a.height());
        QVERIFY(darkPixels(a, all) > 50);
        QVERIFY(darkPixels(b, all) > 50);
        QVERIFY(a != b);
    }

    // ---------------------------------------------------------------- slips

    void slipLinesStackOnNarrowPaper()
    {
        // The padding sets the columns: 数量 starts at column 13 and 合计 at 13 + 4 + 3 = 20, the same
        // as the 5 below it at 13 + 7 = 20.
        const QStringList lines = {
            "样本商店小票", "", "台号:1 收银:张三", "===================",
            padColumns(" 品名", 13) + "数量   合计",
            padColumns("螺丝", 13) + padColumns("2", 7) + "5",
            "小票是退货唯一凭证请保留",
        };
        const Document doc = layoutSlip(lines);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.page.paperMm().width(), 80.0);
        const Page& page = doc.pages.first();
        QCOMPARE(page.items.size(), lines.size() - 1);  // the empty line prints nothing
        QStringList expected = lines;
        expected.removeAll(QString());
        QCOMPARE(page.texts(), expected);
        for (const Placed& p : page.items) {
            QCOMPARE(QFontInfo(p.font).family(), QString::fromLatin1(kMonoFamily));
            // The small allowance takes up rounding in the sums of millimetres.
            QVERIFY(p.rect.bottom() <= doc.page.paperMm().height() - doc.page.margins.bottom() + 1e-6);
        }
        // Line 3 is one line height below line 1: the empty line kept its room.
        const double lineH = lineHeightMm(page.items[0].font);
        // Item 1 holds lines[2], because the empty line made no item.
        QCOMPARE(page.items[1].rect.top() - page.items[0].rect.top(), 2 * lineH);
        // A Chinese character is as wide as two digits, so blanks line columns up.
        const QFont font = page.items[0].font;
        QVERIFY(qAbs(textWidthMm(font, "螺丝") - textWidthMm(font, "1234")) < 0.01);
        // The heading line is 13 + 4 + 3 + 4 = 24 columns, so it must be as wide as 24 letters x.
        QVERIFY(qAbs(textWidthMm(font, lines[4]) - textWidthMm(font, QString(textColumns(lines[4]), u'x'))) < 0.01);
    }

    // Twenty lines do not fit on 40 mm, so the slip runs over several sheets. Joining the texts of
    // the pages and comparing them with the input shows that no line is lost, repeated or moved at
    // a page break.
    void slipOnShortSheetsContinues()
    {
        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines.append(QStringLiteral("第%1行").arg(i));
        SlipSetup setup;
        setup.lengthMm = 40;
        const Document doc = layoutSlip(lines, setup);
        QVERIFY(doc.pageCount() > 1);
        QStringList all;
        for (const Page& page : doc.pages) {
            for (const Placed& p : page.items)
                QVERIFY(p.rect.bottom() <= 40 - setup.margins.bottom() + 1e-6);
            all.append(page.texts());
        }
        QCOMPARE(all, lines);
    }

    // An ASCII character counts one column and a Chinese or full-width one two: " 品名 x" is 1 + 4 +
    // 1 + 1 = 7. The character beyond the BMP takes two QChars and counts 4.
    void textColumnsCountGbkBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("ascii") << "No:12" << 5;
        QTest::newRow("chinese") << "品名" << 4;
        QTest::newRow("mixed") << " 品名 x" << 7;
        QTest::newRow("full-width colon") << "台号：" << 6;
        QTest::newRow("beyond the BMP") << QString::fromUcs4(U"\U00020000") << 4;
    }

    void textColumnsCountGbkBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QCOMPARE(textColumns(text), columns);
        // Padding fills up to 12 columns and the blanks go behind the text. Each row here is
        // shorter than that; max keeps the check right for a longer text, which must not be cut.
        QCOMPARE(textColumns(padColumns(text, 12)), std::max(12, columns));
        QVERIFY(padColumns(text, 12).startsWith(text));
    }
};

// Sets up the application object before the slots run; fonts and outputPath depend on it.
QTEST_MAIN(TestPrintOutput)
#include "tst_printoutput.moc"
