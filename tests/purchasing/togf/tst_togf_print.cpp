// The printed purchase return: both layouts written to PDF and read back, the
// supplier's telephone and fax, a stored return and the return on screen,
// a long return on several pages, the registry's print forms.
#include "pdf_text.h"
#include "purchasing/togf_bill.h"
#include "platform/forms.h"
#include "bills/bill.h"
#include "purchasing/ui/ctogf.h"
#include "purchasing/ui/ctogfprint.h"
#include "bill_fixture.h"

#include <QDir>
#include <QSqlField>
#include <QtTest>

using togf_print::Format;
using namespace plat::print;
using namespace ptest;

// addColumn<Format> and QFETCH pass the layout through Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(togf_print::Format)

namespace {

const QString kNumber = QStringLiteral("gfdmCG-2603010001");

// A return's line: its one amount holds the tax.
QVariantMap returnLine(const QString& goods, double num, double price, double rate)
{
    // No name, specification or unit is given here: the line holds the goods' code alone, yet the
    // sheet is expected to show 六角螺丝, M6 and 个 for G1.
    return {{QStringLiteral("wz_code"), goods},   {QStringLiteral("wz_num"), num},
            {QStringLiteral("wz_price"), price},  {QStringLiteral("tax_rate"), rate},
            {QStringLiteral("remark"), QString()}, {QStringLiteral("wz_money"), bill::inclusiveMoney(num, price, rate)}};
}

// The supplier C00001 华南五金 with its address, telephone, fax and contact.
bool fixture(TestDb& t)
{
    // The suppliers of the shared master data are replaced as a whole, not added to, so C00001 is
    // the one supplier here. The fields stand in the order code, name, address, telephone, fax,
    // contact, and the expected texts below repeat them.
    MasterData m = printouts();
    m.suppliers = {{"C00001", "华南五金", "广州市天河路1号", "020-1111", "020-2222", "王经理"}};
    return seed(t, m);
}

bill::Bill purchaseReturn(const QString& number, const QList<QVariantMap>& lines)
{
    // The explain text comes out as 备注 on the sheet. Changing it or the warehouse means changing
    // the expected strings of eachLayoutOnItsPaper too.
    return enteredBill(number, QDate(2026, 3, 1), QStringLiteral("一号仓库"), lines,
                       {{QStringLiteral("explain"), QStringLiteral("质量问题")}, {QStringLiteral("in_code"), QStringLiteral("IN-1")}});
}

// A return of 26.32: 4 × 2.5 at 17% (11.7) and 10 × 1.25 at 17% (14.625, to the even cent 14.62).
bool saveReturn(TestDb& t)
{
    // The total is the sum of the rounded lines, 11.7 + 14.62 = 26.32. The sheet has to show it
    // twice, in figures and in words as 贰拾陆元叁角贰分.
    return storeBill(t.g(), purchasing::purchaseReturn(),
                     purchaseReturn(kNumber, {returnLine(QStringLiteral("G1"), 4, 2.5, 17), returnLine(QStringLiteral("G2"), 10, 1.25, 17)}));
}

}  // namespace

// Tests that read or store bills open a TestDb of their own and seed it, so no row depends on what
// another one stored. Where printing itself is tested, a RecordingPrintOutput keeps the job
// instead of showing it, and refusals are met by dialogs announced beforehand.
class TestTogfPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each test function and each data row. The registry outlives a test,
    // while the forms registered in theRegistryPrintsAStoredReturn were given the g() of a TestDb
    // local to that test. They are taken out by name, also after tests that registered none.
    void cleanup()
    {
        for (const char* form : {"TtogfForm", "Ttogf_inForm", "TtogfprintForm", "Ttogfprint1Form"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    void eachLayoutOnItsPaper_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QSizeF>("paperMm");
        // Paper sizes are in millimetres, width first: both layouts are wider than they are high.
        QTest::newRow("A4 landscape") << Format::A4 << QSizeF(297, 210);
        QTest::newRow("22X14") << Format::Bill22x14 << QSizeF(210, 140);
    }
    void eachLayoutOnItsPaper()
    {
        QFETCH(Format, format);
        QFETCH(QSizeF, paperMm);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QVERIFY(saveReturn(t));

        togf_print::Printout p;
        // The result is checked before the document is built, because p holds a return to print
        // only when the load reports Found.
        QCOMPARE(togf_print::storedPrintout(t.g(), kNumber, &p), togf_print::Load::Found);
        const Document doc = togf_print::document(format, p);
        QCOMPARE(doc.page.margins, QMarginsF(10, 10, 10, 10));
        // The document is written to a real PDF in the test database's own folder and read back,
        // so the checks below are made on the finished file: one page, of the expected size, with
        // the expected texts.
        const pdftext::Pdf pdf = pdftext::read(doc, QDir(t.dir()).filePath(QStringLiteral("return.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, paperMm));
        // The texts are compared without spaces, so the cells of a table row run together.
        // "G1六角螺丝M6个42.51711.7" is code G1, name 六角螺丝, specification M6, unit 个, quantity 4, price
        // 2.5, rate 17 and amount 11.7.
        const QStringList present = {"本公司进货退货退款单",
                                     "退货单号：" + kNumber,
                                     "退货日期：2026-03-01",
                                     "出仓仓库：一号仓库",
                                     "客户单位:华南五金",
                                     "电话传真:020-1111/020-2222",
                                     "联系人:王经理",
                                     "客户地址:广州市天河路1号",
                                     "经手人：张三",
                                     "商品代码商品名称商品规格单位数量单价税率金额",
                                     "G1六角螺丝M6个42.51711.7",
                                     "G2平垫圈D8片101.251714.62",
                                     "金额合计：￥26.32元",
                                     "大写金额：贰拾陆元叁角贰分",
                                     "本单位地址：上海市中山路1号",
                                     "e-mail：jc@example.com",
                                     "本单位电话：021-12345678",
                                     "传真：021-87654321",
                                     "开单人：李四",
                                     "备注：质量问题",
                                     kFooter,
                                     "页码1"};
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
        // A look at the sheet: JXC_PRINT_PNG_DIR=/tmp writes it there.
        const QString pngDir = qEnvironmentVariable("JXC_PRINT_PNG_DIR");
        // The page is rendered in any case, so a sheet that cannot be drawn fails the test even
        // when no folder is set. The variable decides only whether the picture is kept.
        const QImage page = renderPage(doc, 0, 100);
        QVERIFY(!page.isNull());
        if (!pngDir.isEmpty())
            QVERIFY(page.save(QDir(pngDir).filePath(format == Format::A4 ? QStringLiteral("togf_a4.png") : QStringLiteral("togf_22x14.png"))));
    }

    void supplierTelephoneAndFax_data()
    {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("tel1");
        // The slash belongs between two numbers only: without a fax the telephone stands alone,
        // and with neither the text is empty rather than a lone "/".
        QTest::newRow("both") << "020-1111" << "020-2222" << "020-1111/020-2222";
        QTest::newRow("no fax") << "020-1111" << "" << "020-1111";
        QTest::newRow("neither") << "" << "" << "";
    }
    void supplierTelephoneAndFax()
    {
        QFETCH(QString, tel);
        QFETCH(QString, fax);
        QSqlRecord supplier;
        // The fields have to be appended before they are given values, since QSqlRecord::setValue
        // does nothing for a name the record does not hold.
        for (const char* c : {"tel", "fax"})
            supplier.append(QSqlField(QString::fromLatin1(c), QMetaType(QMetaType::QString)));
        supplier.setValue(QStringLiteral("tel"), tel);
        supplier.setValue(QStringLiteral("fax"), fax);
        // Header and company are left empty: tel1 is made from the supplier's record alone, so no
        // database is needed.
        const QVariantMap labels = togf_print::labels(bill::Header(), bill_print::Company(), supplier);
        QTEST(labels.value(QStringLiteral("tel1")).toString(), "tel1");
    }

    void printingAStoredReturn_data()
    {
        QTest::addColumn<QString>("number");
        // An empty message also stands for success: printReturn is expected to return true exactly
        // in that row.
        QTest::addColumn<QString>("message");  // empty: the preview is shown
        QTest::newRow("stored") << kNumber << QString();
        QTest::newRow("not stored") << QStringLiteral("gfdmCG-2603019999") << QStringLiteral("没有你要查找的进货单");
        QTest::newRow("stored without lines") << QStringLiteral("gfdmCG-2603010002") << QStringLiteral("没有数据，不能打印");
    }
    void printingAStoredReturn()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QVERIFY(saveReturn(t));
        // The only line of this return has quantity 0, which leaves nothing to print although the
        // header is stored.
        QVERIFY(storeBill(t.g(), purchasing::purchaseReturn(), purchaseReturn(QStringLiteral("gfdmCG-2603010002"), {returnLine(QStringLiteral("G1"), 0, 1, 0)})));
        // What is stored prints, not what the goods master or the supplier say today.
        QVERIFY(t.exec(QStringLiteral("update togf_name set explain='已退回' where code=?"), {kNumber}));
        // Only the price of the stored line changes, from 2.5 to 2.75. Finding 2.75 on the sheet
        // shows that the price was read from togf_all.
        QVERIFY(t.exec(QStringLiteral("update togf_all set wz_price=2.75 where code=? and wz_code='G1'"), {kNumber}));
        // Each goods row now has the purchase price 99, so a 99 on the sheet would betray a price
        // taken from the goods master. The number ending in 9999 does not disturb this, as its row
        // returns before the text is searched.
        QVERIFY(t.exec(QStringLiteral("update wzdm set ck_inprice=99")));

        RecordingPrintOutput out;
        // The dialog comes up inside printReturn, so it has to be announced before the call.
        if (!message.isEmpty())
            t.dialogs().expect(message);
        QCOMPARE(togf_print::printReturn(t.g(), number, Format::A4, out), message.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        if (!message.isEmpty()) {
            // A refusal must leave no job behind, not even an empty page.
            QVERIFY(out.jobs().isEmpty());
            return;
        }
        QCOMPARE(out.jobs().size(), 1);
        // Texts are joined with a space, so the digits of neighbouring cells cannot run together
        // into a false 2.75 or 99.
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        QVERIFY2(text.contains(QStringLiteral("2.75")) && text.contains(QStringLiteral("已退回")) && !text.contains(QStringLiteral("99")),
                 qPrintable(text));
    }

    void printingTheReturnOnScreen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // The lines of a return on screen live in a work table, and this overload of printReturn
        // takes its name together with the header. Nothing here is saved as a bill.
        WorkTable w(t.g(), QStringLiteral("TOGF1"));
        QVERIFY(w.ok());
        bill::Header h;
        h.number = QStringLiteral("gfdm2603010005");
        h.date = QDate(2026, 3, 1);
        h.store = QStringLiteral("二号仓库");
        // The header has no telephone or contact. The code leads to them: 020-1111/020-2222 and
        // 王经理, expected below, come from the supplier's record.
        h.partnerCode = QStringLiteral("C00001");
        h.partner = QStringLiteral("华南五金");
        h.handler = QStringLiteral("王五");
        h.inputName = QStringLiteral("赵六");
        h.explain = QStringLiteral("尚未存盘");
        // The same amount as the line inserted below, 10 × 10 at 0 % = 100, so the printed total
        // and its words 壹佰元整 fit the lines.
        h.total = QStringLiteral("100");
        RecordingPrintOutput out;
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        // With the header complete and the work table still empty, the refusal can only be due to
        // the missing lines. The same call succeeds once a line is in.
        QVERIFY(!togf_print::printReturn(t.g(), w.name(), h, Format::Bill22x14, out));
        QVERIFY(out.jobs().isEmpty());

        // A table's name cannot be a bound value in SQL, so it is put into the text, in the form
        // tableSql gives it.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (wz_code, wz_name, wz_num, wz_price, tax_rate, wz_money) values "
                                      "('G1', '六角螺丝', 10, 10, 0, 100)")
                           .arg(t.db().tableSql(w.name()))));
        QVERIFY(togf_print::printReturn(t.g(), w.name(), h, Format::Bill22x14, out));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        const QString text = out.last().doc.pages.first().texts().join(u' ');
        PTEST_VERIFY(pdftext::missing(text, {QStringLiteral("gfdm2603010005"), QStringLiteral("二号仓库"), QStringLiteral("华南五金"),
                                            QStringLiteral("020-1111/020-2222"), QStringLiteral("王经理"), QStringLiteral("王五"),
                                            QStringLiteral("赵六"), QStringLiteral("尚未存盘"), QStringLiteral("六角螺丝"),
                                            QStringLiteral("￥100元"), QStringLiteral("壹佰元整")}));
    }

    void aLongReturnNamesItselfOnEveryPage()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QList<QVariantMap> lines;
        // Quantities run from 1 to 40 and the goods alternate, starting with G2. They start at 1
        // because a line of quantity 0 would not count as one.
        for (int i = 0; i < 40; ++i)
            lines << returnLine(i % 2 ? QStringLiteral("G1") : QStringLiteral("G2"), i + 1, 1, 0);
        QVERIFY(storeBill(t.g(), purchasing::purchaseReturn(), purchaseReturn(kNumber, lines)));
        for (Format f : {Format::A4, Format::Bill22x14}) {
            togf_print::Printout p;
            QCOMPARE(togf_print::storedPrintout(t.g(), kNumber, &p), togf_print::Load::Found);
            const Document doc = togf_print::document(f, p);
            // Without a second page the walk would prove nothing about repeated headings, so a
            // layout that fits on one sheet fails here.
            QVERIFY(doc.pageCount() > 1);
            const PageWalk walk = walkPages(doc, {kNumber, QStringLiteral("华南五金")});
            PTEST_VERIFY(walk.failure);
            // Both layouts must give the same 20 details and a single summary, however differently
            // they divide them over their pages.
            QCOMPARE(walk.details, 20);
            QCOMPARE(walk.summaries, 1);
        }
    }

    void theRegistryPrintsAStoredReturn_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::newRow("A4") << QStringLiteral("TtogfprintForm") << QSizeF(297, 210);
        QTest::newRow("22X14") << QStringLiteral("Ttogfprint1Form") << QSizeF(210, 140);
    }
    void theRegistryPrintsAStoredReturn()
    {
        QFETCH(QString, form);
        QFETCH(QSizeF, paperMm);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QVERIFY(saveReturn(t));
        registerPurchaseReturnForms(t.g());
        RecordingPrintOutput out;
        // The optional is tested before it is read, so a form that gave no result fails the check
        // instead of being dereferenced.
        const std::optional<int> shown = showPrintForm(form, kNumber, out);
        QVERIFY(shown && *shown == 1);
        QCOMPARE(out.jobs().size(), 1);
        // The form's name is all that tells the two rows apart, so the paper size shows that each
        // name leads to its own layout. The document's name is the same for both.
        QVERIFY(pdftext::sameSize(out.last().doc.page.paperMm(), paperMm));
        QCOMPARE(out.last().doc.name, QStringLiteral("进货退货退款单打印"));
    }
};

QTEST_MAIN(TestTogfPrint)
#include "tst_togf_print.moc"
