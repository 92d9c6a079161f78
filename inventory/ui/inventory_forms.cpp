/*
 * Runs the inventory registrations in a single call. The bill kinds are entered first, so they are
 * already listed when the windows that work on them are registered.
 */
#include "inventory/ui/inventory_forms.h"

#include "inventory/inventory_kinds.h"
#include "inventory/ui/cbad.h"
#include "inventory/ui/ccheck.h"
#include "inventory/ui/cchg.h"
#include "inventory/ui/cloan.h"
#include "inventory/ui/cout.h"
#include "inventory/ui/inventory_cx.h"
#include "inventory/ui/kc_forms.h"

void registerInventoryForms(TgrobalsForm& g)
{
    inventory::registerKinds();
    registerScrapForms(g);
    registerTransferForms(g);
    registerInventoryQueryForms(g);
    registerLoanForms(g);
    registerStocktakeForms(g);
    registerRequisitionForms(g);
    registerStockReportForms(g);
}
