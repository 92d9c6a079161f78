/*
 * Registers the payment and receipt queries as plain list windows, with no extension of their own.
 */
#include "settlement/ui/payment_query_forms.h"

#include "listing/ui/listform.h"
#include "settlement/payment_queries.h"

void registerPaymentQueryForms(TgrobalsForm& g)
{
    listing::registerList(g, payment_queries::payments());
    listing::registerList(g, payment_queries::receipts());
}
