#pragma once
// The bill kinds of the program, listed: each subsystem registers its kinds
// (their names, descriptors and routine bill forms) when it starts, and the
// list hands the stock rules of all of them to the stock sums
// (core/stock_moves.h), so that the stock check, the rebuild and the stock
// detail report count every stored line as the save moved it.

#include "bills/kind.h"
#include "core/stock_moves.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TgrobalsForm;

namespace billform {
class BillForm;
}

namespace bill {

struct KindEntry {
    QString name;       // "进仓单"
    QString subsystem;  // "purchasing"
    const Kind* kind = nullptr;
    // The kind's routine bill form (no window).
    std::function<std::unique_ptr<billform::BillForm>(TgrobalsForm&)> makeForm;
};

// Registers a kind; an entry of the same name is replaced.  The movement
// table of the stock sums follows.  False (the list unchanged) when the
// kinds' stock rules together do not make one (stock_moves::setMoves),
// with the reason in *error.
bool registerKind(const KindEntry& entry, QString* error = nullptr);
// Every kind registered, by subsystem and name (whatever the order they were
// registered in).
const QList<KindEntry>& kinds();
// The kind of that name; nullptr when none is registered.
const KindEntry* findKind(const QString& name);

// The sub-kinds a kind's bills are saved as: the values the operator
// switches between, the kind's own, or one empty value for a kind without.
QStringList subKinds(const Kind& kind);

// Whether a stored bill of that header table and sub-kind (type1 as stored;
// empty for none) was saved by a kind that writes the bill's own receipt row
// (Kind::ownReceipt).
bool writesOwnReceipt(const QString& headerTable, const QString& subKind);
// Whether a receipt row naming a bill is the bill's own receipt row: the
// bill is of a kind that writes one, and the row carries the bill's number
// as its own (letters folded, as the database compares numbers).  Receipt
// numbers are made like bills' numbers, so a receipt of a slip may well be
// numbered like the bill it pays: the number alone never tells.
bool isOwnReceipt(bool billWritesOwnReceipt, const QString& receiptNumber, const QString& billNumber);

// The movements of a kind's stock rule, as the stock sums read them: its
// line table, each movement's warehouse column, the lines it takes (its
// sub-kind, the lines without sub-kind of a kind stored unmarked, or every
// line), sign and detail column.
QList<stock_moves::Move> movements(const Kind& kind);
// The movement table of the kinds given: each kind's movements, one row per
// line table, warehouse column, sign, lines and detail column, the sub-kinds
// of rows that differ only by them taken together ("销售", "现款", "零售").
QList<stock_moves::Move> movementTable(const QList<KindEntry>& list);

// Where two movement tables differ, one text per row that differs (empty:
// the same, row by row).  Rows are compared by table, warehouse column,
// lines, sub-kinds, sign, detail column, caption and side.
QStringList differences(const QList<stock_moves::Move>& expected, const QList<stock_moves::Move>& actual);
// A movement as text: "show_all.store 销售/现款/零售 -1 show(销售, -)".
QString describe(const stock_moves::Move& m);

}  // namespace bill
