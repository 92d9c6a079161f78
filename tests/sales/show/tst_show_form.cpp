// The sales bill form through its handlers: goods priced with the sales
// price, discount and tax rate of the goods master, the header checks in
// their order, "存盘" with the stock-out test (a refusal keeps the bill on
// screen), the next number among the sales bills only, and the import of an
// open sales order of the customer.  A few steps through the window's real
// widgets.
#include "core/grobals.h"
#include "core/money.h"
#include "platform/forms.h"
#include "sales/show_bill.h"
#include "sales/ui/cshow.h"
#include "sales/ui/cshow_xk.h"
#include "bills/bill_csv.h"
#include "bills/line_editor.h"
#include "bills/ui/line_editor_form.h"
#include "bill_fixture.h"
#include "pictures.h"
#include "waits.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>
#include <QtTest>

using namespace ptest;

namespace {

const QString kDept = QStringLiteral("销售部");
const QString kCustomerPicker = QStringLiteral("TxfdmselForm");

// 销售部 (xs) with 赵六, the warehouse 总仓, the customers K001 东方商行 and
// K002 西城商店, and goods with sales prices: G1 at 10 with discount 0 (full
// price) and 17%, G2 at 2.5 with 90% and 13%, G3 without any.
void seed(TestDb& t)
{
    QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values (?, 'xs')"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('赵六', ?)"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行'), ('K002', '西城商店')")));
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, ck_show, rate_show, tax_rate_show) values "
                                  "('G1', '螺丝', 'M6', '个', 10, 0, 17), ('G2', '螺母', 'M6', '个', 2.5, 90, 13), "
                                  "('G3', '垫圈', 'D8', '片', null, null, null)")));
}

void openShow(TestDb& t, sales::SalesBill& f)
{
    seed(t);
    ptest::open(t, f);
}

void pickCustomer(sales::SalesBill& f, const QString& code)
{
    plat::FormStandIn picker(kCustomerPicker, handsBack({code}));
    f.partnerBitBtnClick();
}

// The header as the operator fills it for the customer K001.
void fillSaleHeader(sales::SalesBill& f)
{
    f.header().department = kDept;
    f.departmentBoxChange();
    f.header().handler = QStringLiteral("赵六");
    f.header().store = QStringLiteral("总仓");
    f.header().extra.insert(QStringLiteral("sk_department"), kDept);
    f.header().extra.insert(QStringLiteral("sfk"), QStringLiteral("现金"));
    f.header().extra.insert(QStringLiteral("fphm"), QStringLiteral("No.123"));
    pickCustomer(f, QStringLiteral("K001"));
}

QString typeSale(sales::SalesBill& f, const QString& goods, const QString& num)
{
    QString key = f.blankLine();
    if (key.isEmpty())
        f.insertBlankLine(&key);
    f.setCell(key, QStringLiteral("wz_code"), goods);
    f.setCell(key, QStringLiteral("wz_num"), num);
    return key;
}

struct StoredLine {
    QString goods;
    double num, price, taxRate, amount, tax, total;
};

// A bill of a sales kind written as it stands, header and one line at full
// price: its money as given, not as a rule computes it.
bool storeDirectly(TestDb& t, const QString& number, const QString& type1, const StoredLine& l)
{
    return t.exec(QStringLiteral("insert into show_name (code, date1, department, xfdm, type1, wz_money) values (?, ?, ?, 'K001', ?, ?)"),
                  {number, kDay, kDept, type1, l.total}) &&
           t.exec(QStringLiteral("insert into show_all (code, date1, wz_code, wz_num, wz_price, rate, tax_rate, wz_money, tax_money, "
                                 "all_money, type1) values (?, ?, ?, ?, ?, 100, ?, ?, ?, ?, ?)"),
                  {number, kDay, l.goods, l.num, l.price, l.taxRate, l.amount, l.tax, l.total, type1});
}

double num(const billform::Line& l, const char* c) { return l.value(QString::fromLatin1(c)).toDouble(); }

// Clicks a cell of the window's grid.
void clickCell(TbillForm& f, int row, const QString& name)
{
    const QRect r = f.DBGrid1->visualRect(f.linesModel()->index(row, column(f, name)));
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
}

// Types into a cell as the operator does: on the cell, F2, the text, Enter.
void typeInto(TbillForm& f, int row, const QString& name, const QString& text)
{
    f.DBGrid1->setFocus();
    f.DBGrid1->setCurrentIndex(f.linesModel()->index(row, column(f, name)));
    QTest::keyClick(f.DBGrid1, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != f.DBGrid1);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the text once the key is done with.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != editor, testwait::limitMs());
}

// The sales window of the form class shown: the sales bill or the cash sale.
std::unique_ptr<TshowForm> salesWindow(TestDb& t, const QString& formClass)
{
    if (formClass == u"Tshow_xkForm")
        return std::make_unique<Tshow_xkForm>(t.g());
    return std::make_unique<TshowForm>(t.g());
}

}  // namespace

class TestShowForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { plat::forms().remove(QStringLiteral("TshowForm")); }

    // Picked goods come with the sales price, the discount (none or 0: 100)
    // and the sales tax rate; a quantity gives the line's money and the total.
    void goodsArePricedForSale()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        QVERIFY(pickGoods(f, {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
        const billform::Line g1 = lineOf(f, keyOf(f, QStringLiteral("G1")));
        const billform::Line g2 = lineOf(f, keyOf(f, QStringLiteral("G2")));
        const billform::Line g3 = lineOf(f, keyOf(f, QStringLiteral("G3")));
        QCOMPARE(num(g1, "wz_price"), 10.0);
        QCOMPARE(num(g1, "rate"), 100.0);
        QCOMPARE(num(g1, "tax_rate"), 17.0);
        QCOMPARE(num(g2, "rate"), 90.0);
        QCOMPARE(num(g2, "tax_rate"), 13.0);
        QCOMPARE(num(g3, "rate"), 100.0);
        QCOMPARE(num(g3, "tax_rate"), 0.0);
        QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_num"), QStringLiteral("2")));
        QVERIFY(f.setCell(keyOf(f, QStringLiteral("G2")), QStringLiteral("wz_num"), QStringLiteral("4")));
        const billform::Line a = lineOf(f, keyOf(f, QStringLiteral("G1")));
        QCOMPARE(num(a, "wz_money"), 20.0);
        QCOMPARE(num(a, "tax_money"), 3.4);
        QCOMPARE(num(a, "all_money"), 23.4);
        const billform::Line b = lineOf(f, keyOf(f, QStringLiteral("G2")));
        QCOMPARE(num(b, "wz_money"), 9.0);
        QCOMPARE(num(b, "tax_money"), 1.17);
        QCOMPARE(num(b, "all_money"), 10.17);
        // A typed discount counts at once.
        QVERIFY(f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("rate"), QStringLiteral("50")));
        QCOMPARE(num(lineOf(f, keyOf(f, QStringLiteral("G1"))), "all_money"), 11.7);
        QCOMPARE(f.header().total, QStringLiteral("21.87"));
    }

    // An amount the operator sets stays, the discount following it (two
    // decimals; 算折扣: a whole percentage), tax and 小计 following the
    // amount; a later quantity, price or discount computes it again.
    void anAmountSetStays_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");  // typed into 金额
        QTest::addColumn<bool>("cacuRate");   // then 算折扣
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount 9 of 4 x 2.5") << "4" << "9" << false << 90.0 << 1.53 << 10.53 << "";
        QTest::newRow("amount 25 of 3 x 10") << "3" << "25" << false << 83.33 << 4.25 << 29.25 << "";
        QTest::newRow("算折扣 after amount 25 of 3 x 10") << "3" << "25" << true << 83.0 << 4.25 << 29.25 << "";
        QTest::newRow("算折扣 on quantity 0") << "0" << "" << true << 100.0 << 0.0 << 0.0 << "数量或价格为0,不能算折扣";
    }
    void anAmountSetStays()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QFETCH(bool, cacuRate);
        QFETCH(double, rate);
        QFETCH(double, tax);
        QFETCH(double, total);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        // G1: 10 at full price and 17%; G2's price 2.5 where 4 are sold.
        const QString goods = quantity == u"4" ? QStringLiteral("G2") : QStringLiteral("G1");
        const QString key = typeSale(f, goods, quantity);
        QVERIFY(f.setCell(key, QStringLiteral("rate"), QStringLiteral("100")));
        QVERIFY(f.setCell(key, QStringLiteral("tax_rate"), QStringLiteral("17")));
        if (!amount.isEmpty())
            QVERIFY(f.setCell(key, QStringLiteral("wz_money"), amount));
        QVERIFY(!f.setCell(key, QStringLiteral("tax_money"), QStringLiteral("1")));
        t.dialogs().reset();
        if (cacuRate) {
            f.setCurrentLine(key);
            QCOMPARE(f.cacu_rateBitBtnClick(), message.isEmpty());
        }
        QCOMPARE(t.dialogs().shownTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        const billform::Line l = lineOf(f, key);
        QCOMPARE(num(l, "wz_money"), amount.toDouble());
        QCOMPARE(num(l, "rate"), rate);
        QCOMPARE(num(l, "tax_money"), tax);
        QCOMPARE(num(l, "all_money"), total);
        if (amount.isEmpty())
            return;
        // The tax rate follows the amount; the quantity computes it again.
        QVERIFY(f.setCell(key, QStringLiteral("tax_rate"), QStringLiteral("0")));
        QCOMPARE(num(lineOf(f, key), "wz_money"), amount.toDouble());
        QVERIFY(f.setCell(key, QStringLiteral("wz_num"), QStringLiteral("2")));
        const double price = goods == u"G2" ? 2.5 : 10.0;
        QCOMPARE(num(lineOf(f, key), "wz_money"), qRound(2 * price * rate) / 100.0);
    }

    // A stored bill shows its money as stored.
    void aStoredBillShowsStoredMoney()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        // Its amount stored a cent below what the rule gives.
        QVERIFY(storeDirectly(t, QStringLiteral("XS-2612140001"), QStringLiteral("销售"),
                              {QStringLiteral("G1"), 2, 10, 17, 19.99, 3.4, 23.39}));
        QVERIFY(f.tobill(QStringLiteral("XS-2612140001")));
        QVERIFY(f.All_money11());
        QCOMPARE(f.state(), billform::BillForm::State::Stored);
        QCOMPARE(num(f.lines().first(), "wz_money"), 19.99);
        QCOMPARE(num(f.lines().first(), "all_money"), 23.39);
        QCOMPARE(f.header().total, QStringLiteral("23.39"));
    }

    // 查找单号 on a cash sale's number shows that bill's lines read-only.
    void findShowsAnotherKindReadOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        QVERIFY(storeDirectly(t, QStringLiteral("xkXS-2612140001"), QStringLiteral("现款销售"),
                              {QStringLiteral("G2"), 3, 2.5, 0, 7.5, 0, 7.5}));
        f.header().number = QStringLiteral("xkXS-2612140001");
        t.dialogs().reset();
        f.findBitBtnClick();
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(goodsOf(f), QStringList{QStringLiteral("G2")});
        QVERIFY(!f.editable());
        QVERIFY(f.header().partner.isEmpty());
        QCOMPARE(f.header().total, QStringLiteral("7.5"));
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name")).toInt(), 1);
    }

    // The lines' CSV file: written in the sales layout (GBK, the discount),
    // read back whole: a remark with a comma, repeats of a goods kept, the
    // money computed afresh, unknown goods skipped.
    void csvRoundTrip()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        const QString g1 = typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        QVERIFY(f.setCell(g1, QStringLiteral("rate"), QStringLiteral("50")));
        QVERIFY(f.setCell(g1, QStringLiteral("remark"), QStringLiteral("急件,先发")));
        typeSale(f, QStringLiteral("G2"), QStringLiteral("4"));
        typeSale(f, QStringLiteral("G1"), QStringLiteral("1"));
        const QString path = QDir(t.dir()).filePath(QStringLiteral("show.csv"));
        QCOMPARE(bill_csv::exportLines(t.g(), sales::sale(), f.workTable(), path).outcome, plat::CsvResult::Done);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringDecoder decode("GB18030");
        const QString written = decode(file.readAll());
        file.close();
        QVERIFY(written.startsWith(QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,折扣(％),金额,税率,税金,小计,备注\r\n")));
        QVERIFY2(written.contains(QStringLiteral("G1,螺丝,M6,个,10,2,50,10,17,1.7,11.7,\"急件,先发\"")), qPrintable(written.toUtf8().toPercentEncoding()));
        // An unknown goods in the file is named and skipped.
        QVERIFY(file.open(QIODevice::Append));
        QStringEncoder encode("GB18030");
        file.write(encode(QStringLiteral("GX,无此商品,,,1,1,100,1,0,0,1,\r\n")));
        // A line without a discount is sold at the full price.
        file.write(encode(QStringLiteral("G2,螺母,M6,个,2,3,,,0,,,\r\n")));
        file.close();
        QVERIFY(f.clearLines());
        const plat::CsvResult r = bill_csv::importLines(t.g(), sales::sale(), f.workTable(), path, f.header().number);
        QCOMPARE(r.outcome, plat::CsvResult::Done);
        QCOMPARE(r.skipped.size(), 1);
        QCOMPARE(goodsOf(f).mid(0, 4),
                 (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("G2")}));
        const QList<billform::Line> all = f.lines();
        QCOMPARE(num(all.at(3), "rate"), 100.0);
        QCOMPARE(num(all.at(3), "wz_money"), 6.0);
        const billform::Line l = lineOf(f, keyOf(f, QStringLiteral("G1")));
        QCOMPARE(num(l, "rate"), 50.0);
        QCOMPARE(num(l, "all_money"), 11.7);
        QCOMPARE(l.value(QStringLiteral("remark")).toString(), QStringLiteral("急件,先发"));
        QVERIFY(f.All_money11());
        QCOMPARE(f.header().total, QStringLiteral("39.57"));
    }

    // The checks in their order: the first group stops at its first failure,
    // the tail runs always; nothing is stored on a failure.
    void checks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty number") << "code" << ""
                                      << QStringList{"销售单号不能为空", "销售单号长度必须大于4位", "销售单号最后4位必须为数字"};
        QTest::newRow("a cash sale's number") << "code" << "xkXS-2612140001" << QStringList{"此销售单号已经存在，不能存盘"};
        QTest::newRow("number ending in letters") << "code" << "XS-26121400AB" << QStringList{"销售单号最后4位必须为数字"};
        QTest::newRow("no handler") << "name1" << "" << QStringList{"业务员不能为空"};
        QTest::newRow("no customer") << "xfdm" << "" << QStringList{"客户不能为空"};
        QTest::newRow("no payee department") << "sk_department" << "" << QStringList{"收款部门不能为空"};
        QTest::newRow("60 characters of remark") << "explain" << QString(60, QChar(0x4e2d)) << QStringList{};
        QTest::newRow("61 characters of remark") << "explain" << QString(61, QChar(0x4e2d))
                                                 << QStringList{"说明超过120个字符，不能存盘"};
    }
    void checks()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        // A cash sale stored before the sales bill's day is shown.
        QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, department, type1) values ('xkXS-2612140001', ?, ?, '现款销售')"),
                       {kDay, kDept}));
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        typeSale(f, QStringLiteral("G1"), QStringLiteral("1"));
        const auto change = [&column, &value](billform::BillForm& b) {
            if (column == u"xfdm") {
                b.header().partner.clear();
                b.header().partnerCode.clear();
            } else {
                b.header().setValue(column, value);
            }
        };
        PTEST_VERIFY(expectChecks(f, change, messages));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name where type1='销售'")).toInt(), messages.isEmpty() ? 1 : 0);
    }

    // "存盘": header and lines under type1 销售 with the kind's own columns and
    // the stock lowered; the bill shown read-only, the next number proposed
    // among the sales bills only.
    void saveStoresTheSale()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        QCOMPARE(f.header().number, QStringLiteral("XS-2612140001"));
        typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        // A cash sale of the day after the proposed number must not move it.
        QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, department, type1) values ('xkXS-2612140003', ?, ?, '现款销售')"),
                       {kDay, kDept}));
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code='XS-2612140001'")).toString(), QStringLiteral("K001"));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code='XS-2612140001'")).toString(), QStringLiteral("销售"));
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code='XS-2612140001'")).toDouble(), 23.4);
        QCOMPARE(t.scalar(QStringLiteral("select sk_department from show_name where code='XS-2612140001'")).toString(), kDept);
        QCOMPARE(t.scalar(QStringLiteral("select sfk from show_name where code='XS-2612140001'")).toString(), QStringLiteral("现金"));
        QCOMPARE(t.scalar(QStringLiteral("select fphm from show_name where code='XS-2612140001'")).toString(), QStringLiteral("No.123"));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_all where code='XS-2612140001'")).toString(), QStringLiteral("销售"));
        QCOMPARE(t.scalar(QStringLiteral("select rate from show_all where code='XS-2612140001'")).toDouble(), 100.0);
        QCOMPARE(t.scalar(QStringLiteral("select all_money from show_all where code='XS-2612140001'")).toDouble(), 23.4);
        QCOMPARE(stock(t, QStringLiteral("G1")), -2.0);
        QCOMPARE(f.state(), billform::BillForm::State::Stored);
        QVERIFY(!f.editable());
        QCOMPARE(f.header().number, QStringLiteral("XS-2612140002"));

        // The stored bill shows its own boxes as stored.
        QVERIFY(f.tobill(QStringLiteral("XS-2612140001")));
        QCOMPARE(f.header().partner, QStringLiteral("东方商行"));
        QCOMPARE(f.header().extra.value(QStringLiteral("fphm")).toString(), QStringLiteral("No.123"));
        QCOMPARE(num(f.lines().first(), "rate"), 100.0);
    }

    // With the stock-out setting on, a bill beyond the stock is refused with
    // the goods' message; nothing is stored and the bill stays on screen.
    void aStockRefusalKeepsTheBill()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 5)")));
        fillSaleHeader(f);
        // Two lines of 3 of one goods against 5 on hand.
        typeSale(f, QStringLiteral("G1"), QStringLiteral("3"));
        typeSale(f, QStringLiteral("G1"), QStringLiteral("3"));
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("代码G1数量超出库存,不能存盘")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_name")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all")).toInt(), 0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 5.0);
        QVERIFY(f.editable());
        QCOMPARE(f.header().number, QStringLiteral("XS-2612140001"));
        QCOMPARE(goodsOf(f).mid(0, 2), (QStringList{QStringLiteral("G1"), QStringLiteral("G1")}));
        // With stock enough the same bill is stored.
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num=6")));
        t.dialogs().reset();
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(stock(t, QStringLiteral("G1")), 0.0);
    }

    // 由销售订单号导入: the customer's open orders are offered (not the
    // finished ones, not another customer's); the chosen order's lines come
    // with their discounts and prices, which stay; the saved bill keeps the
    // order's number and the order is not changed; the next bill has no link.
    void orderImportOnChoice()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        QVERIFY(t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm, status) values "
                                      "('R1', ?, 'K001', '未完成'), ('R2', ?, 'K001', '已完成'), ('R3', ?, 'K002', null), "
                                      "('R4', ?, 'K001', null)"),
                       {kDay, kDay, kDay, kDay}));
        QVERIFY(t.exec(QStringLiteral("insert into reshow_all (code, wz_code, wz_num, wz_price, rate, tax_rate, wz_money, tax_money, "
                                      "all_money, remark) values ('R1', 'G2', 4, 2.5, 80, 13, 8, 1.04, 9.04, '加急'), "
                                      "('R1', 'G1', 1, 12, 100, 17, 12, 2.04, 14.04, null)")));
        fillSaleHeader(f);
        QStringList orders;
        QVERIFY(f.orderBoxEnter(&orders));
        QCOMPARE(orders, (QStringList{QStringLiteral("R1"), QStringLiteral("R4")}));
        typeSale(f, QStringLiteral("G3"), QStringLiteral("7"));
        QVERIFY(f.orderBoxChange(QStringLiteral("R1")));
        QCOMPARE(goodsOf(f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));
        const billform::Line g2 = lineOf(f, keyOf(f, QStringLiteral("G2")));
        QCOMPARE(num(g2, "rate"), 80.0);
        QCOMPARE(num(g2, "all_money"), 9.04);
        QCOMPARE(num(lineOf(f, keyOf(f, QStringLiteral("G1"))), "wz_price"), 12.0);
        QVERIFY(f.priceLocked());
        QVERIFY(!f.setCell(keyOf(f, QStringLiteral("G1")), QStringLiteral("wz_price"), QStringLiteral("10")));
        QCOMPARE(f.header().total, QStringLiteral("23.08"));
        t.dialogs().reset();
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select reshow_code from show_name where type1='销售'")).toString(), QStringLiteral("R1"));
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where type1='销售'")).toDouble(), 23.08);
        QCOMPARE(t.scalar(QStringLiteral("select status from reshow_name where code='R1'")).toString(), QStringLiteral("未完成"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from reshow_all")).toInt(), 2);
        QVERIFY(f.header().orderCode.isEmpty());
        f.appendBitBtnClick();
        QCOMPARE(f.header().number, QStringLiteral("XS-2612140002"));
        typeSale(f, QStringLiteral("G3"), QStringLiteral("1"));
        QVERIFY2(f.okBitBtnClick(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select coalesce(reshow_code, '') from show_name where code='XS-2612140002'")).toString(),
                 QString());
        // An import on a new bill, then 增加一张单: the next bill has no link.
        f.appendBitBtnClick();
        fillSaleHeader(f);
        f.header().extra.insert(QStringLiteral("fpdm"), QStringLiteral("3100"));
        QVERIFY(f.orderBoxChange(QStringLiteral("R1")));
        QCOMPARE(f.header().orderCode, QStringLiteral("R1"));
        f.appendBitBtnClick();
        QVERIFY(f.header().orderCode.isEmpty());
        QVERIFY(f.header().extra.value(QStringLiteral("fpdm")).toString().isEmpty());
        QCOMPARE(f.header().partnerCode, QStringLiteral("K001"));
    }

    // The window: its caption, the discount column, and a bill entered with
    // real keys and clicks is stored.
    void theWindowStoresASale()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        registerSaleForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("TshowForm")));
        TshowForm f(t.g());
        f.FormActivate();
        f.show();
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("销售单-")));
        QVERIFY(column(f, QStringLiteral("rate")) >= 0);
        QCOMPARE(f.linesModel()->headerData(column(f, QStringLiteral("rate")), Qt::Horizontal).toString(), QStringLiteral("折扣(%)"));
        f.departmentBox->setEditText(kDept);
        QCOMPARE(f.CodeEdit->text(), t.g().cac_codefirst(kDept, QDate::currentDate()));
        f.name1Box->setEditText(QStringLiteral("赵六"));
        f.storeBox->setEditText(QStringLiteral("总仓"));
        f.comboBox(QStringLiteral("sk_department"))->setEditText(kDept);
        QVERIFY(f.lineBox(QStringLiteral("fpdm")));
        QTest::keyClicks(f.lineBox(QStringLiteral("fpdm")), QStringLiteral("3100"));
        QTest::keyClicks(f.ExplainEdit, QStringLiteral("door to door"));
        {
            plat::FormStandIn picker(kCustomerPicker, handsBack({QStringLiteral("K002")}));
            QTest::mouseClick(f.partnerBitBtn, Qt::LeftButton);
        }
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("西城商店"));
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_code"), QStringLiteral("G2")));
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("4")));
        QCOMPARE(cell(f, 0, QStringLiteral("all_money")), QStringLiteral("10.17"));
        t.dialogs().reset();
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name")).toString(), QStringLiteral("K002"));
        QCOMPARE(t.scalar(QStringLiteral("select fpdm from show_name")).toString(), QStringLiteral("3100"));
        QCOMPARE(t.scalar(QStringLiteral("select explain from show_name")).toString(), QStringLiteral("door to door"));
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name")).toDouble(), 10.17);
        QCOMPARE(stock(t, QStringLiteral("G2")), -4.0);
        QVERIFY(!f.okBitBtn->isEnabled());
    }

    // Beside 合计金额 the window shows the lines' amounts before tax (商品金额)
    // and their tax (合计税款), read-only, each summed to the cent as the
    // lines are typed, and the three boxes of a stored bill.
    void theTotalsBesideTheTotal_data()
    {
        QTest::addColumn<QString>("formClass");
        QTest::newRow("销售单") << QStringLiteral("TshowForm");
        QTest::newRow("现款销售单") << QStringLiteral("Tshow_xkForm");
    }
    void theTotalsBesideTheTotal()
    {
        QFETCH(QString, formClass);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        std::unique_ptr<TshowForm> f = salesWindow(t, formClass);
        f->resize(1000, 640);
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get(), testwait::limitMs()));
        for (QLineEdit* e : {f->wz_MoneyEdit, f->tax_moneyEdit, f->All_MoneyEdit}) {
            QVERIFY(e && e->isVisible() && e->isReadOnly());
            QCOMPARE(e->text(), QStringLiteral("0"));
        }
        // G1: 2 x 10 at 17%; G2: 4 x 2.5 at 90% and 13%.
        {
            plat::FormStandIn picker(kGoodsPicker, handsBack({QStringLiteral("G1"), QStringLiteral("G2")}));
            const QRect r = f->DBGrid1->visualRect(f->linesModel()->index(0, 0));
            QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        }
        QCOMPARE(goodsOf(f->bill()).mid(0, 2), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        // (The cash sale's picker leaves the tax rate to the operator.)
        typeInto(*f, 0, QStringLiteral("tax_rate"), QStringLiteral("17"));
        typeInto(*f, 1, QStringLiteral("tax_rate"), QStringLiteral("13"));
        typeInto(*f, 0, QStringLiteral("wz_num"), QStringLiteral("2"));
        QCOMPARE(f->wz_MoneyEdit->text(), QStringLiteral("20"));
        QCOMPARE(f->tax_moneyEdit->text(), QStringLiteral("3.4"));
        QCOMPARE(f->All_MoneyEdit->text(), QStringLiteral("23.4"));
        typeInto(*f, 1, QStringLiteral("wz_num"), QStringLiteral("4"));
        QCOMPARE(f->wz_MoneyEdit->text(), QStringLiteral("29"));
        QCOMPARE(f->tax_moneyEdit->text(), QStringLiteral("4.57"));
        QCOMPARE(f->All_MoneyEdit->text(), QStringLiteral("33.57"));
        // The three in one row, in their order, each wide enough for a sum.
        const int y = f->wz_MoneyEdit->mapTo(f.get(), QPoint(0, 0)).y();
        QCOMPARE(f->tax_moneyEdit->mapTo(f.get(), QPoint(0, 0)).y(), y);
        QCOMPARE(f->All_MoneyEdit->mapTo(f.get(), QPoint(0, 0)).y(), y);
        QVERIFY(f->wz_MoneyEdit->x() < f->tax_moneyEdit->x() && f->tax_moneyEdit->x() < f->All_MoneyEdit->x());
        for (QLineEdit* e : {f->wz_MoneyEdit, f->tax_moneyEdit, f->All_MoneyEdit})
            QVERIFY(e->width() > e->fontMetrics().horizontalAdvance(QStringLiteral("12345678.90")));
        QVERIFY(keepPicture(f->grab(), formClass + QStringLiteral("_totals_") + TestDb::backendName()));
        // A new bill empties them.
        QTest::mouseClick(f->appendBitBtn, Qt::LeftButton);
        QCOMPARE(f->wz_MoneyEdit->text(), QStringLiteral("0"));
        QCOMPARE(f->tax_moneyEdit->text(), QStringLiteral("0"));
        f->close();
    }

    // 删除商品 removes every line of the current line's goods with its
    // quantity, or of the goods whatever the quantity when that is 0; a
    // blank line stays.  Lines of one goods repeat as a CSV file brings them.
    void deletingGoodsGoesByGoodsAndQuantity_data()
    {
        QTest::addColumn<QStringList>("lines");  // goods:quantity, "" a blank line
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("currentAfter");  // its row in what is left
        const QStringList lines{"G1:2", "G2:2", "g1:2", "G1:3", ":"};
        QTest::newRow("goods and quantity") << lines << 0 << QStringList{"G2:2", "G1:3", ":"} << 0;
        QTest::newRow("the second of them") << lines << 2 << QStringList{"G2:2", "G1:3", ":"} << 1;
        QTest::newRow("a quantity of its own") << lines << 3 << QStringList{"G1:2", "G2:2", "g1:2", ":"} << 3;
        QTest::newRow("quantity 0: every line of the goods") << QStringList{"G1:2", "G1:0", "G2:1", "G1:"} << 1
                                                             << QStringList{"G2:1"} << 0;
        QTest::newRow("no quantity: every line of the goods") << QStringList{"G1:", "G2:1", "G1:5"} << 0
                                                              << QStringList{"G2:1"} << 0;
        QTest::newRow("a blank line stays") << lines << 4 << lines << 4;
    }
    void deletingGoodsGoesByGoodsAndQuantity()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, current);
        QFETCH(QStringList, left);
        QFETCH(int, currentAfter);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        TshowForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QVERIFY(f.bill().clearLines());
        for (const QString& l : lines) {
            const QStringList parts = l.split(u':');
            QVariantMap v{{QStringLiteral("wz_code"), parts[0]}, {QStringLiteral("code"), QString()}};
            if (!parts[1].isEmpty())
                v.insert(QStringLiteral("wz_num"), parts[1].toDouble());
            QVERIFY(f.bill().insertLine(v));
        }
        f.refresh();
        clickCell(f, current, QStringLiteral("wz_code"));
        QTest::mouseClick(f.deleteBitBtn, Qt::LeftButton);
        QStringList now;
        for (const billform::Line& l : f.linesModel()->lines())
            now << l.value(QStringLiteral("wz_code")).toString() + u':' +
                       (l.value(QStringLiteral("wz_num")).isNull() ? QString() : money::numberText(num(l, "wz_num")));
        QCOMPARE(now, left);
        QCOMPARE(f.DBGrid1->currentIndex().row(), currentAfter);
        QCOMPARE(f.bill().currentLine(), f.linesModel()->keyOf(currentAfter));
        f.close();
    }

    // The sales form's buttons to other forms, clicked: each opens its form.
    void buttonsToOtherForms_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::newRow("查找单据") << QStringLiteral("查找单据") << QStringLiteral("Tshow_cxForm");
        QTest::newRow("销售收款") << QStringLiteral("销售收款") << QStringLiteral("Tshow_skForm");
        QTest::newRow("销售单价查询") << QStringLiteral("销售单价查询") << QStringLiteral("Txfdm_priceForm");
        QTest::newRow("进货单价查询") << QStringLiteral("进货单价查询") << QStringLiteral("Tgfdm_priceForm");
        QTest::newRow("库存数量") << QStringLiteral("库存数量") << QStringLiteral("Tkc_nameForm");
    }
    void buttonsToOtherForms()
    {
        QFETCH(QString, caption);
        QFETCH(QString, form);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        QVERIFY(fillMasterData(t));
        t.g().setOperator(kSuper);
        TshowForm f(t.g());
        f.FormActivate();
        f.show();
        QPushButton* button = nullptr;
        for (QPushButton* b : f.findChildren<QPushButton*>())
            if (b->text() == caption) {
                QVERIFY2(!button, "one button of that caption");
                button = b;
            }
        QVERIFY(button);
        QVERIFY(button->isVisible());
        int opened = 0;
        plat::FormStandIn standIn(form, [&](const QVariantMap&) { return ++opened; });
        t.dialogs().reset();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
    }

    // The line editor's modes: what each one computes from the boxes, which
    // of amount, discount and price it lets the operator type, and the line
    // 存盘 writes keeping its amount.
    void editorModes_data()
    {
        using Mode = billform::LineEditor::Mode;
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("wantPrice");
        QTest::addColumn<QString>("wantDiscount");
        QTest::addColumn<QString>("wantAmount");
        QTest::addColumn<QString>("wantTax");
        QTest::addColumn<QString>("wantTotal");
        QTest::addColumn<QString>("readOnly");  // of wz_price, rate, wz_money
        QTest::newRow("折扣算金额") << int(Mode::DiscountToAmount) << "2.5" << "90" << "" << "2.5" << "90" << "9" << "1.17" << "10.17"
                                 << "wz_money";
        QTest::newRow("金额算折扣") << int(Mode::AmountToDiscount) << "2.5" << "" << "9" << "2.5" << "90" << "9" << "1.17" << "10.17"
                                 << "rate";
        QTest::newRow("金额算折扣, price 0") << int(Mode::AmountToDiscount) << "0" << "" << "9" << "0" << "0" << "9" << "1.17"
                                          << "10.17" << "rate";
        QTest::newRow("金额算单价") << int(Mode::AmountToPrice) << "" << "90" << "9" << "2.5" << "90" << "9" << "1.17" << "10.17"
                                 << "wz_price";
        QTest::newRow("金额算单价, discount 0") << int(Mode::AmountToPrice) << "" << "0" << "9" << "0" << "0" << "9" << "1.17"
                                             << "10.17" << "wz_price";
    }
    void editorModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, amount);
        QFETCH(QString, readOnly);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        billform::LineEditor e(f);
        e.FormActivate();
        QCOMPARE(e.mode(), billform::LineEditor::Mode::DiscountToAmount);
        QCOMPARE(e.box(QStringLiteral("rate")), QStringLiteral("100"));
        e.setMode(billform::LineEditor::Mode(mode));
        for (const QString& c : {QStringLiteral("wz_price"), QStringLiteral("rate"), QStringLiteral("wz_money")})
            QCOMPARE(e.readOnly(c), c == readOnly);
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G2"));
        e.wz_codeEditChange();
        // The goods' discount, unless the mode works it out from the amount.
        if (mode != int(billform::LineEditor::Mode::AmountToDiscount))
            QCOMPARE(e.box(QStringLiteral("rate")), QStringLiteral("90"));
        auto type = [&](const QString& column, const QString& text) {
            if (text.isEmpty())
                return;
            e.setBox(column, text);
            QVERIFY(e.numberEditChange(column));
        };
        type(QStringLiteral("wz_num"), QStringLiteral("4"));
        type(QStringLiteral("wz_price"), price);
        type(QStringLiteral("rate"), discount);
        type(QStringLiteral("wz_money"), amount);
        QTEST(e.box(QStringLiteral("wz_price")), "wantPrice");
        QTEST(e.box(QStringLiteral("rate")), "wantDiscount");
        QTEST(e.box(QStringLiteral("wz_money")), "wantAmount");
        QTEST(e.box(QStringLiteral("tax_money")), "wantTax");
        QTEST(e.box(QStringLiteral("all_money")), "wantTotal");
        QVERIFY(e.okBitBtnClick());
        // The line as the editor showed it: its amount stays on the bill.
        const billform::Line l = lineOf(f, keyOf(f, QStringLiteral("G2")));
        QCOMPARE(money::numberText(num(l, "wz_money")), QStringLiteral("9"));
        QCOMPARE(money::numberText(num(l, "rate")), e.box(QStringLiteral("rate")));
        QCOMPARE(money::numberText(num(l, "all_money")), QStringLiteral("10.17"));
        QCOMPARE(f.header().total, QStringLiteral("10.17"));
        // Opened again: 折扣算金额, the line as it stands.
        f.setCurrentLine(keyOf(f, QStringLiteral("G2")));
        e.FormActivate();
        QCOMPARE(e.mode(), billform::LineEditor::Mode::DiscountToAmount);
        QCOMPARE(e.box(QStringLiteral("wz_money")), QStringLiteral("9"));
    }

    // 存盘 of the editor refuses a box that is not a number and goods already
    // on the bill, writing nothing; 增加 adds the line only on 存盘.
    void editorRefusals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::SalesBill f(t.g());
        openShow(t, f);
        fillSaleHeader(f);
        typeSale(f, QStringLiteral("G1"), QStringLiteral("2"));
        billform::LineEditor e(f);
        e.FormActivate();
        e.addBitBtnClick();
        const int before = int(f.lines().size());
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G2"));
        e.wz_codeEditChange();
        QCOMPARE(int(f.lines().size()), before);
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("4x"));
        t.dialogs().reset();
        QVERIFY(!e.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("请输入数字")});
        QCOMPARE(keyOf(f, QStringLiteral("G2")), QString());
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G1"));
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("1"));
        t.dialogs().reset();
        QVERIFY(!e.okBitBtnClick());
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("商品重复,不能存盘")});
        QCOMPARE(num(lineOf(f, keyOf(f, QStringLiteral("G1"))), "wz_num"), 2.0);
    }

    // The editor window through its keys and radio buttons: 金额算折扣 makes
    // the amount typed and the discount shown only; 存盘 writes the line.
    void theEditorWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        registerSaleForms(t.g());
        TshowForm f(t.g());
        f.FormActivate();
        f.departmentBox->setEditText(kDept);
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_code"), QStringLiteral("G2")));
        ScriptedLineEditor editor;
        editor.edit = [](TlineEditorForm& d) {
            QVERIFY(!d.rateEdit->isHidden());
            QCOMPARE(d.rateEdit->text(), QStringLiteral("90"));
            QVERIFY(d.rate_wz_moneyRadioButton->isChecked());
            QVERIFY(d.wz_moneyEdit->isReadOnly());
            QTest::mouseClick(d.wz_money_rateRadioButton, Qt::LeftButton);
            QVERIFY(d.wz_money_rateRadioButton->isChecked());
            QVERIFY(d.rateEdit->isReadOnly());
            QVERIFY(!d.wz_moneyEdit->isReadOnly());
            d.wz_numEdit->clear();
            QTest::keyClicks(d.wz_numEdit, QStringLiteral("4"));
            d.wz_moneyEdit->selectAll();
            QTest::keyClicks(d.wz_moneyEdit, QStringLiteral("8"));
            QCOMPARE(d.rateEdit->text(), QStringLiteral("80"));
            QCOMPARE(d.all_moneyEdit->text(), QStringLiteral("9.04"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
        };
        QTest::mouseClick(f.writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_money")), QStringLiteral("8"));
        QCOMPARE(cell(f, 0, QStringLiteral("rate")), QStringLiteral("80"));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("9.04"));
    }
};

QTEST_MAIN(TestShowForm)
#include "tst_show_form.moc"
