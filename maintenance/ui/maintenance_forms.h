#pragma once
// The system maintenance windows: bill deletion and its log, the data check,
// clearing, backup and restore, the database merge.

class TgrobalsForm;

// Registers the maintenance windows under their form names.
void registerMaintenanceForms(TgrobalsForm& g);
