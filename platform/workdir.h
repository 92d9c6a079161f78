#pragma once
// The working directory (the directory the program was started in) and the
// small workstation files that live in it.

#include <QString>
#include <QStringList>

namespace plat {

// The working directory, without a trailing separator.  Set once at start-up;
// tests point it at a folder of their own.
QString workDir();
void setWorkDir(const QString& dir);
// workDir() + "/" + name
QString workFile(const QString& name);

// A value of a setting (a database name of db.ini, say) or of the data made
// fit to be a part of one file's name: every folder separator and control
// character becomes '_', and so do leading dots, so the name never reaches
// into another folder and never names a hidden file or "." or "..".
// "dunov" stays "dunov".
QString fileNamePart(const QString& value);

// The path of a file with every link and "." or ".." resolved: for a file
// that is not there (yet), its folder's so and its own name.  Two paths name
// the same file when these are equal.
QString canonicalPath(const QString& path);
// The files of the SQLite database at `database`, by canonical path: the
// database itself, its -wal, -shm and -journal.
QStringList databaseFiles(const QString& database);

// Whether files can be made in the folder: tried with a file made and
// removed again, since its mode bits say nothing of an administrator's
// rights, of access lists or of a read-only disk.
bool canWriteIn(const QString& folder);

// The first line of a text file, with a trailing CR removed.  False when the
// file is missing or cannot be read.
bool readFirstLine(const QString& path, QString* line);
// All lines of a text file (UTF-8, a trailing CR removed from each).
bool readLines(const QString& path, QStringList* lines);
// Writes the lines, each followed by a line break, through a temporary file
// renamed into place.  False when the file could not be written; `error`
// (when given) then says so and why, naming the file.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Files that hold passwords or the business (the database, its login, its
// backups) are readable and writable by their owner only (0600).
// Makes a new empty file so, in one step whatever the process's umask; false,
// with the cause in *error ("没有写入权限", "磁盘空间不足" …: the caller names
// the file), when the file exists already or cannot be made.
bool createOwnerOnly(const QString& path, QString* error);
// Takes every right of the group and of others from an existing file (a
// missing file is left missing); false, with *error set, when they cannot
// be taken.
bool keepOwnerOnly(const QString& path, QString* error);

}  // namespace plat
