#pragma once
// The plain indexes of tables (neither unique nor a constraint's), to be
// dropped inside a transaction before many rows go in and built again once
// they are in: one sort per index instead of an index entry a row, each
// comparison of a folded code (citext, SQLite's NOCASE) folding both sides.

#include "platform/sqldb.h"

#include <QString>
#include <QStringList>

namespace plain_indexes {

struct Set {
    QStringList names;        // as SQL, schema-qualified where needed
    QStringList definitions;  // the statements that build them again
    bool isEmpty() const { return names.isEmpty(); }
};

// The plain indexes of the tables (names as SQL) in the current schema (the
// main one on SQLite).
bool of(plat::Db& db, const QStringList& tables, Set* out, QString* error);

// Locks the table to this transaction when no other workstation has it in
// an open transaction, without waiting for one (PostgreSQL; a drop of an
// index would wait for it, and every later reader behind the drop): false,
// and nothing changed, when one has.  The server's autovacuum alone in the
// table is waited for, at most kUpkeepWaitMs (it gives way to a waiting
// lock after the server's deadlock_timeout, a second by default).  True on
// SQLite, whose write transaction already keeps other writers out and lets
// readers read on.
bool takeAlone(plat::Db& db, const QString& table);
constexpr int kUpkeepWaitMs = 3000;

// The settings the builds run under, for the rest of the transaction:
// more memory for the sorts and more of the server's cores for each (a
// citext key folds both sides at every comparison).
inline const QStringList kBuildSettings = {QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"),
                                           QStringLiteral("SET LOCAL max_parallel_maintenance_workers = 4")};

// SQLite's builds: the sorter's helper threads (each index a sort whose
// comparisons fold both sides), back to none once they are built.
constexpr int kSqliteBuildThreads = 4;

// Drops them (inside the caller's transaction); builds them again under
// kBuildSettings (PostgreSQL) or with kSqliteBuildThreads (SQLite).
bool drop(plat::Db& db, const Set& set, QString* error);
bool build(plat::Db& db, const Set& set, QString* error);

// PostgreSQL, once the rows are committed: builds them on connections of
// their own, up to kApartBuilds at once (two indexes of one table build side
// by side: each only shares the table with the other), each in its own
// transaction under kBuildSettings and only where it is still missing (the
// next start of the program builds any the schema has and the database
// lacks).  An index whose connection could not be opened or whose build
// failed there is built on `db` afterwards.  False with the first message
// when one could not be built on `db` either (the log names those left for
// the next start).
bool buildApart(plat::Db& db, const Set& set, QString* error);
constexpr int kApartBuilds = 4;

// Whether the table holds at least that many rows (counted as far as
// that; the server's own estimate lags far behind a deletion of many rows).
bool holdsAtLeast(plat::Db& db, const QString& table, qint64 rows);

}  // namespace plain_indexes
