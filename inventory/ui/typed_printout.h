#pragma once
// The printouts of the loan and stocktake bills: the print form of each
// layout in the registry (the stored bill named by the argument "code"),
// and "打印" of the bill form, which prints the bill on screen, its header
// as the boxes show it under the number it is stored under, on the layout
// of the sub-kind shown.  Both carry
// today's date as print_daylabel.

#include "bills/bill_print.h"

class TgrobalsForm;

namespace typed_print {

void registerPrints(TgrobalsForm& g, const bill::Kind& kind, const QList<bill_print::Layout>& layouts);

}  // namespace typed_print
