#pragma once
// A routine's result against its floor's: the same rows in the same order,
// value by value.  A benchmark stops on the first difference, so that a
// floor that is faster only because it does less never passes as a floor.
//
//   const std::optional<QString> d = bench::difference(routineRows, floorRows);
//   if (d) { fprintf(stderr, "...: %s\n", qPrintable(*d)); return false; }

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

namespace bench {

using ResultRows = QList<QVariantList>;

inline bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Two values alike: both null, or numbers equal to within `tolerance`
// (relative to the larger, and never finer than 1e-9), or the same text as
// both engines hand it over (a date and its text alike).
inline bool sameValue(const QVariant& a, const QVariant& b, double tolerance = 1e-9)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (!okA || !okB)
            return false;
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) && std::isnan(y);
        return std::fabs(x - y) <= std::max(1e-9, tolerance * std::max(std::fabs(x), std::fabs(y)));
    }
    return a.toString() == b.toString();
}

inline QString shown(const QVariant& v) { return v.isNull() ? QStringLiteral("null") : v.toString(); }

// The first difference between the two results, row and column numbered
// from 1; nothing when they are alike.
inline std::optional<QString> difference(const ResultRows& routine, const ResultRows& floor, double tolerance = 1e-9)
{
    const qsizetype n = std::min(routine.size(), floor.size());
    for (qsizetype r = 0; r < n; ++r) {
        const QVariantList& a = routine[r];
        const QVariantList& b = floor[r];
        if (a.size() != b.size())
            return QStringLiteral("row %1: %2 values against %3").arg(r + 1).arg(a.size()).arg(b.size());
        for (qsizetype c = 0; c < a.size(); ++c)
            if (!sameValue(a[c], b[c], tolerance))
                return QStringLiteral("row %1, column %2: %3 against %4").arg(r + 1).arg(c + 1).arg(shown(a[c]), shown(b[c]));
    }
    if (routine.size() != floor.size())
        return QStringLiteral("%1 rows against %2").arg(routine.size()).arg(floor.size());
    return std::nullopt;
}

}  // namespace bench
