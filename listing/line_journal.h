#pragma once
// What the journals of bill lines share on their windows: the filters below
// the dates and the two totals.  The lists name their own party filter, sort
// orders and money column.

#include "listing/spec.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace listing {

// 仓库 and 部门 (each behind its check box), 经手人 following 部门 (behind
// its check box, a blank choice first), 排序方式 of `sorts`, 查询项目 of
// `items` and the box 查询商品.
QList<Filter> lineJournalFilters(const QStringList& sorts, const QStringList& items);

// 合计金额 of `moneyColumn` (to the cent; the printed figures to 4 decimals
// as yuan, with capitals) and 合计数量.
QList<Total> lineJournalTotals(const QString& moneyColumn);

}  // namespace listing
