#include "maintenance/merge.h"
#include "maintenance/plain_indexes.h"

#include "bills/registry.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "core/schema.h"
#include "core/stock_moves.h"
#include "platform/bound_rows.h"
#include "platform/pg_copy.h"
#include "platform/sqlite_text.h"
#include "maintenance/backup_restore.h"
#include "maintenance/bill_kinds.h"
#include "settlement/sides.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace merge {

namespace {

QAtomicInt g_connections;

struct Master {
    const char* table;
    const char* key;
};
// Steps 1 to 5: goods and their classes, departments and regions,
// warehouses and currencies, staff and suppliers, customers and payment
// methods.
const Master kMasters[] = {
    {"wzdm", "code"},   {"wzdml", "code"}, {"department", "department"}, {"region", "region"},  {"ck", "storename"},
    {"rmb", "name1"},   {"name", "code"},  {"gfdm", "code"},             {"xfdm", "code"},      {"sfk", "bank_name"},
};

// Tables no merge step copies: the running stock (moved by the merged
// lines), the opening quantities, logs, rights and settings, code tables,
// and twins nothing writes.
const char* const kNotMerged[] = {
    "kc_name_all", "kc_lastnum", "delete_mx", "userunit", "empowers", "empowers_temp", "function_limited", "function_name",
    "mycompany", "units", "color", "base", "base1", "bom", "in_tk", "show_tk", "show_ls_name", "togf_fk", "toxf_fk", "togf_sk",
    "toxf_sk", "size", "material",
};

const char* const kOtherMoney[] = {"zj2_in_all", "zj2_out_all"};

// Incoming rows naming another bill: (table, column) -> the header table of
// the bill they name.  A bill renumbered takes these along.  Payments and
// receipts join their bills by a rule of their own (Run::joinSlips).
struct Reference {
    const char* table;
    const char* column;
    const char* header;
};
const Reference kReferences[] = {
    {"in_name", "buy1_code", "buy1_name"},   {"in_all", "buy1_code", "buy1_name"},
    {"togf_name", "in_code", "in_name"},     {"toxf_name", "show_code", "show_name"},
    {"show_name", "reshow_code", "reshow_name"},
};

// The bills' sub-kind column.
const QString kSubKind = QStringLiteral("type1");

// The side whose payments or receipts a table holds; nullptr for any other.
const settlement::Side* slipSide(const QString& table)
{
    for (const settlement::Side* s : {&settlement::paymentSide(), &settlement::receiptSide()})
        if (table.compare(s->slipTable, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A merge unit: a kind's header and line tables (the lines empty for kinds
// stored as rows of one table), its number and date columns.
struct Unit {
    QString kind;
    QString header;
    QString lines;
    QString number;
    QString date;
    int order = 2;
};

QList<Unit> units()
{
    QList<Unit> list;
    QSet<QString> seen;
    for (const bill::KindEntry& e : bill::kinds()) {
        const bill::Kind& k = *e.kind;
        const QString key = k.headerTable.toLower();
        if (k.headerTable.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        Unit u;
        u.kind = e.name;
        u.header = k.headerTable;
        u.number = QStringLiteral("code");
        if (k.rows.isSet()) {
            u.date = k.rows.dateColumn;
            u.order = 3;
        } else {
            u.lines = k.lineTable;
            u.date = QStringLiteral("date1");
            // Orders first, then the bills naming them, then returns naming those.
            if (same(k.headerTable, "buy1_name") || same(k.headerTable, "reshow_name"))
                u.order = 0;
            else if (same(k.headerTable, "in_name") || same(k.headerTable, "show_name"))
                u.order = 1;
        }
        list << u;
    }
    for (const char* t : kOtherMoney) {
        Unit u;
        u.kind = QLatin1String(t);
        u.header = QLatin1String(t);
        u.number = QStringLiteral("Code1");
        u.date = QStringLiteral("date1");
        u.order = 4;
        list << u;
    }
    std::stable_sort(list.begin(), list.end(), [](const Unit& a, const Unit& b) { return a.order < b.order; });
    return list;
}

// A stored value as compared between the databases: dates (and a date
// column's text) by day, numbers by value, NULL apart from every text.
QString canonical(const QVariant& v, bool date = false)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("\x01");
    if (date) {
        const QDate d = plat::toDate(v);
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return plat::toDate(v).toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        break;
    }
    return v.toString();
}

// A value longer than this (characters of a text, bytes of an image) is
// never read whole: a select reads it as NULL and names its row in an extra
// column (kLongColumn), and the merge writes it a part at a time (a photo or
// a text of many megabytes would otherwise be held many times over on its
// way).
constexpr int kLongValue = 256 * 1024;
// The part of a long value read at a time.
constexpr int kLongPart = 1024 * 1024;
const QString kLongColumn = QStringLiteral("jxc_long");
// A SQLite source file as our SQLite connection reads it, long values
// straight into our tables (Run::writeLong).
const QString kAttached = QStringLiteral("jxc_source");

bool mayBeLong(plat::ColumnKind kind) { return kind == plat::ColumnKind::Text || kind == plat::ColumnKind::Blob; }

// A row's id in a select of a table, and the condition that finds it by
// its id bound.
QString rowIdSql(plat::Db& db) { return db.backend() == plat::Backend::Postgres ? QStringLiteral("ctid::text") : QStringLiteral("rowid"); }
QString rowIdIs(plat::Db& db)
{
    return db.backend() == plat::Backend::Postgres ? QStringLiteral("ctid = cast(? as tid)") : QStringLiteral("rowid = ?");
}

// A long value's bytes (a text's UTF-8) as the server reads them, in the
// select list of a row of the table (`bytes`: an image).
QString serverBytes(plat::Db& db, const QString& column, bool bytes)
{
    const QString c = db.columnSql(column);
    return bytes ? c : QStringLiteral("convert_to(%1, 'UTF8')").arg(c);
}

// Reads a long value of the row `id` (its id as rowIdSql() gives it) a part
// of at most kLongPart bytes at a time, its bytes (a text's UTF-8) given to
// `each` in order, so that it is never held whole here; false with *error.
// Inside the connection's open transaction, which a server needs.
//
// On the server the value is unpacked once, in the select of a cursor that
// gives its parts one at a time (the server holds it whole meanwhile): a
// part cut out of the stored value by a read of its own would unpack a
// value kept compressed from its start for every part, a time growing with
// the square of its length.  On SQLite through its incremental I/O, else (a
// database whose text is not UTF-8) by parts that the database cuts out of
// it.
bool readInParts(plat::Db& db, const QString& table, const QString& column, bool bytes, const QVariant& id,
                 const std::function<bool(QByteArrayView part)>& each, QString* error)
{
    const auto failed = [&] {
        *error = db.lastError();
        return false;
    };
    if (db.backend() == plat::Backend::Postgres) {
        // The row's id reaches the cursor's select as a setting of the
        // transaction (a cursor's select takes no bound value).
        if (!db.exec(QStringLiteral("select set_config('jxc.long_row', ?, true)"), {id.toString()}))
            return failed();
        // Materialized: the value made once, a copy of it unpacked (an
        // image's concatenation or a text's conversion makes one).
        const QString value = bytes ? QStringLiteral("%1 || '\\x'::bytea").arg(db.columnSql(column)) : serverBytes(db, column, false);
        if (!db.exec(QStringLiteral("declare jxc_long_parts no scroll cursor for with v as materialized "
                                    "(select %1 as b from %2 where ctid = cast(current_setting('jxc.long_row') as tid)) "
                                    "select g.at, substr(v.b, g.at, %3) from v "
                                    "cross join lateral generate_series(1, octet_length(v.b), %3) g(at)")
                         .arg(value, db.tableSql(table))
                         .arg(kLongPart)))
            return failed();
        auto close = qScopeGuard([&] { db.exec(QStringLiteral("close jxc_long_parts")); });
        qint64 at = 1;
        for (;;) {
            plat::Rows part;
            if (!db.select(QStringLiteral("fetch forward 1 from jxc_long_parts"), {}, &part))
                return failed();
            if (part.size() == 0)
                break;
            const QByteArray b = part.value(0, 1).toByteArray();
            // The parts in their order, each whole.
            if (part.value(0, 0).toLongLong() != at || b.isEmpty()) {
                *error = QStringLiteral("%1.%2: the parts of a long value came out of order").arg(table, column);
                return false;
            }
            at += b.size();
            if (!each(b))
                return false;
        }
        close.dismiss();
        if (!db.exec(QStringLiteral("close jxc_long_parts")))
            return failed();
        return true;
    }
    bool any = false, refused = false;
    QString e;
    if (plat::sqliteReadInParts(
            db.handle(), QStringLiteral("main"), table, column, id.toLongLong(), kLongPart,
            [&](const char* data, int n) {
                any = true;
                refused = refused || !each(QByteArrayView(data, n));
            },
            &e))
        return !refused;
    if (any) {
        *error = e;
        return false;
    }
    const QString slice =
        QStringLiteral("select substr(%1, ?, ?) from %2 where %3").arg(db.columnSql(column), db.tableSql(table), rowIdIs(db));
    for (qint64 from = 1;; from += kLongPart) {
        QVariant v;
        if (!db.scalar(slice, {from, kLongPart, id}, &v))
            return failed();
        const QByteArray part = bytes ? v.toByteArray() : v.toString().toUtf8();
        if (part.isEmpty())
            return true;
        if (!each(part))
            return false;
    }
}

// The columns of the source's rows that our table has too, as indexes into
// the rows and as our names.
struct Columns {
    QList<int> index;
    QStringList names;
    QList<bool> dates;  // our column holds dates
    int number = -1;    // among `names`
    int longId = -1;    // among the rows' columns: kLongColumn, when read
};

Columns common(plat::Db& live, const QString& table, const plat::Rows& rows, const QString& number)
{
    Columns c;
    QHash<QString, bool> ours;  // name -> holds dates
    for (const plat::ColumnInfo& i : live.columns(table))
        ours.insert(i.name.toLower(), i.kind == plat::ColumnKind::Date);
    for (int i = 0; i < rows.columns.size(); ++i) {
        if (rows.columns[i] == kLongColumn) {
            c.longId = i;
            continue;
        }
        const auto it = ours.constFind(rows.columns[i].toLower());
        if (it == ours.constEnd())
            continue;
        if (rows.columns[i].compare(number, Qt::CaseInsensitive) == 0)
            c.number = c.names.size();
        c.index << i;
        c.names << rows.columns[i].toLower();
        c.dates << *it;
    }
    return c;
}

// The select list that reads a table of the source: its date columns as
// the text of their day and time on PostgreSQL (the driver takes far longer
// to make a date and time of a value than a text, and a date column takes
// that text back as it stored it).
QString columnsRead(plat::Db& src, const QString& table, bool datesAsText = true)
{
    QStringList out, longs;
    for (const plat::ColumnInfo& i : src.columns(table)) {
        const QString c = src.columnSql(i.name);
        if (c.isEmpty())
            return QStringLiteral("*");
        if (mayBeLong(i.kind)) {
            // A long value as NULL, its row named (kLongValue).
            const QString isLong = QStringLiteral("length(%1) > %2").arg(c).arg(kLongValue);
            out << QStringLiteral("case when %1 then null else %2 end as %2").arg(isLong, c);
            longs << isLong;
        } else if (i.kind == plat::ColumnKind::Date && datesAsText && src.backend() == plat::Backend::Postgres) {
            out << QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS') as %1").arg(c);
        } else {
            out << c;
        }
    }
    if (out.isEmpty())
        return QStringLiteral("*");
    if (!longs.isEmpty())
        out << QStringLiteral("case when %1 then %2 end as %3").arg(longs.join(QStringLiteral(" or ")), rowIdSql(src), kLongColumn);
    return out.join(QStringLiteral(", "));
}

// The source's columns of a table with their kinds, for reading its rows
// through COPY (PostgreSQL); false when a column is of a kind COPY's text
// is not read back as (the driver reads that table).
bool copyKinds(plat::Db& src, const QString& table, QStringList* names, QList<plat::ColumnKind>* kinds)
{
    if (src.backend() != plat::Backend::Postgres)
        return false;
    bool longs = false;
    for (const plat::ColumnInfo& i : src.columns(table)) {
        if (i.kind == plat::ColumnKind::Other || src.columnSql(i.name).isEmpty())
            return false;
        *names << i.name;
        *kinds << i.kind;
        longs = longs || mayBeLong(i.kind);
    }
    // The row of a long value (columnsRead).
    if (longs) {
        *names << kLongColumn;
        *kinds << plat::ColumnKind::Text;
    }
    return !names->isEmpty();
}

// Many rows into a table of ours: on PostgreSQL by one COPY (values as its
// data), else as multi-row inserts.
bool writeRows(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows, QString* error)
{
    if (db.backend() == plat::Backend::Postgres)
        return plat::copyRows(db, table, columns, rows, error);
    return plat::insertRows(db, table, columns, rows, error);
}

// A row's values of the columns; a row holding a long value has its id
// after them (its rows are then never the same as another's).
QVariantList pick(const plat::Rows& rows, qsizetype r, const Columns& c)
{
    QVariantList v;
    v.reserve(c.index.size() + 1);
    for (int i : c.index)
        v << rows.value(r, i);
    if (c.longId >= 0 && !rows.value(r, c.longId).isNull())
        v << rows.value(r, c.longId);
    return v;
}

// A bill's rows, the number left out, sorted: equal bills give equal texts.
// A long value not yet read (Run::withContent) counts as NULL here: rows
// that hold one are the same only when their long values are too.
QString signature(const QList<QVariantList>& header, const QList<QVariantList>& lines, const Columns& hc, const Columns& lc)
{
    const auto rowsText = [](const QList<QVariantList>& rows, const Columns& c) {
        QStringList out;
        for (const QVariantList& r : rows) {
            QStringList cells;
            for (int i = 0; i < r.size() && i < c.names.size(); ++i)
                if (i != c.number)
                    cells << canonical(r[i], c.dates.value(i));
            out << cells.join(QChar(0x1f));
        }
        out.sort();
        return out.join(QChar(0x1e));
    };
    return rowsText(header, hc) + QChar(0x1d) + rowsText(lines, lc);
}

// Whether any of the rows holds a long value not yet read (pick()).
bool holdsLong(const QList<QVariantList>& rows, const Columns& c)
{
    return std::any_of(rows.begin(), rows.end(), [&](const QVariantList& r) { return r.size() > c.names.size(); });
}

// The values of a row as compared (canonical()), in the order of `names`,
// sorted by name: the same whatever order each side keeps its columns in.
QString cellsOf(const QStringList& names, const QVariantList& v)
{
    QStringList cells;
    for (int i = 0; i < names.size() && i < v.size(); ++i)
        cells << names[i] + u'=' + canonical(v[i]);
    cells.sort();
    return cells.join(QChar(0x1f));
}

// The selects reading a unit's rows of the range from the source, given the
// columns to read and the range's two ends.
QString headerRead(plat::Db& src, const Unit& u, const QString& cols, const QString& from, const QString& to)
{
    return QStringLiteral("select %3 from %1 where %2 >= %4 and %2 <= %5")
        .arg(src.tableSql(u.header), src.columnSql(u.date), cols, from, to);
}

QString linesRead(plat::Db& src, const Unit& u, const QString& cols, const QString& from, const QString& to)
{
    const QString order = src.columnExists(u.lines, schema::lineNumberColumn()) ? QStringLiteral(" order by %1").arg(schema::lineOrder(src))
                                                                              : QString();
    return QStringLiteral("select %6 from %1 where %2 in (select %2 from %3 where %4 >= %7 and %4 <= %8)%5")
        .arg(src.tableSql(u.lines), src.columnSql(u.number), src.tableSql(u.header), src.columnSql(u.date), order, cols, from, to);
}

// The ends of the range in a server source's selects read by COPY, which
// takes no bound values: settings of the reading transaction, put there by
// bound values (setRange).
const QString kFromSetting = QStringLiteral("cast(current_setting('jxc.merge_from') as date)");
const QString kToSetting = QStringLiteral("cast(current_setting('jxc.merge_to') as date)");

bool setRange(plat::Db& src, const QDate& from, const QDate& to)
{
    return src.exec(QStringLiteral("select set_config('jxc.merge_from', ?, true), set_config('jxc.merge_to', ?, true)"),
                    {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
}

// A select of the source read ahead of the merge: its text (what the merge
// asks for) and how it is read on a reader's connection.
struct AheadRead {
    using Read = std::function<bool(plat::Db& reader, plat::Rows* rows)>;
    QString sql;
    Read read;
};

// The units' selects of the source in the merge's order, the range's ends
// as given, each with how a reader reads it (`how`: an empty function for
// a select the merge reads itself).
QList<AheadRead> unitReads(plat::Db& src, const QString& from, const QString& to,
                           const std::function<AheadRead::Read(const QString& table, const QString& sql)>& how)
{
    QList<AheadRead> reads;
    const auto add = [&](const QString& table, const QString& sql) {
        if (AheadRead::Read read = how(table, sql))
            reads << AheadRead{sql, std::move(read)};
    };
    for (const Unit& u : units()) {
        if (!src.tableExists(u.header))
            continue;
        add(u.header, headerRead(src, u, columnsRead(src, u.header), from, to));
        if (!u.lines.isEmpty() && src.tableExists(u.lines))
            add(u.lines, linesRead(src, u, columnsRead(src, u.lines), from, to));
    }
    return reads;
}

// Reading ahead of the merge: the units' selects run in their order on
// connections of their own to the source, each in its thread, a few ahead
// of the one the merge works on, while it works.  Each reader sees what the
// merge's own connection to the source sees: nothing writes a SQLite source
// file while it is merged, and a server source's readers share the
// snapshot of the merge's read.  Each select's rows are taken once, in
// order; taking one lets go of those before it that were never taken.
class ReadAhead {
public:
    // `open` opens a reader on the connection given and begins its read.
    ReadAhead(std::function<bool(plat::Db&)> open, const QList<AheadRead>& reads) : m_open(std::move(open)), m_jobs(reads.size())
    {
        for (qsizetype i = 0; i < reads.size(); ++i)
            m_jobs[size_t(i)].what = reads[i];
        const int run = ++g_connections;
        for (int t = 0; t < kThreads && t < reads.size(); ++t)
            m_threads.emplace_back([this, run, t] { work(QStringLiteral("merge_ahead_%1_%2").arg(run).arg(t)); });
    }

    ~ReadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    // The rows of `sql`, once read: nothing when it is not among the selects
    // still to be taken or no reader could be opened for it (the caller
    // reads it itself); false with the reason when its reading failed.
    std::optional<bool> take(const QString& sql, plat::Rows* rows, QString* error)
    {
        std::unique_lock lock(m_mutex);
        size_t j = m_taken;
        while (j < m_jobs.size() && m_jobs[j].what.sql != sql)
            ++j;
        if (j == m_jobs.size())
            return std::nullopt;
        for (size_t i = m_taken; i < j; ++i) {
            m_jobs[i].letGo = true;
            m_jobs[i].rows = plat::Rows();
        }
        m_taken = j;
        m_changed.notify_all();
        Job& job = m_jobs[j];
        m_changed.wait(lock, [&] { return job.done; });
        job.letGo = true;
        m_taken = j + 1;
        m_changed.notify_all();
        if (job.unread)
            return std::nullopt;
        if (!job.error.isEmpty()) {
            *error = job.error;
            return false;
        }
        *rows = std::move(job.rows);
        job.rows = plat::Rows();
        return true;
    }

private:
    // Threads, and selects read ahead of the one the merge has taken last.
    static constexpr int kThreads = 3;
    static constexpr size_t kAhead = 6;

    struct Job {
        AheadRead what;
        plat::Rows rows;
        QString error;
        bool started = false, done = false, letGo = false, unread = false;
    };

    void work(const QString& name)
    {
        plat::Db reader(name);
        const bool open = m_open(reader);
        for (;;) {
            size_t j = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] {
                    if (m_stop)
                        return true;
                    j = m_taken;
                    while (j < m_jobs.size() && m_jobs[j].started)
                        ++j;
                    return j == m_jobs.size() || j < m_taken + kAhead;
                });
                if (m_stop || j == m_jobs.size())
                    break;
                m_jobs[j].started = true;
            }
            plat::Rows rows;
            QString error;
            // A reader that could not be opened leaves its selects to the
            // merge's own connection.
            if (open && !m_jobs[j].what.read(reader, &rows))
                error = reader.lastError();
            else if (open)
                // Every cell is read: each text (a bill's number, a goods code) made once.
                rows.shareTexts();
            {
                std::lock_guard lock(m_mutex);
                Job& job = m_jobs[j];
                job.done = true;
                job.unread = !open;
                job.error = error;
                if (!job.letGo)
                    job.rows = std::move(rows);
            }
            m_changed.notify_all();
        }
        if (open)
            reader.exec(QStringLiteral("ROLLBACK"));
    }

    std::function<bool(plat::Db&)> m_open;
    std::vector<Job> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_taken = 0;  // the first select not yet taken or let go
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// The incoming bills of a header table that the merge has placed, each by
// its key (Run::billKey).
struct Placed {
    QHash<QString, QString> number;  // key -> its number in ours: merged, or ours already
    QHash<QString, QString> renamed;  // key -> the number the rows naming it name instead
    QSet<QString> ownReceipt;         // keys of bills whose save writes their own receipt row
    QHash<QString, QString> keyOf;    // number as the source folds it -> the first key of it
};

class Run {
public:
    Run(TgrobalsForm& g, plat::Db& source, const QDate& from, const QDate& to, ReadAhead* ahead, plat::Folding folding,
        plat::Folding sourceFolding)
        : m_db(g.db()), m_src(source), m_from(from), m_to(to), m_ahead(ahead), m_folding(folding), m_srcFolding(sourceFolding)
    {
    }

    bool masters(const Master& m);
    bool unit(const Unit& u);
    bool joinSlips(const Unit& u, const Columns& c, QList<QVariantList>* rows);
    bool stock();
    bool buildIndexes();
    void buildIndexesApart();

    Outcome out;
    QString error;

private:
    bool fail(const QString& what)
    {
        error = what;
        return false;
    }
    // A number or code as ours tells them apart: the same key for two
    // that its unique indexes take for one.
    QString fold(const QString& text) const { return plat::foldCase(text, m_folding); }
    QString fold(const QVariant& v) const { return fold(v.toString()); }
    // A number as the source tells them apart.
    QString sourceFold(const QString& text) const { return plat::foldCase(text, m_srcFolding); }
    // What tells a unit's incoming bills apart.  A kind with lines: its
    // number as stored, a header row each (a source without the unique
    // index of its numbers may hold two that differ in letter case alone:
    // two bills).  A kind stored as rows of one table: its number as the
    // source compares it, the rows under it one entry.
    QString billKey(const Unit& u, const QString& number) const { return u.lines.isEmpty() ? sourceFold(number) : number; }
    // The key of the incoming bill of a header table that a value names, as
    // the source finds it: the number as stored first, else as the source
    // folds it; empty when it names none of the range.
    QString placedKey(const Placed& p, const QString& named) const
    {
        if (p.number.contains(named))
            return named;
        return p.keyOf.value(sourceFold(named));
    }
    bool selectIn(plat::Db& db, const QString& table, const QString& column, const QVariantList& values, plat::Rows* rows);
    using RangeSql = std::function<QString(const QString& columns, const QString& from, const QString& to)>;
    bool readRange(const QString& table, const RangeSql& sql, plat::Rows* rows);
    bool selectOurs(const QString& table, const QString& column, const QVariantList& values, plat::Rows* rows)
    {
        return selectIn(m_db, table, column, values, rows);
    }
    void remap(const QString& table, const plat::Rows& rows, const Columns& c, QList<QVariantList>* values);
    void moveStock(const QString& lineTable, const Columns& c, const QList<QVariantList>& lines);
    bool writeIncoming(const QString& table, const QStringList& names, const QList<QVariantList>& rows, bool many);
    bool writeLong(const QString& table, const QStringList& names, QVariantList row);
    bool withContent(plat::Db& db, const QString& table, const QStringList& names, QVariantList* row);
    bool digestOf(plat::Db& db, const QString& table, const QString& column, bool bytes, const QVariant& id, QString* digest);
    bool contentSignature(plat::Db& db, const Unit& u, QList<QVariantList> header, QList<QVariantList> lines, const Columns& hc,
                          const Columns& lc, QString* text);
    bool beforeMany(const QString& table, qsizetype incoming);

    plat::Db& m_db;
    plat::Db& m_src;
    QDate m_from, m_to;
    ReadAhead* m_ahead;
    plat::Folding m_folding;
    plat::Folding m_srcFolding;
    // header table (lower case) -> every incoming bill of the range, merged
    // or ours already
    QHash<QString, Placed> m_placed;
    // (goods, warehouse) -> quantity the merged lines move (a hash while a
    // million lines add up, taken in key order at the end)
    QHash<std::pair<QString, QString>, double> m_stock;
    // The plain indexes dropped until the rows are in, and their tables.
    plain_indexes::Set m_dropped;
    QSet<QString> m_unindexed;
    // The range is in the source session's settings (PostgreSQL's COPY
    // takes no bound values).
    bool m_rangeSet = false;
};

// The source's rows of a table in the range, `sql` given the columns to
// read and the range's two ends: on PostgreSQL through COPY … TO STDOUT (a
// million rows far sooner than through the driver), the ends as settings of
// the source's transaction put there by bound values; else (and for a table
// with a column COPY's text is not read back for) through the driver, the
// ends bound.
bool Run::readRange(const QString& table, const RangeSql& sql, plat::Rows* rows)
{
    QStringList names;
    QList<plat::ColumnKind> kinds;
    const bool copy = copyKinds(m_src, table, &names, &kinds);
    const QString select =
        copy ? sql(columnsRead(m_src, table), kFromSetting, kToSetting) : sql(columnsRead(m_src, table), QStringLiteral("?"), QStringLiteral("?"));
    if (m_ahead) {
        QString e;
        if (const std::optional<bool> taken = m_ahead->take(select, rows, &e))
            return *taken || fail(e);
    }
    if (copy) {
        if (!m_rangeSet) {
            if (!setRange(m_src, m_from, m_to))
                return fail(m_src.lastError());
            m_rangeSet = true;
        }
        *rows = plat::Rows(names);
        if (!plat::copyOut(m_src, select, kinds, rows))
            return fail(m_src.lastError());
    } else if (!m_src.selectMany(select, {m_from, m_to}, rows)) {
        return fail(m_src.lastError());
    }
    // Every cell is read: each text (a bill's number, a goods code) made once.
    rows->shareTexts();
    return true;
}

// Many times more rows into a table than it holds: its plain indexes go
// until every row is in and are built once then (on PostgreSQL once they
// are committed), a sort each, instead of an entry a row (each comparison
// of a folded code folds both sides).  On
// PostgreSQL only when no other workstation has the table in an open
// transaction; the drop then keeps them out of it until the merge commits.
bool Run::beforeMany(const QString& table, qsizetype incoming)
{
    constexpr qsizetype kMany = 20000;
    constexpr double kTimesHeld = 4;
    if (incoming < kMany || m_unindexed.contains(table.toLower()) ||
        plain_indexes::holdsAtLeast(m_db, table, qint64(double(incoming) / kTimesHeld) + 1))
        return true;
    plain_indexes::Set set;
    QString e;
    if (!plain_indexes::of(m_db, {m_db.tableSql(table)}, &set, &e))
        return fail(e);
    // Another workstation in the table: the rows go in along the indexes.
    if (set.isEmpty() || !plain_indexes::takeAlone(m_db, table))
        return true;
    if (!plain_indexes::drop(m_db, set, &e))
        return fail(e);
    m_unindexed.insert(table.toLower());
    m_dropped.names += set.names;
    m_dropped.definitions += set.definitions;
    return true;
}

bool Run::buildIndexes()
{
    QString e;
    return plain_indexes::build(m_db, m_dropped, &e) || fail(e);
}

// On the server, the indexes dropped go up once the rows are committed,
// several at once on connections of their own: in the merge's transaction
// they would be built one after another.  The merge is done by then; an
// index that could not be built is built by the next start of the program.
void Run::buildIndexesApart()
{
    QString e;
    plain_indexes::buildApart(m_db, m_dropped, &e);
}

// Incoming rows into a table of ours (`many`: as many rows as a unit
// brings, on PostgreSQL by COPY).  A row holding a long value (its source
// row's id after its values: pick()) goes in on its own (writeLong).
bool Run::writeIncoming(const QString& table, const QStringList& names, const QList<QVariantList>& rows, bool many)
{
    qsizetype longs = 0;
    for (const QVariantList& r : rows)
        longs += r.size() > names.size() ? 1 : 0;
    // Mostly none long: the rows as they are.
    QList<QVariantList> whole;
    for (qsizetype r = 0; longs > 0 && r < rows.size(); ++r)
        if (rows[r].size() == names.size())
            whole << rows[r];
    const QList<QVariantList>& plain = longs > 0 ? whole : rows;
    QString e;
    if (!plain.isEmpty() && !(many ? writeRows(m_db, table, names, plain, &e) : plat::insertRows(m_db, table, names, plain, &e)))
        return fail(e);
    if (longs == 0)
        return true;
    // SQLite: the pages of the long values go to the log through a small
    // page cache; ours would keep them, up to its size (the pages it held
    // before are read again when needed).
    const bool sqlite = m_db.backend() == plat::Backend::Sqlite;
    QVariant cache;
    if (sqlite &&
        (!m_db.scalar(QStringLiteral("PRAGMA main.cache_size"), {}, &cache) || !m_db.exec(QStringLiteral("PRAGMA main.cache_size = -2048"))))
        return fail(m_db.lastError());
    bool written = true;
    for (qsizetype r = 0; written && r < rows.size(); ++r)
        written = rows[r].size() == names.size() || writeLong(table, names, rows[r]);
    if (sqlite && !m_db.exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(cache.toLongLong())) && written)
        return fail(m_db.lastError());
    return written;
}

// A row holding long values into a table of ours, each long value taken
// from the source row a part at a time: on PostgreSQL the row's line of
// COPY sent a part at a time as the parts come (readInParts()); on SQLite
// (the source a file attached to ours: attachSource()) copied by the
// statement itself.
bool Run::writeLong(const QString& table, const QStringList& names, QVariantList row)
{
    const QVariant id = row.takeLast();
    // Which values are long, by the source.
    QHash<QString, plat::ColumnKind> kinds;
    for (const plat::ColumnInfo& i : m_src.columns(table))
        kinds.insert(i.name.toLower(), i.kind);
    QList<int> candidates;
    QStringList lengths;
    for (int i = 0; i < names.size(); ++i)
        if (row[i].isNull() && mayBeLong(kinds.value(names[i], plat::ColumnKind::Other))) {
            candidates << i;
            lengths << QStringLiteral("length(%1)").arg(m_src.columnSql(names[i]));
        }
    QSet<int> longs;  // the values long (SQLite: every candidate, copied whole)
    if (m_db.backend() == plat::Backend::Sqlite) {
        for (int c : std::as_const(candidates))
            longs.insert(c);
    } else if (!candidates.isEmpty()) {
        plat::Rows len;
        if (!m_src.select(QStringLiteral("select %1 from %2 where %3").arg(lengths.join(QStringLiteral(", ")), m_src.tableSql(table), rowIdIs(m_src)),
                          {id}, &len))
            return fail(m_src.lastError());
        for (int c = 0; c < candidates.size() && len.size() == 1; ++c)
            if (len.value(0, c).toLongLong() > kLongValue)
                longs.insert(candidates[c]);
    }
    if (m_db.backend() == plat::Backend::Sqlite) {
        // The row as the source's row read by a select, so that the engine
        // holds each long value as it reads it and as it makes the row, and
        // no copy of it besides (a value in a subquery is copied into the row).
        QStringList values;
        QVariantList binds;
        for (int i = 0; i < names.size(); ++i) {
            if (longs.contains(i)) {
                values << QStringLiteral("s.%1").arg(m_db.columnSql(names[i]));
            } else {
                values << QStringLiteral("?");
                binds << row[i];
            }
        }
        binds << id;
        QStringList columns;
        for (const QString& n : names)
            columns << m_db.columnSql(n);
        if (!m_db.exec(QStringLiteral("insert into %1 (%2) select %3 from %4.%5 s where s.rowid = ?")
                           .arg(m_db.tableSql(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), kAttached,
                                m_db.tableSql(table)),
                       binds))
            return fail(m_db.lastError());
        if (m_db.lastAffected() != 1)
            return fail(QStringLiteral("%1: a row read before is gone").arg(table));
        return true;
    }
    plat::CopyIn in(m_db, table, names);
    if (!in.ok())
        return fail(m_db.lastError());
    QByteArray part;
    const auto send = [&](bool last) {
        if (!last && part.size() < kLongPart)
            return true;
        const bool sent = in.addPart(part);
        part.clear();
        return sent;
    };
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            part += '\t';
        if (!longs.contains(i)) {
            plat::appendCopyValue(&part, row[i]);
            continue;
        }
        const bool bytes = kinds.value(names[i]) == plat::ColumnKind::Blob;
        if (bytes)
            part.append("\\\\x", 3);
        QString e;
        bool sent = true;
        if (!readInParts(m_src, table, names[i], bytes, id,
                         [&](QByteArrayView read) {
                             if (bytes)
                                 part += read.toByteArray().toHex();
                             else
                                 plat::appendCopyText(&part, read);
                             return (sent = send(false));
                         },
                         &e))
            return fail(sent ? e : m_db.lastError());
    }
    part += '\n';
    if (!send(true) || !in.finish())
        return fail(m_db.lastError());
    return true;
}

// A row as compared when a long value decides (the row's id after its
// values: pick()): each long value, read as NULL, put back as a digest of
// its content, the id taken off.  Which of its NULLs hold a value is asked
// of the row by a test that reads no value (SQLite reads a text whole for
// anything but its type).
bool Run::withContent(plat::Db& db, const QString& table, const QStringList& names, QVariantList* row)
{
    if (row->size() <= names.size())
        return true;
    const QVariant id = row->takeLast();
    QHash<QString, plat::ColumnKind> kinds;
    for (const plat::ColumnInfo& i : db.columns(table))
        kinds.insert(i.name.toLower(), i.kind);
    const bool sqlite = db.backend() == plat::Backend::Sqlite;
    QList<int> candidates;
    QStringList held;
    for (int i = 0; i < names.size(); ++i)
        if ((*row)[i].isNull() && mayBeLong(kinds.value(names[i], plat::ColumnKind::Other))) {
            candidates << i;
            held << (sqlite ? QStringLiteral("typeof(%1) <> 'null'") : QStringLiteral("%1 is not null")).arg(db.columnSql(names[i]));
        }
    if (candidates.isEmpty())
        return true;
    plat::Rows there;
    if (!db.select(QStringLiteral("select %1 from %2 where %3").arg(held.join(QStringLiteral(", ")), db.tableSql(table), rowIdIs(db)), {id},
                   &there))
        return fail(db.lastError());
    if (there.size() != 1)
        return fail(QStringLiteral("%1: a row read before is gone").arg(table));
    for (int c = 0; c < candidates.size(); ++c) {
        if (!there.value(0, c).toBool())
            continue;
        const QString& column = names[candidates[c]];
        QString digest;
        if (!digestOf(db, table, column, kinds.value(column) == plat::ColumnKind::Blob, id, &digest))
            return false;
        (*row)[candidates[c]] = digest;
    }
    return true;
}

// A long value's content as a text of its size in bytes and the SHA-256 of
// its bytes (a text's UTF-8), the same for the same value on either engine:
// on the server as the server takes them, here read a part at a time
// (readInParts()).  The text starts with a control character, as NULL's
// does (canonical()), apart from every text an operator enters.
bool Run::digestOf(plat::Db& db, const QString& table, const QString& column, bool bytes, const QVariant& id, QString* digest)
{
    qint64 size = 0;
    QByteArray sum;
    if (db.backend() == plat::Backend::Postgres) {
        // The server's own digest of the same bytes: the value unpacked
        // once and none of it sent.
        plat::Rows r;
        if (!db.select(QStringLiteral("select octet_length(b), sha256(b) from (select %1 as b from %2 where %3 offset 0) s")
                           .arg(serverBytes(db, column, bytes), db.tableSql(table), rowIdIs(db)),
                       {id}, &r))
            return fail(db.lastError());
        if (r.size() != 1)
            return fail(QStringLiteral("%1: a row read before is gone").arg(table));
        size = r.value(0, 0).toLongLong();
        sum = r.value(0, 1).toByteArray();
    } else {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QString e;
        const auto add = [&](QByteArrayView part) {
            hash.addData(part);
            size += part.size();
            return true;
        };
        if (!readInParts(db, table, column, bytes, id, add, &e))
            return fail(e);
        sum = hash.result();
    }
    *digest = QStringLiteral("\x02%1:%2").arg(size).arg(QString::fromLatin1(sum.toHex()));
    return true;
}

// A bill's signature() with its long values read (withContent): the bill
// on `db`, its rows as read from there.
bool Run::contentSignature(plat::Db& db, const Unit& u, QList<QVariantList> header, QList<QVariantList> lines, const Columns& hc,
                           const Columns& lc, QString* text)
{
    for (QVariantList& r : header)
        if (!withContent(db, u.header, hc.names, &r))
            return false;
    for (QVariantList& r : lines)
        if (!withContent(db, u.lines, lc.names, &r))
            return false;
    *text = signature(header, lines, hc, lc);
    return true;
}

bool Run::selectIn(plat::Db& db, const QString& table, const QString& column, const QVariantList& values, plat::Rows* rows)
{
    const QString t = db.tableSql(table), c = db.columnSql(column), read = columnsRead(db, table, false);
    for (qsizetype at = 0; at < values.size(); at += 500) {
        const QVariantList binds = values.mid(at, 500);
        QStringList marks(binds.size(), QStringLiteral("?"));
        plat::Rows chunk;
        if (!db.select(QStringLiteral("select %4 from %1 where %2 in (%3)").arg(t, c, marks.join(u','), read), binds, &chunk))
            return fail(db.lastError());
        rows->append(chunk);
    }
    return true;
}

bool Run::masters(const Master& m)
{
    const QString table = QLatin1String(m.table), key = QLatin1String(m.key);
    if (!m_src.tableExists(table) || !m_db.tableExists(table))
        return true;
    plat::Rows in;
    if (!m_src.selectMany(QStringLiteral("select %2 from %1").arg(m_src.tableSql(table), columnsRead(m_src, table, false)), {}, &in))
        return fail(m_src.lastError());
    const Columns c = common(m_db, table, in, key);
    if (c.number < 0)
        return true;
    plat::Rows ours;
    if (!m_db.select(QStringLiteral("select %2 from %1").arg(m_db.tableSql(table), columnsRead(m_db, table, false)), {}, &ours))
        return fail(m_db.lastError());
    // Ours by key (a NULL key of ours keeps nothing out), each row's values;
    // empty for a key an incoming row has taken.
    QHash<QString, QVariantList> have;
    const Columns oc = common(m_db, table, ours, key);
    for (qsizetype r = 0; r < ours.size(); ++r) {
        const QVariant k = ours.value(r, oc.index[oc.number]);
        if (!k.isNull())
            have.insert(fold(k), pick(ours, r, oc));
    }
    QList<QVariantList> rows;
    for (qsizetype r = 0; r < in.size(); ++r) {
        const QVariant k = in.value(r, c.index[c.number]);
        if (k.isNull() || k.toString().isEmpty())
            continue;
        const QString f = fold(k);
        auto it = have.constFind(f);
        if (it != have.constEnd()) {
            QVariantList mine = *it, theirs = pick(in, r, c);
            bool same = !mine.isEmpty() && cellsOf(oc.names, mine) == cellsOf(c.names, theirs);
            // Long values are read, a part at a time, only when all else is
            // the same.
            if (same && (mine.size() > oc.names.size() || theirs.size() > c.names.size())) {
                if (!withContent(m_db, table, oc.names, &mine) || !withContent(m_src, table, c.names, &theirs))
                    return false;
                same = cellsOf(oc.names, mine) == cellsOf(c.names, theirs);
            }
            if (!same)
                out.kept << KeptMaster{table, k.toString()};
            continue;
        }
        have.insert(f, QVariantList());
        rows << pick(in, r, c);
    }
    if (!writeIncoming(table, c.names, rows, false))
        return false;
    out.rows += rows.size();
    return true;
}

void Run::remap(const QString& table, const plat::Rows& rows, const Columns& c, QList<QVariantList>* values)
{
    Q_UNUSED(rows);
    for (const Reference& ref : kReferences) {
        if (!same(table, ref.table))
            continue;
        const auto placed = m_placed.constFind(QString::fromLatin1(ref.header));
        if (placed == m_placed.constEnd() || placed->renamed.isEmpty())
            continue;
        const int col = int(c.names.indexOf(QString::fromLatin1(ref.column)));
        if (col < 0)
            continue;
        for (QVariantList& v : *values) {
            const auto to = placed->renamed.constFind(placedKey(*placed, v[col].toString()));
            if (to != placed->renamed.constEnd())
                v[col] = *to;
        }
    }
}

bool Run::joinSlips(const Unit& u, const Columns& c, QList<QVariantList>* rows)
{
    const settlement::Side* side = slipSide(u.header);
    if (!side || c.number < 0)
        return true;
    const int billAt = int(c.names.indexOf(side->billColumn.toLower()));
    if (billAt < 0)
        return true;
    // The tables a row may name its bill in: the bills, then the returns
    // (a return settled on its own number).
    const QStringList tables = {side->billTable, side->returnTable};

    // Each bill named: its number in ours, and whether it wrote its own
    // receipt; none when it neither came over nor is ours.
    struct Bill {
        QString number;
        bool ownReceipt = false;
    };
    QHash<QString, std::optional<Bill>> bills;  // by the number as the row names it
    QVariantList unknown;
    for (const QVariantList& v : std::as_const(*rows)) {
        const QString named = v[billAt].toString();
        if (bills.contains(named))
            continue;
        std::optional<Bill>& b = bills[named];
        for (const QString& t : tables) {
            const auto placed = m_placed.constFind(t.toLower());
            if (placed == m_placed.constEnd())
                continue;
            if (const QString key = placedKey(*placed, named); !key.isEmpty()) {
                b = Bill{placed->number.value(key), placed->ownReceipt.contains(key)};
                break;
            }
        }
        if (!b && !named.isEmpty())
            unknown << v[billAt];
    }
    // Bills outside the range: the same bill in ours, by number, date and
    // party, joins them.
    for (const QString& t : tables) {
        if (unknown.isEmpty())
            break;
        if (!m_src.tableExists(t) || !m_db.tableExists(t))
            continue;
        // Theirs as the source finds them by the numbers named, ours as ours
        // finds those.
        plat::Rows theirs, ours;
        if (!selectIn(m_src, t, QStringLiteral("code"), unknown, &theirs))
            return false;
        const int code = theirs.column(QStringLiteral("code")), subKind = theirs.column(kSubKind);
        QHash<QString, qsizetype> theirsAt;  // number as the source folds it -> its row
        QVariantList theirCodes;
        for (qsizetype r = 0; r < theirs.size() && code >= 0; ++r)
            if (!theirsAt.contains(sourceFold(theirs.value(r, code).toString()))) {
                theirsAt.insert(sourceFold(theirs.value(r, code).toString()), r);
                theirCodes << theirs.value(r, code);
            }
        if (!selectIn(m_db, t, QStringLiteral("code"), theirCodes, &ours))
            return false;
        const auto key = [&](const plat::Rows& r, qsizetype row) {
            const int date = r.column(QStringLiteral("date1")), party = r.column(side->partnerColumn);
            return canonical(date < 0 ? QVariant() : r.value(row, date), true) + QChar(0x1f) +
                   fold(party < 0 ? QString() : r.value(row, party).toString());
        };
        QHash<QString, std::pair<QString, QString>> ourKey;  // number -> (key, spelled)
        const int ourCode = ours.column(QStringLiteral("code"));
        for (qsizetype r = 0; r < ours.size() && ourCode >= 0; ++r)
            ourKey.insert(fold(ours.value(r, ourCode)), {key(ours, r), ours.value(r, ourCode).toString()});
        // A number found among the bills is not looked for among the returns.
        QVariantList rest;
        for (const QVariant& n : std::as_const(unknown)) {
            const auto at = theirsAt.constFind(sourceFold(n.toString()));
            if (at == theirsAt.constEnd()) {
                rest << n;
                continue;
            }
            const auto it = ourKey.constFind(fold(theirs.value(*at, code)));
            if (it != ourKey.constEnd() && it->first == key(theirs, *at))
                bills[n.toString()] =
                    Bill{it->second, bill::writesOwnReceipt(t, subKind < 0 ? QString() : theirs.value(*at, subKind).toString())};
        }
        unknown = rest;
    }

    // A payment or receipt comes whole or not at all; those left out are
    // listed by number, each with the bills it names that are not here.
    QMap<QString, NotMerged> left;  // its key (billKey) -> its entry
    for (const QVariantList& v : std::as_const(*rows)) {
        if (bills.value(v[billAt].toString()))
            continue;
        const QString n = billKey(u, v[c.number].toString());
        auto it = left.find(n);
        if (it == left.end())
            it = left.insert(n, NotMerged{maintenance::kindName(u.header, {}), v[c.number].toString(), {}});
        const QString named = v[billAt].toString();
        if (!it->bills.contains(named))
            it->bills << named;
    }
    for (const NotMerged& n : std::as_const(left))
        out.notMerged << n;
    QList<QVariantList> kept;
    for (const QVariantList& v : std::as_const(*rows)) {
        if (left.contains(billKey(u, v[c.number].toString())))
            continue;
        QVariantList row = v;
        const Bill b = *bills.value(v[billAt].toString());
        // A bill's own receipt row carries the bill's number as its own.
        if (bill::isOwnReceipt(b.ownReceipt, v[c.number].toString(), v[billAt].toString()))
            row[c.number] = b.number;
        row[billAt] = b.number;
        kept << row;
    }
    *rows = std::move(kept);
    return true;
}

void Run::moveStock(const QString& lineTable, const Columns& c, const QList<QVariantList>& lines)
{
    const int goods = int(c.names.indexOf(QStringLiteral("wz_code")));
    const int num = int(c.names.indexOf(QStringLiteral("wz_num")));
    const int type1 = int(c.names.indexOf(QStringLiteral("type1")));
    if (goods < 0 || num < 0)
        return;
    for (const stock_moves::Move& m : stock_moves::moves()) {
        if (m.lineTable.compare(lineTable, Qt::CaseInsensitive) != 0)
            continue;
        const int store = int(c.names.indexOf(m.storeColumn.toLower()));
        if (store < 0)
            continue;
        for (const QVariantList& v : lines) {
            const QString code = v[goods].toString();
            if (code.isEmpty())
                continue;
            const QString kind = type1 < 0 ? QString() : v[type1].toString();
            if (m.lines == stock_moves::Move::Lines::SubKinds && !m.subKinds.contains(kind))
                continue;
            if (m.lines == stock_moves::Move::Lines::NoSubKind && !kind.isEmpty())
                continue;
            m_stock[{code, v[store].toString()}] += v[num].toDouble() * m.sign;
        }
    }
}

bool Run::unit(const Unit& u)
{
    if (!m_src.tableExists(u.header) || !m_db.tableExists(u.header))
        return true;
    const bool withLines = !u.lines.isEmpty() && m_src.tableExists(u.lines) && m_db.tableExists(u.lines);
    const auto in = [&](auto* read) {
        return [&, read](const QString& cols, const QString& from, const QString& to) { return read(m_src, u, cols, from, to); };
    };
    plat::Rows h;
    if (!readRange(u.header, in(&headerRead), &h))
        return false;
    if (h.isEmpty())
        return true;
    plat::Rows l;
    if (withLines && !readRange(u.lines, in(&linesRead), &l))
        return false;
    const Columns hc = common(m_db, u.header, h, u.number);
    const Columns lc = withLines ? common(m_db, u.lines, l, u.number) : Columns{};
    if (hc.number < 0)
        return true;
    QList<QVariantList> hv, lv;
    for (qsizetype r = 0; r < h.size(); ++r)
        hv << pick(h, r, hc);
    for (qsizetype r = 0; r < l.size(); ++r)
        lv << pick(l, r, lc);
    remap(u.header, h, hc, &hv);
    if (withLines)
        remap(u.lines, l, lc, &lv);
    if (!joinSlips(u, hc, &hv))
        return false;

    // The incoming bills by key (billKey), in the order first seen, each
    // with its number as first met; every incoming number as ours folds it.
    Placed& placed = m_placed[u.header.toLower()];
    QStringList keys;
    QHash<QString, QString> numberOf;
    QHash<QString, QList<int>> headerOf, linesOf;
    QSet<QString> incoming;
    for (int r = 0; r < hv.size(); ++r) {
        const QString n = hv[r][hc.number].toString();
        if (n.isEmpty())
            continue;
        const QString key = billKey(u, n);
        if (!headerOf.contains(key)) {
            keys << key;
            numberOf.insert(key, n);
            if (!placed.keyOf.contains(sourceFold(n)))
                placed.keyOf.insert(sourceFold(n), key);
        }
        headerOf[key] << r;
        incoming.insert(fold(n));
    }
    // A line goes with the header of its number as stored, else with the
    // one the source finds for it.
    if (withLines && lc.number >= 0)
        for (int r = 0; r < lv.size(); ++r) {
            const QString n = lv[r][lc.number].toString();
            linesOf[headerOf.contains(n) ? n : placed.keyOf.value(sourceFold(n), n)] << r;
        }

    // Ours: every number taken, and the bills of the numbers both have.
    plat::Rows taken;
    if (!m_db.selectMany(QStringLiteral("select %1 from %2").arg(m_db.columnSql(u.number), m_db.tableSql(u.header)), {}, &taken))
        return fail(m_db.lastError());
    QSet<QString> ours;
    for (qsizetype r = 0; r < taken.size(); ++r)
        ours.insert(fold(taken.value(r, 0)));
    QStringList clashes;  // keys
    for (const QString& key : keys)
        if (ours.contains(fold(numberOf.value(key))))
            clashes << key;
    // Our bills dated as the incoming bills whose numbers are taken: an
    // incoming bill equal to one of them but for the number came over before.
    // Their rows by number (folded), each with the long values it holds
    // still to be read; the numbers by signature() and as spelled.
    QHash<QString, QList<QVariantList>> ohBy, olBy;
    QHash<QString, QStringList> oursBySignature;
    QHash<QString, QString> spelled;
    if (!clashes.isEmpty()) {
        QVariantList days;
        QSet<QString> seenDays;
        const int dateAt = int(hc.names.indexOf(u.date.toLower()));
        for (const QString& key : clashes)
            for (int r : headerOf.value(key)) {
                const QVariant d = dateAt < 0 ? QVariant() : hv[r][dateAt];
                if (!d.isNull() && !seenDays.contains(canonical(d, true))) {
                    seenDays.insert(canonical(d, true));
                    days << plat::toDate(d);
                }
            }
        plat::Rows oh, ol;
        if (!selectOurs(u.header, u.date, days, &oh))
            return false;
        QVariantList ourNumbers;
        QSet<QString> seenNumbers;
        const int ohNumber = oh.column(u.number);
        for (qsizetype r = 0; r < oh.size() && ohNumber >= 0; ++r)
            if (!seenNumbers.contains(fold(oh.value(r, ohNumber)))) {
                seenNumbers.insert(fold(oh.value(r, ohNumber)));
                ourNumbers << oh.value(r, ohNumber);
            }
        if (withLines && !selectOurs(u.lines, u.number, ourNumbers, &ol))
            return false;
        // Ours read through the incoming columns, so both sides compare alike.
        const auto project = [this](const plat::Rows& rows, const QStringList& names, QHash<QString, QList<QVariantList>>* by,
                                QHash<QString, QString>* spelled, int numberAt) {
            QList<int> idx;
            for (const QString& n : names)
                idx << rows.column(n);
            const int longAt = rows.column(kLongColumn);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                QVariantList v;
                for (int i : idx)
                    v << (i < 0 ? QVariant() : rows.value(r, i));
                // A row holding a long value: its id (withContent()).
                if (longAt >= 0 && !rows.value(r, longAt).isNull())
                    v << rows.value(r, longAt);
                (*by)[fold(v[numberAt])] << v;
                if (spelled)
                    spelled->insert(fold(v[numberAt]), v[numberAt].toString());
            }
        };
        project(oh, hc.names, &ohBy, &spelled, hc.number);
        if (withLines && lc.number >= 0)
            project(ol, lc.names, &olBy, nullptr, lc.number);
        for (auto it = ohBy.constBegin(); it != ohBy.constEnd(); ++it)
            oursBySignature[signature(it.value(), olBy.value(it.key()), hc, lc)] << it.key();
    }
    // Our bill the same as the incoming one (its rows given): equal in every
    // column but the number, a long value by its content, read a part at a
    // time only where all else is equal.  Empty when there is none.
    QHash<QString, QString> ourContent;  // our number (folded) -> its signature with long values read
    const auto sameOfOurs = [&](const QList<QVariantList>& ih, const QList<QVariantList>& il, QString* number) {
        number->clear();
        const QStringList candidates = oursBySignature.value(signature(ih, il, hc, lc));
        QString theirs;
        const bool theirLong = holdsLong(ih, hc) || holdsLong(il, lc);
        for (const QString& f : candidates) {
            const QList<QVariantList>& oh = ohBy[f];
            const QList<QVariantList>& ol = olBy[f];
            if (theirLong || holdsLong(oh, hc) || holdsLong(ol, lc)) {
                if (theirs.isEmpty() && !contentSignature(m_src, u, ih, il, hc, lc, &theirs))
                    return false;
                auto mine = ourContent.constFind(f);
                if (mine == ourContent.constEnd()) {
                    QString text;
                    if (!contentSignature(m_db, u, oh, ol, hc, lc, &text))
                        return false;
                    mine = ourContent.insert(f, text);
                }
                if (*mine != theirs)
                    continue;
            }
            *number = spelled.value(f);
            return true;
        }
        return true;
    };

    QList<QVariantList> headerRows, lineRows;
    const int subKindAt = int(hc.names.indexOf(kSubKind));
    // By sub-kind: whether its bills wrote their own receipt row.
    QHash<QString, bool> writesOwnReceipt;
    for (const QString& key : keys) {
        const QString n = numberOf.value(key);
        const QString f = fold(n);
        // The bill's own kind, by its sub-kind.
        const QString subKind = subKindAt < 0 ? QString() : hv[headerOf.value(key).first()][subKindAt].toString();
        auto own = writesOwnReceipt.constFind(subKind);
        if (own == writesOwnReceipt.constEnd())
            own = writesOwnReceipt.insert(subKind, bill::writesOwnReceipt(u.header, subKind));
        if (*own)
            placed.ownReceipt.insert(key);
        // Taken in ours, or by an incoming bill placed before it that ours
        // takes for the same number: the same bill of ours is skipped, any
        // other bill takes the next number free.
        QString number = n;
        if (ours.contains(f)) {
            QList<QVariantList> ih, il;
            for (int r : headerOf.value(key))
                ih << hv[r];
            for (int r : linesOf.value(key))
                il << lv[r];
            QString same;
            if (!sameOfOurs(ih, il, &same))
                return false;
            if (!same.isEmpty()) {
                // The rows naming it name ours.
                if (fold(same) != f)
                    placed.renamed.insert(key, same);
                placed.number.insert(key, same);
                ++out.skipped;
                continue;
            }
            // Another bill under that number: the next number free in both.
            QString next = n;
            for (int tries = 0;; ++tries) {
                const QString candidate = TgrobalsForm::codenext(next);
                next = candidate.isEmpty() ? n + QStringLiteral("-%1").arg(tries + 2) : candidate;
                const QString nf = fold(next);
                if (!ours.contains(nf) && !incoming.contains(nf))
                    break;
            }
            number = next;
            placed.renamed.insert(key, number);
            const QString kind = maintenance::kindName(u.header, subKind);
            out.renumbered << Renumbered{kind.isEmpty() ? u.kind : kind, n, number};
        }
        placed.number.insert(key, number);
        const QString nf = fold(number);
        ours.insert(nf);
        // Each row keeps its number as stored when ours takes it for the
        // bill's; it is given the bill's number otherwise (renumbered).
        const auto take = [&](QList<QVariantList>* to, QVariantList&& row, int at) {
            *to << std::move(row);
            if (fold(to->last()[at]) != nf || number != n)
                to->last()[at] = number;
        };
        for (int r : headerOf.value(key))
            take(&headerRows, std::move(hv[r]), hc.number);
        // Each row belongs to one bill alone: moved, not copied.
        for (int r : linesOf.value(key))
            take(&lineRows, std::move(lv[r]), lc.number);
        ++out.bills;
    }
    if (!beforeMany(u.header, headerRows.size()) || (!lineRows.isEmpty() && !beforeMany(u.lines, lineRows.size())))
        return false;
    if (!writeIncoming(u.header, hc.names, headerRows, true) || !writeIncoming(u.lines, lc.names, lineRows, true))
        return false;
    out.rows += headerRows.size() + lineRows.size();
    if (withLines)
        moveStock(u.lines, lc, lineRows);
    return true;
}

bool Run::stock()
{
    // The pairs as the database tells them apart (letters folded as it
    // folds them), each spelled as first met.  Moves that net to nothing
    // write no row: a row of 0 and none are the same stock
    // (stock_moves::sameStock).
    struct Pair {
        QString code, store;
        double num = 0;
        bool moves = false;
    };
    QMap<std::pair<QString, QString>, Pair> pairs;
    QMap<std::pair<QString, QString>, double> byKey;
    for (auto it = m_stock.constBegin(); it != m_stock.constEnd(); ++it)
        byKey.insert(it.key(), it.value());
    for (auto it = byKey.constBegin(); it != byKey.constEnd(); ++it) {
        Pair& p = pairs[{fold(it.key().first), fold(it.key().second)}];
        if (p.code.isEmpty() && p.store.isEmpty()) {
            p.code = it.key().first;
            p.store = it.key().second;
        }
        p.num += it.value();
        p.moves = p.moves || it.value() != 0;
    }
    QList<const Pair*> moved;
    for (const Pair& p : std::as_const(pairs))
        if (p.moves)
            moved << &p;
    // All pairs by one statement, each added atomically to its one stock
    // row, taken in goods-code order as every save takes them; a new row
    // takes the goods' name, model and unit (empty for goods the master
    // lacks).  The pairs travel as bound values.
    if (moved.isEmpty())
        return true;
    QList<QVariantList> rows;
    rows.reserve(moved.size());
    for (const Pair* p : std::as_const(moved))
        rows << QVariantList{p->code, p->store.isNull() ? QVariant() : QVariant(p->store), p->num};
    QVariantList binds;
    const QString pairsSql = plat::boundRows(m_db, {QStringLiteral("wz_code"), QStringLiteral("store"), QStringLiteral("n")},
                                                   {false, false, true}, rows, &binds);
    const QString sql =
        QStringLiteral("with g as (%1) "
                       "insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                       "select g.wz_code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), g.store, g.n "
                       "from g left join (%2) w on w.fcode = %3 where true order by g.wz_code, g.store "
                       "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + excluded.num")
            .arg(pairsSql,
                 masters::firstRows(m_db, QStringLiteral("wzdm"), {QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units")},
                                    QStringLiteral("select wz_code from g")),
                 masters::folded(m_db, QStringLiteral("g.wz_code")));
    if (!m_db.exec(sql, binds))
        return fail(m_db.lastError().isEmpty() ? QStringLiteral("kc_name_all") : m_db.lastError());
    return true;
}

}  // namespace

Class classOf(const QString& table)
{
    const schema::Table* t = schema::find(table);
    if (t && t->isTemplate)
        return Class::NotMerged;
    for (const Master& m : kMasters)
        if (same(table, m.table))
            return Class::Master;
    for (const char* n : kOtherMoney)
        if (same(table, n))
            return Class::OtherMoney;
    for (const bill::KindEntry& e : bill::kinds()) {
        if (e.kind->rows.isSet()) {
            if (table.compare(e.kind->headerTable, Qt::CaseInsensitive) == 0)
                return Class::Slip;
        } else if (table.compare(e.kind->headerTable, Qt::CaseInsensitive) == 0 ||
                   table.compare(e.kind->lineTable, Qt::CaseInsensitive) == 0) {
            return Class::Bill;
        }
    }
    for (const char* n : kNotMerged)
        if (same(table, n))
            return Class::NotMerged;
    return Class::Unknown;
}

bool findSource(plat::Db& live, plat::ConnectionSettings* source)
{
    const QString file = backup_restore::mergeSourceFile(live);
    if (QFile::exists(file)) {
        *source = plat::ConnectionSettings{};
        source->backend = plat::Backend::Sqlite;
        source->sqliteFile = file;
        source->readOnly = true;
        return true;
    }
    if (live.backend() == plat::Backend::Sqlite)
        return false;
    *source = backup_restore::mergeSource(live);
    source->readOnly = true;
    QVariant have;
    return live.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {source->database}, &have) &&
           have.toInt() > 0;
}

int stepCount() { return int(std::size(kMasters)) + int(units().size()) + 1; }

// A server source's selects read by COPY on connections of their own,
// each in the snapshot of `src`'s open read.  Nothing read ahead when the
// snapshot cannot be shared: the merge reads on `src` itself.
void readAheadOnServer(plat::Db& src, const QDate& from, const QDate& to, std::optional<ReadAhead>* ahead)
{
    QVariant id;
    static const QRegularExpression snapshotId(QStringLiteral("^[0-9A-F]+(-[0-9A-F]+)+$"));
    if (!src.scalar(QStringLiteral("select pg_catalog.pg_export_snapshot()"), {}, &id) || !snapshotId.match(id.toString()).hasMatch())
        return;
    // A table with a column COPY's text is not read back for is left to the
    // merge's own connection.
    const QList<AheadRead> reads = unitReads(src, kFromSetting, kToSetting, [&](const QString& table, const QString& sql) {
        QStringList names;
        QList<plat::ColumnKind> kinds;
        if (!copyKinds(src, table, &names, &kinds))
            return AheadRead::Read();
        return AheadRead::Read([sql, names, kinds](plat::Db& reader, plat::Rows* rows) {
            *rows = plat::Rows(names);
            return plat::copyOut(reader, sql, kinds, rows);
        });
    });
    const plat::ConnectionSettings settings = src.settings();
    // The id is the server's own, of the form it checked above.
    const QString take = QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(id.toString());
    ahead->emplace(
        [settings, take, from, to](plat::Db& reader) {
            return reader.open(settings) && reader.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")) && reader.exec(take) &&
                   setRange(reader, from, to);
        },
        reads);
}

Outcome run(TgrobalsForm& g, const plat::ConnectionSettings& source, const QDate& from, const QDate& to,
            const std::function<void(int)>& step)
{
    Outcome out;
    // A SQLite source is taken as a backup is: a file cut short is damaged
    // (its missing end would read as zeros) ...
    if (source.backend == plat::Backend::Sqlite) {
        if (const QString cut = backup_restore::cutShort(source.sqliteFile); !cut.isEmpty()) {
            out.error = out.reason = backup_restore::damaged() + u'\n' + cut;
            return out;
        }
    }
    plat::Db src(QStringLiteral("merge_source_%1").arg(++g_connections));
    if (!src.open(source)) {
        out.error = src.lastError();
        return out;
    }
    plat::Db& db = g.db();
    // A SQLite source's pages are read about once each: a small cache does
    // (a long value's pages would fill a large one).
    if (source.backend == plat::Backend::Sqlite && !src.exec(QStringLiteral("PRAGMA cache_size=-8192"))) {
        out.error = src.lastError();
        return out;
    }
    // A SQLite file is read ahead from the start, its check beside it.
    std::optional<ReadAhead> ahead;
    if (source.backend == plat::Backend::Sqlite && QFile::exists(source.sqliteFile)) {
        const QVariantList range{from, to};
        const QString mark = QStringLiteral("?");
        const QList<AheadRead> reads = unitReads(src, mark, mark, [range](const QString&, const QString& sql) {
            return AheadRead::Read([sql, range](plat::Db& reader, plat::Rows* rows) { return reader.selectMany(sql, range, rows); });
        });
        const QString file = source.sqliteFile;
        ahead.emplace(
            [file](plat::Db& reader) {
                plat::ConnectionSettings s;
                s.sqliteFile = file;
                s.readOnly = true;
                // Each page is read once: a small cache does.
                return reader.open(s) && reader.exec(QStringLiteral("PRAGMA cache_size=-8192")) && reader.exec(QStringLiteral("BEGIN"));
            },
            reads);
    }
    // ... and every value fits its column.
    if (source.backend == plat::Backend::Sqlite) {
        QString misfit;
        if (!backup_restore::misfit(src, db, &misfit, &out.error))
            return out;
        if (!misfit.isEmpty()) {
            out.error = out.reason = backup_restore::damaged() + u'\n' + misfit;
            return out;
        }
    }
    // The source is read as one state: a read transaction over every step.
    src.exec(source.backend == plat::Backend::Sqlite ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    // A server source is read ahead from here, in the read's own snapshot.
    if (source.backend == plat::Backend::Postgres)
        readAheadOnServer(src, from, to, &ahead);
    // Numbers and codes are told apart as ours compares them; the source's
    // rows naming a bill find it as the source compares them.
    plat::Folding folding = plat::Folding::EveryLetter, sourceFolding = plat::Folding::EveryLetter;
    if (!plat::foldingOf(src, &sourceFolding)) {
        out.error = src.lastError();
        return out;
    }
    // SQLite: the source file beside ours on our connection (attached
    // outside a transaction), for the long values.
    bool attached = false;
    const auto detach = qScopeGuard([&] {
        if (attached)
            db.exec(QStringLiteral("DETACH DATABASE %1").arg(kAttached));
    });
    if (db.backend() == plat::Backend::Sqlite && source.backend == plat::Backend::Sqlite) {
        QUrl file = QUrl::fromLocalFile(source.sqliteFile);
        file.setQuery(QStringLiteral("mode=ro"));
        if (!db.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kAttached), {file.toString()})) {
            out.error = db.lastError();
            return out;
        }
        attached = true;
    }
    if (!plat::foldingOf(db, &folding) || !db.begin()) {
        out.error = db.lastError();
        return out;
    }
    Run r(g, src, from, to, ahead ? &*ahead : nullptr, folding, sourceFolding);
    int done = 0;
    bool ok = true;
    for (const Master& m : kMasters) {
        ok = r.masters(m);
        if (!ok)
            break;
        if (step)
            step(++done);
    }
    if (ok)
        for (const Unit& u : units()) {
            ok = r.unit(u);
            if (!ok)
                break;
            if (step)
                step(++done);
        }
    if (ok)
        ok = r.stock();
    const bool server = db.backend() == plat::Backend::Postgres;
    if (ok && !server)
        ok = r.buildIndexes();
    if (ok) {
        backup_restore::reachPoint(QStringLiteral("merge-written"));
        ok = db.commit();
        if (!ok)
            r.error = db.lastError();
    }
    src.exec(QStringLiteral("ROLLBACK"));
    if (ok && server) {
        backup_restore::reachPoint(QStringLiteral("merge-committed"));
        r.buildIndexesApart();
    }
    if (!ok) {
        if (db.inTransaction())
            db.rollback();
        out.error = r.error;
        return out;
    }
    if (step)
        step(++done);
    out = r.out;
    out.ok = true;
    return out;
}

}  // namespace merge
