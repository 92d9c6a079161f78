/*
 * Turns purchase returns into pages and previews. Both printReturn overloads use the layout of the
 * chosen format and differ only in whether the data comes from storage or the screen.
 */
#include "purchasing/ui/ctogfprint.h"

#include "bills/ui/bill_printout.h"
#include "purchasing/togf_bill.h"

using namespace plat::print;

namespace togf_print {

Document document(Format format, const Printout& printout) { return bill_print::pages(bill_print::report(layoutOf(format)), printout); }

bool printReturn(TgrobalsForm& g, const QString& number, Format format, PrintOutput& output)
{
    return bill_print::printStored(g, purchasing::purchaseReturn(), layoutOf(format), number, output);
}

// The header is printed as passed, so the caller completes it first, as the print hook does with
// inputName.
bool printReturn(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Format format, PrintOutput& output)
{
    return bill_print::printWorking(g, purchasing::purchaseReturn(), layoutOf(format), workTable, header, output);
}

}  // namespace togf_print
