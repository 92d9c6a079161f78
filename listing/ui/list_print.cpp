/*
 * Turns a query result into a paged document and shows it as a preview. The layout is built from
 * the spec alone, with named places for the labels; the document step reads the labels from the
 * list, fills those places and lays the rows out. The outermost step decides whether there is
 * anything to print and tells the operator when there is not or when reading the labels failed.
 */
#include "listing/ui/list_print.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"

using namespace plat::print;

namespace listing {

namespace {

// The width a caption needs at the given size: CJK characters a full em,
// others about half, plus the padding on both sides.
double captionWidth(const QString& caption, double points)
{
    // Points become millimetres by 25.4 / 72. Two CJK characters and an ASCII colon at 9 points
    // make 2.6 em, so 2.6 * 3.175 + 2.0, about 10.3 mm.
    double em = 0;
    for (QChar c : caption)
        em += c.unicode() >= 0x2E80 ? 1.0 : 0.6;
    return em * points * 25.4 / 72 + 2.0;
}

// A Label becomes a named parameter that stays open until printDocument sets it; a Sum or a Field
// takes its name as a column of the rows.
Content valueOf(const PrintText& t)
{
    switch (t.value) {
    case PrintText::Value::None:
        return Content(QString());
    case PrintText::Value::Label:
        return param(t.name);
    case PrintText::Value::Sum:
        return sum(t.name);
    case PrintText::Value::Field:
        return field(t.name);
    case PrintText::Value::PrintDate:
        return printDate();
    }
    return Content(QString());
}

// x and width are fractions of w, while y and height are absolute and counted from top. With w
// 190, x 0.5 and width 0.25 the box starts at 95 and is 47.5 wide.
void texts(Band& band, double w, const QList<PrintText>& list, double top = 0)
{
    for (const PrintText& t : list) {
        TextStyle style(t.size);
        if (t.right)
            style = style.right();
        const QRectF at(w * t.x, top + t.y, w * t.width, t.height);
        if (t.value == PrintText::Value::None)
            band.text(at, t.caption, style);
        else if (t.sideBySide && !t.caption.isEmpty())
            labelled(band, at.x(), at.y(), at.width(), at.height(), t.caption, valueOf(t), style);
        else
            band.text(at, Content(t.caption) + valueOf(t), style);
    }
}

QString dayText(const QVariant& v)
{
    const QDate d = plat::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

void labelled(Band& band, double x, double y, double width, double height, const QString& caption, const Content& value,
              const TextStyle& style)
{
    // The estimate is capped at the whole width. A caption that fills it leaves no room, and then
    // no value box is made.
    const double cw = qMin(captionWidth(caption, style.points()), width);
    band.text(QRectF(x, y, cw, height), caption, style);
    if (width > cw)
        band.text(QRectF(x + cw, y, width - cw, height), value, style.shrink());
}

Report printLayout(const Spec& spec)
{
    const Print& p = spec.print;
    Report r(PageSetup::a4(p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
    r.setName(p.name);
    const double w = r.width();
    TextStyle titleStyle(16);
    // A named title font wins over the blackFont switch.
    if (!p.titleFont.isEmpty())
        titleStyle = titleStyle.font(p.titleFont);
    else if (p.blackFont)
        titleStyle = titleStyle.font(QStringLiteral("黑体"));
    titleStyle = titleStyle.bold().center();
    // When both repeat they share one page header, the heading starting below the title. With
    // heights 12 and 10 the band is 22 high, the title box ends at 10 and the heading starts at
    // 12.
    if (p.titleOnEveryPage && p.headingOnEveryPage) {
        Band& header = r.pageHeader(p.titleHeight + p.headingHeight);
        header.text({0, 0, w, p.titleHeight - 2}, param(QStringLiteral("titlename")), titleStyle);
        texts(header, w, p.heading, p.titleHeight);
    } else if (p.titleOnEveryPage) {
        r.pageHeader(p.titleHeight).text({0, 0, w, p.titleHeight - 2}, param(QStringLiteral("titlename")), titleStyle);
        // Here the heading has a band of its own, so its texts start at 0 and not below the title.
        if (!p.heading.isEmpty())
            texts(r.title(p.headingHeight), w, p.heading, 0);
    } else {
        // Title and heading in one band on the first page.
        Band& title = r.title(p.titleHeight + p.headingHeight);
        title.text({0, 0, w, p.titleHeight - 2}, param(QStringLiteral("titlename")), titleStyle);
        texts(title, w, p.heading, p.titleHeight);
    }

    Table t;
    for (const PrintColumn& c : p.columns) {
        // Dates are cut to the day, and numbers are given fixed decimals only when decimals is 0
        // or more; a negative count leaves the number as it comes.
        plat::print::Value v = field(c.column);
        if (c.kind == Column::Kind::Date)
            v = v.format(dayText);
        else if (c.kind == Column::Kind::Number && c.decimals >= 0)
            v = v.format(decimals(c.decimals));
        t.col(c.caption, v, c.width, c.right || c.kind == Column::Kind::Number ? Qt::AlignRight : Qt::AlignLeft);
    }
    t.cellStyle(TextStyle(p.cellSize).box().shrink());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);
    // The table's width is asked for only after all its columns have been added.
    if (!p.summary.isEmpty())
        texts(r.summary(p.summaryHeight), p.summaryAcrossTable ? t.width() : w, p.summary);
    if (p.pageCaption.isEmpty())
        pageNumberFooter(r);
    else
        pageNumberFooter(r, p.pageCaption);
    return r;
}

bool printDocument(const List& list, Document* doc)
{
    QVariantMap labels;
    // The labels come first, so a failure returns before doc is touched.
    if (!list.printLabels(&labels))
        return false;
    Report r = printLayout(list.spec());
    // The keys must match the names used in the layout, such as titlename for the title.
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        r.setParam(it.key(), it.value());
    const plat::Rows& rows = list.result().rows;
    *doc = layout(r, RowSet(rows));
    return true;
}

bool print(const List& list, PrintOutput& output)
{
    // An empty result is still printed when printEmpty is set, but a query must have run in either
    // case.
    if (!list.result().ran || (list.result().rows.isEmpty() && !list.spec().printEmpty)) {
        plat::messageBox(list.spec().noPrint);
        return false;
    }
    Document doc;
    if (!printDocument(list, &doc)) {
        msg::tellFailure(msg::failed(msg::dbError(), list.g().db().lastError()));
        return false;
    }
    output.preview(doc);
    return true;
}

}  // namespace listing
