#pragma once
// The printed requisition and material return, as data: for each an A4
// layout and a 22 × 14 cm one.  The frame's printouts (bills/ui/
// bill_printout.h) print them; a bill is printed as stored.

#include <QList>

#include "bills/bill_print.h"

namespace out_print {

// The layouts of the requisition: ToutprintForm (A4) and Toutprint3Form
// (22 × 14 cm), both "领料单打印".
const QList<bill_print::Layout>& requisitionLayouts();
// The layouts of the material return: TturnprintForm (A4) and
// Tturnprint3Form (22 × 14 cm), both "退料单打印".
const QList<bill_print::Layout>& returnLayouts();

}  // namespace out_print
