// Running a report over its rows: the order of the bands, page breaking and
// the positioned items of every page.

#include "platform/print/fonts.h"
#include "platform/print/report.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace plat::print {

// ---------------------------------------------------------------- evaluation

Eval::Range Eval::range(Scope scope) const
{
    // Without rows this is {0, -1}, which sum() and count() take as empty.
    const Range all{0, m_rows->rowCount() - 1};
    switch (scope) {
    case Scope::Report:
        return all;
    case Scope::Group:
        return m_group.first >= 0 ? m_group : all;
    case Scope::Page:
        return m_pageRows;
    case Scope::Auto:
        break;
    }
    // With Scope::Auto the band decides: group bands total their group, page headers and footers
    // the rows of their page, and the others, column header and detail included, the whole report.
    switch (m_band) {
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return m_group.first >= 0 ? m_group : all;
    case BandKind::PageHeader:
    case BandKind::PageFooter:
        return m_pageRows;
    default:
        return all;
    }
}

QVariant Eval::field(const QString& column) const
{
    // Padding lines have no row, nor has the summary of a report without rows; their fields come
    // out as invalid values.
    if (m_row < 0 || m_padding)
        return {};
    return m_rows->value(m_row, column);
}

QVariant Eval::param(const QString& name) const
{
    return m_report->paramValue(name);
}

double Eval::sum(const QString& column, Scope scope) const
{
    const Range r = range(scope);
    // Two forms of empty are caught: a negative first row, and a last row before the first, as in
    // a report without rows.
    if (r.first < 0 || r.last < r.first)
        return 0;
    const int col = m_rows->columnIndex(column);
    if (col < 0)
        return 0;
    // The key is the resolved range, not the scope, so a group that spans the whole report shares
    // its total with the report: column 2 over rows 0 to 9 is "2:0:9". It holds only while the
    // rows stay unchanged.
    const QString key = QString::number(col) + u':' + QString::number(r.first) + u':' + QString::number(r.last);
    if (m_sumCache) {
        auto it = m_sumCache->constFind(key);
        if (it != m_sumCache->constEnd())
            return *it;
    }
    double total = 0;
    for (int i = r.first; i <= r.last; ++i)
        total += m_rows->value(i, col).toDouble();
    if (m_sumCache)
        m_sumCache->insert(key, total);
    return total;
}

int Eval::count(Scope scope) const
{
    const Range r = range(scope);
    if (r.first < 0 || r.last < r.first)
        return 0;
    return r.last - r.first + 1;
}

// ---------------------------------------------------------------- text setting

namespace {

// Slack for rounding errors in added-up sizes, so that a text or band that fits exactly is not
// taken as too large.
constexpr double kEpsilon = 1e-6;

QStringList wrapText(const QString& text, const QFont& font, double widthMm)
{
    QStringList out;
    // QTextLayout works in pixels of the measuring device, so the width is converted first: 25.4
    // mm are 1200 pixels.
    const double widthPx = widthMm / 25.4 * measureDevice()->logicalDpiX();
    for (const QString& para : text.split(u'\n')) {
        // An empty paragraph keeps a line of its own, so blank lines count in the height.
        if (para.isEmpty()) {
            out.append(QString());
            continue;
        }
        QTextLayout tl(para, font, measureDevice());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        for (;;) {
            QTextLine line = tl.createLine();
            if (!line.isValid())
                break;
            // Padding may leave a width of zero or less; one pixel still lets the layout break the
            // text, a character or so to a line.
            line.setLineWidth(std::max(1.0, widthPx));
            QString part = para.mid(line.textStart(), line.textLength());
            // Blanks at a break would count in the line's width and push right-aligned or centred
            // text aside.
            while (part.endsWith(u' '))
                part.chop(1);
            out.append(part);
        }
        tl.endLayout();
    }
    return out;
}

// The font and lines of a text item in a box of the given width.
void setText(const QString& text, const TextStyle& style, double widthMm, QFont* font, QStringList* lines)
{
    *font = style.qfont();
    // Only texts that do not wrap shrink, by half points until they fit or reach 4 points. From 9
    // points, a text that fits at 7.6 ends at 7.5; one still too wide at 4 stays too wide.
    if (style.shrinks() && !style.wraps()) {
        double pt = font->pointSizeF();
        while (pt > 4 + kEpsilon && textWidthMm(*font, text) > widthMm + kEpsilon) {
            pt -= 0.5;
            font->setPointSizeF(pt);
        }
    }
    *lines = style.wraps() ? wrapText(text, *font, widthMm) : text.split(u'\n');
}

// Items that end at the band's bottom edge follow it when the band grows. The 0.01 mm allow for
// rounding in the layout's measures.
bool reachesBottom(double y, double bandHeight)
{
    return y >= bandHeight - 0.01;
}

}  // namespace

// ---------------------------------------------------------------- engine

class Engine {
public:
    // Report and rows are held by reference and must outlive the engine.
    Engine(const Report& report, const RowSet& rows) : m_report(report), m_rows(rows) {}
    Document run();

private:
    // One printing of a band: which row, line number and group it stands for, and its measured
    // height, in which the growth is already counted.
    struct Instance {
        const Band* band = nullptr;
        int row = -1;
        bool padding = false;
        int line = 0;
        Eval::Range group;
        double height = 0;
        double extra = 0;  // growth for wrapped text
    };
    struct PlacedBand {
        Instance inst;
        double y = 0;
    };
    // A page while the flow is being broken: its bands with their positions, and the range of rows
    // its detail bands print. Items are made later, when both the range and the number of pages
    // are known.
    struct PageBuild {
        QList<PlacedBand> bands;
        Eval::Range rows;
    };

    QList<Instance> flow() const;
    bool sameKey(int a, int b, int level) const;
    int firstChange(int a, int b) const;  // first group level whose key differs, or the level count
    int groupEnd(int row, int level) const;
    Eval eval(const Instance& inst, int page, int pages, Eval::Range pageRows);
    void measure(Instance& inst);
    void placeBand(const Instance& inst, double y, const Eval& e, Page& out) const;

    const Report& m_report;
    const RowSet& m_rows;
    // Totals shared by every Eval of this run, since the same sums are asked for again while
    // measuring and placing.
    QHash<QString, double> m_sums;
};

// Keys are compared as formatted text and without regard to case, so values that print alike fall
// into one group: "ab" and "AB" do not part.
bool Engine::sameKey(int a, int b, int level) const
{
    const QString& col = m_report.groups()[size_t(level)].column();
    return QString::compare(formatValue(m_rows.value(a, col)), formatValue(m_rows.value(b, col)),
                            Qt::CaseInsensitive) == 0;
}

// Outer levels are asked first, so a new outer key counts as a change at that level even when the
// inner keys happen to be equal.
int Engine::firstChange(int a, int b) const
{
    const int levels = int(m_report.groups().size());
    for (int k = 0; k < levels; ++k) {
        if (!sameKey(a, b, k))
            return k;
    }
    return levels;
}

// A group is a run of neighbouring rows, so rows of one key that stand apart make several groups.
// A row belongs while the keys of this level and of those outside it are equal: with keys (A,x),
// (A,y), (B,y), row 0 ends at row 1 on level 0 and at row 0 on level 1.
int Engine::groupEnd(int row, int level) const
{
    int last = row;
    while (last + 1 < m_rows.rowCount() && firstChange(row, last + 1) > level)
        ++last;
    return last;
}

// Lists the bands that flow down the pages in print order, with no thought of page breaks. Page
// header, title, column header and page footer are missing here, as run() adds them page by page.
QList<Engine::Instance> Engine::flow() const
{
    QList<Instance> out;
    const int n = m_rows.rowCount();
    const auto& groups = m_report.groups();
    const int levels = int(groups.size());
    const Band* detail = m_report.band(BandKind::Detail);
    QList<Eval::Range> open(levels);
    int line = 0;

    for (int i = 0; i < n; ++i) {
        // A change at one level opens that level and all levels inside it; the first row opens
        // them all.
        const int from = i == 0 ? 0 : firstChange(i - 1, i);
        for (int k = from; k < levels; ++k) {
            open[k] = {i, groupEnd(i, k)};
            if (const Band* h = groups[size_t(k)].headerBand()) {
                Instance inst;
                inst.band = h;
                inst.row = i;
                inst.group = open[k];
                out.append(inst);
            }
        }
        if (detail) {
            Instance inst;
            inst.band = detail;
            inst.row = i;
            // Numbers run on through the whole report, across groups and pages.
            inst.line = ++line;
            if (levels > 0)
                inst.group = open[levels - 1];
            out.append(inst);
        }
        // Footers are due when the next row starts another group, or after the last row, which
        // closes every level. They go from the innermost level outwards, the reverse of the
        // headers.
        const int to = i == n - 1 ? 0 : firstChange(i, i + 1);
        for (int k = levels - 1; k >= to; --k) {
            if (const Band* f = groups[size_t(k)].footerBand()) {
                Instance inst;
                inst.band = f;
                inst.row = i;
                inst.group = {open[k].first, i};
                out.append(inst);
            }
        }
    }

    const int perPage = m_report.linesPerPage();
    if (detail && perPage > 0 && n > 0 && n % perPage != 0) {
        // Fills the last page up with blank lines: 23 rows at 10 a page leave 3 on it, so 7
        // padding lines follow, numbered 24 to 30. A report without rows gets none.
        for (int p = n % perPage; p < perPage; ++p) {
            Instance inst;
            inst.band = detail;
            inst.padding = true;
            inst.line = ++line;
            out.append(inst);
        }
    }

    if (const Band* s = m_report.band(BandKind::Summary)) {
        Instance inst;
        inst.band = s;
        // The summary reads its fields from the last row; without rows this is -1 and they stay
        // empty.
        inst.row = n - 1;
        out.append(inst);
    }
    return out;
}

Eval Engine::eval(const Instance& inst, int page, int pages, Eval::Range pageRows)
{
    Eval e;
    e.m_report = &m_report;
    e.m_rows = &m_rows;
    e.m_band = inst.band ? inst.band->kind() : BandKind::Detail;
    e.m_row = inst.padding ? -1 : inst.row;
    e.m_padding = inst.padding;
    e.m_line = inst.line;
    e.m_page = page;
    e.m_pages = pages;
    e.m_group = inst.group;
    e.m_pageRows = pageRows;
    e.m_sumCache = &m_sums;
    return e;
}

// Finds the height before any page exists. The band grows by the largest shortfall among its
// wrapping texts and never shrinks: an item 5 mm high whose three lines take 4 mm each needs 12,
// so a band of 6 mm becomes 13.
void Engine::measure(Instance& inst)
{
    inst.height = inst.band->height();
    inst.extra = 0;
    if (!inst.band->grows())
        return;
    // Page number and page count are still 0 here, and the page's rows unset.
    const Eval e = eval(inst, 0, 0, {});
    double extra = 0;
    for (const Item& it : inst.band->items()) {
        if (it.kind != Item::Kind::Text || !it.style.wraps())
            continue;
        const QString text = it.content.text(e);
        QFont font;
        QStringList lines;
        setText(text, it.style, it.rect.width() - 2 * it.style.paddingMm(), &font, &lines);
        const double needed = lines.size() * lineHeightMm(font);
        extra = std::max(extra, needed - it.rect.height());
    }
    inst.extra = extra;
    inst.height += extra;
}

void Engine::placeBand(const Instance& inst, double y, const Eval& e, Page& out) const
{
    const Band& band = *inst.band;
    // Items are placed relative to their band, which starts at the left edge of the printable area
    // and at y.
    const double x0 = m_report.page().printableMm().left();
    auto place = [&](Placed p) {
        p.band = band.kind();
        p.row = e.row();
        p.padding = inst.padding;
        out.items.append(p);
    };

    for (const Item& it : band.items()) {
        QRectF r = it.rect.translated(x0, y);
        switch (it.kind) {
        case Item::Kind::Frame: {
            // Frames down to the band's bottom stretch with it, so the boxes of a row stay equally
            // tall; those ending higher keep their size.
            if (inst.extra > 0 && reachesBottom(it.rect.bottom(), band.height()))
                r.setHeight(r.height() + inst.extra);
            Placed p;
            p.kind = Placed::Kind::Frame;
            p.rect = r;
            p.borders = it.borders;
            p.pen = it.pen;
            place(p);
            break;
        }
        case Item::Kind::Line: {
            QPointF a = r.topLeft();
            QPointF b = r.bottomRight();
            // Each end moves by itself: a rule along the bottom edge shifts down whole, while an
            // upright one that starts higher grows longer.
            if (inst.extra > 0) {
                if (reachesBottom(it.rect.top(), band.height()))
                    a.ry() += inst.extra;
                if (reachesBottom(it.rect.bottom(), band.height()))
                    b.ry() += inst.extra;
            }
            Placed p;
            p.kind = Placed::Kind::Line;
            p.rect = QRectF(a, b);
            p.pen = it.pen;
            place(p);
            break;
        }
        case Item::Kind::Text: {
            const TextStyle& st = it.style;
            if (inst.extra > 0 && reachesBottom(it.rect.bottom(), band.height()))
                r.setHeight(r.height() + inst.extra);
            // The border is placed before the text is looked at, so a cell with an empty text
            // still gets its box.
            if (st.borders() != NoBorder) {
                Placed f;
                f.kind = Placed::Kind::Frame;
                f.rect = r;
                f.borders = st.borders();
                f.pen = st.penWidth();
                place(f);
            }
            const QString text = it.content.text(e);
            if (text.isEmpty())
                break;
            const QRectF inner = r.adjusted(st.paddingMm(), 0, -st.paddingMm(), 0);
            Placed p;
            p.kind = Placed::Kind::Text;
            p.rect = inner;
            p.text = text;
            p.align = st.alignment();
            setText(text, st, inner.width(), &p.font, &p.lines);
            // In a band that does not grow, the wrapped lines may be taller than the item; the
            // text's area then reaches further down to hold them all.
            if (st.wraps())
                p.rect.setHeight(std::max(p.rect.height(), p.lines.size() * lineHeightMm(p.font)));
            place(p);
            break;
        }
        }
    }
}

Document Engine::run()
{
    const PageSetup& setup = m_report.page();
    const QRectF area = setup.printableMm();
    const Band* pageHeader = m_report.band(BandKind::PageHeader);
    const Band* title = m_report.band(BandKind::Title);
    const Band* columnHeader = m_report.band(BandKind::ColumnHeader);
    const Band* pageFooter = m_report.band(BandKind::PageFooter);
    // The flow must end here. The footer's height is kept free on every page, the last one
    // included even if the footer is skipped there, because the last page is not known while
    // breaking.
    const double limit = area.bottom() - (pageFooter ? pageFooter->height() : 0);
    const int perPage = m_report.linesPerPage();
    const int lastRow = m_rows.rowCount() - 1;

    QList<Instance> items = flow();
    for (Instance& inst : items)
        measure(inst);

    QList<PageBuild> pages;
    double y = 0;
    int lines = 0;
    // Tells whether a flowing band stands on the page yet. A band too tall for any page is put on
    // a fresh one anyway; without this flag it would leave a page with nothing but headers before
    // it.
    bool flowOnPage = false;

    auto put = [&](const Instance& inst) {
        pages.last().bands.append({inst, y});
        y += inst.height;
    };
    auto fixed = [&](const Band* band, int row) {
        Instance inst;
        inst.band = band;
        inst.row = row;
        measure(inst);
        return inst;
    };
    // Starts a page with its fixed bands in their order from the top, each put() moving y down to
    // where the flow begins.
    auto startPage = [&] {
        pages.append(PageBuild());
        y = area.top();
        lines = 0;
        flowOnPage = false;
        if (pageHeader && !(pages.size() == 1 && pageHeader->skipsFirstPage()))
            put(fixed(pageHeader, -1));
        if (title && pages.size() == 1)
            put(fixed(title, lastRow >= 0 ? 0 : -1));
        if (columnHeader)
            put(fixed(columnHeader, -1));
    };

    // Comes before the loop because put() writes to the last page, and so that a report with no
    // flowing bands still has one page.
    startPage();
    for (int i = 0; i < items.size(); ++i) {
        const Instance& inst = items[i];
        const BandKind kind = inst.band->kind();
        double need = inst.height;
        if (kind == BandKind::GroupHeader) {
            // A group header keeps the headers below it and the first line with it.
            for (int j = i + 1; j < items.size(); ++j) {
                // Adds up to and including the first band that is no group header. Headers of 8
                // and 6 mm before a detail of 5 need 19 mm; with 18 left, all three go to the next
                // page.
                need += items[j].height;
                if (items[j].band->kind() != BandKind::GroupHeader)
                    break;
            }
        }
        // Padding lines count against the page's lines as rows do; group bands take up height
        // only.
        const bool fullOfLines = kind == BandKind::Detail && perPage > 0 && lines >= perPage;
        if (flowOnPage && (fullOfLines || y + need > limit + kEpsilon))
            startPage();
        put(inst);
        flowOnPage = true;
        if (kind == BandKind::Detail) {
            ++lines;
            if (!inst.padding) {
                // Only details with a row widen the page's range, so padding and a page holding
                // just the summary leave it as it was.
                Eval::Range& r = pages.last().rows;
                if (r.first < 0)
                    r.first = inst.row;
                r.last = inst.row;
            }
        }
    }

    Document doc;
    doc.name = m_report.name();
    doc.page = setup;
    const int pageCount = int(pages.size());
    for (int p = 0; p < pageCount; ++p) {
        const PageBuild& build = pages[p];
        Page page;
        for (const PlacedBand& pb : build.bands) {
            Instance inst = pb.inst;
            const BandKind kind = inst.band->kind();
            // These were put on the page before its rows were known. Now they read the page's
            // first row, or the report's last one when the page has no detail rows.
            if (kind == BandKind::PageHeader || kind == BandKind::ColumnHeader)
                inst.row = build.rows.first >= 0 ? build.rows.first : lastRow;
            placeBand(inst, pb.y, eval(inst, p + 1, pageCount, build.rows), page);
        }
        if (pageFooter && !(p == pageCount - 1 && pageFooter->skipsLastPage())) {
            // The footer reads the last row of its page, where the headers read the first.
            Instance inst = fixed(pageFooter, build.rows.last >= 0 ? build.rows.last : lastRow);
            placeBand(inst, limit, eval(inst, p + 1, pageCount, build.rows), page);
        }
        doc.pages.append(page);
    }
    return doc;
}

// A new engine for each call, so cached sums never carry over to other rows.
Document layout(const Report& report, const RowSet& rows)
{
    Engine engine(report, rows);
    return engine.run();
}

}  // namespace plat::print
