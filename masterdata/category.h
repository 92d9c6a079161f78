#pragma once
// Goods categories (table wzdml): the record editor's configuration, the
// in-use test, and the category CSV file.
//
// A category gives goods their group, default unit and short, and the prefix
// of their codes; a goods carries its category's *name* in wzdm.type.  Codes
// are "C" + five digits.  A stored category is never changed: it can only be
// added, listed, exported, imported and deleted.

#include "masterdata/record_editor.h"
#include "platform/csv.h"

#include <QString>
#include <QStringList>

class TgrobalsForm;

namespace category {

inline constexpr const char* kTable = "wzdml";
inline constexpr const char* kRightsKey = "wzdml";

// The columns in box, grid and file order, and their display labels.
const QStringList& columns();
const QStringList& displayLabels();

// The first line of a category file.
QString csvHeader();

// The record editor's configuration: the boxes, the checks before a new
// category is stored and the short stored in capitals.
recedit::Config editorConfig();

// Whether a goods carries the category name in wzdm.type.  False when the
// lookup failed (*used is then left true, so a failure never lets a delete
// through).
bool inUse(TgrobalsForm& g, const QString& name, bool* used);

// Deletes the categories of that code, unless a goods carries one's name, in
// one transaction.
enum class Removal { Removed, InUse, Failed };
Removal remove(TgrobalsForm& g, const QString& code);

// ---- the category file ------------------------------------------------------

// Writes the header and every category (in code order) to the file, anew.
// Empty: there is no category and no file is written.
plat::CsvResult exportCsv(TgrobalsForm& g, const QString& path);

// Reads the chosen file (GBK or UTF-8) and stores each row whose code and
// name are both new, in one transaction; the others are left out (named by
// their code), as are rows not of the header's five values.
plat::CsvResult importCsv(TgrobalsForm& g, const QString& path);

// The closing message of an import: what was stored and what was left out.
QString importDoneText(const plat::CsvResult& result);

}  // namespace category
