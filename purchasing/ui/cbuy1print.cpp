#include "purchasing/ui/cbuy1print.h"

#include "platform/dialogs.h"
#include "purchasing/ui/cinprint.h"

using namespace plat::print;
using stockin_print::labelled;

namespace buy1_print {

Report layout()
{
    Report r(paper(Paper::A4));
    r.setName(QStringLiteral("采购订货单打印"));
    const double w = r.width();
    r.pageHeader(12).text({0, 0, w, 10}, param(QStringLiteral("titlename")), TextStyle(16).font(QStringLiteral("黑体")).bold().center());

    Band& title = r.title(18);
    labelled(title, 0, 0, w / 3, 5, QStringLiteral("采购订货单号"), param(QStringLiteral("code")));
    labelled(title, w / 3, 0, w / 3, 5, QStringLiteral("出仓日期："), param(QStringLiteral("date1")));
    labelled(title, w * 2 / 3, 0, w / 3, 5, QStringLiteral("进货单位"), param(QStringLiteral("unitname")));
    stockin_print::companyRows(title, w, 6);

    Table t;
    t.col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), 46)
        .col(QStringLiteral("商品规格"), field(QStringLiteral("wz_type")), 28)
        .col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 12)
        .col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 18, Qt::AlignRight)
        .col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 20, Qt::AlignRight)
        .col(QStringLiteral("税率(%)"), field(QStringLiteral("tax_rate")), 14, Qt::AlignRight)
        .col(QStringLiteral("金额"), field(QStringLiteral("all_money")), 24, Qt::AlignRight)
        .col(QStringLiteral("备注"), field(QStringLiteral("remark")), 28);
    t.cellStyle(TextStyle().box().shrink());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);

    Band& s = r.summary(20);
    labelled(s, 0, 1, w / 3, 5, QStringLiteral("开单人："), param(QStringLiteral("input_name")));
    labelled(s, w / 3, 1, w / 3, 5, QStringLiteral("经手人："), param(QStringLiteral("name1")));
    s.text({w * 2 / 3, 1, w / 3, 5}, param(QStringLiteral("soft_label")), TextStyle(8).right());
    labelled(s, 0, 7, w / 3, 5, QStringLiteral("金额合计："), param(QStringLiteral("all_money1")));
    labelled(s, w / 3, 7, w * 2 / 3, 5, QStringLiteral("备注："), param(QStringLiteral("explain")));
    labelled(s, 0, 13, w, 5, QStringLiteral("大写金额："), param(QStringLiteral("all_money2")));
    pageNumberFooter(r);
    return r;
}

Report report(const Printout& printout) { return stockin_print::filled(layout(), printout); }

Document document(const Printout& printout) { return stockin_print::pages(layout(), printout); }

bool printBuy1(TgrobalsForm& g, const QString& number, PrintOutput& output)
{
    if (number.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    Printout p;
    const Load l = storedPrintout(g, number, &p);
    if (l != Load::Found) {
        stockin_print::tellNotLoaded(l);
        return false;
    }
    return stockin_print::preview(p, layout(), output);
}

}  // namespace buy1_print
