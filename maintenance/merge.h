#pragma once
// The database merge: another computer's data, restored as the merge source
// beside our database, copied into ours in one transaction.
//
// Masters come over by their key when ours lacks it (letter case ignored);
// ours are never changed.  Bills come whole: the headers dated in the range
// with all their lines; payments and receipts, other income and expense by
// their own date, a number's rows together.  An incoming bill whose number
// ours has is skipped when ours is the same bill (equal in every stored
// column but the number: it came over before); otherwise it takes the next
// free number, and the incoming rows naming it (stock-in lines naming an
// order, a return naming its bill, a payment or receipt naming its bill, a
// sale naming its order, a cash or retail sale's own receipt) follow.  The
// running stock moves by the merged lines as their saves would have moved it.
//
// A payment or receipt joins only the bill it was made against: that bill's
// merged copy (under its new number where it was renumbered), or the same
// bill already in ours (same number, date and party) when it lies outside
// the range.  A payment or receipt with a row that joins neither is not
// merged, none of its rows, and is listed (Outcome::notMerged).
//
// A long value (a photo, a text of megabytes) never comes into memory
// whole: the row holding it goes in on its own, the value read from the
// source a part at a time as it is sent (PostgreSQL), or copied by the
// statement from the source file attached to ours (SQLite).  Where it
// decides whether two rows are the same, it is compared by its content (its
// length and SHA-256: on the server as the server takes them, from a SQLite
// file read a part at a time), so that a second merge of the same source
// changes nothing whatever the size of its values.
//
// Many rows into a table that holds few: its plain indexes go until the
// rows are in and are built once then; on PostgreSQL once the merge has
// committed, several at once (should the program end before they stand,
// its next start builds them).

#include "platform/sqldb.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TgrobalsForm;

namespace merge {

enum class Class {
    Unknown,     // a table no rule covers
    Master,      // copied by key when absent
    Bill,        // a bill kind's header or lines
    Slip,        // payments and receipts (in_fk, show_sk)
    OtherMoney,  // other income and expense (zj2_in_all, zj2_out_all)
    NotMerged,   // running stock, logs, rights, settings, code tables, twins
};
// The class of a stored table (templates: NotMerged).
Class classOf(const QString& table);

struct Renumbered {
    QString kind;  // the bill's own kind, as the deletion tool names it ("进仓单", "现款销售单")
    QString oldNumber;
    QString newNumber;
};

// A master row of ours kept where the incoming row of the same key differs.
struct KeptMaster {
    QString table;
    QString key;
};

// A payment or receipt left out: the bills it names that neither came over
// nor are ours.
struct NotMerged {
    QString kind;  // "进仓付款单", "销售收款单"
    QString number;
    QStringList bills;
};

struct Outcome {
    bool ok = false;
    QString error;   // why it failed, for the log (the database's own words among them)
    QString reason;  // why it failed in the program's own words, when it has them
    QList<Renumbered> renumbered;
    QList<KeptMaster> kept;
    QList<NotMerged> notMerged;
    int bills = 0;    // bills, slips and entries copied
    int skipped = 0;  // incoming bills ours already has
    qint64 rows = 0;  // rows written
};

// Where the merge source is: a SQLite file beside the database (on
// PostgreSQL too, when one was restored as a file), or the database beside
// ours on the server.  False when there is none.
bool findSource(plat::Db& live, plat::ConnectionSettings* source);

// The number of steps run() reports.
int stepCount();

// Copies the source's data into ours as above, in one transaction; a
// failure leaves ours as it was (Outcome::error says why).  `step` is told
// after each step.
Outcome run(TgrobalsForm& g, const plat::ConnectionSettings& source, const QDate& from, const QDate& to,
            const std::function<void(int done)>& step = {});

}  // namespace merge
