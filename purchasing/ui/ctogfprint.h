#pragma once
// "进货退货退款单" on paper, in the two layouts of the return's print menu:
//
//   TtogfprintForm   "打印(A4)"     A4 landscape, 297 × 210 mm;
//   Ttogfprint1Form  "打印(22X14)"  210 mm wide, 140 mm long.
//
// Both hold the same bands: the title (own company + "进货退货退款单"), the
// return and its supplier above the captions on every page, the lines, the
// totals with the own company's address and the writer, the page number.
// Each sheet size travels with its job; the printer's own paper setting is
// never changed.

#include "platform/print/print.h"
#include "purchasing/togf_print.h"

class TgrobalsForm;

namespace togf_print {

// The paper of a format (10 mm margins).
plat::print::PageSetup paperOf(Format format);
// The layout, its labels still to be filled (Report::setParam).
plat::print::Report layout(Format format);
// The layout with the printout's labels, and its pages.
plat::print::Report report(Format format, const Printout& printout);
plat::print::Document document(Format format, const Printout& printout);

// Prints a stored return as stored: the preview of the chosen layout.
// "没有数据，不能打印" for a return without lines; a number that is not
// stored, or a failed lookup, is reported.  True when the preview was shown.
bool printReturn(TgrobalsForm& g, const QString& number, Format format,
                 plat::print::PrintOutput& output = plat::print::printOutput());

// Prints the return on screen as it is: the working table's lines and the
// header the form shows.  "没有数据，不能打印" for a working table without
// lines.
bool printReturn(TgrobalsForm& g, const QString& workTable, const ReturnHeader& header, Format format,
                 plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace togf_print
