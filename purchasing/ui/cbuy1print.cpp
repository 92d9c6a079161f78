/*
 * Lays out a purchase order and previews a stored one, both on the single layout from layout().
 */
#include "purchasing/ui/cbuy1print.h"

#include "bills/ui/bill_printout.h"
#include "platform/dialogs.h"
#include "purchasing/buy1_bill.h"

using namespace plat::print;

namespace buy1_print {

Document document(const Printout& printout) { return bill_print::pages(bill_print::report(layout()), printout); }

bool printBuy1(TgrobalsForm& g, const QString& number, PrintOutput& output)
{
    // An empty number is answered here with the message and never reaches the lookup.
    if (number.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    return bill_print::printStored(g, purchasing::purchaseOrder(), layout(), number, output);
}

}  // namespace buy1_print
