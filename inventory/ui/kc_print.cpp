/*
 * Lays out the four stock reports on A4 and previews them or fills a document with them. The kind
 * decides the paper direction, the columns, the header and the totals, while labels() gathers the
 * texts that do not come from the rows. print() and document() join the finished layout with the
 * rows of a report that has been run elsewhere. Inside layout() the columns have to be complete
 * before the bands are filled, because the summary takes its width from the table.
 */
#include "inventory/ui/kc_print.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "inventory/stock_reports.h"
#include "platform/dialogs.h"

using namespace plat::print;

namespace kc_print {

namespace {

// Serves twice: as the report's name, and after the company name in the printed heading.
QString title(Kind kind)
{
    switch (kind) {
    case Kind::Quantity:
        return QStringLiteral("库存数量表");
    case Kind::Detail:
        return QStringLiteral("库存明细表");
    case Kind::Value:
        return QStringLiteral("库存数量金额表");
    case Kind::Alarm:
        return QStringLiteral("库存告警表");
    }
    // Reached just for a value outside the four kinds; it gives an empty title.
    return {};
}

void header(Report& r, const QString& storeCaption, const Content& store)
{
    r.title(17)
        .text({0, 0, r.width(), 9}, param(QStringLiteral("titlename")), TextStyle(16).bold().center())
        .text({0, 11, r.width() / 2, 5}, storeCaption + store, TextStyle(9))
        .text({r.width() / 2, 11, r.width() / 2, 5}, QStringLiteral("打印日期：") + printDate(), TextStyle(9).right());
}

// The four columns common to the reports. Three have fixed widths that make 70 (28+28+14), and
// nameWidth is added: Quantity passes 60, which gives 130 before its own column.
Table goodsColumns(const QString& unitCaption, double nameWidth)
{
    Table t;
    t.col(QStringLiteral("商品代码"), field(QStringLiteral("code1")), 28)
        .col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), nameWidth)
        .col(QStringLiteral("商品规格"), field(QStringLiteral("wz_type")), 28)
        .col(unitCaption, field(QStringLiteral("wz_unit")), 14);
    return t;
}

}  // namespace

Report layout(Kind kind, const Labels& labels)
{
    // Detail has 18 columns with a width of 263.5 (114 for the first five, then 13 times 11.5),
    // against 160, 185 and 170 for Quantity, Value and Alarm, so it is turned sideways.
    const bool landscape = kind == Kind::Detail;
    Report r(PageSetup::a4(landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
    r.setName(title(kind));
    r.setParam(QStringLiteral("titlename"), labels.titlename)
        .setParam(QStringLiteral("store"), labels.store)
        .setParam(QStringLiteral("soft_label"), labels.soft_label);
    const Qt::Alignment right = Qt::AlignRight;
    Table t;
    switch (kind) {
    case Kind::Quantity:
        t = goodsColumns(QStringLiteral("计量单位"), 60);
        t.col(QStringLiteral("数量"), field(QStringLiteral("num")), 30, right);
        header(r, QStringLiteral("仓库名称:"), param(QStringLiteral("store")));
        break;
    case Kind::Detail: {
        t = goodsColumns(QStringLiteral("单位"), 30);
        t.col(QStringLiteral("库存量"), field(QStringLiteral("num")), 14, right);
        // Captions and columns are paired by position, 13 in both lists: six kinds of incoming
        // goods, then seven of outgoing. An entry added to or moved in one list needs the same
        // change in the other.
        const QStringList captions = {QStringLiteral("进仓"), QStringLiteral("借入"), QStringLiteral("退料"), QStringLiteral("转入"),
                                      QStringLiteral("销售退货"), QStringLiteral("盘赢"), QStringLiteral("销售"), QStringLiteral("领料"),
                                      QStringLiteral("借出"), QStringLiteral("进货退货"), QStringLiteral("报废"),
                                      QStringLiteral("转仓转出"), QStringLiteral("盘亏")};
        const QStringList columns = {QStringLiteral("in1"),  QStringLiteral("loan_in"),  QStringLiteral("turn1"),
                                     QStringLiteral("chg_in"), QStringLiteral("toxf"),   QStringLiteral("check_in"),
                                     QStringLiteral("show"), QStringLiteral("out1"),     QStringLiteral("loan_out"),
                                     QStringLiteral("togf"), QStringLiteral("bad1"),     QStringLiteral("chg_out"),
                                     QStringLiteral("check_out")};
        // The count comes from columns, so a shorter captions list would be read past its end.
        for (int i = 0; i < columns.size(); ++i)
            t.col(captions[i], field(columns[i]), 11.5, right);
        header(r, QStringLiteral("仓库名："), field(QStringLiteral("store")));
        break;
    }
    case Kind::Value:
        t = goodsColumns(QStringLiteral("单位"), 45);
        t.col(QStringLiteral("商品均价"), field(QStringLiteral("price1")), 22, right)
            .col(QStringLiteral("库存数量"), field(QStringLiteral("num")), 22, right)
            .col(QStringLiteral("库存金额"), field(QStringLiteral("money1")).format(decimals(2)), 26, right);
        header(r, QStringLiteral("仓库名称:"), param(QStringLiteral("store")));
        // The money total is not summed from the printed rows: it comes from the caller in
        // labels.total and is shown in figures and in capitals. The other kinds do not print it.
        r.setParam(QStringLiteral("all_money"), money::numberText(labels.total))
            .setParam(QStringLiteral("all_money1"), TgrobalsForm::SmallTOBig(labels.total));
        break;
    case Kind::Alarm:
        t = goodsColumns(QStringLiteral("计量单位"), 50);
        t.col(QStringLiteral("库存数量"), field(QStringLiteral("num")), 25, right)
            .col(QStringLiteral("告警点"), field(QStringLiteral("alarm_num")), 25, right);
        header(r, QStringLiteral("仓库名称:"), field(QStringLiteral("store")));
        break;
    }
    // Detail gets the smaller type, 8 instead of 9, for its columns of 11.5.
    t.cellStyle(TextStyle(landscape ? 8 : 9).box().shrink());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);
    // Value has two lines of totals, at 1 and 8, so its soft_label sits at 15 and ends at 21
    // within 22. The others have one line, their soft_label sits at 8 and ends at 14 within 16.
    // Both heights go with the position chosen below.
    Band& s = r.summary(kind == Kind::Value ? 22 : 16);
    // The table's width and not the page's, so the totals end where the columns end. For Quantity
    // w is 160, which gives the total 64 and the three signature places 32 each.
    const double w = t.width();
    switch (kind) {
    case Kind::Quantity:
        s.text({0, 1, w * 0.4, 6}, QStringLiteral("数量合计：") + sum(QStringLiteral("num")))
            .text({w * 0.4, 1, w * 0.2, 6}, QStringLiteral("打印："))
            .text({w * 0.6, 1, w * 0.2, 6}, QStringLiteral("仓管："))
            .text({w * 0.8, 1, w * 0.2, 6}, QStringLiteral("会计："));
        break;
    case Kind::Detail:
        s.text({0, 1, w * 0.4, 6}, QStringLiteral("累计库存数量：") + sum(QStringLiteral("num")))
            .text({w * 0.4, 1, w * 0.2, 6}, QStringLiteral("打印："))
            .text({w * 0.6, 1, w * 0.2, 6}, QStringLiteral("会计："))
            .text({w * 0.8, 1, w * 0.2, 6}, QStringLiteral("仓管："));
        break;
    case Kind::Value:
        s.text({0, 1, w * 0.4, 6}, QStringLiteral("金额合计：￥") + param(QStringLiteral("all_money")) + QStringLiteral("元"))
            .text({w * 0.4, 1, w * 0.6, 6}, QStringLiteral("金额合计(大写)：") + param(QStringLiteral("all_money1")))
            .text({0, 8, w * 0.4, 6}, QStringLiteral("数量合计：") + sum(QStringLiteral("num")))
            .text({w * 0.4, 8, w * 0.3, 6}, QStringLiteral("仓管："))
            .text({w * 0.7, 8, w * 0.3, 6}, QStringLiteral("会计："));
        break;
    case Kind::Alarm:
        s.text({0, 1, w * 0.5, 6}, QStringLiteral("仓管：")).text({w * 0.5, 1, w * 0.5, 6}, QStringLiteral("会计："));
        break;
    }
    s.text({0, kind == Kind::Value ? 15.0 : 8.0, w, 6}, param(QStringLiteral("soft_label")), TextStyle(9));
    pageNumberFooter(r, kind == Kind::Detail ? QStringLiteral("页码：") : QStringLiteral("页码 "));
    return r;
}

// The values are given by position: titlename, store, soft_label, total. If the query leaves
// company without a value, its text is empty and the heading is the report's title alone.
Labels labels(TgrobalsForm& g, Kind kind, const QString& store, double total)
{
    QVariant company;
    g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company);
    return {company.toString() + title(kind), store, TgrobalsForm::get_print_label(), total};
}

bool document(TgrobalsForm&, Kind kind, const stock_reports::Report& report, const Labels& l, Document* doc)
{
    plat::Rows rows;
    // On a failed read *doc keeps its former content, and the caller learns of it from the false
    // alone, as no message is shown here.
    if (!report.rows(&rows))
        return false;
    *doc = plat::print::layout(layout(kind, l), RowSet(rows.columns, rows.values));
    return true;
}

bool print(TgrobalsForm& g, Kind kind, const stock_reports::Report& report, const QString& store, double total)
{
    // ran() comes first, so the row count is asked just of a report that has run. A report not yet
    // run and one without rows get the same message.
    if (!report.ran() || report.rowCount() == 0) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    plat::Rows rows;
    // The rows are fetched before the labels, so a failed read ends without the query for the
    // company name. The database's own message goes on a second line.
    if (!report.rows(&rows)) {
        plat::messageBox(msg::dbError() + u'\n' + g.db().lastError());
        return false;
    }
    previewReport(layout(kind, labels(g, kind, store, total)), RowSet(rows.columns, rows.values));
    return true;
}

}  // namespace kc_print
