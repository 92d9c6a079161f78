/*
 * Builds the printed form of a bill from a Layout and fills it from a Printout. report() turns the
 * layout into bands, filled() sets the label values, pages() adds the bill's lines, and preview()
 * shows the result unless there are no lines. printStored and printWorking differ only in where
 * the data comes from, and registerPrintForms offers the stored way under each layout's form name.
 */
#include "bills/ui/bill_printout.h"

#include "listing/ui/list_print.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

using namespace plat::print;

namespace bill_print {


void labelled(Band& band, double x, double y, double width, double height, const QString& caption, const Content& value,
              const TextStyle& style)
{
    listing::labelled(band, x, y, width, height, caption, value, style);
}

void companyRows(Band& band, double w, double y) { fields(band, w, companyFields(y)); }

void fields(Band& band, double w, const QList<Field>& fields)
{
    for (const Field& f : fields) {
        const Content value = f.label.isEmpty() ? Content(QString()) : Content(param(f.label));
        if (f.caption.isEmpty())
            band.text({w * f.x, f.y, w * f.width, 5}, value, f.right ? TextStyle(8).right() : TextStyle(8));
        else
            labelled(band, w * f.x, f.y, w * f.width, 5, f.caption, value);
    }
}

PageSetup pageSetup(const Paper& p)
{
    PageSetup s;
    switch (p.size) {
    case Paper::A4:
        s = paper(plat::print::Paper::A4);
        break;
    case Paper::A4Landscape:
        s = PageSetup::a4(QPageLayout::Landscape);
        break;
    case Paper::Bill22x14:
        s = paper(plat::print::Paper::Bill22x14);
        break;
    case Paper::Bill22x9:
        s = paper(plat::print::Paper::Bill22x9);
        break;
    case Paper::A4Width:
        s = SetPaperHeight(p.lengthMm);
        break;
    }
    // Must follow the switch, because each case replaces the whole setup, margins included.
    s.margins = p.margins;
    return s;
}

Report report(const Layout& l, const QString& sign)
{
    Report r(pageSetup(l.paper));
    r.setName(l.name);
    const double w = r.width();
    r.pageHeader(l.title.band).text({0, 0, w, l.title.height}, param(QStringLiteral("titlename")),
                                    TextStyle(l.title.points).font(QStringLiteral("黑体")).bold().center());

    // The lines' table; stretched columns share the printable width.
    double k = 1;
    // Widths act as shares here: columns of 20, 30 and 50 on a width of 190 give k = 1.9 and print
    // 38, 57 and 95 wide. A sum of zero keeps k at 1 and avoids the division.
    if (l.lines.stretch) {
        double sum = 0;
        for (const Column& c : l.lines.columns)
            sum += c.width;
        k = sum > 0 ? w / sum : 1;
    }
    Table t;
    for (const Column& c : l.lines.columns)
        t.col(c.currency ? c.caption + u'(' + sign + u')' : c.caption, c.lineNumber         ? Content(lineNumber())
              : c.column.isEmpty() ? Content(QString())
                                   : Content(field(c.column)),
              c.width * k, c.align);
    // A caption wider than its column (a long currency sign) shrinks rather
    // than being cut at the column's sides.
    t.captionStyle(TextStyle().box().center().shrink());
    t.cellStyle(TextStyle().box().shrink());

    const double captions = l.lines.captionHeight;
    // The head's height includes the caption row, which sits at its bottom: a head of 30 with
    // captions of 7 puts the row at 23. Otherwise the head goes into the title band and only the
    // captions into the column header.
    if (l.headOnEveryPage) {
        // The bill's header above the captions names the bill on every page.
        Band& h = r.columnHeader(l.head.height);
        fields(h, w, l.head.fields);
        h.add(t.captionRow(l.head.height - captions, captions));
    } else {
        if (l.head.height > 0)
            fields(r.title(l.head.height), w, l.head.fields);
        r.columnHeader(captions).captions(t);
    }
    r.detail(l.lines.rowHeight).cells(t);
    r.setLinesPerPage(l.lines.perPage);

    Band& s = r.summary(l.summary.height);
    if (!l.total.caption.isEmpty()) {
        // Finds the amount column, which splits the total row. If it is column 5 of 0 to 6, the
        // caption stands under column 0, the capitals span 1 to 4 and the figures 5 to 6.
        int amount = 0;
        while (amount < l.lines.columns.size() && l.lines.columns[amount].column != l.total.amountColumn)
            ++amount;
        const double h = l.total.height;
        const QRectF capitalsFrom = t.rect(1, 0, h);
        s.text(t.rect(0, 0, h), l.total.caption, TextStyle().box().center());
        s.text(QRectF(capitalsFrom.left(), 0, t.rect(amount, 0, h).left() - capitalsFrom.left(), h), param(QStringLiteral("all_money2")),
               TextStyle().box().shrink());
        const QRectF last = t.rect(t.columnCount() - 1, 0, h);
        const QRectF figures = t.rect(amount, 0, h);
        s.text(QRectF(figures.left(), 0, last.right() - figures.left(), h), param(QStringLiteral("all_money1")), TextStyle().box().shrink());
    }
    fields(s, w, l.summary.fields);
    const PageNumber& n = l.pageNumber;
    if (n.shown) {
        // With prefix "第" and suffix "页", page 2 of 5 reads "第2页 共5页" when the count is wanted.
        Content page = Content(n.prefix) + pageNumber() + n.suffix;
        if (n.count)
            page += Content(QStringLiteral(" 共")) + pageCount() + QStringLiteral("页");
        Band& b = n.top ? r.pageHeader(l.title.band) : r.pageFooter(n.band);
        b.text({0, n.y, w, n.height}, page, TextStyle(n.top ? 9 : 8).right());
    }
    return r;
}

// The currency sign becomes part of the column captions and is no parameter, so the printout must
// be loaded before the layout is built.
Report report(const Layout& layout, const Printout& printout)
{
    return report(layout, printout.labels.value(QStringLiteral("sign")).toString());
}

// Takes the layout by value, so pages() can pass a const one and the caller's report keeps its
// parameters open.
Report filled(Report layout, const Printout& printout)
{
    layout.setCapitals(&TgrobalsForm::SmallTOBig);
    for (auto it = printout.labels.constBegin(); it != printout.labels.constEnd(); ++it)
        layout.setParam(it.key(), it.value());
    return layout;
}

Document pages(const Report& layout, const Printout& printout)
{
    return plat::print::layout(filled(layout, printout), RowSet::fromRecords(printout.lines));
}

// For results other than Load::Found only: whatever is not NotFound is reported as a database
// error.
void tellNotLoaded(Load load)
{
    if (load == Load::NotFound)
        plat::messageBox(QStringLiteral("没有你要查找的进货单"));
    else
        plat::messageBox(msg::dbError());
}

bool preview(const Printout& printout, const Report& layout, PrintOutput& output)
{
    if (printout.lines.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    output.preview(pages(layout, printout));
    return true;
}

// Loads the bill by its number and reports a failure itself; false means that no preview was
// shown.
bool printStored(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& number, PrintOutput& output)
{
    Printout p;
    const Load l = storedPrintout(g, kind, layout, number, &p);
    if (l != Load::Found) {
        tellNotLoaded(l);
        return false;
    }
    return preview(p, report(layout, p), output);
}

// Takes the lines from the given working table and the head from the given header, so no bill
// number is looked up.
bool printWorking(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& workTable,
                  const bill::Header& header, PrintOutput& output)
{
    Printout p;
    if (!workingPrintout(g, kind, layout, workTable, header, &p)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return preview(p, report(layout, p), output);
}

void registerPrintForms(TgrobalsForm& g, const bill::Kind& kind, const QList<Layout>& layouts)
{
    for (const Layout& l : layouts)
        plat::forms().add(l.form, [&g, &kind, l](const QVariantMap& args) {
            return printStored(g, kind, l, args.value(QStringLiteral("code")).toString()) ? 1 : 0;
        });
}

}  // namespace bill_print
