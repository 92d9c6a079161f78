#pragma once
// The windows and printed lists of the payment and receipt queries
// (settlement/payment_queries.h): Tin_fk_cxForm with Tin_fk_cxprintForm,
// Tshow_sk_cxForm with Tshow_sk_cxprintForm, the list frame's window over
// each.

class TgrobalsForm;

void registerPaymentQueryForms(TgrobalsForm& g);
