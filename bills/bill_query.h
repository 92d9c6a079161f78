#pragma once
// The bill query: the stored bills of one kind of a date range, narrowed by
// the filters that kind offers, as a list of the list frame (listing/); the
// lines of one of them in a line table and their subtotals.  One routine
// serves every kind: its query (bill::QuerySpec) describes the list,
// filters, grids and printout.  Nothing but the line table is written.

#include <QString>

#include <optional>

#include "bills/kind.h"
#include "listing/spec.h"

class TgrobalsForm;

namespace bill {

// The list of a kind's query: the kind's filters, its list grid, the total
// 合计金额 where the list carries an amount, its printed list (registered as
// the query form's name with "print" before "Form": Tin_cxprintForm) and its
// fill (bill_query::fill), the rows in bill number order.
listing::Spec listSpec(const Kind& kind);
// The same, made once for each kind and kept while the program runs: the
// registry and the windows hold it.
const listing::Spec& querySpec(const Kind& kind);

}  // namespace bill

namespace bill_query {

// One row per matching bill, straight into *rows: code first, then every
// other column of the kind's list template (code, date1, the list column of
// each listed filter: the header's value, a partner's name; money1 as the
// kind has it; null for a column the kind does not fill), the date as a date.
// Each filter that counts (its box ticked or without check box, its text not
// empty) narrows the list by its match; a filter the kind does not offer is
// passed over.  The rows come in no particular order.  Failed with the
// database's message when a statement failed.
listing::Outcome fill(TgrobalsForm& g, const bill::Kind& kind, const listing::Criteria& criteria, plat::Rows* rows);

// Empties the line table and copies the stored lines of one bill into it, in
// their stored order, named from the goods master.  False when a statement
// failed.
bool billLines(TgrobalsForm& g, const bill::Kind& kind, const QString& lineTable, const QString& number);

// The line table's rows in their order: every column of the template.
bool lineRows(TgrobalsForm& g, const QString& lineTable, plat::Rows* rows);

// 小计金额 and 小计数量: the sums of the line table's subtotal column and of
// its quantities, each the shortest text of its sum.
struct Subtotals {
    QString money;
    QString quantity;
};
std::optional<Subtotals> subtotals(TgrobalsForm& g, const bill::Kind& kind, const QString& lineTable);

}  // namespace bill_query
