/*
 * Describes the sales bill as data and adds the form's own behaviour for a new bill and for the
 * stock test of a save. sale() fills one bill::Kind on its first call, from the stored columns
 * through boxes, checks and query to the CSV file and the print data. SalesBill hands that
 * description to BillForm, which works from it. Other kinds can start from a copy, as retail()
 * does, so a change in sale() reaches them too unless they replace that member.
 */
#include "sales/show_bill.h"

#include "bills/bill.h"
#include "core/grobals.h"
#include "sales/sales_query.h"

namespace sales {

using bill::col;
using bill::field;

namespace {

// The field list in sale() spells the same name out, so both have to change together. It is set up
// at program start, so sale() must not be called from another file's static initialisers.
const QString kOrderCode = QStringLiteral("reshow_code");

}  // namespace

const bill::Kind& sale()
{
    // The lambda runs once and its result is constant from then on; the reference returned stays
    // valid until the program ends.
    static const bill::Kind k = [] {
        using bill::Check;
        using B = bill::HeaderField::Box;
        using S = bill::HeaderField::Source;
        bill::Kind k;
        k.headerTable = col("show_name");
        k.lineTable = col("show_all");
        k.rightsKey = col("show");
        k.word = QStringLiteral("销售单号");
        k.headerColumns = {col("input_date"), col("name1"),         col("input_name"), col("store"),    col("xfdm"),
                           col("explain"),    col("department"),    col("sfk"),        col("check_code"), col("sk_name"),
                           col("wz_money"),   col("sk_department"), col("fpdm"),       col("fphm"),     kOrderCode};
        // The bill's net amount with tax.
        k.headerTotalColumn = col("wz_money");
        k.lineColumns = salesLineColumns();
        // loadSummary() of the till picks lines by this very text in type1; another text here
        // would drop the sales bills from the day's summary.
        k.subKind = {col("type1"), QStringLiteral("销售")};
        // The -1 takes goods out: 5 pieces sold change the warehouse's stock by -5.
        k.stock = bill::StockRule::store(-1, col("show"), QStringLiteral("销售"));
        k.money = bill::discounted();

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("TshowForm");
        c.caption = QStringLiteral("销售单");
        c.templateTable = col("SHOW1");
        // field() takes no SQL text, so this box is made ahead of the list and given its query
        // here. The condition keeps null and empty names out of the drop-down.
        bill::HeaderField sfk = field("sfk", "收款方式", B::DropDown, S::Sql, 2, 5);
        sfk.sql = QStringLiteral("select sfk_name from sfk where sfk_name is not null and sfk_name<>'' order by sfk_name");
        c.fields = {
            field("date1", "销售日期", B::Date, S::None, 0, 0),
            field("code", "销售单号", B::Line, S::None, 0, 2),
            field("department", "销售部门", B::DropDown, S::Departments, 0, 5),
            field("input_date", "录入日期", B::Date, S::None, 1, 0),
            field("name1", "业务员", B::DropDown, S::Staff, 1, 2),
            field("store", "出仓仓库", B::DropDown, S::Stores, 1, 5),
            field("xfdm", "客户", B::Partner, S::None, 2, 0, 3),
            sfk,
            field("check_code", "支票号", B::Line, S::None, 3, 0),
            field("sk_department", "收款部门", B::DropDown, S::Departments, 3, 2),
            field("sk_name", "收款人", B::DropDown, S::Staff, 3, 5),
            field("reshow_code", "由销售订单号导入", B::DropDown, S::None, 4, 0),
            field("explain", "备注", B::Line, S::None, 4, 2, 2),
            field("txm_code", "条形码扫描", B::Scan, S::None, 4, 5),
            field("fpdm", "所属增值税专用发票代码", B::Line, S::None, 5, 0),
            field("fphm", "发票号码", B::Line, S::None, 5, 2),
            // The window puts 商品金额 and 合计税款 before it.
            field("all_money", "合计金额", B::ReadOnly, S::None, 6, 5),
        };
        c.noBills = QStringLiteral("没有销售单");
        c.emptyNumber = QStringLiteral("销售单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的销售单");
        c.deleteWhenNotFound = false;
        // The first group stops at its first failure; the tail runs always.
        c.checks = {
            {Check::Required, QStringLiteral("销售单号不能为空"), true, col("code")},
            {Check::NumberStored, QStringLiteral("此销售单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("销售部门不能为空"), true, col("department")},
            {Check::Required, QStringLiteral("业务员不能为空"), true, col("name1")},
            {Check::Required, QStringLiteral("出仓仓库不能为空"), true, col("store")},
            {Check::Required, QStringLiteral("客户不能为空"), true, col("xfdm")},
            {Check::Required, QStringLiteral("收款部门不能为空"), true, col("sk_department")},
        };
        // Appended with +=, since an assignment would lose the header checks listed above.
        c.checks += bill::tailChecks(k.word, false, 120);
        c.columns = salesGrid();
        // applyTo fills members of c from the customer side, so a value that should differ for
        // this bill has to be set after this call.
        customerSide().applyTo(c);
        c.goodsDiscountColumn = col("rate_show");
        // The settings from here to orderShippedStatus make up the order import: the column that
        // keeps the order's number, the tables its header and lines are read from, and the status
        // whose orders are no longer offered.
        c.orderColumn = kOrderCode;
        c.orderHeaderTable = col("reshow_name");
        c.orderLineTable = col("reshow_all");
        c.orderShippedStatus = QStringLiteral("已完成");
        // Lines of one goods may repeat (a CSV file brings them so).
        c.deleteByGoods = true;
        c.lineEditor = QStringLiteral("Tshow_inForm");
        c.prints = {
            {QStringLiteral("打印(A4)"), QStringLiteral("TshowprintForm")},
            {QStringLiteral("打印(22X14)"), QStringLiteral("Tshowprint2Form")},
            {QStringLiteral("打印(22X15)"), QStringLiteral("Tshowprint22Form")},
            {QStringLiteral("打印(22X9)"), QStringLiteral("Tshowprint3Form")},
            {QStringLiteral("打印(含税a4)"), QStringLiteral("Tshow_taxprintForm")},
            {QStringLiteral("打印(22x14_1)"), QStringLiteral("Tshowprint22x14_mdForm")},
            {QStringLiteral("打印(英文)"), QStringLiteral("Tshow_eprintForm")},
        };
        // The same form name is set again as q.formName below; the two have to agree.
        c.queryForm = QStringLiteral("Tshow_cxForm");
        c.paymentForm = QStringLiteral("Tshow_skForm");
        c.priceForm = QStringLiteral("Txfdm_priceForm");
        c.priceRightsKey = col("xfdm_price");
        c.moreForms = {{QStringLiteral("库存数量"), QStringLiteral("Tkc_nameForm"), col("kc_name"), true},
                       {QStringLiteral("进货单价查询"), QStringLiteral("Tgfdm_priceForm"), col("gfdm_price"), false}};

        // The query lists every bill of show_name, whatever its kind, with
        // its stored total; a handler chosen replaces the department.
        bill::QuerySpec& q = k.query;
        q.formName = QStringLiteral("Tshow_cxForm");
        q.caption = QStringLiteral("销售单据查询");
        q.listTemplate = col("show_cx");
        q.lineTemplate = col("SHOW1");
        q.lineColumns = {col("code"), col("wz_code"), col("wz_num"), col("wz_price"), col("wz_money"), col("rate"), col("remark")};
        q.money = bill::ListMoney::HeaderTotal;
        q.totalDecimals = 4;
        q.subtotals = true;
        q.subtotalColumn = col("wz_money");
        q.nothingFound.clear();
        // The list type is written out because a bare braced list cannot stand on the left of +.
        q.filters = QList<bill::QueryFilter>{customerFilter(), storeFilter()} +
                    bill::departmentFilters(bill::QueryFilter::Match::ExactUnlessFollowed);
        // The amount listed is money1, which printColumns prints as well; a change of name has to
        // reach both.
        q.listGrid = bill::queryColumns({{"单号", "code"}, {"日期", "date1"}, {"仓库", "store"}, {"客户", "xfmc"},
                                         {"金额", "money1"}, {"经手人", "name1"}});
        q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"},
                                         {"计量单位", "wz_unit"}, {"价格", "wz_price"}, {"数量", "wz_num"}, {"折扣(%)", "rate"},
                                         {"金额", "wz_money"}, {"备注", "remark"}});
        q.printName = QStringLiteral("销售单查询列表");
        q.printTitle = QStringLiteral("销售单据查询列表");
        // These are not the labels of storeQueryLabels(): there the customer has the left half,
        // here it gives part of it to the department, 0.3 + 0.2 = 0.5.
        q.printLabels = {{QStringLiteral("客户："), col("xfmc"), 6, 0, 0.3},
                         {QStringLiteral("部门："), col("department"), 6, 0.3, 0.2},
                         {QStringLiteral("储存仓库:"), col("store"), 0, 0.5, 0.5},
                         {QStringLiteral("业务员："), col("name1"), 6, 0.5, 0.5}};
        // The widths add up to 190, as the columns of the printed sales order do.
        q.printColumns = {{QStringLiteral("单据号"), col("code"), 36},  {QStringLiteral("客户名称"), col("xfmc"), 54},
                          {QStringLiteral("日期"), col("date1"), 24},   {QStringLiteral("销售金额"), col("money1"), 26, true},
                          {QStringLiteral("仓库"), col("store"), 28},   {QStringLiteral("业务员"), col("name1"), 22}};
        q.totalCaption = QStringLiteral("销售金额合计 :");
        q.capitalsCaption = QStringLiteral("销售金额合计(大写) :");
        q.softLabel = true;

        k.csv = salesCsv();

        k.print.headerColumns = {col("code"),    col("date1"),      col("store"), col("xfdm"),      col("name1"),
                                 col("input_name"), col("explain"), col("sfk"),   col("check_code"), col("fpdm"),
                                 col("fphm"),    col("wz_money"), col("sk_name")};
        k.print.lineColumns = {col("wz_code"),  col("wz_name"), col("wz_type"),  col("wz_unit"),   col("wz_num"),
                               col("wz_price"), col("rate"),    col("wz_money"), col("tax_rate"), col("tax_money"),
                               col("all_money"), col("remark")};
        // The printed amount is the line's total with tax, not wz_money, which is the amount
        // before tax.
        k.print.amountColumn = col("all_money");
        // a2 is the key of the working lines; RetailBill::scan reads them in its order and updates
        // them by it.
        k.print.workingOrder = col("a2");
        return k;
    }();
    return k;
}

SalesBill::SalesBill(TgrobalsForm& g) : BillForm(g, sale()) {}

// A derived form brings its own description but keeps the resets of editfirst1 and the stock test
// of prepareBill unless it overrides them.
SalesBill::SalesBill(TgrobalsForm& g, const bill::Kind& kind) : BillForm(g, kind) {}

// The base goes first, so nothing it puts into the header can survive in these three values. The
// invoice boxes live in the extra values by column name, while the order link is a member of its
// own; removing a key that is absent does nothing.
void SalesBill::editfirst1()
{
    BillForm::editfirst1();
    header().extra.remove(QStringLiteral("fpdm"));
    header().extra.remove(QStringLiteral("fphm"));
    header().orderCode.clear();
}

// Nothing is tested here: the guard is only attached to the bill, and the save runs it within its
// transaction. This version does not call the base one, so a derived class that overrides it has
// to set the guard itself, as RetailBill does.
void SalesBill::prepareBill(bill::Bill& b)
{
    b.guard = bill::stockOutGuard(g(), b);
}

}  // namespace sales
