// The printed stock-in bill: the three layouts written to PDF and read back,
// printing a stored bill and the bill on screen, long bills, the registry.
#include "pdf_text.h"
#include "purchasing/stockin_bill.h"
#include "platform/forms.h"
#include "bills/bill.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cinprint.h"
#include "bill_fixture.h"

#include <QDir>
#include <QtTest>

using stockin_print::Format;
using namespace plat::print;
using namespace ptest;

// Lets the data tables carry Format as a column type for addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand at file scope, outside the anonymous namespace and
// ahead of the test class.
Q_DECLARE_METATYPE(stockin_print::Format)

namespace {

// saveBill stores its bill under this number, and the tests both look the bill up by it and search
// for it in the printed text.
const QString kNumber = QStringLiteral("CG-2603010001");

// Only the number and the lines vary between bills. The explain text 月初进货 comes out under a
// different label on each layout: 备注 on A4, 说明 on 22X14 and 用途 on 22X9, so changing it here
// changes what all three rows of eachLayoutOnItsPaper expect.
bill::Bill stockIn(const QString& number, const QList<QVariantMap>& lines)
{
    return enteredBill(number, QDate(2026, 3, 1), QStringLiteral("一号仓库"), lines, {{QStringLiteral("explain"), QStringLiteral("月初进货")}});
}

// A bill of 1234.5: 100 × 10 and 469 × 0.5.
bool saveBill(TestDb& t)
{
    // The second line gives the total a half yuan, 469 × 0.5 = 234.5, which makes the amount in
    // words end in 伍角 instead of 整. Only the first line has a remark, 加急, which tells layouts with
    // a remark column from those without.
    return storeBill(t.g(), purchasing::stockIn(),
                     stockIn(kNumber, {line(QStringLiteral("G1"), 100, 10, 0, QStringLiteral("加急")), line(QStringLiteral("G2"), 469, 0.5)}));
}

}  // namespace

// Each test opens its own TestDb and seeds it with printouts(), so bills changed in one test never
// reach another. Only eachLayoutOnItsPaper goes through a real PDF; the others examine the
// Document itself, taken from a RecordingPrintOutput or built directly. A slot ending in _data
// supplies the rows for the slot of the same name without that ending, so the two must be renamed
// together.
class TestStockInPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a layout, its paper in millimetres, and the texts that must and must not
    // appear. The expected strings hold no blanks, since pdftext::read removes them; neighbouring
    // cells therefore run together, as in G1六角螺丝M6个100 for code, name, shape, unit and quantity.
    void eachLayoutOnItsPaper_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Goods names, shapes, quantities, prices and amounts that all three layouts must show,
        // whatever their columns.
        const QStringList lines = {"六角螺丝", "M6", "100", "1000", "平垫圈", "D8", "片", "469", "0.5", "234.5"};
        // A4 has a code column but no remark column, so G1 is expected and the line's remark 加急 is
        // not.
        QTest::newRow("A4") << Format::A4 << QSizeF(210, 297)
                            << lines + QStringList{"进仓单",
                                                   "本单位地址：上海市中山路1号",
                                                   "e-mail：jc@example.com",
                                                   "本单位电话：021-12345678",
                                                   "传真：021-87654321",
                                                   "进仓单号" + kNumber,
                                                   "进仓仓库：一号仓库",
                                                   "进货单位华东五金有限公司",
                                                   "商品代码商品名称规格/型号单位数量单价税率(%)金额",
                                                   "G1六角螺丝M6个100",
                                                   "金额合计：￥1234.5元",
                                                   "大写金额：壹仟贰佰叁拾肆元伍角",
                                                   "开单人：李四",
                                                   "经手人：张三",
                                                   "备注：月初进货",
                                                   kFooter,
                                                   "页码1"}
                            << QStringList{"加急", "说明：", "本公司"};
        // Here it is the other way round: the goods code gives way to a remark column, so 加急 must
        // appear and G1 must not.
        QTest::newRow("22X14") << Format::Bill22x14 << QSizeF(220, 140)
                               << lines + QStringList{"本公司进仓单",
                                                      "进仓单号" + kNumber,
                                                      "进货单位华东五金有限公司",
                                                      "商品名称规格/型号单位数量单价税率(%)金额备注",
                                                      "六角螺丝M6个100",
                                                      "加急",
                                                      "金额合计：￥1234.5元",
                                                      "大写金额：壹仟贰佰叁拾肆元伍角",
                                                      "说明：月初进货",
                                                      kFooter,
                                                      "页码1"}
                               << QStringList{"商品代码", "备注：", "G1"};
        // The slip has neither a goods code nor a tax rate column and leaves out the footer. Its
        // amount in words and the figure stand in one row, so they are expected as a single
        // string.
        QTest::newRow("22X9") << Format::Bill22x9 << QSizeF(220, 90)
                              << lines + QStringList{"样本公司进仓单",
                                                     "进仓单号" + kNumber,
                                                     "进货单位：华东五金有限公司",
                                                     "进仓仓库：一号仓库",
                                                     "部门：采购部",
                                                     "日期：2026-03-01",
                                                     "用途：月初进货",
                                                     "商品名称商品规格单位数量单价金额备注",
                                                     "合计金额壹仟贰佰叁拾肆元伍角￥1234.5元",
                                                     "主管：",
                                                     "仓管员：",
                                                     "经手人：张三",
                                                     "页码1"}
                              << QStringList{kFooter, "商品代码", "税率"};
    }
    void eachLayoutOnItsPaper()
    {
        QFETCH(Format, format);
        QFETCH(QSizeF, paperMm);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, printouts()));
        QVERIFY(saveBill(t));

        // Loading and laying out are separate steps: storedPrintout fills p from the database, and
        // document turns p into pages without a database argument.
        stockin_print::Printout p;
        QCOMPARE(stockin_print::storedPrintout(t.g(), kNumber, format, &p), stockin_print::Load::Found);
        const pdftext::Pdf pdf = pdftext::read(stockin_print::document(format, p), QDir(t.dir()).filePath(QStringLiteral("bill.pdf")));
        // Page count and paper size are checked first, before the texts are searched.
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, paperMm));
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, absent));
    }

    // One row per outcome of printing by number: a preview, an unknown number, and a bill that
    // exists but has no lines. The last two must give different messages.
    void printingAStoredBill_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");  // empty: the preview is shown
        QTest::newRow("stored") << kNumber << QString();
        QTest::newRow("not stored") << QStringLiteral("CG-2603019999") << QStringLiteral("没有你要查找的进货单");
        QTest::newRow("stored without lines") << QStringLiteral("CG-2603010002") << QStringLiteral("没有数据，不能打印");
    }
    void printingAStoredBill()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, printouts()));
        QVERIFY(saveBill(t));
        // Lines without quantity are not stored: a header alone.
        QVERIFY(storeBill(t.g(), purchasing::stockIn(), stockIn(QStringLiteral("CG-2603010002"), {line(QStringLiteral("G1"), 0, 1)})));
        // What is stored prints, not what the goods master says today.
        QVERIFY(t.exec(QStringLiteral("update in_name set all_money=1234.5, explain='已入库' where code=?"), {kNumber}));
        // Only the price changes, not the line's amount. Recomputing from 10.5 would give 1050 +
        // 234.5 = 1284.5, so the ￥1234.5元 expected below also shows that the total is not worked
        // out again from price and quantity.
        QVERIFY(t.exec(QStringLiteral("update in_all set wz_price=10.5 where code=? and wz_code='G1'"), {kNumber}));
        // 99 is a marker: it occurs nowhere in the stored bill, so finding it in the printed text
        // would mean that the price came from the goods master.
        QVERIFY(t.exec(QStringLiteral("update wzdm set ck_inprice=99")));

        RecordingPrintOutput out;
        // The expected message has to be announced before the call that shows it; allMet
        // afterwards confirms that it was shown.
        if (!message.isEmpty())
            t.dialogs().expect(message);
        // The return value says whether the bill was printed, so it must be true exactly when no
        // message is expected.
        QCOMPARE(stockin_print::printStockIn(t.g(), number, Format::A4, out), message.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        if (!message.isEmpty()) {
            // A refused bill must not leave a job behind, not even an empty preview. The checks
            // after this block would read a job that does not exist, hence the return.
            QVERIFY(out.jobs().isEmpty());
            return;
        }
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(out.last().kind, RecordingPrintOutput::Job::Kind::Preview);
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        // On failure the whole page text is reported, since the condition joins four checks and
        // would not tell which one failed.
        QVERIFY2(text.contains(QStringLiteral("10.5")) && text.contains(QStringLiteral("已入库")) &&
                     text.contains(QStringLiteral("￥1234.5元")) && !text.contains(QStringLiteral("99")),
                 qPrintable(text));
    }

    // The bill on screen is not stored: its lines come from a work table and its header from the
    // bill::Header passed in. No bill is saved in this test, so whatever is printed must come from
    // those two.
    void printingTheBillOnScreen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, printouts()));
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(w.ok());
        RecordingPrintOutput out;
        // The store, department and handler differ from those expected of the stored bill (一号仓库,
        // 采购部, 张三), so header values taken from elsewhere would show up in the final check.
        bill::Header h;
        h.number = QStringLiteral("CG-2603010005");
        h.date = QDate(2026, 3, 1);
        h.store = QStringLiteral("二号仓库");
        h.partner = QStringLiteral("华东五金有限公司");
        h.department = QStringLiteral("工程部");
        h.handler = QStringLiteral("王五");
        // The total is handed over as text. It is printed both as ￥100元 and in words as 壹佰元整.
        h.total = QStringLiteral("100");

        // No line: nothing to print.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        QVERIFY(!stockin_print::printStockIn(t.g(), w.name(), h, Format::Bill22x9, out));
        QVERIFY(out.jobs().isEmpty());

        // Every line prints, the blank one too.
        const QString ws = t.db().tableSql(w.name());
        QVERIFY(t.exec(QStringLiteral("insert into %1 (wz_code, wz_name, wz_num, wz_price, all_money) values ('G1', '六角螺丝', 10, 10, 100)").arg(ws)));
        // This row has no goods, quantity or price. A stored bill drops lines without quantity,
        // but the screen's rows must print as they stand.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, tax_rate) values ('', 0)").arg(ws)));
        QVERIFY(stockin_print::printStockIn(t.g(), w.name(), h, Format::Bill22x9, out));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        const Document& doc = out.last().doc;
        QVERIFY(pdftext::sameSize(doc.page.paperMm(), QSizeF(220, 90)));
        // A printed row is made of several placed items that share a row number, so a set counts
        // rows where a list would count cells.
        QSet<int> detailRows;
        for (const Placed& p : doc.pages.first().items)
            if (p.band == BandKind::Detail)
                detailRows.insert(p.row);
        QCOMPARE(detailRows, (QSet<int>{0, 1}));
        const QString text = doc.pages.first().texts().join(u' ');
        PTEST_VERIFY(pdftext::missing(text, {QStringLiteral("CG-2603010005"), QStringLiteral("二号仓库"), QStringLiteral("工程部"), QStringLiteral("王五"),
                                            QStringLiteral("2026-03-01"), QStringLiteral("￥100元"), QStringLiteral("壹佰元整")}));
    }

    void aLongBillNamesItselfOnEveryPage()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, printouts()));
        QList<QVariantMap> lines;
        // The quantity is i + 1, because a line with quantity 0 would not be stored. The goods
        // alternate, so neighbouring lines differ.
        for (int i = 0; i < 30; ++i)
            lines << line(i % 2 ? QStringLiteral("G1") : QStringLiteral("G2"), i + 1, 1);
        QVERIFY(storeBill(t.g(), purchasing::stockIn(), stockIn(kNumber, lines)));
        for (Format f : {Format::A4, Format::Bill22x14, Format::Bill22x9}) {
            stockin_print::Printout p;
            QCOMPARE(stockin_print::storedPrintout(t.g(), kNumber, f, &p), stockin_print::Load::Found);
            const Document doc = stockin_print::document(f, p);
            // The 22×9 slip repeats the bill's header above its captions.
            const PageWalk walk = walkPages(doc, f == Format::Bill22x9 ? QStringList{kNumber} : QStringList());
            PTEST_VERIFY(walk.failure);
            // The two smaller papers must run over to a second page, or the test would say nothing
            // about page breaks. A4 may hold the bill on one page.
            QVERIFY(f == Format::A4 || doc.pageCount() > 1);
            QCOMPARE(walk.details, 15);
            // The totals belong to the bill, not to the page, so a bill of several pages still has
            // one summary.
            QCOMPARE(walk.summaries, 1);
        }
    }

    // Pairs each registered form name with the paper it must print on, which shows that the name
    // selects the right layout.
    void theRegistryPrintsAStoredBill_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::newRow("A4") << QStringLiteral("TinprintForm") << QSizeF(210, 297);
        QTest::newRow("22X14") << QStringLiteral("Tinprint1Form") << QSizeF(220, 140);
        QTest::newRow("22X9") << QStringLiteral("Tinprint3Form") << QSizeF(220, 90);
    }
    void theRegistryPrintsAStoredBill()
    {
        QFETCH(QString, form);
        QFETCH(QSizeF, paperMm);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, printouts()));
        QVERIFY(saveBill(t));
        // Registration has to come before showPrintForm, which finds the form by its name.
        registerStockInPrintForms(t.g());
        RecordingPrintOutput out;
        const std::optional<int> shown = showPrintForm(form, kNumber, out);
        // The optional is tested before it is read, so a form that gives no result fails the check
        // instead of reading an empty optional.
        QVERIFY(shown && *shown == 1);
        QCOMPARE(out.jobs().size(), 1);
        QVERIFY(pdftext::sameSize(out.last().doc.page.paperMm(), paperMm));
        QCOMPARE(out.last().doc.name, QStringLiteral("进仓单打印"));
    }
};

// Supplies main(), which creates the application object and runs the private slots.
QTEST_MAIN(TestStockInPrint)
#include "tst_stockin_print.moc"
