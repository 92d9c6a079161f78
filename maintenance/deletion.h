#pragma once
// The bill deletion tool's work: one stored bill of a named kind deleted by
// its number, its stock moved back, its dependent rows checked, and the
// deletion written to the delete log (delete_mx), all in one transaction;
// and the delete log as a list (shown, printed).

#include "bills/bill.h"
#include "listing/spec.h"

#include <QDateTime>
#include <QString>

class TgrobalsForm;

namespace deletion {

// The longest reason the log keeps.
inline constexpr int kReasonLimit = 40;

struct Request {
    QString kind;    // the kind box's text: a name of function_name
    QString number;  // the number box
    QString reason;  // the reason box
};

// What the operator is told before anything is asked: an empty number, an
// empty reason, a reason too long for the log, an operator without the
// right.  Empty: none of them.
QString refusal(TgrobalsForm& g, const Request& request);

struct Result {
    enum State {
        Deleted,   // deleted and logged
        Unknown,   // the kind is none of the eighteen: nothing done, nothing said
        NotFound,  // no such bill of the kind
        Refused,   // dependent rows or a shortage: `messages`
        Failed,    // a statement failed: nothing changed
    };
    State state = Failed;
    QStringList messages;  // what the operator is told, in order
    QString error;         // Failed: the database's message
};

// The bill's rows and the rule of the kind's deletion (dependents, the
// receipt row of a bill paid at once, the log row), for a kind of that
// name; false when the name is none of the eighteen or its kind is not
// registered.
bool removal(TgrobalsForm& g, const Request& request, const QDateTime& at, bill::Removal* removal);

// Deletes the bill (no question asked) and logs it, stamped `at`.
Result deleteBill(TgrobalsForm& g, const Request& request, const QDateTime& at = QDateTime::currentDateTime());

// The whole press of "执行删除": refusal(), the question "确定要删除吗?"
// (Cancel: nothing), deleteBill(), the outcome told.  The result (Unknown
// also when refused or cancelled, with the message told in `messages`).
Result delete1(TgrobalsForm& g, const Request& request);

// The delete log as a list: its six columns, every row in the order they
// were written, and its printed list "删除单据列表".
const listing::Spec& logList();

}  // namespace deletion
