#pragma once
// The detail ledger of one party: "应付帐明细表" (Tin_fk_mxForm, printed by
// Tin_fk_mxprintForm) of a supplier, "应收帐明细表" (Tshow_sk_mxForm,
// Tshow_sk_mxprintForm) of a customer.  Its lines are the party's slip rows
// of a date range, then every bill key of the party without such a row;
// each line carries its bill's settled mark.  Of its three totals, 应付/应收
// (returns netted) and 未付/未收 are the party's figures of the summary
// (settlement/balances.h) over every date, whatever the range and the
// status; 已付/已收 is what the lines shown settled.  One list of the list
// frame per side (settlement/ui/balance_forms.h shows and prints them).

#include "listing/spec.h"
#include "settlement/balances.h"
#include "settlement/sides.h"

#include <QDate>
#include <QList>
#include <QString>

class TgrobalsForm;
struct PartyNamed;

namespace settlement {

QString settledMark();  // "已结帐"
QString openMark();     // "未结帐"

struct LedgerLine {
    QString bill;     // the bill key (a bill's number; a return's own number where it names none of the party's bills)
    double due = 0;   // the key's net amount N; a slip row against a key not the party's: the amount recorded with it
    double paid = 0;  // what this slip row settled; 0 on a bill's own line
    QDate date;       // the slip's date; invalid on a bill's own line
    QString slip;     // the slip's number; empty on a bill's own line
    QString partner;  // the slip row's party code; empty on a bill's own line
    bool settled = false;  // the bill's open amount (N less every slip row against it, of any date) is 0 cents
};

struct Ledger {
    QList<LedgerLine> lines;
    PartyBalance totals;     // the party's row of the summary, every date
    qint64 paidShownCents = 0;  // Σ paid over `lines`, each in cents
};

// The ledger of the party whose code is given: the slip rows of the party
// dated from..to (both days included) by date, then number; then the party's
// keys without a line among them by number.  status "已结帐" keeps the
// settled lines, "未结帐" the others, anything else every line.  An empty
// code has no lines and totals of 0.  False when a statement failed
// (g.lastError() says why).
bool ledger(TgrobalsForm& g, const Side& side, const QString& partnerCode, const QDate& from, const QDate& to,
            const QString& status, Ledger* out);

}  // namespace settlement

namespace ledgers {

// What sets the two ledgers apart besides the slip's side.
struct Description {
    const settlement::Side* slip = nullptr;
    QString form;            // "Tin_fk_mxForm"
    QString caption;         // "应付帐明细表"
    QString partnerLabel;    // "供应商"
    QString partnerEmpty;    // "供应商不能为空，请选择供应商"
    // The grid's bill, paid and date columns are the side's (billColumn,
    // amountColumn, dateColumn); the slip number's column:
    QString slipColumn;      // "fk_code"
    QStringList columns;     // the grid: bill, due, paid, date, slip, status
    // The captions of the totals, each saying what it sums: due and open
    // over every date, paid over the lines shown.
    QStringList totals;      // "应付金额合计(全部日期)", "已付金额合计(所列)", "未付金额合计(全部日期)"
    QString printForm;       // "Tin_fk_mxprintForm"
    QString printTitle;      // "应付款明细帐"
    QString partnerPrint;    // "供应商："
    QString datePrint;       // "付款日期：从"
    QStringList printTotals;  // the printout's: the same captions, each followed by "："
};

const Description& payables();
const Description& receivables();

// The party for the box's text: `picked` (the code of the party the picker
// handed back while the box shows its name) where there is one, else the
// party the name names (TgrobalsForm::partyNamed: of several of exactly that
// name the first by code; several differing from it in letter case only and
// none exact, Twins: the operator chooses).
PartyNamed partyCode(TgrobalsForm& g, const settlement::Side& side, const QString& picked, const QString& text);

// The list of a ledger: the filters party (by the side's party column:
// "gfdm" / "xfdm") and "status"; the checks in order (party, status,
// dates); rows bill, due, paid, date, slip, status; labels due_total,
// paid_total, open_total (empty when no line is left: no party bears the
// name, or the status leaves none of the party's lines), and for the
// printout due_figures / due_capitals, paid_figures / paid_capitals,
// open_figures / open_capitals.  A typed name that names several parties
// differing from it in letter case only: Outcome::twins.
listing::Spec makeSpec(const Description& d);
const listing::Spec& payablesSpec();
const listing::Spec& receivablesSpec();

// The labels of the totals.
QString dueTotal();
QString paidTotal();
QString openTotal();

}  // namespace ledgers
