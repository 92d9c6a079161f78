/*
 * Describes a report as data and turns its values into text. A report holds bands and groups,
 * bands hold positioned items, and each text item carries a style and a content made of fixed
 * strings and values. Nothing is computed while the report is being built: values are resolved
 * later, when Content::text() is given an Eval for the current position. Band and report setters
 * change the object and return it for chaining, while those of Value and TextStyle return changed
 * copies. Styles are copied into bands and items as these are made, so defaults must be set first.
 */
#include "platform/print/report.h"

#include "platform/print/fonts.h"

#include <QDateTime>
#include <QTime>

#include <cmath>

namespace plat::print {

// ---------------------------------------------------------------- values

Value::Value(Kind kind, QString name, Scope scope)
    : m_kind(kind), m_name(std::move(name)), m_scope(scope)
{
}

// A value's own formatter and the capitals mode exclude each other, so whichever of format() and
// capitals() is called last wins.
Value Value::format(Formatter f) const
{
    Value v = *this;
    v.m_format = std::move(f);
    v.m_capitals = false;
    return v;
}

Value Value::capitals() const
{
    Value v = *this;
    v.m_capitals = true;
    v.m_format = nullptr;
    return v;
}

// Fetches the raw value from the evaluation context, which knows the current row, page and totals.
// The result is unformatted; text() does the formatting.
QVariant Value::evaluate(const Eval& e) const
{
    switch (m_kind) {
    case Kind::Field:
        return e.field(m_name);
    case Kind::Param:
        return e.param(m_name);
    case Kind::Sum:
        return e.sum(m_name, m_scope);
    case Kind::Count:
        return e.count(m_scope);
    case Kind::LineNumber:
        // Without a current line the result is an invalid variant, which the default formatting
        // prints as nothing rather than as 0.
        return e.lineNumber() > 0 ? QVariant(e.lineNumber()) : QVariant();
    case Kind::PageNumber:
        return e.pageNumber();
    case Kind::PageCount:
        return e.pageCount();
    case Kind::PrintDate:
        return e.printDate();
    case Kind::Computed:
        return m_compute ? m_compute(e) : QVariant();
    }
    return {};
}

// Picks the formatting in a fixed order: the value's own formatter, then capitals, then the
// report's formatter, and formatValue() last. The value's own formatter also receives invalid and
// null values, so it must cope with them.
QString Value::text(const Eval& e) const
{
    const QVariant v = evaluate(e);
    if (m_format)
        return m_format(v);
    if (m_capitals) {
        if (!v.isValid() || v.isNull())
            return {};
        // Blank text would convert to 0 and be spelled out as an amount, so it is left empty like
        // a null.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return {};
        const CapitalsFormatter& f = e.report().capitalsFormatter();
        // Capitals need the report's capitals formatter; until one is set, the value prints as an
        // empty string.
        return f ? f(v.toDouble()) : QString();
    }
    const Formatter& f = e.report().formatter();
    return f ? f(v) : formatValue(v);
}

Value field(const QString& column) { return Value(Value::Kind::Field, column); }
Value param(const QString& name) { return Value(Value::Kind::Param, name); }
Value sum(const QString& column, Scope scope) { return Value(Value::Kind::Sum, column, scope); }
Value count(Scope scope) { return Value(Value::Kind::Count, QString(), scope); }
Value lineNumber() { return Value(Value::Kind::LineNumber); }
Value pageNumber() { return Value(Value::Kind::PageNumber); }
Value pageCount() { return Value(Value::Kind::PageCount); }
Value printDate() { return Value(Value::Kind::PrintDate); }

// The function runs at each evaluation, not here. An empty function is allowed and evaluates to an
// invalid variant.
Value computed(Value::Compute fn)
{
    Value v(Value::Kind::Computed);
    v.m_compute = std::move(fn);
    return v;
}

// Fixed number of decimals, so 2.5 with two places gives "2.50". Null and blank input stay blank
// instead of turning into "0.00".
Formatter decimals(int places)
{
    return [places](const QVariant& v) -> QString {
        if (!v.isValid() || v.isNull())
            return {};
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return {};
        return QString::number(v.toDouble(), 'f', places);
    };
}

// Accepts dates, date-times and text. With the pattern yyyy/MM/dd, the text "2024-03-05" prints as
// 2024/03/05.
Formatter dateFormat(const QString& pattern)
{
    return [pattern](const QVariant& v) -> QString {
        if (!v.isValid() || v.isNull())
            return {};
        QDate d = v.toDate();
        // Second try for text with something after the date: only the first ten characters are
        // read, as yyyy-MM-dd. Input that still gives no date is printed unchanged.
        if (!d.isValid())
            d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(pattern) : v.toString();
    };
}

// Shortest plain notation with at most 15 significant digits, which hides binary rounding: 0.1 +
// 0.2 prints as 0.3. Infinity and NaN print as nothing.
QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Catches negative zero too, so no minus sign appears.
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Large or tiny: write it out in full, still 15 significant digits.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        // Decimals are counted so that 15 significant digits remain. For 0.00001234 the exponent
        // is -5, which gives 19 decimals, and trimming the zeros leaves 0.00001234. For 1e20 the
        // count would be negative and is held at 0.
        s = QString::number(value, 'f', std::max(0, 14 - exponent));
        // Zeros are trimmed only behind a decimal point; in a whole number they are part of the
        // value.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
    }
    return s;
}

// Default text of a value: floating-point numbers go through formatNumber(), dates are written as
// yyyy-MM-dd, and other types use their own string form. Invalid and null values give an empty
// string.
QString formatValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken to mean a plain date and is left out.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- content

Content::Content(const QString& text) { m_pieces.append({text, nullptr}); }
Content::Content(const char* text) { m_pieces.append({QString::fromUtf8(text), nullptr}); }
// The value is copied once into a shared constant object, so copies of the content share it and
// cannot change it for each other.
Content::Content(const Value& value) { m_pieces.append({QString(), std::make_shared<const Value>(value)}); }

Content& Content::operator+=(const Content& other)
{
    m_pieces.append(other.m_pieces);
    return *this;
}

// Joins the pieces in the order they were added. A piece with a value is evaluated against e; the
// others give their fixed text.
QString Content::text(const Eval& e) const
{
    QString out;
    for (const Piece& p : m_pieces)
        out += p.value ? p.value->text(e) : p.text;
    return out;
}

// Leaves both operands as they are. Strings and values convert to Content, so a caption +
// pageNumber() becomes two pieces.
Content operator+(const Content& a, const Content& b)
{
    Content c = a;
    c += b;
    return c;
}

// ---------------------------------------------------------------- text style

TextStyle TextStyle::font(const QString& name) const { TextStyle s = *this; s.m_font = name; return s; }
TextStyle TextStyle::pt(double points) const { TextStyle s = *this; s.m_points = points; return s; }
TextStyle TextStyle::bold(bool on) const { TextStyle s = *this; s.m_bold = on; return s; }
TextStyle TextStyle::italic(bool on) const { TextStyle s = *this; s.m_italic = on; return s; }
TextStyle TextStyle::left() const { return align(Qt::AlignLeft); }
TextStyle TextStyle::center() const { return align(Qt::AlignHCenter); }
TextStyle TextStyle::right() const { return align(Qt::AlignRight); }
TextStyle TextStyle::top() const { return align(Qt::AlignTop); }
TextStyle TextStyle::bottom() const { return align(Qt::AlignBottom); }

// Replaces only the axis that is given and keeps the other. A right-aligned, vertically centred
// style stays right-aligned after top(), and only its vertical part changes.
TextStyle TextStyle::align(Qt::Alignment a) const
{
    TextStyle s = *this;
    Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    Qt::Alignment v = a & Qt::AlignVertical_Mask;
    if (!h)
        h = m_align & Qt::AlignHorizontal_Mask;
    if (!v)
        v = m_align & Qt::AlignVertical_Mask;
    s.m_align = h | v;
    return s;
}

TextStyle TextStyle::wrap(bool on) const { TextStyle s = *this; s.m_wrap = on; return s; }
TextStyle TextStyle::shrink(bool on) const { TextStyle s = *this; s.m_shrink = on; return s; }
TextStyle TextStyle::box(int borders) const { TextStyle s = *this; s.m_borders = borders; return s; }
TextStyle TextStyle::pen(double mm) const { TextStyle s = *this; s.m_pen = mm; return s; }
TextStyle TextStyle::padding(double mm) const { TextStyle s = *this; s.m_padding = mm; return s; }

QFont TextStyle::qfont() const
{
    return printFont(m_font, m_points, m_bold, m_italic);
}

// ---------------------------------------------------------------- bands

Band& Band::setHeight(double mm)
{
    m_height = mm;
    return *this;
}

// Applies to items added afterwards without a style of their own; those already in the band keep
// the copy they were given.
Band& Band::style(const TextStyle& s)
{
    m_style = s;
    return *this;
}

Band& Band::text(const QRectF& rect, const Content& content)
{
    return text(rect, content, m_style);
}

Band& Band::text(const QRectF& rect, const Content& content, const TextStyle& style)
{
    Item it;
    it.kind = Item::Kind::Text;
    it.rect = rect;
    it.content = content;
    it.style = style;
    m_items.append(it);
    return *this;
}

Band& Band::frame(const QRectF& rect, int borders, double pen)
{
    Item it;
    it.kind = Item::Kind::Frame;
    it.rect = rect;
    it.borders = borders;
    it.pen = pen;
    m_items.append(it);
    return *this;
}

Band& Band::line(const QPointF& from, const QPointF& to, double pen)
{
    Item it;
    it.kind = Item::Kind::Line;
    it.rect = QRectF(from, to);  // not normalised: the line keeps its direction
    it.pen = pen;
    m_items.append(it);
    return *this;
}

Band& Band::add(const Item& item)
{
    m_items.append(item);
    return *this;
}

Band& Band::add(const QList<Item>& items)
{
    m_items.append(items);
    return *this;
}

// The cells take the band's height at the time of the call, so a later setHeight() does not resize
// them. The same holds for cells().
Band& Band::captions(const Table& table) { return add(table.captionRow(0, m_height)); }
Band& Band::cells(const Table& table) { return add(table.valueRow(0, m_height)); }

Band& Band::spread(double x, double y, double width, double height, const QList<Content>& parts)
{
    return spread(x, y, width, height, parts, m_style);
}

// Gives each part an equal share of the width: five parts over 190 mm are 38 mm wide, the second
// starting at x + 38. An empty list adds nothing, as there is no share to compute.
Band& Band::spread(double x, double y, double width, double height, const QList<Content>& parts, const TextStyle& style)
{
    if (parts.isEmpty())
        return *this;
    const double w = width / parts.size();
    for (int i = 0; i < parts.size(); ++i)
        text(QRectF(x + i * w, y, w, height), parts[i], style);
    return *this;
}

Band& Band::skipFirstPage(bool on)
{
    m_skipFirst = on;
    return *this;
}

Band& Band::skipLastPage(bool on)
{
    m_skipLast = on;
    return *this;
}

Band& Band::grow(bool on)
{
    m_grow = on;
    return *this;
}

// The first call creates the band in the group's style. Later calls return the same band with its
// items kept and only the height replaced. footer() works likewise.
Band& Group::header(double height)
{
    if (!m_header) {
        m_header.emplace(BandKind::GroupHeader, height);
        m_header->style(m_style);
    }
    return m_header->setHeight(height);
}

Band& Group::footer(double height)
{
    if (!m_footer) {
        m_footer.emplace(BandKind::GroupFooter, height);
        m_footer->style(m_style);
    }
    return m_footer->setHeight(height);
}

// ---------------------------------------------------------------- tables

Table& Table::col(const QString& caption, const Content& value, double width, Qt::Alignment align)
{
    // The order of the calls is the order from left to right, since rect() adds up the widths of
    // the columns before.
    m_cols.append({caption, value, width, align});
    return *this;
}

Table& Table::captionStyle(const TextStyle& s)
{
    m_captionStyle = s;
    return *this;
}

Table& Table::cellStyle(const TextStyle& s)
{
    m_cellStyle = s;
    return *this;
}

double Table::width() const
{
    double w = 0;
    for (const Col& c : m_cols)
        w += c.width;
    return w;
}

// Looks for an exact match first and only then ignores surrounding spaces, so captions that differ
// just in padding can still be told apart. Among equal captions the first one wins, and -1 means
// none was found.
int Table::indexOf(const QString& caption) const
{
    for (int i = 0; i < m_cols.size(); ++i) {
        if (m_cols[i].caption == caption)
            return i;
    }
    for (int i = 0; i < m_cols.size(); ++i) {
        if (m_cols[i].caption.trimmed() == caption.trimmed())
            return i;
    }
    return -1;
}

// With the left edge at 10 and widths of 20, 30 and 40, column 2 starts at 60. An index out of
// range gives a null rectangle, which is how an unknown caption's -1 passes through the overload
// below.
QRectF Table::rect(int column, double y, double h) const
{
    if (column < 0 || column >= m_cols.size())
        return {};
    double x = m_left;
    for (int i = 0; i < column; ++i)
        x += m_cols[i].width;
    return QRectF(x, y, m_cols[column].width, h);
}

QRectF Table::rect(const QString& caption, double y, double h) const
{
    return rect(indexOf(caption), y, h);
}

// Covers both columns and whatever lies between them, in either order of the captions. If one of
// them is unknown the result is null rather than the other column alone.
QRectF Table::span(const QString& from, const QString& to, double y, double h) const
{
    const QRectF a = rect(from, y, h);
    const QRectF b = rect(to, y, h);
    if (a.isNull() || b.isNull())
        return {};
    return a.united(b);
}

// One text item per column, placed with the same rect() as valueRow(), which keeps captions and
// values lined up.
QList<Item> Table::captionRow(double y, double h) const
{
    QList<Item> items;
    for (int i = 0; i < m_cols.size(); ++i) {
        Item it;
        it.kind = Item::Kind::Text;
        it.rect = rect(i, y, h);
        it.content = m_cols[i].caption;
        it.style = m_captionStyle;
        items.append(it);
    }
    return items;
}

QList<Item> Table::valueRow(double y, double h) const
{
    QList<Item> items;
    for (int i = 0; i < m_cols.size(); ++i) {
        Item it;
        it.kind = Item::Kind::Text;
        it.rect = rect(i, y, h);
        it.content = m_cols[i].value;
        // The column's alignment overrides the cell style's on the axes it names; font, borders
        // and the rest come from the cell style.
        it.style = m_cellStyle.align(m_cols[i].align);
        items.append(it);
    }
    return items;
}

// ---------------------------------------------------------------- report

Report::Report(const PageSetup& page)
    : m_page(page)
{
}

Report& Report::setPage(const PageSetup& page)
{
    m_page = page;
    return *this;
}

// Size inside the margins, worked out from the page at each call: 190 mm for A4 portrait with 10
// mm margins. Items placed with it do not move when the page is changed later, so set the page
// first.
double Report::width() const { return m_page.printableMm().width(); }
double Report::height() const { return m_page.printableMm().height(); }

// Each kind has one slot, indexed by its enum value. The first call fills it with a band in the
// current default style; a repeated call returns the same band with its items and style kept and
// the new height set.
Band& Report::single(BandKind kind, double height)
{
    std::optional<Band>& b = m_bands[size_t(kind)];
    if (!b) {
        b.emplace(kind, height);
        b->style(m_style);
    }
    return b->setHeight(height);
}

Band& Report::title(double height) { return single(BandKind::Title, height); }
Band& Report::pageHeader(double height) { return single(BandKind::PageHeader, height); }
Band& Report::columnHeader(double height) { return single(BandKind::ColumnHeader, height); }
Band& Report::detail(double height) { return single(BandKind::Detail, height); }
Band& Report::summary(double height) { return single(BandKind::Summary, height); }
Band& Report::pageFooter(double height) { return single(BandKind::PageFooter, height); }

// Null when the band was never asked for, so a reader can tell a missing band from an empty one.
// Unlike single(), it creates nothing.
const Band* Report::band(BandKind kind) const
{
    const std::optional<Band>& b = m_bands[size_t(kind)];
    return b ? &*b : nullptr;
}

// Adds a new group at each call, even for a column used before, and gives it the default style of
// that moment.
Group& Report::group(const QString& column)
{
    m_groups.emplace_back(column, m_style);
    return m_groups.back();
}

Report& Report::setLinesPerPage(int lines)
{
    // A negative count is stored as 0.
    m_linesPerPage = std::max(0, lines);
    return *this;
}

Report& Report::setParam(const QString& name, const QVariant& value)
{
    // Keys are stored in lower case, so "Total" and "TOTAL" name the same parameter.
    m_params.insert(name.toLower(), value);
    return *this;
}

Report& Report::setFormatter(Formatter f)
{
    m_formatter = std::move(f);
    return *this;
}

Report& Report::setCapitals(CapitalsFormatter f)
{
    m_capitals = std::move(f);
    return *this;
}

Report& Report::setPrintDate(const QDate& date)
{
    m_printDate = date;
    return *this;
}

// Falls back to today, asked anew at each call. Set a date where the output has to be repeatable.
QDate Report::printDate() const
{
    return m_printDate.isValid() ? m_printDate : QDate::currentDate();
}

Report& Report::setName(const QString& name)
{
    m_name = name;
    return *this;
}

// Reaches only bands and groups created afterwards; existing ones keep the style they were made
// with.
Report& Report::setDefaultStyle(const TextStyle& s)
{
    m_style = s;
    return *this;
}

// Adds to the report's page footer and sets its height to 6 mm, even if it was taller: the text
// takes the lower 5 mm below a gap of 1 mm. The page number stays a value and is resolved when the
// text is evaluated.
Band& pageNumberFooter(Report& report, const QString& caption)
{
    return report.pageFooter(6).text(QRectF(0, 1, report.width(), 5), caption + pageNumber(),
                                     TextStyle(8).right());
}

}  // namespace plat::print
