/*
 * Defines the one printed layout of the sales return and loads a stored bill into it. The lines
 * and header values come through the salesReturn() kind, so a column the layout prints from the
 * bill has to be among that kind's print columns.
 */
#include "sales/toxf_print.h"

#include "sales/toxf_bill.h"

namespace toxf_print {

using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

const QList<Layout>& layouts()
{
    static const QList<Layout> l = [] {
        // The form name is the key both print entries of the kind use, so renaming it here means
        // renaming it there.
        Layout r{
            .form = "Ttoxfprint1Form",
            .name = "销售退货退款单打印",
            .paper = {Paper::A4Width, 140},
            .title = {Title::Company::UserUnit, "销售退货退款单", 14, 10, 8.4},
            .head = {23, bill_print::returnHeadFields(true)},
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
            // The tax of the credit beside the footer text, where there is tax.
            .summary = {29, bill_print::returnSummaryFields() + QList<bill_print::Field>{{"", "tax_text", 23.5, 0, 1, true}}},
            .partnerContact = true,
        };
        // Produces the tax_text value that the summary field above prints; the names must match.
        // Line taxes of 3.51 and 1.30 give a sum of 4.81 behind the caption.
        r.captionedSums = {{QStringLiteral("tax_text"), QStringLiteral("其中税款："), QStringLiteral("tax_money")}};
        return QList<Layout>{r};
    }();
    return l;
}

// Relies on the list never being empty.
const Layout& layout() { return layouts().first(); }

Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out)
{
    return bill_print::storedPrintout(g, sales::salesReturn(), layout(), number, out);
}

}  // namespace toxf_print
