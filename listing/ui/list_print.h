#pragma once
// The printed list of every list: its layout from the list's Print, its
// labels from the shown result, its pages over the result's rows.

#include "listing/list.h"
#include "platform/print/print.h"

namespace listing {

// A caption and its value side by side in a row of a band: the caption as
// wide as its text, the value in the rest, shrunk to fit it.
void labelled(plat::print::Band& band, double x, double y, double width, double height, const QString& caption,
              const plat::print::Content& value, const plat::print::TextStyle& style = plat::print::TextStyle(9));

// The layout, its labels still to be set.
plat::print::Report printLayout(const Spec& spec);
// The pages of the shown result; false when its labels could not be read.
bool printDocument(const List& list, plat::print::Document* doc);
// 打印: the list's noPrint before a query or over no rows, the database's
// message when a statement failed, else the preview.  True when it was shown.
bool print(const List& list, plat::print::PrintOutput& output = plat::print::printOutput());

}  // namespace listing
