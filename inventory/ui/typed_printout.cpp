#include "inventory/ui/typed_printout.h"

#include "bills/billform.h"
#include "bills/ui/bill_printout.h"
#include "platform/forms.h"

namespace typed_print {

void registerPrints(TgrobalsForm& g, const bill::Kind& kind, const QList<bill_print::Layout>& layouts)
{
    bill_print::registerPrintForms(g, kind, layouts);
    billform::hooks(kind.form.formClass).printBill = [layouts](billform::BillForm& f, const QString& form, const QString& number) {
        // The boxes as shown, under the number the bill is stored under (a
        // save just made has proposed the next number in the box).
        bill::Header header = f.header();
        if (!number.isEmpty())
            header.number = number;
        for (const bill_print::Layout& l : layouts)
            if (l.form == form)
                return bill_print::printWorking(f.g(), f.kind(), l, f.workTable(), header, plat::print::printOutput());
        return false;
    };
}

}  // namespace typed_print
