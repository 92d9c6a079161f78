#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/ui/core_forms.h"
#include "core/ui/csecu_sales.h"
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
#include "platform/dialogs.h"
#include "platform/print/output.h"
#include "platform/single_instance.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Program Run Once Test"));
    QApplication::setApplicationDisplayName(QString());

    // JXC_DIALOGS=console answers every box on standard error (runs without
    // anyone at the screen).
    std::unique_ptr<plat::Dialogs> dialogs;
    if (qEnvironmentVariable("JXC_DIALOGS") == QStringLiteral("console"))
        dialogs = std::make_unique<plat::ConsoleDialogs>();
    else
        dialogs = std::make_unique<plat::QtDialogs>();
    plat::setDialogs(dialogs.get());

    plat::print::QtPrintOutput printOutput;
    plat::print::setPrintOutput(&printOutput);

    // Before any database or file work: one running copy per user.
    plat::SingleInstance instance;
    if (!instance.acquire()) {
        plat::messageBox(QStringLiteral("本程序已经在运行，你不能再次运行本程序!"), QStringLiteral("警告!"), plat::Ok, plat::Icon::Warning);
        return 0;
    }

    plat::setWorkDir(QDir::currentPath());
    Tdm1 dm;
    dm1 = &dm;
    TgrobalsForm g(dm);
    grobalsForm = &g;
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

    int rc;
    {
        Tsecu_salesForm login(dm, g);
        login.show();
        rc = QApplication::exec();
    }
    plat::print::setPrintOutput(nullptr);
    plat::setDialogs(nullptr);
    grobalsForm = nullptr;
    dm1 = nullptr;
    return rc;
}
