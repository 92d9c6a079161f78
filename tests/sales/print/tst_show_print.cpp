// The printed sales bill: the seven layouts written to PDF and read back,
// the blank lines and page counts of the padded layouts, a stored bill
// printed as stored, and the print menu of the form, which stores a new bill
// first and prints only a stored one.
#include "bills/ui/bill_printout.h"
#include "pdf_text.h"
#include "platform/forms.h"
#include "sales/show_bill.h"
#include "sales/show_print.h"
#include "sales/ui/cshow.h"
#include "bill_fixture.h"
#include "pictures.h"
#include "waits.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using show_print::Format;
using namespace plat::print;
using namespace ptest;

// Checks sales bills on their way from the database to finished pages. Most tests seed a TestDb,
// write a bill with store() and load it again through printed(), so the pages come from the stored
// rows and not from the bill built in memory. The later tests take the longer way through the form
// registry, the bill form and its window, and catch the print jobs in a RecordingPrintOutput. What
// they share is the fixed number kNumber and the process-wide form registry, which has to be
// emptied between rows. The macro lets Format travel as a test data column.
Q_DECLARE_METATYPE(show_print::Format)

namespace {

// The stored test bills all carry this one number, so a database can hold only one of them at a
// time. That works because each test row builds its own TestDb. The tests that enter a bill
// through the form read the number from the form instead.
const QString kNumber = QStringLiteral("XS-2612140001");
const QString kStore = QStringLiteral("总仓");

// The printouts' world (goods G1 六角螺丝 and G2 平垫圈, the own company 样本公司,
// the own unit 本公司, the footer), the goods G3 垫圈, 销售部 and 总仓, the
// customer K001 东方商行 with its contact and goods yard, and the currencies:
// HK$ the default one.
bool seedSales(TestDb& t)
{
    // The chain stops at the first statement that fails and the result is then false, so callers
    // have to check it before they store a bill. Two currencies are seeded on purpose: only the
    // row with yes1 '是' may supply the sign, which lets the English layout be checked for HK$ and
    // for the absence of US$.
    return seed(t, printouts()) &&
           t.exec(QStringLiteral("insert into department (department, short) values ('销售部', 'xs')")) &&
           t.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}) &&
           t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G3', '垫圈', 'D10', '只')")) &&
           t.exec(QStringLiteral("insert into xfdm (code, unitname, tel, fax, address, name, hc_tel, hc_address, post) values "
                                 "('K001', '东方商行', '010-5550101', '010-5550102', '北京市长安街8号', '钱七', '010-5550199', "
                                 "'北京市通州货场3号', '100001')")) &&
           t.exec(QStringLiteral("insert into rmb (name1, rate1, sign, yes1) values ('美元', 7, 'US$', '否'), ('港币', 0.9, 'HK$', '是')"));
}

// Mind the two rates: the key "rate" holds the discount and "tax_rate" the tax, both in percent.
// The discount is the part still paid, so 100 means full price and 90 turns 2 × 10 into 18.
QVariantMap saleLine(const QString& goods, double num, double price, double discount, double rate, const QString& remark = QString())
{
    QVariantMap l{{QStringLiteral("wz_code"), goods}, {QStringLiteral("wz_num"), num},        {QStringLiteral("wz_price"), price},
                  {QStringLiteral("rate"), discount}, {QStringLiteral("tax_rate"), rate}, {QStringLiteral("remark"), remark}};
    // The sale's own money rules complete the line in place, so the amounts expected in the tests
    // come from the same rules as the sale's. This has to run after quantity, price and both rates
    // are in the map.
    sales::sale().money.apply(l);
    return l;
}

// Builds the bill in memory only; nothing is written until store() is called. Department, date and
// store are kept twice, as fields of the bill and as header columns, and both must agree.
bill::Bill saleBill(const QString& number, const QList<QVariantMap>& lines)
{
    bill::Bill b;
    b.number = number;
    b.department = QStringLiteral("销售部");
    b.date = QDate(2026, 3, 5);
    b.store = kStore;
    b.subKind = QStringLiteral("销售");
    // Every header column of the sale starts as an empty string, so a column not named below is
    // still present. The loop has to come first, since a later insert replaces the value under the
    // same key and the loop would otherwise wipe the real ones.
    for (const QString& c : sales::sale().headerColumns)
        b.header.insert(c, QString());
    b.header.insert(QStringLiteral("input_date"), b.date);
    b.header.insert(QStringLiteral("name1"), QStringLiteral("赵六"));
    b.header.insert(QStringLiteral("input_name"), QStringLiteral("李四"));
    b.header.insert(QStringLiteral("xfdm"), QStringLiteral("K001"));
    b.header.insert(QStringLiteral("department"), b.department);
    b.header.insert(QStringLiteral("store"), kStore);
    b.header.insert(QStringLiteral("sk_department"), b.department);
    b.header.insert(QStringLiteral("sk_name"), QStringLiteral("孙八"));
    b.header.insert(QStringLiteral("sfk"), QStringLiteral("支票"));
    b.header.insert(QStringLiteral("check_code"), QStringLiteral("ZP778"));
    b.header.insert(QStringLiteral("fpdm"), QStringLiteral("FP0101"));
    b.header.insert(QStringLiteral("fphm"), QStringLiteral("No.4455"));
    b.header.insert(QStringLiteral("explain"), QStringLiteral("月初送货"));
    b.lines = lines;
    return b;
}

// Three lines: 2 × 10 at 90 % and 17 % (18 / 3.06 / 21.06), 3 × 5 at 13 %
// (15 / 1.95 / 16.95), 1 × 2.5 without tax; 35.5 + 5.01 = 40.51.
QList<QVariantMap> threeLines()
{
    // The lines differ so that each rule shows in the print: G1 has a discount, a tax and a
    // remark, G2 only a tax, G3 neither. The texts expected in eachLayout are derived from these
    // figures, so a change here means changing them too.
    return {saleLine(QStringLiteral("G1"), 2, 10, 90, 17, QStringLiteral("加急")), saleLine(QStringLiteral("G2"), 3, 5, 100, 13),
            saleLine(QStringLiteral("G3"), 1, 2.5, 100, 0)};
}

// Writes the bill under kNumber, the number printed() looks for. The goods, the customer and the
// store named in the bill come from seedSales(), which therefore runs first.
bool store(TestDb& t, const QList<QVariantMap>& lines)
{
    return storeBill(t.g(), sales::sale(), saleBill(kNumber, lines));
}

// Loads the stored bill for the layout, builds the layout's report and lays it out as pages. A
// bill that is not found gives an empty document and no error, so callers have to check for pages
// or content.
Document printed(TestDb& t, Format format)
{
    const bill_print::Layout& l = show_print::layoutOf(format);
    bill_print::Printout p;
    if (bill_print::storedPrintout(t.g(), sales::sale(), l, kNumber, &p) != bill_print::Load::Found)
        return {};
    return bill_print::pages(bill_print::report(l, p), p);
}

// The printouts' world with the three lines' sale stored, printed on a
// layout; no pages when any step failed.
Document printedThreeLines(TestDb& t, Format format)
{
    // Any failed step ends in the same empty document. The callers notice it by their first check
    // on the result: eachLayout compares the document's name, everyTextFitsItsBox its page count.
    if (!seedSales(t) || !store(t, threeLines()))
        return {};
    return printed(t, format);
}

// The printed lines of each page (blank ones included): the rows of the detail band.
QList<int> rowsPerPage(const Document& doc)
{
    // Cells of one printed line share their top edge, so the number of different tops is the
    // number of lines. The tops are rounded to tenths of a millimetre, which keeps tiny
    // differences between doubles from counting one line twice. A blank line counts because its
    // items are placed in the detail band like the others.
    QList<int> rows;
    for (const Page& page : doc.pages) {
        QSet<int> tops;
        for (const Placed& p : page.items)
            if (p.band == BandKind::Detail)
                tops.insert(qRound(p.rect.top() * 10));
        rows << int(tops.size());
    }
    return rows;
}

}  // namespace

// Qt Test calls the private slots by name: a slot ending in _data supplies the rows, and the slot
// without that ending runs once for each row. Every run makes a fresh TestDb, so the rows do not
// depend on each other or on their order.
class TestShowPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every row, also after those that registered nothing. The form registry outlives
    // the test, while the TestDb whose globals were given to registerSaleForms() is gone by then,
    // so the print forms and the sale form are taken out before the next row registers its own.
    void cleanup()
    {
        for (const bill_print::Layout& l : show_print::layouts())
            plat::forms().remove(l.form);
        plat::forms().remove(QStringLiteral("TshowForm"));
    }

    void eachLayout_data()
    {
        // Values are streamed into a row in the order of these columns and must have exactly the
        // declared type, hence the spelled-out QSizeF and QStringList in the rows below.
        QTest::addColumn<Format>("format");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The expected texts are written without spaces and with neighbouring cells run together.
        // In 六角螺丝M6个2109018加急 the figures are quantity 2, price 10, discount 90 and amount 18,
        // followed by the remark.
        const QStringList lines = {"六角螺丝", "M6", "平垫圈", "D8", "垫圈", "D10", "只"};
        const QStringList customer = {"客户单位:东方商行", "客户地址:北京市长安街8号", "电话传真:010-5550101/010-5550102", "联系人:钱七"};
        QTest::newRow("A4") << Format::A4 << QSizeF(210, 297)
                            << lines + customer +
                                   QStringList{"本公司销售单",
                                               "销售单号：" + kNumber,
                                               "销售日期：2026-03-05",
                                               "出仓仓库：总仓",
                                               "业务员：赵六",
                                               "收款人：孙八",
                                               "支票号：ZP778",
                                               "收款方式：支票",
                                               "货场电话:010-5550199",
                                               "邮编：100001",
                                               "货场地址:北京市通州货场3号",
                                               "商品名称商品规格单位数量单价折扣(%)金额备注",
                                               "六角螺丝M6个2109018加急",
                                               "金额合计：￥40.51元其中税款：5.01大写金额：肆拾元伍角壹分",
                                               "备注：月初送货",
                                               "仓管：",
                                               "开单人：李四",
                                               "本单位地址：上海市中山路1号",
                                               "传真：021-87654321",
                                               "本单位电话：021-12345678",
                                               kFooter,
                                               "页码1"}
                            << QStringList{"HK$", "税额"};
        // This layout has no discount column, so the first line reads 2, 10, 18. The line's remark
        // 加急 must not appear, nor the goods yard, although both are stored with the bill or its
        // customer.
        QTest::newRow("22X14") << Format::Bill22x14 << QSizeF(210, 140)
                               << lines + customer +
                                      QStringList{"本公司销售单", "销售单号：" + kNumber, "收款人：孙八", "支票号：ZP778",
                                                  "收款方式：支票", "商品名称规格/型号单位数量单价金额备注", "六角螺丝M6个21018",
                                                  "金额合计：￥40.51元其中税款：5.01大写金额：肆拾元伍角壹分", "e-mail：jc@example.com",
                                                  "制单：李四", kFooter, "页码1"}
                               << QStringList{"加急", "折扣", "货场", "开单人："};
        // On the same paper as 22X14 this layout does print the line's remark, so 加急 follows the
        // amount 18. The absent list holds only what it leaves out: the discount and the goods
        // yard.
        QTest::newRow("22X15") << Format::Bill22x15 << QSizeF(210, 140)
                               << lines + customer +
                                      QStringList{"本公司销售单", "商品名称规格/型号单位数量单价金额备注", "六角螺丝M6个21018加急",
                                                  "金额合计：￥40.51元其中税款：5.01大写金额：肆拾元伍角壹分", "制单人：李四送货：核准：签收：",
                                                  "备注：月初送货", "e-mail：jc@example.com", "页码1"}
                               << QStringList{"折扣", "货场"};
        // The smallest sheet. It is headed by the company's name 样本公司 where the other bills have
        // the unit's 本公司, and it goes without page number, customer address and own address.
        QTest::newRow("22X9") << Format::Bill22x9 << QSizeF(220, 90)
                              << lines + QStringList{"样本公司销售单", "销售单号：" + kNumber, "销售日期：2026-03-05",
                                                     "出仓仓库：总仓", "客户单位:东方商行", "开单人：李四",
                                                     "商品名称单位数量单价金额备注", "六角螺丝M6个21018",
                                                     "金额合计：￥40.51元其中税款：5.01大写金额：肆拾元伍角壹分", "签收：",
                                                     "备注：月初送货", kFooter}
                              << QStringList{"加急", "页码", "北京市长安街8号", "本单位地址"};
        // The goods list numbers its lines and ends them with tax rate and tax. In 六角螺丝M6个210181
        // the figures after the unit are 2, 10, 18 and the first digit of the rate 17. Its totals
        // stay apart, 35.5 before tax and 5.01 tax, so neither 40.51 in words nor 其中税款 belongs on
        // it.
        QTest::newRow("含税a4") << Format::TaxA4 << QSizeF(210, 297)
                               << lines + QStringList{"销售货物或者提供应税劳务清单", "第1页共1页", "购买方名称:东方商行",
                                                      "销售方名称:样本公司", "所属增值税专用发票代码:FP0101", "号码:No.4455",
                                                      "序号货物劳务名称规格型号单位数量单价金额税率(%)税额",
                                                      "1六角螺丝M6个210181", "合计35.55.01", "备注月初送货", "销售方(章)",
                                                      "销售日期：2026年3月5日",
                                                      "注：本清单一式两联：第一联，销售方留存；第二联，销售方送交购买方。"}
                               << QStringList{"大写", "肆拾元", "本公司销售", "钱七", "其中税款"};
        // The captions of the total and of the amount in words stand here without a colon, unlike
        // on the other Chinese bills, so the expected text cannot be shared with them.
        QTest::newRow("22x14_1") << Format::Bill22x14Md << QSizeF(210, 140)
                                 << lines + QStringList{"本公司销售单", "销售单号：" + kNumber, "收款人：孙八",
                                                        "客户单位:东方商行", "客户电话:010-5550101/010-5550102",
                                                        "商品名称规格/型号单位数量单价金额备注",
                                                        "金额合计￥40.51元其中税款：5.01大写金额肆拾元伍角壹分", "说明：月初送货", "白单存根红单回单黄单客户",
                                                        "已付订金：", "尚欠：", "送货验收及经手人：", "签收单位及欠款人：",
                                                        "本单位地址：上海市中山路1号", "本单位电话：021-12345678", kFooter}
                                 << QStringList{"加急", "折扣"};
        // Only the captions are English; goods, names and the amount in words stay as stored. This
        // is the one layout that shows the sign of the default currency, in the price caption and
        // in the total, where the others print ￥.
        QTest::newRow("English") << Format::English << QSizeF(210, 297)
                                 << lines + QStringList{"本公司SalesBill", "BillNo.:" + kNumber, "Date:2026-03-05",
                                                        "Warehouse:总仓", "Salesman:赵六", "Payee:孙八", "Customer:东方商行",
                                                        "Tel/Fax:010-5550101/010-5550102", "ChequeNo.:ZP778", "Payment:支票",
                                                        "YardAddress:北京市通州货场3号",
                                                        "GoodsModelUnitQuantityPrice(HK$)Discount(%)AmountRemark",
                                                        "六角螺丝M6个2109018加急", "Total:HK$40.51Taxincl.:5.01Inwords:肆拾元伍角壹分",
                                                        "Remark:月初送货", "Issuedby:李四", "Ourtel:021-12345678", "Page1"}
                                 << QStringList{"US$", "销售单号", "金额合计", "￥", "税款"};
    }
    void eachLayout()
    {
        QFETCH(Format, format);
        QFETCH(QSizeF, paperMm);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TestDb t;
        TESTDB_VERIFY(t);
        const Document doc = printedThreeLines(t, format);
        // An empty document from a failed seed, store or load carries no such name, so the test
        // stops here before a PDF is written from nothing.
        QCOMPARE(doc.name, QStringLiteral("销售单打印"));
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("sale.pdf")));
        // Three lines fit on one page in each layout, so one page of the given paper size is
        // expected everywhere.
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, paperMm));
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, absent));
    }

    // The lines print their amounts before tax and the total holds their
    // tax: the summary names the tax beside the total, so that what is
    // printed adds up (50 + 31.5 + 6.5 = 88); a sale without tax names none.
    // The goods list of the invoice prints its tax in a column of its own.
    void theTotalNamesTheTaxItHolds_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<double>("taxRate");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Each entry gives two test rows, one with 13 % tax on the first line and one without tax.
        // Only the summary text differs between them, as the amounts before tax, 50 and 31.5, stay
        // the same.
        struct Row {
            const char* name;
            Format format;
            QString taxed;
            QString untaxed;
        };
        const QList<Row> rows = {
            {"A4", Format::A4, "金额合计：￥88元其中税款：6.5大写金额：捌拾捌元整", "金额合计：￥81.5元大写金额：捌拾壹元伍角"},
            {"22X14", Format::Bill22x14, "金额合计：￥88元其中税款：6.5大写金额：捌拾捌元整", "金额合计：￥81.5元大写金额：捌拾壹元伍角"},
            {"22X15", Format::Bill22x15, "金额合计：￥88元其中税款：6.5大写金额：捌拾捌元整", "金额合计：￥81.5元大写金额：捌拾壹元伍角"},
            {"22X9", Format::Bill22x9, "金额合计：￥88元其中税款：6.5大写金额：捌拾捌元整", "金额合计：￥81.5元大写金额：捌拾壹元伍角"},
            {"22x14_1", Format::Bill22x14Md, "金额合计￥88元其中税款：6.5大写金额捌拾捌元整", "金额合计￥81.5元大写金额捌拾壹元伍角"},
            {"English", Format::English, "Total:HK$88Taxincl.:6.5Inwords:捌拾捌元整", "Total:HK$81.5Inwords:捌拾壹元伍角"},
        };
        for (const Row& r : rows) {
            // The rates are written 13.0 and 0.0 because the column is declared as double. The
            // taxed row also rules out a tax printed as 0; the untaxed row rules out the caption
            // itself.
            QTest::newRow(qPrintable(QStringLiteral("%1 taxed").arg(r.name)))
                << r.format << 13.0 << QStringList{"50", "31.5", r.taxed} << QStringList{"税款：0", "Taxincl.:0"};
            QTest::newRow(qPrintable(QStringLiteral("%1 without tax").arg(r.name)))
                << r.format << 0.0 << QStringList{"50", "31.5", r.untaxed} << QStringList{"税款", "Taxincl"};
        }
        // Kept out of the table because this layout never adds the tax to its total: it prints
        // 81.5 and 6.5 side by side, and 88 must not appear. The first line ends in amount 50,
        // rate 13 and tax 6.5.
        QTest::newRow("含税a4 taxed") << Format::TaxA4 << 13.0 << QStringList{"1六角螺丝M6个15050136.5", "合计81.56.5"}
                                    << QStringList{"其中税款", "88"};
    }
    void theTotalNamesTheTaxItHolds()
    {
        QFETCH(Format, format);
        QFETCH(double, taxRate);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        // Only the first line takes the row's tax rate. At 13 % it carries 50 × 0.13 = 6.5, so the
        // total is 88; at 0 the total is 50 + 31.5 = 81.5.
        QVERIFY(store(t, {saleLine(QStringLiteral("G1"), 1, 50, 100, taxRate), saleLine(QStringLiteral("G2"), 1, 31.5, 100, 0)}));
        const pdftext::Pdf pdf = pdftext::read(printed(t, format), QDir(t.dir()).filePath(QStringLiteral("sale.pdf")));
        PTEST_VERIFY(pdf.failure);
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, absent));
    }

    // Every text of every layout fits its box as printed: a caption (in
    // English too) is never cut at its box's sides, and the columns' captions
    // print at their full size; a value shrinks to fit.
    void everyTextFitsItsBox_data()
    {
        QTest::addColumn<Format>("format");
        // The index is cast straight to Format, so the order of layouts() has to match the order
        // of the enum. Otherwise a row would bear the name of one layout and test another.
        for (int i = 0; i < show_print::layouts().size(); ++i)
            QTest::newRow(qPrintable(show_print::layouts()[i].form)) << Format(i);
    }
    void everyTextFitsItsBox()
    {
        QFETCH(Format, format);
        TestDb t;
        TESTDB_VERIFY(t);
        const Document doc = printedThreeLines(t, format);
        QVERIFY(doc.pageCount() > 0);
        QVERIFY(keepPicture(renderPage(doc, 0, 120), QStringLiteral("show_print_%1_%2").arg(show_print::layoutOf(format).form, TestDb::backendName())));
        // A price caption may be printed with the currency sign behind it, so each caption is
        // collected in both forms. A caption missing from this set would escape the check of its
        // font size below.
        QSet<QString> captions;
        for (const bill_print::Column& c : show_print::layoutOf(format).lines.columns)
            captions << c.caption << c.caption + QStringLiteral("(HK$)");
        int texts = 0;
        for (const Page& page : doc.pages) {
            for (const Placed& p : page.items) {
                if (p.kind != Placed::Kind::Text)
                    continue;
                if (captions.contains(p.text))
                    QVERIFY2(p.font.pointSizeF() == 9, qPrintable(p.text));
                // A text may be broken into several lines, and each must fit the width on its own.
                // The 0.01 mm allows for rounding in the measured width.
                for (const QString& line : p.lines) {
                    ++texts;
                    const double width = textWidthMm(p.font, line);
                    QVERIFY2(width <= p.rect.width() + 0.01,
                             qPrintable(QStringLiteral("\"%1\" is %2 mm wide in a box of %3 mm").arg(line).arg(width).arg(p.rect.width())));
                }
            }
        }
        // Guards against an empty success: with few or no texts on the pages, the loops above
        // would find nothing to complain about.
        QVERIFY(texts > 20);
    }

    // The padded layouts fill every page with blank lines up to their
    // count; the goods list of the invoice numbers every row and counts
    // its pages.
    void blankLinesAndPages_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // A row gives the layout, the number of stored lines and the lines expected on each page,
        // blank ones included. Here 3 lines are filled up to 10.
        QTest::newRow("22X14") << Format::Bill22x14 << 3 << QList<int>{10} << QStringList() << QStringList();
        QTest::newRow("22x14_1") << Format::Bill22x14Md << 3 << QList<int>{10} << QStringList() << QStringList();
        QTest::newRow("22X9") << Format::Bill22x9 << 3 << QList<int>{6} << QStringList() << QStringList();
        QTest::newRow("A4 not padded") << Format::A4 << 3 << QList<int>{3} << QStringList() << QStringList();
        QTest::newRow("22X15 not padded") << Format::Bill22x15 << 3 << QList<int>{3} << QStringList() << QStringList();
        // 26 lines fill the page exactly, so no second page may follow and no row number 27 may
        // appear.
        QTest::newRow("含税a4 26") << Format::TaxA4 << 26 << QList<int>{26} << QStringList{"第1页 共1页", "26"}
                                  << QStringList{"27"};
        // One line more than a page holds opens a second page, which is again filled to 26. The
        // numbering runs on through the blank rows, so it ends at 2 × 26 = 52 and 53 must be
        // absent.
        QTest::newRow("含税a4 27") << Format::TaxA4 << 27 << QList<int>{26, 26} << QStringList{"第1页 共2页", "第2页 共2页", "27", "52"}
                                  << QStringList{"53"};
        // The eleventh line starts a second page, which is padded to 10 like the first.
        QTest::newRow("22X14 two pages") << Format::Bill22x14 << 11 << QList<int>{10, 10} << QStringList{"页码 2"} << QStringList();
    }
    void blankLinesAndPages()
    {
        QFETCH(Format, format);
        QFETCH(int, lines);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QList<QVariantMap> ls;
        // Quantities start at 100 so that they cannot be mistaken for row numbers: 27 lines give
        // 100 to 126, while the numbers looked for are 26, 27, 52 and 53. At price 1 without tax
        // each amount equals its quantity.
        for (int i = 0; i < lines; ++i)
            ls << saleLine(i % 2 ? QStringLiteral("G1") : QStringLiteral("G2"), i + 100, 1, 100, 0);
        QVERIFY(store(t, ls));
        const Document doc = printed(t, format);
        QCOMPARE(rowsPerPage(doc), rows);
        QStringList texts;
        for (const Page& p : doc.pages)
            texts += p.texts();
        // The search is for a whole text, not a part of one, so "27" does not match a quantity
        // such as 127. The texts come from the pages and not from the PDF, and so keep their
        // spaces, as in 第1页 共2页.
        for (const QString& s : present)
            QVERIFY2(texts.contains(s), qPrintable(s + u' ' + texts.join(u'|')));
        for (const QString& s : absent)
            QVERIFY2(!texts.contains(s), qPrintable(s));
        // The summary prints once, on the last page, beneath the lines.
        int summaries = 0;
        for (const Page& p : doc.pages)
            for (const Placed& i : p.items)
                summaries += i.band == BandKind::Summary && i.kind == Placed::Kind::Text && !i.text.isEmpty() ? 1 : 0;
        QVERIFY(summaries > 0);
        const PageWalk walk = walkPages(doc, {}, QStringLiteral("\x01"));
        // The walk's result does not count for two layouts: 22X9 is expected to print no 页码 at
        // all, and the goods list counts its pages as 第1页 共2页.
        if (format != Format::TaxA4 && format != Format::Bill22x9)
            PTEST_VERIFY(walk.failure);
    }

    // What is stored prints, not what the screen or the goods master says
    // today; the registry's print forms print a stored sale by its number.
    void aStoredBillPrintsAsStored_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSizeF>("paperMm");
        // The rows come from the layouts themselves, so a new layout is tested here without a
        // change. The expected paper is derived from the layout's own paper setting.
        for (const bill_print::Layout& l : show_print::layouts())
            QTest::newRow(qPrintable(l.form)) << l.form << pageSetup(l.paper).paperMm();
    }
    void aStoredBillPrintsAsStored()
    {
        QFETCH(QString, form);
        QFETCH(QSizeF, paperMm);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QVERIFY(store(t, threeLines()));
        // The stored rows are changed directly, past the form and its money rules. The values 已出库
        // and 10.5 exist nowhere but in these rows, so finding them shows that the print read them
        // there. The 66 goes into the goods master only and must not show up.
        QVERIFY(t.exec(QStringLiteral("update show_name set explain='已出库' where code=?"), {kNumber}));
        QVERIFY(t.exec(QStringLiteral("update show_all set wz_price=10.5 where code=? and wz_code='G1'"), {kNumber}));
        QVERIFY(t.exec(QStringLiteral("update wzdm set ck_show=66")));
        registerSaleForms(t.g());
        // The recording output is handed straight to showPrintForm(). In the menu tests the form
        // does the printing itself, so there the output is put in place with a PrintOutputScope.
        RecordingPrintOutput out;
        const std::optional<int> shown = showPrintForm(form, kNumber, out);
        QVERIFY(shown && *shown == 1);
        QCOMPARE(out.jobs().size(), 1);
        QVERIFY(pdftext::sameSize(out.last().doc.page.paperMm(), paperMm));
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        QVERIFY2(text.contains(QStringLiteral("10.5")) && text.contains(QStringLiteral("已出库")) && !text.contains(QStringLiteral("66")),
                 qPrintable(text));
    }

    // The print menu of the form: every entry stores a new bill first, with
    // all checks, and prints it as stored; a refused save prints nothing.
    void theMenuStoresANewBillFirst_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("stockOut");  // the setting can_out; empty: none
        QTest::addColumn<bool>("printed");
        // One row for each entry of the sale's print menu, without a stock setting, and each has
        // to print. The two rows added below set can_out to N, so that the sale of 4 pieces is
        // refused for lack of stock.
        for (const bill::PrintEntry& e : sales::sale().form.prints)
            QTest::newRow(qPrintable(e.caption)) << e.form << QString() << true;
        QTest::newRow("22X9 beyond stock") << QStringLiteral("Tshowprint3Form") << QStringLiteral("N") << false;
        QTest::newRow("A4 beyond stock") << QStringLiteral("TshowprintForm") << QStringLiteral("N") << false;
    }
    void theMenuStoresANewBillFirst()
    {
        QFETCH(QString, form);
        QFETCH(QString, stockOut);
        QFETCH(bool, printed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('赵六', '销售部')")));
        if (!stockOut.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {stockOut}));
        registerSaleForms(t.g());
        sales::SalesBill f(t.g());
        ptest::open(t, f);
        f.header().department = QStringLiteral("销售部");
        // Assigning the header field does not raise the change event of the department box, so its
        // handler is called by hand, as choosing a department in the window would do.
        f.departmentBoxChange();
        f.header().handler = QStringLiteral("赵六");
        f.header().store = kStore;
        f.header().extra.insert(QStringLiteral("sk_department"), QStringLiteral("销售部"));
        {
            plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), handsBack({QStringLiteral("K001")}));
            f.partnerBitBtnClick();
        }
        const QString number = f.header().number;
        // The form may already hold an empty line, and that one is used first. Only when no key
        // comes back is a line inserted, whose key is then written to the same variable.
        QString key = f.blankLine();
        if (key.isEmpty())
            f.insertBlankLine(&key);
        f.setCell(key, QStringLiteral("wz_code"), QStringLiteral("G1"));
        f.setCell(key, QStringLiteral("wz_num"), QStringLiteral("4"));
        f.setCell(key, QStringLiteral("wz_price"), QStringLiteral("2.5"));
        // Messages from entering the bill are dropped here, so that the checks below see only what
        // saving and printing have shown.
        t.dialogs().reset();
        RecordingPrintOutput out;
        {
            PrintOutputScope scope(&out);
            QCOMPARE(f.printBill(form), printed);
        }
        // The bill has to be in the database after a print and must not be there after a refusal.
        // The number was taken before printing, so the test also covers a bill stored under
        // another number.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name where code=?"), {number}).toInt(), printed ? 1 : 0);
        if (!printed) {
            // After a refusal nothing may have been printed, the user must have been told why, and
            // the form keeps its number with the bill still open.
            QVERIFY(out.jobs().isEmpty());
            QVERIFY2(t.dialogs().shownTexts().join(u' ').contains(QStringLiteral("数量超出库存,不能存盘")), qPrintable(shown(t)));
            QCOMPARE(f.header().number, number);
            return;
        }
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(out.jobs().size(), 1);
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        QVERIFY2(text.contains(QStringLiteral("东方商行")) && text.contains(QStringLiteral("六角螺丝")), qPrintable(text));
        // The blank lines of the report never reach the stored bill.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=?"), {number}).toInt(), 1);
    }

    // Through the window: "打印" pops the menu up with its seven entries; the
    // last one, chosen by the keyboard, stores the sale and previews it in
    // English.
    void theWindowPrintsInEnglish()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedSales(t));
        QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('赵六', '销售部')")));
        t.g().setOperator(kSuper);
        registerSaleForms(t.g());
        TshowForm f(t.g());
        f.FormActivate();
        f.show();
        QStringList captions;
        for (const QAction* a : f.PopupMenu1->actions())
            captions << a->text();
        // The order matters as well as the wording, because the keyboard step below picks the last
        // entry by its position.
        QCOMPARE(captions, (QStringList{"打印(A4)", "打印(22X14)", "打印(22X15)", "打印(22X9)", "打印(含税a4)", "打印(22x14_1)", "打印(英文)"}));
        f.departmentBox->setEditText(QStringLiteral("销售部"));
        // The number is read after the department is entered and before printing, while the form
        // still shows the new bill.
        const QString number = f.CodeEdit->text();
        f.name1Box->setEditText(QStringLiteral("赵六"));
        f.storeBox->setEditText(kStore);
        f.comboBox(QStringLiteral("sk_department"))->setEditText(QStringLiteral("销售部"));
        {
            plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), handsBack({QStringLiteral("K001")}));
            QTest::mouseClick(f.partnerBitBtn, Qt::LeftButton);
        }
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("4")));
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_price"), QStringLiteral("2.5")));
        t.dialogs().reset();
        RecordingPrintOutput out;
        // Unlike in the menu test, the scope lasts to the end of the function: the print follows
        // from a menu choice and is waited for, so the output has to stay in place meanwhile. It
        // is declared after the recorder and so ends before it.
        PrintOutputScope scope(&out);
        QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
        // The popup may open only once events are processed, and keys sent before it is visible
        // would be lost, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(f.PopupMenu1->isVisible(), testwait::limitMs());
        // In a menu with no entry selected, Up goes to the last one, here 打印(英文). An entry added
        // behind it would make this test print another layout.
        QTest::keyClick(f.PopupMenu1, Qt::Key_Up);
        QTest::keyClick(f.PopupMenu1, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(out.jobs().size(), 1, testwait::limitMs());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {number}).toString(), QStringLiteral("K001"));
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        // The total of the typed line is 4 × 2.5 = 10, shown with the sign of the default
        // currency. The sign in the price caption confirms that the English layout was chosen.
        QVERIFY2(text.contains(number) && text.contains(QStringLiteral("Price(HK$)")) && text.contains(QStringLiteral("HK$10")),
                 qPrintable(text));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc makes for it has to be
// included here, after the class is complete.
QTEST_MAIN(TestShowPrint)
#include "tst_show_print.moc"
