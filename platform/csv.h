#pragma once
// CSV files for export and import.
//
// Written files are GB18030 (equal to GBK on every GBK character, and no
// character is lost), a header line of captions, values separated by commas,
// lines ended by CR LF.  A value holding a comma, a double quote or a line
// break is quoted, its quotes doubled; other values are written bare.
// A text that a spreadsheet opening the file would run as a formula is
// written with an apostrophe in front (see csvGuard), and an import takes the
// apostrophe off again; numbers are written as they are.
// Read files may be GBK/GB18030 or UTF-8 with or without BOM, with CR LF or
// LF line ends.  Reading never writes, copies, renames or deletes anything.
// A damaged file is never taken as it is: bytes that are no character of its
// encoding (a stray byte, a character cut off) and a quote left open refuse
// it, naming the line; a row of another number of values than the header (a
// row cut short) is left out and named, or refuses the file where an import
// takes the whole file or nothing.
//
// Every export and import gives a CsvResult; msg::tellCsv (core/csvtell.h)
// tells the operator what came of it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace plat {

// One row of a file that an import left out.
struct CsvSkip {
    enum Reason {
        Damaged,   // not the header's number of values
        Refused,   // the import's checks refuse it (no code, a code or name stored already)
        BadValue,  // a value is not usable (a number that is not one)
        OutOfRange,  // a number out of the range the program takes
        Unknown,   // it names something the database does not hold
        Unstorable,  // a value holds a character no database of ours stores (U+0000)
    };
    int line = 0;  // the file line the row starts on
    QString name;  // the row's code as the file has it
    Reason reason = Damaged;
    QString why;   // a row the import's checks refused: why, in the operator's words
};

// What came of an export or an import.
struct CsvResult {
    enum Outcome {
        Done,         // the file written / the rows imported
        Empty,        // nothing to write: no file written
        FileError,    // the file could not be read or written (error: why)
        WrongFormat,  // the header is not the expected one: nothing imported
        Damaged,      // the file is damaged at `line` (error: how): nothing imported
        DbError,      // a statement failed (error: the database's message): nothing stored
    };
    Outcome outcome = Done;
    int rows = 0;            // rows written or imported
    QList<CsvSkip> skipped;  // rows of the file left out
    int line = 0;            // Damaged: the line
    QString error;

    bool done() const { return outcome == Done; }
    int skippedCount() const { return int(skipped.size()); }
    void skip(int line, const QString& name, CsvSkip::Reason reason, const QString& why = QString())
    {
        skipped << CsvSkip{line, name, reason, why};
    }
    // The names of the rows left out for that reason, in file order, each once.
    QStringList skippedNames(CsvSkip::Reason reason) const;
    // The lines of the rows left out for that reason.
    QList<int> skippedLines(CsvSkip::Reason reason) const;
    // A failure: outcome and error set, the rows counted so far dropped.
    CsvResult& fail(Outcome outcome, const QString& error = QString());
};

struct CsvTable {
    QStringList header;       // the first line's values, empty values at its end dropped
    QList<QStringList> rows;  // every further line, as many values as it holds
    QList<int> lines;         // the file line each row starts on (when read by readCsv)
};

// One value of an exported row: a text, or a number already written as its
// text.  The two are written differently (csvGuard): a text beginning with
// "-" gets an apostrophe, the number -5 stays -5.
class CsvValue {
public:
    CsvValue() = default;
    explicit CsvValue(const QString& text) : m_text(text) {}
    static CsvValue number(const QString& text);

    const QString& text() const { return m_text; }
    bool isNumber() const { return m_number; }
    friend bool operator==(const CsvValue&, const CsvValue&) = default;

private:
    QString m_text;
    bool m_number = false;
};
using CsvRow = QList<CsvValue>;

// The row's texts as they are, numbers and texts alike.
QStringList csvTexts(const CsvRow& row);

// A text value as the file holds it: a text beginning with =, +, -, @, a tab
// or a carriage return, or with apostrophes followed by one of these, is given
// one apostrophe more in front, so that a spreadsheet opening the file shows
// it rather than running it as a formula ("=HYPERLINK(..)" stays a text).
// Other texts are as they are.
QString csvGuard(const QString& text);
// The value read back: one apostrophe taken off a value that is apostrophes
// followed by one of those characters, so that csvUnguard(csvGuard(t)) == t
// for every text t.  Other values are as they are.
QString csvUnguard(const QString& value);

// One line of values, without its line end: texts guarded, then quoted where
// they need it.  A QStringList holds texts only.
QString csvLine(const CsvRow& values);
QString csvLine(const QStringList& values);

// Writes the header and the rows through a temporary file renamed into place
// when complete.  False (and the reason in *error) when the file could not be
// written; an existing file is then left as it was.  Rows given as
// QStringLists hold texts only.
bool writeCsv(const QString& path, const QStringList& header, const QList<CsvRow>& rows, QString* error = nullptr);
// The same for `count` rows made one at a time by row(0) .. row(count - 1),
// so that a long list is written without all its rows held at once.
using CsvRowSource = std::function<CsvRow(qsizetype)>;
bool writeCsv(const QString& path, const QStringList& header, qsizetype count, const CsvRowSource& row, QString* error = nullptr);
bool writeCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows,
              QString* error = nullptr);
// The same as an export's result: Done with the rows counted, Empty (and no
// file written) when there are no rows, FileError.
CsvResult exportCsv(const QString& path, const QStringList& header, const QList<CsvRow>& rows);
CsvResult exportCsv(const QString& path, const QStringList& header, qsizetype count, const CsvRowSource& row);
CsvResult exportCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows);

// The text of a file's bytes: UTF-8 when they start with a UTF-8 BOM (which is
// dropped) or when they are valid UTF-8 holding non-ASCII characters, GB18030
// when they are valid GB18030.  Bytes valid in neither (an invalid byte, a
// character cut off at the end) give false, and in *line the line of the
// first one in the encoding the file holds the more of, and in *error the
// reason.  A replacement character written in the file is a character like
// any other.
bool csvDecode(const QByteArray& bytes, QString* text, int* line = nullptr, QString* error = nullptr);

// Splits CSV text into its header and rows: quoted values may hold commas,
// doubled quotes and line breaks; blank lines are skipped.  False (and the
// reason in *error, the line in *line) for a quoted value that is never
// closed.
bool parseCsv(const QString& text, CsvTable* table, QString* error = nullptr, int* line = nullptr);

// Reads and parses a file.  False when it cannot be read (FileError) or is
// damaged (Damaged: bytes not valid in its encoding, a quoted value never
// closed), the reason in *result; nothing of the file is then given.
bool readCsv(const QString& path, CsvTable* table, CsvResult* result = nullptr);

// Reads a file for an import: as readCsv, and WrongFormat when the header is
// not the captions given.  Every row of the header's number of values is in
// *table (empty values a spreadsheet adds past the last caption dropped),
// each value unguarded (csvUnguard) as the export guarded it;
// a row of more or fewer values is left out of it and counted in
// result->skipped as Damaged, named by its line.  An import of the whole file
// or nothing (wholeFile) refuses the file at such a row instead (Damaged).
// A row with a value holding U+0000, which no database of ours stores, is
// left out on either engine (whole file or not), counted as Unstorable,
// named by its line and first value, with why:
// "<caption>中有空字符(U+0000),数据库不能保存".
bool readCsv(const QString& path, const QStringList& captions, CsvTable* table, CsvResult* result, bool wholeFile = false);

// True when the header is exactly the expected captions, in order (blanks
// around a caption do not count), so that a file of another kind is refused.
bool csvHeaderMatches(const QStringList& header, const QStringList& expected);

}  // namespace plat
