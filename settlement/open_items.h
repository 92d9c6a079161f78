#pragma once
// What a party still owes or is owed, bill by bill: for each bill key of
// the party (a bill's number; a return that names none of the party's bills,
// its own number) the net amount N (the bill's amount less the returns that
// name it), the amount settled so far P (every slip row against the key)
// and the open amount U = N − P, compared in whole cents.  One grouped
// statement per party; the slips list it, the ledgers sum it.

#include "settlement/sides.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TgrobalsForm;

namespace settlement {

struct OpenItem {
    QDate date;     // the bill's date (a return's own, where the key is its number)
    QString code;   // the key
    double due = 0;  // N, unrounded
    QVariant paid;   // P, unrounded; null when nothing was settled
    double open = 0;  // U = R(R(N) − R(P)), two decimals
    qint64 openCents = 0;
};

// The open items of the party whose code is given, in bill date, then
// number order.  settled: the keys whose open amount is 0 cents stay (the
// status "包括已付齐款"); otherwise they are left out.  An empty code has
// none.  False when the statement failed (g.lastError() says why).
bool openItems(TgrobalsForm& g, const Side& side, const QString& partnerCode, bool settled, QList<OpenItem>* items);

// A bill as a slip's list showed it: its key and its open amount in cents.
struct ListedItem {
    QString code;
    qint64 openCents = 0;
};

// The listed bills whose open amount is no longer what the list showed, or
// that are no longer open items of the party (deleted, or moved to another
// party), in the order given.  Runs inside a slip's save, after the save's
// own lock: on the server the header rows of the listed bills and returns
// are held against deletion, and the returns' saves under way are waited
// for and new ones held off, until the save ends; slips of the side take
// turns through the save's lock, and on SQLite the writing transaction
// holds everything off.  So what it reads stays true until the slip is
// stored.  False when a statement failed (g.lastError() says why).
bool changedItems(TgrobalsForm& g, const Side& side, const QString& partnerCode, const QList<ListedItem>& listed,
                  QStringList* changed);

// What every slip row settled against each of the keys given (keys without
// rows are absent).  False when the statement failed.
bool settledSums(TgrobalsForm& g, const Side& side, const QStringList& keys, QHash<QString, double>* sums);

// U from N and P: R(R(N) − R(P)) in whole cents.
qint64 openCents(double due, double paid);

// The order of a party's bills on a slip: by date, then by number.
bool billBefore(const QDate& aDate, const QString& aCode, const QDate& bDate, const QString& bCode);

}  // namespace settlement
