#pragma once
// Rounding, number text, and the range of the numbers the program takes.

#include <QString>
#include <QVariant>

namespace money {

// Rounds to n decimals, half to even, applied to the value's 15-significant-
// digit decimal form: 1.015 -> 1.02 and 0.125 -> 0.12 at two decimals.
double roundHalfEven(double value, int decimals);

// A number as display and export text: at most 15 significant digits, a point
// as decimal separator, no exponent for ordinary magnitudes (0.1 + 0.2 -> "0.3").
QString numberText(double value);
// A number to n decimals (halves to even, as roundHalfEven) with every
// place written, as an amount is printed: 62.7 -> "62.70", 80 -> "80.00";
// never "-0.00".  Infinite and not-a-number values as numberText.
QString fixedText(double value, int decimals);
// A stored value as a grid shows it: a floating-point number by numberText,
// anything else as its text; empty for none.
QString valueText(const QVariant& value);

// An amount in whole cents, rounded as above; amounts are compared this way.
qint64 cents(double value);
bool sameMoney(double a, double b);
// An amount taken in whole cents, as a typed amount is stored: rounded as
// above to two decimals, never a negative zero (5.005 -> 5, 5.015 -> 5.02,
// -0.004 -> 0).
double wholeCents(double value);

// An amount in Chinese capitals, the standard financial form:
// 100 -> "壹佰元整", 10005.3 -> "壹万零伍元叁角", -0.05 -> "负伍分".
// The largest unit is 亿, counted up to 玖仟玖佰玖拾玖万: an amount whose
// whole yuan reach 亿亿 (kCapitalsLimit), or that is not a number or
// infinite, has no capitals and gives an empty text.
inline constexpr double kCapitalsLimit = 1e16;
QString capitals(double amount);

// ---- the range of numbers ------------------------------------------------------
// Every number a user enters is finite and has fewer than 12 digits before
// the point: 99999999999.999 is the largest taken, 100000000000 is refused.
inline constexpr double kEntryLimit = 1e11;
// Money (a line's amount, tax or total, a bill's total) stays below
// 10,000,000,000,000.
inline constexpr double kMoneyLimit = 1e13;
// Within the range of entered numbers / of money: finite and its magnitude
// below the limit.
bool enterable(double value);
bool storableMoney(double value);
// What a number out of range is told.
QString outOfRange();  // "数值超出范围"

// A text a user typed where a number goes: blanks around it ignored, a point
// as decimal separator whatever the locale, an exponent allowed ("1e3").
enum class Entry {
    Empty,       // nothing but blanks
    NotNumber,   // not a number ("abc", "1,5")
    OutOfRange,  // a number out of range: infinite, not a number ("inf",
                 // "nan"), too large for a double ("1e400"), 12 digits or
                 // more before the point
    Number,      // a number within range, in *value
};
Entry entered(const QString& text, double* value = nullptr);
// An amount typed: as entered(), the number taken in whole cents (as
// wholeCents) and the range checked on what is stored, so that
// "99999999999.994" gives 99999999999.99 and "99999999999.995", stored as
// 100000000000.00, is out of range.
Entry enteredAmount(const QString& text, double* value = nullptr);
// The text has the form of a number (whatever its size).
bool numberSyntax(const QString& text);

}  // namespace money
