#pragma once
// Registers the forms of suppliers, customers and staff with the registry of
// forms: TgfdmForm, TxfdmForm, TNameForm, Tgfdm_cxForm, Txfdm_cxForm,
// Tgfdm_addForm, Txfdm_addForm, TgfdmselForm, TxfdmselForm, Tgfdm_priceForm
// and Txfdm_priceForm.  The price history forms test their rights key
// themselves ("对不起,你无权使用"), whoever opens them.

#include "masterdata/partner.h"
#include "platform/forms.h"

class TgrobalsForm;

void registerPartnerForms(TgrobalsForm& g);

// How the supplier or customer picker is shown: every party, or the parties
// its arguments restrict it to (pick::only: several whose names differ only
// in letter case).
plat::FormOpener partyPicker(TgrobalsForm& g, partner::Kind kind);
