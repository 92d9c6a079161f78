#pragma once
// The stock-in bill query ("进仓单据查询"): the stored stock-in bills of a date
// range, narrowed to a supplier, a warehouse, a department and a handler, in
// a list table made from the template in_cx; the lines of one of them in a
// line table made from IN1; the totals; and what the list's printout shows.
// Industrial stock-in bills share the tables and are listed too.  Nothing
// but the two working tables is written.

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class TgrobalsForm;

namespace stockin_query {

struct Criteria {
    QDate from;  // both days included
    QDate to;
    // 供货单位: the bills of the suppliers of that name; when no supplier has
    // exactly that name, of those whose name contains the text.
    bool bySupplier = false;
    QString supplier;
    // 仓库
    bool byStore = false;
    QString store;
    // 部门: the bills of the department, and of the handler when one is chosen.
    bool byDepartment = false;
    QString department;
    QString handler;
};

// Empties the list table and fills it with one row per matching bill, ordered
// by number: code, date1, store, gfmc (the supplier's name), name1,
// department, money1 (the bill's stored total).  A filter whose box is empty
// does not narrow the list.  The rows found in *count; false when a
// statement failed.
bool query_in_cx1(TgrobalsForm& g, const QString& listTable, const Criteria& criteria, int* count);

// The list table's rows in number order.
bool listRows(TgrobalsForm& g, const QString& listTable, QList<QSqlRecord>* rows);

// Empties the line table and copies the stored lines of one bill into it, in
// their stored order, named from the goods master.  False when a statement
// failed.
bool in_alltoin(TgrobalsForm& g, const QString& lineTable, const QString& number);

// The line table's rows in their order: every column of the template.
bool lineRows(TgrobalsForm& g, const QString& lineTable, QList<QSqlRecord>* rows);

// The three total boxes, each the shortest text of its sum (to four decimals).
struct Totals {
    QString all;       // 合计金额: the list's money1
    QString money;     // 小计金额: the lines' all_money
    QString quantity;  // 小计数量: the lines' wz_num
};
std::optional<Totals> all_money11(TgrobalsForm& g, const QString& listTable, const QString& lineTable);

// The filter boxes' lists: every department, every warehouse, the staff of a
// department (empty for no department).  False when a statement failed.
bool departments(TgrobalsForm& g, QStringList* names);
bool stores(TgrobalsForm& g, QStringList* names);
bool handlers(TgrobalsForm& g, const QString& department, QStringList* names);

// The supplier whose code the picker handed back in code.txt (its first
// line); empty when nothing was handed back or no supplier has that code.
QString pickedSupplier(TgrobalsForm& g);

// What the printed list shows.
struct ListTexts {
    QDate from;
    QDate to;
    QString store;     // the warehouse box, ticked or not
    QString supplier;  // the supplier box
    QString handler;   // the handler box
};
struct ListPrintout {
    QVariantMap labels;  // titlename, date1, date2, store, gfmc, name1, print_day, all_money1, all_money2, soft_label
    QList<QSqlRecord> rows;
};
// False when a statement failed.
bool listPrintout(TgrobalsForm& g, const QString& listTable, const ListTexts& texts, ListPrintout* out);

}  // namespace stockin_query
