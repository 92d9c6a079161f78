#pragma once
// "进仓单查询列表": the list of the stock-in bill query on A4 portrait (the
// print form Tin_cxprintForm).  The query's dates and filter texts in the
// title, one line per bill, the total in figures and in capitals.

#include "platform/print/print.h"
#include "purchasing/stockin_query.h"

class TgrobalsForm;

namespace stockin_query {

// The layout, its labels still to be filled.
plat::print::Report listLayout();
// The layout with the printout's labels, and its pages.
plat::print::Report listReport(const ListPrintout& printout);
plat::print::Document listDocument(const ListPrintout& printout);

// "打印" of the query form: "没有数据，不能打印" for an empty list, otherwise
// the list in the preview until the operator closes it.  True when shown.
bool print1(TgrobalsForm& g, const QString& listTable, const ListTexts& texts,
            plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace stockin_query
