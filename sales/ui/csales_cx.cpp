/*
 * Registers the bill query window for two bill descriptions, sales and sales returns.
 */
#include "sales/ui/csales_cx.h"

#include "bills/ui/query_lines.h"
#include "sales/show_bill.h"
#include "sales/toxf_bill.h"

void registerSalesQueryForms(TgrobalsForm& g)
{
    bill::registerBillQuery(g, sales::sale());
    bill::registerBillQuery(g, sales::salesReturn());
}
