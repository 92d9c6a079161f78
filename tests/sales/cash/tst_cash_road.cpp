// The road from the login to a stored cash sale: log in, open "现款销售"
// from the menu past the rights and the master-data gate, choose the
// customer and the goods, give the quantity in the line editor, "存盘"; the
// bill, its lines, its receipt row and the lowered stock are stored, and
// the A4 print of the stored bill reads back from its PDF.
#include "bills/ui/line_editor_form.h"
#include "core/menu.h"
#include "pdf_text.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "sales/ui/cshow_xk.h"
#include "bill_fixture.h"
#include "../road/sales_road.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using salesroad::road;

namespace {

// After the save the day's last bill is shown, the one just stored; its
// A4 print goes to `out`.
std::function<bool(TbillForm&)> printStored(plat::print::RecordingPrintOutput* out)
{
    return [out](TbillForm& f) {
        if (f.bill().loadedNumber() != road().saved) {
            road().failure = QStringLiteral("shown after the save: ") + f.bill().loadedNumber();
            return false;
        }
        plat::print::PrintOutputScope scope(out);
        f.print(QStringLiteral("TshowprintForm"));
        return true;
    };
}

}  // namespace

class TestCashRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheLoginToAStoredCashSale()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        ptest::logInAsSuperuser(t);
        salesroad::masterData(t);

        registerCashSaleForms(g);
        plat::print::RecordingPrintOutput out;
        QCOMPARE(salesroad::travel(g, QStringLiteral("show_xk1"), printStored(&out)), menu::Opened::Shown);
        PTEST_VERIFY(salesroad::wrongOnRoad(t));
        const QString& saved = road().saved;

        QVERIFY2(saved.startsWith(QStringLiteral("xkXS-")), qPrintable(saved));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {saved}).toString(), QStringLiteral("现款"));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {saved}).toString(), QStringLiteral("K00001"));
        // 4 x 2.5 at 90% = 9; the goods' tax rate is not taken: 9 received.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {saved}).toDouble(), 9.0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=? and type1='现款'"), {saved}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_sk")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select sk_money from show_sk where code=? and show_code=?"), {saved, saved}).toDouble(), 9.0);
        QCOMPARE(t.scalar(QStringLiteral("select sk_type from show_sk")).toString(), QStringLiteral("现金"));
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), 6.0);

        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("road.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        QVERIFY(pdftext::sameSize(pdf.pageMm, QSizeF(210, 297)));
        for (const QString& s : {QStringLiteral("销售单号：") + saved, QStringLiteral("客户单位:北方商贸"), QStringLiteral("螺母"),
                                 QStringLiteral("金额合计：￥9元"), QStringLiteral("收款方式：现金")})
            QVERIFY2(pdf.text.contains(s), qPrintable(s + QStringLiteral(" in ") + pdf.text));
        plat::forms().remove(QStringLiteral("Tshow_xkForm"));
        plat::forms().remove(QStringLiteral("Tshow_xk_inForm"));
    }
};

QTEST_MAIN(TestCashRoad)
#include "tst_cash_road.moc"
