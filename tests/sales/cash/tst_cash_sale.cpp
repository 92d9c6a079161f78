// The cash sale below its window and through it: the bill stored under
// type1 "现款" with the receipt row of its whole total in the same
// transaction (a failed receipt leaves nothing), the "xk" numbers of the
// cash sales of a day and department, a number another sales kind holds
// refused, the rights under "show_xk", the stock-out setting on "存盘", a
// stored bill wholly read-only, goods priced without the goods' tax rate,
// and the window with its two-mode line editor.
#include "bill_fixture.h"
#include "bills/ui/line_editor_form.h"
#include "core/grobals.h"
#include "platform/forms.h"
#include "sales/show_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/ui/cshow_xk.h"
#include "waits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ptest;

namespace {

const QString kDept = QStringLiteral("销售部");
const QString kStore = QStringLiteral("总仓");
const QString kCash = QStringLiteral("现款");

// 销售部 (short code `shortCode`, none when empty) with 赵六, the warehouse
// 总仓 holding 20 of G1, the customer K001 东方商行, and the goods G1 at 10
// (discount 0: full price, sales tax 17, purchase tax 13) and G2 at 2.5 (90%).
void seed(TestDb& t, const QString& shortCode = QStringLiteral("xs"))
{
    QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values (?, ?)"),
                   {kDept, shortCode.isEmpty() ? QVariant() : QVariant(shortCode)}));
    QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('赵六', ?)"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}));
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')")));
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, ck_show, rate_show, tax_rate_show, rate_in) values "
                                  "('G1', '螺丝', 'M6', '个', 10, 0, 17, 13), ('G2', '螺母', 'M6', '个', 2.5, 90, 13, 13)")));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', ?, 20)"), {kStore}));
}

void fillHeader(sales::CashSaleBill& f)
{
    f.header().department = kDept;
    f.departmentBoxChange();
    f.header().handler = QStringLiteral("赵六");
    f.header().store = kStore;
    f.header().explain = QStringLiteral("当场付清");
    f.header().extra.insert(QStringLiteral("sk_department"), kDept);
    f.header().extra.insert(QStringLiteral("sfk"), QStringLiteral("现金"));
    f.header().extra.insert(QStringLiteral("check_code"), QStringLiteral("ZP-7"));
    plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), handsBack({QStringLiteral("K001")}));
    f.partnerBitBtnClick();
}

// The cash sale opened on the test's day by the superuser, its header filled.
void start(TestDb& t, sales::CashSaleBill& f)
{
    seed(t);
    open(t, f);
    fillHeader(f);
}

// A line typed into the grid: goods, quantity, and where given price and tax.
QString typeSale(billform::BillForm& f, const QString& goods, const QString& num, const QString& price = QString(),
                 const QString& taxRate = QString())
{
    QString key = f.blankLine();
    if (key.isEmpty())
        f.insertBlankLine(&key);
    f.setCell(key, QStringLiteral("wz_code"), goods);
    f.setCell(key, QStringLiteral("wz_num"), num);
    if (!price.isEmpty())
        f.setCell(key, QStringLiteral("wz_price"), price);
    if (!taxRate.isEmpty())
        f.setCell(key, QStringLiteral("tax_rate"), taxRate);
    return key;
}

// A stored bill of another sales kind, written through its own save.
bool storeSale(TestDb& t, const QString& number)
{
    bill::Bill b;
    b.number = number;
    b.department = kDept;
    b.date = kDay;
    b.store = kStore;
    b.subKind = QStringLiteral("销售");
    b.header.insert(QStringLiteral("xfdm"), QStringLiteral("K001"));
    QVariantMap l{{QStringLiteral("wz_code"), QStringLiteral("G2")}, {QStringLiteral("wz_num"), 3.0},
                  {QStringLiteral("wz_price"), 2.0},                 {QStringLiteral("rate"), 100.0},
                  {QStringLiteral("tax_rate"), 0.0}};
    sales::sale().money.apply(l);
    b.lines = {l};
    return storeBill(t.g(), sales::sale(), b);
}

QVariant value(TestDb& t, const QString& sql, const QVariantList& binds = {}) { return t.scalar(sql, binds); }

}  // namespace

class TestCashSale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        plat::forms().remove(QStringLiteral("Tshow_xkForm"));
        plat::forms().remove(QStringLiteral("Tshow_xk_inForm"));
    }

    // 100 goods money and 17 tax: header and line under "现款", no order
    // link, the stock lowered, and one receipt row of 117 received.
    void aCashSaleIsStoredWithItsReceipt()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        const QString number = f.header().number;
        QCOMPARE(number, QStringLiteral("xkXS-2612140001"));
        typeSale(f, QStringLiteral("G1"), QStringLiteral("10"), QString(), QStringLiteral("17"));
        QCOMPARE(f.header().total, QStringLiteral("117"));
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));

        QCOMPARE(value(t, QStringLiteral("select type1 from show_name where code=?"), {number}).toString(), kCash);
        QCOMPARE(value(t, QStringLiteral("select wz_money from show_name where code=?"), {number}).toDouble(), 117.0);
        QCOMPARE(value(t, QStringLiteral("select coalesce(reshow_code,'') from show_name where code=?"), {number}).toString(), QString());
        QCOMPARE(value(t, QStringLiteral("select count(*) from show_all where code=? and type1=?"), {number, kCash}).toInt(), 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);

        QCOMPARE(count(t, QStringLiteral("show_sk")), 1);
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select * from show_sk"), {}, &rows));
        QCOMPARE(rows.size(), 1);
        const QSqlRecord& r = rows.first();
        const QList<std::pair<const char*, QVariant>> expected = {
            {"code", number},          {"all_money", 117.0},       {"sk_money", 117.0},
            {"sk_lx", "现金"},           {"sk_source", ""},          {"sk_check", "ZP-7"},
            {"remark", "当场付清"},        {"show_code", number},     {"name1", "赵六"},
            {"input_name", kSuper},     {"sk_type", "现金"},          {"department", kDept},
            {"xfdm", "K001"},
        };
        for (const auto& [column, want] : expected) {
            const QVariant got = r.value(QLatin1String(column));
            if (want.typeId() == QMetaType::Double)
                QVERIFY2(got.toDouble() == want.toDouble(), column);
            else
                QVERIFY2(got.toString() == want.toString(), qPrintable(QStringLiteral("%1: %2").arg(column, got.toString())));
        }
        for (const char* date : {"sk_date", "show_date", "input_date"})
            QVERIFY2(plat::toDate(r.value(QLatin1String(date))) == kDay, date);
    }

    // A receipt row the database refuses undoes the whole save: no header,
    // no line, no stock; the bill stays on screen.
    void aFailedReceiptLeavesNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(t.exec(QStringLiteral("drop table show_sk")));
        sales::CashSaleBill f(t.g());
        open(t, f);
        fillHeader(f);
        const QString number = f.header().number;
        typeSale(f, QStringLiteral("G1"), QStringLiteral("10"));
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QVERIFY(!t.dialogs().shownTexts().isEmpty());
        QCOMPARE(count(t, QStringLiteral("show_name")), 0);
        QCOMPARE(count(t, QStringLiteral("show_all")), 0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 20.0);
        QCOMPARE(f.header().number, number);
        QCOMPARE(goodsOf(f).value(0), QStringLiteral("G1"));
    }

    // The first number of a day, and the next one: among the cash sales of
    // that day and department only.
    void numbers_data()
    {
        QTest::addColumn<QString>("shortCode");
        QTest::addColumn<QString>("department");  // the box as the operator leaves it
        QTest::addColumn<QStringList>("sales");    // sales bills stored before
        QTest::addColumn<QStringList>("cash");     // cash sales stored before
        QTest::addColumn<QString>("first");        // the department's change
        QTest::addColumn<QString>("next");         // "增加一张单"
        QTest::addColumn<QString>("message");
        QTest::newRow("short code") << "xs" << kDept << QStringList{} << QStringList{} << "xkXS-2612140001" << "" << "";
        QTest::newRow("no short code") << "" << kDept << QStringList{} << QStringList{} << "xk2612140001" << "" << "";
        QTest::newRow("department emptied") << "xs" << "" << QStringList{} << QStringList{} << "" << "" << "部门不能为空";
        QTest::newRow("after a sales bill of the day") << "xs" << kDept << QStringList{"XS-2612140007"}
                                                       << QStringList{"xkXS-2612140002"} << "xkXS-2612140001" << "xkXS-2612140003" << "";
        QTest::newRow("only a sales bill that day") << "xs" << kDept << QStringList{"XS-2612140007"} << QStringList{}
                                                    << "xkXS-2612140001" << "" << "";
    }
    void numbers()
    {
        QFETCH(QString, shortCode);
        QFETCH(QString, department);
        QFETCH(QStringList, sales);
        QFETCH(QStringList, cash);
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t, shortCode);
        for (const QString& n : sales)
            QVERIFY(storeSale(t, n));
        sales::CashSaleBill f(t.g());
        open(t, f);
        for (const QString& n : cash) {
            f.appendBitBtnClick();
            fillHeader(f);
            f.header().number = n;
            typeSale(f, QStringLiteral("G1"), QStringLiteral("1"));
            QVERIFY(f.okBitBtnClick());
        }
        f.appendBitBtnClick();
        f.header().number = QStringLiteral("typed");
        f.header().department = department;
        t.dialogs().reset();
        f.departmentBoxChange();
        QCOMPARE(t.dialogs().shownTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(f.header().number, first);
        if (department.isEmpty())
            return;
        f.appendBitBtnClick();
        QCOMPARE(f.header().number, next);
    }

    // A number a stored sales bill holds: refused with the cash sale's
    // message, and that bill stays as it was.
    void aNumberOfAnotherSalesKindIsRefused()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(storeSale(t, QStringLiteral("XS-2612140001")));
        sales::CashSaleBill f(t.g());
        open(t, f);
        fillHeader(f);
        f.header().number = QStringLiteral("XS-2612140001");
        typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("此现款销售单号已经存在，不能存盘")});
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        QCOMPARE(value(t, QStringLiteral("select type1 from show_name")).toString(), QStringLiteral("销售"));
        QCOMPARE(value(t, QStringLiteral("select wz_code from show_all")).toString(), QStringLiteral("G2"));
        QCOMPARE(count(t, QStringLiteral("show_sk")), 0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 20.0);
    }

    // The checks in their order: the first group stops at its first failure.
    void checks_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no number") << columns({{"code", ""}})
                                   << QStringList{"现款销售单号不能为空", "销售单号长度必须大于4位", "销售单号最后4位必须为数字"};
        QTest::newRow("no 收款部门") << QVariantMap{{"sk_department", ""}} << QStringList{"收款部门不能为空"};
        QTest::newRow("no customer") << QVariantMap{{"xfdm", ""}} << QStringList{"客户不能为空"};
        QTest::newRow("no handler, remark too long")
            << QVariantMap{{"name1", ""}, {"explain", QString(61, QChar(0x5907))}}
            << QStringList{"业务员不能为空", "说明超过120个字符，不能存盘"};
    }
    void checks()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        const auto apply = [&change](billform::BillForm& b) {
            for (auto it = change.cbegin(); it != change.cend(); ++it) {
                if (it.key() == u"sk_department")
                    b.header().extra.insert(it.key(), it.value());
                else if (it.key() == u"xfdm") {
                    b.header().partner.clear();
                    b.header().partnerCode.clear();
                } else
                    applyHeader(b, {{it.key(), it.value()}});
            }
        };
        PTEST_VERIFY(expectChecks(f, apply, messages));
        QCOMPARE(count(t, QStringLiteral("show_name")), 0);
    }

    // The blank bill: "没有数据,不能存盘" (no blank after the comma).
    void aBlankBillIsNotSaved()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("没有数据,不能存盘")});
        f.lastBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts().last(), QStringLiteral("没有现款销售单"));
    }

    // Rights: the entry right under "show_xk" saves; its query right only
    // browses, also beside the sales bill's entry right.
    void rights_data()
    {
        QTest::addColumn<QStringList>("rights");  // "key:level"
        QTest::addColumn<bool>("saves");
        QTest::newRow("show_xk 录入") << QStringList{"show_xk:录入"} << true;
        QTest::newRow("show_xk 查询") << QStringList{"show_xk:查询"} << false;
        QTest::newRow("show_xk 查询 and show 录入") << QStringList{"show_xk:查询", "show:录入"} << false;
        QTest::newRow("show 录入 only") << QStringList{"show:录入"} << false;
    }
    void rights()
    {
        QFETCH(QStringList, rights);
        QFETCH(bool, saves);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        int code = 1;
        for (const QString& r : rights)
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values (?, '赵六', 'x', ?, ?)"),
                           {QString::number(code++), r.section(u':', 0, 0), r.section(u':', 1)}));
        sales::CashSaleBill f(t.g());
        open(t, f, QStringLiteral("赵六"));
        QCOMPARE(f.canEnter(), saves);
        QCOMPARE(f.okEnabled(), saves);
        QCOMPARE(f.appendEnabled(), saves);
        fillHeader(f);
        typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        QCOMPARE(f.okBitBtnClick(), saves);
        QCOMPARE(count(t, QStringLiteral("show_name")), saves ? 1 : 0);
    }

    // "存盘" follows the stock-out setting, tested inside the save.
    void stockOutOnSave_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no setting lets it out") << "" << true;
        QTest::newRow("N") << "N" << false;
        QTest::newRow("Y lets it out") << "Y" << true;
    }
    void stockOutOnSave()
    {
        QFETCH(QString, setting);
        QFETCH(bool, saved);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        if (!setting.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting}));
        sales::CashSaleBill f(t.g());
        open(t, f);
        fillHeader(f);
        // 15 and 6 of G1: 21 over the 20 in stock, each line below it.
        typeSale(f, QStringLiteral("G1"), QStringLiteral("15"));
        typeSale(f, QStringLiteral("G1"), QStringLiteral("6"));
        t.dialogs().reset();
        QCOMPARE(f.okBitBtnClick(), saved);
        QCOMPARE(count(t, QStringLiteral("show_sk")), saved ? 1 : 0);
        QCOMPARE(stock(t, QStringLiteral("G1")), saved ? -1.0 : 20.0);
        if (!saved)
            QVERIFY2(shown(t).contains(QStringLiteral("数量超出库存,不能存盘")), qPrintable(shown(t)));
    }

    // A stored cash sale is wholly read-only.
    void aStoredCashSaleIsReadOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        const QString number = f.header().number;
        typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        QVERIFY(f.okBitBtnClick());
        f.header().number = number;
        f.findBitBtnClick();
        QCOMPARE(f.loadedNumber(), number);
        QVERIFY(!f.editable());
        QVERIFY(!f.okEnabled());
        QVERIFY(!f.addGoodsEnabled());
        QVERIFY(!f.editGoodsEnabled());
        QVERIFY(!f.deleteGoodsEnabled());
        QVERIFY(!f.deleteBillEnabled());
        QVERIFY(!f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), QStringLiteral("5")));
        QCOMPARE(f.header().extra.value(QStringLiteral("sfk")).toString(), QStringLiteral("现金"));
    }

    // A picked goods: sales price and discount of the goods master, the
    // line's own tax rate kept.
    void pickedGoodsKeepTheLineTaxRate()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        QVERIFY(f.setCell(f.blankLine(), QStringLiteral("tax_rate"), QStringLiteral("6")));
        QVERIFY(pickGoods(f, {QStringLiteral("G2"), QStringLiteral("G1")}));
        const billform::Line g2 = lineOf(f, keyOf(f, QStringLiteral("G2")));
        QCOMPARE(g2.value(QStringLiteral("wz_price")).toDouble(), 2.5);
        QCOMPARE(g2.value(QStringLiteral("rate")).toDouble(), 90.0);
        QCOMPARE(g2.value(QStringLiteral("tax_rate")).toDouble(), 6.0);
        const billform::Line g1 = lineOf(f, keyOf(f, QStringLiteral("G1")));
        QCOMPARE(g1.value(QStringLiteral("rate")).toDouble(), 100.0);
        QCOMPARE(g1.value(QStringLiteral("tax_rate")).toDouble(), 0.0);
    }

    // The window: its caption, no BOM or price-history buttons, and "编辑商品"
    // opens the line editor with the modes 折扣算金额 and 金额算折扣 only; an
    // amount typed under 金额算折扣 gives the discount, and 存盘 writes the
    // line with its tax to the cent.
    void theWindowAndItsLineEditor()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        registerCashSaleForms(t.g());
        Tshow_xkForm w(t.g());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        QCOMPARE(w.windowTitle(), QStringLiteral("现款销售单"));
        QVERIFY(!w.operator_->isVisible());
        QVERIFY(!w.signer->isVisible());
        QVERIFY(!w.in_bomBitBtn || !w.in_bomBitBtn->isVisible());
        QVERIFY(!w.priceBitBtn || !w.priceBitBtn->isVisible());
        w.departmentBox->setEditText(kDept);
        QCOMPARE(w.CodeEdit->text(), QStringLiteral("xkXS-") + w.DateTimePicker1->date().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_num"), QStringLiteral("3")));
        QVERIFY(typeCell(w, 0, QStringLiteral("tax_rate"), QStringLiteral("17")));
        ScriptedLineEditor editor;
        editor.edit = [](TlineEditorForm& d) {
            QVERIFY(d.rate_wz_moneyRadioButton && d.rate_wz_moneyRadioButton->isChecked());
            QVERIFY(d.wz_money_rateRadioButton);
            QVERIFY(!d.wz_money_priceRadioButton);
            QTest::mouseClick(d.wz_money_rateRadioButton, Qt::LeftButton);
            d.wz_moneyEdit->selectAll();
            QTest::keyClicks(d.wz_moneyEdit, QStringLiteral("20.33"));
            QCOMPARE(d.rateEdit->text(), QStringLiteral("67.77"));
            QCOMPARE(d.tax_moneyEdit->text(), QStringLiteral("3.46"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
        };
        QTest::mouseClick(w.writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        QCOMPARE(cell(w, 0, QStringLiteral("wz_money")), QStringLiteral("20.33"));
        QCOMPARE(cell(w, 0, QStringLiteral("tax_money")), QStringLiteral("3.46"));
        QCOMPARE(cell(w, 0, QStringLiteral("rate")), QStringLiteral("67.77"));
    }
};

QTEST_MAIN(TestCashSale)
#include "tst_cash_sale.moc"
