/*
 * Builds the test database's contents in layers: master data first, then one bill of each tag,
 * then one other-income and one other-expense entry. A bill begins as a plain Stored value from
 * billOf(), is widened by kindBill() into the bill::Bill that a form would hand over, and goes to
 * the database through ptest::storeBill(). The master data must be there first, because the bills
 * name its goods, warehouses, supplier and customer by code. The saving steps return false at the
 * first failure and leave what was already stored in place. The last two functions only read,
 * turning tables into values that a test can compare before and after a maintenance routine.
 */
#include "maint_fixture.h"

#include "inventory/bad_bill.h"
#include "inventory/check_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/receipt.h"
#include "sales/reshow_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"
#include "settlement/slip.h"

#include <QSqlRecord>

namespace mtest {

bool seedWorld(TestDb& t)
{
    ptest::MasterData m;
    m.goods = {{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G2"), QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G3"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"), {}, {}, {}, {}}};
    m.departments = {{QStringLiteral("采购部"), QStringLiteral("cg")}};
    m.staff = {{QStringLiteral("张三"), QStringLiteral("采购部")}};
    m.stores = {kMain, kBranch};
    m.suppliers = {{QStringLiteral("C00001"), QStringLiteral("华南五金"), {}, {}, {}, {}}};
    m.ownUnit = QStringLiteral("本公司");
    // The customer goes in by a statement of its own, after the master data; && skips it when the
    // seeding has failed.
    return ptest::seed(t, m) && t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')"));
}

QVariantMap line(const bill::Kind& kind, const QString& goods, double num, double price, double tax)
{
    QVariantMap l{{QStringLiteral("wz_code"), goods},  {QStringLiteral("wz_num"), num},     {QStringLiteral("wz_price"), price},
                  {QStringLiteral("rate"), 100.0},     {QStringLiteral("tax_rate"), tax}, {QStringLiteral("remark"), QString()}};
    // The rule works on the finished map, so quantity, price and rates must be in it before this
    // call. A kind without a rule keeps the line as it is, with no money columns added here.
    if (kind.money.apply)
        kind.money.apply(l);
    return l;
}

QVariantMap weighedLine(const QString& goods, double net, double deduction, double price)
{
    // The quantity starts at 0, and both weights are put in before the weighing rule is applied,
    // since the rule has only the map to work from.
    QVariantMap l = ptest::line(goods, 0, price);
    l.insert(QStringLiteral("jz_num"), net);
    l.insert(QStringLiteral("kz_num"), deduction);
    sales::weighed().apply(l);
    return l;
}

namespace {

bill::Bill kindBill(const Stored& s)
{
    bill::Bill b;
    b.number = s.number;
    b.department = QStringLiteral("采购部");
    b.date = ptest::kDay;
    b.store = s.store;
    b.subKind = s.subKind;
    // The header is filled in layers, and a later insert replaces an earlier value of the same
    // key: first every column of the kind as empty text, then the common values, then the bill's
    // own header. That last layer must stay last, so that for instance the null bg_date of
    // "show_tie" wins over the blank.
    for (const QString& c : s.kind->headerColumns)
        b.header.insert(c, QString());
    b.header.insert(QStringLiteral("input_date"), ptest::kDay);
    b.header.insert(QStringLiteral("name1"), QStringLiteral("张三"));
    b.header.insert(QStringLiteral("department"), b.department);
    b.header.insert(QStringLiteral("store"), s.store);
    b.header.insert(s.header);
    b.lines = s.lines;
    return b;
}

// A payment or receipt slip's row against a bill.
QVariantMap slipLine(const QString& amountColumn, const QString& billColumn, const QString& billDateColumn, const QString& billNumber,
                     double amount)
{
    // The amount is entered twice, as the row's total and in the slip's own column: "fk" with 5
    // gives all_money 5 and fk_money 5, against the bill in in_code.
    return {{QStringLiteral("all_money"), amount}, {amountColumn, amount}, {billColumn, billNumber}, {billDateColumn, ptest::kDay}};
}

}  // namespace

// Needs a bill whose kind is set, as it is dereferenced without a test; saveBackground() checks
// that before calling.
bool save(TestDb& t, const Stored& s)
{
    bill::Bill b = kindBill(s);
    if (s.kind->ownReceipt) {
        TgrobalsForm* g = &t.g();
        double total = 0;
        // Adds up the column that the kind names as its total, which line() has had the kind's
        // rule fill in; a line lacking it counts as 0.
        for (const QVariantMap& l : s.lines)
            total += l.value(s.kind->money.total).toDouble();
        // The receipt is written from a callback because it carries the number passed in there.
        // The total is captured by value, while the form is captured as a pointer and must still
        // exist when the callback runs.
        b.afterWrite = [g, total](const QString& number) {
            sales::Receipt r;
            r.code = number;
            r.skDate = ptest::kDay;
            r.total = total;
            r.name1 = QStringLiteral("张三");
            r.inputName = ptest::kSuper;
            r.showDate = ptest::kDay;
            r.inputDate = ptest::kDay;
            r.department = QStringLiteral("采购部");
            r.xfdm = QStringLiteral("K001");
            return sales::writeReceipt(*g, r);
        };
    }
    return ptest::storeBill(t.g(), *s.kind, b);
}

Stored billOf(const QString& tag, const QString& number)
{
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const QVariantMap customer{{s("xfdm"), s("K001")}};
    const QVariantMap supplier{{s("gfdm"), s("C00001")}};
    if (tag == u"in") {
        // Stored keeps only the address of the kind, not a copy.
        const bill::Kind& k = purchasing::stockIn();
        // G1 stands on two lines, 4 with 17 percent tax and 1.5 without, so the bill covers the
        // same goods repeated at different tax rates.
        return {&k, number, kMain, {}, {line(k, s("G1"), 4, 2, 17), line(k, s("G2"), 2, 1.5), line(k, s("G1"), 1.5, 2)}, supplier};
    }
    if (tag == u"in_gy") {
        const bill::Kind& k = purchasing::industrialStockIn();
        return {&k, number, kBranch, {}, {line(k, s("G3"), 2, 1)}, supplier};
    }
    if (tag == u"bad")
        return {&inventory::scrap(), number, kMain, {}, {line(inventory::scrap(), s("G1"), 1, 0)}};
    // A transfer has no single warehouse: store stays empty, and the two warehouses travel in the
    // header as out_store and in_store.
    if (tag == u"chg")
        return {&inventory::transfer(), number, {}, {}, {line(inventory::transfer(), s("G2"), 3, 0), line(inventory::transfer(), s("G1"), 1, 0)},
                {{s("out_store"), kMain}, {s("in_store"), kBranch}}};
    if (tag == u"togf") {
        const bill::Kind& k = purchasing::purchaseReturn();
        return {&k, number, kMain, {}, {line(k, s("G1"), 1, 2, 17)}, supplier};
    }
    if (tag == u"out")
        return {&inventory::requisition(), number, kMain, {}, {line(inventory::requisition(), s("G2"), 1, 1.5)}};
    if (tag == u"turn")
        return {&inventory::materialReturn(), number, kMain, {}, {line(inventory::materialReturn(), s("G1"), 2, 2)}};
    if (tag == u"loan_out")
        return {&inventory::loan(), number, kMain, s("借出"), {line(inventory::loan(), s("G1"), 2, 0)}};
    if (tag == u"loan_in")
        return {&inventory::loan(), number, kBranch, s("借入"), {line(inventory::loan(), s("G3"), 1, 0)}};
    if (tag == u"show") {
        const bill::Kind& k = sales::sale();
        return {&k, number, kMain, s("销售"), {line(k, s("G2"), 1, 3, 13), line(k, s("G2"), 0.5, 3)}, customer};
    }
    // The header's all_money has to agree with the weighed line: (6.5 - 0.5) * 2 = 12. Change the
    // two together.
    if (tag == u"show_tie")
        return {&sales::weightBill(), number, kBranch, {}, {weighedLine(s("G3"), 6.5, 0.5, 2)},
                {{s("xfdm"), s("K001")}, {s("qt_money"), 0.0}, {s("qt_add_money"), 0.0}, {s("all_money"), 12.0}, {s("bg_date"), QVariant(QDate())}}};
    if (tag == u"toxf") {
        const bill::Kind& k = sales::salesReturn();
        return {&k, number, kMain, {}, {line(k, s("G2"), 1, 3, 13)}, customer};
    }
    if (tag == u"check_win")
        return {&inventory::stocktake(), number, kMain, s("盘赢"), {line(inventory::stocktake(), s("G3"), 2, 1)}};
    if (tag == u"check_loss")
        return {&inventory::stocktake(), number, kMain, s("盘亏"), {line(inventory::stocktake(), s("G1"), 1, 1)}};
    // NOBILL-1 matches no background bill, whose numbers all begin with "BG-"; the receipt slip
    // below uses NOBILL-2 likewise.
    if (tag == u"fk")
        return {&settlement::paymentSlip(), number, {}, {}, {slipLine(s("fk_money"), s("in_code"), s("in_date"), s("NOBILL-1"), 5)}, supplier};
    if (tag == u"sk")
        return {&settlement::receiptSlip(), number, {}, {}, {slipLine(s("sk_money"), s("show_code"), s("show_date"), s("NOBILL-2"), 6)}, customer};
    if (tag == u"show_xk") {
        const bill::Kind& k = sales::cashSale();
        return {&k, number, kMain, s("现款"), {line(k, s("G2"), 0.5, 3)}, customer};
    }
    if (tag == u"show_ls") {
        const bill::Kind& k = sales::retail();
        return {&k, number, kMain, s("零售"), {line(k, s("G2"), 0.25, 4)}, {{s("table1"), s("1")}}};
    }
    if (tag == u"buy1") {
        const bill::Kind& k = purchasing::purchaseOrder();
        return {&k, number, kMain, {}, {line(k, s("G1"), 10, 2)}, supplier};
    }
    if (tag == u"reshow") {
        const bill::Kind& k = sales::salesOrder();
        return {&k, number, kMain, {}, {line(k, s("G2"), 4, 3)}, customer};
    }
    // An unknown tag yields a Stored with a null kind, which saveBackground() treats as a failure.
    qWarning() << "no bill" << tag;
    return {};
}

QList<Stored> background()
{
    QList<Stored> out;
    for (const char* tag : {"in", "in_gy", "bad", "chg", "togf", "out", "turn", "loan_out", "loan_in", "show", "show_tie", "toxf",
                            "check_win", "check_loss", "fk", "sk", "show_xk", "show_ls", "buy1", "reshow"})
        out << billOf(QString::fromLatin1(tag), QStringLiteral("BG-") + QString::fromLatin1(tag));
    return out;
}

bool saveBackground(TestDb& t)
{
    for (const Stored& s : background())
        if (!s.kind || !save(t, s))
            return false;
    // Both entries share one number but sit in different tables, and their amounts 7 and 8 tell
    // them apart.
    return saveEntry(t, QStringLiteral("zj2_in_all"), QStringLiteral("BG-zj2"), 7) &&
           saveEntry(t, QStringLiteral("zj2_out_all"), QStringLiteral("BG-zj2"), 8);
}

bool backgroundWorld(TestDb& t)
{
    t.g().setOperator(ptest::kSuper);
    return seedWorld(t) && saveBackground(t);
}

bool saveEntry(TestDb& t, const QString& table, const QString& number, double amount)
{
    // Any table name other than zj2_in_all is taken as the expense side.
    const QString amountColumn = table == u"zj2_in_all" ? QStringLiteral("in_money") : QStringLiteral("out_money");
    // Table and column names cannot be bound as parameters, so they are put into the text; the
    // values are bound and must keep the order of the column list.
    return t.exec(QStringLiteral("insert into %1 (date1, department, brief, Code1, %2, name1) values (?, ?, ?, ?, ?, ?)").arg(table, amountColumn),
                  {ptest::kDay, QStringLiteral("采购部"), QStringLiteral("摘要"), number, amount, QStringLiteral("张三")});
}

QMap<QString, double> stock(TestDb& t)
{
    QMap<QString, double> out;
    QList<QSqlRecord> rows;
    // A real key always contains '|', so "failed" cannot be mistaken for a warehouse and its
    // goods.
    if (!t.db().select(QStringLiteral("select store, code1, num from kc_name_all"), {}, &rows))
        return {{QStringLiteral("failed"), 0}};
    for (const QSqlRecord& r : rows) {
        const double num = r.value(2).toDouble();
        // The tolerance drops rows that are zero but for floating-point rounding. It is applied to
        // each row; rows sharing a warehouse and goods are then summed under one key, such as
        // "总仓|G1".
        if (qAbs(num) > 1e-9)
            out[r.value(0).toString() + u'|' + r.value(1).toString()] += num;
    }
    return out;
}

QStringList rowsOf(TestDb& t, const QString& table)
{
    plat::Rows rows;
    if (!t.db().select(QStringLiteral("select * from %1").arg(table), {}, &rows))
        return {QStringLiteral("failed")};
    QStringList out;
    for (const plat::Rows::Row r : rows) {
        QStringList cells;
        for (int c = 0; c < r.size(); ++c)
            cells << r.text(c);
        out << cells.join(u'|');
    }
    // Without an "order by" the database may return rows in any order, so sorting makes two
    // readings comparable; identical rows are kept, so a duplicate still shows.
    out.sort();
    return out;
}

}  // namespace mtest
