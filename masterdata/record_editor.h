#pragma once
// The record editor: the shape shared by the master-data editors (goods,
// categories, suppliers, customers, staff, departments, warehouses).  One
// record of one table at a time in plain boxes; stepping through the table,
// adding, storing with checks, deleting with an in-use guard.  This is the
// logic without a window; the forms in ui/ show it.

#include "platform/text.h"
#include <QDate>
#include <QSqlRecord>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class TgrobalsForm;
namespace plat {
class Db;
}

namespace recedit {

using Values = QMap<QString, QString>;  // column (lower case) -> box text

struct Field {
    QString column;
    QString label;
    // Date: a day, yyyy-MM-dd; Money: an amount in whole cents.
    enum Kind { Text, Number, Currency, Money, Date } kind = Text;
    QString initial;          // a new record's box text
    bool keyLocked = false;   // read-only while a stored record is shown
    QString emptyShowsAs;     // shown for an empty stored value ("0")
    QString source;           // drop-down list: "table.column"
    bool chinese = false;     // takes the chosen input method
};

// One check before a record is stored; the checks run in list order.
struct Check {
    enum Kind { Required, Number, ByteLimit, Unique, Custom } kind;
    QStringList columns;   // Unique: the columns compared together (letter case ignored)
    QString message;
    int limit = 0;         // ByteLimit: GBK bytes
    bool onlyWhenFilled = false;  // Unique: skipped when the first column is empty
    // With stopAtFirstFailure: runs even when an earlier check failed (a
    // repeat told after a missing box).
    bool afterFailure = false;
    // Custom: true when the check passes.
    std::function<bool(TgrobalsForm&, const Values&, bool adding)> test;
};

struct Config {
    QString table;
    QString keyColumn = QStringLiteral("code");
    QString rightsKey;
    QString countCaption;      // "产品目录总数："
    QList<Field> fields;
    QList<Check> checks;
    bool stopAtFirstFailure = false;  // else every failed check shows its message
    // Bill and stock tables whose column holds the key: a record they use
    // cannot be deleted.
    QList<QPair<QString, QString>> usedBy;
    QString inUseMessage = QStringLiteral("该代码已经使用过，不能删除");
    // The column of the edited record that the usedBy tables hold (empty: the
    // key); categories, for example, are used by their name.
    QString usedByColumn;
    // "存盘" does nothing while the key box is empty (else the checks say so).
    bool saveNeedsKey = true;
    // The note under the boxes, and standard buttons an editor leaves out
    // ("刷新", "帮助", "取消" ...), for the window.
    QString note = QStringLiteral("注：可以用enter 键移动光标  每次修改数据时，必须存盘");
    QStringList hiddenButtons;
    // Fixes values before they are stored (for example a short code in capitals).
    std::function<void(Values&)> beforeStore;

    // Write-once: a save always stores a new record and never writes over a
    // stored one; a stored record shown is refused by its key's repeat check.
    bool writeOnce = false;
    // The rows the editor walks: those whose date column lies on the day of
    // setScope (empty: every row of the table).
    QString scopeColumn;
    // Write-once: when another workstation stored the key between the checks
    // and the write, sets the boxes to the next free key and answers true
    // (false when a statement failed); the record is then stored under it and
    // the operator told renumberedText (%1 the key asked, %2 the key stored).
    std::function<bool(TgrobalsForm&, Values&)> renumber;
    QString renumberedText;
};

// GBK bytes of a text (a Chinese character counts 2).
using plat::gbkBytes;

// The value a box stores: text as typed; a number, a currency amount rounded
// to four decimals, money in whole cents (half to even); an empty number box
// (or one without a number within range) stores nothing (null).
QVariant storedValue(const Field& field, const QString& text);
// Every number box holds a number within range, or none: a number out of
// range ("1e400", "inf", 12 digits before the point) is told with
// "数值超出范围" and gives false.
bool numbersInRange(const QList<Field>& fields, const Values& boxes);
// The text a box shows for a stored value (a field's emptyShowsAs for none).
QString shownText(const Field& field, const QVariant& value);
// The text a money box shows once the operator leaves it: the amount typed
// as it will be stored ("5.005" -> "5"); any other text as it is.
QString enteredMoney(const QString& text);

// Runs the checks over the boxes of a record of the table.  self: the key of
// the stored record being changed (empty for a new one); it is left out of the
// repeats.  Each failed check shows its message; with stopAtFirst only the
// first.  False when a check failed or a lookup failed (then *dbFailed is set
// and the operator has been told).
bool runChecks(TgrobalsForm& g, const QString& table, const QString& keyColumn, const QList<Check>& checks, const Values& boxes,
               const QString& self, bool stopAtFirst, bool* dbFailed = nullptr);

// ---- what an editor showed ---------------------------------------------------------

// The stored values behind what an editor shows (one record, or the lines of
// a bill of materials), column by column as the database handed them over.
// A save goes ahead only while the stored rows still hold them: what another
// workstation stored since is never written over.
struct Shown {
    QStringList columns;  // lower case
    QList<QVariantList> rows;
    // The columns of rows read.
    static Shown of(const QStringList& columns, const QList<QSqlRecord>& rows);
};

// The rows of the table that `where` picks (every row when it is empty), in
// the columns of `out`.  lock: inside a transaction, the rows stay locked
// against other writers until it ends (PostgreSQL).
bool readShown(plat::Db& db, const QString& table, const QString& where, const QVariantList& binds, bool lock, Shown* out);

enum class Recheck {
    Same,     // the rows hold what was shown
    Changed,  // another workstation changed them (or stored some where none were)
    Deleted,  // rows were shown and none is left
    Failed,   // a statement failed
};
// Inside the caller's transaction: takes the table's turn, reads the rows
// that `where` picks again, locked, and compares them with what was shown,
// rows in any order.  Texts compare exactly (letter case too), numbers as
// numbers, an empty value only with an empty one.
Recheck recheck(plat::Db& db, const QString& table, const QString& where, const QVariantList& binds, const Shown& shown);

// ---- one record written ----------------------------------------------------------

enum class WriteOutcome {
    Saved,
    Taken,    // another record holds the values of a unique group; nothing written
    Missing,  // no stored record has the key self (deleted meanwhile); nothing written
    Changed,  // the stored record is no longer as it was shown; nothing written
    Failed,   // a statement failed; nothing written
};
// Tells the operator why a save was refused when another workstation
// changed ("此记录已被其他工作站修改,请重新打开") or deleted
// ("此记录已被其他工作站删除") the record meanwhile; false (nothing told)
// for any other outcome.
bool tellChangedMeanwhile(WriteOutcome outcome);
// The outcome of a save refused by a recheck (Same: none).
WriteOutcome refusal(Recheck recheck);
struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    int takenGroup = -1;  // Taken: the index of the group in Write::unique
    QString error;        // Failed: the database's text
    bool saved() const { return outcome == WriteOutcome::Saved; }
};
struct Write {
    QString table;
    QString keyColumn = QStringLiteral("code");
    QList<Field> fields;  // the columns written, each from its box (storedValue)
    Values boxes;
    // The key of the stored record written over; empty: a new record.
    QString self;
    // The stored record as the editor showed it (its row as read; no fields
    // when none was found): written over only while its columns of `fields`
    // still hold those values, else Changed (Missing when it is gone).
    std::optional<QSqlRecord> shown;
    // Groups of columns that no two records hold alike (letter case ignored,
    // an empty box matching an empty column), tested again inside the
    // transaction: another workstation may have stored a repeat since the
    // checks ran.
    QList<QStringList> unique;
    // Runs inside the transaction after the record is written (the hand-back
    // file of a quick-add, for example); false undoes everything and the
    // outcome is Failed.
    std::function<bool()> alongside;
};
// Writes one record, an insert or an update by its key, in one transaction.
// Writers of one table take turns, so that the repeat tests and the record
// shown hold.  A failed statement is logged against the table.
WriteResult writeRecord(TgrobalsForm& g, const Write& write);

// A step through `count` records from the one at `index` (-1: none shown) by
// `delta` (-1 "上一条", +1 "下一条"): the record to show, -1 when there are
// none; std::nullopt at either end, after "这是第一条记录" or
// "这是最后一条记录".
std::optional<int> stepTo(int index, int count, int delta);
// A number as the boxes show it.
QString numberBox(double value);

class Editor {
public:
    Editor(TgrobalsForm& g, Config config);

    const Config& config() const { return m_config; }
    TgrobalsForm& g() { return m_g; }

    // ---- state --------------------------------------------------------------
    bool adding() const { return m_adding; }
    bool blank() const { return m_keys.isEmpty() && !m_adding; }
    int count() const { return int(m_keys.size()); }
    int position() const { return m_adding ? count() + 1 : (m_index >= 0 ? m_index + 1 : 0); }
    // A save stores a new record: in add mode, or the first of an empty table,
    // or always where the editor is write-once.
    bool storesNew() const { return m_config.writeOnce || m_adding || m_keys.isEmpty(); }
    // The record shown is a stored one (not a new one being added).
    bool showsStored() const { return !m_adding && m_index >= 0 && m_index < m_keys.size(); }
    int index() const { return m_index; }
    // The day whose rows the editor walks (with Config::scopeColumn); the
    // next reload reads them.
    void setScope(const QDate& day) { m_scope = day; }
    QDate scope() const { return m_scope; }
    // The key of the stored record a save writes over (empty for a new one).
    QString editedKey() const { return storesNew() ? QString() : currentKey(); }
    QString currentKey() const { return m_index >= 0 && m_index < m_keys.size() ? m_keys[m_index] : QString(); }
    const Values& boxes() const { return m_boxes; }
    QString box(const QString& column) const { return m_boxes.value(column.toLower()); }
    void setBox(const QString& column, const QString& text) { m_boxes[column.toLower()] = text; }
    // A key box is read-only while a stored record is shown.
    bool locked(const QString& column) const;
    // Rights: the superuser and holders of "录入" change the table; "查询" browses.
    bool canChange() const { return m_canChange; }
    bool canDelete() const;
    QString allNumText() const;
    QString nowNumText() const;
    QString lastError() const { return m_error; }

    // ---- the members of every editor -----------------------------------------
    bool FormActivate();
    void editfirst();
    void toedit();
    bool cansave1();
    bool edittotable1();
    // Writes a record as a save does and tells the operator what went wrong:
    // a repeat its message (repeatText of the group), a record changed or
    // deleted meanwhile at another workstation its message (a write over the
    // record shown is checked against it), a failed statement
    // "数据库出错,恢复原来数据库".  The boxes keep what was typed.  True when
    // stored; the caller shows what it stored.
    bool store(const Write& write, const std::function<QString(int takenGroup)>& repeatText);
    bool okBitBtnClick();
    void addBitBtnClick();
    bool deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    bool refreshBitBtnClick() { return FormActivate(); }
    // Shows the record with this key (after a search, for example).
    bool showKey(const QString& key);
    // Shows the stored record at this place of the walk (a grid's row).
    void showIndex(int index);
    // Reloads the keys and shows the record with this key, or the same position.
    bool reload(const QString& key = QString());
    // The same after a save's commit went through: when reading back fails,
    // the operator is told the record is stored and what failed after it
    // (msg::storedBut), and the editor is storedUnread().
    bool reloadStored(const QString& key);
    // A record was stored but could not be read back: the boxes keep it as
    // typed, and "存盘" reads it back (reloadStored) instead of storing it a
    // second time.  Showing another record, or "增加", ends it.
    bool storedUnread() const { return m_unread.has_value(); }

private:
    bool inUse(const QString& key, bool* used);
    void show(int index);
    // reload() without telling a failure.
    bool readKeys(const QString& key);
    // The record of this key as the operator knows it: the key box's label
    // and the key ("单号2612140001").
    QString recordName(const QString& key) const;

    TgrobalsForm& m_g;
    Config m_config;
    QStringList m_keys;  // stored keys in key order
    int m_index = -1;
    bool m_adding = false;
    bool m_canChange = false;
    bool m_inUse = false;
    Values m_boxes;
    // The stored row of the record shown, as read when it was shown.
    std::optional<QSqlRecord> m_shown;
    QString m_error;
    QDate m_scope;
    std::optional<QString> m_unread;  // the key of a record stored, not read back
};

}  // namespace recedit
