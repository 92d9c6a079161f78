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

// An amount in whole cents, rounded as above; amounts are compared this way.
qint64 cents(double value);
bool sameMoney(double a, double b);

// An amount in Chinese capitals, the standard financial form:
// 100 -> "壹佰元整", 10005.3 -> "壹万零伍元叁角", -0.05 -> "负伍分".
// The largest unit is 亿, counted up to 玖仟玖佰玖拾玖万: an amount whose
// whole yuan reach 亿亿 (kCapitalsLimit), or that is not a number or
// infinite, has no capitals and gives an empty text.
inline constexpr double kCapitalsLimit = 1e16;
QString capitals(double amount);

}  // namespace money
