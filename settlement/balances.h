#pragma once
// What every supplier is still owed and every customer still owes, over the
// whole history: per party the net amount of its bills (less its returns),
// what the slips settled and the difference.  The summaries "应付帐汇总"
// (Tun_fkForm, printed by Tun_fkprintForm) and "应收帐汇总" (Tun_skForm,
// Tun_skprintForm) are one list of the list frame each, configured by the
// side (settlement/ui/balance_forms.h shows and prints them).

#include "listing/spec.h"
#include "settlement/sides.h"

#include <QList>
#include <QString>

class TgrobalsForm;

namespace settlement {

struct PartyBalance {
    QString code;          // the party code (the summary's key)
    QString name;          // the master row's name; empty without a master row
    qint64 dueCents = 0;   // 应付/应收: Σ N over the party's keys (returns netted)
    qint64 paidCents = 0;  // 已付/已收: every slip row of the party, any date
    qint64 openCents = 0;  // 未付/未收 = due − paid
};

// Every party with a due or a paid amount other than 0 cents, by name then
// code; includeZeroOpen false leaves out the parties whose open amount is
// 0 cents. One grouped statement (UNION ALL … GROUP BY). False when the
// statement failed (g.lastError() says why).
bool partyBalances(TgrobalsForm& g, const Side& side, bool includeZeroOpen, QList<PartyBalance>* rows);

// The figures of one party (by its code, letter case aside), the same as its
// row of partyBalances; all 0 for a party without bills, returns or slip
// rows, and for an empty code.  False when the statement failed.
bool partyBalance(TgrobalsForm& g, const Side& side, const QString& code, PartyBalance* balance);

}  // namespace settlement

namespace balances {

// What sets the two summaries apart besides the slip's side.
struct Summary {
    const settlement::Side* slip = nullptr;
    QString form;            // "Tun_fkForm"
    QString caption;         // "应付帐汇总"
    QStringList columns;     // the grid: party, due, paid, open
    QStringList totals;      // the boxes: due, open, paid
    QString printForm;       // "Tun_fkprintForm"
    QString printTitle;      // "未付款金额汇总表"
    QStringList printColumns;  // party, due, paid, open
    QStringList printTotals;   // open, due, paid
};

const Summary& payables();
const Summary& receivables();

// The radio buttons of both summaries, and the value of each.
QString withZeroOpen();     // "包括未收款金额为0"
QString withoutZeroOpen();  // "不包括未收款金额为0"

// The list of a summary: the radio filter "zero" ("1" keeps the parties
// with nothing open), rows code, gfdm/xfdm (the name), all_money, moneyed,
// unmoney in yuan, the three totals, the printed list (A4 portrait, the own
// company's rows, the totals in figures).  "统计结果，无业务数据" when no
// party has a bill, a return or a slip row.
listing::Spec makeSpec(const Summary& summary);
const listing::Spec& payablesSpec();
const listing::Spec& receivablesSpec();

}  // namespace balances
