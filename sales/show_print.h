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

// The total's row at y: the total in figures, beside it the tax the total
// holds (the label tax_text, empty where the lines carry no tax), and the
// total in capitals.
QList<bill_print::Field> totalRow(const QString& total, const QString& figures, const QString& capitals,
                                  double y = 1);
// The lines print their amounts before tax and the total holds the tax:
// tax_text names the tax of the printed lines.
bill_print::Layout withTax(bill_print::Layout l, const QString& caption = QStringLiteral("其中税款："));

}  // namespace show_print
