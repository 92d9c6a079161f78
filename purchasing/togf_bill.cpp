/*
 * Configures the purchase return bill, which sends goods back to a supplier, and adds its stock
 * test to the save. purchaseReturn holds the tables, form, query and print settings that the
 * shared bill code works from, and stockInSource describes the stock-in bill whose lines can be
 * imported into a return. PurchaseReturnBill joins the two in the shared ReturnBill and only steps
 * in when a bill is prepared for saving.
 */
#include "purchasing/togf_bill.h"

#include "core/grobals.h"
#include "purchasing/stockin_bill.h"


namespace purchasing {

using bill::col;

// The kind is built once, on the first call, and then shared by reference as a constant, so
// settings have to be made inside the lambda.
const bill::Kind& purchaseReturn()
{
    static const bill::Kind k = [] {
        bill::Kind k;
        k.headerTable = col("togf_name");
        k.lineTable = col("togf_all");
        k.rightsKey = col("togf");
        k.word = QStringLiteral("退货退款单号");
        // in_code is the column that stockInSource names as its link, so it must stay in this list
        // for the return to keep the number of the stock-in bill it came from.
        k.headerColumns = {col("input_date"), col("name1"),      col("input_name"), col("store"),  col("gfdm"),
                           col("explain"),    col("department"), col("all_money"),  col("in_code")};
        k.headerTotalColumn = col("all_money");
        k.lineColumns = {col("wz_code"), col("wz_num"), col("wz_price"), col("tax_rate"), col("remark"), col("wz_money")};
        // The -1 makes a saved return take goods out of stock: a line with quantity 5 lowers the
        // stock by 5.
        k.stock = bill::StockRule::store(-1, col("togf"), QStringLiteral("进仓退货"));
        k.numberPrefix = QStringLiteral("gfdm");
        // wz_money already includes the tax here, which is why the line columns have neither a tax
        // amount nor a separate total.
        k.money = bill::taxIncluded();

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("TtogfForm");
        c.caption = QStringLiteral("进货退货退款单");
        c.templateTable = QStringLiteral("togf1");
        // This call and returnForm both set up parts of c, so the assignments that follow them
        // have the last word; moved above, they could be overwritten.
        purchasing::supplierSide().applyTo(c);
        billform::returnForm(c, QStringLiteral("供货单位"), QStringLiteral("供货单位不能为空"));
        c.noBills = QStringLiteral("没有进货退货退款单");
        c.notFound = QStringLiteral("没有你要查找的进货单");
        c.deleteWhenNotFound = false;
        // The goods' name, type and unit are shown in the grid but are not among lineColumns, so
        // they are not stored with the line.
        c.columns = {
            {col("wz_code"), QStringLiteral("商品代码"), 18},
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_type"), QStringLiteral("规格/型号"), 18},
            {col("wz_unit"), QStringLiteral("计量单位"), 8},
            {col("wz_price"), QStringLiteral("价格")},
            {col("wz_num"), QStringLiteral("数量")},
            {col("tax_rate"), QStringLiteral("税率")},
            {col("wz_money"), QStringLiteral("金额"), 0, true},
            {col("remark"), QStringLiteral("备注"), 30},
            {col("code"), QStringLiteral("单号"), 18},
        };
        // A goods code typed into the grid is taken as it is; a scanned goods
        // comes without quantity.
        c.codeLookup = false;
        c.scanQuantity = 0;
        c.lineEditor = QStringLiteral("Ttogf_inForm");
        c.queryForm = QStringLiteral("Ttogf_cxForm");
        c.prints = {
            {QStringLiteral("打印(A4)"), QStringLiteral("TtogfprintForm")},
            {QStringLiteral("打印(22X14)"), QStringLiteral("Ttogfprint1Form")},
        };
        c.printUnsaved = true;

        bill::QuerySpec& q = k.query;
        q.formName = QStringLiteral("Ttogf_cxForm");
        q.caption = QStringLiteral("进货退款单据查询");
        q.listTemplate = col("togf_cx");
        q.lineTemplate = col("TOGF1");
        // A return's line amount includes its tax; the line table has no tax money.
        q.lineColumns = {col("code"), col("wz_code"), col("wz_num"), col("wz_price"), col("wz_money"), col("tax_rate"), col("remark")};
        // In keeping with this, neither the list grid nor the printed list below has an amount
        // column.
        q.money = bill::ListMoney::None;
        // The department only gives the handler list.
        q.filters = QList<bill::QueryFilter>{purchasing::supplierFilter(), purchasing::storeFilter()} +
                    bill::departmentFilters(bill::QueryFilter::Match::ListOnly);
        q.linesShown = bill::LinesShown::OnLeavingList;
        q.listGrid = bill::queryColumns({{"单号", "code"}, {"日期", "date1"}, {"仓库", "store"}, {"供货单位", "gfmc"},
                                         {"经手人", "name1"}, {"部门", "department"}});
        q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"},
                                         {"计量单位", "wz_unit"}, {"价格", "wz_price"}, {"数量", "wz_num"}, {"税率", "tax_rate"},
                                         {"金额", "wz_money"}, {"备注", "remark"}, {"单号", "code"}});
        q.printName = QStringLiteral("进货退货退款单查询列表");
        q.printTitle = QStringLiteral("进货退货退款单据查询列表");
        q.printLabels = purchasing::storeQueryLabels();
        q.printColumns = {{QStringLiteral("日期"), col("date1"), 24}, {QStringLiteral("单据号"), col("code"), 36},
                          {QStringLiteral("仓库"), col("store"), 32}, {QStringLiteral("进货单位"), col("gfmc"), 68},
                          {QStringLiteral("经手人"), col("name1"), 30}};

        k.print.headerColumns = {col("code"), col("date1"), col("store"), col("gfdm"), col("name1"), col("input_name"),
                                 col("explain"), col("all_money")};
        k.print.lineColumns = {col("wz_code"), col("wz_name"),  col("wz_type"),  col("wz_unit"),
                               col("wz_num"),  col("wz_price"), col("tax_rate"), col("wz_money")};
        // The printed amount is the tax-included line amount, the same column the form shows as
        // 金额.
        k.print.amountColumn = col("wz_money");
        k.print.workingOrder = col("a2");
        return k;
    }();
    return k;
}
}  // namespace purchasing

namespace togf {

// Import rules for returning goods of an earlier stock-in bill: the three messages cover an
// unknown bill number, a return without a supplier yet, and a bill that belongs to another
// supplier.
const billform::ReturnSource& stockInSource()
{
    static const billform::ReturnSource s = [] {
        billform::ReturnSource s;
        s.linkColumn = QStringLiteral("in_code");
        s.headerTable = QStringLiteral("in_name");
        s.lineTable = QStringLiteral("in_all");
        // No amount is copied, because wz_money means different things in the two tables. A
        // stock-in line of 100 plus 13 tax keeps 100 in wz_money and 113 in all_money, whereas a
        // return's wz_money would have to be 113.
        s.lineColumns = {QStringLiteral("code"),     QStringLiteral("wz_code"),  QStringLiteral("wz_num"),
                         QStringLiteral("wz_price"), QStringLiteral("tax_rate"), QStringLiteral("remark")};
        s.unknown = QStringLiteral("没有此进仓单，不能导入");
        s.noPartner = QStringLiteral("请先选择供货单位");
        s.otherPartner = QStringLiteral("该进仓单不属于此供货单位，不能导入");
        return s;
    }();
    return s;
}

PurchaseReturnBill::PurchaseReturnBill(TgrobalsForm& g) : ReturnBill(g, purchasing::purchaseReturn(), stockInSource()) {}

void PurchaseReturnBill::prepareBill(bill::Bill& b)
{
    // The shared preparation runs first, so the guard below is made from the prepared bill and is
    // not overwritten by it. The assignment replaces whatever guard b held before.
    ReturnBill::prepareBill(b);
    // The stock test runs inside the save's transaction (stock rows locked
    // on the server): "存盘" always, a print's save when the stock-out
    // setting asks for it.  Goods without stock have none.
    b.guard = bill::stockOutGuard(g(), b, !printing());
}

}  // namespace togf
