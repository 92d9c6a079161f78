#pragma once
// Registers the forms of the core (login, main menu, passwords, the small
// boxes) with the registry of forms.

class Tdm1;
class TgrobalsForm;

void registerCoreForms(Tdm1& dm, TgrobalsForm& g);
