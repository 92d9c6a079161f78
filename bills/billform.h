#pragma once
// The bill form: what every bill form of the program has in common, without
// a window.  A bill on screen is a header (the boxes above the grid) and its
// lines in a private working table; the form walks the stored bills of one
// day, shows a stored bill read-only, starts new bills, numbers them, checks
// and saves them through bill::save, and takes lines from the goods picker,
// the barcode box, an order or a bill of materials.
//
// A bill kind is a Config (its tables, template, captions, messages, checks,
// grid columns, the forms its buttons open) plus, where its rules differ, a
// subclass overriding the hooks at the end of BillForm.  The kinds are
// described in their subsystems.  The windows are in ui/billform.h.

#include "bills/bill.h"
#include "bills/kind.h"
#include "core/messages.h"
#include "platform/owed_number.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <any>
#include <functional>
#include <memory>
#include <optional>

class TgrobalsForm;
class WorkTable;
struct Lookup;

namespace billform {

class BillForm;

// The kind's form, checks, grid columns and print menu (kind.h).
using Check = bill::Check;
using GridColumn = bill::GridColumn;
using PrintEntry = bill::PrintEntry;
using Config = bill::FormSpec;
using Header = bill::Header;
using bill::tailChecks;

// Work that other units supply for a bill kind: the printouts.  The print
// gets the bill form, the print form's class and the number of the stored
// bill to print (the working table holds its lines).  Without a print hook
// the print form is shown through the registry of forms with the arguments
// of BillForm::printArguments().
struct Hooks {
    std::function<bool(BillForm&, const QString& printForm, const QString& number)> printBill;
};
// The hooks of a form class (created empty on first use).
Hooks& hooks(const QString& formClass);

// A working line: its columns by lower-case name; "a2" is its row key.
using Line = QVariantMap;

class BillForm {
public:
    enum class State {
        Blank,     // a day without bills: one blank line, no number yet
        New,       // a bill being entered
        Stored,    // a stored bill: read-only
        NotFound,  // "查找单号" found nothing
    };

    BillForm(TgrobalsForm& g, const bill::Kind& kind);
    virtual ~BillForm();
    BillForm(const BillForm&) = delete;
    BillForm& operator=(const BillForm&) = delete;

    const Config& config() const { return m_kind.form; }
    // The header boxes (bill::headerFields of the kind).
    const QList<bill::HeaderField>& fields() const { return m_fields; }
    bool hasField(const QString& column) const { return bill::findField(m_fields, column) != nullptr; }
    const bill::Kind& kind() const { return m_kind; }
    TgrobalsForm& g() { return m_g; }

    // ---- state ----------------------------------------------------------------
    Header& header() { return m_header; }
    const Header& header() const { return m_header; }
    State state() const { return m_state; }
    // The working table ("#T" + digits); empty before the opening.
    QString workTable() const;
    // The number of the stored bill last loaded or saved.
    QString loadedNumber() const { return m_loaded; }
    // The numbers of the day list, in text order, and the position on screen.
    const QStringList& dayList() const { return m_day; }
    int dayPosition() const { return m_position; }
    // Rights: the superuser or the entry right ("录入") on the kind's key.
    bool canEnter() const { return m_canEnter; }
    // The bill on screen takes changes: its header boxes, its lines and every
    // line tool.  A stored bill never does, nor any bill of an operator
    // without the entry right.
    bool editable() const;
    // The buttons that change data.
    bool okEnabled() const { return editable(); }           // "存盘"
    bool addGoodsEnabled() const { return editable(); }     // "增加商品"
    bool deleteGoodsEnabled() const { return editable(); }  // "删除商品"
    bool editGoodsEnabled() const { return editable(); }    // "编辑商品"
    // "删除本单"; after a failed "查找单号" as the kind says
    // (FormSpec::deleteWhenNotFound).
    bool deleteBillEnabled() const;
    bool appendEnabled() const { return m_canEnter; }       // "增加一张单"
    // After a purchase-order import the grid's price column is locked.
    bool priceLocked() const { return m_priceLocked; }

    // The grid's current line (its row key); empty when the table is empty.
    QString currentLine() const { return m_current; }
    void setCurrentLine(const QString& key) { m_current = key; }

    // ---- opening, days and bills ----------------------------------------------
    // The opening: rights, a new working table, today's day.
    bool FormActivate();
    // Before each of the operator's actions.  When the connection to the
    // server, lost, is made again now, the working table went with the old
    // session: a new one gets the lines as last read, then the cells typed
    // since (setCell), so that the bill on screen stays as typed.  False
    // when that failed (told).
    bool resume();
    // One action of the operator (a button, a box changed) runs inside a
    // Step.  When the connection to the server is lost during it and
    // nothing was stored, the form goes back to what it showed before the
    // action: its header, its lines, its day and its sub-kind, the working
    // table made again with those lines.  So lines that the action meant to
    // replace never come back under another bill, day or sub-kind.  An
    // action that discards the bill on screen ("增加一张单", "删除本单")
    // finishes as asked instead: its lines are gone; a save that stored
    // nothing leaves the bill as typed.  Steps inside a Step
    // are part of it.  A Step is one action for the failures it tells
    // (msg::Action), and resumes the form before and after it (resume());
    // `collect` (the window's boxes into the header) runs before the form's
    // state is taken.
    class Step {
    public:
        explicit Step(BillForm& form, const std::function<void()>& collect = {});
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        std::unique_ptr<msg::Action> m_action;
        BillForm& m_form;
    };
    // Both date pickers to today.
    void Forminit();
    // Empties the number, handler, warehouse, partner, explain and
    // department boxes; the total box to "0", editable.
    virtual void editfirst();
    // The total box to "0", editable, and the quantity total empty (also at
    // the start of a new bill).
    virtual void editfirst1();
    // The day list: the numbers of the bills of a date, in text order.
    bool find_date(const QDate& date);
    // Shows a day: its first bill, or a blank bill when it has none.
    virtual bool daytoalldbfirst(const QDate& date);
    // Loads a bill into the working table and the boxes: a stored bill
    // read-only, a number that is not stored as a new bill.
    bool tobill(QString number);

    void firstBitBtnClick();       // "第一张单"
    void priorSpeedButtonClick();  // "上一张单"
    void nextBitBtnClick();        // "下一张单"
    void lastBitBtnClick();        // "最后一张单"
    // The bill date changed, or "刷新": the day of the bill date.
    void DateTimePicker1Change();
    void refreshBitBtnClick() { DateTimePicker1Change(); }
    // The sub-kind the form works on (bill::SubKind::value; empty for kinds
    // without one).
    const QString& subKind() const { return m_kind.subKind.value; }
    // A radio button of a kind whose sub-kinds the operator switches
    // (bill::SubKind::choices): the bill on screen is discarded, the
    // labels, messages and print follow the chosen sub-kind, and today's
    // bills of it are shown.  False for a value that is no choice.
    bool switchSubKind(const QString& value);
    // "查找单号": the bill whose number is in the number box (its trailing
    // blanks cut, plat::typedNumber); the number of a bill of another
    // sub-kind shows that bill's lines read-only.
    virtual void findBitBtnClick();

    // Header boxes.
    virtual void departmentBoxChange();          // proposes the day's first number
    // The list a drop-down of the header offers as the operator enters it,
    // from the source of its field.  False when there is none to offer (a
    // failed statement has been told; staff without a department is
    // answered with "请先选择部门").
    bool dropDownItems(const QString& column, QStringList* items);
    bool departmentBoxEnter(QStringList* items);  // the department box's list
    bool storeBoxEnter(QStringList* items);       // the warehouse box's list
    bool name1BoxEnter(QStringList* items);       // the handler box's list
    void storeBoxChange();                        // ck.txt
    // "选择" (and Enter in the partner box): the partner picker.
    void partnerBitBtnClick();
    // The partner-code box: a code the partner table holds puts that partner
    // on the bill; any other text changes nothing.  True when the partner
    // changed.
    bool partnerCodeChange(const QString& text);
    // The partner whose column (its code, a member card) holds the value
    // becomes the bill's: its code stored, its name shown.  False when none
    // does (nothing changes) or the lookup failed (told).
    bool partnerBy(const QString& column, const QString& value);
    // A partner's full name typed: the partner of exactly that name becomes
    // the bill's; when none has it exactly and several have it with letter
    // case folded, the partner picker opens with just those and the one
    // chosen becomes the bill's.  False when no partner was taken: none of
    // that name, nothing chosen, or a failure (told, and *failed set).
    bool partnerByName(const QString& name, bool* failed = nullptr);

    // "增加一张单": a new bill keeping the header of the one shown.
    virtual void appendBitBtnClick();
    // "删除本单": asks, then discards the unsaved bill on screen and shows
    // the day again.  A stored bill is never removed here.
    bool deleteBitBtn1Click();

    // ---- saving ------------------------------------------------------------------
    // "存盘": the checks, the kind's question (Config::confirmSave), then the
    // save, the number taken without its trailing blanks (as by ok1);
    // afterwards the saved bill is shown
    // read-only with the next number proposed.  True when the bill was saved.
    bool okBitBtnClick();
    // The checks of the header and lines (Config::checks), with their messages.
    // boxesOnly: the checks that read the boxes alone (no stored number, no
    // goods names), as a till runs them before each scan.
    bool cansave1(bool boxesOnly = false);
    // The write: the lines' money, then header, lines and stock in one
    // transaction, under the number without its trailing blanks.  No checks.
    bill::Saved ok1();
    // The result of the last save.
    const bill::Saved& lastSave() const { return m_saved; }

    // ---- lines -----------------------------------------------------------------------
    // Every working line in grid order.  Empty (and false) when the table
    // could not be read.
    bool readLines(QList<Line>* lines);
    QList<Line> lines();
    // The lines the grid shows: as read now; while the working table cannot
    // be read (the connection to the server is lost), as last read, with the
    // cells typed since, which resume() puts back with them.
    QList<Line> shownLines();
    // Inserts a line at the end of the grid (columns by name; the row key and
    // unknown columns are left out).  Lines reach the working table through
    // this.
    bool insertLine(const QVariantMap& values, QString* key = nullptr);
    // A blank line: the number box's text as code and tax rate 0.
    bool insertBlankLine(QString* key = nullptr);
    // Inserts several lines at once; `keepKeys`: a line that carries its row
    // key (a line read back) keeps it.
    bool insertLines(const QList<QVariantMap>& values, QStringList* keys = nullptr, bool keepKeys = false);
    // Writes columns of one line (the row key and unknown columns left out).
    bool updateLine(const QString& key, const QVariantMap& values);
    // Empties the working table.
    bool clearLines();
    // A line holds the goods code (letter case ignored); the line `except`
    // does not count.
    bool goodsOnBill(const QString& goodsCode, bool* onBill, const QString& except = QString());
    // The first line without goods code; empty when there is none.
    QString blankLine();
    // A cell typed into the grid.  A goods code looks the goods up into the
    // line (and a blank line is appended for the next one); quantity, price
    // and tax rate recompute the money.  False (and nothing changes) when the
    // bill is read-only, the value is refused (the operator has been told)
    // or a statement failed (told).  A cell typed while the connection to
    // the server is lost is kept: shownLines() shows it, and resume() writes
    // it once the connection is made again.
    bool setCell(const QString& key, const QString& column, const QVariant& value);
    // The money of every line and the bill's total in the total box.  A bill
    // that cannot be changed shows its money as it stands.
    bool All_money11();
    // The bill's total from the sum of its lines' totals (to the cent).
    virtual double billTotal(double linesSum);
    // "算折扣": the current line's discount from its amount, a whole
    // percentage; the amount stays.  Quantity or price 0: "数量或价格为0,
    // 不能算折扣" and nothing changes.
    bool cacu_rateBitBtnClick();
    // The amount of a line as the operator set it stays (keep), or the money
    // rule computes it again.
    void keepAmount(const QString& key, bool keep);
    // Goods attributes of the goods master into one line: name,
    // 规格, unit, price and tax rate; an unknown goods leaves the
    // name empty (and the save then refuses it).
    bool lookupGoods(const QString& key, const QString& goodsCode);

    // Double-click on the grid: the goods picker.  The first goods chosen
    // goes into the current line, the others into new lines; a goods already
    // on the bill is refused with its message.
    bool DBGrid1DblClick();
    // A scan ended (Enter in the barcode box): the goods whose code or
    // barcode is the text comes onto the bill with quantity 1, unless it is
    // already there.  False when nothing was added.
    bool txm_codeEditReturn(const QString& text);
    // "增加商品": a blank line, unless one exists.
    virtual bool addBitBtnClick();
    // "删除商品": removes the current line, or the lines of its goods
    // (Config::deleteByGoods).
    virtual bool deleteBitBtnClick();
    // True when "删除商品" asks the operator itself before it removes a line.
    virtual bool deleteGoodsAsks() const { return false; }
    // "统计" (Config::tally): the first line becomes the current one and is
    // priced again, and the totals are summed.
    bool tjBitBtnClick();
    // Entering the order box: the partner's orders that are not shipped.
    bool orderBoxEnter(QStringList* orders);
    // An order chosen (its number without trailing blanks): its lines
    // replace the bill's lines, prices as ordered.
    bool orderBoxChange(const QString& order);
    // "从BOM导入": the BOM picker, as the goods picker.
    bool in_bomBitBtnClick();

    // ---- other forms -----------------------------------------------------------------
    virtual void seek_cxBitBtnClick();  // "查找单据"
    void paymentBitBtnClick();     // the payment form (FormSpec::paymentForm)
    void priceBitBtnClick();       // the price history (FormSpec::priceForm)
    void moreFormClick(int index); // the kind's further forms (FormSpec::moreForms)
    void helpBitBtnClick();        // "帮助"
    void out_dataBitBtnClick();    // "导出数据"
    void in_dataBitBtnClick();     // "导入数据"
    // One entry of the print menu.  A bill that is not stored is saved first,
    // with all checks, and printed only when the save succeeded.  A kind may
    // refuse a print before this runs (its own messages), then call it.
    virtual bool printBill(const QString& printForm);
    // What a print form shown through the registry is given.
    QVariantMap printArguments(const QString& number) const;

    // Closing: the working table goes.
    void FormClose();

protected:
    // ---- what a kind may do differently -----------------------------------------
    // More checks after cansave1 (all must pass before the save).
    virtual bool extraChecks() { return true; }
    // The question before the save: the kind's (Config::confirmSave), where
    // it has one.  False when the operator cancelled.
    virtual bool confirmSave();
    // The save was refused and its reasons were told; nothing was stored.
    virtual void saveRefused() {}
    // What a kind holds of the bill on screen beyond the form's own state
    // (an import's source), taken before an action and put back when the
    // connection was lost during it (Step).
    virtual std::any ownState() const { return {}; }
    virtual void setOwnState(const std::any&) {}
    // Fills the bill before it is stored (header columns of the kind).
    virtual void prepareBill(bill::Bill& b);
    // After a successful save: the bill shown again, the next number.  A
    // failure here is told once the work is done, as a failure after the
    // bill was stored (the form then shows the stored bill, read-only).
    virtual void afterSave();
    // What a lost connection leaves of the bill when it cuts the action
    // running short (Step): the bill as it was before the action; what the
    // action left of a bill it discards (no lines); or the bill as it stands
    // (a save, which changes nothing of it until it is stored).
    enum class OnLoss { Restore, Discard, Keep };
    void onLoss(OnLoss what) { m_onLoss = what; }
    // The number "增加一张单" proposes, counted on from the number `shown`
    // (the one on screen when it was clicked); empty when a statement
    // failed (told).
    virtual QString appendNumber(const QString& shown);
    // Whether the new bill owes its number: the connection was lost as
    // "增加一张单" counted it (proposeDueNumber()).
    bool numberOwed() const { return m_numberDue.owed(); }
    // The number the new bill owed was taken once the connection was back:
    // what else the click owes the bill may follow.
    virtual void owedNumberTaken() {}
    // A stored header was loaded (its row): fill the kind's own boxes.
    virtual void loadHeader(const QVariantMap& row);
    // Whether a stored bill shows read-only.
    virtual bool storedLocked(const QVariantMap& row);
    // A kind stored as rows (bill::RowStorage): after a stored bill's rows
    // came into the working table, what its own columns add to them.
    virtual bool afterLoad();
    // ... and the order its rows show in (as read: the database's).
    virtual QList<QVariantMap> orderedRows(const QList<QVariantMap>& rows);
    // A partner was put on the bill (picker, code or name).
    virtual void partnerChosen();
    // The save a print runs for a bill that is not stored.
    virtual bool printSave() { return okBitBtnClick(); }
    // True while a print's save runs.
    bool printing() const { return m_printing; }
    // The number box holds the number of the stored bill on screen.
    bool storedOnScreen() const;
    // A new bill under the number given: no lines, the header kept.
    void newBill(const QString& number);

    // The lines of a stored bill in a line table (this kind's or another's):
    // the columns given, by lower-case name, in the order they were stored.
    // False, the table named to the operator, when the statement failed.
    bool readStoredLines(const QString& lineTable, const QStringList& columns, const QString& number,
                         QList<QVariantMap>* values);

    // Lines taken from elsewhere (an import) replace the lines on screen,
    // named from the goods master; a blank line where none came.  False
    // when a statement failed (not yet told).
    bool replaceLines(const QList<QVariantMap>& values);

    // Shows a message box.
    void tell(const QString& text);
    // A failed statement: "数据库出错,恢复原来数据库" (or the session's end,
    // msg::failed), once an action of the operator (msg::Action); false.
    bool dbFailed();
    // A save that failed: why (msg::saveFailed), the same way; false.
    bool saveFailed();
    bool showForm(const QString& form, const QVariantMap& args = {});
    // The partner picker, with its arguments; the partner chosen becomes the
    // bill's.  False when none was.
    bool pickPartner(const QVariantMap& args);
    // A form for the superuser and holders of the rights key, else
    // "对不起,你无权使用".
    void openGoverned(const QString& form, const QString& rightsKey, bool queryOnly);

private:
    // A cell typed: written, refused (told), or a statement failed (not told).
    enum class CellWrite { Written, Refused, Failed };
    // The work of setCell; *taken: the value the cell takes, as stored.
    CellWrite writeCell(const QString& key, const QString& column, const QVariant& value, QVariant* taken);
    // The working table's columns, lower case; false when they cannot be read.
    bool workColumns(QSet<QString>* known);
    // The stored header of a number among the bills of the form's sub-kind.
    Lookup storedHeader(const QString& number);
    // A kind stored as rows: the working table has the row key.
    bool keyColumn();
    bool loadLines(const QString& number);
    bool keyLines();
    QString nextKey();
    // A number of another kind sharing the tables: its lines shown, its
    // header empty, nothing to change.
    void showOtherKind(const QString& number);
    // The line of the key; empty when there is none.
    Line lineOf(const QString& key);
    bool fillFromPicker(const QString& picker, bool bom);
    // A line of a kind priced as its quantity is entered: its money after a
    // quantity (or a scan) or a price was entered.
    bool priceLine(const QString& key, bool quantity);
    bool writeGoods(const QString& key, const QString& goodsCode, bool bom);
    void showAt(int position);
    void setState(State s) { m_state = s; }
    QString saveTimeMessage() const;
    // The stored bill of the number on screen (its header row) was stored
    // after the form last read the bill's day: the number was taken
    // meanwhile.
    bool takenMeanwhile(const Lookup& stored) const;

    // The form's state before an action (Step).
    struct Before;
    void beginStep(const Header& shown);
    void endStep();
    // A new bill that could not get its number (the connection lost during
    // 增加一张单) gets it once statements run again, outside any action.
    void proposeDueNumber();
    // The new bill's number (appendNumber() of the number on screen), owed
    // when the connection was lost on the way.
    void numberNewBill();
    // The bill just stored is shown read-only from what was saved: the work
    // after the save failed.
    void showSaved(const Header& header, const QList<Line>& lines);
    // The working table holds the lines as last read (and the cells typed
    // since), emptied first when it still stands.
    bool rewriteLines();

    TgrobalsForm& m_g;
    bill::Kind m_kind;
    QList<bill::HeaderField> m_fields;
    std::unique_ptr<WorkTable> m_work;
    Header m_header;
    State m_state = State::Blank;
    QString m_loaded;
    QStringList m_day;
    // The day last read and the numbers stored under it then, over every
    // sub-kind, folded.
    QDate m_knownDay;
    QSet<QString> m_knownNumbers;
    int m_position = -1;
    bool m_canEnter = false;
    bool m_priceLocked = false;
    bool m_lockedStored = true;  // the stored bill on screen is locked
    bool m_printing = false;
    QString m_current;
    int m_nextKey = 1;
    QList<Line> m_lastRead;  // the working lines as last read
    // Cells typed while the connection was lost, as typed, to be written
    // into the working table made again.
    struct TypedCell {
        QString key;
        QString column;
        QVariant value;
    };
    QList<TypedCell> m_unwritten;
    // Lines whose amount the operator set (MoneyRule::fromAmount), by key;
    // a change of quantity, price or discount lets the rule compute it again.
    QSet<QString> m_keptAmounts;
    bill::Saved m_saved;
    std::unique_ptr<Before> m_before;  // the outermost Step's
    int m_steps = 0;
    OnLoss m_onLoss = OnLoss::Restore;
    // The working table does not hold the lines as last read (it could not
    // be emptied, or the form was put back): resume() writes them.
    bool m_rewrite = false;
    // The new bill's number owed (proposeDueNumber()).
    plat::OwedNumber m_numberDue{[this](const QString& shown) { return appendNumber(shown); }};
    // Inside afterSave(): its failures are told when it is done.
    bool m_afterCommit = false;
    quint64 m_failuresAtCommit = 0;
};

}  // namespace billform
