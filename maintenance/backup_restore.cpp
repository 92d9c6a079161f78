#include "maintenance/backup_restore.h"

#include "core/backup.h"
#include "core/child_process.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/schema.h"
#include "maintenance/plain_indexes.h"
#include "platform/sessions.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

namespace backup_restore {

namespace {

QAtomicInt g_connections;
std::function<void(const QString&)> g_hook;

QString notOurs() { return QStringLiteral("所选文件不是本系统的备份文件"); }

QString connectionName(const char* what) { return QStringLiteral("restore_%1_%2").arg(QLatin1String(what)).arg(++g_connections); }

// Our stored tables: every table of the schema but the templates.
QList<const schema::Table*> storedTables()
{
    QList<const schema::Table*> list;
    for (const schema::Table& t : schema::tables())
        if (!t.isTemplate)
            list << &t;
    return list;
}

// A column the table may hold: one of the schema's or one the live table has
// (columns the start-up upgrade added to older databases).
bool knownColumn(plat::Db& live, const schema::Table& t, const QString& column)
{
    return schema::findColumn(t, column) || live.columnExists(t.name, column);
}

QString canonical(const QString& path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

bool checkSqlite(plat::Db& live, const QString& file, FileCheck* check)
{
    const bool liveSqlite = live.backend() == plat::Backend::Sqlite;
    if (liveSqlite && canonical(file) == canonical(live.settings().sqliteFile)) {
        check->reason = notOurs() + QStringLiteral(": 这是正在使用的数据库");
        return false;
    }
    // The first bytes tell a database file from anything else before SQLite
    // is asked to open it.
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) {
            check->reason = notOurs();
            return false;
        }
    }
    plat::Db copy(connectionName("check"));
    plat::ConnectionSettings s;
    s.sqliteFile = file;
    s.readOnly = true;
    if (!copy.open(s)) {
        check->reason = notOurs() + QStringLiteral(": ") + copy.lastError();
        return false;
    }
    plat::Rows rows;
    if (!copy.select(QStringLiteral("PRAGMA quick_check"), {}, &rows) || rows.isEmpty() ||
        rows.value(0, 0).toString() != u"ok") {
        check->reason = notOurs() + QStringLiteral(": ") +
                        (copy.lastError().isEmpty() && !rows.isEmpty() ? rows.value(0, 0).toString() : copy.lastError());
        return false;
    }
    plat::Rows names;
    if (!copy.select(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'"),
                     {}, &names)) {
        check->reason = notOurs() + QStringLiteral(": ") + copy.lastError();
        return false;
    }
    bool ours = false;
    for (qsizetype r = 0; r < names.size(); ++r) {
        const QString name = names.value(r, 0).toString();
        const schema::Table* t = schema::find(name);
        if (!t) {
            check->reason = notOurs() + QStringLiteral(": 表 %1").arg(name);
            return false;
        }
        for (const plat::ColumnInfo& c : copy.columns(name)) {
            if (!knownColumn(live, *t, c.name)) {
                check->reason = notOurs() + QStringLiteral(": 列 %1.%2").arg(name, c.name);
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
    return true;
}

// "COPY public.wzdm (code, name) FROM stdin;" -> table and columns.
bool copyHeader(const QString& line, QString* table, QStringList* columns)
{
    if (!line.startsWith(QStringLiteral("COPY ")))
        return false;
    const qsizetype open = line.indexOf(u'(');
    const qsizetype close = line.indexOf(QStringLiteral(") FROM stdin;"));
    QString name = line.mid(5, (open < 0 ? line.indexOf(QStringLiteral(" FROM stdin;")) : open) - 5).trimmed();
    if (name.contains(u'.'))
        name = name.section(u'.', -1);
    name.remove(u'"');
    *table = name;
    columns->clear();
    if (open >= 0 && close > open)
        for (QString c : line.mid(open + 1, close - open - 1).split(u',')) {
            c = c.trimmed();
            c.remove(u'"');
            *columns << c;
        }
    return true;
}

bool checkPostgres(plat::Db& live, const QString& file, FileCheck* check)
{
    const QString pgRestore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    if (pgRestore.isEmpty()) {
        check->reason = QStringLiteral("pg_restore is not installed (package postgresql-client)");
        return false;
    }
    // The archive's data as a script: pg_restore reads the whole file, so a
    // file that is not an archive, or one cut short, fails here.
    QTemporaryFile script(QDir::temp().absoluteFilePath(QStringLiteral("jxc-restore-XXXXXX.sql")));
    script.setAutoRemove(false);
    if (!script.open()) {
        check->reason = script.errorString();
        return false;
    }
    check->script = script.fileName();
    script.close();
    QProcess p;
    child::start(p, pgRestore,
                 {QStringLiteral("--data-only"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--file"),
                  check->script, file});
    if (!p.waitForStarted(10000) || !p.waitForFinished(60 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        check->reason = notOurs() + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    QFile f(check->script);
    if (!f.open(QIODevice::ReadOnly)) {
        check->reason = f.errorString();
        return false;
    }
    bool inData = false, ours = false;
    while (!f.atEnd()) {
        const QByteArray raw = f.readLine();
        if (inData) {
            if (raw == "\\.\n")
                inData = false;
            continue;
        }
        QString table;
        QStringList columns;
        if (!copyHeader(QString::fromUtf8(raw).trimmed(), &table, &columns))
            continue;
        inData = true;
        const schema::Table* t = schema::find(table);
        if (!t) {
            check->reason = notOurs() + QStringLiteral(": 表 %1").arg(table);
            return false;
        }
        for (const QString& c : columns)
            if (!knownColumn(live, *t, c)) {
                check->reason = notOurs() + QStringLiteral(": 列 %1.%2").arg(table, c);
                return false;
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
    return true;
}

// SQLite: the file attached read-only, each of our tables it holds emptied
// and filled with its rows (the columns both have), in one transaction.
bool loadSqlite(plat::Db& db, const QString& file, const FileCheck& check, QString* error)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro"));
    if (!db.exec(QStringLiteral("ATTACH DATABASE ? AS backupfile"), {url.toString(QUrl::FullyEncoded)})) {
        *error = db.lastError();
        return false;
    }
    bool ok = db.begin();
    if (ok) {
        for (const schema::Table* t : storedTables()) {
            if (!check.tables.contains(t->name))
                continue;
            // The columns the backup's table has that ours has too.
            plat::Rows info;
            ok = db.select(QStringLiteral("select name from pragma_table_info(?, 'backupfile')"), {t->name}, &info);
            if (!ok)
                break;
            const QList<plat::ColumnInfo> ours = db.columns(t->name);
            QSet<QString> ourNames;
            for (const plat::ColumnInfo& c : ours)
                ourNames.insert(c.name.toLower());
            QStringList columns;
            for (qsizetype r = 0; r < info.size(); ++r) {
                const QString c = info.value(r, 0).toString();
                if (ourNames.contains(c.toLower()))
                    columns << db.columnSql(c);
            }
            // A table with our columns in our order (a backup of this
            // version) is copied as a whole: SQLite then moves the stored
            // rows and index entries over as they are, without decoding a
            // row or sorting an index.
            bool sameTable = columns.size() == ours.size() && info.size() == ours.size();
            for (qsizetype i = 0; sameTable && i < ours.size(); ++i)
                sameTable = ours[i].name.compare(info.value(i, 0).toString(), Qt::CaseInsensitive) == 0;
            const QString table = db.tableSql(t->name);
            ok = db.exec(QStringLiteral("delete from %1").arg(table));
            if (ok && sameTable) {
                ok = db.exec(QStringLiteral("insert into %1 select * from backupfile.%1").arg(table));
            } else if (ok && !columns.isEmpty()) {
                const QString list = columns.join(QStringLiteral(", "));
                ok = db.exec(QStringLiteral("insert into %1 (%2) select %2 from backupfile.%1").arg(table, list));
            }
            if (!ok)
                break;
        }
    }
    if (ok) {
        reachPoint(QStringLiteral("restore-loaded"));
        ok = db.commit();
    }
    if (!ok) {
        *error = db.lastError();
        if (db.inTransaction())
            db.rollback();
    }
    db.exec(QStringLiteral("DETACH DATABASE backupfile"));
    return ok;
}

// PostgreSQL: psql runs, in one transaction, the emptying of our tables the
// archive holds and the archive's data; the commit waits for the hook point.
bool loadPostgres(const plat::ConnectionSettings& s, const FileCheck& check, plat::Db& target, QString* error)
{
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty()) {
        *error = QStringLiteral("psql is not installed (package postgresql-client)");
        return false;
    }
    QStringList tables;
    for (const schema::Table* t : storedTables())
        if (check.tables.contains(t->name) && target.tableExists(t->name))
            tables << target.tableSql(t->name);
    // The plain indexes of those tables, dropped inside the transaction and
    // built again once every row is in.
    plain_indexes::Set indexes;
    if (!plain_indexes::of(target, tables, &indexes, error))
        return false;
    if (check.script.contains(u'\'') || check.script.contains(u'\\')) {
        *error = QStringLiteral("bad temporary file name %1").arg(check.script);
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    child::start(p, psql,
                 {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--host"),
                  s.host, QStringLiteral("--port"), QString::number(s.port), QStringLiteral("--username"), s.user,
                  QStringLiteral("--no-password"), QStringLiteral("--dbname"), s.database},
                 &s);
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("psql did not start: %1").arg(p.errorString());
        return false;
    }
    QByteArray commands = "BEGIN;\n"
                          // Another workstation's open transaction makes the
                          // restore fail after a while, not wait for ever.
                          "SET LOCAL lock_timeout = '5s';\n";
    if (!tables.isEmpty())
        commands += "TRUNCATE " + tables.join(QStringLiteral(", ")).toUtf8() + ";\n";
    if (!indexes.isEmpty())
        commands += "DROP INDEX " + indexes.names.join(QStringLiteral(", ")).toUtf8() + ";\n";
    commands += "\\i '" + check.script.toUtf8() + "'\n";
    if (!indexes.isEmpty())
        for (const QString& d : plain_indexes::kBuildSettings + indexes.definitions)
            commands += d.toUtf8() + ";\n";
    commands += "\\echo restore-loaded\n";
    p.write(commands);
    // Wait until every row is in, inside the transaction.
    QByteArray out;
    while (!out.contains("restore-loaded") && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        out += p.readAllStandardOutput();
    }
    out += p.readAllStandardOutput();
    if (!out.contains("restore-loaded")) {
        p.closeWriteChannel();
        p.waitForFinished(30000);
        *error = QStringLiteral("psql: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    reachPoint(QStringLiteral("restore-loaded"));
    p.write("COMMIT;\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(60 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("psql: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Copies a file to `target` owner-only, replacing it only once complete.
bool copyFile(const QString& file, const QString& target, QString* error)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!plat::createOwnerOnly(part, error))
        return false;
    QFile in(file), out(part);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = in.isOpen() ? out.errorString() : in.errorString();
        QFile::remove(part);
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (out.write(block) != block.size()) {
            *error = out.errorString();
            QFile::remove(part);
            return false;
        }
    }
    out.close();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(part, target);
        QFile::remove(part);
        return false;
    }
    return true;
}

}  // namespace

FileCheck::~FileCheck()
{
    if (!script.isEmpty())
        QFile::remove(script);
}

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

bool backupTo(Tdm1& dm, const QString& path, QString* error) { return backup::writeCopy(dm, path, error); }

QString mergeSourceFile(const plat::Db& live)
{
    if (live.backend() == plat::Backend::Sqlite) {
        const QFileInfo fi(live.settings().sqliteFile);
        return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + QStringLiteral("_temp.db"));
    }
    return plat::workFile(live.settings().database + QStringLiteral("_temp.db"));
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

bool checkFile(plat::Db& live, const QString& file, FileCheck* check, bool forSqliteSource)
{
    check->ok = false;
    check->tables.clear();
    const QFileInfo fi(file);
    if (!fi.isFile()) {
        check->reason = notOurs();
        return false;
    }
    check->written = fi.lastModified();
    bool sqliteFile = false;
    {
        QFile f(file);
        sqliteFile = f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
    }
    if (live.backend() == plat::Backend::Sqlite || (forSqliteSource && sqliteFile))
        check->ok = checkSqlite(live, file, check);
    else
        check->ok = checkPostgres(live, file, check);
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
    if (!check.ok) {
        *error = check.reason;
        return false;
    }
    plat::Db& db = g.db();
    const bool ok = db.backend() == plat::Backend::Sqlite ? loadSqlite(db, file, check, error)
                                                           : loadPostgres(db.settings(), check, db, error);
    if (!ok)
        return false;
    // The backup may come from an older version.
    const UpgradeReport r = g.addfield();
    if (!r.failed.isEmpty()) {
        *error = r.failed.join(u'\n');
        return false;
    }
    return true;
}

bool restoreMergeSource(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error)
{
    if (!check.ok) {
        *error = check.reason;
        return false;
    }
    plat::Db& live = g.db();
    QFile sqliteHeader(file);
    const bool sqliteFile = sqliteHeader.open(QIODevice::ReadOnly) && sqliteHeader.read(16) == QByteArray("SQLite format 3\0", 16);
    sqliteHeader.close();
    if (live.backend() == plat::Backend::Sqlite || sqliteFile)
        return copyFile(file, mergeSourceFile(live), error);
    // PostgreSQL: the database beside ours, made with our tables when missing.
    const plat::ConnectionSettings s = mergeSource(live);
    if (!plat::isSafeIdentifier(s.database)) {
        *error = QStringLiteral("not a database name: %1").arg(s.database);
        return false;
    }
    QVariant have;
    if (!live.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {s.database}, &have)) {
        *error = live.lastError();
        return false;
    }
    if (have.toInt() == 0 && !live.exec(QStringLiteral("CREATE DATABASE %1").arg(s.database))) {
        *error = live.lastError();
        return false;
    }
    // A SQLite file of an earlier restore would be taken before the database.
    QFile::remove(mergeSourceFile(live));
    plat::Db target(connectionName("source"));
    if (!target.open(s)) {
        *error = target.lastError();
        return false;
    }
    const schema::InstallReport r = schema::install(target);
    if (!r.ok()) {
        *error = r.error;
        return false;
    }
    return loadPostgres(s, check, target, error);
}

}  // namespace backup_restore
