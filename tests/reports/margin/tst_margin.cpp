// The gross margin reports without a window: the cost price and the
// figures of both reports over one table of cases, every grouping over one
// fixture (keys, empty keys, names, categories, returns, the goods filter,
// the goods master's price), the checks, a loss, the printed lists and the
// files, and the statements a run takes.
#include "listing/list.h"
#include "listing/ui/list_print.h"
#include "margin_fixture.h"
#include "pdf_text.h"
#include "pictures.h"
#include "platform/csv.h"
#include "platform/print/output.h"
#include "platform/print/render.h"

#include <QtTest>

using namespace margintest;
using margin::Mode;

namespace {

const QString kG1 = QStringLiteral("G1,螺丝,M6,个,");

// The lines of a case, "num:money[:flags]" separated by ";", each its own
// bill of K001 by 张三 on 15 March unless a flag says otherwise: f on the
// from-date, t on the to-date, b the day before the from-date, a the day
// after the to-date, n without a header, o its header dated in February,
// w a weight bill's line (no sub-kind), r stored without a discount.
bool sell(TestDb& t, const QString& lines)
{
    int bill = 0;
    for (const QString& text : lines.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = text.split(u':');
        const QString flags = parts.value(2);
        Line l;
        l.code = QStringLiteral("S%1").arg(++bill);
        l.goods = QStringLiteral("G1");
        l.num = parts.value(0).toDouble();
        l.money = parts.value(1).toDouble();
        if (flags.contains(u'f'))
            l.date = kFrom;
        if (flags.contains(u't'))
            l.date = kTo;
        if (flags.contains(u'b'))
            l.date = kFrom.addDays(-1);
        if (flags.contains(u'a'))
            l.date = kTo.addDays(1);
        if (flags.contains(u'w'))
            l.type1.clear();
        if (flags.contains(u'r'))
            l.rate = QVariant(QMetaType(QMetaType::Double));
        if (!line(t, false, l))
            return false;
        if (flags.contains(u'n'))
            continue;
        const QDate day = flags.contains(u'o') ? QDate(2024, 2, 20) : l.date;
        if (!header(t, false, l.code, day, QStringLiteral("K001"), QStringLiteral("张三")))
            return false;
    }
    return true;
}

// The stock-in lines of a case, "num:money" separated by ";", of G1.
bool buy(TestDb& t, const QString& lines)
{
    for (const QString& text : lines.split(u';', Qt::SkipEmptyParts))
        if (!stockIn(t, QStringLiteral("G1"), text.section(u':', 0, 0).toDouble(), text.section(u':', 1, 1).toDouble()))
            return false;
    return true;
}

// The three totals as the boxes show them: sales/cost/margin.
QString totalsOf(const listing::List& l)
{
    const QList<listing::Total>& totals = l.spec().totals;
    QStringList byColumn;
    for (const char* column : {"wz_show", "wz_in", "margin"})
        for (int i = 0; i < totals.size(); ++i)
            if (totals.at(i).column == QLatin1String(column))
                byColumn << l.totalText(i);
    return byColumn.join(u'/');
}

}  // namespace

class TestMargin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One table through both reports: the analysis' goods row and the
    // customer summary's row of G1 (quantity, sales, cost, margin, rate);
    // "-" where the report shows no row.
    void figures_data()
    {
        QTest::addColumn<QString>("bought");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("analysed");
        QTest::addColumn<QString>("summed");
        QTest::newRow("bought twice, sold 3 for 45") << "10:100;10:120" << "3:45" << "3,45,33,12,26.67%" << "3,45,33,12,27%";
        QTest::newRow("10.00 for 3 units") << "3:10" << "2:20" << "2,20,6.66,13.34,66.7%" << "2,20,6.67,13.33,67%";
        QTest::newRow("a half cent goes to even") << "4:5" << "0.5:1" << "0.5,1,0.62,0.38,38%" << "0.5,1,0.62,0.38,38%";
        QTest::newRow("never stocked in") << "" << "2:30" << "2,30,0,30,100%" << "2,30,0,30,100%";
        QTest::newRow("stock-in quantities summing to 0") << "5:50;-5:-40" << "2:30" << "2,30,0,30,100%" << "2,30,0,30,100%";
        QTest::newRow("sales cancelling") << "1:10" << "2:30;-2:-30" << "0,0,0,0,0%" << "0,0,0,0,0%";
        QTest::newRow("a loss") << "1:10" << "2:15" << "2,15,20,-5,'-33.33%" << "2,15,20,-5,'-33%";
        QTest::newRow("both ends of the range, not beside them") << "1:10" << "1:20:f;1:20:t;1:20:b;1:20:a" << "2,40,20,20,50%"
                                                                << "2,40,20,20,50%";
        QTest::newRow("money 0 counts only in the summary") << "1:10" << "1:20;1:0" << "1,20,10,10,50%" << "2,20,20,0,0%";
        QTest::newRow("quantity 0 counts only in the analysis") << "1:10" << "1:20;0:5" << "1,25,10,15,60%" << "1,20,10,10,50%";
        QTest::newRow("a line without a header counts nowhere") << "1:10" << "1:20;1:20:n" << "1,20,10,10,50%" << "1,20,10,10,50%";
        // Most of the lines in the range: read along the goods, not a search a line.
        QTest::newRow("lines without a header among many count nowhere")
            << "1:10" << "1:20;1:20;1:20;1:20:n;1:20:n;1:20;1:20:n" << "4,80,40,40,50%" << "4,80,40,40,50%";
        QTest::newRow("a header outside the range") << "1:10" << "1:20;1:20:o" << "2,40,20,20,50%" << "1,20,10,10,50%";
        QTest::newRow("a weight bill's line and one without discount") << "1:10" << "1:20:w;1:20:r" << "2,40,20,20,50%" << "2,40,20,20,50%";
        QTest::newRow("nothing sold in the range") << "1:10" << "1:20:b" << "-" << "-";
    }

    void figures()
    {
        QFETCH(QString, bought);
        QFETCH(QString, sold);
        QFETCH(QString, analysed);
        QFETCH(QString, summed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(buy(t, bought));
        QVERIFY(sell(t, sold));

        listing::List goods(t.g(), margin::spec(Mode::Goods));
        const listing::Outcome a = goods.run(analysis(Mode::Goods));
        QCOMPARE(a.state, listing::Outcome::Done);
        QCOMPARE(csvRows(goods, t.dir()), analysed == u"-" ? QString() : kG1 + analysed);
        QCOMPARE(a.notes, analysed == u"-" ? QStringList{QStringLiteral("统计结果，无业务数据")} : QStringList());

        listing::List one(t.g(), margin::customerSpec());
        QCOMPARE(one.run(customer(kEast, QStringLiteral("K001"))).state, listing::Outcome::Done);
        QCOMPARE(csvRows(one, t.dir()), summed == u"-" ? QString() : kEast + u',' + kG1 + summed);
    }

    // Every grouping over one fixture: the file's rows, then the totals
    // (sales/cost/margin).  Returns count under their own number, their
    // customer and salesperson; a bill without customer or salesperson
    // groups under an empty key; letters of a goods code fold.
    void groupings_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("master");  // 按商品资料计算成本
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("totals");
        const int goods = int(Mode::Goods), bill = int(Mode::Bill), person = int(Mode::Salesperson), customer = int(Mode::Customer),
                  category = int(Mode::Category);
        QTest::newRow("goods") << goods << "" << false
                               << "G1,螺丝,M6,个,2,30,20,10,33.33%\nG2,垫圈,D8,片,6,15,9,6,40%\nG3,胶水,50%,瓶,2,16,10,6,37.5%" << "61/39/22";
        QTest::newRow("goods at the master's price") << goods << "" << true
                                                     << "G1,螺丝,M6,个,2,30,18,12,40%\nG2,垫圈,D8,片,6,15,0,15,100%\nG3,胶水,50%,瓶,2,16,12,4,25%"
                                                     << "61/30/31";
        QTest::newRow("goods filter on the model (规格), any case") << goods << "m6" << false << "G1,螺丝,M6,个,2,30,20,10,33.33%" << "30/20/10";
        QTest::newRow("goods filter on the code, in name order") << goods << "g" << false
                                                                 << "G2,垫圈,D8,片,6,15,9,6,40%\nG3,胶水,50%,瓶,2,16,10,6,37.5%\nG1,螺丝,M6,个,2,30,20,10,33.33%"
                                                                 << "61/39/22";
        QTest::newRow("a % typed is a %") << goods << "%" << false << "G3,胶水,50%,瓶,2,16,10,6,37.5%" << "16/10/6";
        QTest::newRow("goods filter on the name") << goods << "螺" << false << "G1,螺丝,M6,个,2,30,20,10,33.33%" << "30/20/10";
        QTest::newRow("bill") << bill << "" << false
                              << "R1,东方商行,-1,-15,-10,-5,33.33%\nS1,东方商行,6,40,26,14,35%\nS2,\"西城,商店\",3,31,20,11,35.48%\nS3,,2,5,3,2,40%"
                              << "61/39/22";
        QTest::newRow("salesperson") << person << "m6" << false << ",2,5,3,2,40%\n张三,5,25,16,9,36%\n李四,3,31,20,11,35.48%" << "61/39/22";
        QTest::newRow("customer") << customer << "" << false
                                  << ",,2,5,3,2,40%\nK001,东方商行,5,25,16,9,36%\nK002,\"西城,商店\",3,31,20,11,35.48%" << "61/39/22";
        QTest::newRow("category") << category << "" << false << "五金,8,45,29,16,35.56%\n化工,2,16,10,6,37.5%" << "61/39/22";
        QTest::newRow("category of the filtered goods") << category << "m6" << false << "五金,2,30,20,10,33.33%" << "30/20/10";
        QTest::newRow("category at the master's price") << category << "" << true << "五金,8,45,18,27,60%\n化工,2,16,12,4,25%" << "61/30/31";
        QTest::newRow("bill at the master's price")
            << bill << "" << true
            << "R1,东方商行,-1,-15,-9,-6,40%\nS1,东方商行,6,40,18,22,55%\nS2,\"西城,商店\",3,31,21,10,32.26%\nS3,,2,5,0,5,100%" << "61/30/31";
        QTest::newRow("customer at the master's price")
            << customer << "" << true << ",,2,5,0,5,100%\nK001,东方商行,5,25,9,16,64%\nK002,\"西城,商店\",3,31,21,10,32.26%" << "61/30/31";
    }

    void groupings()
    {
        QFETCH(int, mode);
        QFETCH(QString, find);
        QFETCH(bool, master);
        QFETCH(QString, rows);
        QFETCH(QString, totals);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(groupingWorld(t));
        listing::List l(t.g(), margin::spec(Mode(mode)));
        const listing::Outcome o = l.run(analysis(Mode(mode), find, master ? margin::kGoodsCost : margin::kAverageCost));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.error + o.message));
        QCOMPARE(csvRows(l, t.dir()), rows);
        QCOMPARE(totalsOf(l), totals);
        // The grid shows the rows written to the file, their sales adding up
        // to the total; no working table is kept.
        const plat::Rows& shown = l.result().rows;
        QCOMPARE(shown.size(), rows.isEmpty() ? 0 : rows.count(u'\n') + 1);
        const int show = shown.column(QStringLiteral("wz_show"));
        double sales = 0;
        for (qsizetype r = 0; r < shown.size(); ++r)
            sales += shown.value(r, show).toDouble();
        QCOMPARE(sales, totals.section(u'/', 0, 0).toDouble());
        QVERIFY(l.table().isEmpty());
    }

    // Per bill the rows of one number fold together whatever the letter
    // case of their lines and whether a sale or a return: shown as the
    // least spelling, the customer of the least spelling naming one, read
    // in date order (a short range among many lines) or in bill order.
    void billNumbersFold_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QString>("rows");
        const QString folded = QStringLiteral("S9,\"西城,商店\",3,31,20,11,35.48%\nX1,\"西城,商店\",1,15,10,5,33.33%");
        QTest::newRow("a wide range, in bill order") << false << folded + QStringLiteral("\nZ1,东方商行,30,360,300,60,16.67%");
        QTest::newRow("a short range among many lines, by date") << true << folded;
    }

    void billNumbersFold()
    {
        QFETCH(bool, narrow);
        QFETCH(QString, rows);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(stockIn(t, QStringLiteral("G1"), 10, 100) && stockIn(t, QStringLiteral("G3"), 2, 10));
        QVERIFY(header(t, false, QStringLiteral("S9"), kDay, QStringLiteral("K002"), QStringLiteral("李四")));
        QVERIFY(line(t, false, {QStringLiteral("s9"), QStringLiteral("G1"), 1, 15}) && line(t, false, {QStringLiteral("S9"), QStringLiteral("G3"), 2, 16}));
        QVERIFY(header(t, false, QStringLiteral("X1"), kDay, QStringLiteral("K002"), QStringLiteral("李四")));
        QVERIFY(line(t, false, {QStringLiteral("X1"), QStringLiteral("G1"), 2, 30}));
        QVERIFY(header(t, true, QStringLiteral("x1"), kDay, QStringLiteral("K001"), QStringLiteral("张三")));
        QVERIFY(line(t, true, {QStringLiteral("x1"), QStringLiteral("G1"), 1, 15}));
        // Many lines earlier: the day alone holds few of them.
        const QDate before = kDay.addDays(-40);
        QVERIFY(header(t, false, QStringLiteral("Z1"), before, QStringLiteral("K001"), QStringLiteral("张三")));
        for (int i = 0; i < 30; ++i)
            QVERIFY(line(t, false, {QStringLiteral("Z1"), QStringLiteral("G1"), 1, 12, before}));
        listing::List l(t.g(), margin::spec(Mode::Bill));
        const listing::Outcome o = l.run(analysis(Mode::Bill, {}, margin::kAverageCost, narrow ? kDay : before, kDay));
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.error + o.message));
        QCOMPARE(csvRows(l, t.dir()), rows);
    }

    // The checks in their order, before any statement; the result shown
    // stays as it was.
    void checks_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("choice");  // the mode box, or the customer's name
        QTest::addColumn<QString>("message");
        const QString goods = margin::modeCaptions().first();
        QTest::newRow("dates before the mode") << false << kTo.addDays(1) << "" << "开始日期>截至日期,请重新选择日期";
        QTest::newRow("no mode") << false << kTo << "" << "请选择查询方式";
        QTest::newRow("a mode not in the list") << false << kTo << "按仓库查询" << "请选择查询方式";
        QTest::newRow("one day is a range") << false << kTo << goods << "";
        QTest::newRow("summary: dates before the customer") << true << kTo.addDays(1) << "" << "请重新选择日期";
        QTest::newRow("summary: no customer") << true << kFrom << "" << "客户名称不能为空，请选择客户名称";
        QTest::newRow("summary: one day") << true << kTo << kEast << "";
    }

    void checks()
    {
        QFETCH(bool, summary);
        QFETCH(QDate, from);
        QFETCH(QString, choice);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        listing::List l(t.g(), summary ? margin::customerSpec() : margin::spec(Mode::Goods));
        listing::Criteria c = summary ? customer(choice, QString(), from, kTo) : analysis(Mode::Goods, QString(), margin::kAverageCost, from, kTo);
        if (!summary)
            c.set(QStringLiteral("query"), choice);
        QVERIFY(l.open());
        const qint64 before = t.db().statementCount();
        const listing::Outcome o = l.run(c);
        QCOMPARE(o.message, message);
        QCOMPARE(o.state, message.isEmpty() ? listing::Outcome::Done : listing::Outcome::Refused);
        if (!message.isEmpty())
            QCOMPARE(t.db().statementCount(), before);
    }

    // Each layout to PDF read back: its title, the range, its rows and the
    // three totals in figures and in capitals; a loss in capitals starts
    // with 负.
    void printouts_data()
    {
        QTest::addColumn<int>("mode");  // 5: the customer summary
        QTest::addColumn<QStringList>("wanted");
        const QStringList common = {QStringLiteral("统计日期"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                                    QStringLiteral("本单位地址：上海市中山路1号"), QStringLiteral("小计：")};
        QTest::newRow("goods") << int(Mode::Goods)
                               << common + QStringList{QStringLiteral("本公司商品销售毛利表"), QStringLiteral("统计日期从"), QStringLiteral("G1螺丝M6个30201033.33%"),
                                                        QStringLiteral("￥61元"), QStringLiteral("￥39元"), QStringLiteral("￥22元"),
                                                        QStringLiteral("销售金额合计(大写)：陆拾壹元整"), QStringLiteral("成本合计(大写)：叁拾玖元整"),
                                                        QStringLiteral("毛利合计(大写)：贰拾贰元整")};
        QTest::newRow("bill") << int(Mode::Bill)
                              << common + QStringList{QStringLiteral("本公司每笔销售单毛利表"), QStringLiteral("统计日期：从"), QStringLiteral("R1东方商行-15-10-533.33%"),
                                                       QStringLiteral("S2西城,商店31201135.48%"), QStringLiteral("￥61元")};
        QTest::newRow("salesperson") << int(Mode::Salesperson)
                                     << common + QStringList{QStringLiteral("本公司业务员销售毛利表"), QStringLiteral("销售数量"), QStringLiteral("张三52516936%"),
                                                              QStringLiteral("￥22元")};
        QTest::newRow("customer") << int(Mode::Customer)
                                  << common + QStringList{QStringLiteral("本公司客户销售毛利表"), QStringLiteral("东方商行2516936%"), QStringLiteral("￥39元")};
        QTest::newRow("category") << int(Mode::Category)
                                  << common + QStringList{QStringLiteral("本公司商品类别毛利表"), QStringLiteral("五金845291635.56%"),
                                                           QStringLiteral("陆拾壹元整")};
        QTest::newRow("customer summary") << 5
                                          << common + QStringList{QStringLiteral("本公司各客户销售明细表"), QStringLiteral("客户名称:东方商行"),
                                                                   QStringLiteral("G1螺丝M6个230201033%"), QStringLiteral("G2垫圈D8片4106440%"),
                                                                   QStringLiteral("￥40元"), QStringLiteral("26元"), QStringLiteral("￥14元"),
                                                                   QStringLiteral("毛利合计(大写)：壹拾肆元整")};
    }

    void printouts()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, wanted);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(groupingWorld(t));
        const bool summary = mode == 5;
        listing::List l(t.g(), summary ? margin::customerSpec() : margin::spec(Mode(mode)));
        QCOMPARE(l.run(summary ? customer(kEast, QStringLiteral("K001")) : analysis(Mode(mode))).state, listing::Outcome::Done);
        plat::print::RecordingPrintOutput printed;
        QVERIFY(listing::print(l, printed));
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("margin.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        PTEST_VERIFY(pdftext::missing(pdf.text, wanted));
        ptest::keepPicture(plat::print::renderPage(printed.last().doc, 0, 100),
                           QStringLiteral("margin_print_%1_").arg(mode) + TestDb::backendName());
    }

    // A loss: the margin below zero, its rate with a minus, 负 in capitals,
    // on screen, in the file and on paper, in both reports.
    void aLoss()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(buy(t, QStringLiteral("1:10")));
        QVERIFY(sell(t, QStringLiteral("2:15.5")));
        for (const bool summary : {false, true}) {
            listing::List l(t.g(), summary ? margin::customerSpec() : margin::spec(Mode::Goods));
            QCOMPARE(l.run(summary ? customer(kEast, QStringLiteral("K001")) : analysis(Mode::Goods)).state, listing::Outcome::Done);
            QCOMPARE(totalsOf(l), QStringLiteral("15.5/20/-4.5"));
            QVERIFY(csvRows(l, t.dir()).endsWith(summary ? QStringLiteral(",-4.5,'-29%") : QStringLiteral(",-4.5,'-29.03%")));
            plat::print::RecordingPrintOutput printed;
            QVERIFY(listing::print(l, printed));
            const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("loss.pdf")));
            PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("毛利合计(大写)：负肆元伍角"), QStringLiteral("-4.5")}));
        }
    }

    // The analysis refuses to print nothing; the customer summary prints an
    // empty result with its frame and totals 0.
    void printingNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        listing::List goods(t.g(), margin::spec(Mode::Goods));
        QCOMPARE(goods.run(analysis(Mode::Goods)).state, listing::Outcome::Done);
        plat::print::RecordingPrintOutput printed;
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        QVERIFY(!listing::print(goods, printed));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        listing::List one(t.g(), margin::customerSpec());
        QCOMPARE(one.run(customer(kWest, QStringLiteral("K002"))).state, listing::Outcome::Done);
        QVERIFY(listing::print(one, printed));
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("empty.pdf")));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("客户名称:西城,商店"), QStringLiteral("本单位电话：021-12345678"), QStringLiteral("￥0元"),
                                                 QStringLiteral("零元整")}));
    }

    // The files' header lines; a name with a comma is one field.
    void csvFiles_data()
    {
        QTest::addColumn<int>("mode");  // 5: the customer summary
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("row");  // the row of K002's bill, goods or customer
        QTest::newRow("goods") << int(Mode::Goods) << "商品代码,商品名称,规格/型号,计量单位,数量,销售金额,销售成本,毛利,毛利率"
                               << QStringList{"G3", "胶水", "50%", "瓶", "2", "16", "10", "6", "37.5%"};
        QTest::newRow("bill") << int(Mode::Bill) << "单号,客户,数量,销售金额,销售成本,毛利,毛利率"
                              << QStringList{"S2", "西城,商店", "3", "31", "20", "11", "35.48%"};
        QTest::newRow("salesperson") << int(Mode::Salesperson) << "业务员,数量,销售金额,销售成本,毛利,毛利率"
                                     << QStringList{"李四", "3", "31", "20", "11", "35.48%"};
        QTest::newRow("customer") << int(Mode::Customer) << "客户代码,客户名称,数量,销售金额,销售成本,毛利,毛利率"
                                  << QStringList{"K002", "西城,商店", "3", "31", "20", "11", "35.48%"};
        QTest::newRow("category") << int(Mode::Category) << "商品类别,数量,销售金额,销售成本,毛利,毛利率"
                                  << QStringList{"化工", "2", "16", "10", "6", "37.5%"};
        QTest::newRow("customer summary") << 5 << "客户,商品代码,商品名称,规格/型号,计量单位,数量,销售金额,销售成本,毛利,毛利率"
                                          << QStringList{"西城,商店", "G3", "胶水", "50%", "瓶", "2", "16", "10", "6", "38%"};
    }

    void csvFiles()
    {
        QFETCH(int, mode);
        QFETCH(QString, header);
        QFETCH(QStringList, row);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(groupingWorld(t));
        const bool summary = mode == 5;
        listing::List l(t.g(), summary ? margin::customerSpec() : margin::spec(Mode(mode)));
        QCOMPARE(l.run(summary ? customer(kWest, QStringLiteral("K002")) : analysis(Mode(mode))).state, listing::Outcome::Done);
        const QString path = QDir(t.dir()).filePath(QStringLiteral("file.csv"));
        QVERIFY(plat::exportCsv(path, l.spec().csv.header, l.csvRows()).done());
        plat::CsvTable back;
        QVERIFY(plat::readCsv(path, &back));
        QCOMPARE(back.header.join(u','), header);
        bool found = false;
        for (const QStringList& r : std::as_const(back.rows))
            found = found || r == row;
        QVERIFY2(found, qPrintable(csvText(l, t.dir())));
    }

    // A run takes as many statements for 1,000 lines as for 10, in every
    // grouping and in the customer summary.
    void statementsStayFew_data()
    {
        QTest::addColumn<int>("mode");  // 5: the customer summary
        for (int m = 0; m <= 5; ++m)
            QTest::newRow(m == 5 ? "customer summary" : qPrintable(margin::modeCaptions().at(m))) << m;
    }

    void statementsStayFew()
    {
        QFETCH(int, mode);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        const bool summary = mode == 5;
        listing::List l(t.g(), summary ? margin::customerSpec() : margin::spec(Mode(mode)));
        QVERIFY(l.open());
        qint64 taken[2] = {0, 0};
        const int counts[2] = {10, 1000};
        for (int i = 0; i < 2; ++i) {
            const int n = counts[i];
            // n lines over up to 300 goods (on PostgreSQL a few looked up, many in one
            // grouped pass) and n/5 bills of two customers, each goods stocked in.
            QVERIFY(t.exec(QStringLiteral("delete from show_all")) && t.exec(QStringLiteral("delete from show_name")) &&
                        t.exec(QStringLiteral("delete from in_all")));
            QVERIFY(t.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                          "insert into show_all (code, date1, wz_code, wz_num, wz_price, rate, wz_money, type1) "
                                          "select 'S' || (i / 5), ?, 'G' || (i % 300), 1, 2, 100, 2, '销售' from n"),
                           {n, kDay}));
            QVERIFY(t.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ?) "
                                          "insert into show_name (code, date1, xfdm, name1) select 'S' || i, ?, "
                                          "case when i % 2 = 0 then 'K001' else 'K002' end, '张三' from n"),
                           {n / 5, kDay}));
            QVERIFY(t.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 299) "
                                          "insert into in_all (code, date1, wz_code, wz_num, all_money) select 'IN' || i, ?, 'G' || i, 3, 4 from n"),
                           {kDay}));
            const qint64 before = t.db().statementCount();
            const listing::Outcome o = l.run(summary ? customer(kEast, QStringLiteral("K001")) : analysis(Mode(mode)));
            QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.error));
            QVERIFY(!l.result().rows.isEmpty());
            taken[i] = t.db().statementCount() - before;
        }
        QCOMPARE(taken[1], taken[0]);
        QVERIFY2(taken[0] <= 9, qPrintable(QString::number(taken[0])));
    }

    // A statement that fails is the run's failure, with the database's
    // message, and no result; the customer summary's stock-in sums unread
    // are said in its own words.
    void aFailedStatement_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");  // Blocked: the whole message (the database's words are not in it)
        QTest::newRow("the returns") << "toxf_all" << false << int(listing::Outcome::Failed) << "";
        QTest::newRow("the stock-in lines") << "in_all" << false << int(listing::Outcome::Failed) << "";
        QTest::newRow("the customers") << "xfdm" << false << int(listing::Outcome::Failed) << "";
        QTest::newRow("summary: the stock-in lines") << "in_all" << true << int(listing::Outcome::Blocked) << "删除数据库出错,恢复原来数据库";
        QTest::newRow("summary: the goods") << "wzdm" << true << int(listing::Outcome::Failed) << "";
    }

    void aFailedStatement()
    {
        QFETCH(QString, dropped);
        QFETCH(bool, summary);
        QFETCH(int, state);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(groupingWorld(t));
        QVERIFY(t.exec(QStringLiteral("drop table %1").arg(dropped)));
        listing::List l(t.g(), summary ? margin::customerSpec() : margin::spec(Mode::Bill));
        const listing::Outcome o = l.run(summary ? customer(kEast, QStringLiteral("K001")) : analysis(Mode::Bill));
        QCOMPARE(int(o.state), state);
        if (o.state == listing::Outcome::Blocked)
            QCOMPARE(o.message, message);
        else
            QVERIFY2(o.error.contains(dropped, Qt::CaseInsensitive), qPrintable(o.error));
        QVERIFY(l.result().rows.isEmpty());
    }
};

QTEST_MAIN(TestMargin)
#include "tst_margin.moc"
