#include "settlement/ui/settlement_forms.h"

#include "settlement/settlement_kinds.h"
#include "settlement/ui/payment_query_forms.h"

void registerSettlementForms(TgrobalsForm& g)
{
    settlement::registerKinds();
    registerPaymentQueryForms(g);
}
