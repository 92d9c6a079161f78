#pragma once
// Whole-database copies at the operator's place: the backup (the exit
// backup's writer at any path) and the restore of such a copy into the
// program's database or into the merge source.
//
// A file is restored only after it has been checked, before anything is
// replaced: its seal (core/backup.h) must match its content, and the
// content, copied without the seal into a folder of this user's alone
// (what is checked is what is loaded), must be a backup of this program on
// this engine holding every table of ours: SQLite's file must be as long
// as its header says (cutShort() below), SQLite opens it read-only
// (without a seal, it runs its quick check), finds only tables and columns
// of our schema and in every column only values of its type; PostgreSQL reads the archive's
// rows strictly (maintenance/archive_rows.h).  On both, no two rows of a
// table may hold one key of a unique index (maintenance/backup_keys.h).
// A file written before backups were sealed has no seal: the form asks
// before restoring it.
//
// A restore or merge only ever loads rows, into our tables and columns, by
// statements of the program's own; nothing of the file runs as SQL or as a
// command of a client tool.  The restore runs in one transaction on the
// program's connection: every stored table emptied and given the file's
// rows (SQLite: from the content attached read-only; PostgreSQL: the
// archive's rows, checked line by line, copied in as COPY's data), waiting
// at most a few seconds for other workstations' locks.  A failure leaves the database as
// it was, and the folder goes with the check however the restore ends; it
// is told in Chinese (rows the database would not take as a damaged file,
// naming the table), the database's and the tools' own words only logged.
// On PostgreSQL the plain indexes are dropped in that transaction and built
// again once it has committed, several at once; should the program end
// before they stand, its next start builds them.
// SQLite takes a shorter way to the same result when the content's schema
// is the live database's to the letter (every table and index with its SQL,
// nothing of SQLite's own but the indexes of unique columns), in the same
// file format (page size, text encoding, user version), its pages passed
// SQLite's check and no template holds a row on either side: the content
// is copied into the live database page by page (SQLite's backup
// interface), in one write transaction of that database.

#include "core/scratch_folder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

class Tdm1;
class TgrobalsForm;

namespace plat {
class Db;
struct ConnectionSettings;
}

namespace backup_restore {

// The path box names a file: neither empty nor ending in a folder separator.
bool isFileName(const QString& path);

// Why no backup may be written at `path`, empty when one may: it is the
// live SQLite database, or the merge source's file, or a file SQLite keeps
// beside either (-wal, -shm, -journal), compared by canonical path.  A copy
// renamed over a database in use would leave the connection on the old file
// and the next start on the copy with the old one's log.
QString targetInUse(const plat::Db& live, const QString& path);

// Writes the backup at `path` (owner-only, replaced only by a complete
// copy); refused, nothing written, when targetInUse() says why.
bool backupTo(Tdm1& dm, const QString& path, QString* error);

// The merge source beside the database: SQLite "<name>_temp.db" in the
// database's folder; PostgreSQL the database "<name>_temp" on the same
// server.  mergeSourceFile() is the SQLite file of the source, used on
// PostgreSQL too when one is there (a workstation's backup restored as a
// file): "<name>_temp.db" in the working folder, the database's name made
// fit for a file name (plat::fileNamePart).
plat::ConnectionSettings mergeSource(const plat::Db& live);
QString mergeSourceFile(const plat::Db& live);

// The refusals of a file.
QString notOurs();   // "所选文件不是本系统的备份文件"
QString damaged();   // "备份文件已损坏,不能恢复"

struct FileCheck {
    bool ok = false;
    QString reason;        // why the file was refused
    QDateTime written;     // when the file was last written
    QStringList tables;    // our tables the file holds rows for
    bool sealed = false;   // the file carried its checksum (false: a backup of an earlier version)
    bool sqlite = false;   // the content is a SQLite database
    bool defaultLayout = false;  // and its header says its pages are laid out as SQLite does by default
    // The checked content, in the folder that goes with the check.
    QString content;
    std::unique_ptr<scratch::Folder> folder;
    // A sealed SQLite content whose schema is the live database's: the
    // restore copies it page by page, committing only once SQLite's check
    // of its pages ("ok", or what it found), begun by the check on a reader
    // of its own, passed.  (A file without a seal had its pages checked by
    // the check itself, and is copied so when its schema is the live
    // database's.)  The check reads the content in `folder`, so it goes
    // first.
    std::shared_future<QString> pageVerdict;
    bool pagesDue() const { return pageVerdict.valid(); }
};

// Checks that `file` is a backup of this program made on the live
// connection's engine, as the top of this file says: its seal (a broken one
// refuses it; none leaves `sealed` false, for the form to ask), then its
// content, copied into the check's folder.  Keys are judged as the
// database that will take the rows judges them: the live database, or,
// `mergeSource`, the merge source (on the server made as the live database
// is, restoreMergeSource; a SQLite file copied whole compares as its own
// indexes were built).  `mergeSource`: a SQLite file is also checked
// whatever the live engine (the merge source of a PostgreSQL database may
// be one).
bool checkFile(plat::Db& live, const QString& file, FileCheck* check, bool mergeSource = false);

// Restores the checked file (`file` is the one the check was made of: what
// is loaded is the check's content) into the program's database: first the
// other workstations' sessions ended (PostgreSQL; refused, naming them, when
// one cannot be), then the safety copy in `safetyFolder` (its path in
// *safetyPath), then the restore in one transaction, then the start-up
// upgrade.  False with *error: nothing changed.
bool restoreLive(TgrobalsForm& g, const QString& file, const FileCheck& check, const QString& safetyFolder,
                 QString* safetyPath, QString* error);

// The restore without the safety copy: the load in one transaction and the
// start-up upgrade.
bool loadLive(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error);

// Restores the checked file into the merge source; no safety copy.  A
// SQLite content is copied whole; an archive's rows are loaded into the
// source database as into ours.  That database is made as the live one
// was (its encoding, collation and character classes; made again when an
// earlier one was made otherwise), and holds the unique indexes of ours
// the live one holds, so that it takes what the check let by.
bool restoreMergeSource(TgrobalsForm& g, const QString& file, const FileCheck& check, QString* error);

// The first value of a SQLite database of ours that does not fit its
// column (text in a number column, an image in a text column, a date that
// is none), as "表 … 的列 … 有不合其类型的值"; empty when every value fits.
// Columns are ours by our schema or by `live`.  False, with *error, when a
// statement failed.
bool misfit(plat::Db& file, plat::Db& live, QString* found, QString* error);

// Why a SQLite file is cut short, in the program's words ("文件不完整"):
// it is no whole number of pages, or fewer than its header counts (a
// backup put in place as it is, sealed, judged without its seal).  Empty
// for a file of whole pages, and for any that is no SQLite file.
QString cutShort(const QString& file);

// For the tests: called at named points of a restore ("sessions-ended": the
// other workstations' sessions ended, nothing copied yet; "restore-loaded":
// inside the transaction, every table written, before the commit;
// "restore-committed": PostgreSQL, committed, the plain indexes not yet
// built) and of a merge ("merge-written", "merge-committed", the same).
void setPointHook(std::function<void(const QString& point)> hook);
void reachPoint(const QString& point);

}  // namespace backup_restore
