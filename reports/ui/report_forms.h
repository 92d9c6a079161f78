#pragma once
// The report windows: the nine period statistics (Ttj_in_dayForm ...
// Ttj_show_yearForm) as the list window, with their printed lists.

class TgrobalsForm;

void registerReportForms(TgrobalsForm& g);
