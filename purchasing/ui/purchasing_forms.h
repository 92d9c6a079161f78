#pragma once
// Every purchasing form, registered with the registry of forms, and the
// purchasing bill kinds with the bill kinds' list.

class TgrobalsForm;

void registerPurchasingForms(TgrobalsForm& g);
