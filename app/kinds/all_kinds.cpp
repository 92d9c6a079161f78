/*
 * Calls four subsystems in turn, settlement included, and keeps no state of its own.
 */
#include "app/kinds/all_kinds.h"

#include "inventory/inventory_kinds.h"
#include "purchasing/purchasing_kinds.h"
#include "sales/sales_kinds.h"
#include "settlement/settlement_kinds.h"

void registerAllKinds()
{
    purchasing::registerKinds();
    sales::registerKinds();
    inventory::registerKinds();
    settlement::registerKinds();
}
