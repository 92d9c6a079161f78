#pragma once
// The windows of the summaries per goods of one party (Tgfdm_mxForm,
// Txfdm_mxForm) and per party (Tgfdm_totalForm, Txfdm_totalForm) as the list
// window, with their printed lists.

class TgrobalsForm;

void registerPartySummaryForms(TgrobalsForm& g);
