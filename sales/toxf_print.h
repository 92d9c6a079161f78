#pragma once
// The printed sales return, as data: the one layout Ttoxfprint1Form that
// both entries of the return's print menu print, 210 × 140 mm.  The title
// (the installation's company name + "销售退货退款单"), the return and its
// customer (address, telephone/fax, contact) above the captions on every
// page, the lines with their amounts before tax, the credit with its tax
// ("其中税款：", where there is tax), the own company and the writer.
// ui/ctoxfprint.h prints it.

#include "bills/bill_print.h"

class TgrobalsForm;

namespace toxf_print {

using bill_print::Load;
using bill_print::Printout;

const QList<bill_print::Layout>& layouts();
const bill_print::Layout& layout();

// A stored return as stored.
Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out);

}  // namespace toxf_print
