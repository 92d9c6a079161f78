#pragma once
// The stock-out setting: the "can_out" row of function_limited, "Y" when
// issuing bills may take out more than the running stock holds, anything
// else when they may not.  The saves of the issuing bills read it through
// TgrobalsForm::stock_out_checked(); these routines serve the form that
// changes it.

#include "core/rights.h"

#include <QString>

class TgrobalsForm;

namespace function_limited {

QString canOut();  // "can_out"

struct Setting {
    enum State {
        Failed,    // the table could not be read
        Empty,     // the table has no rows
        NotStored, // rows, but none for "can_out"
        Stored,
    };
    State state = Failed;
    bool canExceed = true;  // Stored: yes1 is "Y"
};
Setting readSetting(TgrobalsForm& g);

// Stores the choice: yes1 "Y" (may exceed) or "N" on the "can_out" rows,
// adding the row where there is none, in one transaction.  Only the
// superuser may change it.
rights::Outcome storeSetting(TgrobalsForm& g, bool canExceed);

}  // namespace function_limited
