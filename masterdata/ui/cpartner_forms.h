#pragma once
// Registers the forms of suppliers, customers and staff with the registry of
// forms: TgfdmForm, TxfdmForm, TNameForm, Tgfdm_cxForm, Txfdm_cxForm,
// Tgfdm_addForm, Txfdm_addForm, TgfdmselForm, TxfdmselForm, Tgfdm_priceForm
// and Txfdm_priceForm.  The price history forms test their rights key
// themselves ("对不起,你无权使用"), whoever opens them.

class TgrobalsForm;

void registerPartnerForms(TgrobalsForm& g);
