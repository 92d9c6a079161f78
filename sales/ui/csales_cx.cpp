#include "sales/ui/csales_cx.h"

#include "bills/ui/bill_cx.h"
#include "sales/show_bill.h"
#include "sales/toxf_bill.h"

void registerSalesQueryForms(TgrobalsForm& g)
{
    registerBillQuery(g, sales::show());
    registerBillQuery(g, sales::salesReturn());
}
