/*
 * Describes the sales return entirely as data: one bill kind with its tables, stock rule, money
 * rule, form, query and print columns, and one source record saying which sales bill a return may
 * draw on. The class adds no behaviour of its own here; it hands both to ReturnBill, which acts on
 * them. The two are tied by show_code, a stored header column in the kind and the link column in
 * the source, so a change to it must be made in both.
 */
#include "sales/toxf_bill.h"

#include "bills/bill.h"
#include "core/grobals.h"
#include "sales/sales_family.h"
#include "sales/sales_query.h"

namespace sales {

using bill::col;

const bill::Kind& salesReturn()
{
    static const bill::Kind k = [] {
        bill::Kind k;
        k.headerTable = col("toxf_name");
        k.lineTable = col("toxf_all");
        k.rightsKey = col("toxf");
        k.word = QStringLiteral("退货退款单号");
        k.headerColumns = {col("input_date"), col("name1"),      col("input_name"), col("store"),    col("xfdm"),
                           col("explain"),    col("department"), col("all_money"),  col("show_code")};
        // The credit: the lines' amounts with their tax.
        k.headerTotalColumn = col("all_money");
        k.lineColumns = salesLineColumns();
        // The 1 is the direction of the movement: a returned quantity of 3 raises the header's
        // warehouse by 3.
        k.stock = bill::StockRule::store(1, col("toxf"), QStringLiteral("销售退货"));
        k.numberPrefix = QStringLiteral("xfdm");
        // One formula on every path; the amount is never typed.
        k.money = bill::discounted();
        // Has to follow the assignment of the whole rule, which would otherwise overwrite it. For
        // 3 pieces at 10.00 with a 90% discount rate the amount is 27.00; at a tax rate of 13 the
        // tax is 3.51 and the credit 30.51.
        k.money.fromAmount = nullptr;

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("TtoxfForm");
        c.caption = QStringLiteral("销售退货退款单");
        c.templateTable = col("toxf1");
        // The checks end with the goods names: unknown goods are never stored.
        customerSide().applyTo(c);
        // The settings below come after the shared helpers, so they win wherever both fill the
        // same field.
        billform::returnForm(c, QStringLiteral("客户"), QStringLiteral("客户不能为空"));
        c.noBills = QStringLiteral("没有销售退货退款单");
        c.notFound = QStringLiteral("没有你要查找的销售单");
        // A number not stored leaves an empty bill that may be discarded.
        c.deleteWhenNotFound = true;
        c.columns = {
            {col("wz_code"), QStringLiteral("商品代码"), 18},
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_type"), QStringLiteral("规格/型号"), 18},
            {col("wz_unit"), QStringLiteral("计量单位"), 8},
            {col("wz_price"), QStringLiteral("价格")},
            {col("wz_num"), QStringLiteral("数量")},
            {col("rate"), QStringLiteral("折扣(%)")},
            {col("wz_money"), QStringLiteral("金额"), 0, true},
            // The tax comes with a line taken from a sales bill only.
            {col("tax_rate"), QStringLiteral("税率(%)"), 0, true},
            {col("tax_money"), QStringLiteral("税款"), 0, true},
            {col("remark"), QStringLiteral("备注"), 30},
            {col("code"), QStringLiteral("单号"), 18},
        };
        // With no tax rate column, goods picked by hand bring their discount from rate_show but no
        // tax, so an amount of 27.00 is credited as 27.00.
        c.goodsTaxRateColumn.clear();
        c.goodsDiscountColumn = col("rate_show");
        c.blankAfterCode = false;
        // A sales bill brings its lines as they are, one goods on several
        // lines too: 删除商品 goes by goods and quantity, as on the sales bill.
        c.deleteByGoods = true;
        c.lineEditor = QStringLiteral("Ttoxf_inForm");
        // There is no box for the tax rate or the tax, which keeps tax tied to lines imported from
        // a sales bill.
        c.editorBoxes = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("hw_code"),
                         col("wz_num"),  col("wz_price"), col("rate"),   col("wz_money"), col("remark")};
        c.queryForm = QStringLiteral("Ttoxf_cxForm");
        // Both entries print the one layout.
        c.prints = {
            {QStringLiteral("打印(A4)"), QStringLiteral("Ttoxfprint1Form")},
            {QStringLiteral("打印(22X14)"), QStringLiteral("Ttoxfprint1Form")},
        };

        bill::QuerySpec& q = k.query;
        q.formName = QStringLiteral("Ttoxf_cxForm");
        q.caption = QStringLiteral("销售退款单据查询");
        q.listTemplate = col("toxf_cx");
        q.lineTemplate = col("TOXF1");
        q.lineColumns = {col("code"), col("wz_code"), col("wz_num"), col("wz_price"), col("wz_money"), col("rate"), col("remark")};
        q.money = bill::ListMoney::None;
        // The department only gives the handler list.
        q.filters = QList<bill::QueryFilter>{customerFilter(), storeFilter()} +
                    bill::departmentFilters(bill::QueryFilter::Match::ListOnly);
        q.listGrid = bill::queryColumns({{"单号", "code"}, {"日期", "date1"}, {"客户", "xfmc"}, {"仓库", "store"},
                                         {"经手人", "name1"}, {"部门", "department"}});
        // The amount shown here is before tax: a line credited with 30.51 including 3.51 of tax
        // appears as 27.00.
        q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"},
                                         {"计量单位", "wz_unit"}, {"价格", "wz_price"}, {"数量", "wz_num"}, {"折扣(%)", "rate"},
                                         {"金额", "wz_money"}, {"备注", "remark"}});
        q.printName = QStringLiteral("销售退货退款单查询列表");
        q.printTitle = QStringLiteral("销售退货退款单据查询列表");
        q.printLabels = storeQueryLabels();
        q.printColumns = {{QStringLiteral("日期"), col("date1"), 24}, {QStringLiteral("单据号"), col("code"), 36},
                          {QStringLiteral("仓库"), col("store"), 32}, {QStringLiteral("进货单位"), col("xfmc"), 68},
                          {QStringLiteral("经手人"), col("name1"), 30}};
        q.softLabel = true;

        k.print.headerColumns = {col("code"), col("date1"), col("store"), col("xfdm"), col("name1"), col("input_name"),
                                 col("explain"), col("all_money"), col("show_code")};
        k.print.lineColumns = {col("wz_code"),  col("wz_name"),  col("wz_type"), col("wz_unit"),  col("wz_num"),
                               col("wz_price"), col("rate"),     col("wz_money"), col("tax_money"), col("all_money")};
        // Sums the credits with their tax, not wz_money, so the printed total agrees with the
        // header's all_money.
        k.print.amountColumn = col("all_money");
        k.print.workingOrder = col("a2");
        return k;
    }();
    return k;
}

const billform::ReturnSource& salesSource()
{
    static const billform::ReturnSource s = [] {
        billform::ReturnSource s;
        // Earlier returns can be counted against a sale only because this number is stored with
        // each return's header.
        s.linkColumn = col("show_code");
        s.headerTable = col("show_name");
        s.lineTable = col("show_all");
        // Amount and tax are not in the list, because the quantity brought over may be smaller
        // than the one sold, and the money has to be reckoned for what is left.
        s.lineColumns = {col("code"), col("wz_code"), col("wz_num"), col("wz_price"), col("rate"), col("tax_rate"), col("remark")};
        s.unknown = QStringLiteral("没有此销售单，不能导入");
        s.noPartner = QStringLiteral("请先选择客户");
        s.otherPartner = QStringLiteral("该销售单不属于此客户，不能导入");
        // Turns on the limit that overMessage reports. With 10 sold and 4 already returned, a
        // further 6 can be saved and 7 is refused.
        s.limited = true;
        s.overMessage = QStringLiteral("退货数量超出销售数量,不能存盘");
        return s;
    }();
    return s;
}

SalesReturnBill::SalesReturnBill(TgrobalsForm& g) : ReturnBill(g, salesReturn(), salesSource()) {}

}  // namespace sales
