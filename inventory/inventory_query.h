#pragma once
// The queries of the inventory bills: the stored bills of a date range,
// narrowed by warehouse, department, handler and, for loans and stocktakes,
// the sub-kind; the lines of one of them; the list printed.  Each is the
// shared bill query (bills/bill_query.h, bills/ui/query_lines.h) on one of these descriptions.
// None lists an amount or totals, and none says that nothing was found.

#include "bills/kind.h"

namespace inventory {

bill::QuerySpec outQuery();    // 领料单据查询 (Tout_cxForm)
bill::QuerySpec turnQuery();   // 退料单据查询 (Tturn_cxForm)
bill::QuerySpec badQuery();    // 报废单据查询 (Tbad_cxForm)
bill::QuerySpec chgQuery();    // 转仓单据查询 (Tchg_cxForm)
bill::QuerySpec loanQuery();   // 借出/归还单据查询 (Tloan_cxForm)
bill::QuerySpec checkQuery();  // 盘点单据查询 (Tcheck_cxForm)

}  // namespace inventory
