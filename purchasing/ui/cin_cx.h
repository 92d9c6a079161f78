#pragma once
// The query forms of the purchasing bills ("进仓单据查询", "采购单据查询",
// "进货退款单据查询": the bill query window on each kind, opened by the main menu and
// by "查找单据" of the bill forms) and the print forms of the stock-in bill.

class TgrobalsForm;

// Puts the query forms of the purchasing bills (registerBillQuery) and
// the print forms of the stock-in bill ("TinprintForm", "Tinprint1Form",
// "Tinprint3Form": the argument "code" names the stored bill) into the
// registry of forms.
void registerStockInPrintForms(TgrobalsForm& g);
