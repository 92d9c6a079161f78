#pragma once
// The six inventory bill queries in the registry of forms: Tout_cxForm,
// Tturn_cxForm, Tbad_cxForm, Tchg_cxForm, Tloan_cxForm, Tcheck_cxForm.

class TgrobalsForm;

void registerInventoryQueryForms(TgrobalsForm& g);
