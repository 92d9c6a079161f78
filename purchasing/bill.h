#pragma once
// A bill of the purchasing family and its save: the header row, the line
// rows and the running stock, written in one transaction.  Every bill form
// (stock-in, industrial stock-in, purchase order, purchase return) saves
// through this; each kind is a description of its tables and columns.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class TgrobalsForm;

namespace bill {

// The money of one line: amount = quantity x price to the cent; tax = the
// unrounded amount x rate / 100 to the cent; total = amount + tax.  Halves go
// to the even cent.
struct LineMoney {
    double wz_money = 0;
    double tax_money = 0;
    double all_money = 0;
};
LineMoney lineMoney(double quantity, double price, double taxRatePercent);
// The money of a line priced with its tax: quantity x price x (1 + rate /
// 100) to the cent, halves to the even cent (the purchase return's amount).
double inclusiveMoney(double quantity, double price, double taxRatePercent);

struct Kind {
    QString headerTable;          // "in_name"
    QString lineTable;            // "in_all"
    QString rightsKey;            // "in"
    QString word;                 // "进仓单号": the number's name in messages
    // Header columns written besides code and date1, in statement order.
    QStringList headerColumns;
    QString headerTotalColumn;    // computed from the lines ("all_money"); empty: none
    // Line columns written besides code, date1 and store, in statement order.
    QStringList lineColumns;
    bool lineDate = true;         // lines carry the bill's date1
    bool lineStore = true;        // lines carry the bill's warehouse
    QString lineTotalColumn = QStringLiteral("all_money");
    double stockSign = 1;         // 0: the kind moves no stock
};

// The stock-in bill 进仓单.
const Kind& stockIn();
// The industrial stock-in bill 工业进仓单: a stock-in bill whose lines also
// name the purchase order they receive.
const Kind& industrialStockIn();
// The purchase order 采购订货单: no warehouse, no stock.
const Kind& purchaseOrder();
// The purchase return 进货退货退款单: lowers the warehouse's stock; its
// lines' amount includes the tax.
const Kind& purchaseReturn();

struct Bill {
    QString number;
    QString department;
    QDate date;
    QString store;
    QVariantMap header;           // the other header columns
    QList<QVariantMap> lines;     // line columns; lines without goods or quantity are not stored
    // The stored bill of this number is replaced (kinds that move no stock
    // only): no new number is drawn.
    bool replace = false;
    // Runs inside the save's transaction before anything is written (after
    // the kind's lock): false refuses the save, with the reasons for the
    // operator in *problems (none: a statement failed).
    std::function<bool(QStringList* problems)> guard;
    // Runs inside the transaction after the stock: false undoes the save.
    std::function<bool(const QString& number)> afterWrite;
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
// department's day; a stored bill is never overwritten.
Saved save(TgrobalsForm& g, const Kind& kind, Bill bill);

}  // namespace bill
