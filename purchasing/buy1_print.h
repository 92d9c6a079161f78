#pragma once
// The printed purchase order, as data: its A4 layout and the printout of a
// stored order (buy1_name and buy1_all).  ui/cbuy1print.h prints it.

#include "bills/bill_print.h"

class TgrobalsForm;

namespace buy1_print {

using bill_print::Load;
using bill_print::Printout;

// "采购订货单打印" (Tbuy1printForm), A4 portrait: the installation's company
// name and "采购订货单" at the top of every page, the order and the own
// company in the title, name to remark of each line (the amount with its
// tax), the total in figures and in capitals.
const bill_print::Layout& layout();

// The printout of a stored order as stored.
Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out);

}  // namespace buy1_print
