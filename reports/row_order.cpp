/*
 * Computes an order of row indexes and leaves the rows themselves unmoved, sorting by folded code
 * with the original spelling as tie-break.
 */
#include "reports/row_order.h"

#include "platform/sqldb.h"

#include <algorithm>
#include <numeric>

namespace reports {

QList<qsizetype> rowOrder(const QStringList& keys, const QStringList& spelt)
{
    QList<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows equal in both key and spelling keep their input order. Keys a, b, a spelt A, b, a give
    // 0, 2, 1. spelt must be as long as keys.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const int byKey = keys[x].compare(keys[y]);
        return byKey != 0 ? byKey < 0 : spelt[x] < spelt[y];
    });
    return order;
}

QList<qsizetype> foldedCodeOrder(const plat::Rows& rows, int codeAt)
{
    QStringList folded, spelt;
    folded.reserve(rows.size());
    spelt.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        spelt << rows.text(r, codeAt);
        folded << plat::foldCase(spelt.constLast());
    }
    return rowOrder(folded, spelt);
}

}  // namespace reports
