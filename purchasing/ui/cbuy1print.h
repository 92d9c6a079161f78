#pragma once
// "采购订货单打印" (Tbuy1printForm): a stored purchase order on A4 portrait,
// the layout of buy1_print.h.

#include "platform/print/print.h"
#include "purchasing/buy1_print.h"

class TgrobalsForm;

namespace buy1_print {

// The pages of a printout.
plat::print::Document document(const Printout& printout);

// Prints a stored order as stored: the preview, shown until the operator
// closes it.  "没有数据，不能打印" for an order without lines (or no number:
// nothing was stored to print); a number that is not stored, or a failed
// lookup, is reported.  True when the preview was shown.
bool printBuy1(TgrobalsForm& g, const QString& number, plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace buy1_print
