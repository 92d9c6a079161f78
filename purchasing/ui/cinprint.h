#pragma once
// "进仓单打印": the stock-in bill on paper, in the three layouts of the bill
// form's print menu (stockin_print.h describes them).  Each sheet size
// travels with its job; the printer's own paper setting is never changed.

#include "platform/print/print.h"
#include "bills/ui/bill_printout.h"
#include "purchasing/stockin_print.h"

class TgrobalsForm;

namespace stockin_print {

// The pages of a printout on a format.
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
bool printStockIn(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Format format,
                  plat::print::PrintOutput& output = plat::print::printOutput());

// The registry name of each layout's print form.
QString printFormName(Format format);  // "TinprintForm", "Tinprint1Form", "Tinprint3Form"

}  // namespace stockin_print
