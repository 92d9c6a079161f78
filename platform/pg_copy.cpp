/*
 * Moves rows into and out of PostgreSQL with COPY's text form, over the libpq connection that Qt's
 * driver holds. Going in, CopyIn opens the copy, gathers rows or ready lines in a buffer sent
 * about 1 MB at a time, and learns in finish() whether the server took them. Coming out, copyOut()
 * reads row by row and CopyFields checks and converts the fields. CopyFields also checks a long
 * field in pieces, through begin(), more() and finish() in that order. When a copy ends, its
 * results are drained so that the connection can run other statements.
 */
#include "platform/pg_copy.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>

namespace plat {

namespace {

// Sent to the server a piece at a time.
constexpr qsizetype kSendAt = 1 << 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A field of COPY's text form: the escapes COPY writes (\b \f \n \r \t \v
// \\) and no other, and no carriage return of its own (COPY takes one for
// the end of a line and refuses it amid the data).
bool unescape(QByteArrayView field, QByteArray* out)
{
    out->clear();
    out->reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\r')
            return false;
        if (c != '\\') {
            *out += c;
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the field is refused rather than
        // read past its end.
        if (++i >= field.size())
            return false;
        switch (field[i]) {
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'v': *out += '\v'; break;
        case '\\': *out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

// bytea as the server writes it: "\x" and hex digits, or the escape form
// (a backslash doubled, "\ooo" for a byte, other bytes as they are: text
// of the copy's encoding, UTF-8 without NUL, as COPY reads it).
bool bytes(const QByteArray& text, QByteArray* out)
{
    out->clear();
    if (text.startsWith("\\x")) {
        // The prefix is itself two characters, so the whole text must have an even length: "\x4a"
        // has four characters and gives one byte.
        if (text.size() % 2 != 0)
            return false;
        out->reserve((text.size() - 2) / 2);
        for (qsizetype i = 2; i < text.size(); i += 2) {
            const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            *out += char(hi * 16 + lo);
        }
        return true;
    }
    if (text.contains('\0') || !QByteArrayView(text).isValidUtf8())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            *out += '\\';
            ++i;
            continue;
        }
        // "\101" gives 1*64 + 0*8 + 1 = 65, the letter A. "\400" gives 256, which no byte can
        // hold, and is refused below.
        int v = 0;
        for (qsizetype k = 1; k <= 3; ++k) {
            if (i + k >= text.size() || text[i + k] < '0' || text[i + k] > '7')
                return false;
            v = v * 8 + (text[i + k] - '0');
        }
        if (v > 255)
            return false;
        *out += char(v);
        // Three digits are passed here and the loop's own step passes the backslash's place, so
        // the next turn starts after the fourth character.
        i += 3;
    }
    return true;
}

// Reads exactly n decimal digits from position `at`. A non-digit or the end of the text gives -1,
// which digits alone can never produce.
int digits(QByteArrayView t, qsizetype at, qsizetype n)
{
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        if (i >= t.size() || !isDigit(t[i]))
            return -1;
        v = v * 10 + (t[i] - '0');
    }
    return v;
}

// A timestamp as the server writes it in the ISO style: "yyyy-MM-dd",
// optionally " HH:mm:ss" and a fraction of a second.
bool isTimestamp(QByteArrayView t)
{
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !QDate(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2)).isValid())
        return false;
    if (t.size() == 10)
        return true;
    // After the date the time must be whole: "2024-01-02 10:30" has 16 characters and is refused,
    // as seconds are required.
    if (t.size() < 19 || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    const int h = digits(t, 11, 2), m = digits(t, 14, 2), s = digits(t, 17, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    if (t.size() == 19)
        return true;
    // A point needs at least one digit after it; the number of digits is not limited.
    if (t[19] != '.' || t.size() == 20)
        return false;
    for (qsizetype i = 20; i < t.size(); ++i)
        if (!isDigit(t[i]))
            return false;
    return true;
}

// Escapes the bytes that would otherwise end a field or a line or start an escape. Working byte by
// byte cannot split a character, since every byte of a multi-byte UTF-8 sequence is 0x80 or above.
void appendText(QByteArray* out, QByteArrayView utf8)
{
    for (const char c : utf8) {
        switch (c) {
        case '\\': out->append("\\\\", 2); break;
        case '\t': out->append("\\t", 2); break;
        case '\n': out->append("\\n", 2); break;
        case '\r': out->append("\\r", 2); break;
        default: out->append(c);
        }
    }
}

void appendNumber(QByteArray* out, double d)
{
    if (std::isnan(d)) {
        out->append("NaN");
        return;
    }
    if (std::isinf(d)) {
        out->append(d < 0 ? "-Infinity" : "Infinity");
        return;
    }
    // to_chars writes the shortest text that reads back as the same double, whatever the locale:
    // 0.1 goes out as "0.1". It adds no NUL, so the length comes from r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out->append(buf, r.ptr - buf);
}

void appendInteger(QByteArray* out, qlonglong v)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out->append(buf, r.ptr - buf);
}

// The libpq connection under a PostgreSQL connection of the program.
pg_conn* connectionOf(Db& db)
{
    if (db.backend() != Backend::Postgres || !db.resume())
        return nullptr;
    const QSqlDatabase h = db.handle();
    if (!h.driver())
        return nullptr;
    const QVariant v = h.driver()->handle();
    // Qt names the driver's handle by the type under libpq's typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the pointer itself, so its data is read as a pointer to a PGconn*; the
    // type name checked above is what makes this cast valid. The connection still belongs to Qt's
    // driver and must not be closed here.
    return *static_cast<PGconn* const*>(v.constData());
}

// Prefers the message of the result; without a result, or with an empty message, it falls back to
// the connection's latest one.
QString messageOf(PGconn* conn, PGresult* r)
{
    const char* m = r ? PQresultErrorMessage(r) : nullptr;
    if (!m || !*m)
        m = PQerrorMessage(conn);
    return QString::fromUtf8(m).trimmed();
}

// The last results of a statement, the first failure's message and SQLSTATE
// kept; true when none failed.
bool drain(PGconn* conn, QString* error, QString* code)
{
    bool ok = true;
    // libpq accepts no new command until PQgetResult has returned null, so the loop goes on after
    // a failure. Later failures are cleared without replacing the first one's message.
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType s = PQresultStatus(r);
        if (ok && s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            ok = false;
            *error = messageOf(conn, r);
            if (const char* c = PQresultErrorField(r, PG_DIAG_SQLSTATE))
                *code = QString::fromLatin1(c);
        }
        PQclear(r);
    }
    return ok;
}

// Sends the COPY statement: true once the server is in the copy (`state`);
// else the failure in db's error, the connection free again.
bool startCopy(Db& db, PGconn* conn, const QByteArray& sql, ExecStatusType state)
{
    // On success the connection stays in copy mode after this call. A null result has the status
    // PGRES_FATAL_ERROR, so it takes the failure branch as well.
    PGresult* r = PQexec(conn, sql.constData());
    const bool ok = PQresultStatus(r) == state;
    if (!ok) {
        QString error = messageOf(conn, r), code;
        if (const char* c = PQresultErrorField(r, PG_DIAG_SQLSTATE))
            code = QString::fromLatin1(c);
        // The remaining results go to throwaway strings, so that the message and SQLSTATE taken
        // above are the ones reported.
        QString more, moreCode;
        drain(conn, &more, &moreCode);
        db.setError(error + QStringLiteral(" [") + QString::fromUtf8(sql) + u']', code);
    }
    PQclear(r);
    return ok;
}

}  // namespace

void appendCopyText(QByteArray* out, QByteArrayView utf8) { appendText(out, utf8); }

void appendCopyValue(QByteArray* out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        // The bare marker means null. A text made of the same two characters goes through
        // appendText(), which doubles its backslash, so the two stay distinct on the wire.
        out->append("\\N", 2);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        appendNumber(out, v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::UShort:
        appendInteger(out, v.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        out->append(QByteArray::number(v.toULongLong()));
        return;
    case QMetaType::Bool:
        out->append(v.toBool() ? 't' : 'f');
        return;
    case QMetaType::QDate:
        out->append(v.toDate().toString(Qt::ISODate).toLatin1());
        return;
    case QMetaType::QTime:
        out->append(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1());
        return;
    case QMetaType::QDateTime:
        out->append(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1());
        return;
    // The bytes 00 ff are sent as \\x00ff, which COPY unescapes to \x00ff before bytea reads it.
    // An empty array sends the prefix alone and so stays distinct from null.
    case QMetaType::QByteArray: {
        // bytea's hex form, its backslash escaped for COPY.
        out->append("\\\\x", 3);
        out->append(v.toByteArray().toHex());
        return;
    }
    case QMetaType::QString:
        appendText(out, v.toString().toUtf8());
        return;
    default:
        appendText(out, v.toString().toUtf8());
        return;
    }
}

// Numbers and dates are short by nature and get a limit of 32; the other kinds may be as long as
// kLongestLine. begin() relies on the same split when it refuses numbers and dates in pieces.
qsizetype longestField(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
    case ColumnKind::Date: return 32;
    case ColumnKind::Blob:
    case ColumnKind::Text:
    case ColumnKind::Other: break;
    }
    return kLongestLine;
}

bool CopyFields::value(QByteArrayView field, ColumnKind kind, QVariant* out) { return read(field, kind, out); }

// The value made only when `out` is given.
bool CopyFields::read(QByteArrayView field, ColumnKind kind, QVariant* out)
{
    // Compared before unescaping, because unescape() refuses \N, and an escaped \\N would turn
    // into the same two characters although it is ordinary text.
    if (field == "\\N") {
        if (out)
            *out = QVariant();
        return true;
    }
    // The unescaped bytes go into a member, so a later field overwrites them; what is handed out
    // below is made as a value of its own.
    if (!unescape(field, &m_field))
        return false;
    switch (kind) {
    case ColumnKind::Number: {
        double d = 0;
        const char* end = m_field.constData() + m_field.size();
        // The whole field must be consumed: "1.5x" stops at the x and is refused, and "1e999" is
        // refused as out of range.
        const auto r = std::from_chars(m_field.constData(), end, d);
        // The server takes "NaN" without the payload from_chars allows after it.
        if (r.ec != std::errc() || r.ptr != end || m_field.isEmpty() || m_field.contains('('))
            return false;
        if (out)
            *out = d;
        return true;
    }
    case ColumnKind::Date:
        if (!isTimestamp(m_field))
            return false;
        // The date is handed on as the server's text, not as a QDate, so a fraction of a second
        // keeps all its digits.
        if (out)
            *out = QString::fromLatin1(m_field);
        return true;
    case ColumnKind::Blob: {
        QByteArray b;
        if (!bytes(m_field, &b))
            return false;
        if (out)
            *out = b;
        return true;
    }
    case ColumnKind::Text:
    case ColumnKind::Other:
        break;
    }
    if (m_field.contains('\0'))
        return false;
    // Without `out` the bytes are validated in place and no string is built.
    if (!out)
        return QByteArrayView(m_field).isValidUtf8();
    const QString text = m_utf8(m_field);
    if (m_utf8.hasError()) {
        // The decoder is a member used for later fields too; without the reset, this field's error
        // would carry over to them.
        m_utf8.resetState();
        return false;
    }
    *out = text;
    return true;
}

// Must come before the first more() of a field, since it clears the state left by the one before.
// Numbers and dates start out broken, so more() refuses them at once. The null marker is not known
// on this path: its N is no valid escape and breaks the field.
void CopyFields::begin(ColumnKind kind)
{
    m_kind = kind;
    m_broken = kind == ColumnKind::Number || kind == ColumnKind::Date;  // never that long
    m_escape = false;
    m_due = 0;
    m_low = 0x80;
    m_high = 0xbf;
    m_bytea = Bytea::Start;
    m_oddDigit = false;
}

// One byte of UTF-8 text, as QByteArrayView::isValidUtf8 takes it: no
// overlong form, no surrogate, nothing past U+10FFFF.
bool CopyFields::utf8(uchar c)
{
    // m_due counts the continuation bytes still expected. The narrowed range applies to the first
    // of them alone, so it is widened to 80..bf once that byte has passed.
    if (m_due > 0) {
        if (c < m_low || c > m_high)
            return false;
        --m_due;
        m_low = 0x80;
        m_high = 0xbf;
        return true;
    }
    if (c < 0x80)
        return true;
    if (c >= 0xc2 && c <= 0xdf)
        m_due = 1;
    else if (c >= 0xe0 && c <= 0xef)
        m_due = 2;
    else if (c >= 0xf0 && c <= 0xf4)
        m_due = 3;
    else
        return false;
    // These lead bytes limit the next byte. After e0, a0 is the lowest, since e0 80 would be an
    // overlong form; after ed, a0 would begin a surrogate; after f0, anything below 90 is
    // overlong; after f4, 90 would give U+110000, past the last code point.
    if (c == 0xe0)
        m_low = 0xa0;
    else if (c == 0xed)
        m_high = 0x9f;
    else if (c == 0xf0)
        m_low = 0x90;
    else if (c == 0xf4)
        m_high = 0x8f;
    return true;
}

// One byte of the field with COPY's escapes undone.
bool CopyFields::take(uchar c)
{
    if (m_kind != ColumnKind::Blob)
        return c != 0 && utf8(c);
    // bytea's text, as bytes() reads it.
    switch (m_bytea) {
    // A leading backslash leaves the form open: an x after it means hex, anything else the escape
    // form. Other bytes start the escape form directly.
    case Bytea::Start:
        m_bytea = c == '\\' ? Bytea::Backslash : Bytea::Text;
        return c == '\\' || (c != 0 && utf8(c));
    case Bytea::Backslash:
        if (c == 'x') {
            m_bytea = Bytea::Hex;
            return true;
        }
        m_bytea = Bytea::TextBackslash;
        // The same byte is judged again as the one following a backslash in the escape form. The
        // state has already changed to TextBackslash, which never calls take(), so this recurses
        // once at most.
        return take(c);
    case Bytea::Hex:
        // Tracks whether a pair is half read: after "4a4" it is true, and finish() refuses the
        // field.
        m_oddDigit = !m_oddDigit;
        return hexDigit(char(c)) >= 0;
    case Bytea::Text:
        if (c == '\\')
            m_bytea = Bytea::TextBackslash;
        // A backslash goes through utf8() as well, so one that interrupts an unfinished multi-byte
        // character is refused.
        return c != 0 && utf8(c);
    case Bytea::TextBackslash:
        if (c == '\\') {
            m_bytea = Bytea::Text;
            return true;
        }
        // Three octal digits, at most 377.
        if (c < '0' || c > '3')
            return false;
        // The first digit is at most 3, so the value cannot pass 377 octal, which is 255. For
        // "\101" the states run Octal1, Octal2 and back to Text.
        m_bytea = Bytea::Octal1;
        return true;
    case Bytea::Octal1:
    case Bytea::Octal2:
        if (c < '0' || c > '7')
            return false;
        m_bytea = m_bytea == Bytea::Octal1 ? Bytea::Octal2 : Bytea::Text;
        return true;
    }
    return false;
}

// Feeds the next piece of the field; pieces may be cut anywhere. The pending escape is a member,
// so a backslash ending one piece is completed by the first byte of the next. Once broken, the
// field stays broken until begin(), and further pieces are skipped.
bool CopyFields::more(QByteArrayView piece)
{
    for (qsizetype i = 0; !m_broken && i < piece.size(); ++i) {
        const uchar c = uchar(piece[i]);
        if (m_escape) {
            m_escape = false;
            char plain = 0;
            switch (c) {
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'v': plain = '\v'; break;
            case '\\': plain = '\\'; break;
            default: m_broken = true; continue;
            }
            // The byte goes on with COPY's escape undone, so a doubled backslash reaches take() as
            // one, and bytea's own escapes are read from that.
            m_broken = !take(uchar(plain));
        } else if (c == '\\') {
            m_escape = true;
        } else {
            m_broken = c == '\r' || !take(c);
        }
    }
    return !m_broken;
}

// Tells whether the field may end here. A half-read escape, an unfinished character, a lone
// backslash, an incomplete octal group or an odd hex digit refuses it; an empty bytea, still in
// Start, is accepted.
bool CopyFields::finish()
{
    if (m_broken || m_escape || m_due > 0)
        return false;
    if (m_kind != ColumnKind::Blob)
        return true;
    return m_bytea == Bytea::Start || m_bytea == Bytea::Text || (m_bytea == Bytea::Hex && !m_oddDigit);
}

CopyIn::CopyIn(Db& db, const QString& table, const QStringList& columns) : m_db(db), m_width(columns.size())
{
    PGconn* conn = connectionOf(db);
    const QString t = db.tableSql(table);
    QStringList cols;
    for (const QString& c : columns)
        cols << db.columnSql(c);
    if (!conn) {
        db.setError(QStringLiteral("COPY needs a PostgreSQL connection"));
        return;
    }
    // An empty SQL name for the table or a column is taken to mean that it does not exist, and the
    // statement is not sent.
    if (t.isEmpty() || columns.isEmpty() || cols.contains(QString())) {
        db.setError(QStringLiteral("COPY: no such table or column: %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
        return;
    }
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(t, cols.join(QStringLiteral(", "))).toUtf8();
    if (!startCopy(db, conn, sql, PGRES_COPY_IN))
        return;
    // Set last, so the earlier returns leave no copy to end. From here until finish(), fail() or
    // the destructor, the connection is in copy mode and cannot run other statements.
    m_conn = conn;
    // This reserves 1,048,576 + 262,144 = 1,310,720 bytes, so in the first batch a row crossing
    // the send mark fits without regrowth if it has no more than 262,144 bytes.
    m_buffer.reserve(kSendAt + (kSendAt >> 2));
}

CopyIn::~CopyIn()
{
    if (!m_conn)
        return;
    // Abandoned: the server drops every row of the copy.
    PQputCopyEnd(m_conn, "abandoned");
    // Drained to free the connection; the cancellation was asked for here, so its error is not put
    // into the database object.
    QString error, code;
    drain(m_conn, &error, &code);
}

// Cancels the copy, records the reason and returns false, so that callers can return its result
// directly. With m_conn cleared, later calls to add() or finish() return false at once and the
// destructor does not end the copy a second time.
bool CopyIn::fail(const QString& why)
{
    QString error, code;
    if (m_conn) {
        PQputCopyEnd(m_conn, "abandoned");
        drain(m_conn, &error, &code);
        m_conn = nullptr;
    }
    // A copy the server had refused already (a row it would not take) says
    // so, with its SQLSTATE, rather than that the data no longer went over;
    // one abandoned here is cancelled (query_canceled) and says `why`.
    if (!code.isEmpty() && code != u"57014")
        m_db.setError(error, code);
    else
        m_db.setError(why);
    return false;
}

bool CopyIn::flush()
{
    if (m_buffer.isEmpty())
        return true;
    // The message is copied into a QString before fail() runs, because ending the copy there can
    // replace the text held by the connection.
    if (PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1)
        return fail(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    m_buffer.clear();
    return true;
}

bool CopyIn::add(const QVariantList& row)
{
    if (!m_conn)
        return false;
    // A row of the wrong width cancels the whole copy, including rows already sent, not just this
    // row.
    if (row.size() != m_width)
        return fail(QStringLiteral("COPY: a row of %1 values for %2 columns").arg(row.size()).arg(m_width));
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            m_buffer += '\t';
        appendCopyValue(&m_buffer, row[i]);
    }
    m_buffer += '\n';
    // Below the mark the row merely waits in the buffer. True therefore does not mean that the
    // server accepted it; a refusal may first show in a later send or in finish().
    return m_buffer.size() < kSendAt || flush();
}

bool CopyIn::addLines(QByteArrayView lines)
{
    if (!m_conn)
        return false;
    if (lines.isEmpty())
        return true;
    // Without the closing break, the next row added would run on into the last line.
    if (!lines.endsWith('\n'))
        return fail(QStringLiteral("COPY: lines must end in a line break"));
    m_buffer.append(lines.data(), lines.size());
    return m_buffer.size() < kSendAt || flush();
}

// Takes a fragment of a line, so a very long row can go over in pieces. Neither escapes nor line
// breaks are checked: the caller supplies COPY's text form and must complete the line before
// calling add(), addLines() or finish().
bool CopyIn::addPart(QByteArrayView part)
{
    if (!m_conn)
        return false;
    m_buffer.append(part.data(), part.size());
    return m_buffer.size() < kSendAt || flush();
}

bool CopyIn::finish()
{
    if (!m_conn)
        return false;
    if (!flush())
        return false;
    PGconn* conn = m_conn;
    // Cleared before the end is sent, so the destructor does not send another one, whatever the
    // outcome below.
    m_conn = nullptr;
    if (PQputCopyEnd(conn, nullptr) != 1) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        QString e, c;
        drain(conn, &e, &c);
        // An error from the server with its SQLSTATE says more than the failed send, so it is
        // preferred over the connection's message.
        if (!c.isEmpty())
            m_db.setError(e, c);
        else
            m_db.setError(why);
        return false;
    }
    QString error, code;
    // The server answers for the whole copy here. A row it refuses, for instance for a duplicate
    // key, fails the statement and none of its rows stay.
    if (!drain(conn, &error, &code)) {
        m_db.setError(error, code);
        return false;
    }
    return true;
}

bool copyRows(Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows, QString* error)
{
    // No rows means success without opening a copy, so neither the connection nor the table is
    // checked.
    if (rows.isEmpty())
        return true;
    CopyIn copy(db, table, columns);
    bool ok = copy.ok();
    for (qsizetype i = 0; ok && i < rows.size(); ++i)
        ok = copy.add(rows[i]);
    ok = ok && copy.finish();
    // `error` is written on failure alone; the cause was already stored in db by the constructor,
    // add() or finish().
    if (!ok)
        *error = db.lastError();
    return ok;
}

bool copyOut(Db& db, const QString& select, const QList<ColumnKind>& kinds, Rows* rows)
{
    PGconn* conn = connectionOf(db);
    if (!conn) {
        db.setError(QStringLiteral("COPY needs a PostgreSQL connection"));
        return false;
    }
    const QByteArray sql = (QStringLiteral("COPY (") + select + QStringLiteral(") TO STDOUT")).toUtf8();
    if (!startCopy(db, conn, sql, PGRES_COPY_OUT))
        return false;
    CopyFields fields;
    const int n = int(kinds.size());
    QString misfit;
    QVariantList values(n);
    for (;;) {
        char* buf = nullptr;
        // Waits for a whole row. -1 means the copy has ended and -2 that it failed; both leave the
        // loop, and drain() below tells them apart.
        const int len = PQgetCopyData(conn, &buf, 0);
        if (len < 0)
            break;
        // A row a call, ending in its line break.
        QByteArrayView line(buf, len);
        if (line.endsWith('\n'))
            line.chop(1);
        // After a misfit the remaining rows are still fetched and dropped, because the connection
        // leaves copy mode only when the data has been read to its end.
        if (misfit.isEmpty()) {
            qsizetype from = 0;
            for (int i = 0; i < n; ++i) {
                qsizetype tab = line.indexOf('\t', from);
                const bool last = i + 1 == n;
                // A tab within a value arrives escaped, so a raw one separates fields. With three
                // kinds, "a", "b" lacks the tab after b, and "a", "b", "c", "d" still has one in
                // the last field; both are refused.
                if (last ? tab >= 0 : tab < 0) {
                    misfit = QStringLiteral("COPY: a row of another width");
                    break;
                }
                if (last)
                    tab = line.size();
                if (!fields.value(line.sliced(from, tab - from), kinds[i], &values[i])) {
                    misfit = QStringLiteral("COPY: a value that does not fit its column (%1)").arg(i + 1);
                    break;
                }
                from = tab + 1;
            }
            // Appended once all fields have converted, so no partial row gets in. Rows added
            // before a misfit stay in `rows` although the call then returns false.
            if (misfit.isEmpty())
                rows->appendRow(n, [&](int i) { return values[i]; });
        }
        PQfreemem(buf);
    }
    QString error, code;
    // A failure reported by the server takes precedence over a misfit found here.
    if (!drain(conn, &error, &code)) {
        db.setError(error + QStringLiteral(" [") + QString::fromUtf8(sql) + u']', code);
        return false;
    }
    if (!misfit.isEmpty()) {
        db.setError(misfit + QStringLiteral(" [") + QString::fromUtf8(sql) + u']');
        return false;
    }
    return true;
}

}  // namespace plat
