#pragma once
// A bill and its save: the header row, the line rows and the running stock,
// written in one transaction.  Every bill form saves through this; what is
// written where is the kind's description (kind.h).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "bills/kind.h"

class TgrobalsForm;
namespace plat {
class Db;
}

namespace bill {

// The header of a bill as its form shows it, or as a printout reads it of
// the stored bill.  Dates are whole days.
struct Header {
    Header() = default;
    // The header of a kind's bill: its partner and order columns are the
    // kind's (FormSpec::partnerColumn, FormSpec::orderColumn).
    explicit Header(const Kind& kind);

    QString number;       // CodeEdit
    QDate date;           // DateTimePicker1, the bill date
    QDate inputDate;      // inputDateTimePicker
    QString handler;      // name1Box
    QString partner;      // partnerEdit: the partner's name as shown
    QString partnerCode;  // the partner's code: from the picker or the stored bill
    QString store;        // storeBox
    QString explain;      // ExplainEdit
    QString department;   // departmentBox
    QString orderCode;    // orderBox: the order the lines came from
    QString total;        // All_MoneyEdit
    bool totalReadOnly = false;
    QString inputName;    // 开单人: the operator who wrote the bill
    QVariantMap extra;    // a kind's own header columns

    // The header's columns and the members holding them, in one place:
    // "code", "date1", "input_date", "name1", "input_name", "store",
    // "explain", "department", "all_money" (the total), the kind's partner
    // column (the partner's code) and order column; any other column is
    // a kind's own, kept in `extra`.
    //
    // The value a column holds, as it is stored.
    QVariant value(const QString& column) const;
    // Puts a column's value into the header.
    void setValue(const QString& column, const QVariant& value);
    // The text of the box that shows a column: its value, the partner's
    // name for the partner column.
    QString text(const QString& column) const;
    // The column is a kind's own, kept in `extra`.
    bool isExtra(const QString& column) const;

    QString partnerColumn;  // the kind's
    QString orderColumn;    // the kind's
};

struct Bill {
    QString number;
    QString department;
    QDate date;
    QString store;
    QString subKind;              // kinds with sub-kinds: the bill's (header and lines carry it)
    QVariantMap header;           // the other header columns
    QList<QVariantMap> lines;     // line columns; lines without goods or quantity are not stored
    // The stored bill of this number is replaced (kinds that move no stock
    // only): no new number is drawn.
    bool replace = false;
    // Goods codes that must be in the goods master (the bill form: the
    // goods of every line it stores).  Checked inside the save's
    // transaction, before the guard, and on the server held there until the
    // save ends, so that a goods deleted by another workstation meanwhile
    // refuses the save, naming it (goodsGone).
    QStringList knownGoods;
    // Runs inside the save's transaction before anything is written (after
    // the kind's lock): false refuses the save, with the reasons for the
    // operator in *problems (none: a statement failed).
    std::function<bool(QStringList* problems)> guard;
    // Runs inside the transaction after the stock: false undoes the save.
    std::function<bool(const QString& number)> afterWrite;
    // The number to store under when the one asked for was taken meanwhile
    // (inside the transaction; empty: a statement failed).  Unset: the next
    // free number of the department's day.
    std::function<QString(const QString& taken)> renumber;
};

struct Saved {
    bool ok = false;
    QString number;               // the number the bill was stored under
    bool renumbered = false;      // the number was taken meanwhile: the next free one was used
    double total = 0;
    QString error;
    QStringList refused;          // the guard's reasons when it refused the save
};

// Stores a new bill: header, lines and stock, all or nothing.  A number
// taken meanwhile (by another workstation) gives the next free number of the
// department's day; a stored bill is never overwritten.  Refused, with
// nothing stored and the reason in Saved::refused: a line whose quantity is
// not a number within the range of entered numbers, or whose money (or any
// other number) is not within the money range ("第n行(代码)数量超出范围，
// 不能存盘", "...金额超出范围..."), a total out of the money range
// ("合计金额超出范围，不能存盘"), and stock moved in or out of a warehouse
// that is not one of CK's ("仓库不存在"; a transfer's "转入仓库不存在",
// "转出仓库不存在"), checked inside the transaction, and goods of
// Bill::knownGoods that are no longer in the goods master.
Saved save(TgrobalsForm& g, const Kind& kind, Bill bill);

// What a save refused for goods no longer in the goods master is told:
// "商品代码X已不存在,不能存盘", the codes in line order.
QString goodsGone(const QStringList& codes);

// The stock-out test of an issuing bill about to be stored, for Bill::guard:
// the stock-out setting ("can_out") read inside the save's transaction; when
// it asks for the test, the bill's quantities summed per goods against the
// stock of the bill's warehouse (the stock rows locked on the server until
// the save ends).  A shortage refuses the save with
// "代码..数量超出库存,不能存盘".  With always the test runs whatever the
// setting says.
std::function<bool(QStringList* problems)> stockOutGuard(TgrobalsForm& g, const Bill& bill, bool always = false);

}  // namespace bill

namespace bill {

// ---- deleting a stored bill ---------------------------------------------------

// Which stored rows a deletion removes: a header table and its lines (or the
// one table of a kind stored as rows), the rows of the number, narrowed where
// a name takes only some of a table's bills.
struct Removal {
    QString headerTable;  // the header rows, or the one table
    QString lineTable;    // the lines; empty: none (one table)
    QString keyColumn = QStringLiteral("code");
    // Narrowed: only the header rows (and lines) whose column holds one of
    // `values`; an empty value stands for an empty column or none.
    QString narrowColumn;
    QStringList values;
    // Runs inside the transaction, after the header was found (and locked on
    // the server), before anything changes: false refuses the deletion, with
    // the reasons for the operator in *refused (none: a statement failed).
    std::function<bool(const QString& number, QStringList* refused)> guard;
    // Runs inside the transaction after the rows went: false undoes it all.
    std::function<bool(const QString& number)> afterDelete;
};

struct Removed {
    enum State {
        Done,      // deleted and committed
        NotFound,  // no such bill: nothing changed
        Refused,   // the guard or the stock-out test refused: `refused` says why
        Failed,    // a statement failed (`error`): nothing changed
    };
    State state = Failed;
    QStringList refused;
    QString error;
};

// Deletes one stored bill in one transaction: the header found, the guard
// asked, the running stock moved back as the stock sums count the bill's
// lines (each movement of stock_moves::moves() on the line table, the lines
// it takes moving by -sign x wz_num at the warehouse column it reads), the
// lines and header deleted, afterDelete run.  Stock the deletion takes out
// of a warehouse follows the stock-out setting like an issuing bill: a goods
// that would fall below its stock refuses it with
// "代码..数量超出库存,不能删除".
Removed remove(TgrobalsForm& g, const Removal& kind, const QString& number);

}  // namespace bill
