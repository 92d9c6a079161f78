#pragma once
// The values of exported CSV rows, numbers written as the screen shows them.

#include "platform/csv.h"

#include <QVariant>

namespace csv_value {

// A number: its text as money::numberText writes it.
plat::CsvValue number(double value);
// A stored number: empty when null, else as above.
plat::CsvValue number(const QVariant& value);
// A stored value: empty when null, a number when the database gives one
// (a floating or integer value), else a text.
plat::CsvValue stored(const QVariant& value);

}  // namespace csv_value
