#pragma once
// What the two inventory bills whose sub-kind the operator switches (the
// loan 借出 / 借入 and the stocktake 盘赢 / 盘亏) share: their header row and
// the boxes of their header.

#include "bills/kind.h"

namespace inventory {

// A header box of these bills.
bill::HeaderField field(const char* column, const QString& label, bill::HeaderField::Box box,
                        bill::HeaderField::Source source, int row, int at, int span = 1);

// The header columns written besides code, date1 and type1: entry date,
// handler, operator, warehouse, explain and department.
QStringList typedHeaderColumns();

// The stored header columns a printout reads.
QStringList typedPrintHeader();

}  // namespace inventory
