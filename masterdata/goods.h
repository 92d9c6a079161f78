#pragma once
// The goods master (table wzdm): the goods editor's configuration, the checks
// every form that stores a goods runs, the category's reaction, the in-use
// guard, the CSV file of the goods and the search.  Routines only; the forms
// live in ui/cwzdm*.

#include "masterdata/record_editor.h"
#include "platform/csv.h"

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class TgrobalsForm;

namespace goods {

QString table();  // "wzdm"

// ---- the editor ------------------------------------------------------------------

// The goods editor TWzdmform: its boxes in tab order, their defaults and locks,
// its checks in order, the in-use guard, rights key "wzdm".
recedit::Config editorConfig();
// "商品代码重复,请重新输入": a code another goods holds, in the editor and
// the import alike.
QString codeRepeated();

// Bill line tables (their wz_code) and the running stock (kc_name_all.code1):
// a goods any of them names cannot be deleted.
QList<QPair<QString, QString>> usedBy();
// False when a lookup failed; *used tells whether a line or stock row names the goods.
bool inUse(TgrobalsForm& g, const QString& code, bool* used);

// A number box that must hold a number: its column and the message when it
// does not.  emptyAllowed: an empty box passes (stored empty).
struct NumberBox {
    QString column;
    QString message;
    bool emptyAllowed = false;
};

// The checks of a goods before it is stored, in this order: name, category,
// the number boxes, code, name + model, barcode.  Repeats ignore
// letter case and leave out the goods being changed.
QList<recedit::Check> checks(const QList<NumberBox>& numbers, const QString& codeRepeatMessage);

// Runs the checks over the boxes outside the record editor (search form,
// quick-add).  self: the code of the goods being changed (empty for a new
// one).  Each failed check shows its message; with stopAtFirst only the first.
// False when a check failed or a lookup failed (then *dbFailed is set and the
// operator has been told).
bool runChecks(TgrobalsForm& g, const QList<recedit::Check>& list, const recedit::Values& boxes, const QString& self,
               bool stopAtFirst, bool* dbFailed = nullptr);

// ---- the category box ------------------------------------------------------------

struct Category {
    bool found = false;
    bool failed = false;  // the lookup failed (the operator has been told)
    QString unit;
    QString shortName;
};
// The category of that name (wzdml.name).
Category category(TgrobalsForm& g, const QString& name);
// "请先在在商品类别菜单里中，该类别中输入简称"
QString unknownCategoryText();
// Shows the category editor modally (or says that it is not available).
void showCategoryEditor();
// The operator changed the category box: a known category fills an empty
// unit box ("units") and an empty short box ("short") and, with proposeCode,
// puts the next code of the category into the code box; an unknown one is
// named and the category editor shown, after which the text is looked up
// again.  An empty text changes nothing.
void categoryChanged(TgrobalsForm& g, const QString& text, recedit::Values& boxes, bool proposeCode);

// ---- the CSV file of the goods -----------------------------------------------------

// The 33 columns of a goods line, in file order, and the header captions.
const QStringList& csvColumns();
const QStringList& csvCaptions();
QString csvHeader();  // the captions joined by ","
// Columns the import takes (all but the averages and the stock figures).
bool importsColumn(const QString& column);

// Writes every goods (in code order) to the file, GB18030, CR LF, values
// quoted where they must be, a text a spreadsheet would run as a formula
// with an apostrophe in front (plat::csvGuard).  Empty: the table has no goods and no file is
// written.
plat::CsvResult exportCsv(TgrobalsForm& g, const QString& path);

// Adds the goods of a file that are not yet in the table, in one
// transaction.  The file is read where it is (GB18030, or UTF-8 with or
// without a byte-order mark); a header other than csvHeader() refuses it.
// The apostrophe the export put before a text is taken off again.  Rows
// left out are named by their line in the file: stored already, without
// code, a number that is not one, or not the header's number of values.
plat::CsvResult importCsv(TgrobalsForm& g, const QString& path);

// ---- the search --------------------------------------------------------------------

// Columns the search form looks in.
const QStringList& searchColumns();
// Every goods whose code, name, category, short, model, barcode or
// location contains the text (letter case ignored; "%", "_" and quotes match
// themselves), in code order.  False when the statement failed.
bool search(TgrobalsForm& g, const QString& text, QList<QSqlRecord>* rows);

}  // namespace goods
