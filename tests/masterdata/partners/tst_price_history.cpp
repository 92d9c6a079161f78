// The purchase and sales price history: the effective prices, the lines of
// one goods from bills stored in a fixture, in date order, narrowed by
// party, department and handler, and their highest, lowest and average price.
#include "masterdata/picker.h"
#include "masterdata/price_history.h"
#include "masterdata/ui/cgfdm_price.h"
#include "masterdata/ui/cpartner_forms.h"
#include "masterdata/ui/cxfdm_price.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {

const QString kSuper = QStringLiteral("超级用户");

// Prints each dialog problem on a line of its own and leaves the slot that uses it.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// Fixes the year, so the data rows give only month and day.
QDate day(int month, int d) { return QDate(2024, month, d); }

// Goods G1 bought on five stock-in bills, G2 once; suppliers 甲厂 and 乙厂
// (the supplier of B5 no longer exists).
void purchases(TestDb& t)
{
    // A failed QVERIFY in this helper returns from the helper, not from the calling slot. The test
    // is marked as failed but goes on with a partial fixture.
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G1', '螺丝', 'M6', '个'), ('G2', '垫圈', '', '个')")));
    QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00001', '甲厂'), ('C00002', '乙厂')")));
    QVERIFY(t.exec(QStringLiteral("insert into department (department) values ('采购部'), ('销售部')")));
    // Two people in 采购部 and one in 销售部: the handler box must offer two of the three once 采购部 is
    // chosen.
    QVERIFY(t.exec(QStringLiteral("insert into name (code, name, department) values ('1', '张三', '采购部'), ('2', '李四', '采购部'), "
                                  "('3', '王五', '销售部')")));
    // One stock-in bill with a single line of G1. Tax and rate are QVariant and not double, so
    // that a bill can have none at all.
    struct Bill {
        const char* code;
        QDate date;
        const char* supplier;
        const char* department;
        const char* handler;
        double price;
        QVariant tax;
        QVariant rate;
    };
    // An invalid QVariant is bound as SQL NULL.
    const QVariant none;
    // Not stored in date order, so the order in the grid has to come from the query. The effective
    // prices are B1 10, B2 11, B3 10 x 1.25 = 12.5, B4 50 and B5 10 x 1.17 x 0.9 = 10.53. The rate
    // 0 of B1 and B4 counts as no discount.
    const QList<Bill> bills = {
        {"B1", day(3, 5), "C00001", "采购部", "张三", 10, 0, 0},
        {"B2", day(3, 1), "C00002", "采购部", "李四", 11, none, none},
        {"B3", day(3, 10), "C00001", "销售部", "王五", 10, 25, 100},
        {"B4", day(4, 1), "C00001", "采购部", "张三", 50, 0, 0},
        {"B5", day(3, 20), "C00009", "采购部", "张三", 10, 17, 90},
    };
    // The header row holds supplier, department and handler, the line row holds goods and price.
    // Both carry the bill's code and date, so the fixture must keep them equal.
    for (const Bill& b : bills) {
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, department, name1) values (?, ?, ?, ?, ?)"),
                       {QString::fromUtf8(b.code), b.date, QString::fromUtf8(b.supplier), QString::fromUtf8(b.department),
                        QString::fromUtf8(b.handler)}));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, date1, wz_code, wz_num, wz_price, tax_rate, rate) values (?, ?, 'G1', 1, ?, ?, ?)"),
                       {QString::fromUtf8(b.code), b.date, b.price, b.tax, b.rate}));
    }
    // A second goods on B1. If the goods filter failed, 99 would appear as one more line and as
    // the highest price.
    QVERIFY(t.exec(QStringLiteral("insert into in_all (code, date1, wz_code, wz_num, wz_price) values ('B1', ?, 'G2', 1, 99)"), {day(3, 5)}));
}

// Dereferences item(r, c), so the form must have put an item into each cell of the column, even
// where the text is empty.
QStringList column(const QTableWidget* grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, c)->text();
    return texts;
}

// findText gives -1 for a missing text, which would silently clear the box. The comparison turns
// that into a failure here instead of an odd result later.
void choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
    QCOMPARE(box->currentText(), text);
}

}  // namespace

// The forms are built directly in the price tests, and by name through the registry only where the
// right to open them matters.
class TestPriceHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // openingNeedsARight sets a runner; without this reset it would stay in place for later tests.
    void cleanup() { plat::setModalRunner(nullptr); }

    void effectivePrices_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<double>("price");
        QTest::addColumn<QVariant>("tax");
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<double>("expected");
        // 10 x 1.17 = 11.7. On a purchase the rate 0 stands for "no discount", not for a free
        // line.
        QTest::newRow("stock-in, rate 0") << true << 10.0 << QVariant(17) << QVariant(0) << 11.7;
        QTest::newRow("stock-in, rate 90") << true << 10.0 << QVariant(17) << QVariant(90) << 10.53;
        QTest::newRow("stock-in, nothing but a price") << true << 10.0 << QVariant() << QVariant() << 10.0;
        // 1 x 33.3333 / 100 = 0.333333, rounded to three decimals.
        QTest::newRow("stock-in, 3 decimals") << true << 1.0 << QVariant(0) << QVariant(33.3333) << 0.333;
        // 10 x 0.85 = 8.5. The tax of 17 has no effect, as salesPrice doesn't even take it.
        QTest::newRow("sales, rate 85") << false << 10.0 << QVariant(17) << QVariant(85) << 8.5;
        QTest::newRow("sales, no rate") << false << 10.0 << QVariant() << QVariant() << 10.0;
        // Here 0 is taken literally and gives 0, unlike on a purchase. Only a missing rate leaves
        // a sales price whole.
        QTest::newRow("sales, rate 0") << false << 10.0 << QVariant() << QVariant(0) << 0.0;
    }
    void effectivePrices()
    {
        QFETCH(bool, purchase);
        QFETCH(double, price);
        QFETCH(QVariant, tax);
        QFETCH(QVariant, rate);
        QFETCH(double, expected);
        const double p = purchase ? price_history::purchasePrice(price, tax, rate) : price_history::salesPrice(price, rate);
        // QCOMPARE allows for tiny rounding differences in doubles, but the tolerance shrinks with
        // the value: the row that expects 0.0 passes only with an exact zero.
        QCOMPARE(p, expected);
    }

    void purchasePrices_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("supplier");    // ticked with this full name
        QTest::addColumn<QString>("department");  // ticked and chosen
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("bills");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("summary");  // 最高价, 最低价, 平均价
        // B4 of 1 April falls out. The average is (11 + 10 + 12.5 + 10.53) / 4 = 11.0075, shown as
        // 11.008.
        QTest::newRow("the month") << day(3, 1) << day(3, 31) << "" << "" << ""
                                   << QStringList{"B2", "B1", "B3", "B5"} << QStringList{"11", "10", "12.5", "10.53"}
                                   << QStringList{"12.5", "10", "11.008"};
        // The range ends on the day of B3, which is still included. 33.5 / 3 gives 11.167.
        QTest::newRow("three lines") << day(3, 1) << day(3, 10) << "" << "" << "" << QStringList{"B2", "B1", "B3"}
                                     << QStringList{"11", "10", "12.5"} << QStringList{"12.5", "10", "11.167"};
        // The wide range brings in B4: (10 + 12.5 + 50) / 3 = 24.167. B2 and B5 belong to other
        // suppliers.
        QTest::newRow("one supplier") << day(1, 1) << day(12, 31) << "甲厂" << "" << "" << QStringList{"B1", "B3", "B4"}
                                      << QStringList{"10", "12.5", "50"} << QStringList{"50", "10", "24.167"};
        // B3 was booked for 销售部 and drops out: 31.53 / 3 = 10.51.
        QTest::newRow("one department") << day(3, 1) << day(3, 31) << "" << "采购部" << "" << QStringList{"B2", "B1", "B5"}
                                        << QStringList{"11", "10", "10.53"} << QStringList{"11", "10", "10.51"};
        // Filters add up: B2 is also from 采购部 but handled by 李四, so B1 and B5 remain, with 20.53 /
        // 2 = 10.265.
        QTest::newRow("one handler") << day(3, 1) << day(3, 31) << "" << "采购部" << "张三" << QStringList{"B1", "B5"}
                                     << QStringList{"10", "10.53"} << QStringList{"10.53", "10", "10.265"};
        QTest::newRow("one day, both ends included") << day(3, 5) << day(3, 5) << "" << "" << "" << QStringList{"B1"}
                                                     << QStringList{"10"} << QStringList{"10", "10", "10"};
        // The only bill of 乙厂 is B2, from 采购部, so each filter alone has hits and the two together
        // have none. The summary boxes must be blank then, not 0.
        QTest::newRow("nothing") << day(3, 1) << day(3, 31) << "乙厂" << "销售部" << "" << QStringList{} << QStringList{}
                                 << QStringList{"", "", ""};
    }
    void purchasePrices()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, supplier);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QStringList, bills);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, summary);
        TestDb t;
        TESTDB_VERIFY(t);
        purchases(t);
        t.g().setOperator(kSuper);
        Tgfdm_priceForm f(t.g());
        QCOMPARE(f.windowTitle(), QStringLiteral("进货单价查询"));
        // Checked right after construction, so a form that could not set up its query is told
        // apart from a search without hits.
        QVERIFY(f.query().ok());
        // The form starts on today, so the range must be set to reach the bills of 2024.
        QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());
        f.DateTimePicker1->setDate(from);
        f.DateTimePicker2->setDate(to);
        // The goods box takes the code, G1, and not the name 螺丝.
        f.wzmcEdit->setText(QStringLiteral("G1"));
        if (!supplier.isEmpty()) {
            // The supplier is given by full name, while in_name stores a code: the search has to
            // get from 甲厂 to C00001.
            f.gfmcCheckBox()->setChecked(true);
            f.gfmcEdit()->setText(supplier);
        }
        if (!department.isEmpty()) {
            f.departmentCheckBox->setChecked(true);
            // Entering the box fills its list; choose() would find nothing before that.
            f.departmentBoxEnter();
            choose(f.departmentBox, department);
        }
        if (!handler.isEmpty()) {
            // Must follow the department: the handler list is built from the department chosen at
            // the moment the box is entered.
            f.nameCheckBox->setChecked(true);
            f.name1BoxEnter();
            QCOMPARE(f.name1Box->count(), 2);  // the staff of that department
            choose(f.name1Box, handler);
        }
        // Queued before the find, because the message appears inside the handler.
        if (bills.isEmpty())
            t.dialogs().expect(QStringLiteral("没有符合条件的记录"));
        f.findBitBtnClick();
        DIALOGS_MET(t);
        // Column 8 holds the bill's code and column 4 the effective price. Comparing whole columns
        // checks the date order too.
        QCOMPARE(column(f.DBGrid1, 8), bills);
        QCOMPARE(column(f.DBGrid1, 4), prices);
        // The outer parentheses keep the commas in the braces from being read as further macro
        // arguments.
        QCOMPARE((QStringList{f.max_priceEdit->text(), f.min_priceEdit->text(), f.average_priceEdit->text()}), summary);
        QVERIFY(f.max_priceEdit->isReadOnly());
        // An empty grid has no items to dereference.
        if (!bills.isEmpty()) {
            QCOMPARE(f.DBGrid1->item(0, 1)->text(), QStringLiteral("螺丝"));
            QCOMPARE(f.DBGrid1->item(0, 2)->text(), QStringLiteral("M6"));
            QCOMPARE(f.DBGrid1->item(0, 3)->text(), QStringLiteral("个"));
        }
        // The supplier's full name; empty for a supplier that is gone.
        const int b5 = bills.indexOf(QStringLiteral("B5"));
        // The grid's codes equal bills by now, so an index in bills is also a grid row; -1 means
        // this case doesn't list the bill. B5 must be listed although its supplier C00009 has no
        // row in gfdm.
        if (b5 >= 0)
            QCOMPARE(f.DBGrid1->item(b5, 5)->text(), QString());
        const int b1 = bills.indexOf(QStringLiteral("B1"));
        if (b1 >= 0) {
            QCOMPARE(f.DBGrid1->item(b1, 5)->text(), QStringLiteral("甲厂"));
            QCOMPARE(f.DBGrid1->item(b1, 0)->text(), QStringLiteral("2024-03-05"));
            QCOMPARE(f.DBGrid1->item(b1, 6)->text(), QStringLiteral("采购部"));
            QCOMPARE(f.DBGrid1->item(b1, 7)->text(), QStringLiteral("张三"));
        }
    }

    void choosingGoodsAndSupplier()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        purchases(t);
        t.g().setOperator(kSuper);
        QString goodsAnswer = QStringLiteral("G1");
        plat::FormStandIn goods(QStringLiteral("TwzdmselForm3"), [&](const QVariantMap&) {
            // The hand-back is emptied first, so a cancelled pick leaves no older code for the
            // form to read.
            picker::clearHandBack();
            // Two codes are handed back to show that the form takes only the first.
            if (!goodsAnswer.isEmpty())
                picker::writeHandBack({goodsAnswer, QStringLiteral("G2")});
            return goodsAnswer.isEmpty() ? 0 : 1;
        });
        QString supplierAnswer = QStringLiteral("C00002");
        plat::FormStandIn suppliers(QStringLiteral("TgfdmselForm"), [&](const QVariantMap&) {
            picker::clearHandBack();
            if (!supplierAnswer.isEmpty())
                picker::writeHandBack({supplierAnswer});
            return supplierAnswer.isEmpty() ? 0 : 1;
        });
        Tgfdm_priceForm f(t.g());
        // No goods yet.
        t.dialogs().expect(QStringLiteral("请选择商品"));
        f.findBitBtnClick();
        DIALOGS_MET(t);
        f.selewzdmBitBtnClick();
        QCOMPARE(f.wzmcEdit->text(), QStringLiteral("G1"));  // the first goods ticked
        // The picker answers with the code C00002, and the box shows the full name that belongs to
        // it.
        f.selegfdmBitBtnClick();
        QCOMPARE(f.gfmcEdit()->text(), QStringLiteral("乙厂"));
        QVERIFY(f.gfmcEdit()->isReadOnly());
        // A cancelled supplier pick keeps the supplier; a cancelled goods pick empties the box.
        supplierAnswer.clear();
        f.selegfdmBitBtnClick();
        QCOMPARE(f.gfmcEdit()->text(), QStringLiteral("乙厂"));
        // Picking a supplier doesn't narrow the list by itself in this test; the box is ticked too
        // before the find. In March 乙厂 has B2 alone.
        f.gfmcCheckBox()->setChecked(true);
        f.DateTimePicker1->setDate(day(3, 1));
        f.DateTimePicker2->setDate(day(3, 31));
        f.findBitBtnClick();
        QCOMPARE(column(f.DBGrid1, 8), QStringList{QStringLiteral("B2")});
        goodsAnswer.clear();
        f.selewzdmBitBtnClick();
        QCOMPARE(f.wzmcEdit->text(), QString());
        DIALOGS_MET(t);
    }

    void salesPrices()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G1', '螺丝', 'M6', '个')")));
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K1', '客户甲')")));
        // One sales bill and one retail sale at the front counter: both types belong in the
        // history.
        QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, department, name1, type1) values "
                                      "('S1', ?, 'K1', '销售部', '王五', '销售单'), ('S2', ?, 'K1', '销售部', '王五', '前台零售')"),
                       {day(3, 2), day(3, 3)}));
        // S1 costs 10 x 0.85 = 8.5 and S2, without a rate, 12. The tax of 17 on both lines must
        // not show in the price.
        QVERIFY(t.exec(QStringLiteral("insert into show_all (code, date1, wz_code, wz_num, wz_price, rate, tax_rate) values "
                                      "('S1', ?, 'G1', 1, 10, 85, 17), ('S2', ?, 'G1', 1, 12, null, 17)"),
                       {day(3, 2), day(3, 3)}));
        t.g().setOperator(kSuper);
        Txfdm_priceForm f(t.g());
        QCOMPARE(f.windowTitle(), QStringLiteral("销售单价查询"));
        // The grid has the same columns as for purchases, but column 5 names the customer.
        QCOMPARE(f.DBGrid1->horizontalHeaderItem(5)->text(), QStringLiteral("客户"));
        f.DateTimePicker1->setDate(day(3, 1));
        f.DateTimePicker2->setDate(day(3, 31));
        f.wzmcEdit->setText(QStringLiteral("G1"));
        f.xfmcCheckBox()->setChecked(true);
        f.xfmcEdit()->setText(QStringLiteral("客户甲"));
        f.findBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(column(f.DBGrid1, 8), (QStringList{"S1", "S2"}));
        QCOMPARE(column(f.DBGrid1, 4), (QStringList{"8.5", "12"}));
        QCOMPARE(column(f.DBGrid1, 5), (QStringList{"客户甲", "客户甲"}));
        // (8.5 + 12) / 2 = 10.25, an average over effective prices and not over the stored 10 and
        // 12.
        QCOMPARE(f.average_priceEdit->text(), QStringLiteral("10.25"));
    }

    void openingNeedsARight_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("key");    // granted to the operator
        QTest::addColumn<QString>("level");  // empty: nothing granted
        QTest::addColumn<bool>("shown");
        QTest::newRow("purchase, 查询") << "Tgfdm_priceForm" << "gfdm_price" << "查询" << true;
        // The entry right is enough for opening as well, so either level will do.
        QTest::newRow("purchase, 录入") << "Tgfdm_priceForm" << "gfdm_price" << "录入" << true;
        // A right to the sales history doesn't open the purchase history: the key has to match the
        // form.
        QTest::newRow("purchase, another key") << "Tgfdm_priceForm" << "xfdm_price" << "查询" << false;
        QTest::newRow("sales, nothing") << "Txfdm_priceForm" << "" << "" << false;
        QTest::newRow("sales, 查询") << "Txfdm_priceForm" << "xfdm_price" << "查询" << true;
    }
    void openingNeedsARight()
    {
        QFETCH(QString, form);
        QFETCH(QString, key);
        QFETCH(QString, level);
        QFETCH(bool, shown);
        TestDb t;
        TESTDB_VERIFY(t);
        if (!level.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '李四', 'x', ?, ?)"),
                           {key, level}));
        t.g().setOperator(QStringLiteral("李四"));
        registerPartnerForms(t.g());
        // Static so that the lambda can use it without a capture. It outlives the data row, which
        // is why it is set back to 0 next.
        static int shownCount;
        shownCount = 0;
        // Counts the dialog and returns 1 without showing it, so the test only learns whether the
        // form got as far as being shown.
        plat::setModalRunner([](QDialog*) { return ++shownCount, 1; });
        if (!shown)
            t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        // A refused form gives 0. The -1 stands for a showModal without a value, so that case
        // can't pass for a refusal.
        QCOMPARE(plat::forms().showModal(form).value_or(-1), shown ? 1 : 0);
        // The count proves that a refused form never reached the runner.
        QCOMPARE(shownCount, shown ? 1 : 0);
        DIALOGS_MET(t);
    }
};

// The price forms are widgets, so the test needs the QApplication that this macro makes.
QTEST_MAIN(TestPriceHistory)
#include "tst_price_history.moc"
