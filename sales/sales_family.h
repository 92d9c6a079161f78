#pragma once
// What the sales kinds share besides the sales bill itself: the selling
// side, the stored columns of a line (discount and tax), the grid over them
// with the bill number last, and the lines' CSV file.  The sales order and the sales
// return are described on these without deriving from the sales bill.

#include "bills/kind.h"

namespace sales {

// The selling side of a sales kind: the customer (xfdm, picked by
// TxfdmselForm), a new line priced at the goods' selling price and output
// tax rate (ck_show, tax_rate_show), a BOM line at its selling price
// (show_price), the buttons "销售收款" and "销售单价查询".
bill::PartnerSide customerSide();
// wz_code, wz_num, wz_price, rate, remark, wz_money, tax_rate, tax_money,
// all_money.
QStringList salesLineColumns();
// 商品代码 … 折扣(%), 金额, 税率(%), the tax and the line's total computed,
// 备注, 单号.
QList<bill::GridColumn> salesGrid();
// The taxed CSV layout with the discount; every line of a goods is taken.
bill::CsvSpec salesCsv();

}  // namespace sales
