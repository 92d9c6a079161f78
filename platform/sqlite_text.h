#pragma once
// Text comparison on the embedded SQLite database the way the PostgreSQL
// server compares its citext columns: every letter of every script is
// matched without regard to case, not only A to Z.  Registered on each SQLite
// connection when it opens:
//   - the collation NOCASE (which every text column declares), so that "=",
//     "order by", "group by" and the unique indexes fold all letters;
//   - lower() and upper(), each character mapped on its own as PostgreSQL's
//     lower() and upper() do under a UTF-8 locale;
//   - like() with two and three arguments (LIKE ... ESCAPE), case ignored for
//     all letters and without SQLite's limit on the length of a pattern, so
//     that an over-long search text simply finds nothing.
// All of them fold letters as plat::foldCase does.

#include "platform/rows.h"

#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace plat {

// Registers the functions and the collation on an open QSQLITE connection.
// False (with *error set) when the connection's SQLite library is not the one
// this program was built with, or a registration failed.
bool registerSqliteText(const QSqlDatabase& db, QString* error);

// Puts SQLite's own NOCASE (A to Z only) back, for a file whose text indexes
// could not be rebuilt in the full folding: its indexes stay in the order
// they were built in.
bool foldNocaseAsciiOnly(const QSqlDatabase& db, QString* error);

// Before SQLite's first connection: no memory statistics, whose one lock
// every allocation of every connection would take (connections reading in
// parallel threads would wait on each other at every text they hand over).
// Harmless once SQLite runs already.
void sqliteWithoutMemoryStatistics();

// The system's error number (errno) of the connection's last failed file
// call, as SQLite kept it (sqlite3_system_errno); 0 when not known.  Read
// before the connection runs another statement.
int sqliteSystemError(const QSqlDatabase& db);

// Copies a whole database page by page through SQLite's backup interface:
// the connection's main database into the file `file` (made or replaced)
// when `intoFile`, else the database in `file` into the connection's main
// database, in one write transaction of the target.  `beforeCommit`, when
// given, is called once every page but the last is written, the transaction
// still open (a process ending there leaves the target as it was); when it
// returns false, with its error, the copy is given up.  False with *error
// set when it failed or was given up (*code, when given: SQLite's result
// code, 0 when given up); the target is then as it was.
bool sqliteBackupCopy(const QSqlDatabase& db, const QString& file, bool intoFile, QString* error,
                      const std::function<bool(QString* error)>& beforeCommit = {}, int* code = nullptr);

// After the connection wrote a whole database into its log (a copy by the
// backup interface into a database in WAL mode): the copy of the log into
// the database file, which SQLite starts at the connection's next statement
// when the log has grown past its limit, is left to the next write that
// commits, as after any other write.  False with *error set when it failed.
bool sqliteCheckpointAtNextWrite(const QSqlDatabase& db, QString* error);

// Runs the insert `sql` (one "?" per value of a row) once for each row from
// `from` to `to`, prepared once on the connection's own SQLite handle: a
// value of a `numbers` column bound as a double, any other as UTF-8 text, a
// null one as NULL.  Inside the caller's transaction, if any; all the rows
// or none.  False with *error set at the first row that failed.
bool sqliteInsertEach(const QSqlDatabase& db, const QString& sql, const QList<bool>& numbers, const QList<QVariantList>& rows,
                      qsizetype from, qsizetype to, QString* error);

// Runs the select `sql` (one "?" per value of `binds`) on the connection's
// own SQLite handle and puts its rows into *rows, value for value as Qt's
// driver reads them (an integer as a qlonglong, a real as a double, a text
// as a QString, a blob as a QByteArray, NULL as a null QString), without a
// QVariant a value.  The values are bound as the driver binds them.  Inside
// the caller's transaction, if any.  False with *error and *code (SQLite's
// extended result code) set when the statement failed; *rows then holds
// no row.
bool sqliteSelect(const QSqlDatabase& db, const QString& sql, const QVariantList& binds, Rows* rows, QString* error, int* code);

// Reads the value of `column` in the row `rowid` of `table` (in the
// connection's database `schema`: "main" or one attached) a part of at most
// `part` bytes at a time through SQLite's incremental I/O, so that a value
// of any length is never held whole: an image as its bytes, a text as its
// UTF-8 bytes.  Each part goes to `each` in order.  Inside the caller's
// transaction, if any.  False with *error set when it could not be read so
// (a NULL or a number, a database whose text is not UTF-8).
bool sqliteReadInParts(const QSqlDatabase& db, const QString& schema, const QString& table, const QString& column, qint64 rowid,
                       int part, const std::function<void(const char* data, int size)>& each, QString* error);

}  // namespace plat
