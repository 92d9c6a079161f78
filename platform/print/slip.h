#pragma once
// Plain-text slips (retail receipts): lines of text in a fixed-width font on
// narrow paper, one after the other, without bands or preview.  Columns are
// lined up with blanks, a Chinese character taking two columns as it takes
// two bytes in GBK.

#include "platform/print/document.h"

#include <QMarginsF>
#include <QString>
#include <QStringList>

namespace plat::print {

struct SlipSetup {
    double widthMm = 80;
    double lengthMm = 0;  // 0: one sheet as long as the text (roll paper)
    QMarginsF margins{3, 3, 3, 3};
    QString font = QStringLiteral("Courier New");  // prints as the fixed-width CJK family
    double points = 9;
};

// The slip as a document: one text item per line, new sheets when lengthMm
// is set and the lines run past it.
Document layoutSlip(const QStringList& lines, const SlipSetup& setup = SlipSetup());

// Columns the text takes on a slip: 1 for a character of ASCII, 2 for others
// (the length of its GBK text), 4 for a character beyond the BMP.
int textColumns(QStringView text);
// The text followed by blanks up to the given columns (unchanged when wider).
QString padColumns(const QString& text, int columns);

}  // namespace plat::print
