#pragma once
// The rows of a PostgreSQL backup (a pg_dump archive), and nothing else.
//
// pg_restore writes the archive's data out as text, which is read here
// line by line against what that output is: around the tables' blocks only
// comments, before the first block the settings pg_restore starts with, and
// the fence it puts around the whole for psql ("\restrict", "\unrestrict");
// each block a COPY header naming one of our tables and columns of it, rows
// of exactly as many fields, each fitting its column, and the end mark.
// Anything else (SQL after a block that ended early, a stored COPY command
// that is other SQL, a command of psql, a table twice) refuses the file.
// Nothing of the file is ever run: the rows go to the caller, which writes
// them into its own tables with statements of its own.

#include "core/schema.h"
#include "platform/sqldb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace archive_rows {

// A column of ours as values are read for it: numbers as doubles, dates as
// the archive's text of their day and time, images as bytes, text as text;
// NULL as a null QVariant (plat::CopyFields).
struct Column {
    QString name;
    plat::ColumnKind kind = plat::ColumnKind::Text;
    // The longest field a value of the column takes (plat::longestField),
    // set by the reader.
    qsizetype longest = 0;
};

// Where the rows go: the archive's own lines, every field of them read as
// COPY reads it back (COPY's text form), only once they were checked.
class Sink {
public:
    virtual ~Sink() = default;
    // A table's block begins: `columns` are those it holds, in its order.
    virtual bool table(const schema::Table& table, const QList<Column>& columns, QString* error) = 0;
    // Lines of the table whose block is open, in the archive's order, each
    // ending in a line break.
    virtual bool lines(QByteArrayView lines, QString* error) = 0;
    // A line too long to hold (longer than kHeldLine), a part at a time in
    // order, each part checked before it comes; `ends` with the last part
    // (which holds no line break).  A misfit in a later part refuses the
    // archive with the line unfinished.
    virtual bool linePart(QByteArrayView part, bool ends, QString* error) = 0;
    // The open table's block ends (after its last rows).
    virtual bool end(QString* error)
    {
        Q_UNUSED(error);
        return true;
    }
};

struct Outcome {
    enum Verdict {
        Fits,     // every line read as above, every row handed on
        NotOurs,  // no archive (pg_restore cannot read it), or one of a table or column we do not have
        Damaged,  // an archive of ours whose content does not fit (damaged or made up)
        Failed,   // the tool missing, or the sink refused the rows
    };
    Verdict verdict = Failed;
    QString reason;      // why the file was refused, in the program's words (the tool's own go to the log)
    QStringList tables;  // our tables the archive holds, in its order
    bool ok() const { return verdict == Fits; }
};

// The columns a table of ours may hold, with their kinds; a column missing
// from the list is not ours.
using ColumnsOf = std::function<QList<Column>(const schema::Table& table)>;

// Reads the archive through pg_restore, handing every block's lines to
// `sink` (none: the archive is only checked).  A line of a table's block
// up to kHeldLine is held whole; a longer one is read and handed on a part
// at a time as it comes, so that a value as long as its column holds
// (plat::longestField) takes no more memory than a short one.  A line is
// refused as soon as what has come of it does not fit: a value longer than
// its column holds or not of its type, more fields than the table has;
// around the blocks a line longer than kLongestOther.
Outcome read(const QString& archive, const ColumnsOf& columnsOf, Sink* sink);

// How the archive's database compared text, as the archive records it:
// pg_dump writes the definition of the database into every archive it
// makes ("CREATE DATABASE … WITH … LOCALE_PROVIDER = … LOCALE = …;"),
// read here through pg_restore.  A to Z only: the character classes of C
// or POSIX, or the built-in locale C (the server folds ASCII alone there,
// whatever its platform); every letter: ICU or a built-in Unicode locale
// (the server's own case mapping).  Nothing: no definition in the archive
// (a made-up one), or character classes that fold as the C library of the
// server that made it did, which the archive does not tell.
std::optional<plat::Folding> recordedFolding(const QString& archive);
// The same, of one definition as pg_restore writes it out.
std::optional<plat::Folding> foldingOfDefinition(QByteArrayView definition);

// The longest line of a table's block held whole.
constexpr qsizetype kHeldLine = 1 << 16;
// The longest line around the tables' blocks (comments and settings).
constexpr qsizetype kLongestOther = 1 << 16;

}  // namespace archive_rows
