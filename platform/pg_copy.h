#pragma once
// Rows moved through PostgreSQL's COPY on a connection of the program: in by
// `COPY t (columns) FROM STDIN`, out by `COPY (select …) TO STDOUT`, both in
// COPY's text form (a row a line, fields apart by tabs, \N for NULL, a
// backslash before a tab, line break or backslash of a value).  Values
// travel only as the copy's data, never as SQL; table and column names are
// the program's own.  A copy runs inside the caller's transaction, if any:
// a row the server refuses fails the copy (none of its rows go in) and, in
// a transaction, leaves it to be rolled back.

#include "platform/rows.h"
#include "platform/sqldb.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>

struct pg_conn;

namespace plat {

// Appends one value in COPY's text form (no tab or line break around it):
// NULL (an invalid or null QVariant) as \N, numbers as the shortest text
// that reads back the same, dates as ISO text, bytes as bytea's hex form,
// texts as UTF-8 with backslash, tab, line feed and carriage return escaped.
void appendCopyValue(QByteArray* out, const QVariant& value);
// Appends a text's UTF-8 bytes in COPY's text form, as appendCopyValue()
// does: a whole text, or a part of one cut anywhere, even inside a
// character (no byte it escapes is ever part of one).
void appendCopyText(QByteArray* out, QByteArrayView utf8);

// The longest line of COPY's text form the server writes or takes back
// (its largest allocation, a gigabyte less a byte): no row of a backup,
// and so no value of it, is longer.  The columns set no limit of their own.
constexpr qsizetype kLongestLine = (qsizetype(1) << 30) - 1;

// The longest field of COPY's text form that a value of a column of the
// kind takes: numbers and dates as the server writes them; a text or an
// image as long as a line may be.
qsizetype longestField(ColumnKind kind);

// Reads fields of COPY's text form back into values for columns of a kind,
// strictly: only the escapes COPY writes (\b \f \n \r \t \v \\), numbers
// whole as a double, dates as the server's ISO timestamp text (kept as that
// text), bytes in bytea's hex or escape form, texts valid UTF-8 without NUL.
//
// A field too long to hold (a text or an image) is judged a piece at a
// time by the same rules: begin(), more() with each piece in order, then
// finish(); false as soon as what has come shows it does not fit.  Only
// the state between two bytes is kept, never the field.
class CopyFields {
public:
    // False when the field does not fit the kind.
    bool value(QByteArrayView field, ColumnKind kind, QVariant* out);
    // Whether it fits, by the same rules, without making the value.
    bool fits(QByteArrayView field, ColumnKind kind) { return read(field, kind, nullptr); }

    void begin(ColumnKind kind);
    bool more(QByteArrayView piece);
    bool finish();

private:
    bool read(QByteArrayView field, ColumnKind kind, QVariant* out);
    bool take(uchar c);
    bool utf8(uchar c);

    QByteArray m_field;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};

    // A field read in pieces: its kind, whether a backslash of COPY came
    // last, the bytes of a UTF-8 sequence still due and the range of the
    // next one; for an image, where its text stands (bytea's hex form or
    // escape form) and whether its hex digits are odd in number.
    enum class Bytea { Start, Backslash, Hex, Text, TextBackslash, Octal1, Octal2 };
    ColumnKind m_kind = ColumnKind::Text;
    bool m_broken = false;
    bool m_escape = false;
    int m_due = 0;
    uchar m_low = 0x80, m_high = 0xbf;
    Bytea m_bytea = Bytea::Start;
    bool m_oddDigit = false;
};

// One `COPY table (columns) FROM STDIN` on a PostgreSQL connection, fed row
// by row.  The copy has begun when ok(); it is done only at finish(), which
// tells whether the server took every row.  Going away unfinished abandons
// it (no row of it goes in).  Nothing else may run on the connection
// between the start and finish().
class CopyIn {
public:
    CopyIn(Db& db, const QString& table, const QStringList& columns);
    ~CopyIn();
    CopyIn(const CopyIn&) = delete;
    CopyIn& operator=(const CopyIn&) = delete;

    bool ok() const { return m_conn != nullptr; }
    // A row, one value per column.
    bool add(const QVariantList& row);
    // Whole lines already in COPY's text form, each ending in a line break,
    // one field per column (the caller has read every field as it reads).
    bool addLines(QByteArrayView lines);
    // A line too long to hold, a part at a time in order, its line break
    // in the last part (the caller has read its fields likewise).
    bool addPart(QByteArrayView part);
    // Ends the copy; false (db.lastError() says why) when the server
    // refused a row or the link failed.
    bool finish();

private:
    bool flush();
    bool fail(const QString& why);

    Db& m_db;
    pg_conn* m_conn = nullptr;
    QByteArray m_buffer;
    qsizetype m_width = 0;
};

// The rows into the table in one copy; false with *error.
bool copyRows(Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows, QString* error);

// Runs `COPY (select) TO STDOUT` and appends its rows to *rows (whose
// columns the caller has named, one per kind), each field read back by
// CopyFields as its column's kind.  The select is the program's own SQL and
// takes no bound values (values it needs come from the session, as
// set_config() put them there with bound values).  False with
// db.lastError() when the server failed it or a field did not read.
bool copyOut(Db& db, const QString& select, const QList<ColumnKind>& kinds, Rows* rows);

}  // namespace plat
