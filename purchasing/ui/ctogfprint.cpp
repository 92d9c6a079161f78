#include "purchasing/ui/ctogfprint.h"

#include "core/messages.h"
#include "platform/dialogs.h"
#include "purchasing/ui/cinprint.h"

using namespace plat::print;
using stockin_print::labelled;

namespace togf_print {

namespace {

// The lines' table over the report's width: the goods columns share what
// the numbers leave.
Table lineTable(double width)
{
    const double k = width / 186.0;
    Table t;
    t.col(QStringLiteral("商品代码"), field(QStringLiteral("wz_code")), 26 * k)
        .col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), 44 * k)
        .col(QStringLiteral("商品规格"), field(QStringLiteral("wz_type")), 26 * k)
        .col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 12 * k)
        .col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 18 * k, Qt::AlignRight)
        .col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 20 * k, Qt::AlignRight)
        .col(QStringLiteral("税率"), field(QStringLiteral("tax_rate")), 14 * k, Qt::AlignRight)
        .col(QStringLiteral("金额"), field(QStringLiteral("wz_money")), 26 * k, Qt::AlignRight);
    t.cellStyle(TextStyle().box().shrink());
    return t;
}

}  // namespace

PageSetup paperOf(Format format)
{
    if (format == Format::A4)
        return PageSetup::a4(QPageLayout::Landscape).setMargins(10);
    // 210 mm wide, 140 mm long.
    return SetPaperHeight(140).setMargins(10);
}

Report layout(Format format)
{
    Report r(paperOf(format));
    r.setName(QStringLiteral("进货退货退款单打印"));
    const double w = r.width();
    const double titleSize = format == Format::A4 ? 16 : 14;
    r.pageHeader(titleSize * 0.7).text({0, 0, w, titleSize * 0.6}, param(QStringLiteral("titlename")),
                                       TextStyle(titleSize).font(QStringLiteral("黑体")).bold().center());

    // The return and its supplier head every page, above the captions.
    const Table t = lineTable(w);
    Band& h = r.columnHeader(23);
    labelled(h, 0, 0, w / 3, 5, QStringLiteral("退货单号："), param(QStringLiteral("code")));
    labelled(h, w / 3, 0, w / 3, 5, QStringLiteral("退货日期："), param(QStringLiteral("date1")));
    labelled(h, w * 2 / 3, 0, w / 3, 5, QStringLiteral("出仓仓库："), param(QStringLiteral("store")));
    labelled(h, 0, 5.5, w / 2, 5, QStringLiteral("客户单位:"), param(QStringLiteral("unitname")));
    labelled(h, w / 2, 5.5, w / 4, 5, QStringLiteral("电话传真:"), param(QStringLiteral("tel1")));
    labelled(h, w * 3 / 4, 5.5, w / 4, 5, QStringLiteral("联系人:"), param(QStringLiteral("name2")));
    labelled(h, 0, 11, w * 3 / 4, 5, QStringLiteral("客户地址:"), param(QStringLiteral("address1")));
    labelled(h, w * 3 / 4, 11, w / 4, 5, QStringLiteral("经手人："), param(QStringLiteral("name1")));
    h.add(t.captionRow(17, 6));
    r.detail(6).cells(t);

    Band& s = r.summary(29);
    labelled(s, 0, 1, w / 3, 5, QStringLiteral("金额合计："), param(QStringLiteral("all_money1")));
    labelled(s, w / 3, 1, w * 2 / 3, 5, QStringLiteral("大写金额："), param(QStringLiteral("all_money2")));
    labelled(s, 0, 6.5, w / 2, 5, QStringLiteral("本单位地址："), param(QStringLiteral("address")));
    labelled(s, w / 2, 6.5, w / 2, 5, QStringLiteral("e-mail："), param(QStringLiteral("email")));
    labelled(s, 0, 12, w / 3, 5, QStringLiteral("本单位电话："), param(QStringLiteral("tel")));
    labelled(s, w / 3, 12, w / 3, 5, QStringLiteral("传真："), param(QStringLiteral("fax")));
    labelled(s, w * 2 / 3, 12, w / 3, 5, QStringLiteral("开单人："), param(QStringLiteral("input_name")));
    labelled(s, 0, 17.5, w, 5, QStringLiteral("备注："), param(QStringLiteral("explain")));
    s.text({0, 23.5, w, 5}, param(QStringLiteral("soft_label")), TextStyle(8));
    pageNumberFooter(r);
    return r;
}

Report report(Format format, const Printout& printout) { return stockin_print::filled(layout(format), printout); }

Document document(Format format, const Printout& printout) { return stockin_print::pages(layout(format), printout); }

bool printReturn(TgrobalsForm& g, const QString& number, Format format, PrintOutput& output)
{
    Printout p;
    const Load l = storedPrintout(g, number, &p);
    if (l != Load::Found) {
        stockin_print::tellNotLoaded(l);
        return false;
    }
    return stockin_print::preview(p, layout(format), output);
}

bool printReturn(TgrobalsForm& g, const QString& workTable, const ReturnHeader& header, Format format, PrintOutput& output)
{
    Printout p;
    if (!workingPrintout(g, workTable, header, &p)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return stockin_print::preview(p, layout(format), output);
}

}  // namespace togf_print
