#pragma once
// The bill kinds the maintenance tools know by name: the eighteen names of
// function_name, each naming the kind registered under bill::kinds() that
// stores its bills, or the one table it keeps its rows in, and which of
// those header rows the name takes.

#include <QList>
#include <QString>
#include <QStringList>

namespace maintenance {

struct BillKind {
    QString name;        // as function_name lists it: "进仓单"
    // The registered kind (bill::findKind) whose tables hold the bills;
    // empty: `table` alone.
    QString registered;
    // The one table of a kind stored without lines (其它收入单), and its
    // key column.
    QString table;
    QString keyColumn = QStringLiteral("code");
    // The header rows the name takes: all of the number (empty column), or
    // those whose column holds one of the values ("" stands for an empty
    // column or none).
    QString narrowColumn;
    QStringList values;
};

// The eighteen kinds, in function_name's order.
const QList<BillKind>& billKinds();
// The kind of that name (exactly as listed); nullptr when none.
const BillKind* findBillKind(const QString& name);

// The name of a stored bill's kind, as the list above names it: the first
// kind whose header table (or one table) is `table` and whose rows take the
// bill's sub-kind (type1 as stored; empty for none).  Empty when none does.
QString kindName(const QString& table, const QString& subKind);

// The tables of a kind: header and line tables (the line table empty for a
// kind kept in one table).  False when its registered kind is not
// registered.
bool tablesOf(const BillKind& kind, QString* headerTable, QString* lineTable);

}  // namespace maintenance
