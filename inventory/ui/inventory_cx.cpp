#include "inventory/ui/inventory_cx.h"

#include "bills/ui/bill_cx.h"
#include "inventory/bad_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/query_kinds.h"

void registerInventoryQueryForms(TgrobalsForm& g)
{
    registerBillQuery(g, inventory::scrap());
    registerBillQuery(g, inventory::transfer());
    for (const char* form : {"Tout_cxForm", "Tturn_cxForm", "Tloan_cxForm", "Tcheck_cxForm"})
        if (const bill::Kind* k = inventory::queryKind(QString::fromLatin1(form)))
            registerBillQuery(g, *k);
}
