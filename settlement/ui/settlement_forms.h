#pragma once
// Every settlement form, registered with the registry of forms, and the
// settlement slips with the bill kinds' list.

class TgrobalsForm;

void registerSettlementForms(TgrobalsForm& g);
