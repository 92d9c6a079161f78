#pragma once
// The printouts of the loan bill (仓库借出单, 仓库借入单) and of the
// stocktake bill (盘点盘赢单, 盘点盘亏单), as data; the sub-kind on screen
// chooses between the two of each kind.

#include "bills/bill_print.h"

namespace typed_print {

// Tloan_outprintForm and Tloan_inprintForm.
QList<bill_print::Layout> loanLayouts();
// Tcheck_winprintForm and Tcheck_lossprintForm.
QList<bill_print::Layout> stocktakeLayouts();

}  // namespace typed_print
