#pragma once
// A routine's result against its floor's: the same rows in the same order,
// value by value.  A benchmark stops on the first difference, so that a
// floor that is faster only because it does less never passes as a floor.
//
//   const std::optional<QString> d = bench::difference(routineRows, floorRows);
//   if (d) { fprintf(stderr, "...: %s\n", qPrintable(*d)); return false; }

#include "platform/rows.h"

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

// A result's rows as lists of values, for results reordered or made up by
// the benchmark itself.
inline ResultRows lists(const plat::Rows& rows)
{
    ResultRows out;
    out.reserve(rows.size());
    for (const plat::Rows::Row r : rows)
        out << r.toList();
    return out;
}

inline qsizetype rowCount(const ResultRows& rows) { return rows.size(); }
inline qsizetype rowCount(const plat::Rows& rows) { return rows.size(); }
inline qsizetype widthOf(const ResultRows& rows, qsizetype row) { return rows[row].size(); }
inline qsizetype widthOf(const plat::Rows& rows, qsizetype) { return rows.width(); }
inline QVariant cellOf(const ResultRows& rows, qsizetype row, qsizetype column) { return rows[row][column]; }
inline QVariant cellOf(const plat::Rows& rows, qsizetype row, qsizetype column) { return rows.value(row, int(column)); }

// The columns `names` of a result, in that order, read in place (an
// unknown column reads as no value).
struct Picked {
    const plat::Rows& rows;
    QList<int> at;
    Picked(const plat::Rows& from, const QStringList& names) : rows(from)
    {
        for (const QString& name : names)
            at << from.column(name);
    }
};
inline qsizetype rowCount(const Picked& p) { return p.rows.size(); }
inline qsizetype widthOf(const Picked& p, qsizetype) { return p.at.size(); }
inline QVariant cellOf(const Picked& p, qsizetype row, qsizetype column) { return p.rows.value(row, p.at[column]); }
// The picked columns copied into lists, for results a benchmark keeps.
inline ResultRows lists(const Picked& p)
{
    ResultRows out;
    out.reserve(rowCount(p));
    for (qsizetype r = 0; r < rowCount(p); ++r) {
        QVariantList v;
        v.reserve(widthOf(p, r));
        for (qsizetype c = 0; c < widthOf(p, r); ++c)
            v << cellOf(p, r, c);
        out << v;
    }
    return out;
}

// The first difference between the two results (lists of values or
// plat::Rows, read in place), row and column numbered from 1; nothing when
// they are alike.
template <typename Routine, typename Floor>
std::optional<QString> difference(const Routine& routine, const Floor& floor, double tolerance = 1e-9)
{
    const qsizetype n = std::min(rowCount(routine), rowCount(floor));
    for (qsizetype r = 0; r < n; ++r) {
        const qsizetype width = widthOf(routine, r);
        if (width != widthOf(floor, r))
            return QStringLiteral("row %1: %2 values against %3").arg(r + 1).arg(width).arg(widthOf(floor, r));
        for (qsizetype c = 0; c < width; ++c) {
            const QVariant a = cellOf(routine, r, c), b = cellOf(floor, r, c);
            if (!sameValue(a, b, tolerance))
                return QStringLiteral("row %1, column %2: %3 against %4").arg(r + 1).arg(c + 1).arg(shown(a), shown(b));
        }
    }
    if (rowCount(routine) != rowCount(floor))
        return QStringLiteral("%1 rows against %2").arg(rowCount(routine)).arg(rowCount(floor));
    return std::nullopt;
}

}  // namespace bench
