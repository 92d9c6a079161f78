#pragma once
// A routine against its floor (the same work done by bare SQL), timed side
// by side: the two run alternately, one call of each per pair, in the same
// window, so that whatever else the machine does, and whatever the database
// has grown to, weighs on both alike.  The ratios of their medians and of
// their 95th percentiles are the figures a benchmark reports.
//
//   const std::optional<bench::Paired> p = bench::alternate(400, routine, floor);
//
// routine and floor are called with the pair's index (0 .. n-1) and return
// false when they failed.

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <sys/resource.h>

namespace bench {

// The times of one side, in milliseconds.
class Distribution {
public:
    void add(double ms)
    {
        m_ms.append(ms);
        m_sorted = false;
    }
    int size() const { return int(m_ms.size()); }
    // The middle time (the mean of the two middle ones for an even count).
    double median() const
    {
        sort();
        const qsizetype n = m_ms.size();
        if (n == 0)
            return 0;
        return n % 2 ? m_ms[n / 2] : (m_ms[n / 2 - 1] + m_ms[n / 2]) / 2;
    }
    // The nearest-rank percentile: the smallest time at or above which lie
    // no more than (1 - q) of the times.
    double quantile(double q) const
    {
        sort();
        if (m_ms.isEmpty())
            return 0;
        const qsizetype rank = qsizetype(std::ceil(q * double(m_ms.size())));
        return m_ms[std::clamp<qsizetype>(rank - 1, 0, m_ms.size() - 1)];
    }
    double p95() const { return quantile(0.95); }

private:
    void sort() const
    {
        if (!m_sorted)
            std::sort(m_ms.begin(), m_ms.end());
        m_sorted = true;
    }
    mutable QList<double> m_ms;
    mutable bool m_sorted = true;
};

struct Paired {
    Distribution routine;
    Distribution floor;

    int pairs() const { return routine.size(); }
    double medianRatio() const { return floor.median() > 0 ? routine.median() / floor.median() : 0; }
    double p95Ratio() const { return floor.p95() > 0 ? routine.p95() / floor.p95() : 0; }

    // One line for the reader: "<what>: median 3.10 ms, floor 2.80 ms, ratio
    // 1.11; p95 4.20 ms, floor 3.90 ms, ratio 1.08 (400 pairs)".
    QString describe(const QString& what) const
    {
        return QStringLiteral("%1: median %2 ms, floor %3 ms, ratio %4; p95 %5 ms, floor %6 ms, ratio %7 (%8 pairs)")
            .arg(what, ms(routine.median()), ms(floor.median()), ratio(medianRatio()), ms(routine.p95()), ms(floor.p95()),
                 ratio(p95Ratio()))
            .arg(pairs());
    }
    // The figures as key=value: <prefix>_med_ms, <prefix>_p95_ms,
    // <prefix>_floor_med_ms, <prefix>_floor_p95_ms, <prefix>_ratio_med,
    // <prefix>_ratio_p95.
    QStringList keyValues(const QString& prefix) const
    {
        return {prefix + QStringLiteral("_med_ms=") + ms(routine.median()),
                prefix + QStringLiteral("_p95_ms=") + ms(routine.p95()),
                prefix + QStringLiteral("_floor_med_ms=") + ms(floor.median()),
                prefix + QStringLiteral("_floor_p95_ms=") + ms(floor.p95()),
                prefix + QStringLiteral("_ratio_med=") + ratio(medianRatio()),
                prefix + QStringLiteral("_ratio_p95=") + ratio(p95Ratio())};
    }

private:
    static QString ms(double v) { return QString::number(v, 'f', v < 10 ? 3 : 2); }
    static QString ratio(double v) { return QString::number(v, 'f', 2); }
};

// Runs n pairs.  The routine goes first in even pairs and the floor in odd
// ones, so that neither always finds the caches the other has just warmed.
// Nothing is returned when a call failed.
// With `prepare`: it runs, untimed, before every call of either side (to
// put the data back into the state both are measured on).
// With `quickPairs` and `quickMs`: when either call of the first pair took
// under quickMs, at least quickPairs pairs are run in all (the median and
// 95th percentile of a few short calls are mostly the machine's noise).
template <typename Routine, typename Floor, typename Prepare>
std::optional<Paired> alternate(int n, int quickPairs, double quickMs, Routine&& routine, Floor&& floor, Prepare&& prepare)
{
    Paired p;
    const auto timed = [&prepare](auto& f, int i, Distribution& into) {
        if (!prepare(i))
            return false;
        QElapsedTimer t;
        t.start();
        if (!f(i))
            return false;
        into.add(double(t.nsecsElapsed()) / 1e6);
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const bool ok = i % 2 == 0 ? timed(routine, i, p.routine) && timed(floor, i, p.floor)
                                   : timed(floor, i, p.floor) && timed(routine, i, p.routine);
        if (!ok)
            return std::nullopt;
        if (i == 0 && std::min(p.routine.median(), p.floor.median()) < quickMs)
            n = std::max(n, quickPairs);
    }
    return p;
}

template <typename Routine, typename Floor, typename Prepare>
std::optional<Paired> alternate(int n, Routine&& routine, Floor&& floor, Prepare&& prepare)
{
    return alternate(n, n, 0, routine, floor, prepare);
}

template <typename Routine, typename Floor>
std::optional<Paired> alternate(int n, Routine&& routine, Floor&& floor)
{
    return alternate(n, routine, floor, [](int) { return true; });
}

// The process's peak resident set so far, in MB.
inline double peakRssMb()
{
    struct rusage u {};
    return getrusage(RUSAGE_SELF, &u) == 0 ? double(u.ru_maxrss) / 1024.0 : 0;
}

// The memory goal of every benchmark process: its peak resident set at
// most 2 GB.  Appends peak_rss_mb to kv; clears *goals and says so when over.
inline void memoryGoal(QStringList* kv, bool* goals)
{
    const double mb = peakRssMb();
    *kv << QStringLiteral("peak_rss_mb=%1").arg(mb, 0, 'f', 0);
    if (mb > 2048) {
        *goals = false;
        printf("  GOAL MISSED: the process peaked at %.0f MB (at most 2048)\n", mb);
    }
}

}  // namespace bench
