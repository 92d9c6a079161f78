// The printed purchase order: the A4 layout written to PDF and read back,
// the print form of the registry, and "打印" of the order form.
#include "pictures.h"
#include "pdf_text.h"
#include "platform/forms.h"
#include "bills/bill.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/ui/cbuy1_store.h"
#include "purchasing/ui/cbuy1print.h"
#include "bill_fixture.h"

#include <QDir>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

// Carries kPrintDay after the prefix: 260301 is 2026-03-01, followed by a four-digit counter.
// theOrderFormPrintsTheOrderItSaved enters no number and expects this one for the first order of
// that day, so change the two constants together.
const QString kNumber = QStringLiteral("CG-2603010001");
const QDate kPrintDay(2026, 3, 1);

// Replaces the goods and departments of the shared printouts() data with its own. A goods row ends
// in price and tax rate: G2 costs 0.5 at 10 %. The order form test depends on these two figures,
// because it enters only a code and a quantity.
bool fixture(TestDb& t)
{
    MasterData m = printouts();
    m.goods = {{"G1", "六角螺丝", "M6", "个", 10, 0}, {"G2", "平垫圈", "D8", "片", 0.5, 10}};
    m.departments = {{"采购部", "cg"}};
    return seed(t, m);
}

// An order of 1257.95: 100 × 10 without tax and 469 × 0.5 with 10 %.
bool saveOrder(TestDb& t, const QString& number, const QList<QVariantMap>& lines)
{
    // Stores the bill without going through the order form, so a test can choose the number and
    // may pass no lines at all, as the "stored without lines" row needs.
    return storeBill(t.g(), purchasing::purchaseOrder(),
                     enteredBill(number, kPrintDay, QString(), lines,
                                 {{QStringLiteral("explain"), QStringLiteral("月初订货")},
                                  {QStringLiteral("jh_date"), QDate(2026, 3, 20)},
                                  {QStringLiteral("status"), QStringLiteral("未完成")}}));
}

// Only the first line has a remark, so its printed row must end in that text while the second row
// ends with its amount.
QList<QVariantMap> twoLines()
{
    return {line(QStringLiteral("G1"), 100, 10, 0, QStringLiteral("加急")), line(QStringLiteral("G2"), 469, 0.5, 10)};
}

}  // namespace

// Reaches the printout by three ways: directly from the stored order, through the print form in
// the registry, and from the order form, which has to save first. Each test works on a TestDb of
// its own.
class TestBuy1Print : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The registry outlives a single test, while the forms in it were registered with the
        // globals of a TestDb local to that test. Qt Test calls this after each test function and
        // each data row, so no entry is left over for the next one.
        plat::forms().remove(QStringLiteral("Tbuy1printForm"));
        plat::forms().remove(QStringLiteral("Tbuy1Form"));
        plat::forms().remove(QStringLiteral("Tbuy1_inForm"));
    }

    void theStoredOrderOnA4()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QVERIFY(saveOrder(t, kNumber, twoLines()));
        buy1_print::Printout p;
        QCOMPARE(buy1_print::storedPrintout(t.g(), kNumber, &p), buy1_print::Load::Found);
        const Document doc = buy1_print::document(p);
        QCOMPARE(doc.name, QStringLiteral("采购订货单打印"));
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("order.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(210, 297)));
        // The text read back has no gaps between the cells of a row, so each expected row is its
        // cells joined in column order: 4690.510257.95 is quantity 469, price 0.5, tax rate 10 and
        // amount 257.95. A changed column order or number format shows up here.
        const QStringList present = {
            QStringLiteral("本公司采购订货单"),
            QStringLiteral("采购订货单号") + kNumber,
            QStringLiteral("出仓日期：2026-03-01"),
            QStringLiteral("进货单位华东五金有限公司"),
            QStringLiteral("本单位地址：上海市中山路1号"),
            QStringLiteral("e-mail：jc@example.com"),
            QStringLiteral("本单位电话：021-12345678"),
            QStringLiteral("传真：021-87654321"),
            QStringLiteral("商品名称商品规格单位数量单价税率(%)金额备注"),
            QStringLiteral("六角螺丝M6个1001001000加急"),
            // The amount column holds the line's total with its tax.
            QStringLiteral("平垫圈D8片4690.510257.95"),
            QStringLiteral("开单人：李四"),
            QStringLiteral("经手人：张三"),
            kFooter,
            QStringLiteral("金额合计：￥1257.95元"),
            QStringLiteral("备注：月初订货"),
            QStringLiteral("大写金额：壹仟贰佰伍拾柒元玖角伍分"),
            QStringLiteral("页码1"),
        };
        // The check after this one rules out 234.5, which is 469 × 0.5 before tax. With the 23.45
        // of tax the line comes to 257.95, so a printout of untaxed amounts fails on both checks.
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        // Neither the goods code nor anything of the stock-in bill.
        PTEST_VERIFY(pdftext::unexpected(pdf.text, {QStringLiteral("G1"), QStringLiteral("进仓"), QStringLiteral("234.5")}));
        // A picture to look at.
        QVERIFY(ptest::keepPicture(renderPage(doc, 0, 100), QStringLiteral("buy1_print_") + TestDb::backendName()));
    }

    void aLongOrderNamesItselfOnEveryPage()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QList<QVariantMap> lines;
        // Price 1 and no tax make each line's amount equal to its quantity, here 1 to 60, whatever
        // prices the goods list holds. The expected total is then 60 × 61 / 2 = 1830.
        for (int i = 0; i < 60; ++i)
            lines << line(i % 2 ? QStringLiteral("G2") : QStringLiteral("G1"), i + 1, 1, 0);
        QVERIFY(saveOrder(t, kNumber, lines));
        buy1_print::Printout p;
        QCOMPARE(buy1_print::storedPrintout(t.g(), kNumber, &p), buy1_print::Load::Found);
        QCOMPARE(p.lines.size(), 60);
        const pdftext::Pdf pdf = pdftext::read(buy1_print::document(p), QDir(t.dir()).filePath(QStringLiteral("long.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        // How many lines fit on a page is left to the layout; the test only needs a page break
        // somewhere within the 60 lines.
        QVERIFY(pdf.pages >= 2);
        // A form feed separates the pages in the extracted text. Empty pieces are dropped, so the
        // comparison with the page count also fails if a page came out without text.
        const QStringList pages = pdf.text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), pdf.pages);
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].startsWith(QStringLiteral("本公司采购订货单")), qPrintable(pages[i].left(40)));
            QVERIFY(pages[i].contains(QStringLiteral("商品名称商品规格单位数量单价税率(%)金额备注")));
            QVERIFY(pages[i].contains(QStringLiteral("页码%1").arg(i + 1)));
        }
        // The total once, after the last line: 1 + 2 + … + 60.
        QCOMPARE(pdf.text.count(QStringLiteral("金额合计：")), 1);
        // Together with the count of one above, this places the total on the last page and on no
        // earlier one.
        QVERIFY(pages.last().contains(QStringLiteral("金额合计：￥1830元")));
        QVERIFY(pages.last().contains(QStringLiteral("大写金额：壹仟捌佰叁拾元整")));
    }

    // Each refused case has its own message: an unknown number is reported as not found, while an
    // empty number and an order without lines both count as having no data. No row expects both a
    // preview and a message.
    void thePrintFormOfTheRegistry_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("previewed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("stored") << kNumber << true << QStringList();
        QTest::newRow("not stored") << QStringLiteral("CG-2603019999") << false << QStringList{QStringLiteral("没有你要查找的进货单")};
        QTest::newRow("no number") << QString() << false << QStringList{QStringLiteral("没有数据，不能打印")};
        QTest::newRow("stored without lines") << QStringLiteral("CG-2603010002") << false
                                              << QStringList{QStringLiteral("没有数据，不能打印")};
    }
    void thePrintFormOfTheRegistry()
    {
        QFETCH(QString, number);
        QFETCH(bool, previewed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // Both orders are stored for every data row, so the rows differ only in the number asked
        // for. The number ending in 9999 stays unknown because just 0001 and 0002 exist.
        QVERIFY(saveOrder(t, kNumber, twoLines()));
        QVERIFY(saveOrder(t, QStringLiteral("CG-2603010002"), {}));
        registerPurchaseOrderForms(t.g());
        RecordingPrintOutput out;
        t.dialogs().reset();
        QCOMPARE(showPrintForm(QStringLiteral("Tbuy1printForm"), number, out), previewed ? 1 : 0);
        // QTEST compares with the "messages" column of the current row by itself, which is why
        // that column is not fetched above.
        QTEST(t.dialogs().shownTexts(), "messages");
        QCOMPARE(out.jobs().size(), previewed ? 1 : 0);
        if (previewed)
            QVERIFY(out.last().doc.textLines().join(u'\n').contains(QStringLiteral("六角螺丝")));
    }

    void theOrderFormPrintsTheOrderItSaved()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('张三', '采购部')")));
        registerPurchaseOrderForms(t.g());
        RecordingPrintOutput out;
        // Directs the form's printing into out, since printBitBtnClick takes no output argument.
        // Declared after out, the scope is destroyed before it.
        PrintOutputScope scope(&out);
        t.g().setOperator(kSuper);
        buy1::PurchaseOrderBill f(t.g());
        QVERIFY(f.FormActivate());
        f.header().date = kPrintDay;
        // The date was written straight into the header, so the handler of the date box is called
        // by hand. This comes before the save, as the printed number must carry that day.
        f.DateTimePicker1Change();
        fillHeader(f, {.store = QString(), .partner = QStringLiteral("华东五金有限公司")});
        f.header().explain = QStringLiteral("月初订货");
        f.setStatus(QStringLiteral("未完成"));
        QString key = f.blankLine();
        // Only code and quantity are entered. Price 0.5 and rate 10 come from the goods list,
        // which gives 234.5 + 23.45 = 257.95 in the printed row.
        QVERIFY(f.setCell(key, QStringLiteral("wz_code"), QStringLiteral("G2")));
        QVERIFY(f.setCell(key, QStringLiteral("wz_num"), 469));
        t.dialogs().reset();
        // Nothing has saved the order up to here, so the one row found in buy1_name below was
        // stored by the print handler itself.
        QVERIFY(f.printBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from buy1_name")).toInt(), 1);
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("form.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("采购订货单号") + kNumber, QStringLiteral("平垫圈D8片4690.510257.95"),
                                                 QStringLiteral("金额合计：￥257.95元"), QStringLiteral("大写金额：贰佰伍拾柒元玖角伍分"),
                                                 QStringLiteral("开单人：超级用户")}));
    }
};

QTEST_MAIN(TestBuy1Print)
#include "tst_buy1_print.moc"
