#pragma once
// Every form of the program, registered with the registry of forms: what the
// main menu, the master-data gate and the buttons of the forms can open.

class Tdm1;
class TgrobalsForm;

void registerAllForms(Tdm1& dm, TgrobalsForm& g);
