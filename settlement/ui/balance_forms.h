#pragma once
// The windows and printouts of the payables and receivables: the summaries
// Tun_fkForm / Tun_skForm (printed by Tun_fkprintForm / Tun_skprintForm;
// the summary closes after its printout) and the detail ledgers
// Tin_fk_mxForm / Tshow_sk_mxForm (printed by Tin_fk_mxprintForm /
// Tshow_sk_mxprintForm), the list frame's window over each list of
// settlement/balances.h and settlement/ledger.h.

#include <QString>

class TgrobalsForm;
class QLineEdit;

namespace listing {
class ListForm;
}

// The summary's navigator: first, prior, next and last row of the grid.
void addNavigator(listing::ListForm& form);

// A ledger's window: "从" 1000 days before today, the picker keeping the
// party's code, the three total boxes (all_moneyEdit, fk_moneyEdit /
// sk_moneyEdit, un_moneyEdit) filled from the list's totals.
void extendLedger(listing::ListForm& form);

void registerBalanceForms(TgrobalsForm& g);
