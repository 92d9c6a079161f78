#include "core/money.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace money {

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 12)
        return value;
    // The value's 15-significant-digit decimal form: d.dddddddddddddde[+-]x
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    QByteArray digits;
    digits.append(p[0]);
    const char* q = p + 2;  // skip "d."
    while (*q >= '0' && *q <= '9')
        digits.append(*q++);
    const int exponent = std::atoi(q + 1);  // after 'e'
    // digits[i] has the place value 10^(exponent - i).  Keep the places down
    // to 10^-decimals.
    const int keep = exponent + decimals + 1;  // number of digits kept
    if (keep >= digits.size())
        return value;  // already exact at this precision
    if (keep < 0)
        return negative ? -0.0 : 0.0;
    QByteArray kept = digits.left(keep);
    const QByteArray rest = digits.mid(keep);
    bool roundUp;
    if (rest[0] > '5') {
        roundUp = true;
    } else if (rest[0] < '5') {
        roundUp = false;
    } else {
        bool beyond = false;
        for (int i = 1; i < rest.size(); ++i)
            if (rest[i] != '0')
                beyond = true;
        if (beyond)
            roundUp = true;
        else
            roundUp = !kept.isEmpty() && ((kept.back() - '0') % 2 == 1);
    }
    // Build the integer of the kept digits as a string, add one when rounding up.
    if (kept.isEmpty())
        kept = "0";
    if (roundUp) {
        int i = kept.size() - 1;
        while (i >= 0) {
            if (kept[i] == '9') {
                kept[i] = '0';
                --i;
            } else {
                kept[i] = char(kept[i] + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend('1');
    }
    // kept is an integer counting units of 10^-decimals.
    QByteArray text = kept + "e-" + QByteArray::number(decimals);
    double result = std::strtod(text.constData(), nullptr);
    return negative ? -result : result;
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Ordinary magnitudes are written without exponent.
        const double a = std::fabs(value);
        if (a >= 1e-6 && a < 1e15) {
            s = QString::number(value, 'f', 15);
            // Trim to 15 significant digits, then trailing zeros.
            s = QString::number(QString::number(value, 'g', 15).toDouble(), 'f', 15);
            while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
                s.chop(1);
        }
    }
    return s;
}

}  // namespace money
