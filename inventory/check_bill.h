#pragma once
// "仓库盘点单": the stocktake bill.  The differences a count of one warehouse
// found: a gain (盘赢) raises the warehouse's stock by each line's quantity,
// a loss (盘亏) lowers it, below 0 too; no stock test is made.  The operator
// switches the kind with two radio buttons; the day list, the bills found,
// the number's caption and the printout follow it.  Gains and losses share
// one number sequence per department and day, and a number names one bill.
// The warehouse may be typed, but only a warehouse of the warehouse list is
// stored.
//
// The bill form of billform.h on inventory::stocktake(); the window is
// ui/ccheck.h.

#include "bills/kind.h"

namespace inventory {

// The stocktake bill: check_name / check_all, type1 "盘赢" or "盘亏".
const bill::Kind& stocktake();

}  // namespace inventory
