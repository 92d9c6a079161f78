#pragma once
// The rows of a select (or rows made by hand), held column by column: each
// cell is eight bytes (an integer, a double's bits, a day, a time or the
// number of a text) and, only in a column that holds more than one kind of
// value (a null among texts, integers among doubles), one byte saying which.
// Texts are kept once per store, however many cells hold them, in one buffer.
// A value of a type with no such form (a byte array, a date-time with an
// offset of its own) is kept as it is, beside its column.
//
// What comes out is what went in: value() gives back the QVariant with its
// type, a null as a null of its type, an invalid QVariant as invalid.
// Copies share everything until one of them is changed.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <numeric>

namespace plat {

class Rows {
public:
    // The column names, in order.
    QStringList columns;

    Rows() = default;
    explicit Rows(QStringList names) : columns(std::move(names)) {}

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The number of values of each row (the columns the rows were given).
    int width() const { return int(m_cols.size()); }
    // -1 when there is no such column (names compared without regard to case).
    int column(const QString& name) const;

    // An invalid QVariant for an unknown column or a row out of range.
    QVariant value(qsizetype row, int column) const;
    QVariant value(qsizetype row, const QString& column) const;
    // Every value of a row, width() of them.
    QVariantList row(qsizetype row) const;
    // The cell is null (or invalid, or out of range).
    bool isNull(qsizetype row, int column) const;
    // value(row, column).toString(), a text cell straight from the store.
    QString text(qsizetype row, int column) const;
    // value(row, column).toDouble(), without a QVariant for a number.
    double number(qsizetype row, int column) const;
    // A text cell's characters, in place (valid until the store changes);
    // empty for every other cell.
    QStringView textView(qsizetype row, int column) const;

    // Makes each text of the store once, now: value(), row() and text()
    // then hand out copies of it, sharing its characters, instead of a new
    // text at every call (for reading every cell of very many rows whose
    // texts repeat).  Texts added later are made at each call as before.
    void shareTexts() { m_texts.make(); }

    void reserve(qsizetype rows);
    // No rows and no columns.
    void clear() { *this = Rows(); }
    // Gives back the room kept for rows to come.
    void squeeze();

    // Appends a row; a row shorter than the others is made up with invalid
    // values, a longer one gives every earlier row invalid values as well.
    void appendRow(const QVariantList& values);
    // Appends a row of n values, cell(i) giving each in turn.
    template <typename Cell>
    void appendRow(int n, Cell&& cell)
    {
        widen(n);
        for (int i = 0; i < n; ++i)
            push(i, cell(i));
        endRow(n);
    }
    // Appends a row value by value without a QVariant for the usual ones:
    // beginRow(n), then each column's value in order by one of the calls
    // below (or pushValue), then endRow(n).  The values come back as the
    // QVariants the calls name would have given.
    void beginRow(int n) { widen(n); }
    void pushText(int column, QStringView text);       // a QString, not null
    void pushInteger(int column, qint64 value);        // a qlonglong
    void pushDouble(int column, double value);         // a double
    void pushNull(int column, QMetaType type);         // a null of the type
    void pushValue(int column, const QVariant& value) { push(column, value); }
    void endRow(int given);
    // Appends one row of another store (its values by position).
    void appendRow(const Rows& other, qsizetype row);
    // Appends every row of another store.
    void append(const Rows& other);
    void setValue(qsizetype row, int column, const QVariant& value);
    void removeRows(qsizetype from, qsizetype count = 1);

    // Keeps the rows at the given places, in that order (a permutation
    // reorders them, fewer places leave rows out, a place may come twice).
    void select(const QList<qsizetype>& rows);
    // Orders the rows by less(a, b) on row numbers, equal rows as they lay.
    template <typename Less>
    void stableSort(Less&& less)
    {
        QList<qsizetype> at(m_count);
        std::iota(at.begin(), at.end(), qsizetype(0));
        std::stable_sort(at.begin(), at.end(), less);
        select(at);
    }
    // Leaves out the rows for which drop(row) holds.
    template <typename Drop>
    void removeIf(Drop&& drop)
    {
        QList<qsizetype> kept;
        kept.reserve(m_count);
        for (qsizetype i = 0; i < m_count; ++i)
            if (!drop(i))
                kept << i;
        if (kept.size() != m_count)
            select(kept);
    }

    // One row, read in place: for (const plat::Rows::Row r : rows) ...
    class Row {
    public:
        Row(const Rows& rows, qsizetype row) : m_rows(&rows), m_row(row) {}
        qsizetype index() const { return m_row; }
        int size() const { return m_rows->width(); }
        QVariant value(int column) const { return m_rows->value(m_row, column); }
        QVariant at(int column) const { return value(column); }
        QVariant operator[](int column) const { return value(column); }
        QString text(int column) const { return m_rows->text(m_row, column); }
        double number(int column) const { return m_rows->number(m_row, column); }
        bool isNull(int column) const { return m_rows->isNull(m_row, column); }
        QVariantList toList() const { return m_rows->row(m_row); }

    private:
        const Rows* m_rows;
        qsizetype m_row;
    };
    class Iterator {
    public:
        Iterator(const Rows& rows, qsizetype row) : m_rows(&rows), m_row(row) {}
        Row operator*() const { return Row(*m_rows, m_row); }
        Iterator& operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_row != other.m_row; }
        bool operator==(const Iterator& other) const { return m_row == other.m_row; }

    private:
        const Rows* m_rows;
        qsizetype m_row;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, m_count); }
    Row at(qsizetype row) const { return Row(*this, row); }

    // The same columns and, cell by cell, equal values.
    friend bool operator==(const Rows& a, const Rows& b);

private:
    // Every text of the store once, in one buffer; number 0 is the null text.
    class Texts {
    public:
        quint32 add(QStringView text);
        QStringView view(quint32 id) const;
        QString text(quint32 id) const;
        qsizetype count() const { return m_starts.isEmpty() ? 0 : m_starts.size() - 1; }
        void squeeze();
        void make();

    private:
        void rehash(qsizetype size);
        QList<char16_t> m_chars;
        QList<qsizetype> m_starts;  // text n spans [m_starts[n-1], m_starts[n])
        QList<quint32> m_slots;     // open addressing: text numbers, 0 free
        QList<QString> m_made;      // text n made, for n below its size (make())
    };

    struct Column {
        QList<quint32> kinds;  // the kinds of value the column holds (see rows.cpp)
        QByteArray tags;       // each cell's kind, while there is more than one
        QList<quint64> cells;  // each cell's value, or its place in `others`
        QVariantList others;   // values kept as they are
    };

    void widen(int n);
    void push(int column, const QVariant& value);
    // Appends an encoded cell; false when its column has no room left for
    // a new kind (the value must then be kept as it is).
    bool put(int column, quint32 kind, quint64 cell);
    // The kind and the eight bytes of a value, its text put into the store.
    void encode(const QVariant& value, quint32* kind, quint64* cell, Column& c);
    quint8 tagOf(Column& c, quint32 kind, qsizetype cells);
    quint32 kindAt(const Column& c, qsizetype row) const { return c.kinds.at(c.tags.isEmpty() ? 0 : quint8(c.tags.at(row))); }

    QList<Column> m_cols;
    qsizetype m_count = 0;
    Texts m_texts;
};

}  // namespace plat
