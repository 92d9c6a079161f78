#pragma once
// Rounding and number text.

#include <QString>

namespace money {

// Rounds to n decimals, half to even, applied to the value's 15-significant-
// digit decimal form: 1.015 -> 1.02 and 0.125 -> 0.12 at two decimals.
double roundHalfEven(double value, int decimals);

// A number as display and export text: at most 15 significant digits, a point
// as decimal separator, no exponent for ordinary magnitudes (0.1 + 0.2 -> "0.3").
QString numberText(double value);

}  // namespace money
