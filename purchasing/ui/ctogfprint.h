#pragma once
// "进货退货退款单" on paper, in the two layouts of the return's print menu
// (togf_print.h describes them).  Each sheet size travels with its job; the
// printer's own paper setting is never changed.

#include "platform/print/print.h"
#include "purchasing/togf_print.h"

class TgrobalsForm;

namespace togf_print {

// The pages of a printout on a format.
plat::print::Document document(Format format, const Printout& printout);

// Prints a stored return as stored: the preview of the chosen layout.
// "没有数据，不能打印" for a return without lines; a number that is not
// stored, or a failed lookup, is reported.  True when the preview was shown.
bool printReturn(TgrobalsForm& g, const QString& number, Format format,
                 plat::print::PrintOutput& output = plat::print::printOutput());

// Prints the return on screen as it is: the working table's lines and the
// header the form shows.  "没有数据，不能打印" for a working table without
// lines.
bool printReturn(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Format format,
                 plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace togf_print
