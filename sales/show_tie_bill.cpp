#include "sales/show_tie_bill.h"

#include "bills/bill.h"
#include "core/grobals.h"
#include "core/money.h"
#include "core/settings.h"
#include "platform/sqldb.h"
#include "sales/show_bill.h"

namespace sales {

using bill::col;
using bill::field;

namespace {

bill::HeaderField listed(const char* column, const char* label, const char* sql, int row, int at)
{
    bill::HeaderField f = field(column, label, bill::HeaderField::Box::DropDown, bill::HeaderField::Source::Sql, row, at);
    f.sql = QString::fromLatin1(sql);
    return f;
}

// A box's amount: anything but a number within range counts 0.
double amount(const QVariant& v)
{
    double a = 0;
    return money::entered(v.toString(), &a) == money::Entry::Number ? a : 0.0;
}

const QString kEmptyCharges = QStringLiteral("其它用款空，不能存盘");
const QString kEmptySurcharge = QStringLiteral("其它加款空，不能存盘");

bool emptyBox(billform::BillForm& f, const char* column)
{
    return f.header().extra.value(col(column)).toString().trimmed().isEmpty();
}

bool numberOrEmpty(billform::BillForm& f, const char* column)
{
    const money::Entry e = money::entered(f.header().extra.value(col(column)).toString());
    return e == money::Entry::Empty || e == money::Entry::Number;
}

}  // namespace

bill::MoneyRule weighed()
{
    bill::MoneyRule m;
    m.computed = {col("wz_num"), col("wz_money"), col("tax_money"), col("all_money")};
    m.total = col("all_money");
    m.apply = [](QVariantMap& l) {
        const double weight = l.value(col("jz_num")).toDouble() - l.value(col("kz_num")).toDouble();
        const double price = l.value(col("wz_price")).toDouble();
        const double rate = l.value(col("tax_rate")).toDouble();
        const double wzMoney = money::roundHalfEven(weight * price * 100, 0) / 100.0;
        const double tax = money::roundHalfEven(weight * price * rate, 0) / 100.0;
        l.insert(col("wz_num"), weight);
        l.insert(col("wz_money"), wzMoney);
        l.insert(col("tax_money"), tax);
        l.insert(col("all_money"), money::roundHalfEven(wzMoney + tax, 2));
    };
    return m;
}

const bill::Kind& weightBill()
{
    static const bill::Kind k = [] {
        using bill::Check;
        using B = bill::HeaderField::Box;
        using S = bill::HeaderField::Source;
        // The sales bill's description with its own header, lines, checks,
        // grid, CSV file and printout; no line editor, price history or
        // further forms, and no query of its own.
        bill::Kind k = sale();
        k.headerColumns = {col("input_date"), col("name1"),   col("input_name"), col("store"),      col("xfdm"),
                           col("explain"),    col("department"), col("all_money"), col("bj_code"),  col("bg_date"),
                           col("cc_code"),    col("fh_name"), col("zxmt"),       col("qt_money"),   col("sfk_type"),
                           col("fh_address"), col("qt_add_money")};
        // The total is the bill's own (the adjustments included): written by
        // the form, not summed by the save.
        k.headerTotalColumn.clear();
        k.lineColumns = {col("wz_code"), col("jz_num"), col("kz_num"),   col("wz_num"),    col("wz_price"),
                         col("tax_rate"), col("remark"), col("wz_money"), col("tax_money"), col("all_money")};
        // Rows without type1 are weight bills.
        k.subKind = {col("type1"), QString(), true};
        // Its save adds the weighed goods to the warehouse; the detail
        // report shows them in the sales column, as a negative sale.
        k.stock = bill::StockRule::store(+1, col("show"), QStringLiteral("销售"), -1);
        k.money = weighed();
        k.query = {};

        bill::FormSpec& c = k.form;
        // What the sales bill offers beyond the weight bill goes back to the
        // form's defaults.
        const bill::FormSpec plain;
        c.formClass = QStringLiteral("Tshow_tieForm");
        c.fields = {
            field("date1", "销售日期", B::Date, S::None, 0, 0),
            field("code", "销售单号", B::Line, S::None, 0, 2),
            field("department", "销售部门", B::DropDown, S::Departments, 0, 5),
            field("input_date", "录入日期", B::Date, S::None, 1, 0),
            field("name1", "经手人", B::DropDown, S::Staff, 1, 2),
            field("store", "销售仓库", B::DropDown, S::Stores, 1, 5),
            field("xfdm", "客户", B::Partner, S::None, 2, 0, 3),
            listed("sfk_type", "收款方式", "select sfk_name from sfk where sfk_name is not null and sfk_name<>''", 2, 5),
            field("bj_code", "报检单号", B::Line, S::None, 3, 0),
            field("cc_code", "车(船)号", B::Line, S::None, 3, 2),
            listed("fh_name", "复核员", "select name from name where name is not null and name<>''", 3, 5),
            listed("zxmt", "装卸码头", "select zxmt from base1 where zxmt is not null and zxmt<>''", 4, 0),
            listed("fh_address", "发货地点", "select fh_address from base1 where fh_address is not null and fh_address<>''", 4, 2),
            field("bg_date", "报港日期", B::Date, S::None, 4, 5),
            field("qt_money", "其它用款", B::Line, S::None, 5, 0),
            field("qt_add_money", "其它加价", B::Line, S::None, 5, 2),
            field("all_money", "合计金额", B::ReadOnly, S::None, 5, 5),
            field("reshow_code", "销售订单号导入", B::DropDown, S::None, 6, 0),
            field("explain", "说明", B::Line, S::None, 6, 2, 2),
            field("txm_code", "条形码扫描", B::Scan, S::None, 6, 5),
            field("all_jz_num", "合计净重", B::ReadOnly, S::None, 7, 0),
            field("all_kz_num", "合计扣杂", B::ReadOnly, S::None, 7, 2),
            field("all_wz_num", "合计结算重量", B::ReadOnly, S::None, 7, 5),
        };
        c.notFound = QStringLiteral("没有你要查找的进货单");
        // Unlike the sales bill, a number not stored leaves an empty bill
        // that may be discarded.
        c.deleteWhenNotFound = true;
        // The first group stops at its first failure; the rest run always.
        c.checks = {
            {Check::NumberStored, QStringLiteral("此销售单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("部门空，不能存盘"), true, col("department")},
            {Check::Required, QStringLiteral("经手人空，不能存盘"), true, col("name1")},
            {Check::Required, QStringLiteral("销售仓库空，不能存盘"), true, col("store")},
            {Check::Required, QStringLiteral("客户空，不能存盘"), true, col("xfdm")},
            {Check::Required, QStringLiteral("销售单号空，不能存盘"), true, col("code")},
            {Check::Required, QStringLiteral("报检单号空，不能存盘"), true, col("bj_code")},
            {Check::Required, QStringLiteral("复核员空，不能存盘"), true, col("fh_name")},
            {Check::Required, QStringLiteral("装卸码头空，不能存盘"), true, col("zxmt")},
            {Check::Required, kEmptyCharges, true, col("qt_money")},
            {Check::Custom, QStringLiteral("其它用款输入错,不能存盘"), true, QString(), 0,
             [](billform::BillForm& f) { return numberOrEmpty(f, "qt_money"); }},
            {Check::TooLong, QStringLiteral("说明超过80个字符，不能存盘"), false, col("explain"), 80},
            {Check::Custom, kEmptySurcharge, false, QString(), 0,
             [](billform::BillForm& f) { return !emptyBox(f, "qt_add_money"); }},
            {Check::Custom, QStringLiteral("其它加款输入错,不能存盘"), false, QString(), 0,
             [](billform::BillForm& f) { return numberOrEmpty(f, "qt_add_money"); }},
        };
        c.checks += bill::numberChecks(k.word);
        // A deduction above the net weight would book a negative weight.
        c.checks << Check{Check::Custom, QStringLiteral("扣杂不能大于净重"), false, QString(), 0, [](billform::BillForm& f) {
                              for (const billform::Line& l : f.lines())
                                  if (l.value(col("kz_num")).toDouble() > l.value(col("jz_num")).toDouble())
                                      return false;
                              return true;
                          }};
        c.columns = {
            {col("wz_code"), QStringLiteral("商品代码"), 18},
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_unit"), QStringLiteral("计量单位"), 8},
            {col("jz_num"), QStringLiteral("净重")},
            {col("kz_num"), QStringLiteral("扣杂")},
            {col("wz_num"), QStringLiteral("结算重量"), 0, true},
            {col("wz_price"), QStringLiteral("价格")},
            {col("wz_money"), QStringLiteral("金额"), 0, true},
            {col("remark"), QStringLiteral("备注"), 30},
        };
        // Lines are priced at the goods' purchase price; a scan sets no weight.
        c.goodsPriceColumn = col("ck_inprice");
        c.goodsTaxRateColumn = col("rate_in");
        c.goodsDiscountColumn.clear();
        c.scanQuantity = 0;
        c.deleteByGoods = false;
        c.bomPicker.clear();
        c.orderShippedStatus = QStringLiteral("已发货");
        c.orderClosedStatus = QStringLiteral("已完成");
        c.lineEditor.clear();
        c.priceForm.clear();
        c.priceRightsKey.clear();
        c.moreForms.clear();
        c.prints = {{QStringLiteral("打印"), QStringLiteral("Tshow_tieprintForm")}};

        k.csv.captions =
            QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,净重,扣重,结算重量,金额,税率(％),税额,小计,备注").split(u',');
        k.csv.columns = {col("wz_code"),  col("wz_name"),  col("wz_type"),  col("wz_unit"),   col("wz_price"),
                         col("jz_num"),   col("kz_num"),   col("wz_num"),   col("wz_money"),  col("tax_rate"),
                         col("tax_money"), col("all_money"), col("remark")};
        k.csv.repeats = false;

        k.print.headerColumns = {col("code"),    col("date1"),   col("store"),    col("xfdm"),     col("name1"),
                                 col("input_name"), col("explain"), col("zxmt"),  col("sfk_type"), col("bj_code"),
                                 col("cc_code"), col("fh_address"), col("fh_name"), col("bg_date"), col("qt_money"),
                                 col("qt_add_money"), col("all_money")};
        k.print.lineColumns = {col("wz_code"), col("wz_name"), col("jz_num"),   col("kz_num"),
                               col("wz_num"),  col("wz_price"), col("all_money")};
        k.print.amountColumn = col("all_money");
        k.print.workingOrder.clear();
        return k;
    }();
    return k;
}

WeightBill::WeightBill(TgrobalsForm& g) : BillForm(g, weightBill()) {}

void WeightBill::editfirst()
{
    BillForm::editfirst();
    header().extra.insert(col("qt_money"), QStringLiteral("0"));
    header().extra.insert(col("qt_add_money"), QStringLiteral("0"));
    header().extra.insert(col("bg_date"), QDate::currentDate());
}

double WeightBill::otherCharges() const { return amount(header().extra.value(col("qt_money"))); }

double WeightBill::otherSurcharge() const { return amount(header().extra.value(col("qt_add_money"))); }

double WeightBill::billTotal(double linesSum)
{
    QList<billform::Line> ls;
    readLines(&ls);
    for (const auto& [label, column] : weightVoucher().sums) {
        double sum = 0;
        for (const billform::Line& l : ls)
            sum += l.value(column).toDouble();
        header().extra.insert(label, money::numberText(money::roundHalfEven(sum, 2)));
    }
    return money::roundHalfEven(money::roundHalfEven(linesSum, 2) - otherCharges() + otherSurcharge(), 2);
}

void WeightBill::prepareBill(bill::Bill& b)
{
    b.header.insert(col("all_money"), header().total.toDouble());
    b.header.insert(col("qt_money"), otherCharges());
    b.header.insert(col("qt_add_money"), otherSurcharge());
    QVariant port = header().extra.value(col("bg_date"));
    b.header.insert(col("bg_date"), port.toDate().isValid() ? port : QVariant(QDate()));
}

void WeightBill::loadHeader(const QVariantMap& row)
{
    // Adjustments stored empty read "0".
    for (const char* c : {"qt_money", "qt_add_money"})
        header().extra.insert(col(c), money::numberText(amount(row.value(col(c)))));
}

// ---- the voucher -------------------------------------------------------------------------

const bill_print::Layout& weightVoucher()
{
    static const bill_print::Layout l = [] {
        using bill_print::Column;
        bill_print::Layout l;
        l.form = QStringLiteral("Tshow_tieprintForm");
        l.name = QStringLiteral("销售单打印");
        l.paper = {bill_print::Paper::A4};
        // titlename: the firm's line and the voucher's title.
        l.title = {bill_print::Title::Company::None, QStringLiteral("外购废钢铁收购凭证"), 16, 12, 10};
        l.head = {17,
                  {{"装卸码头：", "zxmt", 0, 0, 0.3},
                   {"付款方式：", "sfk_type", 0, 0.3, 0.25},
                   {"计量单位：吨", "", 0, 0.55, 0.2},
                   {"NO.", "code", 0, 0.75, 0.25},
                   {"客户编码：", "xfdm_code", 5.5, 0, 0.3},
                   {"客户", "unitname", 5.5, 0.3, 0.7},
                   {"报检单号", "bj_code", 11, 0, 0.3},
                   {"车船号", "cc_code", 11, 0.3, 0.3},
                   {"发货地点", "fh_address", 11, 0.6, 0.4}}};
        l.lines = {{{"废钢等级", "wz_name", 50},
                    {"净重", "jz_num", 25, Qt::AlignRight},
                    {"扣杂", "kz_num", 25, Qt::AlignRight},
                    {"结算重量", "wz_num", 25, Qt::AlignRight},
                    {"单价", "wz_price", 25, Qt::AlignRight},
                    {"金额", "all_money", 40, Qt::AlignRight}},
                   7,
                   6};
        l.lines.stretch = true;
        // The weight totals, as the form shows them.
        l.sums = {{QStringLiteral("all_jz_num"), col("jz_num")},
                  {QStringLiteral("all_kz_num"), col("kz_num")},
                  {QStringLiteral("all_wz_num"), col("wz_num")}};
        l.summary = {50,
                     {{"小计  净重：", "all_jz_num", 1, 0, 0.25},
                      {"扣杂：", "all_kz_num", 1, 0.25, 0.2},
                      {"结算重量：", "all_wz_num", 1, 0.45, 0.25},
                      {"金额：", "lines_money", 1, 0.7, 0.3},
                      {"其它用款", "qt_money1", 7, 0, 0.5},
                      {"其它加价", "qt_add_money1", 7, 0.5, 0.5},
                      {"合计人民币(大写)", "all_money2", 13, 0, 0.65},
                      {"合计人民币(小写)", "all_money1", 13, 0.65, 0.35},
                      {"备注：", "explain", 19, 0, 1},
                      {"复核员：", "", 25, 0, 0.33},
                      {"制单：", "", 25, 0.33, 0.33},
                      {"财务审核：", "", 25, 0.66, 0.34},
                      {"日期：", "date1", 31, 0, 0.5},
                      {"报港日期：", "bg_date1", 31, 0.5, 0.5},
                      {"", "soft_label", 37, 0, 1}}};
        return l;
    }();
    return l;
}

bill_print::Load voucherPrintout(TgrobalsForm& g, const QString& number, bill_print::Printout* out)
{
    using bill_print::Load;
    bill_print::Printout p;
    const bill_print::Layout& layout = weightVoucher();
    const Load l = bill_print::storedPrintout(g, weightBill(), layout, number, &p);
    if (l != Load::Found)
        return l;
    bill_print::Company company;
    if (!bill_print::loadCompany(g, &company))
        return Load::Failed;
    // The firm the voucher is made for: a setting, by default the own company.
    const QString firm = settings::value(QStringLiteral("print/voucher_firm"), company.unitname);
    p.labels.insert(QStringLiteral("titlename"), firm.isEmpty() ? layout.title.text : firm + QStringLiteral("  ") + layout.title.text);
    QSqlRecord header;
    QList<QSqlRecord> lines;
    double unused = 0;
    if (bill_print::loadStoredBill(g, weightBill(), number, &header, &lines, &unused) != Load::Found)
        return Load::Failed;
    const auto money = [](double v) { return QStringLiteral("￥") + money::numberText(v) + QStringLiteral("元"); };
    const double total = money::roundHalfEven(header.value(col("all_money")).toDouble(), 2);
    const double charges = header.value(col("qt_money")).toDouble();
    const double surcharge = header.value(col("qt_add_money")).toDouble();
    p.labels.insert(QStringLiteral("xfdm_code"), header.value(col("xfdm")).toString());
    p.labels.insert(QStringLiteral("lines_money"), money(money::roundHalfEven(total - surcharge + charges, 2)));
    p.labels.insert(QStringLiteral("qt_money1"), money(charges));
    p.labels.insert(QStringLiteral("qt_add_money1"), money(surcharge));
    p.labels.insert(QStringLiteral("all_money1"), money(total));
    p.labels.insert(QStringLiteral("all_money2"), TgrobalsForm::SmallTOBig(total));
    const QDate port = plat::toDate(header.value(col("bg_date")));
    p.labels.insert(QStringLiteral("bg_date1"), port.isValid() ? port.toString(layout.dateFormat) : QString());
    *out = p;
    return Load::Found;
}

}  // namespace sales
