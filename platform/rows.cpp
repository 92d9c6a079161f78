/*
 * Stores a table by column, each cell as eight bytes plus a kind that tells how to read them, and
 * turns cells back into QVariants on demand. Strings normally go to a text store shared by all
 * columns, and their cells hold ids; values that do not fit eight bytes go to the column's list of
 * kept values, and their cells hold places in it. Writing settles the kind first, then calls
 * tagOf(), then stores the cell and its tag; endRow() closes an appended row. Between rows each
 * column has m_count cells, which the readers' bounds checks rely on.
 */
#include "platform/rows.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QTime>

#include <bit>
#include <cstring>

namespace plat {

namespace {

// A cell's kind: its value's type (a QMetaType id) above three bits saying
// how the cell's eight bytes hold it.
enum Form : quint32 {
    Invalid = 0,  // an invalid QVariant
    Null = 1,     // a null of the type
    Plain = 2,    // the value itself (date-times: local time)
    Kept = 3,     // the place of the value among the column's kept values
    Utc = 4,      // a date-time in UTC
};
constexpr quint32 kFormBits = 3, kFormMask = 7;
constexpr quint32 kKept = Kept;  // a kept value of any type
// A column's kinds are told apart by one byte; the last one left is kept
// for values kept as they are.
constexpr qsizetype kMostKinds = 256;

// The type id sits above the form bits: a plain QString, type id 10, gives 10 * 8 + 2 = 82.
constexpr quint32 kindOf(int type, Form form) { return quint32(type) << kFormBits | form; }
constexpr int typeOf(quint32 kind) { return int(kind >> kFormBits); }
// The column has no room for one more kind: a value of a new one is kept
// as it is.
bool full(const QList<quint32>& kinds, quint32 kind) { return kind != kKept && kinds.size() >= kMostKinds - 1 && !kinds.contains(kind); }
constexpr Form formOf(quint32 kind) { return Form(kind & kFormMask); }

}  // namespace

// ---- texts -----------------------------------------------------------------

quint32 Rows::Texts::add(QStringView text)
{
    // m_starts holds one offset more than there are texts, so that text id runs from m_starts[id -
    // 1] to m_starts[id]. After "ab", "" and "c" it is 0, 2, 2, 3.
    if (m_starts.isEmpty())
        m_starts << 0;
    // At most half the slots are in use, so the probing below always meets a free slot and ends:
    // 64 slots take 32 texts, and the 33rd doubles them. The size must stay a power of two for the
    // mask to work.
    if ((count() + 1) * 2 > m_slots.size())
        rehash(qMax<qsizetype>(64, m_slots.size() * 2));
    const size_t mask = size_t(m_slots.size()) - 1;
    for (size_t i = qHash(text) & mask;; i = (i + 1) & mask) {
        const quint32 id = m_slots.at(qsizetype(i));
        // Ids start at 1, which leaves 0 to mark a free slot here and a null string in a cell.
        if (id == 0) {
            const qsizetype at = m_chars.size();
            // The capacity at least doubles when it runs out, so that many short texts do not each
            // copy the whole store. Growing can move the characters, so text must not point into
            // this same store.
            if (m_chars.capacity() < at + text.size())
                m_chars.reserve(qMax(at + text.size(), 2 * m_chars.capacity()));
            m_chars.resize(at + text.size());
            if (!text.isEmpty())
                std::memcpy(m_chars.data() + at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
            m_starts << m_chars.size();
            const quint32 added = quint32(count());
            m_slots[qsizetype(i)] = added;
            return added;
        }
        if (view(id) == text)
            return id;
    }
}

void Rows::Texts::rehash(qsizetype size)
{
    m_slots = QList<quint32>(size, 0);
    const size_t mask = size_t(size) - 1;
    // The stored texts all differ, so each id takes the first free slot without comparing texts.
    for (quint32 id = 1; id <= quint32(count()); ++id) {
        size_t i = qHash(view(id)) & mask;
        while (m_slots.at(qsizetype(i)) != 0)
            i = (i + 1) & mask;
        m_slots[qsizetype(i)] = id;
    }
}

QStringView Rows::Texts::view(quint32 id) const
{
    if (id == 0)
        return {};
    const qsizetype from = m_starts.at(id - 1);
    return QStringView(m_chars.constData() + from, m_starts.at(id) - from);
}

QString Rows::Texts::text(quint32 id) const
{
    // A QString prepared by make() is shared instead of built anew. Texts added after make() have
    // higher ids and come from the store below.
    if (id < quint32(m_made.size()))
        return m_made.at(id);
    if (id == 0)
        return QString();
    const QStringView v = view(id);
    // The literal keeps an empty text apart from the null string that id 0 gives.
    return v.isEmpty() ? QStringLiteral("") : v.toString();
}

void Rows::Texts::make()
{
    const qsizetype n = count() + 1;
    m_made.reserve(n);
    // Each text as text() makes it: those not made yet come from the store.
    while (m_made.size() < n)
        m_made << text(quint32(m_made.size()));
}

void Rows::Texts::squeeze()
{
    m_chars.squeeze();
    m_starts.squeeze();
}

// ---- reading -----------------------------------------------------------------

int Rows::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Rows::value(qsizetype row, const QString& name) const { return value(row, column(name)); }

QVariant Rows::value(qsizetype row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_cols.size())
        return {};
    const Column& c = m_cols.at(column);
    const quint32 kind = kindAt(c, row);
    const quint64 cell = c.cells.at(row);
    const int type = typeOf(kind);
    switch (formOf(kind)) {
    case Invalid:
        return {};
    case Null:
        return QVariant(QMetaType(type));
    case Kept:
        return c.others.at(qsizetype(cell));
    case Utc:
        return QDateTime::fromMSecsSinceEpoch(qint64(cell), Qt::UTC);
    case Plain:
        break;
    }
    switch (type) {
    case QMetaType::Bool:
        return QVariant(cell != 0);
    case QMetaType::Int:
        return QVariant(int(qint64(cell)));
    case QMetaType::UInt:
        return QVariant(uint(cell));
    case QMetaType::LongLong:
        return QVariant(qlonglong(cell));
    case QMetaType::ULongLong:
        return QVariant(qulonglong(cell));
    case QMetaType::Double:
        return QVariant(std::bit_cast<double>(cell));
    case QMetaType::QString:
        return QVariant(m_texts.text(quint32(cell)));
    case QMetaType::QDate:
        return QVariant(QDate::fromJulianDay(qint64(cell)));
    case QMetaType::QTime:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(cell)));
    case QMetaType::QDateTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(qint64(cell), Qt::LocalTime));
    // encode() gives the Plain form to no type other than those above. A type added there needs
    // its case here too, or its cells read back as invalid.
    default:
        return {};
    }
}

QVariantList Rows::row(qsizetype row) const
{
    QVariantList out;
    out.reserve(m_cols.size());
    for (int i = 0; i < m_cols.size(); ++i)
        out << value(row, i);
    return out;
}

bool Rows::isNull(qsizetype row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_cols.size())
        return true;
    const Column& c = m_cols.at(column);
    switch (formOf(kindAt(c, row))) {
    case Invalid:
    case Null:
        return true;
    // A column that has run out of kinds puts even nulls among its kept values, so the value
    // itself has to be asked.
    case Kept:
        return c.others.at(qsizetype(c.cells.at(row))).isNull();
    default:
        return false;
    }
}

QString Rows::text(qsizetype row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_cols.size())
        return {};
    const Column& c = m_cols.at(column);
    if (kindAt(c, row) == kindOf(QMetaType::QString, Plain))
        return m_texts.text(quint32(c.cells.at(row)));
    return value(row, column).toString();
}

QStringView Rows::textView(qsizetype row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_cols.size())
        return {};
    const Column& c = m_cols.at(column);
    // The view points into the text store and may dangle once another text is added. Cells that
    // are not plain strings give a null view, and so do strings among the kept values.
    if (kindAt(c, row) == kindOf(QMetaType::QString, Plain))
        return m_texts.view(quint32(c.cells.at(row)));
    return {};
}

double Rows::number(qsizetype row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_cols.size())
        return 0;
    const Column& c = m_cols.at(column);
    const quint32 kind = kindAt(c, row);
    const quint64 cell = c.cells.at(row);
    // Doubles and signed integers are read straight from the cell without building a QVariant.
    // Everything else takes the slower way through value(), where a text is parsed and a null
    // gives 0.
    if (formOf(kind) == Plain) {
        switch (typeOf(kind)) {
        case QMetaType::Double:
            return std::bit_cast<double>(cell);
        case QMetaType::Int:
        case QMetaType::LongLong:
            return double(qint64(cell));
        default:
            break;
        }
    }
    return value(row, column).toDouble();
}

// Compares values rather than cells, because text ids, tags and places among the kept values
// depend on the order in which a table was filled.
bool operator==(const Rows& a, const Rows& b)
{
    if (a.columns != b.columns || a.m_count != b.m_count || a.width() != b.width())
        return false;
    for (qsizetype r = 0; r < a.m_count; ++r)
        for (int c = 0; c < a.width(); ++c)
            if (a.value(r, c) != b.value(r, c))
                return false;
    return true;
}

// ---- writing -----------------------------------------------------------------

void Rows::reserve(qsizetype rows)
{
    // Columns that have a name but no cells yet must exist first, or they would get no reserved
    // space.
    widen(int(columns.size()));
    for (Column& c : m_cols) {
        c.cells.reserve(rows);
        if (!c.tags.isEmpty())
            c.tags.reserve(rows);
    }
}

void Rows::squeeze()
{
    for (Column& c : m_cols) {
        c.cells.squeeze();
        c.tags.squeeze();
    }
    m_texts.squeeze();
}

// Works out the kind and cell of a value without storing the cell. It may already add to the text
// store or to c.others, so a caller that drops the result leaves an entry behind.
void Rows::encode(const QVariant& value, quint32* kind, quint64* cell, Column& c)
{
    const int type = value.typeId();
    *cell = 0;
    if (!value.isValid()) {
        *kind = kindOf(0, Invalid);
        return;
    }
    if (value.isNull()) {
        *kind = kindOf(type, Null);
        return;
    }
    *kind = kindOf(type, Plain);
    switch (type) {
    case QMetaType::Bool:
        *cell = value.toBool() ? 1 : 0;
        return;
    // Widening through qint64 keeps the sign: -1 becomes all one bits, which lets number() read
    // Int and LongLong cells alike.
    case QMetaType::Int:
        *cell = quint64(qint64(value.toInt()));
        return;
    case QMetaType::UInt:
        *cell = value.toUInt();
        return;
    case QMetaType::LongLong:
        *cell = quint64(value.toLongLong());
        return;
    case QMetaType::ULongLong:
        *cell = value.toULongLong();
        return;
    case QMetaType::Double:
        *cell = std::bit_cast<quint64>(value.toDouble());
        return;
    case QMetaType::QString: {
        // In Qt 6 a QVariant holding a null QString is not itself null, so this case is reached
        // and gets id 0. isNull() then reports such a cell as not null, as the QVariant does.
        const QString& s = *static_cast<const QString*>(value.constData());
        *cell = s.isNull() ? 0 : m_texts.add(s);
        return;
    }
    case QMetaType::QDate:
        *cell = quint64(value.toDate().toJulianDay());
        return;
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        // An invalid time has no millisecond of the day to store, so it leaves the switch and is
        // kept as it is.
        if (t.isValid()) {
            *cell = quint64(t.msecsSinceStartOfDay());
            return;
        }
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        // Milliseconds alone cannot carry a fixed offset or a time zone, so only valid local and
        // UTC date-times are packed. The others are kept whole.
        if (d.isValid() && (d.timeSpec() == Qt::LocalTime || d.timeSpec() == Qt::UTC)) {
            *cell = quint64(d.toMSecsSinceEpoch());
            if (d.timeSpec() == Qt::UTC)
                *kind = kindOf(type, Utc);
            return;
        }
        break;
    }
    default:
        break;
    }
    *kind = kKept;
    *cell = quint64(c.others.size());
    c.others << value;
}

// Finds the kind's one-byte tag, its position in c.kinds, or adds the kind. The caller must have
// ruled out full(), which stops at 255 kinds so that kKept can still get tag 255.
quint8 Rows::tagOf(Column& c, quint32 kind, qsizetype cells)
{
    for (qsizetype i = 0; i < c.kinds.size(); ++i)
        if (c.kinds.at(i) == kind)
            return quint8(i);
    c.kinds << kind;
    // Until a second kind comes, no tags are stored, as all cells share tag 0. Three integers
    // followed by a null create the tags 0, 0, 0 here, and the caller then appends 1.
    if (c.kinds.size() == 2)
        c.tags = QByteArray(cells, '\0');
    return quint8(c.kinds.size() - 1);
}

void Rows::widen(int n)
{
    while (m_cols.size() < n) {
        Column c;
        // A column added late gets an invalid cell for each existing row, so that its cells line
        // up with the other columns. In an empty table the first value pushed decides the first
        // kind instead.
        if (m_count > 0) {
            c.kinds << kindOf(0, Invalid);
            c.cells = QList<quint64>(m_count, 0);
        }
        m_cols << c;
    }
}

void Rows::push(int column, const QVariant& value)
{
    Column& c = m_cols[column];
    quint32 kind = 0;
    quint64 cell = 0;
    encode(value, &kind, &cell, c);
    // A column of very many kinds keeps its further ones as they are.
    if (full(c.kinds, kind)) {
        // encode() has given kKept to whatever it put in c.others, and full() is never true for
        // that kind, so no value is kept twice.
        kind = kKept;
        cell = quint64(c.others.size());
        c.others << value;
    }
    // The tag must be fetched before the cell is appended: tagOf() makes tags for the earlier
    // cells only, and this cell's own tag is appended after them.
    const quint8 tag = tagOf(c, kind, c.cells.size());
    c.cells << cell;
    if (!c.tags.isEmpty())
        c.tags.append(char(tag));
}

// Appends an already encoded cell. It returns false with nothing written when the column has no
// room for the kind; the typed pushes then fall back to push(), which keeps the value whole.
bool Rows::put(int column, quint32 kind, quint64 cell)
{
    Column& c = m_cols[column];
    // The column's first kind, as most cells of most columns are.
    if (c.kinds.size() == 1 && c.kinds.at(0) == kind) {
        c.cells << cell;
        return true;
    }
    if (full(c.kinds, kind))
        return false;
    const quint8 tag = tagOf(c, kind, c.cells.size());
    c.cells << cell;
    if (!c.tags.isEmpty())
        c.tags.append(char(tag));
    return true;
}

void Rows::pushText(int column, QStringView text)
{
    // A text is kept once in the store before its kind is known to fit.
    const quint32 kind = kindOf(QMetaType::QString, Plain);
    if (full(m_cols.at(column).kinds, kind))
        push(column, text.toString());
    else
        put(column, kind, m_texts.add(text));
}

void Rows::pushInteger(int column, qint64 value)
{
    if (!put(column, kindOf(QMetaType::LongLong, Plain), quint64(value)))
        push(column, QVariant(qlonglong(value)));
}

void Rows::pushDouble(int column, double value)
{
    if (!put(column, kindOf(QMetaType::Double, Plain), std::bit_cast<quint64>(value)))
        push(column, QVariant(value));
}

void Rows::pushNull(int column, QMetaType type)
{
    if (!put(column, kindOf(type.id(), Null), 0))
        push(column, QVariant(type));
}

void Rows::endRow(int given)
{
    // Columns the row did not reach get an invalid cell: after 2 values in a table of 3 columns,
    // the third is filled here. Each column before given must have received exactly one cell, or
    // the columns drift apart.
    for (int i = given; i < m_cols.size(); ++i)
        push(i, QVariant());
    ++m_count;
}

void Rows::appendRow(const QVariantList& values)
{
    const int n = int(values.size());
    widen(n);
    for (int i = 0; i < n; ++i)
        push(i, values.at(i));
    endRow(n);
}

void Rows::appendRow(const Rows& other, qsizetype row)
{
    // Copying a row of the table to itself would pass add() a view into the very store it may
    // move. The copy keeps the old characters alive.
    if (&other == this) {
        const Rows copy = other;
        appendRow(copy, row);
        return;
    }
    if (row < 0 || row >= other.m_count)
        return;
    // Columns are matched by position; their names play no part.
    const int n = other.width();
    widen(n);
    for (int i = 0; i < n; ++i) {
        const Column& from = other.m_cols.at(i);
        const quint32 kind = other.kindAt(from, row);
        quint64 cell = from.cells.at(row);
        // A place among the other table's kept values means nothing here, so the value itself is
        // pushed into this column's own list.
        if (formOf(kind) == Kept) {
            push(i, from.others.at(qsizetype(cell)));
            continue;
        }
        // Text ids belong to one store, so the text is added to this one and the cell gets the new
        // id. Id 0, the null string, is the same in every store and stays.
        if (kind == kindOf(QMetaType::QString, Plain) && cell != 0)
            cell = m_texts.add(other.m_texts.view(quint32(cell)));
        Column& c = m_cols[i];
        if (full(c.kinds, kind)) {
            push(i, other.value(row, i));
            continue;
        }
        const quint8 tag = tagOf(c, kind, c.cells.size());
        c.cells << cell;
        if (!c.tags.isEmpty())
            c.tags.append(char(tag));
    }
    endRow(n);
}

void Rows::append(const Rows& other)
{
    // Without the copy the loop below would never end, as m_count would grow with each row it
    // appends.
    if (&other == this) {
        const Rows copy = other;
        append(copy);
        return;
    }
    // Names are taken over only by a table with neither names nor rows; otherwise the existing
    // names stay, and the rows are still added by position.
    if (columns.isEmpty() && m_count == 0)
        columns = other.columns;
    if (m_cols.isEmpty() && m_count == 0)
        widen(other.width());
    reserve(m_count + other.m_count);
    for (qsizetype r = 0; r < other.m_count; ++r)
        appendRow(other, r);
}

void Rows::setValue(qsizetype row, int column, const QVariant& value)
{
    // A missing row is ignored, while a column past the last one is created by widen() below.
    if (row < 0 || row >= m_count || column < 0)
        return;
    widen(column + 1);
    Column& c = m_cols[column];
    const quint32 was = kindAt(c, row);
    quint32 kind = 0;
    quint64 cell = 0;
    encode(value, &kind, &cell, c);
    if (kind == kKept && was == kKept) {
        // The value takes the place of the one it replaces.
        c.others.removeLast();
        cell = c.cells.at(row);
        c.others[qsizetype(cell)] = value;
    } else if (full(c.kinds, kind)) {
        kind = kKept;
        cell = quint64(c.others.size());
        c.others << value;
    }
    // The cell already exists, so the full count is passed: a second kind makes tags for all
    // cells, and this row's tag is then overwritten below.
    const quint8 tag = tagOf(c, kind, c.cells.size());
    c.cells[row] = cell;
    if (!c.tags.isEmpty())
        c.tags[row] = char(tag);
}

void Rows::removeRows(qsizetype from, qsizetype count)
{
    if (from < 0 || count <= 0 || from >= m_count)
        return;
    // Limits the count to the rows that are left: of 10 rows, removing 5 from row 8 on removes 2.
    // Comparing with m_count - from avoids a sum that could overflow.
    count = qMin(count, m_count - from);
    // The text store and the kept values are left alone, because the remaining cells hold ids and
    // places that must not shift.
    for (Column& c : m_cols) {
        c.cells.remove(from, count);
        if (!c.tags.isEmpty())
            c.tags.remove(from, count);
    }
    m_count -= count;
}

// Reduces the table to the given rows, in the given order. Cells are copied as they are, since the
// stores they refer to do not change. The indices must be in range, which is asserted in debug
// builds only.
void Rows::select(const QList<qsizetype>& rows)
{
    for (qsizetype r : rows)
        Q_ASSERT(r >= 0 && r < m_count);
    for (Column& c : m_cols) {
        QList<quint64> cells(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            cells[i] = c.cells.at(rows.at(i));
        c.cells = std::move(cells);
        if (!c.tags.isEmpty()) {
            QByteArray tags(rows.size(), '\0');
            for (qsizetype i = 0; i < rows.size(); ++i)
                tags[i] = c.tags.at(rows.at(i));
            c.tags = std::move(tags);
        }
    }
    m_count = rows.size();
}

}  // namespace plat
