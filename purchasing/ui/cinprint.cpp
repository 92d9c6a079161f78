/*
 * Puts stock-in bills on paper. The two printStockIn overloads differ in their source, a stored
 * number or a working table with its header; both take the sheet from layoutOf(format).
 */
#include "purchasing/ui/cinprint.h"

#include "purchasing/stockin_bill.h"

using namespace plat::print;

namespace stockin_print {

Document document(Format format, const Printout& printout) { return bill_print::pages(bill_print::report(layoutOf(format)), printout); }

bool printStockIn(TgrobalsForm& g, const QString& number, Format format, PrintOutput& output)
{
    return bill_print::printStored(g, purchasing::stockIn(), layoutOf(format), number, output);
}

bool printStockIn(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Format format, PrintOutput& output)
{
    return bill_print::printWorking(g, purchasing::stockIn(), layoutOf(format), workTable, header, output);
}

// The name comes from the layout itself, so it cannot differ from the layout's form.
QString printFormName(Format format) { return layoutOf(format).form; }

}  // namespace stockin_print
