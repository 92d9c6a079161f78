/*
 * Describes the scrap bill as data for the shared bill code: one Kind holds its tables, columns,
 * stock effect, checks, form texts and query, and one Layout its printed page. Both are built at
 * first use and shared from then on. ScrapBill hands the Kind to BillForm and changes only a few
 * steps: numbering by department, the question before a deletion and the stock guard.
 */
#include "inventory/bad_bill.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "inventory/inventory_query.h"
#include "inventory/quantity_bill.h"

namespace inventory {

using bill::col;

const bill::Kind& scrap()
{
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k;
        k.headerTable = col("bad_name");
        k.lineTable = col("bad_all");
        k.rightsKey = col("bad");
        k.word = QStringLiteral("报废单号");
        k.headerColumns = {col("input_date"), col("name1"), col("input_name"), col("store"), col("explain"), col("department")};
        k.lineColumns = {col("wz_code"), col("wz_num"), col("remark")};
        // Scrapped goods leave the warehouse, hence the -1; prepareBill sets the matching
        // stock-out guard.
        k.stock = bill::StockRule::store(-1, col("bad1"), QStringLiteral("报废"));
        k.money = quantityTotal();

        bill::FormSpec& c = k.form;
        // Called before the assignments below, so that the scrap bill's own texts have the last
        // word over anything set here. c refers to k.form, so all of this lands in k.
        quantityForm(c, QStringLiteral("Tbad_inForm"), QStringLiteral("Tbad_cxForm"), QStringLiteral("TbadprintForm"));
        c.formClass = QStringLiteral("TbadForm");
        c.caption = QStringLiteral("报废单");
        c.templateTable = col("bad1");
        c.dateLabel = QStringLiteral("报废日期");
        c.numberLabel = QStringLiteral("报废单号");
        c.handlerLabel = QStringLiteral("经手人");
        c.storeLabel = QStringLiteral("存储仓库");
        c.departmentLabel = QStringLiteral("报废部门");
        c.noBills = QStringLiteral("没有报废单");
        c.emptyNumber = QStringLiteral("报废单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的报废单");
        c.deleteWhenNotFound = false;
        // A stored number skips the next three checks; the handler,
        // department and warehouse tell only the first that is empty.  Of
        // the number's checks, a stored number skips the length alone.
        QList<Check> number = bill::numberChecks(k.word);
        // Relies on the length check being the first that numberChecks returns. Its message is
        // kept and only the test is replaced: "A1234" with 5 characters meets it, "A123" with 4
        // does not.
        number.first() = unlessStored(number.first().message, [](billform::BillForm& f) { return f.header().number.size() >= 5; });
        c.checks = {
            {Check::NumberStored, QStringLiteral("此报废单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("经手人空，不能存盘"), true, col("name1")},
            {Check::Required, QStringLiteral("报废部门空，不能存盘"), true, col("department")},
            {Check::Required, QStringLiteral("存储仓库空，不能存盘"), true, col("store")},
            {Check::Required, QStringLiteral("报废单号空，不能存盘"), false, col("code")},
        };
        c.checks += number;
        c.checks += {
            {Check::TooLong, QStringLiteral("说明超过80个字符，不能存盘"), false, col("explain"), 80},
            {Check::EmptyGoodsName, QStringLiteral("商品名称不能为空"), false},
        };
        c.fields = quantityHeader(k);

        k.query = badQuery();
        k.print.headerColumns = {col("code"), col("date1"), col("store"), col("name1"), col("input_name"), col("explain"),
                                 col("department")};
        k.print.lineColumns = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("wz_num"), col("remark")};
        k.print.amountColumn = col("wz_num");
        return k;
    }();
    return k;
}

// The second text of each field is a column name and must match the names in scrap()'s print
// columns. The head fields' last two numbers are start and width as shares of the line: 0 + 0.4,
// 0.4 + 0.3 and 0.7 + 0.3 fill it exactly, so widening one means narrowing another.
const bill_print::Layout& scrapLayout()
{
    using bill_print::Title;
    static const bill_print::Layout l = {
        .form = "TbadprintForm",
        .name = "报废单打印",
        .title = {Title::Company::UserUnit, "报废单", 15, 12, 10},
        .head = {7, {{"报废单号：", "code", 0, 0, 0.4}, {"储存仓库:", "store", 0, 0.4, 0.3}, {"报废日期：", "date1", 0, 0.7, 0.3}}},
        .lines = {{{"商品名称", "wz_name", 50},
                   {"规格/型号", "wz_type", 36},
                   {"单位", "wz_unit", 16},
                   {"数量", "wz_num", 24, Qt::AlignRight},
                   {"备                 注", "remark", 64}},
                  7, 6},
        .summary = {19,
                    quantitySummary({{"开单人：", "input_name", 1, 0.25, 0.25},
                                     {"证明人：", "", 1, 0.5, 0.25},
                                     {"仓管：", "", 1, 0.75, 0.25}}) +
                        QList<bill::PrintField>{{"", "soft_label", 13, 0, 1}}},
        .sums = {{"all_num1", "wz_num"}},
    };
    return l;
}

ScrapBill::ScrapBill(TgrobalsForm& g) : BillForm(g, scrap()) {}

void ScrapBill::departmentBoxChange()
{
    // Once the header has a number, a change of department no longer triggers the base form's
    // handling.
    if (header().number.isEmpty())
        BillForm::departmentBoxChange();
}

bool ScrapBill::addBitBtnClick()
{
    // The base form adds the bill first; the number is then replaced by the next one for the
    // department. With no department, or when no next number comes back, the number the base left
    // stays and the call still succeeds.
    if (!BillForm::addBitBtnClick())
        return false;
    if (header().department.isEmpty())
        return true;
    QString next;
    if (!g().codenext_table(kind().headerTable, header().department, header().date, &next))
        return dbFailed();
    if (!next.isEmpty())
        header().number = next;
    return true;
}

bool ScrapBill::deleteBitBtnClick()
{
    // The question comes last in the condition, so the operator is asked only when the bill is
    // editable and a line is chosen. Declining returns false, just like a refused deletion.
    if (!editable() || currentLine().isEmpty() || !msg::askDelete())
        return false;
    return BillForm::deleteBitBtnClick();
}

void ScrapBill::prepareBill(bill::Bill& b) { b.guard = bill::stockOutGuard(g(), b); }

}  // namespace inventory
