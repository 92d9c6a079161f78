/*
 * Creates the requisition window around a new requisition bill, and registers that window and the
 * return window with their print layouts, along with the requisition journal.
 */
#include "inventory/ui/cout.h"

#include "bills/ui/bill_printout.h"
#include "inventory/out_lsz.h"
#include "inventory/out_print.h"
#include "inventory/turn_bill.h"
#include "inventory/ui/cturn.h"
#include "listing/ui/listform.h"

#include <memory>

Toutform::Toutform(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<inventory::RequisitionBill>(g), parent) {}

// The cast is unchecked and relies on the constructor having given the base form a
// RequisitionBill.
inventory::RequisitionBill& Toutform::requisition() { return static_cast<inventory::RequisitionBill&>(bill()); }

void registerRequisitionForms(TgrobalsForm& g)
{
    // The factories keep a reference to g, so g must outlive the registrations.
    registerBillForm(inventory::requisition(), [&g] { return std::make_unique<Toutform>(g); });
    bill_print::registerPrintForms(g, inventory::requisition(), out_print::requisitionLayouts());
    registerBillForm(inventory::materialReturn(), [&g] { return std::make_unique<Tturnform>(g); });
    bill_print::registerPrintForms(g, inventory::materialReturn(), out_print::returnLayouts());
    listing::registerList(g, out_lsz::spec());
}
