#pragma once
// The sales journal "销售流水账" (Tshow_lszForm) and the purchase journal
// "进货流水账" (Tin_lszForm): every stored line of the range, line by line,
// and every return line of the range with its quantity and money negated,
// so that the totals are net of returns.
//
//   sales:    show_all / show_name of every sub-kind, returns toxf_all / toxf_name,
//             money show_all.wz_money (after discount, before tax), a return's
//             toxf_all.wz_money; the customer (xfdm), the sales order's date.
//   purchase: in_all / in_name (stock-in and industrial stock-in), returns
//             togf_all / togf_name, money in_all.all_money (tax included), a
//             return's togf_all.wz_money (tax included); the supplier (gfdm).
//
// A run is one select: the lines joined with their bills' headers, the
// goods, the party and the order by LEFT JOIN (a goods or party missing
// from its master leaves its names empty), in the columns of the journal
// templates show_lsz and in_lsz and in the order the chosen 排序方式 asks,
// straight into the list's rows.  No working table is filled: nothing
// would read it (the grid, the totals, the printed lists and the CSV file
// take the list's rows).  Money is what the bills stored, never recomputed.

#include "listing/spec.h"

#include <QString>
#include <QStringList>


namespace journals {

enum class Side { Sales, Purchase };

// The journal of a side: filters 客户/供应商 (a name typed, or a party
// picked, which then counts by its code: the name alone may be shared), 仓库, 部门 with 经手人, 排序方式 (required: "请选择排序方式"),
// 查询项目 with 查询商品; totals 合计金额 (to the cent) and 合计数量.
const listing::Spec& spec(Side side);
// The sales journal with its second printed list (Tshow_lszprint1Form,
// "打印2") in place of the first; every other part as spec(Side::Sales).
const listing::Spec& secondSalesLayout();

// The items of 查询项目 and of 排序方式.
QStringList items();
QStringList sorts(Side side);

// The party filter's name in the criteria: "xfmc" or "gfmc".
QString partyFilter(Side side);

}  // namespace journals
