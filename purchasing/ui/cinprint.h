#pragma once
// "进仓单打印": the stock-in bill on paper, in the three layouts of the bill
// form's print menu.
//
//   TinprintForm   "打印(A4)"     A4 portrait: the company and bill in the
//                                 title, goods code to amount in the table;
//   Tinprint1Form  "打印(22X14)"  220 × 140 mm: as A4 without the goods code,
//                                 with the remark, "说明：" for the explain;
//   Tinprint3Form  "打印(22X9)"   220 × 90 mm: the bill's header above the
//                                 captions on every page, the amount in
//                                 capitals beside the total, signature places.
//
// Each sheet size travels with its job; the printer's own paper setting is
// never changed.

#include "platform/print/print.h"
#include "purchasing/stockin_print.h"

class TgrobalsForm;

namespace stockin_print {

// The paper of a format.
plat::print::PageSetup paperOf(Format format);
// The layout, its labels still to be filled (Report::setParam).
plat::print::Report layout(Format format);
// The layout with the printout's labels, and its pages.
plat::print::Report report(Format format, const Printout& printout);
plat::print::Document document(Format format, const Printout& printout);

// Prints a stored bill as stored: the preview of the chosen layout, shown
// until the operator closes it.  "没有数据，不能打印" for a bill without
// lines; a number that is not stored, or a failed lookup, is reported.  True
// when the preview was shown.
bool printStockIn(TgrobalsForm& g, const QString& number, Format format,
                  plat::print::PrintOutput& output = plat::print::printOutput());

// Prints the bill on screen as it is: every line of the working table and the
// header the form shows (for a bill that is not stored).  "没有数据，不能打印"
// for a working table without lines.
bool printStockIn(TgrobalsForm& g, const QString& workTable, const BillHeader& header, Format format,
                  plat::print::PrintOutput& output = plat::print::printOutput());

// A caption and its value side by side in a row of a band: the caption as
// wide as its text, the value in the rest, shrunk to fit it.  The printouts
// of the purchasing bills lay their header fields out with it.
void labelled(plat::print::Band& band, double x, double y, double width, double height, const QString& caption,
              const plat::print::Content& value, const plat::print::TextStyle& style = plat::print::TextStyle(9));
// The own company's two rows across a band of width w from y: address and
// e-mail, then telephone and fax (the labels address, email, tel, fax).
void companyRows(plat::print::Band& band, double w, double y);

// What the printouts of the purchasing bills share.  A layout with a
// printout's labels (Report::setParam), amounts in capitals by
// TgrobalsForm::SmallTOBig; its pages over the printout's lines.
plat::print::Report filled(plat::print::Report layout, const Printout& printout);
plat::print::Document pages(const plat::print::Report& layout, const Printout& printout);
// Why a stored bill was not printed: "没有你要查找的进货单" for a number that
// is not stored, the database error for a failed lookup.
void tellNotLoaded(Load load);
// The preview of a printout on a layout, shown until the operator closes it;
// "没有数据，不能打印" for a printout without lines.  True when it was shown.
bool preview(const Printout& printout, const plat::print::Report& layout, plat::print::PrintOutput& output);

// The registry name of each layout's print form.
QString printFormName(Format format);  // "TinprintForm", "Tinprint1Form", "Tinprint3Form"

}  // namespace stockin_print
