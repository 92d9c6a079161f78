#pragma once
// Other income and other expenses: money that comes in or goes out outside
// the bills, one stored row per entry (zj2_in_all, zj2_out_all), entered day
// by day under its own number.  The entry is the record editor over one
// day's rows, write-once: a save stores the entry in the boxes as a new row
// and never changes a stored one.  The two sides are one configuration given
// twice.  The windows are in settlement/ui/other_money_form.h, the queries in
// settlement/other_money_queries.h.

#include "masterdata/record_editor.h"
#include "platform/owed_number.h"
#include "platform/sqldb.h"

#include <QDate>
#include <QString>

class TgrobalsForm;

namespace other_money {

// What sets income and expense apart.
struct Side {
    QString table;          // the stored rows: zj2_in_all
    QString amountColumn;   // in_money
    QString amountLabel;    // the amount box: "收入金额"
    QString gridAmount;     // the day list's amount caption: "金额"
    QString badAmount;      // an amount that is not a number: "请输入正确的收入金额"
    QString caption;        // the entry window: "其他收入情况"
    QString form;           // Tzj2_inForm
    QString rightsKey;      // zj2_in: "录入" stores and adds
    // Expense: "存盘" goes off and the text boxes read-only as soon as 单号
    // names a stored entry.
    bool watchesNumber = false;
    // The slip.
    QString printForm;      // Tzj2_inprintForm
    QString printCaption;   // "其它收入表"
    QString printTitle;     // after the own company's name: "其它收入单"
    // The query.
    QString queryForm;       // Tzj2_in_cxForm
    QString queryCaption;    // "其它收入情况查询"
    QString queryPrintForm;  // Tzj2_in_cxprintForm
    QString queryPrintCaption;  // "其它收入表"
    QString queryPrintTitle;    // "其他收入单"
    QString totalCaption;    // the window's total: "合计收入"
    QString totalBox;        // all_inEdit
    QString otherCaption;    // the other side's total box, left empty: "合计支出"
    QString otherBox;        // all_outEdit
    QString printTotal;      // "收入合计："
    QString totalLabel;      // all_in
    QList<double> borders;   // the printed list's column borders, fractions of the width
};

const Side& incomeSide();
const Side& expenseSide();

// The columns of an entry, in the day list's order.
inline constexpr const char* kDate = "date1";
inline constexpr const char* kDepartment = "department";
inline constexpr const char* kBrief = "brief";
inline constexpr const char* kCode = "code1";
inline constexpr const char* kHandler = "name1";
inline constexpr const char* kRemarks = "remarks";

// The record editor's configuration of a side: the boxes (the day, 部门 from
// the departments, 摘要, 单号, the amount in whole cents, 经手人, 备注), the checks (部门,
// 单号, 摘要 not empty, the first failure alone told; a stored 单号, letter
// case aside, told whatever they found; an amount that is not a number), an
// empty amount stored as 0, write-once over the day, a number taken meanwhile
// stored under the day's next free one.
recedit::Config config(const Side& side);

// The day's first free number: YYMMDD + "0001", counted on while stored.
// Empty when a lookup failed.
QString firstFreeNumber(TgrobalsForm& g, const Side& side, const QDate& day);
// The number "增加" proposes after `current`: the next one (codenext)
// counted on while stored; the day's first free number where `current` has
// no next.  Empty when a lookup failed.
QString proposedNumber(TgrobalsForm& g, const Side& side, const QString& current, const QDate& day);
// Whether an entry is stored under this number (letter case aside); false
// when the lookup failed (then *failed is set).
bool numberStored(TgrobalsForm& g, const Side& side, const QString& number, bool* failed = nullptr);

// The entry of a side without its window: the day shown, its stored rows,
// the boxes, the states of "存盘", "增加" and the text boxes, and the handlers.
class Entry {
public:
    Entry(TgrobalsForm& g, const Side& side);

    const Side& side() const { return m_side; }
    recedit::Editor& editor() { return m_editor; }
    const recedit::Editor& editor() const { return m_editor; }
    TgrobalsForm& g() { return m_editor.g(); }

    QDate day() const { return m_editor.scope(); }
    // The day's stored rows in the list's order (date1, department, brief,
    // code1, the amount, name1, remarks).
    const plat::Rows& dayRows() const { return m_rows; }
    // The row shown, -1 for a new entry.
    int shownRow() const { return m_editor.showsStored() ? m_editor.index() : -1; }
    QString box(const QString& column) const { return m_editor.box(column); }

    // The entry right: "录入" on the side's key, or the superuser.
    bool canChange() const { return m_editor.canChange(); }
    bool saveEnabled() const;
    bool addEnabled() const { return canChange(); }
    bool writable() const;

    // Opening: the rights, then today shown.
    bool FormActivate();
    // A day picked: its entries listed, the first shown, or the day's first
    // free number in empty boxes.
    bool DateTimePicker1Change(const QDate& day);
    // The operator's typing into a box (the expense's number watch runs).
    void setBox(const QString& column, const QString& text);
    // "存盘": the checks, then the entry in the boxes stored alone in one
    // transaction (单号 without its trailing blanks, the amount in whole
    // cents); the day read again and the stored entry shown.  True when
    // stored and shown.  An entry stored that could not be read back is
    // told stored (msg::storedBut); the next "存盘" reads it back instead of
    // storing it again.
    bool okBitBtnClick();
    // "增加": empty boxes on the picked day and the proposed number.  The
    // connection lost on the way: 单号 stays empty, and the number the click
    // gives without the cut is proposed once the connection is made again,
    // at the end of the click or at the next "增加" or "存盘" (a number
    // typed meanwhile stays, another day shown drops it).
    bool addBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    // A row of the day list clicked: it is shown, what was typed is replaced.
    void DBGrid1CellClick(int row);
    // "打印": the entry to print.  A stored entry shown prints as stored; any
    // other is saved first, with every check.  False (the operator told)
    // when there is nothing to print or the save was refused.
    bool entryToPrint(recedit::Values* entry);

private:
    bool readDay();
    // The number in 单号 as it is stored and looked up: without trailing
    // blanks.
    QString number() const;
    void watchNumber();
    // The number "增加" owes after a lost connection, once statements run:
    // only into the new entry still without a number.
    void proposeOwedNumber();

    const Side& m_side;
    recedit::Editor m_editor;
    plat::Rows m_rows;
    bool m_writable = true;   // the text boxes (with the entry right)
    bool m_saveOn = true;     // "存盘" (with the entry right)
    plat::OwedNumber m_owedNumber;
};

}  // namespace other_money
