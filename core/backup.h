#pragma once
// The exit backup: a full copy of the database written at every exit to the
// backup folder, one file per calendar day named "dunov" + MMDD.  It is
// written under a temporary name and renamed when complete, so a failed
// backup never replaces the day's earlier one, and it is readable by its
// owner only from the moment it is made.  SQLite: VACUUM INTO;
// PostgreSQL: pg_dump (custom format, for pg_restore) run from this
// workstation.

#include <QDate>
#include <QDateTime>
#include <QString>

class Tdm1;

namespace backup {

QString fileName(const QDate& day);  // "dunov" + MMDD

// Writes the backup into the folder; *path receives the file written.
bool backup2(Tdm1& dm, const QString& folder, const QDate& day, QString* path, QString* error);

// Writes a full copy of the database at `target`, as the exit backup is
// written: owner-only from the first byte, under a temporary name beside
// it, renamed over `target` only once complete (an earlier file there stays
// whole if the copy fails).  The folder must exist.
bool writeCopy(Tdm1& dm, const QString& target, QString* error);

// "dunov" + yyyyMMdd-HHmmss + purpose ("-clear", "-check"): the name of the
// copy taken before a maintenance step changes the data.  Never the name of
// an exit backup.
QString safetyName(const QDateTime& at, const QString& purpose);

// Writes the safety copy into the folder (made when missing); a second copy
// within the same second gets "-2", "-3" … so none is overwritten.
// *path receives the file written.
bool safetyCopy(Tdm1& dm, const QString& folder, const QString& purpose, QString* path, QString* error);

}  // namespace backup
