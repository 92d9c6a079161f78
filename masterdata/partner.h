#pragma once
// Suppliers (table gfdm) and customers (table xfdm): the boxes and checks of
// their editors, search forms and quick-add dialogs, the in-use guard, the
// store of one party, the search, the pickers' configuration and the CSV
// file.  The two are twins; Kind says which.  Routines only; the forms live
// in ui/ (cgfdmedit, cxfdmedit, cgfdm_cx, cxfdm_cx, cgfdm_add, cxfdm_add,
// cgfdmsel, cxfdmsel).

#include "masterdata/picker.h"
#include "masterdata/record_editor.h"
#include "platform/csv.h"

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

class TgrobalsForm;

namespace partner {

enum class Kind { Supplier, Customer };

QString table(Kind kind);          // "gfdm" / "xfdm"
QString rightsKey(Kind kind);      // "gfdm" / "xfdm"
QString editorCaption(Kind kind);  // "供应商资料" / "客户资料"
QString countCaption(Kind kind);   // "供应商总数：" / "客户总数："
QString editorForm(Kind kind);     // "TgfdmForm" / "TxfdmForm"
QString searchForm(Kind kind);     // "Tgfdm_cxForm" / "Txfdm_cxForm"
QString addForm(Kind kind);        // "Tgfdm_addForm" / "Txfdm_addForm"
QString pickerForm(Kind kind);     // "TgfdmselForm" / "TxfdmselForm"

// ---- boxes -----------------------------------------------------------------------

// The editor's boxes in tab order (code and full name locked while a stored
// party is shown; a customer's discount "100" when new or stored empty).
QList<recedit::Field> editorFields(Kind kind);
// The search form's boxes: the editor's, the first bank captioned
// "开户银行" / "银行账号".
QList<recedit::Field> searchFields(Kind kind);
// The quick-add dialog's boxes: no second bank.
QList<recedit::Field> quickAddFields(Kind kind);
// The editor's configuration for the record editor: rights key, counter,
// boxes, in-use guard.  Its checks are not used: the editor runs check().
recedit::Config editorConfig(Kind kind);

// The membership discount as stored: the number typed, or 100 when the box
// does not hold a number.
QString cardRateStored(const QString& text);

// ---- in use ---------------------------------------------------------------------

// Bill headers and payment bills whose column holds a party's code: a party
// any of them names cannot be deleted.
QList<QPair<QString, QString>> usedBy(Kind kind);
// False when a lookup failed; *used tells whether a bill names the party.
bool inUse(TgrobalsForm& g, Kind kind, const QString& code, bool* used);

// ---- checks ---------------------------------------------------------------------

// What the checks found.  Empty messages: the party may be stored.
struct Verdict {
    QStringList messages;  // each shown in its own box
    bool failed = false;   // a lookup failed (nothing may be stored)
    bool ok() const { return messages.isEmpty() && !failed; }
};
// The checks before a party is stored.  self: the code of the stored party
// being changed; empty for a new one.
//  1. "代码不能为空", "全称不能为空" (both when both are empty);
//  2. when both are filled, the first of: the code of another party
//     (letter case ignored) "代码重复，请输入正确的代码", its full name
//     "全称重复，请输入正确的全称", a code or a full name that begins with a
//     blank ("代码第一位不能为空", "名称第一位不能为空"), a customer's card
//     number held by another customer "卡号重复，请输入正确的卡号".
Verdict check(TgrobalsForm& g, Kind kind, const recedit::Values& boxes, const QString& self);
// check() with its messages shown; a failed lookup is told as a failed save
// (msg::saveFailed) alone.
bool ok1(TgrobalsForm& g, Kind kind, const recedit::Values& boxes, const QString& self);

// ---- store ------------------------------------------------------------------------

// The write of one party for recedit::writeRecord(): the boxes of the fields
// (the discount as cardRateStored() keeps it) into a new party (self empty)
// or into the party whose code is self.  The code, the full name and a
// customer's card number are tested again for repeats inside the write.
recedit::Write recordWrite(Kind kind, const QList<recedit::Field>& fields, const recedit::Values& boxes, const QString& self);
// The message of the repeat that refused a write (WriteResult::takenGroup):
// "代码重复，请输入正确的代码", "全称重复，请输入正确的全称" or
// "卡号重复，请输入正确的卡号".
QString repeatText(int takenGroup);

// The next free code "C" + five digits (empty when the lookup failed or none is left).
QString proposedCode(TgrobalsForm& g, Kind kind);

// ---- the search form ------------------------------------------------------------

// Every party whose code, full name, contact or address contains the text,
// letter case ignored and the text matched literally, in code order.  False
// when the statement failed.
bool search(TgrobalsForm& g, Kind kind, const QString& text, QList<QSqlRecord>* rows);

class SearchEditor {
public:
    SearchEditor(TgrobalsForm& g, Kind kind);
    TgrobalsForm& g() { return m_g; }
    Kind kind() const { return m_kind; }
    const QList<recedit::Field>& fields() const { return m_fields; }

    const QList<QSqlRecord>& rows() const { return m_rows; }
    int index() const { return m_index; }  // -1: nothing shown
    const recedit::Values& boxes() const { return m_boxes; }
    QString box(const QString& column) const { return m_boxes.value(column.toLower()); }
    void setBox(const QString& column, const QString& text) { m_boxes[column.toLower()] = text; }
    // Code and full name of a shown party cannot be changed here.
    bool locked(const QString& column) const;
    // "存盘": the superuser and holders of "录入" on the party's key.
    bool canChange() const { return m_canChange; }
    // The stepping buttons and "刷新" (and "存盘" with the right) work while a
    // party is shown (bitBtn_status).
    bool browsing() const { return !box(QStringLiteral("code")).isEmpty(); }

    // Rights, blank boxes, no results.
    void FormActivate();
    void editfirst();
    // "开始查找" (also Enter in the find box): "请输入要查找的代码" for an
    // empty text; an empty party table: nothing; else the results with the
    // first one shown, or blank boxes and "没有符合条件的数据".  True when
    // parties were found.
    bool findBitBtnClick(const QString& findText);
    // Runs the search; true when parties were found (a failed statement has
    // been reported and counts as none).  stored: it runs again after a
    // save of the party it names; a failure is told as one after the save
    // (msg::storedBut), and the boxes keep the party.
    bool gfdmtoquery(const QString& findText, const QString& stored = QString());
    // The current result into the boxes.
    void gfdmquerytoedit();
    // A grid row clicked or entered.
    void DBGrid1CellClick(int row);
    // "存盘": the checks, the shown party stored from the boxes ("存盘成功",
    // or "存盘不成功" when the statement failed), then the search runs again.
    // True when stored.
    bool okBitBtnClick(const QString& findText);
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    // "刷新": the search again.
    bool refreshBitBtnClick(const QString& findText) { return gfdmtoquery(findText); }

private:
    void show(int index);

    TgrobalsForm& m_g;
    Kind m_kind;
    QList<recedit::Field> m_fields;
    QList<QSqlRecord> m_rows;
    int m_index = -1;
    bool m_canChange = false;
    recedit::Values m_boxes;
};

// ---- the quick-add dialog ------------------------------------------------------

class QuickAdd {
public:
    QuickAdd(TgrobalsForm& g, Kind kind);
    Kind kind() const { return m_kind; }
    const QList<recedit::Field>& fields() const { return m_fields; }
    const recedit::Values& boxes() const { return m_boxes; }
    QString box(const QString& column) const { return m_boxes.value(column.toLower()); }
    void setBox(const QString& column, const QString& text) { m_boxes[column.toLower()] = text; }

    // Blank boxes (a customer's discount "100") and the proposed code.
    void FormActivate();
    void editfirst();
    // The full name typed: the short name becomes its pinyin initials.
    void unitnameEditChange(const QString& text);
    // "存盘": a code stored already (letter case ignored) "代码重复，请重新输入代码";
    // then the editor's checks; then the party is stored and code.txt
    // rewritten with its code alone.  True when stored and handed back;
    // otherwise nothing is stored and nothing is handed back.
    bool okBitBtnClick();

private:
    TgrobalsForm& m_g;
    Kind m_kind;
    QList<recedit::Field> m_fields;
    recedit::Values m_boxes;
};

// ---- the pickers ------------------------------------------------------------------

// "供应商选择 " / "客户选择 ": one party, all on one page sorted by full name,
// found by code, full name or address, filtered by region; "增加" shows the
// quick-add dialog.
picker::Config pickerConfig(Kind kind);
// The full name of the party with exactly this code (empty when there is none).
QString unitnameOf(TgrobalsForm& g, Kind kind, const QString& code);

// ---- CSV --------------------------------------------------------------------------

// The columns of the file, in order, and its header captions (suppliers 19,
// customers 21 with the card and the discount).
const QStringList& csvColumns(Kind kind);
const QStringList& csvCaptions(Kind kind);

// Every party in code order, GB18030, values quoted where they must be.
// Empty: no party, no file written.
plat::CsvResult exportCsv(TgrobalsForm& g, Kind kind, const QString& path);
// The parties of a file (read where it is, nothing copied) that pass the
// checks of a new party - a code or full name already stored is skipped - in
// one transaction.  A header other than csvCaptions() refuses the file.
plat::CsvResult importCsv(TgrobalsForm& g, Kind kind, const QString& path);

// ---- shared by the partner and staff files --------------------------------------

// Writes the header and one line per row of the table (the columns, in
// order of orderColumn).
plat::CsvResult exportTable(TgrobalsForm& g, const QString& table, const QStringList& columns, const QStringList& captions,
                         const QString& orderColumn, const QString& path);
enum class RowVerdict { Take, Skip, Failed };
// Reads the file, checks its header, and inserts every row the judge takes
// (it may change the values) into the table in one transaction; extra
// columns are stored with the values given.  The judge sees the rows
// inserted before it.  Rows left out are named by their line and code, with
// the reason the judge gives in *why.
plat::CsvResult importTable(TgrobalsForm& g, const QString& table, const QStringList& columns, const QStringList& captions,
                         const QString& path, const std::function<RowVerdict(recedit::Values&, QString* why)>& judge);

}  // namespace partner
