#pragma once
// Whole-database copies at the operator's place: the backup (the exit
// backup's writer at any path) and the restore of such a copy into the
// program's database or into the merge source.
//
// A file is restored only after it has been checked to be a backup of this
// program on this engine: SQLite opens it read-only, runs its quick check
// and finds only tables and columns of our schema; PostgreSQL has pg_restore
// read the whole archive (a truncated one fails) and finds in its data only
// our tables and columns.  The restore runs in one transaction: SQLite
// attaches the file read-only and replaces each table's rows; PostgreSQL
// empties our tables and loads the archive's data through psql in a single
// transaction, waiting at most a few seconds for other workstations' locks.
// Either way a failure leaves the database as it was.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Tdm1;
class TgrobalsForm;

namespace plat {
class Db;
struct ConnectionSettings;
}

namespace backup_restore {

// The path box names a file: neither empty nor ending in a folder separator.
bool isFileName(const QString& path);

// Writes the backup at `path` (owner-only, replaced only by a complete copy).
bool backupTo(Tdm1& dm, const QString& path, QString* error);

// The merge source beside the database: SQLite "<name>_temp.db" in the
// database's folder; PostgreSQL the database "<name>_temp" on the same
// server.  *sqliteFile receives the SQLite file of the source, used on
// PostgreSQL too when one is there (a workstation's backup restored as a
// file).
plat::ConnectionSettings mergeSource(const plat::Db& live);
QString mergeSourceFile(const plat::Db& live);

struct FileCheck {
    bool ok = false;
    QString reason;        // why the file was refused
    QDateTime written;     // when the file was last written
    QStringList tables;    // our tables the file holds rows for
    // PostgreSQL: the archive's data as psql reads it (a temporary file of
    // this user's, removed when the check goes away).
    QString script;
    ~FileCheck();
};

// Checks that `file` is a backup of this program made on the live
// connection's engine.  `forSqliteSource`: a SQLite file is checked whatever
// the live engine (the merge source of a PostgreSQL database may be one).
bool checkFile(plat::Db& live, const QString& file, FileCheck* check, bool forSqliteSource = false);

// Restores the checked file into the program's database: first the other
// workstations' sessions ended (PostgreSQL; refused, naming them, when one
// cannot be), then the safety copy in `safetyFolder` (its path in
// *safetyPath), then the restore in one transaction, then the start-up
// upgrade.  False with *error: nothing changed.
bool restoreLive(TgrobalsForm& g, const QString& file, const FileCheck& check, const QString& safetyFolder,
                 QString* safetyPath, QString* error);

// The restore without the safety copy: the load in one transaction and the
// start-up upgrade.
bool loadLive(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error);

// Restores the checked file into the merge source (made when missing); no
// safety copy.  SQLite files are copied whole.
bool restoreMergeSource(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error);

// For the tests: called at named points of a restore ("sessions-ended": the
// other workstations' sessions ended, nothing copied yet; "restore-loaded":
// inside the transaction, every table written, before the commit).
void setPointHook(std::function<void(const QString& point)> hook);
void reachPoint(const QString& point);

}  // namespace backup_restore
