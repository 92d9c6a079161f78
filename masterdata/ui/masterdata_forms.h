#pragma once
// Every master-data form (goods, categories, partners, codes, pickers),
// registered with the registry of forms.

class TgrobalsForm;

void registerMasterdataForms(TgrobalsForm& g);
