#pragma once
// The bill query: the stored bills of one kind of a date range, narrowed by
// the filters that kind offers, in a list table made from the kind's result
// template; the lines of one of them in a line table; the totals; and what
// the list's printout shows.  One routine serves every kind: its query
// (bill::QuerySpec) describes the list, filters, grids and printout.
// Nothing but the two working tables is written.

#include <QDate>
#include <QList>
#include <QMap>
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

// A filter's box as the query receives it.
struct FilterValue {
    bool ticked = false;
    QString text;
};

struct Criteria {
    QDate from;  // both days included
    QDate to;
    // The filters' boxes by their header column (bill::QueryFilter::column).
    QMap<QString, FilterValue> filters;

    // The box of a column's filter, ticked or not.
    Criteria& set(const QString& column, const QString& text, bool ticked = true)
    {
        filters.insert(column, {ticked, text});
        return *this;
    }
};

// Empties the list table and fills it with one row per matching bill, ordered
// by number: code, date1, the list column of each of the kind's filters (the
// header's value; a partner's name) and, as the kind has it, money1.  Each
// ticked filter narrows the list by its match; a filter whose box is empty
// does not, nor does a filter the kind does not offer.  The rows found in
// *count; with `rows`, the rows as listRows() reads them (on PostgreSQL
// the date as a date, without its time of day).  False when a statement
// failed.
bool query(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const Criteria& criteria, int* count,
           QList<QSqlRecord>* rows = nullptr);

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

// The list of a filter's box: every department, every warehouse, the staff
// of `department` (none for no department), the order statuses; nothing for
// a partner.  False when a statement failed.
bool choices(TgrobalsForm& g, const bill::QueryFilter& filter, const QString& department, QStringList* names);

// The partner of a partner filter whose code the picker handed back in
// code.txt (its first line); empty when nothing was handed back or no
// partner has that code.
QString pickedPartner(TgrobalsForm& g, const bill::QueryFilter& filter);

// What the printed list shows besides its rows: the boxes' texts, whether
// their filters are ticked or not.
struct ListTexts {
    QDate from;
    QDate to;
    // The filters' box texts by their header column.
    QMap<QString, QString> boxes;
};
struct ListPrintout {
    // titlename, date1, date2, the box text of each of the kind's filters
    // under its list column (store, gfmc, name1, status...), print_day; with
    // an amount all_money1 (the list's sum, up to four decimals, as "￥…元")
    // and all_money2 (in capitals); soft_label where the kind prints it.
    QVariantMap labels;
    QList<QSqlRecord> rows;
};
// False when a statement failed.
bool listPrintout(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const ListTexts& texts, ListPrintout* out);

}  // namespace bill_query
