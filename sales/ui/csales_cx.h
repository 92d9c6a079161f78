#pragma once
// The query forms of the sales bills "销售单据查询" (Tshow_cxForm, every bill
// of show_name) and "销售退款单据查询" (Ttoxf_cxForm): the bill query window on each
// kind, opened by the main menu and by "查找单据" of the bill forms.

class TgrobalsForm;

void registerSalesQueryForms(TgrobalsForm& g);
