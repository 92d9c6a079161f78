// The road from the login to a stored sales bill: log in, open "销售出库单"
// from the menu past the rights and the master-data gate, choose the
// customer and the goods through the pickers, give the quantity in the line
// editor, "存盘"; the bill, its lines and the lowered stock are stored.
#include "core/login.h"
#include "core/menu.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "bills/ui/line_editor_form.h"
#include "sales/ui/cshow.h"
#include "bill_fixture.h"
#include "sales_road.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QString g_saved;    // the number the bill was stored under
QString g_failure;  // what went wrong inside the form
int g_formsShown = 0;
int g_editorsShown = 0;

// The operator at the line editor: 4 of the goods, then 存盘.
int edit(TlineEditorForm& e)
{
    ++g_editorsShown;
    return salesroad::editQuantity(e, QStringLiteral("4"));
}

// The operator at the sales bill form.
int operate(QDialog* dialog)
{
    if (auto* e = qobject_cast<TlineEditorForm*>(dialog))
        return edit(*e);
    auto* f = qobject_cast<TshowForm*>(dialog);
    if (!f)
        return 0;
    ++g_formsShown;
    g_saved = salesroad::enterSale(*f, &g_failure);
    if (g_saved.isEmpty())
        return 0;
    return 1;
}

}  // namespace

class TestSalesRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheLoginToAStoredSale()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        const DatabaseStart start = login::startup(t.dm(), g);
        QVERIFY2(start.ok(), qPrintable(start.error));
        login::Session session;
        QCOMPARE(session.ok1(g, QStringLiteral("系统默认"), QStringLiteral("超级用户"), QString()), login::Outcome::Success);
        salesroad::masterData(t);

        registerSalesForms(g);
        plat::setModalRunner(&operate);
        const menu::Opened opened = menu::open(g, QStringLiteral("show1"));
        plat::setModalRunner(nullptr);
        QCOMPARE(opened, menu::Opened::Shown);
        QCOMPARE(g_formsShown, 1);
        QCOMPARE(g_editorsShown, 1);
        QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));

        QVERIFY(g_saved.startsWith(QStringLiteral("XS-")));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {g_saved}).toString(), QStringLiteral("K00001"));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {g_saved}).toString(), QStringLiteral("销售"));
        QCOMPARE(t.scalar(QStringLiteral("select input_name from show_name where code=?"), {g_saved}).toString(), QStringLiteral("超级用户"));
        // 4 x 2.5 at 90% = 9, 13% tax 1.17.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {g_saved}).toDouble(), 10.17);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=?"), {g_saved}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select rate from show_all where code=?"), {g_saved}).toDouble(), 90.0);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from show_all where code=?"), {g_saved}).toDouble(), 4.0);
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), 6.0);
        plat::forms().remove(QStringLiteral("TshowForm"));
    }
};

QTEST_MAIN(TestSalesRoad)
#include "tst_sales_road.moc"
