#include "inventory/ui/typed_printout.h"

#include "bills/billform.h"
#include "bills/ui/bill_printout.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

#include <QDate>

namespace typed_print {

namespace {

bool show(bill_print::Printout p, const bill_print::Layout& layout)
{
    p.labels.insert(QStringLiteral("print_daylabel"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    return bill_print::preview(p, bill_print::report(layout, p), plat::print::printOutput());
}

}  // namespace

void registerPrints(TgrobalsForm& g, const bill::Kind& kind, const QList<bill_print::Layout>& layouts)
{
    for (const bill_print::Layout& l : layouts)
        plat::forms().add(l.form, [&g, &kind, l](const QVariantMap& args) {
            bill_print::Printout p;
            const bill_print::Load load = bill_print::storedPrintout(g, kind, l, args.value(QStringLiteral("code")).toString(), &p);
            if (load != bill_print::Load::Found) {
                bill_print::tellNotLoaded(load);
                return 0;
            }
            return show(p, l) ? 1 : 0;
        });
    billform::hooks(kind.form.formClass).printBill = [layouts](billform::BillForm& f, const QString& form, const QString& number) {
        // The boxes as shown, under the number the bill is stored under (a
        // save just made has proposed the next number in the box).
        bill::Header header = f.header();
        if (!number.isEmpty())
            header.number = number;
        for (const bill_print::Layout& l : layouts) {
            if (l.form != form)
                continue;
            bill_print::Printout p;
            if (!bill_print::workingPrintout(f.g(), f.kind(), l, f.workTable(), header, &p)) {
                plat::messageBox(msg::dbError());
                return false;
            }
            return show(p, l);
        }
        return false;
    };
}

}  // namespace typed_print
