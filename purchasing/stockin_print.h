#pragma once
// What a printed stock-in bill shows: its header, the own company, the labels
// the three paper layouts fill and the lines.  Gathered here from the stored
// bill or from the bill form's working table; the layouts that print them are
// in ui/cinprint.h.

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "bills/bill_print.h"

class TgrobalsForm;

namespace stockin_print {

using bill_print::Company;
using bill_print::Load;
using bill_print::loadCompany;
using bill_print::loadWorkingLines;
using bill_print::Printout;

// The print menu's entries: "打印(A4)", "打印(22X14)", "打印(22X9)".
enum class Format { A4, Bill22x14, Bill22x9 };

// The header of a bill as the bill form shows it.
struct BillHeader {
    QString number;      // 进仓单号
    QDate date;          // 进仓日期
    QString store;       // 进仓仓库
    QString supplier;    // 供货单位 (the supplier's name)
    QString department;  // 采购部门
    QString handler;     // 采购人 / 经手人
    QString inputName;   // 开单人: the operator who wrote the bill
    QString explain;     // 说明
    double total = 0;    // 合计金额
};

// The columns of a printed line, in this order.
const QStringList& lineColumns();

// The labels of a layout: titlename, unitname, all_money1 ("￥" + total +
// "元"), all_money2 (the total in capitals), department, date1, soft_label,
// and the header fields code, store, input_name, name1, explain and the own
// company's address, email, tel, fax.
QVariantMap labels(const BillHeader& header, const Company& company, Format format);

// A stored bill as stored: its header (the supplier's name looked up by its
// code, the stored total) and its stored lines in their order, with goods
// name, model and unit from the goods master.
Load loadStored(TgrobalsForm& g, const QString& number, BillHeader* header, QList<QSqlRecord>* lines);

// Every line of a working table of the bill form, in the table's row order,
// lines without goods or quantity included.  False when the statement failed.
bool loadWorking(TgrobalsForm& g, const QString& workTable, QList<QSqlRecord>* lines);
// The printout of a stored bill / of the bill on screen with the header the
// form shows.
Load storedPrintout(TgrobalsForm& g, const QString& number, Format format, Printout* out);
bool workingPrintout(TgrobalsForm& g, const QString& workTable, const BillHeader& header, Format format, Printout* out);

}  // namespace stockin_print
