#pragma once
// What a printed purchase return shows: the return's header, its supplier's
// address, telephone and contact, the own company, the amount in figures and
// in capitals, and the lines.  Gathered from the stored return or from the
// bill form's working table; the two paper layouts are in ui/ctogfprint.h.

#include "purchasing/stockin_print.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TgrobalsForm;

namespace togf_print {

// The print menu's entries: "打印(A4)" and "打印(22X14)".
enum class Format { A4, Bill22x14 };
// The registry name of each layout's print form.
QString printFormName(Format format);  // "TtogfprintForm", "Ttogfprint1Form"
// The format of a print form's name; false for a name of no return layout.
bool formatOf(const QString& printForm, Format* format);

// The header of a return as the bill form shows it.
struct ReturnHeader {
    QString number;        // 退货单号
    QDate date;            // 退货日期
    QString store;         // 储存仓库
    QString supplierCode;  // the supplier's code
    QString supplier;      // 供货单位 as shown
    QString handler;       // 经手人
    QString inputName;     // 开单人
    QString explain;       // 说明
    double total = 0;      // 合计金额
};

// The columns of a printed line, in this order.
const QStringList& lineColumns();

using Load = stockin_print::Load;
using Printout = stockin_print::Printout;

// The labels of both layouts: titlename (own company + "进货退货退款单"),
// all_money1 ("￥" + total + "元"), all_money2 (capitals), code, store,
// name1, date1, unitname, input_name, explain, soft_label; the supplier's
// address1, tel1 (tel + "/" + fax, tel alone without fax) and name2 (its
// contact); the own company's address, email, tel and fax.
QVariantMap labels(const ReturnHeader& header, const stockin_print::Company& company, const QSqlRecord& supplier);

// A stored return as stored: its header, its supplier by the stored code,
// its stored lines in their order named from the goods master.
Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out);
// The return on screen: every line of the working table and the header the
// form shows.  False when a statement failed.
bool workingPrintout(TgrobalsForm& g, const QString& workTable, const ReturnHeader& header, Printout* out);

}  // namespace togf_print
