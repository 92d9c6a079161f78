/*
 * Opens the bill window on a plain BillForm of the stocktake kind and registers it with its two
 * printouts.
 */
#include "inventory/ui/ccheck.h"

#include "inventory/typed_print.h"
#include "inventory/ui/typed_printout.h"

#include <QRadioButton>
#include <memory>

TcheckForm::TcheckForm(TgrobalsForm& g, QWidget* parent)
    : TbillForm(g, std::make_unique<billform::BillForm>(g, inventory::stocktake()), parent)
{
    // The base constructor has already run here; value() gives null for a missing button.
    check_winButton = subKindButtons.value(0);
    check_lossButton = subKindButtons.value(1);
}

void registerStocktakeForms(TgrobalsForm& g)
{
    registerBillForm(inventory::stocktake(), [&g] { return std::make_unique<TcheckForm>(g); });
    typed_print::registerPrints(g, inventory::stocktake(), typed_print::stocktakeLayouts());
}
