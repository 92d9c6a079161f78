#pragma once
// The printed stock-in bill, as data: the three paper layouts of the bill
// form's print menu, and the printouts of a stored bill and of the bill on
// screen.  ui/cinprint.h prints them.

#include <QList>
#include <QString>

#include "bills/bill_print.h"

class TgrobalsForm;

namespace stockin_print {

using bill_print::Company;
using bill_print::Load;
using bill_print::Printout;

// The print menu's entries: "打印(A4)", "打印(22X14)", "打印(22X9)".
enum class Format { A4, Bill22x14, Bill22x9 };

// The layouts, in Format order:
//   "打印(A4)"     TinprintForm, A4 portrait: "进仓单" in the title, the own
//                  company and the bill above the lines, goods code to amount;
//   "打印(22X14)"  Tinprint1Form, 220 × 140 mm: the installation's company
//                  name in the title, no goods code, the remark, "说明：";
//   "打印(22X9)"   Tinprint3Form, 220 × 90 mm: the own company's name in the
//                  title, the bill's header above the captions on every page,
//                  the amount in capitals beside the total, signature places.
const QList<bill_print::Layout>& layouts();
// The number columns of a priced line: 数量, 单价, 税率(%) and 金额 (all_money).
QList<bill_print::Column> pricedColumns();
const bill_print::Layout& layoutOf(Format format);

// The printout of a stored bill as stored / of the bill on screen with the
// header the form shows (every line of its working table).
Load storedPrintout(TgrobalsForm& g, const QString& number, Format format, Printout* out);
bool workingPrintout(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Format format, Printout* out);

}  // namespace stockin_print
