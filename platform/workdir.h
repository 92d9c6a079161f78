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

// The first line of a text file, with a trailing CR removed.  False when the
// file is missing or cannot be read.
bool readFirstLine(const QString& path, QString* line);
// All lines of a text file (UTF-8, a trailing CR removed from each).
bool readLines(const QString& path, QStringList* lines);
// Writes the lines, each followed by a line break, through a temporary file
// renamed into place.  False when the file could not be written.
bool writeLines(const QString& path, const QStringList& lines);

}  // namespace plat
