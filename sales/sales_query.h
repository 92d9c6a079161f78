#pragma once
// What the sales queries share: the customer filter and the warehouse
// filter of their forms, and the printed list's heading.

#include "bills/kind.h"

namespace sales {

// "客户": the customer's full name, else a part of it; the picker
// TxfdmselForm; the list column xfmc.
bill::QueryFilter customerFilter();
// The selling side of a sales kind: the customer (xfdm, picked by
// TxfdmselForm), a new line priced at the goods' selling price and output
// tax rate (ck_show, tax_rate_show), a BOM line at its selling price
// (show_price), the buttons "销售收款" and "销售单价查询".
bill::PartnerSide customerSide();
// "仓库": one warehouse.
bill::QueryFilter storeFilter();
// The printed list's heading besides the dates: "客户：" and, at the right,
// "储存仓库:" and "业务员：".
QList<bill::PrintField> storeQueryLabels();

}  // namespace sales
