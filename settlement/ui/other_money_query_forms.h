#pragma once
// The windows and printed lists of the other income and expense queries
// (settlement/other_money_queries.h): Tzj2_in_cxForm with
// Tzj2_in_cxprintForm, Tzj2_out_cxForm with Tzj2_out_cxprintForm, the list
// frame's window over each, extended: the list filled at opening and again
// whenever a date changes, a navigator over the rows, the boxes 合计收入 and
// 合计支出 (the side's own filled, empty over no rows), no 退出 (the window
// closes by its frame).

class TgrobalsForm;
namespace listing {
class ListForm;
}
namespace other_money {
struct Side;
}

// Extends a query window of the side as the registry does.
void extendOtherMoneyQuery(listing::ListForm& form, const other_money::Side& side);
void registerOtherMoneyQueryForms(TgrobalsForm& g);
