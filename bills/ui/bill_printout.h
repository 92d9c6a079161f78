#pragma once
// What the printouts of every bill kind share: a bill_print::Layout laid out
// on paper, labelled fields, the own company's rows, a layout filled with a
// printout's labels and its pages, the preview, why a stored bill was not
// printed, the print of a stored bill or of the bill on screen, and the
// registry's print forms of a kind's layouts.

#include "bills/bill_print.h"
#include "platform/print/print.h"

namespace bill_print {

// A caption and its value side by side in a row of a band: the caption as
// wide as its text, the value in the rest, shrunk to fit it.  The printouts
// of the bills lay their header fields out with it.
void labelled(plat::print::Band& band, double x, double y, double width, double height, const QString& caption,
              const plat::print::Content& value, const plat::print::TextStyle& style = plat::print::TextStyle(9));
// The own company's two rows across a band of width w from y: address and
// e-mail, then telephone and fax (the labels address, email, tel, fax).
void companyRows(plat::print::Band& band, double w, double y);

// The fields of a list laid out across a band of width w.
void fields(plat::print::Band& band, double w, const QList<Field>& fields);

// The paper of a layout and the report it describes, its labels still to be
// filled (Report::setParam); sign follows the captions of Column::currency.
plat::print::PageSetup pageSetup(const Paper& paper);
plat::print::Report report(const Layout& layout, const QString& sign = QString());
// The report of a layout for a printout (the currency sign from its labels).
plat::print::Report report(const Layout& layout, const Printout& printout);

// A layout with a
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

// Prints a stored bill of the kind as stored on a layout: its preview.  A
// number that is not stored, or a failed lookup, is reported.  True when the
// preview was shown.
bool printStored(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& number,
                 plat::print::PrintOutput& output = plat::print::printOutput());
// Prints the bill on screen as it is: every line of the working table and
// the header the form shows.
bool printWorking(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& workTable,
                  const bill::Header& header, plat::print::PrintOutput& output = plat::print::printOutput());
// Registers the print form of each layout: the argument "code" names the
// stored bill of the kind it prints.
void registerPrintForms(TgrobalsForm& g, const bill::Kind& kind, const QList<Layout>& layouts);

}  // namespace bill_print
