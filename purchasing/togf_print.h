#pragma once
// The printed purchase return, as data: the two paper layouts of the
// return's print menu, and the printouts of a stored return and of the
// return on screen.  ui/ctogfprint.h prints them.

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

#include "bills/bill_print.h"

class TgrobalsForm;

namespace togf_print {

using bill_print::Load;
using bill_print::Printout;

// The print menu's entries: "打印(A4)" and "打印(22X14)".
enum class Format { A4, Bill22x14 };

// The layouts, in Format order: TtogfprintForm on A4 landscape and
// Ttogfprint1Form on 210 × 140 mm.  Both hold the same bands: the title (the
// installation's company name + "进货退货退款单"), the return and its
// supplier (address, telephone/fax, contact) above the captions on every
// page, the lines, the totals with the own company and the writer.
const QList<bill_print::Layout>& layouts();
const bill_print::Layout& layoutOf(Format format);
// The registry name of each layout's print form.
QString printFormName(Format format);  // "TtogfprintForm", "Ttogfprint1Form"
// The format of a print form's name; false for a name of no return layout.
bool formatOf(const QString& printForm, Format* format);

// The labels of both layouts (bill_print::labels), the supplier's record
// giving address1, tel1 (tel + "/" + fax, tel alone without fax) and name2.
QVariantMap labels(const bill::Header& header, const bill_print::Company& company, const QSqlRecord& supplier);

// A stored return as stored / the return on screen: every line of the
// working table and the header the form shows.
Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out);
bool workingPrintout(TgrobalsForm& g, const QString& workTable, const bill::Header& header, Printout* out);

}  // namespace togf_print
