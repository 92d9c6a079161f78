/*
 * Turns the list table of a bill query into a printed report. listLayout builds the bands with
 * named parameters, listReport puts the label values into them, listDocument adds the rows, and
 * print1 loads the data, checks it and opens the preview.
 */
#include "bills/ui/bill_cxprint.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "bills/ui/bill_printout.h"

using namespace plat::print;

namespace bill_query {

namespace {

// A value that is no date prints as an empty cell.
QString dayText(const QVariant& v)
{
    const QDate d = plat::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

// Uses only the kind and no query data, so the texts stay parameters; their names must match the
// keys of ListPrintout::labels.
Report listLayout(const bill::Kind& kind)
{
    using bill_print::labelled;
    Report r(paper(Paper::A4));
    r.setName(kind.query.printName);
    const double w = r.width();
    r.pageHeader(12).text({0, 0, w, 10}, param(QStringLiteral("titlename")), TextStyle(16).font(QStringLiteral("黑体")).bold().center());

    Band& title = r.title(13);
    labelled(title, 0, 0, w * 0.3, 5, QStringLiteral("查询日期： 从"), param(QStringLiteral("date1")));
    labelled(title, w * 0.3, 0, w * 0.2, 5, QStringLiteral("到"), param(QStringLiteral("date2")));
    bill_print::fields(title, w, kind.query.printLabels);

    Table t;
    for (const PrintColumn& c : kind.query.printColumns) {
        const Value v = c.column == u"date1" ? field(c.column).format(dayText) : field(c.column);
        t.col(c.caption, v, c.width, c.rightAligned ? Qt::AlignRight : Qt::AlignLeft);
    }
    t.cellStyle(TextStyle().box().shrink());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);

    Band& s = r.summary(8);
    // y moves down 6 for each row used, and the band height follows it: with totals and soft label
    // it goes 1, 7, 13, 19 and the height is 20; with neither, the height is 8.
    double y = 1;
    if (!kind.query.totalCaption.isEmpty()) {
        labelled(s, 0, y, w * 0.4, 5, kind.query.totalCaption, param(QStringLiteral("all_money1")));
        labelled(s, w * 0.4, y, w * 0.6, 5, kind.query.capitalsCaption, param(QStringLiteral("all_money2")));
        y += 6;
    }
    labelled(s, 0, y, w * 0.4, 5, QStringLiteral("打印日期："), param(QStringLiteral("print_day")));
    y += 6;
    if (kind.query.softLabel) {
        s.text({0, y, w, 5}, param(QStringLiteral("soft_label")), TextStyle(8));
        y += 6;
    }
    s.setHeight(y + 1);
    pageNumberFooter(r);
    return r;
}

Report listReport(const bill::Kind& kind, const ListPrintout& printout)
{
    Report r = listLayout(kind);
    for (auto it = printout.labels.constBegin(); it != printout.labels.constEnd(); ++it)
        r.setParam(it.key(), it.value());
    return r;
}

Document listDocument(const bill::Kind& kind, const ListPrintout& printout)
{
    return layout(listReport(kind, printout), RowSet::fromRecords(printout.rows));
}

// Returns false after a message when loading fails or there are no rows, and then nothing reaches
// the output.
bool print1(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const ListTexts& texts, PrintOutput& output)
{
    ListPrintout p;
    if (!listPrintout(g, kind, listTable, texts, &p)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (p.rows.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    output.preview(listDocument(kind, p));
    return true;
}

}  // namespace bill_query
