#pragma once
// Every sales form, registered with the registry of forms, and the sales
// bill kinds with the bill kinds' list.

class TgrobalsForm;

void registerSalesForms(TgrobalsForm& g);
