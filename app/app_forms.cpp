/*
 * Passes the two objects that main owns on to the registration function of each subsystem listed
 * here, before main shows the login window.
 */
#include "app/app_forms.h"

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/ui/core_forms.h"
#include "inventory/ui/inventory_forms.h"
#include "maintenance/ui/maintenance_forms.h"
#include "masterdata/ui/masterdata_forms.h"
#include "purchasing/ui/purchasing_forms.h"
#include "reports/ui/report_forms.h"
#include "sales/ui/sales_forms.h"
#include "settlement/ui/settlement_forms.h"

void registerAllForms(Tdm1& dm, TgrobalsForm& g)
{
    // Only the core forms are handed dm itself; the others get g alone.
    registerCoreForms(dm, g);
    registerMasterdataForms(g);
    registerPurchasingForms(g);
    registerSalesForms(g);
    registerInventoryForms(g);
    registerSettlementForms(g);
    registerReportForms(g);
    registerMaintenanceForms(g);
}
