#pragma once
// The stock-in bill query ("进仓单据查询"): the shared bill query of
// bill_query.h for stock-in bills.  The stored stock-in bills of a date
// range, narrowed to a supplier, a warehouse, a department and a handler, in
// a list table made from the template in_cx; the lines of one of them in a
// line table made from IN1; the totals; and what the list's printout shows.
// Industrial stock-in bills share the tables and are listed too.

#include "purchasing/bill_query.h"

namespace stockin_query {

using bill_query::Criteria;
using bill_query::ListPrintout;
using bill_query::ListTexts;
using bill_query::Totals;
using bill_query::departments;
using bill_query::handlers;
using bill_query::lineRows;
using bill_query::listRows;
using bill_query::pickedSupplier;
using bill_query::stores;

// The list table afresh: code, date1, store, gfmc (the supplier's name),
// name1, department, money1 (the bill's stored total), in number order.
inline bool query_in_cx1(TgrobalsForm& g, const QString& listTable, const Criteria& criteria, int* count)
{
    return bill_query::query(g, bill_query::stockIn(), listTable, criteria, count);
}

// The stored lines of one bill in the line table.
inline bool in_alltoin(TgrobalsForm& g, const QString& lineTable, const QString& number)
{
    return bill_query::billLines(g, bill_query::stockIn(), lineTable, number);
}

// 合计金额, 小计金额, 小计数量, each to four decimals.
inline std::optional<Totals> all_money11(TgrobalsForm& g, const QString& listTable, const QString& lineTable)
{
    return bill_query::totals(g, bill_query::stockIn(), listTable, lineTable);
}

inline bool listPrintout(TgrobalsForm& g, const QString& listTable, const ListTexts& texts, ListPrintout* out)
{
    return bill_query::listPrintout(g, bill_query::stockIn(), listTable, texts, out);
}

}  // namespace stockin_query
