#pragma once
// "前台零售": the retail counter.  A till: the cashier fills a small header
// once (counter, department, warehouse, how the money comes in, customer),
// then scans goods; a scan ends with Enter and adds a line of one, or one
// more on the goods' line.  A retail bill is a sales bill of the sub-kind
// "零售" in show_name / show_all, lowering its warehouse's stock, with one
// receipt row in show_sk for its whole total.  Numbers run per department,
// counter and day: short code + "-ls" + counter + YYMMDD + at least three
// digits.
//
// The bill form of billform.h with the till's scan, quantity and money,
// and the data of its two slips (the retail slip of a bill and the day's
// summary by goods category).  The window is ui/cshow_ls.h.

#include "bills/billform.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace sales {

// The retail counter's bills: out of the header's warehouse, sub-kind "零售".
const bill::Kind& retail();

// A counter number the till takes: one to three digits.
bool validCounter(const QString& text);
// What a retail number of a department short code, counter and day starts
// with: the code in capitals, "-ls", the counter and YYMMDD.
QString retailPrefix(const QString& shortCode, const QString& counter, const QDate& date);
// The next retail number of a department, counter and day: the greatest
// sequence stored under that beginning plus one, at least three digits
// (001 ... 999, 1000 ...).  False when a statement failed.
bool nextRetailNumber(TgrobalsForm& g, const QString& department, const QString& counter, const QDate& date, QString* number);

// ---- the slips --------------------------------------------------------------------

struct SlipLine {
    QString name;
    double quantity = 0;
    double money = 0;  // the line's money as stored
};

// The retail slip of a stored bill.
struct Slip {
    QString company;   // userunit
    QString counter;   // table1
    QString number;
    QString cashier;   // the operator logged in
    QDateTime printed;
    QList<SlipLine> lines;
    double quantity = 0;  // the lines' quantities summed
    double total = 0;
    double received = 0;
    double change = 0;
};
// The slip of a stored retail bill; received and change are 0 (a reprint).
bool loadSlip(TgrobalsForm& g, const QString& number, Slip* slip);

struct SummaryLine {
    QString category;  // the goods' category (wzdm.type); empty for goods not in the master
    double quantity = 0;
    double money = 0;
};
// The summary slip of a day: the sales, cash-sale and retail lines of that
// day by goods category.
struct Summary {
    QString company;
    QDate day;
    QList<SummaryLine> lines;
    double quantity = 0;
    double money = 0;
};
bool loadSummary(TgrobalsForm& g, const QDate& day, Summary* summary);

// ---- the till ---------------------------------------------------------------------

class RetailBill : public billform::BillForm {
public:
    explicit RetailBill(TgrobalsForm& g);

    // Ready for a customer: a stored bill on screen (the day's first, on
    // opening) makes way for a new bill with its header.
    void openTill();

    // The counter box (table1).
    QString counter() const;
    void setCounter(const QString& text) { header().extra.insert(counterColumn(), text); }
    static QString counterColumn() { return QStringLiteral("table1"); }

    // The counter typed: a valid one proposes the number of the bill being
    // entered; empty or not a number "请输入数字", four digits or more
    // "收款台编号必须为数字，不得超过3位" (false).
    bool tableEditChange(const QString& text);
    // The department chosen: the number of the bill being entered.
    void departmentChanged();
    // The entry date chosen: that day opened, the entry date kept.
    void inputDateChange(const QDate& day);
    // The number the department, counter and date of the header give; empty
    // when the department or counter is missing.
    QString proposedNumber();

    enum class Scan {
        Added,    // a line of one, or one more on the goods' line
        Unknown,  // no goods has that code or barcode: nothing changes
        Refused,  // the header is not complete (the operator has been told)
        Failed,   // a statement failed (told)
    };
    // A scan ended (Enter): the goods whose code, else whose barcode, is the
    // text.  A stored bill on screen first makes way for a new one.
    Scan scan(const QString& text);
    // The current line's quantity or discount typed; a text that is not a
    // number is refused with "请输入数字" and nothing changes.
    bool setQuantity(const QString& text);
    bool setDiscount(const QString& text);

    // Money received: the change is received - total (negative when short).
    // Not a number: "请输入数字", out of range "数值超出范围"; nothing changes.
    bool setReceived(const QString& text);
    double received() const { return m_received; }
    double change() const;
    double total() const;

    // A member card entered: its customer replaces the one chosen; an
    // unknown card changes nothing (false).
    bool cardEntered(const QString& card);

    // "打印": a new bill is saved first with every check (a refused save
    // prints nothing), then its slip goes to print; a stored bill is
    // reprinted.  A failed print leaves the bill saved, says so and shows it
    // to be reprinted.
    bool printBitBtnClick(const std::function<bool(const Slip&)>& print);
    // "汇总打印": the summary of the day shown.
    bool print1BitBtnClick(const std::function<bool(const Summary&)>& print);

    // Clears the number and the entry area; the header the cashier filled
    // stays for the next customer, whatever day or bill is shown.
    void editfirst() override;
    void editfirst1() override;

protected:
    void prepareBill(bill::Bill& b) override;
    void afterSave() override;
    QString appendNumber(const QString& shown) override;

private:
    double m_received = 0;
    QString m_counter = QStringLiteral("1");  // the till's counter, as last typed
};

}  // namespace sales
