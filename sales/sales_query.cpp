/*
 * Supplies the filters and heading labels that the sales queries share; each call returns a new
 * value which a query can extend, as sale() does by adding the department filters.
 */
#include "sales/sales_query.h"

namespace sales {

bill::QueryFilter customerFilter()
{
    return bill::partnerFilter(QStringLiteral("xfdm"), QStringLiteral("客户"), QStringLiteral("xfdm"), QStringLiteral("TxfdmselForm"),
                               QStringLiteral("xfmc"));
}

bill::QueryFilter storeFilter()
{
    return bill::listFilter(QStringLiteral("store"), QStringLiteral("仓库"), listing::Filter::Source::Stores);
}

QList<bill::PrintField> storeQueryLabels()
{
    return {{QStringLiteral("客户："), QStringLiteral("xfmc"), 6, 0, 0.5},
            {QStringLiteral("储存仓库:"), QStringLiteral("store"), 0, 0.5, 0.5},
            {QStringLiteral("业务员："), QStringLiteral("name1"), 6, 0.5, 0.5}};
}

}  // namespace sales
