/*
 * Registers the settlement kinds first, then the windows of the slips, the queries and the
 * balances, which all receive g.
 */
#include "settlement/ui/settlement_forms.h"

#include "settlement/settlement_kinds.h"
#include "settlement/ui/balance_forms.h"
#include "settlement/ui/payment_query_forms.h"
#include "settlement/ui/slip_form.h"

void registerSettlementForms(TgrobalsForm& g)
{
    settlement::registerKinds();
    settlement::registerSlipForms(g);
    registerPaymentQueryForms(g);
    registerBalanceForms(g);
}
