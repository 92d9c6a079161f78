// The road from the login to a stored cash sale: log in, open "现款销售"
// from the menu past the rights and the master-data gate, choose the
// customer and the goods, give the quantity in the line editor, "存盘"; the
// bill, its lines, its receipt row and the lowered stock are stored, and
// the A4 print of the stored bill reads back from its PDF.
#include "bills/ui/line_editor_form.h"
#include "core/login.h"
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

namespace {

QString g_saved;    // the number the bill was stored under
QString g_failure;  // what went wrong inside the form
int g_formsShown = 0;
int g_editorsShown = 0;
plat::print::RecordingPrintOutput* g_out = nullptr;

// The operator at the line editor: 4 of the goods, then 存盘.
int edit(TlineEditorForm& e)
{
    ++g_editorsShown;
    return salesroad::editQuantity(e, QStringLiteral("4"));
}

// The operator at the cash sale form: header, customer, goods, 存盘, then
// the A4 print of the bill stored.
int operate(QDialog* dialog)
{
    if (auto* e = qobject_cast<TlineEditorForm*>(dialog))
        return edit(*e);
    auto* f = qobject_cast<Tshow_xkForm*>(dialog);
    if (!f)
        return 0;
    ++g_formsShown;
    g_saved = salesroad::enterSale(*f, &g_failure);
    if (g_saved.isEmpty())
        return 0;
    // The day's last bill is shown: the one just stored.
    if (f->bill().loadedNumber() != g_saved) {
        g_failure = QStringLiteral("shown after the save: ") + f->bill().loadedNumber();
        return 0;
    }
    plat::print::PrintOutputScope scope(g_out);
    f->print(QStringLiteral("TshowprintForm"));
    return 1;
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
        const DatabaseStart start = login::startup(t.dm(), g);
        QVERIFY2(start.ok(), qPrintable(start.error));
        login::Session session;
        QCOMPARE(session.ok1(g, QStringLiteral("系统默认"), QStringLiteral("超级用户"), QString()), login::Outcome::Success);
        salesroad::masterData(t);

        registerCashSaleForms(g);
        plat::print::RecordingPrintOutput out;
        g_out = &out;
        plat::setModalRunner(&operate);
        const menu::Opened opened = menu::open(g, QStringLiteral("show_xk1"));
        plat::setModalRunner(nullptr);
        QCOMPARE(opened, menu::Opened::Shown);
        QCOMPARE(g_formsShown, 1);
        QCOMPARE(g_editorsShown, 1);
        QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));

        QVERIFY2(g_saved.startsWith(QStringLiteral("xkXS-")), qPrintable(g_saved));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {g_saved}).toString(), QStringLiteral("现款"));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {g_saved}).toString(), QStringLiteral("K00001"));
        // 4 x 2.5 at 90% = 9; the goods' tax rate is not taken: 9 received.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {g_saved}).toDouble(), 9.0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=? and type1='现款'"), {g_saved}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_sk")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select sk_money from show_sk where code=? and show_code=?"), {g_saved, g_saved}).toDouble(), 9.0);
        QCOMPARE(t.scalar(QStringLiteral("select sk_type from show_sk")).toString(), QStringLiteral("现金"));
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), 6.0);

        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("road.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        QVERIFY(pdftext::sameSize(pdf.pageMm, QSizeF(210, 297)));
        for (const QString& s : {QStringLiteral("销售单号：") + g_saved, QStringLiteral("客户单位:北方商贸"), QStringLiteral("螺母"),
                                 QStringLiteral("金额合计：￥9元"), QStringLiteral("收款方式：现金")})
            QVERIFY2(pdf.text.contains(s), qPrintable(s + QStringLiteral(" in ") + pdf.text));
        plat::forms().remove(QStringLiteral("Tshow_xkForm"));
        plat::forms().remove(QStringLiteral("Tshow_xk_inForm"));
    }
};

QTEST_MAIN(TestCashRoad)
#include "tst_cash_road.moc"
