#include "platform/sqlite_text.h"

#include "platform/sqldb.h"

#include <QChar>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

namespace {

// A byte that does not start a valid UTF-8 sequence stands for itself: it is
// decoded above the last code point, so that it never equals a character and
// is written back unchanged.
constexpr char32_t kRawByte = 0x110000;
// Pattern tokens besides characters.
constexpr char32_t kAnyRun = 0x120000;   // %
constexpr char32_t kAnyOne = 0x120001;   // _

char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int n;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        cp = c & 0x07;
    } else {
        return kRawByte + c;
    }
    if (end - p < n)
        return kRawByte + c;
    for (int i = 0; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return kRawByte + c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return kRawByte + c;
    p += n;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < kRawByte) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(cp - kRawByte);
    }
}

// Each character's simple case mapping, as the C library gives it to
// PostgreSQL under a UTF-8 locale.  Qt keeps one mapping per character and,
// where Unicode has a longer special one, gives the character unchanged; the
// simple mappings of those few are written out here.
inline char32_t fold(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    // CJK and the other scripts from the radicals to Vai, and Hangul
    // syllables: no letter there has a case.
    if ((cp >= 0x2E80 && cp < 0xA640) || (cp >= 0xAC00 && cp < 0xD7A4))
        return cp;
    if (cp == 0x130)  // İ
        return 'i';
    return cp < kRawByte ? QChar::toLower(cp) : cp;
}

inline char32_t upperOf(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    // Greek small letters with ypogegrammeni: ᾀ-ᾇ, ᾐ-ᾗ, ᾠ-ᾧ, ᾳ, ῃ, ῳ.
    if ((cp >= 0x1F80 && cp <= 0x1F87) || (cp >= 0x1F90 && cp <= 0x1F97) || (cp >= 0x1FA0 && cp <= 0x1FA7))
        return cp + 8;
    if (cp == 0x1FB3 || cp == 0x1FC3 || cp == 0x1FF3)
        return cp + 9;
    return cp < kRawByte ? QChar::toUpper(cp) : cp;
}

// ---- lower() and upper() -----------------------------------------------------------------------

template <char32_t (*Map)(char32_t)>
void mapText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    if (!p)
        return;  // NULL stays NULL
    const unsigned char* end = p + sqlite3_value_bytes(argv[0]);
    std::string out;
    out.reserve(size_t(end - p));
    while (p < end)
        appendUtf8(out, Map(nextCodePoint(p, end)));
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// ---- the collation NOCASE ---------------------------------------------------------------------

int compareFolded(void*, int n1, const void* k1, int n2, const void* k2)
{
    const auto* p1 = static_cast<const unsigned char*>(k1);
    const auto* p2 = static_cast<const unsigned char*>(k2);
    const unsigned char* e1 = p1 + n1;
    const unsigned char* e2 = p2 + n2;
    // Codes often share a long beginning: equal ASCII bytes fold alike,
    // eight at a time where both have as many.
    while (e1 - p1 >= 8 && e2 - p2 >= 8) {
        quint64 a, b;
        std::memcpy(&a, p1, 8);
        std::memcpy(&b, p2, 8);
        if (a != b || (a & 0x8080808080808080ULL) != 0)
            break;
        p1 += 8;
        p2 += 8;
    }
    // Equal bytes are equal characters, of any script; the comparison goes
    // on from the start of the character they end in on either side (a byte
    // that does not continue a character always starts one).
    const unsigned char* const s1 = static_cast<const unsigned char*>(k1);
    while (p1 < e1 && p2 < e2 && *p1 == *p2) {
        ++p1;
        ++p2;
    }
    const auto continues = [](const unsigned char* p, const unsigned char* e) { return p < e && (*p & 0xC0) == 0x80; };
    while (p1 > s1 && (continues(p1, e1) || continues(p2, e2))) {
        --p1;
        --p2;
    }
    while (p1 < e1 && p2 < e2) {
        // Two ASCII characters fold without decoding.
        if (*p1 < 0x80 && *p2 < 0x80) {
            const unsigned c1 = fold(*p1++), c2 = fold(*p2++);
            if (c1 != c2)
                return c1 < c2 ? -1 : 1;
            continue;
        }
        const char32_t c1 = fold(nextCodePoint(p1, e1));
        const char32_t c2 = fold(nextCodePoint(p2, e2));
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    if (p1 < e1)
        return 1;
    return p2 < e2 ? -1 : 0;
}

// SQLite's own NOCASE: A to Z only, for files whose indexes cannot be
// rebuilt in the full folding.
int compareAscii(void*, int n1, const void* k1, int n2, const void* k2)
{
    const auto* p1 = static_cast<const unsigned char*>(k1);
    const auto* p2 = static_cast<const unsigned char*>(k2);
    const int n = n1 < n2 ? n1 : n2;
    for (int i = 0; i < n; ++i) {
        const unsigned c1 = fold(p1[i]), c2 = fold(p2[i]);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

// ---- like() -----------------------------------------------------------------------------------

struct Pattern {
    std::vector<char32_t> tokens;  // folded characters, kAnyRun, kAnyOne
    size_t fixed = 0;              // tokens that match exactly one character
    bool valid = true;             // false: ends with the escape character
    std::string escape;            // the escape character as given
};

Pattern* compile(const unsigned char* p, const unsigned char* end, const unsigned char* esc, int escBytes)
{
    auto* pattern = new Pattern;
    char32_t escape = 0;
    bool hasEscape = false;
    if (esc) {
        pattern->escape.assign(reinterpret_cast<const char*>(esc), size_t(escBytes));
        const unsigned char* e = esc;
        escape = nextCodePoint(e, esc + escBytes);
        hasEscape = true;
    }
    while (p < end) {
        const char32_t c = nextCodePoint(p, end);
        if (hasEscape && c == escape) {
            if (p >= end) {
                pattern->valid = false;
                break;
            }
            pattern->tokens.push_back(fold(nextCodePoint(p, end)));
            ++pattern->fixed;
        } else if (c == '%') {
            if (pattern->tokens.empty() || pattern->tokens.back() != kAnyRun)
                pattern->tokens.push_back(kAnyRun);
        } else if (c == '_') {
            pattern->tokens.push_back(kAnyOne);
            ++pattern->fixed;
        } else {
            pattern->tokens.push_back(fold(c));
            ++pattern->fixed;
        }
    }
    return pattern;
}

// Wildcard matching that goes back only to the last "%": time bounded by the
// product of the two lengths, never exponential.
bool matches(const std::vector<char32_t>& pat, const char32_t* s, size_t n)
{
    const size_t m = pat.size();
    size_t i = 0, j = 0;
    size_t star = size_t(-1), starAt = 0;
    while (i < n) {
        if (j < m && pat[j] == kAnyRun) {
            star = j++;
            starAt = i;
        } else if (j < m && (pat[j] == kAnyOne || pat[j] == s[i])) {
            ++i;
            ++j;
        } else if (star != size_t(-1)) {
            j = star + 1;
            i = ++starAt;
        } else {
            return false;
        }
    }
    while (j < m && pat[j] == kAnyRun)
        ++j;
    return j == m;
}

bool likeMatch(const Pattern& pattern, const unsigned char* text, int bytes)
{
    // Each character takes at least one byte: a text shorter than the
    // pattern's fixed characters cannot match.
    if (!pattern.valid || size_t(bytes) < pattern.fixed)
        return false;
    QVarLengthArray<char32_t, 256> s;
    const unsigned char* end = text + bytes;
    while (text < end)
        s.append(fold(nextCodePoint(text, end)));
    return matches(pattern.tokens, s.constData(), size_t(s.size()));
}

void destroyPattern(void* p) { delete static_cast<Pattern*>(p); }

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text [, escape]) is "text LIKE pattern [ESCAPE escape]";
    // NULL in any argument gives NULL.
    const unsigned char* esc = nullptr;
    int escBytes = 0;
    if (argc == 3) {
        esc = static_cast<const unsigned char*>(sqlite3_value_text(argv[2]));
        if (!esc)
            return;
        escBytes = sqlite3_value_bytes(argv[2]);
        const unsigned char* e = esc;
        if (escBytes > 0)
            nextCodePoint(e, esc + escBytes);
        if (escBytes == 0 || e != esc + escBytes) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const std::string escText = esc ? std::string(reinterpret_cast<const char*>(esc), size_t(escBytes)) : std::string();
    // The compiled pattern is kept with the statement while the argument
    // stays the same (a bound value is the same on every row).
    const auto* pattern = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0));
    Pattern* fresh = nullptr;
    if (!pattern || pattern->escape != escText) {
        const auto* p = static_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
        if (!p)
            return;
        fresh = compile(p, p + sqlite3_value_bytes(argv[0]), esc, escBytes);
        pattern = fresh;
    }
    const auto* text = static_cast<const unsigned char*>(sqlite3_value_text(argv[1]));
    if (text)
        sqlite3_result_int(ctx, likeMatch(*pattern, text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
    // Last: SQLite may discard the data at once.
    if (fresh)
        sqlite3_set_auxdata(ctx, 0, fresh, destroyPattern);
}

bool check(int rc, sqlite3* db, const char* what, QString* error)
{
    if (rc == SQLITE_OK)
        return true;
    *error = QStringLiteral("cannot register %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
}

}  // namespace

namespace {

// The text with A to Z lowered from `from` on, the first capital there or
// past it (no copy when there is none).
QString lowerAToZ(const QString& text, qsizetype from)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    while (from < n && !(p[from] >= u'A' && p[from] <= u'Z'))
        ++from;
    if (from >= n)
        return text;
    QString lowered = text;
    QChar* d = lowered.data();
    for (qsizetype i = from; i < n; ++i)
        if (d[i].unicode() >= u'A' && d[i].unicode() <= u'Z')
            d[i] = QChar(d[i].unicode() + 32);
    return lowered;
}

}  // namespace

QString foldCase(const QString& text)
{
    // Codes and names in plain ASCII (most of them): letters lowered in
    // one pass, and no copy at all when there is none to lower.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype upper = -1;
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) {
        ascii = p[i] < 0x80;
        if (upper < 0 && p[i] >= u'A' && p[i] <= u'Z')
            upper = i;
    }
    if (ascii)
        return upper < 0 ? text : lowerAToZ(text, upper);
    QString out;
    out.reserve(text.size());
    for (char32_t cp : text.toUcs4())
        out += QStringView(QChar::fromUcs4(fold(cp)));
    return out;
}

QString foldCase(const QString& text, Folding folding)
{
    return folding == Folding::EveryLetter ? foldCase(text) : lowerAToZ(text, 0);
}

namespace {

// The driver's sqlite3 handle, when the driver runs on the SQLite library
// this program links.
// Qt's driver was found to run on the program's SQLite library: its handles
// may be used with it.
std::atomic<bool> g_sameLibrary{false};

sqlite3* connectionOf(const QSqlDatabase& db, QString* error)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        *error = QStringLiteral("the SQLite driver gives no connection handle");
        return nullptr;
    }
    // The handle is only usable with the library the driver itself runs on.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select sqlite_source_id()")) || !q.next() ||
        q.value(0).toString() != QString::fromLatin1(sqlite3_sourceid())) {
        *error = QStringLiteral("Qt's SQLite driver runs on another SQLite library than the program (%1)")
                     .arg(QString::fromLatin1(sqlite3_libversion()));
        return nullptr;
    }
    q.finish();
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    if (!s)
        *error = QStringLiteral("the SQLite connection is not open");
    else
        g_sameLibrary = true;
    return s;
}

}  // namespace

int sqliteSystemError(const QSqlDatabase& db)
{
    // No statement may run first: it would clear the number.
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!g_sameLibrary || !h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return 0;
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    return s ? sqlite3_system_errno(s) : 0;
}

bool registerSqliteText(const QSqlDatabase& db, QString* error)
{
    sqlite3* s = connectionOf(db, error);
    if (!s)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return check(sqlite3_create_collation_v2(s, "NOCASE", SQLITE_UTF8, nullptr, compareFolded, nullptr), s, "NOCASE", error) &&
           check(sqlite3_create_function_v2(s, "lower", 1, flags, nullptr, mapText<fold>, nullptr, nullptr, nullptr), s, "lower()",
                 error) &&
           check(sqlite3_create_function_v2(s, "upper", 1, flags, nullptr, mapText<upperOf>, nullptr, nullptr, nullptr), s, "upper()",
                 error) &&
           check(sqlite3_create_function_v2(s, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr), s, "like()", error) &&
           check(sqlite3_create_function_v2(s, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr), s, "like()", error);
}

void sqliteWithoutMemoryStatistics()
{
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)once;
}

bool foldNocaseAsciiOnly(const QSqlDatabase& db, QString* error)
{
    sqlite3* s = connectionOf(db, error);
    return s && check(sqlite3_create_collation_v2(s, "NOCASE", SQLITE_UTF8, nullptr, compareAscii, nullptr), s, "NOCASE", error);
}

bool sqliteBackupCopy(const QSqlDatabase& db, const QString& file, bool intoFile, QString* error,
                      const std::function<bool(QString* error)>& beforeCommit, int* code)
{
    sqlite3* live = connectionOf(db, error);
    if (!live)
        return false;
    sqlite3* other = nullptr;
    const int flags = intoFile ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &other, flags, nullptr);
    bool refused = false;
    if (rc == SQLITE_OK) {
        sqlite3* to = intoFile ? other : live;
        sqlite3* from = intoFile ? live : other;
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        if (b) {
            if (beforeCommit) {
                // The target's write transaction holds from the first step
                // until the step that writes the last page commits it.
                rc = sqlite3_backup_step(b, 1);
                if (rc == SQLITE_OK && sqlite3_backup_remaining(b) > 1)
                    rc = sqlite3_backup_step(b, sqlite3_backup_remaining(b) - 1);
                if (rc == SQLITE_OK && !beforeCommit(error)) {
                    // Given up: finishing now rolls the target back.
                    refused = true;
                    rc = SQLITE_ABORT;
                }
            }
            if (rc == SQLITE_OK)
                rc = sqlite3_backup_step(b, -1);
            rc = sqlite3_backup_finish(b) == SQLITE_OK && rc == SQLITE_DONE ? SQLITE_OK : rc == SQLITE_DONE ? sqlite3_errcode(to) : rc;
        } else {
            rc = sqlite3_errcode(to);
        }
        if (rc != SQLITE_OK && !refused)
            *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(to)));
    } else {
        *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(other ? sqlite3_errmsg(other) : sqlite3_errstr(rc)));
    }
    sqlite3_close_v2(other);
    if (code)
        *code = refused ? 0 : rc;
    return rc == SQLITE_OK;
}

bool sqliteCheckpointAtNextWrite(const QSqlDatabase& db, QString* error)
{
    sqlite3* s = connectionOf(db, error);
    if (!s)
        return false;
    // The limit, read from its row alone: the pragma's statement is not run
    // to its end, where SQLite would report the log's length.
    sqlite3_stmt* stmt = nullptr;
    int limit = -1;
    if (sqlite3_prepare_v2(s, "PRAGMA wal_autocheckpoint", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        limit = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (limit < 0) {
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        return false;
    }
    // The log's length is reported once, at the end of the next statement:
    // with nobody listening, it goes unheard.
    sqlite3_wal_autocheckpoint(s, 0);
    const int rc = sqlite3_exec(s, "select 1", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(s, limit);
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        return false;
    }
    return true;
}

bool sqliteInsertEach(const QSqlDatabase& db, const QString& sql, const QList<bool>& numbers, const QList<QVariantList>& rows,
                      qsizetype from, qsizetype to, QString* error)
{
    sqlite3* s = connectionOf(db, error);
    if (!s)
        return false;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(s, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        return false;
    }
    // All the rows or none, as one statement writing them would.
    if (sqlite3_exec(s, "SAVEPOINT insert_each", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        sqlite3_finalize(stmt);
        return false;
    }
    const int columns = int(numbers.size());
    bool ok = sqlite3_bind_parameter_count(stmt) == columns;
    if (!ok)
        *error = QStringLiteral("%1 values a row for %2 parameters").arg(columns).arg(sqlite3_bind_parameter_count(stmt));
    QByteArray utf8;
    for (qsizetype r = from; ok && r < to; ++r) {
        const QVariantList& row = rows[r];
        ok = row.size() == columns;
        if (!ok) {
            *error = QStringLiteral("a row of %1 values for %2 columns").arg(row.size()).arg(columns);
            break;
        }
        for (int c = 0; ok && c < columns; ++c) {
            const QVariant& v = row[c];
            int rc;
            const double d = numbers[c] && !v.isNull() ? v.toDouble() : 0;
            if (v.isNull() || (numbers[c] && !std::isfinite(d))) {
                // A number that is none (an infinity, not a number) is stored as no value.
                rc = sqlite3_bind_null(stmt, c + 1);
            } else if (numbers[c]) {
                rc = sqlite3_bind_double(stmt, c + 1, d);
            } else {
                utf8 = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, c + 1, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            ok = rc == SQLITE_OK;
        }
        ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok)
            *error = QString::fromUtf8(sqlite3_errmsg(s));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (!ok)
        sqlite3_exec(s, "ROLLBACK TO insert_each", nullptr, nullptr, nullptr);
    if (sqlite3_exec(s, "RELEASE insert_each", nullptr, nullptr, nullptr) != SQLITE_OK && ok) {
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        return false;
    }
    return ok;
}

namespace {

// Binds one value as Qt's SQLite driver does: NULL for a null of any type
// (a null text, bytes or day, an invalid time), a blob for bytes, integers
// and doubles as such, a date-time or a time as its ISO text, anything else
// as its text.
bool nullAsDriver(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

int bindAsDriver(sqlite3_stmt* stmt, int at, const QVariant& v)
{
    if (nullAsDriver(v))
        return sqlite3_bind_null(stmt, at);
    const auto text = [&](const QString& t) {
        return sqlite3_bind_text16(stmt, at, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    };
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, at, v.toLongLong());
    case QMetaType::QDateTime:
        return text(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return text(v.toString());
    }
}

}  // namespace

bool sqliteSelect(const QSqlDatabase& db, const QString& sql, const QVariantList& binds, Rows* rows, QString* error, int* code)
{
    *rows = {};
    *code = 0;
    sqlite3* s = connectionOf(db, error);
    if (!s) {
        *code = SQLITE_MISUSE;
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    const char16_t* tail = nullptr;
    const auto fail = [&](int rc) {
        *code = sqlite3_extended_errcode(s) ? sqlite3_extended_errcode(s) : rc;
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        sqlite3_finalize(stmt);
        *rows = {};
        return false;
    };
    int rc = sqlite3_prepare16_v2(s, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, reinterpret_cast<const void**>(&tail));
    if (rc != SQLITE_OK)
        return fail(rc);
    if (!stmt) {
        *code = SQLITE_MISUSE;
        *error = QStringLiteral("no statement");
        return false;
    }
    // One statement only, as the driver takes it.
    const auto* end = reinterpret_cast<const char16_t*>(sql.utf16()) + sql.size();
    if (tail && tail < end && !QStringView(tail, end).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        *code = SQLITE_MISUSE;
        *error = QStringLiteral("more than one statement");
        return false;
    }
    if (sqlite3_bind_parameter_count(stmt) != binds.size()) {
        sqlite3_finalize(stmt);
        *code = SQLITE_RANGE;
        *error = QStringLiteral("%1 values for %2 parameters").arg(binds.size()).arg(sqlite3_bind_parameter_count(stmt));
        return false;
    }
    for (int i = 0; i < binds.size(); ++i)
        if ((rc = bindAsDriver(stmt, i + 1, binds[i])) != SQLITE_OK)
            return fail(rc);
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        // The driver leaves out the quotes of a quoted name.
        const auto* name = static_cast<const char16_t*>(sqlite3_column_name16(stmt, i));
        rows->columns << QString::fromUtf16(name).remove(u'"');
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rows->beginRow(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                rows->pushInteger(i, sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                rows->pushDouble(i, sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                rows->pushNull(i, QMetaType::fromType<QString>());
                break;
            case SQLITE_BLOB: {
                const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                rows->pushValue(i, QByteArray(b, sqlite3_column_bytes(stmt, i)));
                break;
            }
            default: {
                const auto* t = static_cast<const char16_t*>(sqlite3_column_text16(stmt, i));
                rows->pushText(i, QStringView(t, sqlite3_column_bytes16(stmt, i) / qsizetype(sizeof(char16_t))));
                break;
            }
            }
        }
        rows->endRow(n);
    }
    if (rc != SQLITE_DONE)
        return fail(rc);
    sqlite3_finalize(stmt);
    rows->squeeze();
    return true;
}

bool sqliteReadInParts(const QSqlDatabase& db, const QString& schema, const QString& table, const QString& column, qint64 rowid,
                       int part, const std::function<void(const char* data, int size)>& each, QString* error)
{
    sqlite3* s = connectionOf(db, error);
    if (!s)
        return false;
    // A text's bytes are its UTF-8 only in a UTF-8 database (an attached one
    // shares the main one's encoding).
    sqlite3_stmt* stmt = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(s, "PRAGMA encoding", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        utf8 = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "UTF-8") == 0;
    sqlite3_finalize(stmt);
    if (!utf8) {
        *error = QStringLiteral("the database's text is not UTF-8");
        return false;
    }
    sqlite3_blob* blob = nullptr;
    int rc = sqlite3_blob_open(s, schema.toUtf8().constData(), table.toUtf8().constData(), column.toUtf8().constData(), rowid, 0, &blob);
    const auto fail = [&] {
        *error = QString::fromUtf8(sqlite3_errmsg(s));
        sqlite3_blob_close(blob);
        return false;
    };
    if (rc != SQLITE_OK)
        return fail();
    const int size = sqlite3_blob_bytes(blob);
    QByteArray buffer(std::max(1, std::min(part, size)), Qt::Uninitialized);
    for (int at = 0; at < size;) {
        const int n = std::min(int(buffer.size()), size - at);
        if (sqlite3_blob_read(blob, buffer.data(), n, at) != SQLITE_OK)
            return fail();
        each(buffer.constData(), n);
        at += n;
    }
    sqlite3_blob_close(blob);
    return true;
}

}  // namespace plat
