#pragma once
// "工业进仓单": the industrial stock-in bill.  Goods received against one
// purchase order: its lines come from the order (the order box) or from a
// bill CSV file, and the save refuses quantities beyond what the order still
// allows.  It writes the stock-in tables (in_name, in_all) and raises the
// running stock as the stock-in bill does, so its bills are stock-in bills
// everywhere else; each of its lines also names the order it receives.
//
// The bill form of billform.h on the configuration below, with its own save
// (the order on every line, the over-receipt check and the order's
// completion inside the save's transaction), its state after a save and its
// print checks.  The window is in ui/cin_gy.h.

#include "bills/billform.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TgrobalsForm;

namespace purchasing {

// The stock-in bill 进仓单: into the header's warehouse, amount, tax and
// total apart; the stock-in query lists it.
const bill::Kind& stockIn();
// The industrial stock-in bill 工业进仓单: the stock-in kind whose lines also
// name the purchase order they receive, without the barcode box,
// "增加商品", the line editor, the BOM import, the goods picker and look-up
// in the grid, the location column and the check of empty goods names;
// prints as two buttons.
const bill::Kind& industrialStockIn();

// The title band of the purchasing queries with a warehouse: 储存仓库,
// 进货单位, 业务员.
QList<bill::PrintField> storeQueryLabels();
// The filters of the purchasing queries: 供货单位, a supplier's name typed
// or picked (TgfdmselForm) for the header's gfdm, listed as gfmc; 仓库, the
// header's warehouse chosen from the warehouses.
bill::QueryFilter supplierFilter();
bill::QueryFilter storeFilter();

// The buying side of a purchasing kind: the supplier (gfdm, picked by
// TgfdmselForm), a new line priced at the goods' buying price and input tax
// rate (ck_inprice, rate_in), a BOM line at its buying price (in_price),
// the buttons "进仓付款" and "进货单价查询".
bill::PartnerSide supplierSide();

}  // namespace purchasing

namespace in_gy {

// The print form the button "打印(22X14)" fills.
QString print22x14Form();  // "Tinprint1Form"

// The over-receipt check of a bill against the order `order`, per goods:
// the quantity of all lines of a goods, together with what stock-in lines of
// that order already hold of it, must not exceed what the order holds of it
// (all its lines of that goods).  A goods the order does not hold, and any
// bill when the order is empty, pass.  False with one message per failing
// goods in *refused; false with *refused empty when a statement failed.
bool cacu_can_in(TgrobalsForm& g, const QString& order, const QList<QVariantMap>& lines, QStringList* refused);

// The order's completion: when every goods of the order is received in full
// (the stock-in lines of that order hold at least the ordered quantity of
// each goods), its status becomes "已发货", so that the order import no
// longer offers it; an order marked "已完成" keeps its mark.  False when a
// statement failed.
bool cacu_buy1_status(TgrobalsForm& g, const QString& order);

// A bill received against `order`: every line and the header name it, the
// over-receipt check runs inside the save's transaction (Bill::guard) and the
// completion after the lines and stock are written (Bill::afterWrite).
void receiveAgainst(TgrobalsForm& g, bill::Bill& b, const QString& order);

class IndustrialStockInBill : public billform::BillForm {
public:
    explicit IndustrialStockInBill(TgrobalsForm& g);

    // "打印" and "打印(22X14)": nothing is printed while the stock-in lines
    // hold no row at all ("没有数据不能打印"), nor a 22X14 sheet of a bill
    // without lines ("没有数据,不能打印"); then the frame's print.
    bool printBill(const QString& printForm) override;

protected:
    // The order box's text on the header and every line; the over-receipt
    // check and the completion join the save.
    void prepareBill(bill::Bill& b) override;
    // The form stays on a new bill: the header boxes as they were, the saved
    // number's successor, no lines.
    void afterSave() override;
    // "增加一张单": the successor of the last number of the day list as last
    // loaded (empty when the list is empty).
    QString appendNumber(const QString& shown) override;
};

}  // namespace in_gy
