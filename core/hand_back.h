#pragma once
// The hand-back of the pickers: how a picker hands the codes the operator
// chose back to the form that opened it, and which warehouse's stock the
// goods picker shows.
//
// The hand-back: small files in the working directory, GB18030 (GBK) text,
// one value a line, CR LF line ends, always rewritten whole.
//   code.txt   the chosen codes, in the list's row order; empty = nothing chosen
//   code1.txt  one line: the warehouse whose stock a picker shows (may be empty)

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace picker {

// ---- the hand-back files ------------------------------------------------------

QString handBackFile();   // code.txt in the working directory
QString warehouseFile();  // code1.txt in the working directory

// Lines as the hand-back files hold them: GB18030, each line ended by CR LF.
QByteArray encodeLines(const QStringList& lines);
// The text of a hand-back file.  GB18030; a file that starts with a UTF-8
// byte-order mark, or that is UTF-8 holding characters GBK text cannot form
// in that way (written by an older version), is read as UTF-8.
QString decodeText(const QByteArray& bytes);

// Empties code.txt when it exists (a missing file stays missing).  False when
// the file could not be emptied; *error says why.
bool clearHandBack(QString* error = nullptr);
// Rewrites code.txt with the codes, one per line.
bool writeHandBack(const QStringList& codes, QString* error = nullptr);
// The codes in code.txt, empty lines left out.  Empty when nothing was chosen
// or the file is missing.
QStringList readHandBack();
// Rewrites code1.txt with one line, the warehouse (empty for a form without
// one).  Bill forms call it just before they open the goods picker.
bool writeCodeFile1(const QString& warehouse);
// The first line of code1.txt; the file is made empty when it is missing.
// False when it could neither be read nor made.
bool readCodeFile1(QString* warehouse, QString* error = nullptr);

// The message shown when a hand-back file cannot be read or written.
QString fileErrorText(const QString& detail);

}  // namespace picker
