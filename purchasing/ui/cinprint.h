#pragma once
// "进仓单打印": the stock-in bill on paper, in the three layouts of the bill
// form's print menu.
//
//   TinprintForm   "打印(A4)"     A4 portrait: the company and bill in the
//                                 title, goods code to amount in the table;
//   Tinprint1Form  "打印(22X14)"  220 × 140 mm: as A4 without the goods code,
//                                 with the remark, "说明：" for the explain;
//   Tinprint3Form  "打印(22X9)"   220 × 90 mm: the bill's header above the
//                                 captions on every page, the amount in
//                                 capitals beside the total, signature places.
//
// Each sheet size travels with its job; the printer's own paper setting is
// never changed.

#include "platform/print/print.h"
#include "bills/ui/bill_printout.h"
#include "purchasing/stockin_print.h"

class TgrobalsForm;

namespace stockin_print {

using bill_print::companyRows;
using bill_print::filled;
using bill_print::labelled;
using bill_print::pages;
using bill_print::preview;
using bill_print::tellNotLoaded;

// The paper of a format.
plat::print::PageSetup paperOf(Format format);
// The layout, its labels still to be filled (Report::setParam).
plat::print::Report layout(Format format);
// The layout with the printout's labels, and its pages.
plat::print::Report report(Format format, const Printout& printout);
plat::print::Document document(Format format, const Printout& printout);

// Prints a stored bill as stored: the preview of the chosen layout, shown
// until the operator closes it.  "没有数据，不能打印" for a bill without
// lines; a number that is not stored, or a failed lookup, is reported.  True
// when the preview was shown.
bool printStockIn(TgrobalsForm& g, const QString& number, Format format,
                  plat::print::PrintOutput& output = plat::print::printOutput());

// Prints the bill on screen as it is: every line of the working table and the
// header the form shows (for a bill that is not stored).  "没有数据，不能打印"
// for a working table without lines.
bool printStockIn(TgrobalsForm& g, const QString& workTable, const BillHeader& header, Format format,
                  plat::print::PrintOutput& output = plat::print::printOutput());

// The registry name of each layout's print form.
QString printFormName(Format format);  // "TinprintForm", "Tinprint1Form", "Tinprint3Form"

}  // namespace stockin_print
