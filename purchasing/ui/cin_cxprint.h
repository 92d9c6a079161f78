#pragma once
// "进仓单查询列表": the list of the stock-in bill query on A4 portrait (the
// print form Tin_cxprintForm), the shared list printout of bill_cxprint.h.
// The query's dates and filter texts in the title, one line per bill, the
// total in figures and in capitals.

#include "bills/ui/bill_cxprint.h"
#include "purchasing/stockin_bill.h"

namespace stockin_query {

using bill_query::ListPrintout;
using bill_query::ListTexts;

inline plat::print::Document listDocument(const ListPrintout& printout)
{
    return bill_query::listDocument(purchasing::stockIn(), printout);
}

inline bool print1(TgrobalsForm& g, const QString& listTable, const ListTexts& texts,
                   plat::print::PrintOutput& output = plat::print::printOutput())
{
    return bill_query::print1(g, purchasing::stockIn(), listTable, texts, output);
}

}  // namespace stockin_query
