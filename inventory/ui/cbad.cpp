/*
 * Joins the scrap bill to the bill window and registers the window and its printout.
 */
#include "inventory/ui/cbad.h"

#include "bills/ui/bill_printout.h"

#include <memory>

TbadForm::TbadForm(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<inventory::ScrapBill>(g), parent) {}

// The cast holds because the constructor gives the base a ScrapBill.
inventory::ScrapBill& TbadForm::scrap() { return static_cast<inventory::ScrapBill&>(bill()); }

void registerScrapForms(TgrobalsForm& g)
{
    registerBillForm(inventory::scrap(), [&g] { return std::make_unique<TbadForm>(g); });
    bill_print::registerPrintForms(g, inventory::scrap(), {inventory::scrapLayout()});
}
