#pragma once
// What the inventory bills without price or money share: the bill's total is
// its quantity (合计数量), the grid and the line editor show goods, quantity
// and remark, and checks that a stored number makes moot.

#include "bills/billform.h"
#include "bills/bill_print.h"

namespace inventory {

// No money: the lines' quantities summed into the total box.
bill::MoneyRule quantityTotal();
// The grid: 商品代码, 商品名称, 规格/型号, 计量单位, 数量, 备注, 单号.
QList<bill::GridColumn> quantityGrid();
// The line editor's boxes: goods, 货位, 数量, 备注.
QStringList quantityEditorBoxes();
// What the form of every such kind says alike: no partner, order import,
// BOM, CSV, payment, price history or help; "没有数据,不能存盘"; the quantity
// grid and line editor; a scanned goods without quantity; one printout.
void quantityForm(bill::FormSpec& c, const QString& lineEditor, const QString& queryForm, const QString& printForm);
// The standard header of a kind with its total box captioned 合计数量 and
// read-only.
QList<bill::HeaderField> quantityHeader(const bill::Kind& kind);

// A check that passes whenever the number on screen is stored in the
// kind's header table (the save's first check has then refused it), else
// runs `test`.  It does not stop the checks after it.
bill::Check unlessStored(const QString& message, std::function<bool(billform::BillForm&)> test);
// The tail of such a save's checks: the number's length and last four
// digits (their messages from the kind's word, bill::numberChecks), the
// explain's 80 bytes and the goods names, each skipped for a stored number;
// in the order given by `explainFirst`.
QList<bill::Check> tailUnlessStored(const QString& word, bool explainFirst);

// The summary of a quantity bill's printout from y: "数量合计：" with the
// lines' sum, the signers, and "打印日期：".
QList<bill::PrintField> quantitySummary(const QList<bill::PrintField>& signers);

}  // namespace inventory
