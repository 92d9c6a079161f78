#pragma once
// The printouts of the settlement slips: on A4 ("打印(a4)") and on a
// sheet 210 mm wide, 90 mm ("打印(24x9)") or 140 mm long ("打印(24x14)"),
// the slip's list with what each bill was due, had settled, has open and
// takes now, the sum in figures and in capitals.

#include "bills/ui/bill_printout.h"
#include "settlement/sides.h"

class TgrobalsForm;

namespace settlement {

class SlipBill;

// The three layouts of a side, in menu order.
const QList<bill_print::Layout>& slipLayouts(const Side& side);
// The layout of a print form's name; nullptr when it is none of the side's.
const bill_print::Layout* slipLayout(const Side& side, const QString& printForm);

// The printout of the slip on screen: its list and its header.
bool slipPrintout(SlipBill& slip, const bill_print::Layout& layout, bill_print::Printout* out);
// Its preview ("没有数据，不能打印" for an empty list).
bool printSlip(SlipBill& slip, const QString& printForm, plat::print::PrintOutput& output = plat::print::printOutput());

// The print forms of both sides in the registry of forms (the argument
// "code": the stored slip printed), and the slips' print after their save.
void registerSlipPrints(TgrobalsForm& g);

}  // namespace settlement
