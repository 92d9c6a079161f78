#pragma once
// Print layouts.  A Report describes a printout the way the bill and list
// forms were drawn: bands (title, page header, column header, group header,
// detail, group footer, summary, page footer) holding text, frames and lines
// at millimetre positions from the band's top-left corner, which sits on the
// page's left margin.  Text is built from fixed strings and values: fields of
// the current row, parameters the printing form fills (titlename, unitname …),
// sums and counts over the rows, page number and page count, the print date.
//
// layout() runs a report over its rows and hands back the pages of
// positioned items (document.h).  A layout of the goods list:
//
//     Report r(PageSetup::a4(QPageLayout::Landscape));
//     Table t;
//     t.col("商品代码", field("code"), 30).col("商品名称", field("name"), 60)
//      .col("参考进价", field("ck_inprice"), 25, Qt::AlignRight);
//     r.title(12).text({0, 0, r.width(), 10}, param("titlename"), TextStyle(16).bold().center());
//     r.columnHeader(7).captions(t);
//     r.detail(6).cells(t);
//     r.summary(8).text({0, 1, t.width(), 7}, param("soft_label"), TextStyle().box());
//     pageNumberFooter(r, "页码：");
//     Document doc = layout(r, RowSet::fromRecords(records));

#include "platform/print/document.h"
#include "platform/print/paper.h"
#include "platform/print/rowset.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace plat::print {

class Eval;
class Report;

// Which rows a sum or a count runs over.  Auto: the group in a group band,
// the page in a page header or footer, all rows elsewhere.
enum class Scope { Auto, Report, Group, Page };

using Formatter = std::function<QString(const QVariant&)>;
using CapitalsFormatter = std::function<QString(double)>;

// One value inside a text.
class Value {
public:
    enum class Kind { Field, Param, Sum, Count, LineNumber, PageNumber, PageCount, PrintDate, Computed };
    using Compute = std::function<QVariant(const Eval&)>;

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    Scope scope() const { return m_scope; }

    // Prints this value through f instead of the report's formatter.
    [[nodiscard]] Value format(Formatter f) const;
    // Prints this value as an amount in Chinese capitals (the report's
    // capitals formatter); an empty value prints nothing.
    [[nodiscard]] Value capitals() const;

    QVariant evaluate(const Eval& e) const;
    QString text(const Eval& e) const;

private:
    friend Value field(const QString&);
    friend Value param(const QString&);
    friend Value sum(const QString&, Scope);
    friend Value count(Scope);
    friend Value lineNumber();
    friend Value pageNumber();
    friend Value pageCount();
    friend Value printDate();
    friend Value computed(Compute);

    explicit Value(Kind kind, QString name = {}, Scope scope = Scope::Auto);

    Kind m_kind;
    QString m_name;
    Scope m_scope = Scope::Auto;
    Compute m_compute;
    Formatter m_format;
    bool m_capitals = false;
};

Value field(const QString& column);                     // the current row's column
Value param(const QString& name);                       // Report::setParam
Value sum(const QString& column, Scope scope = Scope::Auto);
Value count(Scope scope = Scope::Auto);                 // rows, blank lines not counted
Value lineNumber();    // 1, 2, … over the detail lines, the blank lines included
Value pageNumber();    // 1, 2, …
Value pageCount();     // pages of the whole printout
Value printDate();     // Report::setPrintDate, today by default
Value computed(Value::Compute fn);
inline Value capitals(const Value& v) { return v.capitals(); }

// Formatters for Value::format.
Formatter decimals(int places);        // fixed places, "" for an empty value
Formatter dateFormat(const QString& pattern);

// The default formatting of values: numbers with at most 15 significant
// digits (0.1 + 0.2 prints 0.3), dates as yyyy-MM-dd, an empty value as "".
QString formatValue(const QVariant& value);
QString formatNumber(double value);

// The text of an item: fixed strings and values in a row, joined with +:
//     "页码 " + pageNumber()
//     "第" + pageNumber() + "页 共" + pageCount() + "页"
//     "￥" + param("all_money") + "元"
class Content {
public:
    Content() = default;
    Content(const QString& text);
    Content(const char* text);
    Content(const Value& value);

    Content& operator+=(const Content& other);
    bool isEmpty() const { return m_pieces.isEmpty(); }
    QString text(const Eval& e) const;

private:
    struct Piece {
        QString text;
        std::shared_ptr<const Value> value;
    };
    QList<Piece> m_pieces;
};

Content operator+(const Content& a, const Content& b);

// How a text is printed.  Built by chaining: TextStyle(12).bold().center().box()
class TextStyle {
public:
    TextStyle() = default;
    explicit TextStyle(double points) : m_points(points) {}

    [[nodiscard]] TextStyle font(const QString& name) const;  // 宋体 (default), 黑体, 楷体 …
    [[nodiscard]] TextStyle pt(double points) const;
    [[nodiscard]] TextStyle bold(bool on = true) const;
    [[nodiscard]] TextStyle italic(bool on = true) const;
    [[nodiscard]] TextStyle left() const;
    [[nodiscard]] TextStyle center() const;
    [[nodiscard]] TextStyle right() const;
    [[nodiscard]] TextStyle top() const;     // vertical: top of the box (default: centred)
    [[nodiscard]] TextStyle bottom() const;
    [[nodiscard]] TextStyle align(Qt::Alignment a) const;  // horizontal part replaces, vertical part kept unless given
    [[nodiscard]] TextStyle wrap(bool on = true) const;    // break into lines at the box's width
    [[nodiscard]] TextStyle shrink(bool on = true) const;  // smaller font until one line fits
    [[nodiscard]] TextStyle box(int borders = Box) const;  // frame the item's box
    [[nodiscard]] TextStyle pen(double mm) const;          // frame line width
    [[nodiscard]] TextStyle padding(double mm) const;      // gap between box edge and text, left and right

    const QString& fontName() const { return m_font; }
    double points() const { return m_points; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    Qt::Alignment alignment() const { return m_align; }
    bool wraps() const { return m_wrap; }
    bool shrinks() const { return m_shrink; }
    int borders() const { return m_borders; }
    double penWidth() const { return m_pen; }
    double paddingMm() const { return m_padding; }
    QFont qfont() const;

private:
    QString m_font = QStringLiteral("宋体");
    double m_points = 9;
    bool m_bold = false;
    bool m_italic = false;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wrap = false;
    bool m_shrink = false;
    int m_borders = NoBorder;
    double m_pen = 0.2;
    double m_padding = 0.8;
};

// One thing drawn in a band.
struct Item {
    enum class Kind { Text, Frame, Line };
    Kind kind = Kind::Text;
    QRectF rect;  // mm within the band; a line runs from rect.topLeft() to rect.bottomRight()
    Content content;
    TextStyle style;
    int borders = Box;  // frame
    double pen = 0.2;   // frame and line, mm
};

class Table;

class Band {
public:
    Band() = default;
    Band(BandKind kind, double height) : m_kind(kind), m_height(height) {}

    BandKind kind() const { return m_kind; }
    double height() const { return m_height; }
    Band& setHeight(double mm);
    const QList<Item>& items() const { return m_items; }

    // The style of text added without one (initially the report's default).
    Band& style(const TextStyle& s);
    const TextStyle& defaultStyle() const { return m_style; }

    Band& text(const QRectF& rect, const Content& content);
    Band& text(const QRectF& rect, const Content& content, const TextStyle& style);
    Band& frame(const QRectF& rect, int borders = Box, double pen = 0.2);
    Band& line(const QPointF& from, const QPointF& to, double pen = 0.2);
    Band& add(const Item& item);
    Band& add(const QList<Item>& items);

    // A table's captions / values in cells filling the band's height.
    Band& captions(const Table& table);
    Band& cells(const Table& table);
    // Texts side by side in equal parts of [x, x + width), one row high:
    //     band.spread(0, 0, r.width(), 5, {"单号：" + param("code"), "日期：" + param("date1")});
    Band& spread(double x, double y, double width, double height, const QList<Content>& parts);
    Band& spread(double x, double y, double width, double height, const QList<Content>& parts, const TextStyle& style);

    // Page header: not on the first page.  Page footer: not on the last page.
    Band& skipFirstPage(bool on = true);
    Band& skipLastPage(bool on = true);
    bool skipsFirstPage() const { return m_skipFirst; }
    bool skipsLastPage() const { return m_skipLast; }
    // Grows to fit word-wrapped text; items reaching the band's bottom grow
    // with it, so the frames of a row stay the same height.
    Band& grow(bool on = true);
    bool grows() const { return m_grow; }

private:
    BandKind m_kind = BandKind::Detail;
    double m_height = 0;
    QList<Item> m_items;
    TextStyle m_style;
    bool m_skipFirst = false;
    bool m_skipLast = false;
    bool m_grow = false;
};

// A group of consecutive rows with the same value in a column (compared
// without regard to case, as the database compares text).  The rows must come
// ordered by that column.
class Group {
public:
    Group(QString column, const TextStyle& style) : m_column(std::move(column)), m_style(style) {}
    const QString& column() const { return m_column; }
    Band& header(double height);
    Band& footer(double height);
    const Band* headerBand() const { return m_header ? &*m_header : nullptr; }
    const Band* footerBand() const { return m_footer ? &*m_footer : nullptr; }

private:
    QString m_column;
    TextStyle m_style;
    std::optional<Band> m_header;
    std::optional<Band> m_footer;
};

// Columns of a boxed table: a caption, the value printed under it, a width.
//     Table t(5);   // left edge 5 mm into the band
//     t.col("商品名称", field("wz_name"), 50)
//      .col("数量", field("wz_num"), 20, Qt::AlignRight);
//     r.columnHeader(7).captions(t);
//     r.detail(6).cells(t);
//     r.summary(6).text(t.rect("数量", 0, 6), sum("wz_num"), TextStyle().box().right());
class Table {
public:
    explicit Table(double left = 0) : m_left(left) {}

    Table& col(const QString& caption, const Content& value, double width, Qt::Alignment align = Qt::AlignLeft);
    // A bare string would print itself on every line; bind a column with field().
    Table& col(const QString& caption, const char* value, double width, Qt::Alignment align = Qt::AlignLeft) = delete;

    // Captions: boxed, centred, by default.  Values: boxed.  A column's
    // alignment replaces the horizontal alignment of the value style.
    Table& captionStyle(const TextStyle& s);
    Table& cellStyle(const TextStyle& s);

    int columnCount() const { return int(m_cols.size()); }
    double left() const { return m_left; }
    double width() const;
    // The cell of the column with this caption (or the column's index), at y and h.
    QRectF rect(const QString& caption, double y, double h) const;
    QRectF rect(int column, double y, double h) const;
    // The cells from one column to another, both included.
    QRectF span(const QString& from, const QString& to, double y, double h) const;

    QList<Item> captionRow(double y, double h) const;
    QList<Item> valueRow(double y, double h) const;

private:
    struct Col {
        QString caption;
        Content value;
        double width;
        Qt::Alignment align;
    };
    int indexOf(const QString& caption) const;

    double m_left;
    QList<Col> m_cols;
    TextStyle m_captionStyle = TextStyle().box().center();
    TextStyle m_cellStyle = TextStyle().box();
};

class Report {
public:
    explicit Report(const PageSetup& page = PageSetup());
    Report(const Report& other) = default;
    Report& operator=(const Report& other) = default;

    const PageSetup& page() const { return m_page; }
    Report& setPage(const PageSetup& page);
    // The width and height inside the margins, mm.
    double width() const;
    double height() const;

    // The bands: the first call creates a band, later calls return it with
    // the new height.
    Band& title(double height);
    Band& pageHeader(double height);
    Band& columnHeader(double height);
    Band& detail(double height);
    Band& summary(double height);
    Band& pageFooter(double height);
    const Band* band(BandKind kind) const;  // nullptr when the report has none

    // Adds a group level; the first call is the outermost group.
    Group& group(const QString& column);
    const std::deque<Group>& groups() const { return m_groups; }

    // Detail lines on every page; the last page is filled up with blank lines.
    // 0 (the default): as many as fit, no blank lines.
    Report& setLinesPerPage(int lines);
    int linesPerPage() const { return m_linesPerPage; }

    // A value the printing form fills in (a label's text); names are compared
    // without regard to case.
    Report& setParam(const QString& name, const QVariant& value);
    QVariant paramValue(const QString& name) const { return m_params.value(name.toLower()); }

    // The formatter of every value without one of its own (default formatValue).
    Report& setFormatter(Formatter f);
    const Formatter& formatter() const { return m_formatter; }
    // The amount in Chinese capitals, for Value::capitals().
    Report& setCapitals(CapitalsFormatter f);
    const CapitalsFormatter& capitalsFormatter() const { return m_capitals; }

    Report& setPrintDate(const QDate& date);
    QDate printDate() const;
    // The caption of the preview and the title of a PDF.
    Report& setName(const QString& name);
    const QString& name() const { return m_name; }
    // The text style bands and groups made after this call start with.
    Report& setDefaultStyle(const TextStyle& s);
    const TextStyle& defaultStyle() const { return m_style; }

private:
    Band& single(BandKind kind, double height);

    PageSetup m_page;
    std::array<std::optional<Band>, 8> m_bands;
    std::deque<Group> m_groups;
    int m_linesPerPage = 0;
    QHash<QString, QVariant> m_params;
    Formatter m_formatter;
    CapitalsFormatter m_capitals;
    QDate m_printDate;
    QString m_name;
    TextStyle m_style;
};

// Right-aligned caption + page number at the foot of every page (8 point).
Band& pageNumberFooter(Report& report, const QString& caption = QStringLiteral("页码 "));

// What a value is computed from while a band is laid out.
class Eval {
public:
    const Report& report() const { return *m_report; }
    const RowSet& rows() const { return *m_rows; }
    BandKind band() const { return m_band; }
    // The row the band prints: the row of a detail line, the first row of a
    // group in its header and the last in its footer, the first row of the
    // page in page and column headers and the last in the page footer, the
    // last row in the summary.  -1 when there is none (blank lines).
    int row() const { return m_row; }
    bool isPadding() const { return m_padding; }
    QVariant field(const QString& column) const;
    QVariant param(const QString& name) const;
    double sum(const QString& column, Scope scope = Scope::Auto) const;
    int count(Scope scope = Scope::Auto) const;
    int lineNumber() const { return m_line; }
    int pageNumber() const { return m_page; }
    int pageCount() const { return m_pages; }
    QDate printDate() const { return m_report->printDate(); }

private:
    friend class Engine;
    struct Range {
        int first = -1;
        int last = -1;  // inclusive; first > last or -1: empty
    };
    Range range(Scope scope) const;

    const Report* m_report = nullptr;
    const RowSet* m_rows = nullptr;
    BandKind m_band = BandKind::Detail;
    int m_row = -1;
    bool m_padding = false;
    int m_line = 0;
    int m_page = 0;
    int m_pages = 0;
    Range m_group;
    Range m_pageRows;
    QHash<QString, double>* m_sumCache = nullptr;
};

// Lays the report out over the rows: pages of positioned items.  A band is
// never cut: one that does not fit goes to the next page, below the page
// header and column header again; a group header keeps its first line with
// it; the summary moves whole to a new page when it does not fit.
Document layout(const Report& report, const RowSet& rows);

}  // namespace plat::print
