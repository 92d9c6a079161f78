#include "purchasing/ui/cbuy1print.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "purchasing/ui/cinprint.h"

using namespace plat::print;

namespace buy1_print {

namespace {

const TextStyle kText = TextStyle(9);

void pair(Band& band, double x, double y, double width, double height, const QString& caption, const Content& value)
{
    stockin_print::labelled(band, x, y, width, height, caption, value, kText);
}

}  // namespace

Report layout()
{
    Report r(paper(Paper::A4));
    r.setName(QStringLiteral("采购订货单打印"));
    const double w = r.width();
    r.pageHeader(12).text({0, 0, w, 10}, param(QStringLiteral("titlename")), TextStyle(16).font(QStringLiteral("黑体")).bold().center());

    Band& title = r.title(18);
    pair(title, 0, 0, w / 3, 5, QStringLiteral("采购订货单号"), param(QStringLiteral("code")));
    pair(title, w / 3, 0, w / 3, 5, QStringLiteral("出仓日期："), param(QStringLiteral("date1")));
    pair(title, w * 2 / 3, 0, w / 3, 5, QStringLiteral("进货单位"), param(QStringLiteral("unitname")));
    pair(title, 0, 6, w * 0.6, 5, QStringLiteral("本单位地址："), param(QStringLiteral("address")));
    pair(title, w * 0.6, 6, w * 0.4, 5, QStringLiteral("e-mail："), param(QStringLiteral("email")));
    pair(title, 0, 11.5, w * 0.6, 5, QStringLiteral("本单位电话："), param(QStringLiteral("tel")));
    pair(title, w * 0.6, 11.5, w * 0.4, 5, QStringLiteral("传真："), param(QStringLiteral("fax")));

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
    pair(s, 0, 1, w / 3, 5, QStringLiteral("开单人："), param(QStringLiteral("input_name")));
    pair(s, w / 3, 1, w / 3, 5, QStringLiteral("经手人："), param(QStringLiteral("name1")));
    s.text({w * 2 / 3, 1, w / 3, 5}, param(QStringLiteral("soft_label")), TextStyle(8).right());
    pair(s, 0, 7, w / 3, 5, QStringLiteral("金额合计："), param(QStringLiteral("all_money1")));
    pair(s, w / 3, 7, w * 2 / 3, 5, QStringLiteral("备注："), param(QStringLiteral("explain")));
    pair(s, 0, 13, w, 5, QStringLiteral("大写金额："), param(QStringLiteral("all_money2")));
    pageNumberFooter(r);
    return r;
}

Report report(const Printout& printout)
{
    Report r = layout();
    r.setCapitals(&TgrobalsForm::SmallTOBig);
    for (auto it = printout.labels.constBegin(); it != printout.labels.constEnd(); ++it)
        r.setParam(it.key(), it.value());
    return r;
}

Document document(const Printout& printout)
{
    return plat::print::layout(report(printout), RowSet::fromRecords(printout.lines));
}

bool printBuy1(TgrobalsForm& g, const QString& number, PrintOutput& output)
{
    if (number.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    Printout p;
    const Load l = storedPrintout(g, number, &p);
    if (l == Load::NotFound) {
        plat::messageBox(QStringLiteral("没有你要查找的进货单"));
        return false;
    }
    if (l == Load::Failed) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (p.lines.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    output.preview(document(p));
    return true;
}

}  // namespace buy1_print
