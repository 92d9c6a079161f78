#include "app/app_forms.h"

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/ui/core_forms.h"
#include "inventory/ui/kc_forms.h"
#include "masterdata/ui/cpartner_forms.h"
#include "masterdata/ui/cunits_forms.h"
#include "masterdata/ui/cwzdm.h"
#include "masterdata/ui/cwzdml.h"
#include "masterdata/ui/cwzdmsel3.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cbuy1_store.h"
#include "purchasing/ui/cin_gy.h"
#include "purchasing/ui/cin_store.h"
#include "purchasing/ui/ctogf.h"
#include "sales/ui/cshow.h"
#include "sales/ui/creshow.h"
#include "inventory/ui/cbad.h"
#include "inventory/ui/cchg.h"
#include "inventory/ui/inventory_cx.h"
#include "inventory/ui/ccheck.h"
#include "inventory/ui/cloan.h"
#include "sales/ui/cshow_xk.h"
#include "sales/ui/cshow_tie.h"
#include "sales/ui/csales_cx.h"
#include "sales/ui/ctoxf.h"
#include "inventory/ui/cout.h"
#include "sales/ui/cshow_ls.h"

void registerAllForms(Tdm1& dm, TgrobalsForm& g)
{
    registerCoreForms(dm, g);
    registerCategoryForms(g);
    registerPickerForms(g);
    registerPartnerForms(g);
    registerCodeForms(g);
    registerGoodsForms(g);
    registerStockInPrintForms(g);
    registerStockInForms(g);
    registerPurchaseOrderForms(g);
    registerIndustrialStockInForms(g);
    registerPurchaseReturnForms(g);
    registerSalesForms(g);
    registerSalesOrderForms(g);
    registerScrapForms(g);
    registerTransferForms(g);
    registerInventoryQueryForms(g);
    registerLoanForms(g);
    registerStocktakeForms(g);
    registerCashSaleForms(g);
    registerWeightBillForms(g);
    registerSalesReturnForms(g);
    registerSalesQueryForms(g);
    registerRequisitionForms(g);
    registerRetailForms(g);
    registerStockReportForms(g);
}
