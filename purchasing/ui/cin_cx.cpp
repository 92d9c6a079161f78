/*
 * Registers a query window for the three purchasing kinds but print forms for stock-in alone;
 * returns register theirs in registerPurchaseReturnForms.
 */
#include "purchasing/ui/cin_cx.h"
#include "purchasing/stockin_bill.h"

#include "bills/ui/query_lines.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/togf_bill.h"
#include "purchasing/ui/cinprint.h"

void registerStockInPrintForms(TgrobalsForm& g)
{
    for (const bill::Kind* kind : {&purchasing::stockIn(), &purchasing::purchaseOrder(), &purchasing::purchaseReturn()})
        bill::registerBillQuery(g, *kind);
    bill_print::registerPrintForms(g, purchasing::stockIn(), stockin_print::layouts());
}
