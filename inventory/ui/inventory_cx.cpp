/*
 * Registers one query window for each of six inventory bill kinds by walking a list of their
 * addresses; another kind joins through an entry there and its include.
 */
#include "inventory/ui/inventory_cx.h"

#include "bills/ui/query_lines.h"
#include "inventory/bad_bill.h"
#include "inventory/check_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"

void registerInventoryQueryForms(TgrobalsForm& g)
{
    for (const bill::Kind* k : {&inventory::requisition(), &inventory::materialReturn(), &inventory::scrap(), &inventory::transfer(),
                                &inventory::loan(), &inventory::stocktake()})
        bill::registerBillQuery(g, *k);
}
