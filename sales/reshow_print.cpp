/*
 * Describes the printed sales order as data and passes it, with sales::salesOrder(), to the
 * general printout loader. The layout is built on the first call and the same object serves later
 * ones, so callers may keep the reference.
 */
#include "sales/reshow_print.h"

#include "sales/reshow_bill.h"
#include "sales/show_print.h"

namespace reshow_print {

using bill_print::Column;
using bill_print::Field;
using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

const Layout& layout()
{
    static const Layout l = [] {
        Layout l;
        l.form = reshow::printFormName();
        l.name = QStringLiteral("销售订单打印");
        l.paper = {Paper::A4};
        l.title = {Title::Company::UserUnit, QStringLiteral("销售订单"), 16, 12, 10};
        // The last two numbers of a field are its start and its share of the row: 0 + 0.3, 0.3 +
        // 0.4 and 0.7 + 0.3 fill the width exactly, so widening one field means narrowing its
        // neighbour.
        l.head = {22,
                  {{"销售日期：", "date1", 0, 0, 0.3},
                   {"销售单号：", "code", 0, 0.3, 0.4},
                   {"出仓日期：", "", 0, 0.7, 0.3},
                   {"客户单位:", "unitname", 5.5, 0, 0.5},
                   {"客户地址:", "address1", 5.5, 0.5, 0.5},
                   {"业务员：", "name1", 11, 0, 0.3},
                   {"电话传真:", "tel1", 11, 0.3, 0.4},
                   {"联系人:", "name2", 11, 0.7, 0.3},
                   {"订单状况：", "status", 16.5, 0, 0.3},
                   {"交货时间：", "jh_date", 16.5, 0.3, 0.4},
                   {"开单人：", "input_name", 16.5, 0.7, 0.3}}};
        // The widths add up to 190; a wider column has to take its share from another.
        l.lines = {{{"商品名称", "wz_name", 40},
                    {"商品规格", "wz_type", 28},
                    {"单位", "wz_unit", 12},
                    {"数量", "wz_num", 18, Qt::AlignRight},
                    {"单价", "wz_price", 20, Qt::AlignRight},
                    {"折扣(%)", "rate", 16, Qt::AlignRight},
                    {"金额", "wz_money", 24, Qt::AlignRight},
                    {"备注", "remark", 32}},
                   7,
                   6};
        l.summary = {29,
                     QList<Field>{{"", "soft_label", 1, 0, 1, true}} +
                         show_print::totalRow("金额合计：", "all_money1", "大写金额：", 6) +
                         bill_print::companyFields(12) + QList<Field>{{"备注：", "", 23.5, 0, 1}}};
        l.partnerContact = true;
        // withTax receives the layout as filled so far, so new settings belong above this line.
        return show_print::withTax(l);
    }();
    return l;
}

bill_print::Load storedPrintout(TgrobalsForm& g, const QString& number, bill_print::Printout* out)
{
    return bill_print::storedPrintout(g, sales::salesOrder(), layout(), number, out);
}

}  // namespace reshow_print
