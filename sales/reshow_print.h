#pragma once
// The printed sales order, as data: its A4 layout and the printout of a
// stored order (reshow_name and reshow_all).  The frame's printouts
// (bills/ui/bill_printout.h) print it.

#include "bills/bill_print.h"

class TgrobalsForm;

namespace reshow_print {

// "销售订单打印" (TreshowprintForm), A4 portrait: the installation's company
// name and "销售订单" at the top of every page; the order, its customer, its
// status and delivery date in the title; name to remark of each line (no
// tax); the own company, the total with tax in figures and in capitals.
const bill_print::Layout& layout();

// The printout of a stored order as stored.
bill_print::Load storedPrintout(TgrobalsForm& g, const QString& number, bill_print::Printout* out);

}  // namespace reshow_print
