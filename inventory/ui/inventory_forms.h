#pragma once
// Every inventory form, registered with the registry of forms, and the
// inventory bill kinds with the bill kinds' list.

class TgrobalsForm;

void registerInventoryForms(TgrobalsForm& g);
