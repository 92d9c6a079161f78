#pragma once
// The stock verification: the running stock (kc_name_all) held against what
// the stored lines of every stock-moving bill give for each warehouse of CK,
// and its rebuild from those lines.

#include "platform/csv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TgrobalsForm;

namespace stock_check {

struct Difference {
    enum Kind {
        Quantity,   // the stored quantity is not the lines' net
        // A row of 0 and no row are the same stock (stock_moves::sameStock):
        // neither a missing row of lines that net to 0 nor a row of 0 that no
        // line gives is a difference.
        Missing,    // the lines give a stock the running stock has no row for
        Extra,      // a stock in a warehouse of CK that no line gives
        Names,      // name, model or unit unlike the goods master
        Warehouse,  // a stock in a warehouse no longer in CK
    };
    Kind kind = Quantity;
    QString code;
    QString store;
    QVariant stored;    // quantity in kc_name_all (none for Missing)
    QVariant computed;  // quantity from the lines (none for Extra and Warehouse)
    QString storedNames;  // Names: name / model / unit as stored
    QString goodsNames;   // ... and as the goods master has them
    QString kindText() const;
};

struct Outcome {
    enum State {
        Done,     // checked or rebuilt
        Blocked,  // kc_lastnum holds rows: nothing computed
        Failed,   // a statement failed (error), nothing changed
    };
    State state = Done;
    QList<Difference> differences;  // check: what differs, ordered by warehouse and goods
    int rows = 0;                   // rebuild: rows kc_name_all holds afterwards
    QString error;
    bool clean() const { return state == Done && differences.isEmpty(); }
};

// What differs between kc_name_all and the stored lines.  Reads one
// consistent state of the database.
Outcome check(TgrobalsForm& g);

// Replaces kc_name_all by the lines' net quantities of every warehouse of
// CK, names from the goods master, in one transaction that keeps every other
// stock writer waiting until it ends; only the rows that differ are written.
// Failed: kc_name_all as it was.
Outcome rebuild(TgrobalsForm& g);

// The running stock of every warehouse, for the export: code, name, model,
// unit, quantity and warehouse per row.
bool stockRows(TgrobalsForm& g, QList<plat::CsvRow>* rows);
QStringList stockCsvHeader();

// What keeps the stock from being computed, for the operator.
QString blockedText();

}  // namespace stock_check
