/*
 * Describes a goods issue as data: tables, header boxes, checks, grid, CSV and the pricing of its
 * lines go into one bill::Kind that the bill form works from. issueKind fills in what depends on
 * the word and the key, and requisition() adds the stock direction, the money rule, the line
 * editor, the query and the printouts. The finished kind is built once and shared; what belongs to
 * a single save, the stock-out guard, is set on the bill in prepareBill.
 */
#include "inventory/out_bill.h"

#include "bills/bill.h"
#include "core/grobals.h"
#include "core/money.h"
#include "inventory/inventory_query.h"

namespace inventory {

using bill::col;

namespace {

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// Two paths write wz_money, with different rounding. With (4, 4), an average of 1.23456 and a
// quantity of 3, onQuantity stores the price 1.2346 and the amount 3.7038; apply on the same line
// would store 3.70.
bill::MoneyRule averagePriced(int priceDecimals, int amountDecimals)
{
    bill::MoneyRule r;
    r.computed = {col("wz_money")};
    r.total = col("wz_money");
    r.apply = [](QVariantMap& line) {
        line.insert(col("wz_money"), money::roundHalfEven(number(line.value(col("wz_num"))) * number(line.value(col("wz_price"))), 2));
    };
    r.onQuantity = [priceDecimals, amountDecimals](TgrobalsForm& g, QVariantMap& line) {
        const std::optional<double> average = g.jj_price(line.value(col("wz_code")).toString());
        // Without an average the line keeps the price and amount it had, and false tells the
        // caller that nothing was priced.
        if (!average)
            return false;
        // The amount is reckoned from the rounded price, not the raw average, so that it agrees
        // with the price stored on the line.
        const double price = money::roundHalfEven(*average, priceDecimals);
        line.insert(col("wz_price"), price);
        line.insert(col("wz_money"), money::roundHalfEven(price * number(line.value(col("wz_num"))), amountDecimals));
        return true;
    };
    return r;
}

// For the key "out" and the word "领料" this gives the tables out_name and out_all, the caption 领料单
// and the number's name 领料单号. The stock rule, the money rule, the line editor, the query and the
// printouts are left to the caller, as requisition() shows.
bill::Kind issueKind(const QString& rightsKey, const QString& word, const QString& formClass, const QString& templateTable)
{
    using bill::Check;
    using B = bill::HeaderField::Box;
    using S = bill::HeaderField::Source;
    const auto field = [](const char* column, const QString& label, B box, S source, int row, int at, int span = 1) {
        return bill::field(col(column), label, box, source, row, at, span);
    };
    bill::Kind k;
    k.headerTable = rightsKey + QStringLiteral("_name");
    k.lineTable = rightsKey + QStringLiteral("_all");
    k.rightsKey = rightsKey;
    k.word = word + QStringLiteral("单号");
    k.headerColumns = {col("input_date"), col("name1"), col("input_name"), col("store"), col("explain"), col("department")};
    k.lineColumns = {col("wz_code"), col("wz_num"), col("remark"), col("wz_price"), col("wz_money")};

    bill::FormSpec& c = k.form;
    c.formClass = formClass;
    c.caption = word + QStringLiteral("单");
    c.templateTable = templateTable;
    c.fields = {
        field("date1", word + QStringLiteral("日期"), B::Date, S::None, 0, 0),
        field("code", word + QStringLiteral("单号"), B::Line, S::None, 0, 2),
        field("name1", word + QStringLiteral("人"), B::DropDown, S::Staff, 0, 5),
        field("input_date", QStringLiteral("录入日期"), B::Date, S::None, 1, 0),
        field("store", word + QStringLiteral("仓库"), B::DropDown, S::Stores, 1, 2),
        field("all_num", QStringLiteral("合计数量"), B::ReadOnly, S::None, 1, 5),
        field("explain", QStringLiteral("说明"), B::Line, S::None, 2, 0, 3),
        field("department", word + QStringLiteral("部门"), B::DropDown, S::Departments, 2, 5),
        field("all_money", QStringLiteral("合计金额"), B::ReadOnly, S::None, 3, 0),
        field("txm_code", QStringLiteral("条形码扫描"), B::Scan, S::None, 3, 2, 2),
    };
    c.noBills = QStringLiteral("没有") + word + QStringLiteral("单");
    c.emptyNumber = word + QStringLiteral("单号不能为空");
    c.notFound = QStringLiteral("没有你要查找的") + word + QStringLiteral("单");
    c.deleteWhenNotFound = false;
    // The first group stops at its first failure; the tail runs always.
    c.checks = {
        {Check::NumberStored, QStringLiteral("此") + word + QStringLiteral("单号已经存在，不能存盘")},
        {Check::Required, word + QStringLiteral("人不能为空"), true, col("name1")},
        {Check::Required, word + QStringLiteral("部门不能为空"), true, col("department")},
        {Check::Required, word + QStringLiteral("仓库不能为空"), true, col("store")},
    };
    // Appended after the assignment above, which replaces the list. k.word is the full name with
    // 单号, not the bare word, and must be set by now.
    c.checks += bill::tailChecks(k.word, true);
    c.confirmSave = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
    c.columns = {
        {col("wz_code"), QStringLiteral("商品代码"), 18},
        {col("wz_name"), QStringLiteral("商品名称"), 16},
        {col("wz_type"), QStringLiteral("规格/型号"), 18},
        {col("wz_unit"), QStringLiteral("计量单位"), 8},
        {col("wz_num"), QStringLiteral("数量")},
        {col("wz_price"), QStringLiteral("均价")},
        {col("wz_money"), QStringLiteral("金额"), 0, true},
        {col("remark"), QStringLiteral("备注"), 30},
        {col("code"), QStringLiteral("单号"), 18},
    };
    // No bill of materials.
    c.bomPicker.clear();
    // A goods picked or typed gets its price with its quantity; the line
    // editor offers the goods' purchase price, a goods chosen its tax rate.
    c.editorPriceColumn = col("ck_inprice");
    c.goodsTaxRateColumn = col("rate_in");
    c.blankAfterCode = false;
    c.tally = true;
    c.editorBoxes = {col("wz_code"),  col("wz_name"),  col("wz_type"),  col("wz_unit"), col("hw_code"),
                     col("wz_num"),   col("wz_price"), col("wz_money"), col("remark")};
    c.moreForms = {{QStringLiteral("库存数量"), QStringLiteral("Tkc_nameForm"), col("kc_name"), true}};

    // The lines' CSV file: prices and amounts as the file has them.
    k.csv.captions = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,备注").split(u',');
    // The same order as the eight captions: price before quantity, the reverse of the grid and the
    // printout.
    k.csv.columns = {col("wz_code"),  col("wz_name"), col("wz_type"),  col("wz_unit"),
                     col("wz_price"), col("wz_num"),  col("wz_money"), col("remark")};
    k.csv.ask = false;
    k.csv.nameRepeats = true;
    k.csv.recompute = false;
    k.csv.done = QStringLiteral("数据导入完毕");

    k.print.headerColumns = {col("code"), col("date1"), col("store"), col("name1"), col("input_name"), col("explain"), col("department")};
    k.print.lineColumns = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"),
                           col("wz_num"),  col("wz_price"), col("wz_money"), col("remark")};
    k.print.amountColumn = col("wz_money");
    k.print.workingOrder = col("a2");
    return k;
}

const bill::Kind& requisition()
{
    static const bill::Kind k = [] {
        bill::Kind k = issueKind(col("out"), QStringLiteral("领料"), QStringLiteral("Toutform"), col("OUT1"));
        // The sign -1 takes the quantity out of the header's warehouse: a line of 5 lowers its
        // stock by 5.
        k.stock = bill::StockRule::store(-1, col("out1"), QStringLiteral("领料"));
        // The average price as a currency value (4 decimals), the amount
        // unrounded to the cent.
        k.money = averagePriced(4, 4);
        bill::FormSpec& c = k.form;
        c.lineEditor = QStringLiteral("Tout_inForm");
        c.queryForm = QStringLiteral("Tout_cxForm");
        // The form names are those of the layouts in out_print.cpp; renaming one means changing
        // both places.
        c.prints = {{QStringLiteral("打印"), QStringLiteral("ToutprintForm")}, {QStringLiteral("打印3"), QStringLiteral("Toutprint3Form")}};
        c.printButtons = true;
        k.query = outQuery();
        return k;
    }();
    return k;
}

// requisition() builds the kind on its first call, so it is complete before BillForm's constructor
// receives it.
RequisitionBill::RequisitionBill(TgrobalsForm& g) : BillForm(g, requisition()) {}

void RequisitionBill::prepareBill(bill::Bill& b) { b.guard = bill::stockOutGuard(g(), b); }

}  // namespace inventory
