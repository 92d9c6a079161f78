#pragma once
// The queries of other income and other expenses ("其它收入情况查询",
// "其它支出情况查询"): the stored entries of a date range, both end days
// included, narrowed by a keyword found in 单号 or 摘要 (letter case aside,
// its % and _ taken as they are), by date, then number, with the total of
// their amounts and the printed list.  Lists of the list frame (listing/);
// their windows are in settlement/ui/other_money_query_forms.h.

#include "listing/spec.h"

namespace other_money {

struct Side;

// The keyword filter's name.
inline constexpr const char* kKeyword = "keyword";

// The list of a side; it reads the side when it runs: the side must outlive it.
listing::Spec makeQuerySpec(const Side& side);

// The two lists, made once.
const listing::Spec& incomeQuery();
const listing::Spec& expenseQuery();

}  // namespace other_money
