#pragma once
// The windows of the sales journal (Tshow_lszForm, 打印 offering "打印1"
// and "打印2") and of the purchase journal (Tin_lszForm), and their printed
// lists Tshow_lszprintForm, Tshow_lszprint1Form and Tin_lszprintForm.

#include "listing/list.h"
#include "platform/print/output.h"

class TgrobalsForm;

namespace journals {

// The sales journal's second printed list ("打印2") of the shown result:
// "没有数据，不能打印" before a query or over no rows, else the preview.
// True when it was shown.
bool printSecond(const listing::List& list, plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace journals

void registerJournalForms(TgrobalsForm& g);
