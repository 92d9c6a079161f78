#include "sales/reshow_bill.h"

#include "core/grobals.h"
#include "sales/sales_family.h"

namespace sales {

using bill::col;

const bill::Kind& salesOrder()
{
    static const bill::Kind k = [] {
        using bill::Check;
        using B = bill::HeaderField::Box;
        using S = bill::HeaderField::Source;
        bill::Kind k;
        k.headerTable = col("reshow_name");
        k.lineTable = col("reshow_all");
        k.rightsKey = col("reshow");
        k.word = QStringLiteral("销售订单号");
        k.headerColumns = {col("input_date"), col("name1"),    col("input_name"), col("xfdm"),   col("explain"),
                           col("department"), col("wz_money"), col("jh_date"),    col("status")};
        // The order's total with tax.
        k.headerTotalColumn = col("wz_money");
        k.lineColumns = salesLineColumns();
        k.lineStore = false;
        k.stock = bill::StockRule::none();
        k.money = bill::discounted();

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("TreshowForm");
        c.caption = QStringLiteral("销售订单");
        c.templateTable = col("reshow1");
        // The status and the delivery date sit in row 3 (ui/creshow.cpp),
        // the customer code beside the customer.
        c.fields = {
            {.column = col("date1"), .label = QStringLiteral("订单日期"), .box = B::Date, .row = 0, .at = 0},
            {.column = col("code"), .label = QStringLiteral("订单单号"), .row = 0, .at = 2},
            {.column = col("department"), .label = QStringLiteral("销售部门"), .box = B::DropDown, .source = S::Departments, .row = 0, .at = 5},
            {.column = col("input_date"), .label = QStringLiteral("录入日期"), .box = B::Date, .row = 1, .at = 0},
            {.column = col("name1"), .label = QStringLiteral("业务员"), .box = B::DropDown, .source = S::Staff, .row = 1, .at = 2},
            {.column = col("all_money"), .label = QStringLiteral("合计金额"), .box = B::ReadOnly, .row = 1, .at = 5},
            {.column = col("xfdm"), .label = QStringLiteral("客户"), .box = B::Partner, .row = 2, .at = 0, .span = 3},
            {.column = col("txm_code"), .label = QStringLiteral("条形码扫描"), .box = B::Scan, .row = 4, .at = 0},
            {.column = col("explain"), .label = QStringLiteral("备注"), .row = 4, .at = 2, .span = 2},
        };
        c.noBills = QStringLiteral("没有销售订单");
        c.emptyNumber = QStringLiteral("销售订单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的销售订单");
        c.deleteWhenNotFound = false;
        // The first group stops at its first failure; the tail runs always.
        // The open order on screen passes the number test under its own
        // number; another stored order's number is refused.
        c.checks = {
            {Check::Required, QStringLiteral("销售订单号不能为空"), true, col("code")},
            {Check::NumberStored, QStringLiteral("此销售订单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("销售部门不能为空"), true, col("department")},
            {Check::Required, QStringLiteral("业务员不能为空"), true, col("name1")},
            {Check::Required, QStringLiteral("客户不能为空"), true, col("xfdm")},
        };
        c.checks += bill::tailChecks(k.word, false);
        c.storedRewritable = true;
        // The sales bill's grid with barcode and category before the number.
        c.columns = salesGrid();
        c.columns.insert(c.columns.size() - 1, {col("Serial"), QStringLiteral("条形码"), 4});
        c.columns.insert(c.columns.size() - 1, {col("Wzdml"), QStringLiteral("商品类别"), 12});
        customerSide().applyTo(c);
        c.goodsDiscountColumn = col("rate_show");
        // A typed goods code is looked up in its row; no blank row follows.
        c.blankAfterCode = false;
        // An order has no warehouse: the goods picker's code1.txt stays
        // empty, ck.txt is not written.
        c.storeWritesCk = false;
        c.lineEditor = QStringLiteral("Treshow_inForm");
        c.editorPriceMode = false;
        c.queryForm = QStringLiteral("Treshow_cxForm");
        c.priceForm = QStringLiteral("Txfdm_priceForm");
        c.priceRightsKey = col("xfdm_price");
        c.moreForms = {{QStringLiteral("库存数量"), QStringLiteral("Tkc_nameForm"), col("kc_name"), true},
                       {QStringLiteral("进货单价查询"), QStringLiteral("Tgfdm_priceForm"), col("gfdm_price"), false}};
        c.prints = {{QStringLiteral("打印"), reshow::printFormName()}};

        // The query: customer, status, and the department only for its
        // handlers; the list's amount is the order's lines with tax.
        bill::QuerySpec& q = k.query;
        q.formName = QStringLiteral("Treshow_cxForm");
        q.caption = QStringLiteral("销售订单据查询");
        q.listTemplate = col("reshow_cx");
        q.lineTemplate = col("reshow1");
        q.lineColumns = {col("code"), col("wz_code"), col("wz_num"), col("wz_price"), col("wz_money"), col("rate"), col("remark")};
        q.money = bill::ListMoney::LineTotal;
        q.totalDecimals = 2;
        QList<bill::QueryFilter> department = bill::departmentFilters(bill::QueryFilter::Match::ListOnly);
        // The order's list has no department column.
        department.first().listed = false;
        q.filters = QList<bill::QueryFilter>{bill::partnerFilter(col("xfdm"), QStringLiteral("客户"), col("xfdm"),
                                                                 QStringLiteral("TxfdmselForm"), col("xfmc")),
                                             bill::listFilter(col("status"), QStringLiteral("订单状况"),
                                                              listing::Filter::Source::Statuses)} +
                    department;
        q.linesShown = bill::LinesShown::OnEnteringEitherGrid;
        q.listGrid = bill::queryColumns({{"日期", "date1"}, {"单号", "code"}, {"客户", "xfmc"}, {"金额", "money1"},
                                         {"经手人", "name1"}, {"订单状况", "status"}});
        q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"},
                                         {"计量单位", "wz_unit"}, {"价格", "wz_price"}, {"数量", "wz_num"},
                                         {"折扣(%)", "rate"}, {"金额", "wz_money"}, {"备注", "remark"}});
        q.printName = QStringLiteral("销售订单查询列表");
        q.printTitle = QStringLiteral("销售订单单据查询列表");
        q.printLabels = {{QStringLiteral("客户："), col("xfmc"), 6, 0, 0.5},
                         {QStringLiteral("订单状况:"), col("status"), 0, 0.5, 0.5},
                         {QStringLiteral("业务员："), col("name1"), 6, 0.5, 0.5}};
        q.printColumns = {{QStringLiteral("单据号"), col("code"), 34},     {QStringLiteral("客户名称"), col("xfmc"), 50},
                          {QStringLiteral("日期"), col("date1"), 24},      {QStringLiteral("销售实洋"), col("money1"), 28, true},
                          {QStringLiteral("订单状况"), col("status"), 26}, {QStringLiteral("业务员"), col("name1"), 24}};
        q.totalCaption = QStringLiteral("销售金额合计 :");
        q.capitalsCaption = QStringLiteral("销售金额合计(大写) :");
        q.softLabel = true;

        k.print.headerColumns = {col("code"),    col("date1"),    col("xfdm"),    col("name1"), col("input_name"),
                                 col("explain"), col("wz_money"), col("jh_date"), col("status")};
        k.print.lineColumns = {col("wz_name"), col("wz_type"), col("wz_unit"),  col("wz_num"),
                               col("wz_price"), col("rate"),   col("wz_money"), col("remark"), col("tax_money"),
                               col("all_money")};
        // The printed total: the lines with their tax.
        k.print.amountColumn = col("all_money");

        // The lines' CSV file: the sales bill's.
        k.csv = salesCsv();
        return k;
    }();
    return k;
}

}  // namespace sales

namespace reshow {

QString printFormName() { return QStringLiteral("TreshowprintForm"); }

QString deliveredStatus() { return QStringLiteral("已交货"); }

SalesOrderBill::SalesOrderBill(TgrobalsForm& g) : OrderBill(g, sales::salesOrder()) {}

bool SalesOrderBill::printBitBtnClick() { return printBill(printFormName()); }

void SalesOrderBill::afterSave()
{
    const QString saved = lastSave().number;
    if (status() == deliveredStatus()) {
        // The day again, its last order shown under its own number.
        daytoalldbfirst(header().date);
        lastBitBtnClick();
        All_money11();
        return;
    }
    // A blank order under the next number; the dates stay.
    const QDate date = header().date;
    const QDate inputDate = header().inputDate;
    editfirst();
    appendBitBtnClick();
    header().date = date;
    header().inputDate = inputDate;
    header().number = TgrobalsForm::codenext(saved);
    QString key;
    if (insertBlankLine(&key))
        setCurrentLine(key);
    All_money11();
}

}  // namespace reshow
