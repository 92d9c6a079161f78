#pragma once
// What the sales queries share: the customer filter and the warehouse
// filter of their forms, and the printed list's heading.

#include "bills/kind.h"

namespace sales {

// "客户": the customer's full name, else a part of it; the picker
// TxfdmselForm; the list column xfmc.
bill::QueryFilter customerFilter();
// "仓库": one warehouse.
bill::QueryFilter storeFilter();
// The printed list's heading besides the dates: "客户：" and, at the right,
// "储存仓库:" and "业务员：".
QList<bill::PrintField> storeQueryLabels();

}  // namespace sales
