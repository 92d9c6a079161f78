#pragma once
// CSV files for export and import.
//
// Written files are GB18030 (equal to GBK on every GBK character, and no
// character is lost), a header line of captions, values separated by commas,
// lines ended by CR LF.  A value holding a comma, a double quote or a line
// break is quoted, its quotes doubled; other values are written bare.
// Read files may be GBK/GB18030 or UTF-8 with or without BOM, with CR LF or
// LF line ends.  Reading never writes, copies, renames or deletes anything.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace plat {

struct CsvTable {
    QStringList header;       // the first line's values
    QList<QStringList> rows;  // every further line, as many values as it holds
};

// One line of values, without its line end.
QString csvLine(const QStringList& values);

// Writes the header and the rows through a temporary file renamed into place
// when complete.  False (and the reason in *error) when the file could not be
// written; an existing file is then left as it was.
bool writeCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows,
              QString* error = nullptr);

// The text of a file's bytes: UTF-8 when they start with a UTF-8 BOM (which is
// dropped) or when they are valid UTF-8 holding non-ASCII characters, GB18030
// otherwise.
QString csvDecode(const QByteArray& bytes);

// Splits CSV text into its header and rows: quoted values may hold commas,
// doubled quotes and line breaks; blank lines are skipped.  False (and the
// reason in *error) for a quoted value that is never closed.
bool parseCsv(const QString& text, CsvTable* table, QString* error = nullptr);

// Reads and parses a file.  False (and the reason in *error) when it cannot be
// read or parsed.
bool readCsv(const QString& path, CsvTable* table, QString* error = nullptr);

// True when the header is exactly the expected captions, in order (blanks
// around a caption do not count), so that a file of another kind is refused.
bool csvHeaderMatches(const QStringList& header, const QStringList& expected);

}  // namespace plat
