#pragma once
// The exit backup: a full copy of the database written at every exit to the
// backup folder, one file per calendar day named "dunov" + MMDD.  It is
// written under a temporary name and renamed when complete, so a failed
// backup never replaces the day's earlier one, and it is readable by its
// owner only from the moment it is made.  SQLite: VACUUM INTO;
// PostgreSQL: pg_dump (custom format, for pg_restore) run from this
// workstation.

#include <QDate>
#include <QString>

class Tdm1;

namespace backup {

QString fileName(const QDate& day);  // "dunov" + MMDD

// Writes the backup into the folder; *path receives the file written.
bool backup2(Tdm1& dm, const QString& folder, const QDate& day, QString* path, QString* error);

}  // namespace backup
