#include "purchasing/ui/cin_cx.h"
#include "purchasing/stockin_bill.h"

#include "bills/ui/bill_cx.h"
#include "platform/forms.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/togf_bill.h"
#include "purchasing/ui/cinprint.h"

void registerStockInPrintForms(TgrobalsForm& g)
{
    for (const bill::Kind* kind : {&purchasing::stockIn(), &purchasing::purchaseOrder(), &purchasing::purchaseReturn()})
        registerBillQuery(g, *kind);
    using stockin_print::Format;
    for (Format f : {Format::A4, Format::Bill22x14, Format::Bill22x9}) {
        plat::forms().add(stockin_print::printFormName(f), [&g, f](const QVariantMap& args) {
            return stockin_print::printStockIn(g, args.value(QStringLiteral("code")).toString(), f) ? 1 : 0;
        });
    }
}
