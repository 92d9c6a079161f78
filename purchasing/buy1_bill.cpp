/*
 * Describes the purchase order as one bill::Kind, from which the generic bill form, query list,
 * printout and CSV import take their settings, and adds the handling of the print button.
 * purchaseOrder() fills the value once on first use; PurchaseOrderBill hands it to OrderBill, and
 * the kinds' registration and the stored printout use the same object. Apart from the test for an
 * empty bill before printing there is no processing here, so changing how the order behaves mostly
 * means changing a setting below.
 */
#include "purchasing/buy1_bill.h"

#include "core/grobals.h"
#include "platform/sqldb.h"
#include "purchasing/stockin_bill.h"

namespace purchasing {

using bill::col;

// The lambda runs on the first call and its result lives in a local static, so later calls return
// the same object, and a reference or pointer to it stays valid while the program runs. A setting
// changed here reaches the form, the query and the printout together.
const bill::Kind& purchaseOrder()
{
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k;
        k.headerTable = col("buy1_name");
        k.lineTable = col("buy1_all");
        k.rightsKey = col("buy1");
        k.word = QStringLiteral("采购订货单号");
        k.headerColumns = {col("input_date"), col("name1"),   col("input_name"), col("gfdm"),  col("explain"),
                           col("department"), col("all_money"), col("jh_date"),  col("status")};
        k.headerTotalColumn = col("all_money");
        k.lineColumns = bill::taxedLineColumns();
        k.lineStore = false;
        k.stock = bill::StockRule::none();
        k.money = bill::taxAdded();

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("Tbuy1Form");
        c.caption = QStringLiteral("采购订购单");
        c.templateTable = QStringLiteral("buy1");
        // Fills in the supplier settings shared with stock-in; an assignment to the same member of
        // c after this call wins over it.
        purchasing::supplierSide().applyTo(c);
        c.dateLabel = QStringLiteral("订单日期");
        c.numberLabel = QStringLiteral("订单单号");
        c.handlerLabel = QStringLiteral("经手人");
        c.partnerLabel = QStringLiteral("供货单位");
        c.departmentLabel = QStringLiteral("部门");
        // No warehouse box.
        c.storeLabel.clear();
        c.noBills = QStringLiteral("没有采购订货单");
        c.emptyNumber = QStringLiteral("采购订货单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的进货单");
        c.checks = {
            {Check::NumberStored, QStringLiteral("此采购订货单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("采购部门空，不能存盘"), true, col("department")},
            {Check::Required, QStringLiteral("采购人空，不能存盘"), true, col("name1")},
            {Check::Required, QStringLiteral("订单状况空，不能存盘"), true, col("status")},
            {Check::Required, QStringLiteral("供货单位空，不能存盘"), true, col("gfdm")},
            {Check::Required, QStringLiteral("采购订货单号空，不能存盘"), true, col("code")},
        };
        // Appended after the assignment above, which replaces the list. k.word is passed in and so
        // has to be set before.
        c.checks += bill::tailChecks(k.word, false);
        // A stored order that is not completed is saved again under its own number.
        c.storedRewritable = true;
        c.columns = bill::taxedGrid();
        // A typed goods code is looked up in its row; no blank row follows.
        c.blankAfterCode = false;
        // A scanned goods comes without quantity.
        c.scanQuantity = 0;
        // BOM lines carry the BOM row's price and no tax.
        c.bomTaxRateZero = true;
        c.storeWritesCk = false;
        c.lineEditor = QStringLiteral("Tbuy1_inForm");
        c.queryForm = QStringLiteral("Tbuy1_cxForm");
        c.priceForm = QStringLiteral("Tgfdm_priceForm");
        c.priceRightsKey = QStringLiteral("gfdm_price");
        c.helpForm = QStringLiteral("TremarksForm");
        c.prints = {{QStringLiteral("打印"), buy1::printFormName()}};

        // Orders store no warehouse: no warehouse column.
        bill::QuerySpec& q = k.query;
        q.formName = QStringLiteral("Tbuy1_cxForm");
        q.caption = QStringLiteral("采购单据查询");
        q.listTemplate = col("buy1_cx");
        q.lineTemplate = col("IN1");
        q.lineColumns = bill::taxedQueryLine();
        // The order list works with LineTotal and two decimals, where the stock-in list uses
        // HeaderTotal and four.
        q.money = bill::ListMoney::LineTotal;
        q.totalDecimals = 2;
        // The status exactly as typed or chosen; the department only gives
        // the handler list.
        q.filters = QList<bill::QueryFilter>{bill::listFilter(col("status"), QStringLiteral("采购状况"),
                                                              listing::Filter::Source::Statuses),
                                             purchasing::supplierFilter()} +
                    bill::departmentFilters(bill::QueryFilter::Match::ListOnly);
        q.linesShown = bill::LinesShown::OnEnteringList;
        q.listGrid = bill::queryColumns({{"日期", "date1"}, {"单号", "code"}, {"供应商", "gfmc"}, {"金额", "money1"},
                                         {"订单状况", "status"}, {"部门", "department"}, {"经手人", "name1"}});
        q.lineGrid = bill::taxedQueryGrid() + bill::queryColumns({{"单号", "code"}});
        q.printName = QStringLiteral("采购订货单查询列表");
        q.printTitle = QStringLiteral("采购订货单据查询列表");
        // The last two numbers are start and width as parts of a row: the status begins at 0.5 and
        // is 0.5 wide; supplier and handler share the row at 6, starting at 0 and 0.5.
        q.printLabels = {{QStringLiteral("采购状况:"), col("status"), 0, 0.5, 0.5},
                         {QStringLiteral("进货单位："), col("gfmc"), 6, 0, 0.5},
                         {QStringLiteral("业务员："), col("name1"), 6, 0.5, 0.5}};
        q.printColumns = {{QStringLiteral("单据号"), col("code"), 36}, {QStringLiteral("进货单位"), col("gfmc"), 54},
                          {QStringLiteral("金额"), col("money1"), 26, true}, {QStringLiteral("日期"), col("date1"), 24},
                          {QStringLiteral("采购状况"), col("status"), 28}, {QStringLiteral("经手人"), col("name1"), 22}};
        q.totalCaption = QStringLiteral("订购金额合计 :");
        q.capitalsCaption = QStringLiteral("订购金额合计(大写) :");
        q.softLabel = true;

        k.print.headerColumns = {col("code"), col("date1"), col("name1"), col("input_name"), col("explain"), col("all_money")};
        k.print.lineColumns = {col("wz_name"),  col("wz_type"),   col("wz_unit"), col("wz_num"),
                               col("wz_price"), col("tax_rate"), col("all_money"), col("remark")};
        k.print.amountColumn = col("all_money");
        // taxedCsv() gives the whole value, so the three settings after it have to follow or they
        // would be lost.
        k.csv = bill::taxedCsv();
        k.csv.ask = false;
        k.csv.repeats = true;
        k.csv.done = QStringLiteral("数据导入完毕");
        return k;
    }();
    return k;
}
}  // namespace purchasing

namespace buy1 {

// The one source of the form's name: the print entry, the layout and the print button use it, so
// they cannot drift apart.
QString printFormName() { return QStringLiteral("Tbuy1printForm"); }

PurchaseOrderBill::PurchaseOrderBill(TgrobalsForm& g) : OrderBill(g, purchasing::purchaseOrder()) {}

bool PurchaseOrderBill::printBitBtnClick()
{
    QList<billform::Line> ls;
    // A failed read is reported as a database failure before the list is looked at, so an empty
    // list below means a bill without lines.
    if (!readLines(&ls))
        return dbFailed();
    if (ls.isEmpty()) {
        tell(QStringLiteral("没有数据不能打印"));
        return false;
    }
    return printBill(printFormName());
}

}  // namespace buy1
