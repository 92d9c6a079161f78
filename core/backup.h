#pragma once
// The exit backup: a full copy of the database written at every exit to the
// backup folder, one file per calendar day named "dunov" + MMDD.  It is
// written under a temporary name and renamed when complete, so a failed
// backup never replaces the day's earlier one, and it is readable by its
// owner only from the moment it is made.  SQLite: VACUUM INTO;
// PostgreSQL: pg_dump (custom format, for pg_restore) run from this
// workstation.
//
// Every backup file ends in a seal of 52 bytes written before the rename:
// the checksum of everything before it (libsodium's generic hash, 32
// bytes), the length that covers (8 bytes, little-endian), the seal's
// version (4 bytes) and the mark "JXCBKSUM".  A restore checks the seal and
// works on the content without it, so damage anywhere in the file is seen
// before anything is replaced.  SQLite and pg_restore both still read a
// sealed file as it is (neither reads past its own end of data).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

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

// What the end of a backup file says about its content.
enum class Seal {
    Sound,    // the checksum matches the content
    Missing,  // no seal: a backup written before backups were sealed
    Broken,   // a seal whose checksum or length does not match
};

// Copies the content of a backup (the file without its seal) to `target`,
// made new and readable by its owner only, and checks the seal against the
// copy, whose checksum is taken on a thread of its own as far as the copy
// is written; *seal says what it found.  `meanwhile`, when given, is called
// once the copy is complete, with whether the file carries a seal, while
// the checksum may still be being taken: what it finds counts only when
// *seal is not Broken then.  With a broken seal nothing is left at
// `target`.  False, with *error, when a file could not be read or written.
bool unseal(const QString& file, const QString& target, Seal* seal, QString* error,
            const std::function<void(bool sealed)>& meanwhile = {});

// The length of a backup's content: the file's size less the seal it ends
// in, when its seal says it covers the rest (its checksum not taken); the
// file's size when it carries none.  -1 when the file cannot be read.
qint64 contentLength(const QString& file);

// "dunov" + yyyyMMdd-HHmmss + purpose ("-clear", "-check"): the name of the
// copy taken before a maintenance step changes the data.  Never the name of
// an exit backup.
QString safetyName(const QDateTime& at, const QString& purpose);

// Writes the safety copy into the folder (made when missing); a second copy
// within the same second gets "-2", "-3" … so none is overwritten.
// *path receives the file written.  Its name is the program's own: a
// failure names the folder ("文件夹 <folder>: 磁盘空间不足").
bool safetyCopy(Tdm1& dm, const QString& folder, const QString& purpose, QString* path, QString* error);

}  // namespace backup
