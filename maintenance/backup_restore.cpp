#include "maintenance/backup_restore.h"

#include "core/backup.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/schema.h"
#include "maintenance/archive_rows.h"
#include "maintenance/backup_keys.h"
#include "maintenance/plain_indexes.h"
#include "platform/file_cause.h"
#include "platform/pg_copy.h"
#include "platform/sessions.h"
#include "platform/sqldb.h"
#include "platform/sqlite_text.h"
#include "platform/workdir.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <future>
#include <thread>
#include <vector>

namespace backup_restore {

namespace {

QAtomicInt g_connections;
std::function<void(const QString&)> g_hook;

QString connectionName(const char* what) { return QStringLiteral("restore_%1_%2").arg(QLatin1String(what)).arg(++g_connections); }

// Has a SQLite connection's NOCASE fold as another's does (plat::foldingOf):
// every letter, or A to Z only (a file whose text indexes are still in that
// order: sqlite_text.h).
bool foldAs(plat::Db& db, plat::Folding folding, QString* error)
{
    return folding == plat::Folding::EveryLetter ? plat::registerSqliteText(db.handle(), error)
                                                 : plat::foldNocaseAsciiOnly(db.handle(), error);
}

// A message and, on a line of its own below it, what the check found, in
// the program's words.
QString refusal(const QString& message, const QString& detail)
{
    return detail.isEmpty() ? message : message + u'\n' + detail;
}

// What the operator is told where a database or a tool said why in its own
// words: `told`, the words going to the log.
QString toldFor(const QString& told, const QString& said)
{
    qWarning().noquote() << "restore:" << told << "|" << said;
    return told;
}

// What the operator is told when the database refused a load: rows of
// `table` it would not take (two rows with one key, a value it refuses) as
// damage of the file, a lock held elsewhere as such, anything else as a
// failed statement.  The database's own words go to the log only.
QString refusedLoad(const plat::Db& db, const QString& table = QString())
{
    qWarning().noquote() << "restore:" << table << db.lastError();
    const QString code = db.lastErrorCode();
    if (db.lockTimedOut())
        return QStringLiteral("其他工作站正在使用数据库,数据恢复未能进行,请稍后再试");
    // A full disk and the like: where the database lies, and why.
    if (const QString cause = plat::dbCause(db); !cause.isEmpty())
        return db.backend() == plat::Backend::Sqlite
                   ? plat::fileReason(QStringLiteral("文件夹"), QFileInfo(db.settings().sqliteFile).absolutePath(), cause)
                   : plat::fileReason(QStringLiteral("数据库服务器"), db.settings().host, cause);
    if (!table.isEmpty()) {
        bool duplicate = false, refused = false;
        if (db.backend() == plat::Backend::Postgres) {
            duplicate = code == u"23505";  // unique_violation
            refused = code.startsWith(QStringLiteral("22")) || code.startsWith(QStringLiteral("23"));
        } else {
            // SQLITE_CONSTRAINT_UNIQUE, _PRIMARYKEY; any other constraint, a mismatch
            const int c = code.toInt();
            duplicate = c == 2067 || c == 1555;
            refused = (c & 0xff) == 19 || (c & 0xff) == 20;
        }
        if (duplicate)
            return refusal(damaged(), QStringLiteral("表 %1 有重复的记录").arg(table));
        if (refused)
            return refusal(damaged(), QStringLiteral("表 %1 的数据不能载入").arg(table));
    }
    return msg::dbError();
}

// The header of a SQLite file: its first 100 bytes (fewer when it is
// shorter; empty when it cannot be read).  Read before any connection opens
// the file: while one holds it, it is SQLite's alone.
QByteArray headerOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
}

bool isSqliteHeader(const QByteArray& header) { return header.startsWith(QByteArray("SQLite format 3\0", 16)); }

// Whether a SQLite file of `size` bytes whose first bytes are `header` is
// as long as its header says: a database is a whole number of pages and,
// where the header's page count is in force (the SQLite that last changed
// the file kept it: the change counter and the count's own are one), at
// least that many.  SQLite reads the part of a page past the end as zeros
// and its checks pass such a file: a backup cut short would come back
// with its last values altered.  A page size SQLite would not open with is
// left to SQLite.
bool wholePages(const QByteArray& header, qint64 size)
{
    if (header.size() < 100)
        return false;
    qint64 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return true;
    if (size % pageSize != 0)
        return false;
    const qint64 count = qFromBigEndian<quint32>(header.constData() + 28);
    const bool inForce = count != 0 && header.mid(24, 4) == header.mid(92, 4);
    return !inForce || size >= count * pageSize;
}

// Our stored tables: every table of the schema but the templates.
QList<const schema::Table*> storedTables()
{
    QList<const schema::Table*> list;
    for (const schema::Table& t : schema::tables())
        if (!t.isTemplate)
            list << &t;
    return list;
}

// The first stored table of ours that a backup lacks, or empty.  Every one
// is required but those the start-up upgrade makes, which a backup of an
// older database may lack (the restore leaves them empty, as the upgrade
// of that database would have made them).
QString missingTable(const QStringList& tables)
{
    static const QStringList madeByUpgrade = TgrobalsForm::upgradeTables();
    for (const schema::Table* t : storedTables())
        if (!tables.contains(t->name) && !madeByUpgrade.contains(t->name, Qt::CaseInsensitive))
            return t->name;
    return {};
}

// A column the table may hold: one of the schema's or one the live table has
// (columns the start-up upgrade added to older databases).
bool knownColumn(plat::Db& live, const schema::Table& t, const QString& column)
{
    return schema::findColumn(t, column) || live.columnExists(t.name, column);
}

// The columns of a table of a SQLite file, every one `select *` gives, in
// its order, and whether its values are stored (a generated or hidden
// column's are not: no database of ours has one).  The check refuses a
// table holding such a column; the load reads the stored ones.
struct FileColumn {
    QString name;
    bool stored = true;
};

bool fileColumns(plat::Db& db, const QString& schemaName, const QString& table, QList<FileColumn>* out, QString* error)
{
    out->clear();
    plat::Rows rows;
    if (!db.select(QStringLiteral("select name, hidden from pragma_table_xinfo(?, ?)"), {table, schemaName}, &rows)) {
        *error = db.lastError();
        return false;
    }
    for (qsizetype r = 0; r < rows.size(); ++r)
        *out << FileColumn{rows.text(r, 0), rows.value(r, 1).toInt() == 0};
    return true;
}

// The kind of a column of ours: by our schema, else as the live table has it.
plat::ColumnKind kindOf(plat::Db& live, const schema::Table& t, const QString& column)
{
    if (const schema::Column* c = schema::findColumn(t, column)) {
        switch (c->type) {
        case schema::Type::Text: return plat::ColumnKind::Text;
        case schema::Type::Number: return plat::ColumnKind::Number;
        case schema::Type::Date: return plat::ColumnKind::Date;
        case schema::Type::Blob: return plat::ColumnKind::Blob;
        }
    }
    for (const plat::ColumnInfo& c : live.columns(t.name))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.kind;
    return plat::ColumnKind::Other;
}

// Work on a SQLite file, each job on a connection that reads the file:
// connections of their own (read-only, their text compared as `file`
// compares it), each in its thread, as many as the machine has cores and at
// most one a job, each taking the next job none has taken; on `file`
// itself, one job after the other, when it is no file on disk.  False with the message of the first job that failed (in their
// order), or of a connection that did not open, when any did.
using FileJob = std::function<bool(plat::Db& file, QString* error)>;

bool onReaders(plat::Db& file, const QList<FileJob>& jobs, QString* error)
{
    const QString path = file.settings().sqliteFile;
    if (path.isEmpty() || path == u":memory:" || path.startsWith(QStringLiteral("file:"))) {
        for (const FileJob& job : jobs)
            if (!job(file, error))
                return false;
        return true;
    }
    plat::Folding folding = plat::Folding::EveryLetter;
    if (!plat::foldingOf(file, &folding)) {
        *error = file.lastError();
        return false;
    }
    std::vector<QString> errors(size_t(jobs.size()));
    QString openError;
    std::mutex mutex;
    std::atomic<qsizetype> next{0};
    std::atomic<bool> failed{false};
    const int run = ++g_connections;
    const qsizetype count = std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, std::max<qsizetype>(1, jobs.size()));
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            plat::Db reader(QStringLiteral("restore_reader_%1_%2").arg(run).arg(i));
            plat::ConnectionSettings s;
            s.sqliteFile = path;
            s.readOnly = true;
            // Each page is read once: a small cache does.
            QString foldError;
            if (!reader.open(s) || !reader.exec(QStringLiteral("PRAGMA cache_size=-8192")) || !foldAs(reader, folding, &foldError)) {
                std::lock_guard lock(mutex);
                if (openError.isEmpty())
                    openError = !foldError.isEmpty()            ? foldError
                                : reader.lastError().isEmpty() ? QStringLiteral("%1: cannot open").arg(path)
                                                               : reader.lastError();
                failed = true;
                return;
            }
            for (qsizetype j = next++; j < jobs.size() && !failed; j = next++) {
                QString e;
                if (!jobs[j](reader, &e)) {
                    errors[size_t(j)] = e.isEmpty() ? QStringLiteral("%1: a read failed").arg(path) : e;
                    failed = true;
                }
            }
            // The connection goes with `reader`, in its own thread.
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const QString& e : errors)
        if (!e.isEmpty()) {
            *error = e;
            return false;
        }
    if (failed)
        *error = openError;
    return !failed;
}

// The tests of one table of a SQLite file of ours: for each column of ours,
// a condition a value that does not fit the column meets; for a text or
// date column, when the rows go to the server, another that a text holding
// U+0000 meets (SQLite keeps it, no server's text holds it).
struct TypeTests {
    const schema::Table* table = nullptr;
    QString tableSql;
    QStringList columns, tests;
    QList<bool> nul;  // per test: whether it is the test of U+0000
};

bool typeTestsOf(plat::Db& file, plat::Db& live, QList<TypeTests>* out, QString* error)
{
    plat::Rows names;
    if (!file.select(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'"), {},
                     &names)) {
        *error = file.lastError();
        return false;
    }
    for (qsizetype r = 0; r < names.size(); ++r) {
        const schema::Table* t = schema::find(names.value(r, 0).toString());
        if (!t || t->isTemplate)
            continue;
        TypeTests tt;
        tt.table = t;
        tt.tableSql = file.tableSql(t->name);
        for (const plat::ColumnInfo& c : file.columns(t->name)) {
            const QString col = file.columnSql(c.name);
            if (col.isEmpty() || !knownColumn(live, *t, c.name))
                continue;
            // By SQLite's order of values of different types (no value, then
            // numbers, text, images), without a function call for each value:
            // "+" takes the column's affinity away, so that text that reads
            // as a number stays text in the comparison.
            QString test;
            switch (kindOf(live, *t, c.name)) {
            case plat::ColumnKind::Number: test = QStringLiteral("+%1 >= '' collate binary"); break;  // text or image
            case plat::ColumnKind::Text: test = QStringLiteral("(+%1 < '' collate binary or +%1 >= x'')"); break;  // number or image
            case plat::ColumnKind::Blob: test = QStringLiteral("+%1 < x''"); break;  // number or text
            case plat::ColumnKind::Date:
                test = QStringLiteral("(%1 is not null and (typeof(%1) <> 'text' or "
                                      "%1 not glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'))");
                break;
            case plat::ColumnKind::Other: continue;
            }
            tt.columns << c.name;
            tt.tests << test.arg(col);
            tt.nul << false;
            const plat::ColumnKind kind = kindOf(live, *t, c.name);
            if (live.backend() == plat::Backend::Postgres && (kind == plat::ColumnKind::Text || kind == plat::ColumnKind::Date)) {
                tt.columns << c.name;
                tt.tests << QStringLiteral("(typeof(%1) = 'text' and instr(cast(%1 as blob), x'00') > 0)").arg(col);
                tt.nul << true;
            }
        }
        if (!tt.tests.isEmpty())
            *out << tt;
    }
    return true;
}

// One pass over the table finds a row with a value that misfits; only then
// is the column looked for (and, for U+0000, the row: by its place in the
// table's order).
bool misfitIn(plat::Db& file, const TypeTests& t, QString* found, QString* error)
{
    const auto holds = [&](const QString& condition, bool* yes) {
        QVariant v;
        if (!file.scalar(QStringLiteral("select exists (select 1 from %1 where %2)").arg(t.tableSql, condition), {}, &v)) {
            *error = file.lastError();
            return false;
        }
        *yes = v.toInt() != 0;
        return true;
    };
    bool any = false;
    if (!holds(t.tests.join(QStringLiteral(" or ")), &any))
        return false;
    for (int c = 0; any && c < t.columns.size(); ++c) {
        bool here = false;
        if (!holds(t.tests[c], &here))
            return false;
        if (here && t.nul[c]) {
            QVariant row;
            if (!file.scalar(QStringLiteral("select count(*) from %1 where rowid <= (select rowid from %1 where %2 order by rowid limit 1)")
                                 .arg(t.tableSql, t.tests[c]),
                             {}, &row)) {
                *error = file.lastError();
                return false;
            }
            *found = QStringLiteral("表 %1 的列 %2 有本数据库不能保存的空字符(U+0000) (第 %3 行)")
                         .arg(t.table->name, t.columns[c].toLower())
                         .arg(row.toLongLong());
            return true;
        }
        if (here) {
            *found = QStringLiteral("表 %1 的列 %2 有不合其类型的值").arg(t.table->name, t.columns[c].toLower());
            return true;
        }
    }
    return true;
}

// SQLite's check of a file's pages: "ok", or what it found.
bool pageCheck(plat::Db& file, QString* verdict, QString* error)
{
    plat::Rows rows;
    if (!file.select(QStringLiteral("PRAGMA quick_check"), {}, &rows)) {
        *error = file.lastError();
        return false;
    }
    QStringList lines;
    for (qsizetype r = 0; r < rows.size() && r < 5; ++r)
        lines << rows.value(r, 0).toString();
    *verdict = lines.isEmpty() ? QStringLiteral("quick_check") : lines.join(u'\n');
    return true;
}

// SQLite's check of the pages of a content on a reader of its own, begun
// now: "ok", or what it found, or why it could not look.
std::shared_future<QString> pagesChecked(const plat::ConnectionSettings& content)
{
    return std::async(std::launch::async,
                      [content, name = connectionName("pagecheck")] {
                          plat::Db reader(name);
                          QString v, e;
                          if (!reader.open(content))
                              return reader.lastError();
                          return pageCheck(reader, &v, &e) ? v : e;
                      })
        .share();
}

// The file's values scanned for one that does not fit its column (the first
// table's in the file's order, its first column), the tables side by side;
// then, when `twins` is given, for a key of one of `uniques` that rows hold
// twice (backup_keys::sqliteDuplicate, `own` the file's own folding), on
// the same readers: the first held twice, else the first held apart.
bool scan(plat::Db& file, plat::Db& live, QString* found, QString* error, const QList<backup_keys::Unique>& uniques = {},
          plat::Folding own = plat::Folding::EveryLetter, backup_keys::Twins* twins = nullptr)
{
    found->clear();
    QList<TypeTests> tests;
    if (!typeTestsOf(file, live, &tests, error))
        return false;
    std::vector<QString> misfits(size_t(tests.size()));
    std::vector<backup_keys::Twins> keys(size_t(twins ? uniques.size() : 0));
    QList<FileJob> jobs;
    const QList<TypeTests>& each = tests;
    for (qsizetype i = 0; i < each.size(); ++i)
        jobs << [&each, &misfits, i](plat::Db& f, QString* e) { return misfitIn(f, each[i], &misfits[size_t(i)], e); };
    for (size_t i = 0; i < keys.size(); ++i)
        jobs << [&uniques, &keys, own, i](plat::Db& f, QString* e) {
            return backup_keys::sqliteDuplicate(f, uniques[qsizetype(i)], own, &keys[i], e);
        };
    if (!onReaders(file, jobs, error))
        return false;
    for (const QString& m : misfits)
        if (!m.isEmpty()) {
            *found = m;
            break;
        }
    if (twins) {
        *twins = backup_keys::Twins();
        for (const backup_keys::Twins& k : keys)
            if (k.found() && (!twins->found() || (twins->apart && !k.apart)))
                *twins = k;
    }
    return true;
}

// Why a file whose rows hold one key twice is refused: as damage, or, when
// the file held them apart, as this database's comparison, the file sound
// only where it shows that its database compared them so.
QString refusedTwins(const backup_keys::Twins& twins)
{
    if (!twins.apart)
        return refusal(damaged(), twins.text());
    return twins.recorded ? twins.text() + QStringLiteral("\n备份文件本身没有损坏") : twins.text();
}

// Whether a SQLite file's header says its pages are laid out as SQLite lays
// them out by default, as in the program's databases: no bytes reserved at
// the end of a page, the fixed payload fractions, the current schema format.
bool isDefaultLayout(const QByteArray& header)
{
    return header.size() == 100 && header.mid(20, 4) == QByteArray::fromHex("00402020") &&
           header.mid(44, 4) == QByteArray::fromHex("00000004");
}

// Whether a template of ours holds a row in the database.
bool templateHoldsRows(plat::Db& db, bool* holds)
{
    *holds = false;
    for (const schema::Table& t : schema::tables()) {
        if (!t.isTemplate || !db.tableExists(t.name))
            continue;
        QVariant v;
        if (!db.scalar(QStringLiteral("select exists (select 1 from %1)").arg(db.tableSql(t.name)), {}, &v))
            return false;
        if (v.toInt() != 0) {
            *holds = true;
            return true;
        }
    }
    return true;
}

// Whether the content's pages may stand for the live database's, giving it
// what a restore of rows would: the same objects with the same SQL (nothing
// of SQLite's own but the indexes of unique columns: no statistics, no
// sequences), the same page size, text encoding and user version, pages
// laid out as SQLite does by default (`defaultLayout`: the check read so
// in its header), and no template holding a row on either side (the
// templates are all a restore leaves alone).  False too when a statement
// failed: the rows are loaded then.
bool samePages(plat::Db& content, plat::Db& live, bool defaultLayout)
{
    if (live.backend() != plat::Backend::Sqlite || live.settings().readOnly)
        return false;
    const QString objects = QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by type, name");
    plat::Rows a, b;
    if (!content.select(objects, {}, &a) || !live.select(objects, {}, &b) || a.size() != b.size() || a.size() == 0)
        return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            if (a.isNull(r, c) != b.isNull(r, c) || a.text(r, c) != b.text(r, c))
                return false;
        if (a.text(r, 1).startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive) && a.text(r, 0) != u"index")
            return false;
    }
    for (const char* pragma : {"page_size", "encoding", "user_version", "application_id", "auto_vacuum"}) {
        const QString sql = QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma));
        QVariant x, y;
        if (!content.scalar(sql, {}, &x) || !live.scalar(sql, {}, &y) || x.toString() != y.toString())
            return false;
    }
    if (!defaultLayout)
        return false;
    bool holds = true;
    if (!templateHoldsRows(content, &holds) || holds || !templateHoldsRows(live, &holds) || holds)
        return false;
    return true;
}

// `content`: the checked content of the file the operator chose, to be
// restored into the live database or, `mergeSource`, copied whole as the
// merge source.
bool checkSqlite(plat::Db& live, const QString& content, FileCheck* check, bool mergeSource)
{
    // The first bytes tell a database file from anything else before SQLite
    // is asked to open it.
    if (!check->sqlite) {
        check->reason = notOurs();
        return false;
    }
    if (const QString cut = cutShort(content); !cut.isEmpty()) {
        check->reason = refusal(damaged(), cut);
        return false;
    }
    plat::Db copy(connectionName("check"));
    plat::ConnectionSettings s;
    s.sqliteFile = content;
    s.readOnly = true;
    if (!copy.open(s)) {
        check->reason = toldFor(notOurs(), copy.lastError());
        return false;
    }
    // A sound seal says the file is as the program wrote it; without one,
    // SQLite's own check looks for damage.
    plat::Rows rows;
    if (!check->sealed &&
        (!copy.select(QStringLiteral("PRAGMA quick_check"), {}, &rows) || rows.isEmpty() || rows.value(0, 0).toString() != u"ok")) {
        check->reason =
            toldFor(notOurs(), copy.lastError().isEmpty() && !rows.isEmpty() ? rows.value(0, 0).toString() : copy.lastError());
        return false;
    }
    plat::Rows names;
    if (!copy.select(QStringLiteral("select type, name, sql like 'create virtual %' from sqlite_master "
                                    "where type in ('table', 'view', 'trigger') and name not like 'sqlite\\_%' escape '\\'"),
                     {}, &names)) {
        check->reason = toldFor(notOurs(), copy.lastError());
        return false;
    }
    bool ours = false;
    for (qsizetype r = 0; r < names.size(); ++r) {
        const QString name = names.value(r, 1).toString();
        // Our databases hold tables and their indexes only.
        if (names.value(r, 0).toString() != u"table") {
            const QString kind = names.value(r, 0).toString() == u"view" ? QStringLiteral("视图") : QStringLiteral("触发器");
            check->reason = refusal(notOurs(), kind + u' ' + name);
            return false;
        }
        const schema::Table* t = schema::find(name);
        if (!t) {
            check->reason = refusal(notOurs(), QStringLiteral("表 %1").arg(name));
            return false;
        }
        // A virtual table keeps no rows of its own.
        if (names.value(r, 2).toInt() != 0) {
            check->reason = refusal(notOurs(), QStringLiteral("表 %1 不是存放数据的表").arg(name));
            return false;
        }
        QList<FileColumn> columns;
        QString error;
        if (!fileColumns(copy, QStringLiteral("main"), name, &columns, &error)) {
            check->reason = refusal(notOurs(), QStringLiteral("表 %1 读不出来").arg(name));
            return false;
        }
        for (const FileColumn& c : columns) {
            if (!knownColumn(live, *t, c.name)) {
                check->reason = refusal(notOurs(), QStringLiteral("列 %1.%2").arg(name, c.name));
                return false;
            }
            if (!c.stored) {
                check->reason = refusal(notOurs(), QStringLiteral("表 %1 的列 %2 是计算出来的列").arg(name, c.name));
                return false;
            }
        }
        if (t->name.compare(QStringLiteral("empowers"), Qt::CaseInsensitive) == 0)
            ours = true;
        if (!t->isTemplate)
            check->tables << t->name;
    }
    if (!ours) {
        check->reason = notOurs();
        return false;
    }
    if (const QString missing = missingTable(check->tables); !missing.isEmpty()) {
        check->reason = refusal(damaged(), QStringLiteral("缺少表 %1").arg(missing));
        return false;
    }
    // A sealed content the restore may copy page by page has its pages
    // checked by SQLite beside the scan, on a reader of its own; the copy
    // commits only once that check passed.  (A file without a seal had its
    // pages checked above.)
    if (check->sealed && samePages(copy, live, check->defaultLayout))
        check->pageVerdict = pagesChecked(s);
    // A value that does not fit, or two rows with one key of a unique index
    // the live database has, is named as such whichever way the file would
    // be loaded; pages that are no sound trees make a read fail.  Keys are
    // judged as the database that takes them compares text: the live
    // database as its connection does; the merge source, the file itself,
    // as its indexes were built (a read-only connection compares so).
    QList<backup_keys::Unique> uniques;
    QString found, error;
    plat::Folding folding = plat::Folding::EveryLetter;
    // The file's own folding (a read-only connection compares as its
    // indexes were built): two keys apart by it are held apart by the file.
    plat::Folding own = plat::Folding::EveryLetter;
    if (!plat::foldingOf(copy, &own)) {
        check->reason = toldFor(notOurs(), copy.lastError());
        return false;
    }
    if (!mergeSource && live.backend() == plat::Backend::Sqlite &&
        (!plat::foldingOf(live, &folding) || !foldAs(copy, folding, &error))) {
        qWarning().noquote() << "restore check:" << live.lastError() << error;
        check->reason = msg::dbError();
        return false;
    }
    if (!backup_keys::uniquesOf(live, &uniques, &error)) {
        qWarning().noquote() << "restore check:" << error;
        check->reason = msg::dbError();
        return false;
    }
    backup_keys::Twins twins;
    const bool scanned = scan(copy, live, &found, &error, uniques, own, &twins);
    if (scanned && !found.isEmpty()) {
        check->reason = refusal(damaged(), found);
        return false;
    }
    if (scanned && twins.found()) {
        check->reason = refusedTwins(twins);
        return false;
    }
    if (!scanned) {
        check->reason = toldFor(notOurs(), error);
        return false;
    }
    return true;
}

// The columns of our table that rows are read for, with their kinds: those
// the target's table has (our schema's when it has none).
archive_rows::ColumnsOf columnsIn(plat::Db& target)
{
    return [&target](const schema::Table& t) {
        QList<archive_rows::Column> out;
        const QList<plat::ColumnInfo> have = target.columns(t.name);
        for (const plat::ColumnInfo& c : have)
            out << archive_rows::Column{c.name.toLower(), kindOf(target, t, c.name)};
        if (have.isEmpty())
            for (const schema::Column& c : t.columns)
                out << archive_rows::Column{c.name.toLower(), kindOf(target, t, c.name)};
        return out;
    };
}

// Why an archive that did not read was refused.
QString describe(const archive_rows::Outcome& o)
{
    switch (o.verdict) {
    case archive_rows::Outcome::Fits: break;
    case archive_rows::Outcome::NotOurs: return refusal(notOurs(), o.reason);
    case archive_rows::Outcome::Damaged: return refusal(damaged(), o.reason);
    case archive_rows::Outcome::Failed: return o.reason;
    }
    return {};
}

bool checkPostgres(plat::Db& live, const QString& content, FileCheck* check)
{
    QList<backup_keys::Unique> uniques;
    QString error;
    if (!backup_keys::uniquesOf(live, &uniques, &error)) {
        qWarning().noquote() << "restore check:" << error;
        check->reason = msg::dbError();
        return false;
    }
    // Every row read and checked; none kept but the hashes of the keys of
    // our unique indexes.
    backup_keys::KeyRecord keys(uniques);
    const archive_rows::ColumnsOf columns = columnsIn(live);
    const archive_rows::Outcome o = archive_rows::read(content, columns, &keys);
    if (!o.ok()) {
        check->reason = describe(o);
        return false;
    }
    bool ours = false;
    for (const QString& name : o.tables) {
        const schema::Table* t = schema::find(name);
        if (t->name.compare(QStringLiteral("empowers"), Qt::CaseInsensitive) == 0)
            ours = true;
        if (!t->isTemplate)
            check->tables << t->name;
    }
    if (!ours) {
        check->reason = notOurs();
        return false;
    }
    if (const QString missing = missingTable(check->tables); !missing.isEmpty()) {
        check->reason = refusal(damaged(), QStringLiteral("缺少表 %1").arg(missing));
        return false;
    }
    // Two keys whose hashes met: the archive read again for them, and for
    // how its database compared them.
    backup_keys::Twins found;
    if (keys.anyMet() && !keys.confirm(content, columns, live, archive_rows::recordedFolding(content), &found, &error)) {
        qWarning().noquote() << "restore check:" << error;
        check->reason = msg::dbError();
        return false;
    }
    if (found.found()) {
        check->reason = refusedTwins(found);
        return false;
    }
    return true;
}

// The start of a restore's transaction on the server: our tables emptied,
// waiting at most a few seconds for another workstation's open transaction
// on one of them, and said so in Chinese when it would not end.
bool emptyTables(plat::Db& db, const QStringList& tables, QString* error)
{
    if (!db.exec(QStringLiteral("SET LOCAL lock_timeout = '5s'"))) {
        *error = refusedLoad(db);
        return false;
    }
    if (tables.isEmpty())
        return true;
    QSqlQuery q(db.handle());
    if (q.exec(QStringLiteral("TRUNCATE ") + tables.join(QStringLiteral(", "))))
        return true;
    const QSqlError e = q.lastError();
    db.setError(e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed(), e.nativeErrorCode());
    *error = refusedLoad(db);
    return false;
}

// SQLite: the content copied page by page into the live database when its
// pages may stand for the live ones (samePages), in one write transaction of
// that database, the hook point before the last page commits it.
bool loadPages(plat::Db& db, const FileCheck& check, bool* done, QString* error)
{
    *done = false;
    if ((check.sealed && !check.pagesDue()) || db.inTransaction())
        return true;
    plat::ConnectionSettings s;
    s.sqliteFile = check.content;
    s.readOnly = true;
    {
        plat::Db content(connectionName("pages"));
        if (!content.open(s) || !samePages(content, db, check.defaultLayout))
            return true;
    }
    *done = true;
    // SQLite's check of the pages, when due, goes on beside the copy (the
    // check began it); the copy commits only once it passed.
    const std::shared_future<QString>& verdict = check.pageVerdict;
    const auto beforeCommit = [&](QString* e) {
        if (verdict.valid()) {
            // SQLite's words of what it found go to the log.
            const QString v = verdict.get();
            if (v != u"ok") {
                *e = toldFor(damaged(), v);
                return false;
            }
        }
        reachPoint(QStringLiteral("restore-loaded"));
        return true;
    };
    int code = 0;
    const bool copied = plat::sqliteBackupCopy(db.handle(), check.content, false, error, beforeCommit, &code);
    if (verdict.valid())
        verdict.wait();
    if (!copied) {
        // Given up (code 0) for damage, told so; else the database's failure.
        db.setError(*error, QString::number(code), plat::sqliteSystemError(db.handle()));
        if (code != 0)
            *error = refusedLoad(db);
        return false;
    }
    // Copied: the log holds the database, and goes into the file at the
    // next write, not at the upgrade's first look at the tables (should that
    // fail, it goes there at once).
    QString unheard;
    plat::sqliteCheckpointAtNextWrite(db.handle(), &unheard);
    return true;
}

// SQLite: the content attached read-only, every stored table emptied and
// given the content's rows (the columns both have), in one transaction.
bool loadSqlite(plat::Db& db, const FileCheck& check, QString* error)
{
    bool copied = false;
    if (!loadPages(db, check, &copied, error))
        return false;
    if (copied)
        return true;
    QUrl url = QUrl::fromLocalFile(QFileInfo(check.content).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro"));
    if (!db.exec(QStringLiteral("ATTACH DATABASE ? AS backupfile"), {url.toString(QUrl::FullyEncoded)})) {
        *error = refusedLoad(db);
        return false;
    }
    // The table whose rows were going in when a statement failed.
    QString loading;
    bool ok = db.begin();
    if (ok) {
        for (const schema::Table* t : storedTables()) {
            if (!db.tableExists(t->name))
                continue;
            const QString table = db.tableSql(t->name);
            ok = db.exec(QStringLiteral("delete from %1").arg(table));
            if (!ok)
                break;
            if (!check.tables.contains(t->name))
                continue;
            // The stored columns the backup's table has that ours has too.
            QList<FileColumn> info;
            QString unread;
            ok = fileColumns(db, QStringLiteral("backupfile"), t->name, &info, &unread);
            if (!ok)
                break;
            const QList<plat::ColumnInfo> ours = db.columns(t->name);
            QSet<QString> ourNames;
            for (const plat::ColumnInfo& c : ours)
                ourNames.insert(c.name.toLower());
            QStringList columns;
            for (const FileColumn& c : info)
                if (c.stored && ourNames.contains(c.name.toLower()))
                    columns << db.columnSql(c.name);
            // A table with our columns in our order and no other (a backup
            // of this version) is copied as a whole: SQLite then moves the
            // stored rows and index entries over as they are, without
            // decoding a row or sorting an index.
            bool sameTable = columns.size() == ours.size() && info.size() == ours.size();
            for (qsizetype i = 0; sameTable && i < ours.size(); ++i)
                sameTable = ours[i].name.compare(info[i].name, Qt::CaseInsensitive) == 0;
            loading = t->name;
            if (sameTable) {
                ok = db.exec(QStringLiteral("insert into %1 select * from backupfile.%1").arg(table));
            } else if (!columns.isEmpty()) {
                const QString list = columns.join(QStringLiteral(", "));
                ok = db.exec(QStringLiteral("insert into %1 (%2) select %2 from backupfile.%1").arg(table, list));
            }
            if (!ok)
                break;
            loading.clear();
        }
    }
    if (ok) {
        reachPoint(QStringLiteral("restore-loaded"));
        ok = db.commit();
    }
    if (!ok) {
        *error = refusedLoad(db, loading);
        if (db.inTransaction())
            db.rollback();
    }
    db.exec(QStringLiteral("DETACH DATABASE backupfile"));
    return ok;
}

// The rows of an archive, written into the target's tables as they come:
// each table's checked lines handed to one COPY on the target's connection
// (values as the copy's data, never as SQL).
class RowWriter : public archive_rows::Sink {
public:
    explicit RowWriter(plat::Db& db) : m_db(db) {}

    bool table(const schema::Table& table, const QList<archive_rows::Column>& columns, QString* error) override
    {
        // Templates hold no rows; a table the target lacks takes none.
        m_copy.reset();
        m_table = table.name;
        if (table.isTemplate || !m_db.tableExists(table.name))
            return true;
        QStringList names;
        for (const archive_rows::Column& c : columns)
            names << c.name;
        m_copy = std::make_unique<plat::CopyIn>(m_db, table.name, names);
        if (m_copy->ok())
            return true;
        *error = refusedLoad(m_db);
        return false;
    }

    bool lines(QByteArrayView lines, QString* error) override { return !m_copy || m_copy->addLines(lines) || failed(error); }

    bool linePart(QByteArrayView part, bool ends, QString* error) override
    {
        return !m_copy || (m_copy->addPart(part) && (!ends || m_copy->addPart("\n"))) || failed(error);
    }

    bool end(QString* error) override
    {
        const bool ok = !m_copy || m_copy->finish();
        m_copy.reset();
        return ok || failed(error);
    }

private:
    bool failed(QString* error)
    {
        *error = refusedLoad(m_db, m_table);
        return false;
    }

    plat::Db& m_db;
    QString m_table;
    std::unique_ptr<plat::CopyIn> m_copy;
};

// PostgreSQL: in one transaction on the target's connection, every stored
// table emptied, the archive's rows read and copied in, the commit after the
// hook point.  The plain indexes go while the rows go in and are built once
// they are committed, several at once (in the transaction they would be
// built one after another); one that could not be built is built by the
// next start of the program.
bool loadPostgres(plat::Db& target, const FileCheck& check, QString* error)
{
    QStringList tables;
    for (const schema::Table* t : storedTables())
        if (target.tableExists(t->name))
            tables << target.tableSql(t->name);
    plain_indexes::Set indexes;
    if (!plain_indexes::of(target, tables, &indexes, error)) {
        *error = refusedLoad(target);
        return false;
    }
    if (!target.begin()) {
        *error = refusedLoad(target);
        return false;
    }
    bool ok = emptyTables(target, tables, error);
    if (ok && !plain_indexes::drop(target, indexes, error)) {
        *error = refusedLoad(target);
        ok = false;
    }
    if (ok) {
        RowWriter writer(target);
        const archive_rows::Outcome o = archive_rows::read(check.content, columnsIn(target), &writer);
        ok = o.ok();
        if (!ok)
            *error = describe(o);
    }
    if (ok) {
        reachPoint(QStringLiteral("restore-loaded"));
        ok = target.commit();
        if (!ok)
            *error = refusedLoad(target);
    }
    if (!ok && target.inTransaction())
        target.rollback();
    if (!ok)
        return false;
    reachPoint(QStringLiteral("restore-committed"));
    QString e;
    plain_indexes::buildApart(target, indexes, &e);
    return true;
}

// Copies a file to `target` owner-only, replacing it only once complete.
bool copyFile(const QString& file, const QString& target, QString* error)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // The reasons name `target`, never the temporary file beside it.
    const QString notWritten = QStringLiteral("不能写入文件");
    if (!plat::createOwnerOnly(part, error)) {
        *error = plat::fileReason(QStringLiteral("不能建立文件"), target, *error);
        return false;
    }
    QFile in(file), out(part);
    const auto failed = [&](const QString& why) {
        *error = why;
        out.close();
        QFile::remove(part);
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return failed(plat::fileFailure(in, QStringLiteral("不能读取文件"), file, false));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(plat::fileFailure(out, notWritten, target));
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (out.write(block) != block.size() || !out.flush())
            return failed(plat::fileFailure(out, notWritten, target));
    }
    out.close();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        return failed(plat::fileReason(notWritten, target, plat::systemCause(errno)));
    return true;
}

// How the server made a database, in the words of CREATE DATABASE that
// make another one so, written by the server from its catalog: encoding,
// collation and character classes, and from PostgreSQL 15 on the locale
// provider with its locale.
const QString kMadeAs = QStringLiteral(
    "format(' TEMPLATE template0 ENCODING %L LC_COLLATE %L LC_CTYPE %L', pg_encoding_to_char(encoding), datcollate, datctype) || "
    "case j ->> 'datlocprovider' "
    "when 'i' then format(' LOCALE_PROVIDER icu ICU_LOCALE %L', coalesce(j ->> 'datlocale', j ->> 'daticulocale')) || "
    "case when j ->> 'daticurules' is null then '' else format(' ICU_RULES %L', j ->> 'daticurules') end "
    "when 'b' then format(' LOCALE_PROVIDER builtin BUILTIN_LOCALE %L', j ->> 'datlocale') "
    "else '' end");

// The merge source on the server made as the live database was made, so
// that its text compares and folds as ours (the check judged the file's
// keys by ours): made so when missing; one made otherwise (by an earlier
// version, from the server's default) made again, as it holds nothing but
// an earlier source.  The statements are the server's own text of its
// catalog and the name, bound.
bool sourceLikeLive(plat::Db& live, const QString& name, QString* error)
{
    plat::Rows made;
    if (!live.select(QStringLiteral("select datname = current_database(), %1 from (select d.*, to_jsonb(d) as j from pg_database d) x "
                                    "where datname = current_database() or datname = ?")
                         .arg(kMadeAs),
                     {name}, &made)) {
        *error = toldFor(msg::dbError(), live.lastError());
        return false;
    }
    QString ours, theirs;
    for (qsizetype r = 0; r < made.size(); ++r)
        (made.value(r, 0).toBool() ? ours : theirs) = made.text(r, 1);
    if (ours.isEmpty()) {
        *error = toldFor(msg::dbError(), QStringLiteral("pg_database: no row of the current database"));
        return false;
    }
    if (theirs == ours)
        return true;
    QVariant sql;
    if (!theirs.isEmpty()) {
        if (!live.scalar(QStringLiteral("select format('DROP DATABASE %I', cast(? as text))"), {name}, &sql) || !live.exec(sql.toString())) {
            qWarning().noquote() << "merge source not made again:" << live.lastError();
            *error = QStringLiteral("合并数据库%1正在使用,请稍后再试").arg(name);
            return false;
        }
    }
    if (!live.scalar(QStringLiteral("select format('CREATE DATABASE %I', cast(? as text)) || %1 from (select d.*, to_jsonb(d) as j "
                                    "from pg_database d) x where datname = current_database()")
                         .arg(kMadeAs),
                     {name}, &sql) ||
        !live.exec(sql.toString())) {
        *error = toldFor(msg::dbError(), live.lastError());
        return false;
    }
    return true;
}

// The merge source's unique indexes of ours those the live database has:
// one the live database lacks (older data holding twins) goes, as the check
// judged the file's keys by the live database's indexes.
bool uniquesLikeLive(plat::Db& live, plat::Db& source, QString* error)
{
    QList<backup_keys::Unique> ours, theirs;
    if (!backup_keys::uniquesOf(live, &ours, error) || !backup_keys::uniquesOf(source, &theirs, error)) {
        *error = toldFor(msg::dbError(), *error);
        return false;
    }
    QSet<QString> kept;
    for (const backup_keys::Unique& u : ours)
        kept.insert(u.name);
    for (const backup_keys::Unique& u : theirs)
        if (!kept.contains(u.name) && !source.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(u.name))) {
            *error = toldFor(msg::dbError(), source.lastError());
            return false;
        }
    return true;
}

}  // namespace

QString notOurs() { return QStringLiteral("所选文件不是本系统的备份文件"); }

QString damaged() { return QStringLiteral("备份文件已损坏,不能恢复"); }

void setPointHook(std::function<void(const QString&)> hook) { g_hook = std::move(hook); }

void reachPoint(const QString& point)
{
    if (g_hook)
        g_hook(point);
}

bool isFileName(const QString& path)
{
    return !path.trimmed().isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\');
}

namespace {

// A SQLite database in use is its file and the files SQLite keeps beside it.
bool ofDatabase(const QString& target, const QString& database) { return plat::databaseFiles(database).contains(target); }

}  // namespace

QString targetInUse(const plat::Db& live, const QString& path)
{
    const QString target = plat::canonicalPath(path);
    if (live.backend() == plat::Backend::Sqlite && ofDatabase(target, live.settings().sqliteFile))
        return QStringLiteral("这是正在使用的数据库,不能作为备份文件");
    // The merge takes a file there as its source, on either engine.
    if (ofDatabase(target, mergeSourceFile(live)))
        return QStringLiteral("这是合并数据库dunov_temp,不能作为备份文件");
    return {};
}

bool backupTo(Tdm1& dm, const QString& path, QString* error)
{
    if (const QString refused = targetInUse(dm.ADOConnection1, path); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    return backup::writeCopy(dm, path, error);
}

QString mergeSourceFile(const plat::Db& live)
{
    if (live.backend() == plat::Backend::Sqlite) {
        const QFileInfo fi(live.settings().sqliteFile);
        return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + QStringLiteral("_temp.db"));
    }
    // Whatever db.ini names, the file is one of the working folder.
    return plat::workFile(plat::fileNamePart(live.settings().database) + QStringLiteral("_temp.db"));
}

plat::ConnectionSettings mergeSource(const plat::Db& live)
{
    plat::ConnectionSettings s = live.settings();
    s.readOnly = false;
    if (live.backend() == plat::Backend::Sqlite)
        s.sqliteFile = mergeSourceFile(live);
    else
        s.database = live.settings().database + QStringLiteral("_temp");
    return s;
}

bool misfit(plat::Db& file, plat::Db& live, QString* found, QString* error)
{
    return scan(file, live, found, error);
}

QString cutShort(const QString& file)
{
    const QByteArray header = headerOf(file);
    if (!isSqliteHeader(header) || wholePages(header, backup::contentLength(file)))
        return {};
    return QStringLiteral("文件不完整");
}

bool checkFile(plat::Db& live, const QString& file, FileCheck* check, bool mergeSource)
{
    check->ok = false;
    check->tables.clear();
    check->content.clear();
    check->pageVerdict = {};
    check->folder.reset();
    check->sqlite = check->defaultLayout = false;
    const QFileInfo fi(file);
    if (!fi.isFile()) {
        check->reason = notOurs();
        return false;
    }
    check->written = fi.lastModified();
    // The live database, its log, or any file SQLite holds open here is
    // never read beside it.
    if (plat::isOpenDatabaseFile(file)) {
        check->reason = refusal(notOurs(), plat::fileReason(QString(), file, plat::databaseInUse()));
        return false;
    }
    // The content without its seal, in a folder of this user's alone: what
    // is checked below is what a restore loads.
    check->folder = std::make_unique<scratch::Folder>();
    if (!check->folder->ok()) {
        check->reason = check->folder->error();
        return false;
    }
    const QString content = check->folder->file(QStringLiteral("content"));
    // The content is checked while its checksum is taken; a broken seal
    // refuses it whatever the check found.
    bool fits = false;
    const auto checkContent = [&](bool sealed) {
        check->sealed = sealed;
        const QByteArray header = headerOf(content);
        check->sqlite = isSqliteHeader(header);
        check->defaultLayout = isDefaultLayout(header);
        if (live.backend() == plat::Backend::Sqlite || (mergeSource && check->sqlite))
            fits = checkSqlite(live, content, check, mergeSource);
        else
            fits = checkPostgres(live, content, check);
    };
    backup::Seal seal = backup::Seal::Missing;
    QString error;
    if (!backup::unseal(file, content, &seal, &error, checkContent)) {
        check->reason = refusal(QStringLiteral("不能读取备份文件"), error);
        check->tables.clear();
        return false;
    }
    if (seal == backup::Seal::Broken) {
        check->reason = refusal(damaged(), QStringLiteral("校验码不符"));
        check->tables.clear();
        return false;
    }
    check->content = content;
    check->ok = fits;
    return check->ok;
}

bool restoreLive(TgrobalsForm& g, const QString& file, const FileCheck& check, const QString& safetyFolder, QString* safetyPath,
                 QString* error)
{
    if (!check.ok) {
        *error = check.reason;
        return false;
    }
    // The other workstations are cut off, and kept off, before anything is
    // copied or replaced.
    const plat::RestoreFence fence(g.db());
    if (!fence.ok()) {
        *error = fence.error();
        return false;
    }
    reachPoint(QStringLiteral("sessions-ended"));
    if (!backup::safetyCopy(g.dm(), safetyFolder, QStringLiteral("-restore"), safetyPath, error))
        return false;
    return loadLive(g, file, check, error);
}

bool loadLive(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error)
{
    Q_UNUSED(file);
    if (!check.ok) {
        *error = check.reason;
        return false;
    }
    plat::Db& db = g.db();
    const bool ok = db.backend() == plat::Backend::Sqlite ? loadSqlite(db, check, error) : loadPostgres(db, check, error);
    if (!ok)
        return false;
    // The backup may come from an older version.
    const UpgradeReport r = g.addfield();
    if (!r.failed.isEmpty()) {
        *error = toldFor(msg::dbError(), r.failed.join(u'\n'));
        return false;
    }
    return true;
}

bool restoreMergeSource(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error)
{
    Q_UNUSED(file);
    if (!check.ok) {
        *error = check.reason;
        return false;
    }
    plat::Db& live = g.db();
    if (live.backend() == plat::Backend::Sqlite || check.sqlite) {
        // SQLite's check of the content's pages, begun by the check for a
        // restore of the live database, reads it still: the content is
        // SQLite's alone until that reader is done.
        if (check.pagesDue())
            check.pageVerdict.wait();
        return copyFile(check.content, mergeSourceFile(live), error);
    }
    // PostgreSQL: the database beside ours, made with our tables when missing.
    const plat::ConnectionSettings s = mergeSource(live);
    if (!plat::isSafeIdentifier(s.database)) {
        *error = QStringLiteral("数据库名 %1 不能用于合并").arg(s.database);
        return false;
    }
    if (!sourceLikeLive(live, s.database, error))
        return false;
    // A SQLite file of an earlier restore would be taken before the database.
    QFile::remove(mergeSourceFile(live));
    plat::Db target(connectionName("source"));
    if (!target.open(s)) {
        *error = toldFor(QStringLiteral("不能连接合并数据库%1").arg(s.database), target.lastError());
        return false;
    }
    const schema::InstallReport r = schema::install(target);
    if (!r.ok()) {
        *error = toldFor(msg::dbError(), r.error);
        return false;
    }
    return uniquesLikeLive(live, target, error) && loadPostgres(target, check, error);
}

}  // namespace backup_restore
