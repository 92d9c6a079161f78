#include "core/money.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace money {

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 12)
        return value;
    // Whole numbers (most quantities) have no places to round.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return value;
    // Most values are clearly nearer one of their two neighbours at this
    // precision than the other: their decimal form rounds to the nearer
    // one, found here in floating point.  The margin covers the error of
    // the scaling and of the decimal form's fifteen digits; below 10^14
    // units that form always has a digit past the last place kept.
    static const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const double units = std::abs(value) * kScale[decimals];
    if (units < 1e14) {
        const double whole = std::floor(units);
        const double fraction = units - whole;
        if (std::abs(fraction - 0.5) > units * 1e-14 + 1e-12) {
            const double rounded = (fraction < 0.5 ? whole : whole + 1) / kScale[decimals];
            return value < 0 ? -rounded : rounded;
        }
    }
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

qint64 cents(double value)
{
    return qint64(std::llround(roundHalfEven(value, 2) * 100.0));
}

bool sameMoney(double a, double b) { return cents(a) == cents(b); }

double wholeCents(double value)
{
    // A double this large has no cents left to round.
    if (!std::isfinite(value) || std::abs(value) >= 1e15)
        return value;
    return double(cents(value)) / 100.0;
}

namespace {

const char16_t* const kDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};

// 1..9999 without leading zeros; zeros inside become one 零.
QString fourDigits(int n)
{
    static const char16_t* const units[] = {u"仟", u"佰", u"拾", u""};
    const int d[4] = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
    QString out;
    bool started = false, zero = false;
    for (int i = 0; i < 4; ++i) {
        if (d[i] == 0) {
            if (started)
                zero = true;
            continue;
        }
        if (zero)
            out += QStringLiteral("零");
        out += QString::fromUtf16(kDigits[d[i]]) + QString::fromUtf16(units[i]);
        started = true;
        zero = false;
    }
    return out;
}

// A whole number above 0, grouped in 万 and 亿.
QString wholeNumber(qint64 n)
{
    if (n >= 100000000) {
        const qint64 hi = n / 100000000, lo = n % 100000000;
        QString out = wholeNumber(hi) + QStringLiteral("亿");
        if (lo > 0)
            out += (lo < 10000000 ? QStringLiteral("零") : QString()) + wholeNumber(lo);
        return out;
    }
    if (n >= 10000) {
        const int hi = int(n / 10000), lo = int(n % 10000);
        QString out = fourDigits(hi) + QStringLiteral("万");
        if (lo > 0)
            out += (lo < 1000 ? QStringLiteral("零") : QString()) + fourDigits(lo);
        return out;
    }
    return fourDigits(int(n));
}

}  // namespace

namespace {

// The amount in whole cents, read from the 15-significant-digit form of its
// value rounded to cents (exact, where cents() multiplies in floating point),
// when its whole yuan stay below 亿亿; nothing for other amounts.
std::optional<qint64> writableCents(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    const double rounded = roundHalfEven(amount, 2);
    if (!(std::fabs(rounded) < kCapitalsLimit))
        return std::nullopt;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(rounded));
    // d.dddddddddddddde[+-]x: 15 digits, the first worth 10^x.
    qint64 digits = buf[0] - '0';
    const char* q = buf + 2;
    while (*q >= '0' && *q <= '9')
        digits = digits * 10 + (*q++ - '0');
    const int shift = std::atoi(q + 1) - 14 + 2;  // from the last digit's place to cents
    qint64 c = digits;
    for (int i = 0; i < shift; ++i)
        c *= 10;
    for (int i = 0; i > shift; --i)
        c = (c + 5) / 10;  // the places below a cent are zeros after the rounding
    // Fifteen digits may round a value just below the limit up to it.
    if (c >= qint64(kCapitalsLimit) * 100)
        return std::nullopt;
    return rounded < 0 ? -c : c;
}

}  // namespace

QString capitals(double amount)
{
    const std::optional<qint64> written = writableCents(amount);
    if (!written)
        return {};
    qint64 c = *written;
    QString out;
    if (c < 0) {
        out = QStringLiteral("负");
        c = -c;
    }
    const qint64 yuan = c / 100;
    const int jiao = int(c / 10 % 10), fen = int(c % 10);
    if (yuan == 0 && jiao == 0 && fen == 0)
        return QStringLiteral("零元整");
    if (yuan > 0)
        out += wholeNumber(yuan) + QStringLiteral("元");
    if (jiao == 0 && fen == 0)
        return out + QStringLiteral("整");
    if (jiao > 0)
        out += QString::fromUtf16(kDigits[jiao]) + QStringLiteral("角");
    if (fen > 0) {
        if (jiao == 0 && yuan > 0)
            out += QStringLiteral("零");
        out += QString::fromUtf16(kDigits[fen]) + QStringLiteral("分");
    }
    return out;
}

QString valueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return value.toString();
    }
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
            // The 15-digit value written out, trailing zeros removed.
            s = QString::number(QString::number(value, 'g', 15).toDouble(), 'f', 15);
            while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
                s.chop(1);
        }
    }
    return s;
}

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return numberText(value);
    const double r = roundHalfEven(value, decimals);
    return QString::number(r == 0 ? 0.0 : r, 'f', decimals);
}

bool enterable(double value) { return std::isfinite(value) && std::fabs(value) < kEntryLimit; }

bool storableMoney(double value) { return std::isfinite(value) && std::fabs(value) < kMoneyLimit; }

QString outOfRange() { return QStringLiteral("数值超出范围"); }

bool numberSyntax(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return re.match(text).hasMatch();
}

Entry entered(const QString& text, double* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Entry::Empty;
    if (!numberSyntax(t)) {
        // The words a conversion would take for infinity and not-a-number
        // are numbers out of range, not text.
        static const QRegularExpression special(QStringLiteral("^[+-]?(inf|infinity|nan)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        return special.match(t).hasMatch() ? Entry::OutOfRange : Entry::NotNumber;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A conversion that fails on a number's text overflowed or underflowed.
    if (!ok || !enterable(v))
        return Entry::OutOfRange;
    if (value)
        *value = v;
    return Entry::Number;
}

Entry enteredAmount(const QString& text, double* value)
{
    double v = 0;
    const Entry e = entered(text, &v);
    if (e != Entry::Number)
        return e;
    const double stored = wholeCents(v);
    if (!enterable(stored))
        return Entry::OutOfRange;
    if (value)
        *value = stored;
    return Entry::Number;
}

}  // namespace money
