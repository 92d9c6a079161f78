#pragma once
// The printed list of a bill query on A4 portrait: the query's dates and
// filter texts in the title, one line per bill in the kind's columns, and,
// for kinds with an amount, the total in figures and in capitals.

#include "platform/print/print.h"
#include "bills/bill_query.h"

class TgrobalsForm;

namespace bill_query {

// The layout, its labels still to be filled.
plat::print::Report listLayout(const bill::Kind& kind);
// The layout with the printout's labels, and its pages.
plat::print::Report listReport(const bill::Kind& kind, const ListPrintout& printout);
plat::print::Document listDocument(const bill::Kind& kind, const ListPrintout& printout);

// "打印" of a query form: "没有数据，不能打印" for an empty list, otherwise
// the list in the preview until the operator closes it.  True when shown.
bool print1(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const ListTexts& texts,
            plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace bill_query
