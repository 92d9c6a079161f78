#pragma once
// The bill query: the stored bills of one kind of a date range, narrowed by
// the filters that kind offers, in a list table made from the kind's result
// template; the lines of one of them in a line table; the totals; and what
// the list's printout shows.  One routine serves every kind: its query
// (bill::QuerySpec) describes the list, filters, grids and printout.
// Nothing but the two working tables is written.

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include "bills/kind.h"

class TgrobalsForm;

namespace bill_query {

// The kind's query (kind.h).
using GridColumn = bill::QueryColumn;
using PrintLabel = bill::PrintField;
using PrintColumn = bill::QueryPrintColumn;
using bill::LinesShown;
using bill::ListMoney;

struct Criteria {
    QDate from;  // both days included
    QDate to;
    // 供货单位: the bills of the suppliers of that name; when no supplier has
    // exactly that name, of those whose name contains the text.
    bool bySupplier = false;
    QString supplier;
    // 仓库 (kinds with a warehouse)
    bool byStore = false;
    QString store;
    // 部门: the handler's bills when one is chosen; the department's own
    // bills too where the kind says so.
    bool byDepartment = false;
    QString department;
    QString handler;
    // 采购状况 (kinds with a status): the status exactly as typed.
    bool byStatus = false;
    QString status;
};

// Empties the list table and fills it with one row per matching bill, ordered
// by number: code, date1, store, gfmc (the supplier's name), name1,
// department and, as the kind has them, money1 and status.  A filter whose
// box is empty does not narrow the list; a filter the kind does not offer is
// passed over.  The rows found in *count; false when a statement failed.
bool query(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const Criteria& criteria, int* count);

// The list table's rows in number order, every column.
bool listRows(TgrobalsForm& g, const QString& listTable, QList<QSqlRecord>* rows);

// Empties the line table and copies the stored lines of one bill into it, in
// their stored order, named from the goods master.  False when a statement
// failed.
bool billLines(TgrobalsForm& g, const bill::Kind& kind, const QString& lineTable, const QString& number);

// The line table's rows in their order: every column of the template.
bool lineRows(TgrobalsForm& g, const QString& lineTable, QList<QSqlRecord>* rows);

// The total boxes, each the shortest text of its sum.  Kinds without
// subtotals leave money and quantity empty.
struct Totals {
    QString all;       // 合计金额: the list's money1
    QString money;     // 小计金额: the lines' all_money
    QString quantity;  // 小计数量: the lines' wz_num
};
std::optional<Totals> totals(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const QString& lineTable);

// The filter boxes' lists: every department, every warehouse, the staff of a
// department (empty for no department), the order statuses.  False when a
// statement failed.
bool departments(TgrobalsForm& g, QStringList* names);
bool stores(TgrobalsForm& g, QStringList* names);
bool handlers(TgrobalsForm& g, const QString& department, QStringList* names);
bool statuses(TgrobalsForm& g, QStringList* names);

// The supplier whose code the picker handed back in code.txt (its first
// line); empty when nothing was handed back or no supplier has that code.
QString pickedSupplier(TgrobalsForm& g);

// What the printed list shows besides its rows: the boxes' texts, whether
// their filters are ticked or not.
struct ListTexts {
    QDate from;
    QDate to;
    QString store;     // the warehouse box
    QString supplier;  // the supplier box
    QString handler;   // the handler box
    QString status;    // the status box
};
struct ListPrintout {
    // titlename, date1, date2, store, gfmc, name1, status, print_day; with an
    // amount all_money1 (the list's sum, up to four decimals, as "￥…元") and
    // all_money2 (in capitals); soft_label where the kind prints it.
    QVariantMap labels;
    QList<QSqlRecord> rows;
};
// False when a statement failed.
bool listPrintout(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const ListTexts& texts, ListPrintout* out);

}  // namespace bill_query
