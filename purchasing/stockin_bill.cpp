/*
 * Describes the two stock-in bills and receives industrial ones against purchase orders. stockIn()
 * builds the ordinary Kind; industrialStockIn() copies it and changes or drops parts, so an edit
 * to the first usually reaches the second. For an industrial bill, prepareBill() stamps the order
 * number on it and attaches a guard and an after-write step: the guard refuses quantities beyond
 * the order, the other marks the order when its goods have arrived. Both sum the lines stored in
 * in_all, so it matters which runs before the write and which after. The supplier helpers at the
 * top also serve the purchase order.
 */
#include "purchasing/stockin_bill.h"

#include "core/grobals.h"
#include "platform/sqldb.h"
#include "core/money.h"

#include <QHash>

namespace purchasing {

using bill::col;

// Each field takes half a row: the warehouse stands in the right half of the first, supplier and
// handler side by side in the row at 6.
QList<bill::PrintField> storeQueryLabels()
{
    return {{QStringLiteral("储存仓库:"), QStringLiteral("store"), 0, 0.5, 0.5},
            {QStringLiteral("进货单位："), QStringLiteral("gfmc"), 6, 0, 0.5},
            {QStringLiteral("业务员："), QStringLiteral("name1"), 6, 0.5, 0.5}};
}

bill::QueryFilter supplierFilter()
{
    return bill::partnerFilter(QStringLiteral("gfdm"), QStringLiteral("供货单位"), QStringLiteral("gfdm"),
                               QStringLiteral("TgfdmselForm"), QStringLiteral("gfmc"));
}

bill::PartnerSide supplierSide()
{
    // The values are positional: their sequence has to follow the members of PartnerSide. The
    // purchase order applies the same set.
    return {col("gfdm"),          col("gfdm"),    QStringLiteral("TgfdmselForm"),   col("ck_inprice"), col("rate_in"),
            col("in_price"), QStringLiteral("进仓付款"), QStringLiteral("进货单价查询")};
}

bill::QueryFilter storeFilter()
{
    return bill::listFilter(QStringLiteral("store"), QStringLiteral("仓库"), listing::Filter::Source::Stores);
}

// Built once on the first call and shared from then on. industrialStockIn() starts from this
// value, so a new setting here applies there too unless it is overridden.
const bill::Kind& stockIn()
{
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k;
        k.headerTable = QStringLiteral("in_name");
        k.lineTable = QStringLiteral("in_all");
        k.rightsKey = QStringLiteral("in");
        k.word = QStringLiteral("进仓单号");
        k.headerColumns = {col("input_date"), col("name1"),      col("input_name"), col("store"),    col("gfdm"),
                           col("explain"),    col("department"), col("buy1_code"),  col("all_money")};
        k.headerTotalColumn = col("all_money");
        k.lineColumns = bill::taxedLineColumns();
        k.stock = bill::StockRule::store(1, col("in1"), QStringLiteral("进仓"));
        k.money = bill::taxAdded();

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("TinForm");
        c.caption = QStringLiteral("进仓单");
        c.templateTable = QStringLiteral("in1");
        supplierSide().applyTo(c);
        c.dateLabel = QStringLiteral("进仓日期");
        c.numberLabel = QStringLiteral("进仓单号");
        c.handlerLabel = QStringLiteral("采购人");
        c.partnerLabel = QStringLiteral("供货单位");
        c.storeLabel = QStringLiteral("进仓仓库");
        c.departmentLabel = QStringLiteral("采购部门");
        c.orderLabel = QStringLiteral("进货订单号导入");
        c.orderColumn = col("buy1_code");
        // These names have to stay those of the tables in purchaseOrder() and of the constants in
        // in_gy below, so that import, quantity limit and order status all look at the same
        // orders.
        c.orderHeaderTable = col("buy1_name");
        c.orderLineTable = col("buy1_all");
        c.noBills = QStringLiteral("没有进仓单");
        c.emptyNumber = QStringLiteral("进仓单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的进货单");
        c.checks = {
            {Check::NumberStored, QStringLiteral("此进仓单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("采购部门空，不能存盘"), true, col("department")},
            {Check::Required, QStringLiteral("采购人空，不能存盘"), true, col("name1")},
            {Check::Required, QStringLiteral("进仓仓库空，不能存盘"), true, col("store")},
            {Check::Required, QStringLiteral("供货单位空，不能存盘"), true, col("gfdm")},
            {Check::Required, QStringLiteral("进仓单号空，不能存盘"), true, col("code")},
        };
        c.checks += bill::tailChecks(k.word, true);
        // The location after the unit.
        c.columns = bill::taxedGrid();
        // Index 4 makes it the fifth column, so it depends on the four columns taxedGrid() puts in
        // front. The query's line grid below uses the same index, while industrialStockIn() drops
        // the column by name.
        c.columns.insert(4, bill::GridColumn{col("hw_code"), QStringLiteral("货位"), 10});
        c.lineEditor = QStringLiteral("Tin_inForm");
        c.queryForm = QStringLiteral("Tin_cxForm");
        c.paymentForm = QStringLiteral("Tin_fkForm");
        c.priceForm = QStringLiteral("Tgfdm_priceForm");
        c.priceRightsKey = QStringLiteral("gfdm_price");
        c.prints = {
            {QStringLiteral("打印(A4)"), QStringLiteral("TinprintForm")},
            {QStringLiteral("打印(22X14)"), QStringLiteral("Tinprint1Form")},
            {QStringLiteral("打印(22X9)"), QStringLiteral("Tinprint3Form")},
        };

        // Industrial stock-in bills share the tables and are listed too.
        bill::QuerySpec& q = k.query;
        q.formName = QStringLiteral("Tin_cxForm");
        q.caption = QStringLiteral("进仓单据查询");
        q.listTemplate = QStringLiteral("in_cx");
        q.lineTemplate = QStringLiteral("IN1");
        q.lineColumns = bill::taxedQueryLine();
        q.money = bill::ListMoney::HeaderTotal;
        q.totalDecimals = 4;
        q.subtotals = true;
        // The department chosen narrows the list itself.
        q.filters = QList<bill::QueryFilter>{supplierFilter(), storeFilter()} +
                    bill::departmentFilters(bill::QueryFilter::Match::Exact);
        q.linesShown = bill::LinesShown::OnEnteringEitherGrid;
        q.listGrid = bill::queryColumns({{"单号", "code"}, {"日期", "date1"}, {"仓库", "store"}, {"供货单位", "gfmc"},
                                         {"金额", "money1"}, {"部门", "department"}, {"经手人", "name1"}});
        q.lineGrid = bill::taxedQueryGrid();
        q.lineGrid.insert(4, bill::QueryColumn{QStringLiteral("货位"), QStringLiteral("hw_code")});
        q.printName = QStringLiteral("进仓单查询列表");
        q.printTitle = QStringLiteral("进仓单据查询列表");
        q.printLabels = storeQueryLabels();
        q.printColumns = {{QStringLiteral("单据号"), col("code"), 36},  {QStringLiteral("进货单位"), col("gfmc"), 54},
                          {QStringLiteral("进货金额"), col("money1"), 26, true}, {QStringLiteral("日期"), col("date1"), 24},
                          {QStringLiteral("仓库"), col("store"), 28},   {QStringLiteral("经手人"), col("name1"), 22}};
        q.totalCaption = QStringLiteral("进货金额合计 :");
        q.capitalsCaption = QStringLiteral("进货金额合计(大写) :");
        q.softLabel = true;

        k.print.headerColumns = {col("code"), col("date1"), col("store"), col("department"), col("name1"), col("input_name"),
                                 col("explain"), col("all_money")};
        k.print.lineColumns = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("wz_num"),
                               col("wz_price"), col("tax_rate"), col("all_money"), col("remark")};
        k.print.amountColumn = col("all_money");
        k.csv = bill::taxedCsv();
        return k;
    }();
    return k;
}

const bill::Kind& industrialStockIn()
{
    static const bill::Kind k = [] {
        using bill::Check;
        // A full copy, so the changes below leave the shared stock-in Kind alone; the call also
        // builds that one first if needed.
        bill::Kind k = stockIn();
        // Lines carry the order number as well: received() finds what an order already got by this
        // column.
        k.lineColumns << col("buy1_code");
        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("Tin_gyForm");
        c.caption = QStringLiteral("工业进仓单");
        c.barcode = false;
        c.addGoods = false;
        c.lineEditor.clear();
        c.bomPicker.clear();
        c.gridPicker = false;
        c.codeLookup = false;
        c.storeWritesCk = false;
        // The header checks stop at the first failure; the explain and the
        // number's form are checked every time; goods names are not.
        QList<Check> checks;
        // Each check is copied, changed and appended, which keeps their order. EmptyGoodsName is
        // left out, and TooLong no longer stops the run.
        for (Check check : c.checks) {
            if (check.kind == Check::EmptyGoodsName)
                continue;
            if (check.kind == Check::TooLong)
                check.stops = false;
            checks.append(check);
        }
        c.checks = checks;
        c.columns.removeIf([](const billform::GridColumn& col) { return col.column == u"hw_code"; });
        c.prints = {{QStringLiteral("打印"), QStringLiteral("TinprintForm")}, {QStringLiteral("打印(22X14)"), in_gy::print22x14Form()}};
        c.printButtons = true;
        k.query = {};  // listed by the stock-in query
        k.csv.ask = false;
        k.csv.done = QStringLiteral("数据导入完毕");
        return k;
    }();
    return k;
}

}  // namespace purchasing

namespace in_gy {

namespace {

const QString kOrderLines = QStringLiteral("buy1_all");
const QString kOrderHeader = QStringLiteral("buy1_name");
const QString kReceivedLines = QStringLiteral("in_all");
// The update in cacu_buy1_status() passes over orders with this status, so a completed order is
// not set back to the shipped status.
const QString kFinished = QStringLiteral("已完成");

// Quantities are compared to the millionth, so that sums of fractions
// (0.1 + 0.2 against 0.3) do not tip over.
bool exceeds(double quantity, double limit) { return money::roundHalfEven(quantity - limit, 6) > 0; }

// Quantities per goods, letter case ignored: the goods in the order they
// first appear, each under its first spelling.
struct PerGoods {
    // Holds the order of first appearance, which QHash does not keep; it decides the order of the
    // refusal messages.
    QStringList keys;
    QHash<QString, double> quantity;
    QHash<QString, QString> spelled;

    void add(const QString& code, double q)
    {
        const QString key = plat::foldCase(code);
        // Tested before the += below, because operator[] itself inserts the key, with 0. Lines ab1
        // = 2 and AB1 = 3 end as one key with 5, spelled ab1.
        if (!quantity.contains(key)) {
            keys.append(key);
            spelled.insert(key, code);
        }
        quantity[key] += q;
    }
};

// What stock-in lines of the order already hold of a goods.
bool received(TgrobalsForm& g, const QString& order, const QString& goods, double* quantity)
{
    plat::Db& db = g.db();
    QVariant v;
    // Without a matching line the sum is null and counts as 0. A failed query leaves the output
    // untouched, so callers look at the result first.
    if (!db.scalar(QStringLiteral("select sum(wz_num) from %1 where wz_code=? and buy1_code=?").arg(db.tableSql(kReceivedLines)),
                   {goods, order}, &v)) {
        g.error_db(kReceivedLines);
        return false;
    }
    *quantity = v.isNull() ? 0.0 : v.toDouble();
    return true;
}

}  // namespace

QString print22x14Form() { return QStringLiteral("Tinprint1Form"); }

// Adds the bill's quantity per goods to what is stored for the order and compares the sum with the
// quantity ordered. It does not stop at the first goods over the limit, so refused gets a message
// for each. False can mean a refusal or a failed query, which has gone to error_db(). Run it
// before the bill's lines are stored, or they count twice.
bool cacu_can_in(TgrobalsForm& g, const QString& order, const QList<QVariantMap>& lines, QStringList* refused)
{
    refused->clear();
    if (order.trimmed().isEmpty())
        return true;
    // The bill's quantity per goods (letter case ignored), in the order the
    // goods first appear.
    PerGoods wanted;
    for (const QVariantMap& l : lines) {
        const QString code = l.value(QStringLiteral("wz_code")).toString();
        if (!code.trimmed().isEmpty())
            wanted.add(code, l.value(QStringLiteral("wz_num")).toDouble());
    }
    plat::Db& db = g.db();
    const QString orderLines = db.tableSql(kOrderLines);
    for (const QString& key : wanted.keys) {
        const QString code = wanted.spelled.value(key);
        QList<QSqlRecord> rows;
        // One query gives both values: the count shows whether the goods is on the order at all,
        // and the sum, null if no quantity is filled in, reads as 0.
        if (!db.select(QStringLiteral("select count(*), sum(wz_num) from %1 where code=? and wz_code=?").arg(orderLines), {order, code},
                       &rows) ||
            rows.isEmpty()) {
            g.error_db(kOrderLines);
            return false;
        }
        if (rows.first().value(0).toInt() == 0)
            continue;  // not ordered: not limited by the order
        const double ordered = rows.first().value(1).toDouble();
        double before = 0;
        if (!received(g, order, code, &before))
            return false;
        // Ordered 10, stored 7: a bill of 3 gives 10 and passes, a bill of 4 gives 11 and is
        // refused with 10 - 7 = 3 as the quantity still possible.
        if (exceeds(wanted.quantity.value(key) + before, ordered))
            refused->append(QStringLiteral("商品代码=") + code + QStringLiteral("已进货数超过订单数，可进仓数是") +
                            money::numberText(ordered - before) + QStringLiteral(",不能存盘"));
    }
    return refused->isEmpty();
}

// Marks the order as shipped once the stored lines cover the ordered quantity of each goods on it.
// It counts stored lines only, so it has to run after the bill is written. The result reports
// database success, not completion: an order still open returns true. Nothing here takes the mark
// back.
bool cacu_buy1_status(TgrobalsForm& g, const QString& order)
{
    if (order.trimmed().isEmpty())
        return true;
    plat::Db& db = g.db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select wz_code, wz_num from %1 where code=?").arg(db.tableSql(kOrderLines)), {order}, &rows)) {
        g.error_db(kOrderLines);
        return false;
    }
    PerGoods ordered;
    for (const QSqlRecord& r : rows)
        ordered.add(r.value(0).toString(), r.value(1).toDouble());
    if (ordered.keys.isEmpty())
        return true;  // an order without lines is never received
    for (const QString& key : ordered.keys) {
        double got = 0;
        if (!received(g, order, ordered.spelled.value(key), &got))
            return false;
        // Ordered 10 and received 6 leaves the order open at once; with 10 or more received the
        // next goods is looked at.
        if (exceeds(ordered.quantity.value(key), got))
            return true;  // still open
    }
    const QString shipped = purchasing::industrialStockIn().form.orderShippedStatus;
    // In SQL null <> text is not true, so without coalesce an order whose status is null would
    // stay unmarked.
    if (!db.exec(QStringLiteral("update %1 set status=? where code=? and coalesce(status,'')<>?").arg(db.tableSql(kOrderHeader)),
                 {shipped, order, kFinished})) {
        g.error_db(kOrderHeader);
        return false;
    }
    return true;
}

void receiveAgainst(TgrobalsForm& g, bill::Bill& b, const QString& order)
{
    b.header.insert(QStringLiteral("buy1_code"), order);
    for (QVariantMap& l : b.lines)
        l.insert(QStringLiteral("buy1_code"), order);
    TgrobalsForm* globals = &g;
    // Copied once the order number is on the lines. The lambdas own their copies of the lines and
    // the order but hold g by pointer, so g has to live until they have run.
    const QList<QVariantMap> lines = b.lines;
    b.guard = [globals, order, lines](QStringList* refused) { return cacu_can_in(*globals, order, lines, refused); };
    b.afterWrite = [globals, order](const QString&) { return cacu_buy1_status(*globals, order); };
}

// ---- the form ----------------------------------------------------------------------

IndustrialStockInBill::IndustrialStockInBill(TgrobalsForm& g) : BillForm(g, purchasing::industrialStockIn()) {}

bool IndustrialStockInBill::printBill(const QString& printForm)
{
    plat::Db& db = g().db();
    QList<QSqlRecord> any;
    // One row of whichever bill is enough here: the test is for an empty table. The bill's own
    // lines are tested below for the 22X14 form only.
    if (!db.select(QStringLiteral("select code from %1 limit 1").arg(db.tableSql(kReceivedLines)), {}, &any)) {
        g().error_db(kReceivedLines);
        return dbFailed();
    }
    if (any.isEmpty()) {
        tell(QStringLiteral("没有数据不能打印"));
        return false;
    }
    if (printForm == print22x14Form()) {
        QList<billform::Line> ls;
        if (!readLines(&ls))
            return dbFailed();
        if (ls.isEmpty()) {
            tell(QStringLiteral("没有数据,不能打印"));
            return false;
        }
    }
    return BillForm::printBill(printForm);
}

void IndustrialStockInBill::prepareBill(bill::Bill& b) { receiveAgainst(g(), b, header().orderCode); }

void IndustrialStockInBill::afterSave()
{
    // Read before appendBitBtnClick(), and the number is set after it, so the new bill counts on
    // from the saved one whatever that call puts in the header.
    const QString saved = lastSave().number;
    // A new bill under the header of the one saved; the day is not reloaded.
    appendBitBtnClick();
    // Not taken from appendNumber(): the day's list is not reloaded and may lack the bill just
    // saved.
    header().number = TgrobalsForm::codenext(saved);
    header().total.clear();
}

// The argument is ignored; the number follows the last entry of the day's list. An empty day gives
// an empty string, because last() needs an entry.
QString IndustrialStockInBill::appendNumber(const QString&)
{
    const QStringList& day = dayList();
    return day.isEmpty() ? QString() : TgrobalsForm::codenext(day.last());
}

}  // namespace in_gy
