/*
 * Gives the printed purchase order its layout and ties it to the order's tables. layout() builds
 * the page description once; storedPrintout() passes it with the order's Kind and the number to
 * bill_print, and hands the Load result straight back.
 */
#include "purchasing/buy1_print.h"

#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_print.h"

namespace buy1_print {

using bill_print::Column;
using bill_print::Field;
using bill_print::Layout;
using bill_print::Title;

const Layout& layout()
{
    // Three fields share a row, each a third wide, starting at 0, 1/3 and 2/3. The remark starts
    // at 1/3 and takes 2/3, which fills the row beside the total.
    constexpr double third = 1.0 / 3;
    static const Layout l = {
        .form = buy1::printFormName(),
        .name = "采购订货单打印",
        .title = {Title::Company::UserUnit, "采购订货单", 16, 12, 10},
        .head = {18,
                 QList<Field>{{"采购订货单号", "code", 0, 0, third},
                              {"出仓日期：", "date1", 0, third, third},
                              {"进货单位", "unitname", 0, 2 * third, third}} +
                     bill_print::companyFields(6)},
        .lines = {QList<Column>{{"商品名称", "wz_name", 46}, {"商品规格", "wz_type", 28}, {"单位", "wz_unit", 12}} +
                      stockin_print::pricedColumns() + QList<Column>{{"备注", "remark", 28}},
                  7, 6},
        .summary = {20,
                    {{"开单人：", "input_name", 1, 0, third},
                     {"经手人：", "name1", 1, third, third},
                     {"", "soft_label", 1, 2 * third, third, true},
                     {"金额合计：", "all_money1", 7, 0, third},
                     {"备注：", "explain", 7, third, 2 * third},
                     {"大写金额：", "all_money2", 13, 0, 1}}},
    };
    return l;
}

Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out)
{
    return bill_print::storedPrintout(g, purchasing::purchaseOrder(), layout(), number, out);
}

}  // namespace buy1_print
