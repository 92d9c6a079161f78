#include "settlement/ui/settlement_forms.h"

#include "settlement/settlement_kinds.h"

void registerSettlementForms(TgrobalsForm&)
{
    settlement::registerKinds();
}
