#pragma once
// What the two inventory bills whose sub-kind the operator switches (the
// loan 借出 / 借入 and the stocktake 盘赢 / 盘亏) share: their header row,
// their header boxes, and what their forms do without.

#include "bills/kind.h"

namespace inventory {

// The captions of the header boxes that differ between the two.
struct TypedCaptions {
    QString date;        // "借出日期"
    QString number;      // "借出单号"
    QString store;       // "存储仓库"
    QString department;  // "经手部门"
};

// A kind stored in headerTable / lineTable under type1: the header written
// besides code, date1 and type1 (entry date, handler, operator, warehouse,
// explain, department), lines of the header's date and warehouse; its form
// of the template given with the boxes: date, number and handler; entry
// date, warehouse and 合计数量; explain and department; 合计金额 where
// `money`; the barcode box, whose goods come without quantity.  No partner,
// BOM import, CSV file or help; "查找单据" opens queryForm, which the
// registry also knows the kind's query by.  Printouts read the stored
// header as the form shows it and the lines in entry order.
bill::Kind typedKind(const QString& headerTable, const QString& lineTable, const QString& rightsKey, const QString& formClass,
                     const QString& caption, const QString& templateTable, const QString& queryForm, const TypedCaptions& captions,
                     bool money);

}  // namespace inventory
