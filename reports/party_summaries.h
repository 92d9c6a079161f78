#pragma once
// What was bought from a supplier or sold to a customer, per goods, and what
// every supplier delivered or every customer bought, per party, over a date
// range (both days counted):
//
//   Tgfdm_mxForm     购货明细汇总表  one supplier's stock-in lines per goods (in_all.all_money)
//   Txfdm_mxForm     客户销售明细表  one customer's sales lines per goods (show_all.wz_money)
//   Tgfdm_totalForm  进仓汇总表      stock-in lines per supplier, less the purchase returns
//   Txfdm_totalForm  销售汇总表      sales lines per customer, less the sales returns
//
// each printed as its ...printForm.  A run is one select: the lines
// grouped, named from the goods or party master.  The rows go straight to
// the list: nothing reads them from the database afterwards (the grid, the
// totals, the printout and the CSV file take the list's rows), so no working
// table is written.

#include "listing/spec.h"

#include <QList>
#include <QString>

namespace party_summaries {

enum class Side { Supplier, Customer };

// Per goods, of one party's bills: the party box "gfmc" / "xfmc" (a party
// picked counts by its code while the box shows its name).
const listing::Spec& detailSpec(Side side);
// Per party.
const listing::Spec& totalSpec(Side side);
// The four: the two per goods, then the two per party.
QList<const listing::Spec*> all();

}  // namespace party_summaries
