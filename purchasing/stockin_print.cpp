/*
 * Describes the three paper forms of the stock-in bill as constant data and hands them, with the
 * stock-in kind, to the shared bill printing. Small helpers build the header band, summary band
 * and number columns that the A4 and 22X14 forms have in common, while the 22X9 form spells out
 * its own. A caller names a format, layoutOf turns it into a layout, and bill_print fills a
 * printout from either a stored bill or a form's working table. Nothing here draws on paper or
 * changes a bill.
 */
#include "purchasing/stockin_print.h"

#include "purchasing/stockin_bill.h"

namespace stockin_print {

using bill_print::Column;
using bill_print::Field;
using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

namespace {

// Positions and widths in the bands are fractions of the line's width, so fields at 0, third and 2
// * third, each third wide, fill one row exactly.
constexpr double third = 1.0 / 3;

// The own company's rows and, below them at y, the bill's number, warehouse
// and supplier.
QList<Field> companyAndBill(double y)
{
    return bill_print::companyFields(0) + QList<Field>{
        {"进仓单号", "code", y, 0, third},
        {"进仓仓库：", "store", y, third, third},
        {"进货单位", "unitname", y, 2 * third, third},
    };
}

// The summary of A4 and 22X14: the total, then at y the writer, the handler
// and the explain, the footer text at footer.
QList<Field> summary(double y, const char* explain, double footer)
{
    // Only the caption of the third field varies ("备注：" or "说明："); the value printed is the
    // header's explain either way.
    return bill_print::totalFields(1) + QList<Field>{
        {"开单人：", "input_name", y, 0, third},
        {"经手人：", "name1", y, third, third},
        {explain, "explain", y, 2 * third, third},
        {"", "soft_label", footer, 0, 1},
    };
}

}  // namespace

// These four widths add up to 76. With the goods columns the A4 lines come to 114 + 76 = 190 and
// the 22X14 lines to 86 + 76 + 38 = 200, so widening a column here shifts both forms.
QList<bill_print::Column> pricedColumns()
{
    return {
        {"数量", "wz_num", 18, Qt::AlignRight},
        {"单价", "wz_price", 20, Qt::AlignRight},
        {"税率(%)", "tax_rate", 14, Qt::AlignRight},
        {"金额", "all_money", 24, Qt::AlignRight},
    };
}

// The list must stay in the order of Format, because layoutOf uses the enumerator's number as the
// index. It is built on the first call and lives until the program ends, so references into it
// stay valid.
const QList<Layout>& layouts()
{
    static const QList<Layout> l = {
        {
            .form = "TinprintForm",
            .name = "进仓单打印",
            .paper = {Paper::A4},
            .title = {Title::Company::None, "进仓单", 16, 12, 10},
            .head = {18, companyAndBill(11.5)},
            .lines = {QList<Column>{{"商品代码", "wz_code", 28}, {"商品名称", "wz_name", 46}, {"规格/型号", "wz_type", 28}, {"单位", "wz_unit", 12}} +
                          pricedColumns(),
                      7, 6},
            .summary = {20, summary(7, "备注：", 13)},
        },
        {
            .form = "Tinprint1Form",
            .name = "进仓单打印",
            .paper = {Paper::Bill22x14},
            .title = {Title::Company::UserUnit, "进仓单", 14, 10, 9},
            .head = {17, companyAndBill(11)},
            .lines = {QList<Column>{{"商品名称", "wz_name", 48}, {"规格/型号", "wz_type", 26}, {"单位", "wz_unit", 12}} + pricedColumns() +
                          QList<Column>{{"备注", "remark", 38}},
                      6, 6},
            .summary = {18, summary(6.5, "说明：", 12)},
        },
        {
            .form = "Tinprint3Form",
            .name = "进仓单打印",
            // 90 mm of paper: narrow margins above and below leave room for lines.
            .paper = {Paper::Bill22x9, 0, {10, 5, 10, 5}},
            .title = {Title::Company::UnitName, "进仓单", 13, 8, 7},
            .head = {21,
                     {{"进仓单号", "code", 0, 0, third},
                      {"进货单位：", "unitname", 5, 0, 0.5},
                      {"进仓仓库：", "store", 5, 0.5, 0.5},
                      {"部门：", "department", 10, 0, third},
                      {"日期：", "date1", 10, third, third},
                      {"用途：", "explain", 10, 2 * third, third}}},
            .headOnEveryPage = true,
            .lines = {{{"商品名称", "wz_name", 50},
                       {"商品规格", "wz_type", 30},
                       {"单位", "wz_unit", 14},
                       {"数量", "wz_num", 20, Qt::AlignRight},
                       {"单价", "wz_price", 22, Qt::AlignRight},
                       {"金额", "all_money", 26, Qt::AlignRight},
                       {"备注", "remark", 38}},
                      6, 5},
            .summary = {12, {{"主管：", "", 6.5, 0, 0.25}, {"仓管员：", "", 6.5, 0.25, 0.25}, {"经手人：", "name1", 6.5, 0.5, 0.25}}},
            .total = {"合计金额", "all_money"},
            .pageNumber = {5, 0.5, 4},
        },
    };
    return l;
}

const Layout& layoutOf(Format format) { return layouts().at(int(format)); }

// Industrial bills are stored in the same tables, so the plain stock-in kind serves for them too.
Load storedPrintout(TgrobalsForm& g, const QString& number, Format format, Printout* out)
{
    return bill_print::storedPrintout(g, purchasing::stockIn(), layoutOf(format), number, out);
}

bool workingPrintout(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Format format, Printout* out)
{
    return bill_print::workingPrintout(g, purchasing::stockIn(), layoutOf(format), workTable, header, out);
}

}  // namespace stockin_print
