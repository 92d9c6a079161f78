// The printed stock-in bill: the three layouts written to PDF and read back,
// printing a stored bill and the bill on screen, long bills, the registry.
#include "pdf_text.h"
#include "platform/forms.h"
#include "purchasing/bill.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cinprint.h"
#include "testdb.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

using stockin_print::Format;
using namespace plat::print;

Q_DECLARE_METATYPE(stockin_print::Format)

namespace {

const QString kNumber = QStringLiteral("CG-2603010001");
const QString kFooter = QStringLiteral("样本页脚文字");

QVariantMap line(const QString& goods, double num, double price, const QString& remark = QString())
{
    const bill::LineMoney m = bill::lineMoney(num, price, 0);
    return {{QStringLiteral("wz_code"), goods},       {QStringLiteral("wz_num"), num},      {QStringLiteral("wz_price"), price},
            {QStringLiteral("tax_rate"), 0.0},        {QStringLiteral("remark"), remark},   {QStringLiteral("wz_money"), m.wz_money},
            {QStringLiteral("tax_money"), m.tax_money}, {QStringLiteral("all_money"), m.all_money}};
}

// The goods, the supplier, the own company and the footer setting.
bool fixture(TestDb& t)
{
    QSettings ini(QDir(t.dir()).filePath(QStringLiteral("program.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("display/footer"), kFooter);
    ini.sync();
    return t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G1', '六角螺丝', 'M6', '个'), "
                                 "('G2', '平垫圈', 'D8', '片')")) &&
           t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00001', '华东五金有限公司')")) &&
           t.exec(QStringLiteral("insert into mycompany (unitname, address, email, tel, fax) values "
                                 "('样本公司', '上海市中山路1号', 'jc@example.com', '021-12345678', '021-87654321')")) &&
           t.exec(QStringLiteral("insert into userunit (userunit) values ('本公司')"));
}

bill::Bill stockIn(const QString& number, const QList<QVariantMap>& lines)
{
    bill::Bill b;
    b.number = number;
    b.department = QStringLiteral("采购部");
    b.date = QDate(2026, 3, 1);
    b.store = QStringLiteral("一号仓库");
    b.header = {{QStringLiteral("input_date"), QDate(2026, 3, 1)}, {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("李四")}, {QStringLiteral("gfdm"), QStringLiteral("C00001")},
                {QStringLiteral("explain"), QStringLiteral("月初进货")}};
    b.lines = lines;
    return b;
}

// A bill of 1234.5: 100 × 10 and 469 × 0.5.
bool saveBill(TestDb& t)
{
    const bill::Saved s =
        bill::save(t.g(), bill::stockIn(), stockIn(kNumber, {line(QStringLiteral("G1"), 100, 10, QStringLiteral("加急")), line(QStringLiteral("G2"), 469, 0.5)}));
    if (!s.ok)
        qWarning() << s.error;
    return s.ok;
}

QString problems(TestDb& t) { return t.dialogs().problems().join(u'\n'); }

}  // namespace

class TestStockInPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachLayoutOnItsPaper_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList lines = {"六角螺丝", "M6", "100", "1000", "平垫圈", "D8", "片", "469", "0.5", "234.5"};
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
        QVERIFY(fixture(t));
        QVERIFY(saveBill(t));

        stockin_print::Printout p;
        QCOMPARE(stockin_print::storedPrintout(t.g(), kNumber, format, &p), stockin_print::Load::Found);
        const pdftext::Pdf pdf = pdftext::read(stockin_print::document(format, p), QDir(t.dir()).filePath(QStringLiteral("bill.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        QCOMPARE(pdf.pages, 1);
        QVERIFY2(pdftext::sameSize(pdf.pageMm, paperMm), qPrintable(QStringLiteral("%1 x %2 mm").arg(pdf.pageMm.width()).arg(pdf.pageMm.height())));
        for (const QString& s : present)
            QVERIFY2(pdf.text.contains(pdftext::squeezed(s)), qPrintable(QStringLiteral("missing %1 in:\n%2").arg(s, pdf.text)));
        for (const QString& s : absent)
            QVERIFY2(!pdf.text.contains(s), qPrintable(QStringLiteral("unexpected %1 in:\n%2").arg(s, pdf.text)));
    }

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
        QVERIFY(fixture(t));
        QVERIFY(saveBill(t));
        // Lines without quantity are not stored: a header alone.
        QVERIFY(bill::save(t.g(), bill::stockIn(), stockIn(QStringLiteral("CG-2603010002"), {line(QStringLiteral("G1"), 0, 1)})).ok);
        // What is stored prints, not what the goods master says today.
        QVERIFY(t.exec(QStringLiteral("update in_name set all_money=1234.5, explain='已入库' where code=?"), {kNumber}));
        QVERIFY(t.exec(QStringLiteral("update in_all set wz_price=10.5 where code=? and wz_code='G1'"), {kNumber}));
        QVERIFY(t.exec(QStringLiteral("update wzdm set ck_inprice=99")));

        RecordingPrintOutput out;
        if (!message.isEmpty())
            t.dialogs().expect(message);
        QCOMPARE(stockin_print::printStockIn(t.g(), number, Format::A4, out), message.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        if (!message.isEmpty()) {
            QVERIFY(out.jobs().isEmpty());
            return;
        }
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(out.last().kind, RecordingPrintOutput::Job::Kind::Preview);
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        QVERIFY2(text.contains(QStringLiteral("10.5")) && text.contains(QStringLiteral("已入库")) &&
                     text.contains(QStringLiteral("￥1234.5元")) && !text.contains(QStringLiteral("99")),
                 qPrintable(text));
    }

    void printingTheBillOnScreen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        WorkTable w(t.g(), QStringLiteral("IN1"));
        QVERIFY(w.ok());
        RecordingPrintOutput out;
        stockin_print::BillHeader h;
        h.number = QStringLiteral("CG-2603010005");
        h.date = QDate(2026, 3, 1);
        h.store = QStringLiteral("二号仓库");
        h.supplier = QStringLiteral("华东五金有限公司");
        h.department = QStringLiteral("工程部");
        h.handler = QStringLiteral("王五");
        h.total = 100;

        // No line: nothing to print.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        QVERIFY(!stockin_print::printStockIn(t.g(), w.name(), h, Format::Bill22x9, out));
        QVERIFY(out.jobs().isEmpty());

        // Every line prints, the blank one too.
        const QString ws = t.db().tableSql(w.name());
        QVERIFY(t.exec(QStringLiteral("insert into %1 (wz_code, wz_name, wz_num, wz_price, all_money) values ('G1', '六角螺丝', 10, 10, 100)").arg(ws)));
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, tax_rate) values ('', 0)").arg(ws)));
        QVERIFY(stockin_print::printStockIn(t.g(), w.name(), h, Format::Bill22x9, out));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        const Document& doc = out.last().doc;
        QVERIFY(pdftext::sameSize(doc.page.paperMm(), QSizeF(220, 90)));
        QSet<int> detailRows;
        for (const Placed& p : doc.pages.first().items)
            if (p.band == BandKind::Detail)
                detailRows.insert(p.row);
        QCOMPARE(detailRows, (QSet<int>{0, 1}));
        const QString text = doc.pages.first().texts().join(u' ');
        for (const QString& s : {QStringLiteral("CG-2603010005"), QStringLiteral("二号仓库"), QStringLiteral("工程部"), QStringLiteral("王五"),
                                 QStringLiteral("2026-03-01"), QStringLiteral("￥100元"), QStringLiteral("壹佰元整")})
            QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
    }

    void aLongBillNamesItselfOnEveryPage()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QList<QVariantMap> lines;
        for (int i = 0; i < 30; ++i)
            lines << line(i % 2 ? QStringLiteral("G1") : QStringLiteral("G2"), i + 1, 1);
        QVERIFY(bill::save(t.g(), bill::stockIn(), stockIn(kNumber, lines)).ok);
        for (Format f : {Format::A4, Format::Bill22x14, Format::Bill22x9}) {
            stockin_print::Printout p;
            QCOMPARE(stockin_print::storedPrintout(t.g(), kNumber, f, &p), stockin_print::Load::Found);
            const Document doc = stockin_print::document(f, p);
            int details = 0;
            int summaries = 0;
            for (int i = 0; i < doc.pageCount(); ++i) {
                const QStringList texts = doc.pages[i].texts();
                QVERIFY2(texts.contains(QStringLiteral("页码 %1").arg(i + 1)), qPrintable(texts.join(u' ')));
                // The 22×9 slip repeats the bill's header above its captions.
                if (f == Format::Bill22x9)
                    QVERIFY2(texts.contains(kNumber), qPrintable(texts.join(u' ')));
                for (const Placed& item : doc.pages[i].items) {
                    QVERIFY2(item.rect.bottom() <= doc.page.paperMm().height() - doc.page.margins.bottom() + 0.01,
                             qPrintable(item.text));
                    details += item.band == BandKind::Detail && item.text == QStringLiteral("个");
                    summaries += item.band == BandKind::Summary && item.text.startsWith(QStringLiteral("￥"));
                }
            }
            QVERIFY(f == Format::A4 || doc.pageCount() > 1);
            QCOMPARE(details, 15);
            QCOMPARE(summaries, 1);
        }
    }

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
        QVERIFY(fixture(t));
        QVERIFY(saveBill(t));
        registerStockInPrintForms(t.g());
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        const std::optional<int> shown = plat::forms().showModal(form, {{QStringLiteral("code"), kNumber}});
        QVERIFY(shown && *shown == 1);
        QCOMPARE(out.jobs().size(), 1);
        QVERIFY(pdftext::sameSize(out.last().doc.page.paperMm(), paperMm));
        QCOMPARE(out.last().doc.name, QStringLiteral("进仓单打印"));
    }
};

QTEST_MAIN(TestStockInPrint)
#include "tst_stockin_print.moc"
