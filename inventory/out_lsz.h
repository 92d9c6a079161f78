#pragma once
// "领料流水账": the requisition journal.  Every stored requisition line and
// every stored material return line of a period, the returns with their
// quantity and amount negated, so that the sums show the net goods the
// departments took.  The journal reads the bills and stores nothing: one
// statement selects its rows straight into the list, ordered by date and
// then by goods code or remark.  Its window, printed list "领料流水帐" and
// export are the list frame's (listing/), registered as "Tout_lszForm" and
// "Tout_lszprintForm".

#include "listing/spec.h"

#include <QStringList>

namespace out_lsz {

// The items of 查询项目 and of 排序方式.
QStringList items();
QStringList sorts();

// The export file's captions.
QStringList exportCaptions();

// The journal as a list: filters 仓库, 部门 with 经手人, 排序方式 (without
// one "请选择排序方式" and nothing runs), 查询项目 with 查询商品 (contained
// in that goods value, case ignored); totals 合计金额 (to the cent; 4
// decimals and capitals on paper) and 合计数量.
const listing::Spec& spec();

}  // namespace out_lsz
