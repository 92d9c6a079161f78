/*
 * Describes the printed purchase return as data and hands the shared bill_print routines this kind
 * and its layouts. Both layouts come from returnLayout and differ only in form name, paper and
 * title size. That is why the label and printout functions below pass the A4 layout whichever
 * sheet is printed later.
 */
#include "purchasing/togf_print.h"

#include "purchasing/togf_bill.h"

namespace togf_print {

using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

namespace {

Layout returnLayout(const QString& form, const Paper& paper, double titlePoints)
{
    return {
        .form = form,
        .name = "进货退货退款单打印",
        .paper = paper,
        .title = {Title::Company::UserUnit, "进货退货退款单", titlePoints, titlePoints * 0.7, titlePoints * 0.6},
        .head = {23, bill_print::returnHeadFields(false)},
        .headOnEveryPage = true,
        // The goods columns share what the numbers leave.
        .lines = {{{"商品代码", "wz_code", 26},
                   {"商品名称", "wz_name", 44},
                   {"商品规格", "wz_type", 26},
                   {"单位", "wz_unit", 12},
                   {"数量", "wz_num", 18, Qt::AlignRight},
                   {"单价", "wz_price", 20, Qt::AlignRight},
                   {"税率", "tax_rate", 14, Qt::AlignRight},
                   {"金额", "wz_money", 26, Qt::AlignRight}},
                  6, 6, true},
        .summary = {29, bill_print::returnSummaryFields()},
        .partnerContact = true,
    };
}

}  // namespace

const QList<Layout>& layouts()
{
    // Keep the entries in the order of Format, because layoutOf uses the enum value as the index:
    // A4 is 0, Bill22x14 is 1. A new Format needs its layout here, or at() runs past the end.
    static const QList<Layout> l = {
        returnLayout("TtogfprintForm", {Paper::A4Landscape}, 16),
        returnLayout("Ttogfprint1Form", {Paper::A4Width, 140}, 14),
    };
    return l;
}

const Layout& layoutOf(Format format) { return layouts().at(int(format)); }

QString printFormName(Format format) { return layoutOf(format).form; }

bool formatOf(const QString& printForm, Format* format)
{
    for (Format f : {Format::A4, Format::Bill22x14})
        if (printFormName(f) == printForm) {
            *format = f;
            return true;
        }
    // For an unknown name *format keeps its old value, so callers must test the result first.
    return false;
}

QVariantMap labels(const bill::Header& header, const bill_print::Company& company, const QSqlRecord& supplier)
{
    return bill_print::labels(layoutOf(Format::A4), header, company, supplier);
}

Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out)
{
    return bill_print::storedPrintout(g, purchasing::purchaseReturn(), layoutOf(Format::A4), number, out);
}

bool workingPrintout(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Printout* out)
{
    return bill_print::workingPrintout(g, purchasing::purchaseReturn(), layoutOf(Format::A4), workTable, header, out);
}

}  // namespace togf_print
