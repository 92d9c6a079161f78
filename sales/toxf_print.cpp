#include "sales/toxf_print.h"

#include "sales/toxf_bill.h"

namespace toxf_print {

using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

const QList<Layout>& layouts()
{
    static const QList<Layout> l = [] {
        constexpr double third = 1.0 / 3;
        Layout r{
            .form = "Ttoxfprint1Form",
            .name = "销售退货退款单打印",
            .paper = {Paper::A4Width, 140},
            .title = {Title::Company::UserUnit, "销售退货退款单", 14, 10, 8.4},
            .head = {23,
                     {{"退货单号：", "code", 0, 0, third},
                      {"退货日期：", "date1", 0, third, third},
                      {"出仓仓库：", "store", 0, 2 * third, third},
                      {"客户单位:", "unitname", 5.5, 0, 0.5},
                      {"电话传真:", "tel1", 5.5, 0.5, 0.25},
                      {"联系人:", "name2", 5.5, 0.75, 0.25},
                      {"客户地址:", "address1", 11, 0, 0.5},
                      {"经手人：", "name1", 11, 0.5, 0.25},
                      {"收款人：", "", 11, 0.75, 0.25}}},
            .headOnEveryPage = true,
            .lines = {{{"商品代码", "wz_code", 24},
                       {"商品名称", "wz_name", 40},
                       {"商品规格", "wz_type", 24},
                       {"单位", "wz_unit", 12},
                       {"数量", "wz_num", 18, Qt::AlignRight},
                       {"单价", "wz_price", 20, Qt::AlignRight},
                       {"折扣(%)", "rate", 16, Qt::AlignRight},
                       {"金额", "wz_money", 26, Qt::AlignRight}},
                      6, 6, true},
            .summary = {29,
                        bill_print::totalFields(1) + QList<bill_print::Field>{
                         {"", "tax_text", 6.5, 0, 1, true},
                         {"本单位地址：", "address", 6.5, 0, 0.5},
                         {"e-mail：", "email", 6.5, 0.5, 0.3},
                         {"本单位电话：", "tel", 12, 0, third},
                         {"传真：", "fax", 12, third, third},
                         {"开单人：", "input_name", 12, 2 * third, third},
                         {"备注：", "explain", 17.5, 0, 1},
                         {"", "soft_label", 23.5, 0, 1}}},
            .partnerContact = true,
        };
        r.captionedSums = {{QStringLiteral("tax_text"), QStringLiteral("其中税款："), QStringLiteral("tax_money")}};
        return QList<Layout>{r};
    }();
    return l;
}

const Layout& layout() { return layouts().first(); }

Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out)
{
    return bill_print::storedPrintout(g, sales::salesReturn(), layout(), number, out);
}

}  // namespace toxf_print
