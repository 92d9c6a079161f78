#pragma once
// The printed sales bill, as data: the seven layouts of the sales bill's
// print menu.  The frame's printouts (bills/ui/bill_printout.h) print them;
// a bill is printed as stored.

#include <QList>

#include "bills/bill_print.h"

namespace show_print {

// The print menu's entries, in menu order.
enum class Format { A4, Bill22x14, Bill22x15, Bill22x9, TaxA4, Bill22x14Md, English };

// The layouts, in Format order: TshowprintForm (A4), Tshowprint2Form
// (210 × 140 mm, 10 lines a page), Tshowprint22Form (210 × 140 mm),
// Tshowprint3Form (22X9, 6 lines a page), Tshow_taxprintForm (the goods list
// of a VAT invoice on A4, 26 numbered lines a page, "第N页 共N页"),
// Tshowprint22x14_mdForm (the delivery note in three copies, 10 lines a
// page) and Tshow_eprintForm (the A4 content in English with the default
// currency's sign).
const QList<bill_print::Layout>& layouts();
const bill_print::Layout& layoutOf(Format format);

}  // namespace show_print
