/*
 * Registers the purchasing bill kinds first, then hands the one form registry to five functions
 * that register the purchasing forms group by group.
 */
#include "purchasing/ui/purchasing_forms.h"

#include "purchasing/purchasing_kinds.h"
#include "purchasing/ui/cbuy1_store.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cin_gy.h"
#include "purchasing/ui/cin_store.h"
#include "purchasing/ui/ctogf.h"

void registerPurchasingForms(TgrobalsForm& g)
{
    purchasing::registerKinds();
    registerStockInPrintForms(g);
    registerStockInForms(g);
    registerPurchaseOrderForms(g);
    registerIndustrialStockInForms(g);
    registerPurchaseReturnForms(g);
}
