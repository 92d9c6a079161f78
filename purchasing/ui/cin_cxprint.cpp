/*
 * Builds the printed list of the stock-in query. listLayout fixes the bands and names their
 * parameters, listReport fills those parameters from the printout's labels, and listDocument lays
 * the rows out on the result. print1 fetches the printout and previews it.
 */
#include "purchasing/ui/cin_cxprint.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "purchasing/ui/cinprint.h"

using namespace plat::print;

namespace stockin_query {

namespace {

void pair(Band& band, double x, double y, double width, double height, const QString& caption, const Content& value)
{
    stockin_print::labelled(band, x, y, width, height, caption, value);
}

// A value that gives no valid date prints as an empty cell.
QString dayText(const QVariant& v)
{
    const QDate d = plat::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

Report listLayout()
{
    Report r(paper(Paper::A4));
    r.setName(QStringLiteral("进仓单查询列表"));
    // Positions in the bands are fractions of this width, so each row must add up to 1: the first
    // title row takes 0.3 + 0.2 + 0.5.
    const double w = r.width();
    r.pageHeader(12).text({0, 0, w, 10}, param(QStringLiteral("titlename")), TextStyle(16).font(QStringLiteral("黑体")).bold().center());

    Band& title = r.title(13);
    pair(title, 0, 0, w * 0.3, 5, QStringLiteral("查询日期： 从"), param(QStringLiteral("date1")));
    pair(title, w * 0.3, 0, w * 0.2, 5, QStringLiteral("到"), param(QStringLiteral("date2")));
    pair(title, w * 0.5, 0, w * 0.5, 5, QStringLiteral("储存仓库:"), param(QStringLiteral("store")));
    pair(title, 0, 6, w * 0.5, 5, QStringLiteral("进货单位："), param(QStringLiteral("gfmc")));
    pair(title, w * 0.5, 6, w * 0.5, 5, QStringLiteral("业务员："), param(QStringLiteral("name1")));

    // One table supplies both the captions and the detail cells, which keeps them aligned. The
    // column widths add up to 190, so widening one means narrowing another to keep that total.
    Table t;
    t.col(QStringLiteral("单据号"), field(QStringLiteral("code")), 36)
        .col(QStringLiteral("进货单位"), field(QStringLiteral("gfmc")), 54)
        .col(QStringLiteral("进货金额"), field(QStringLiteral("money1")), 26, Qt::AlignRight)
        .col(QStringLiteral("日期"), field(QStringLiteral("date1")).format(dayText), 24)
        .col(QStringLiteral("仓库"), field(QStringLiteral("store")), 28)
        .col(QStringLiteral("经手人"), field(QStringLiteral("name1")), 22);
    t.cellStyle(TextStyle().box().shrink());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);

    Band& s = r.summary(20);
    pair(s, 0, 1, w * 0.4, 5, QStringLiteral("进货金额合计 :"), param(QStringLiteral("all_money1")));
    pair(s, w * 0.4, 1, w * 0.6, 5, QStringLiteral("进货金额合计(大写) :"), param(QStringLiteral("all_money2")));
    pair(s, 0, 7, w * 0.4, 5, QStringLiteral("打印日期："), param(QStringLiteral("print_day")));
    s.text({0, 13, w, 5}, param(QStringLiteral("soft_label")), TextStyle(8));
    pageNumberFooter(r);
    return r;
}

Report listReport(const ListPrintout& printout)
{
    Report r = listLayout();
    // Labels are matched to the layout by key: a label "store" fills param("store"). Renaming a
    // parameter in listLayout therefore means renaming the label too.
    for (auto it = printout.labels.constBegin(); it != printout.labels.constEnd(); ++it)
        r.setParam(it.key(), it.value());
    return r;
}

Document listDocument(const ListPrintout& printout)
{
    return layout(listReport(printout), RowSet::fromRecords(printout.rows));
}

bool print1(TgrobalsForm& g, const QString& listTable, const ListTexts& texts, PrintOutput& output)
{
    ListPrintout p;
    if (!listPrintout(g, listTable, texts, &p)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    // A failed fetch has already returned with the database message, so no rows here means that
    // the list is truly empty.
    if (p.rows.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    output.preview(listDocument(p));
    return true;
}

}  // namespace stockin_query
