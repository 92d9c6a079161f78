#pragma once
// The report windows: the nine period statistics (Ttj_in_dayForm ...
// Ttj_show_yearForm) and the sales and purchase journals (Tshow_lszForm,
// Tin_lszForm) as the list window, with their printed lists.

class TgrobalsForm;

void registerReportForms(TgrobalsForm& g);
