/*
 * Puts the sales bill kinds on the kinds' list, then has each sales window register itself through
 * its own function, all from one call.
 */
#include "sales/ui/sales_forms.h"

#include "sales/sales_kinds.h"
#include "sales/ui/creshow.h"
#include "sales/ui/csales_cx.h"
#include "sales/ui/cshow.h"
#include "sales/ui/cshow_ls.h"
#include "sales/ui/cshow_tie.h"
#include "sales/ui/cshow_xk.h"
#include "sales/ui/ctoxf.h"

void registerSalesForms(TgrobalsForm& g)
{
    sales::registerKinds();
    registerSaleForms(g);
    registerSalesOrderForms(g);
    registerCashSaleForms(g);
    registerWeightBillForms(g);
    registerSalesReturnForms(g);
    registerSalesQueryForms(g);
    registerRetailForms(g);
}
