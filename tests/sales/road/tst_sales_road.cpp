// The roads from the login to a stored sales bill, sales return and sales
// order: log in, open the entry from the menu past the rights and the
// master-data gate, choose the customer and the goods through the pickers,
// give the quantity in the line editor, "存盘"; the bill, its lines and the
// stock it moves are stored.
#include "core/menu.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "bills/ui/line_editor_form.h"
#include "sales/ui/creshow.h"
#include "sales/ui/cshow.h"
#include "sales/ui/ctoxf.h"
#include "bill_fixture.h"
#include "sales_road.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using salesroad::road;

class TestSalesRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheLoginToAStoredSale()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        ptest::logInAsSuperuser(t);
        salesroad::masterData(t);

        registerSaleForms(g);
        QCOMPARE(salesroad::travel(g, QStringLiteral("show1")), menu::Opened::Shown);
        PTEST_VERIFY(salesroad::wrongOnRoad(t));
        const QString& saved = road().saved;

        QVERIFY(saved.startsWith(QStringLiteral("XS-")));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {saved}).toString(), QStringLiteral("K00001"));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {saved}).toString(), QStringLiteral("销售"));
        QCOMPARE(t.scalar(QStringLiteral("select input_name from show_name where code=?"), {saved}).toString(), QStringLiteral("超级用户"));
        // 4 x 2.5 at 90% = 9, 13% tax 1.17.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {saved}).toDouble(), 10.17);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=?"), {saved}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select rate from show_all where code=?"), {saved}).toDouble(), 90.0);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from show_all where code=?"), {saved}).toDouble(), 4.0);
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), 6.0);
        plat::forms().remove(QStringLiteral("TshowForm"));
    }

    // The return brings the goods back into 总仓; the order moves no stock.
    void fromTheLoginToAStoredReturnOrOrder_data()
    {
        QTest::addColumn<QString>("opener");  // the menu's entry
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("prefix");  // how the number begins
        QTest::addColumn<double>("stock");    // of G2 in 总仓 afterwards (10 before)
        QTest::newRow("销售退货退款单") << "toxf1" << "TtoxfForm" << "toxf_name" << "toxf_all" << "xfdmXS-" << 14.0;
        QTest::newRow("销售订单") << "reshow1" << "TreshowForm" << "reshow_name" << "reshow_all" << "XS-" << 10.0;
    }
    void fromTheLoginToAStoredReturnOrOrder()
    {
        QFETCH(QString, opener);
        QFETCH(QString, formClass);
        QFETCH(QString, header);
        QFETCH(QString, lines);
        QFETCH(QString, prefix);
        QFETCH(double, stock);
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        ptest::logInAsSuperuser(t);
        salesroad::masterData(t);

        registerSalesReturnForms(g);
        registerSalesOrderForms(g);
        const menu::Opened opened = salesroad::travel(g, opener);
        plat::forms().remove(formClass);
        QCOMPARE(opened, menu::Opened::Shown);
        PTEST_VERIFY(salesroad::wrongOnRoad(t));
        const QString& saved = road().saved;

        QVERIFY2(saved.startsWith(prefix), qPrintable(saved));
        // A column of the stored header or lines (the test's own names).
        const auto stored = [&](const QString& table, const char* column) {
            return t.scalar(QStringLiteral("select %1 from %2 where code=?").arg(QLatin1String(column), table), {saved});
        };
        QCOMPARE(stored(header, "count(*)").toInt(), 1);
        QCOMPARE(stored(header, "xfdm").toString(), QStringLiteral("K00001"));
        QCOMPARE(stored(header, "department").toString(), QStringLiteral("销售部"));
        QCOMPARE(stored(header, "input_name").toString(), QStringLiteral("超级用户"));
        QCOMPARE(stored(lines, "count(*)").toInt(), 1);
        QCOMPARE(stored(lines, "wz_code").toString(), QStringLiteral("G2"));
        QCOMPARE(stored(lines, "wz_num").toDouble(), 4.0);
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), stock);
    }
};

QTEST_MAIN(TestSalesRoad)
#include "tst_sales_road.moc"
