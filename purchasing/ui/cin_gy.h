#pragma once
// "工业进仓单": the industrial stock-in bill's window.  The bill form window
// of billform.h on the industrial stock-in bill (in_gy_bill.h): no barcode
// box, no goods buttons, the order box, "打印" and "打印(22X14)" as buttons.

#include "platform/print/output.h"
#include "bills/ui/billform.h"

#include <memory>

class TgrobalsForm;

// A new window of the bill form.
std::unique_ptr<TbillForm> newTin_gyForm(TgrobalsForm& g, QWidget* parent = nullptr);

namespace in_gy {

// Prints a stored bill on the stock-in layout of the print form "打印"
// ("TinprintForm", A4) or "打印(22X14)" ("Tinprint1Form", 220 x 140 mm,
// titled "进仓单"): the preview, shown until the operator closes it.  A
// number that is not stored, a failed lookup and a bill without lines are
// reported.  True when the preview was shown.
bool printStored(TgrobalsForm& g, const QString& printForm, const QString& number,
                 plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace in_gy

// Registers "Tin_gyForm" (a new form for each opening) and the bill's CSV
// file and printouts.
void registerIndustrialStockInForms(TgrobalsForm& g);
