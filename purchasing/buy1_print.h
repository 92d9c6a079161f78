#pragma once
// What a printed purchase order shows: the stored order's header, the own
// company and its lines, gathered from buy1_name and buy1_all.  The layout
// that prints them is in ui/cbuy1print.h.

#include "purchasing/stockin_print.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

class TgrobalsForm;

namespace buy1_print {

using stockin_print::Load;
using stockin_print::Printout;

// The header of a stored order.
struct Order {
    QString number;     // 采购订货单号
    QDate date;         // 订单日期
    QString supplier;   // 供货单位 (the supplier's name)
    QString handler;    // 经手人
    QString inputName;  // 开单人
    QString explain;    // 说明, printed as 备注
    double total = 0;   // 合计金额
};

// The columns of a printed line, in this order: wz_name, wz_type, wz_unit,
// wz_num, wz_price, tax_rate, all_money, remark.
const QStringList& lineColumns();

// The labels of the layout: titlename (the own company name + "采购订货单"),
// unitname, all_money1 ("￥" + total + "元"), all_money2 (the total in
// capitals), soft_label, the order's code, date1, input_name, name1, explain
// and the own company's address, email, tel, fax.
QVariantMap labels(const Order& order, const stockin_print::Company& company);

// A stored order as stored: its header (the supplier's name looked up by its
// code, the stored total) and its stored lines in their order, named from
// the goods master.
Load loadStored(TgrobalsForm& g, const QString& number, Order* order, QList<QSqlRecord>* lines);

// The printout of a stored order.
Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out);

}  // namespace buy1_print
