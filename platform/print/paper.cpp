/*
 * Builds page setups for the paper formats and puts them on a printer. Sizes are stored before
 * rotation, beside an orientation, and QPageLayout combines the two whenever a sheet is measured.
 * applyTo() hands over size, orientation and feed but zero margins, so the printer adds no offset
 * of its own.
 */
#include "platform/print/paper.h"

#include <QPrinter>

#include <algorithm>

namespace plat::print {

PageSetup PageSetup::a4(QPageLayout::Orientation orientation)
{
    PageSetup s;
    s.orientation = orientation;
    return s;
}

PageSetup PageSetup::custom(double widthMm, double lengthMm)
{
    PageSetup s;
    // ExactMatch keeps the size as given instead of snapping to a standard size close to it.
    s.size = QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return s;
}

QSizeF PageSetup::paperMm() const
{
    // A4 landscape gives 297 × 210 here, because the layout swaps the sides.
    return QPageLayout(size, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
}

QRectF PageSetup::printableMm() const
{
    // A4 portrait with 10 mm margins gives an area of 190 × 277 starting at (10, 10).
    const QSizeF p = paperMm();
    return QRectF(margins.left(), margins.top(), p.width() - margins.left() - margins.right(),
                  p.height() - margins.top() - margins.bottom());
}

QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

PageSetup& PageSetup::setMargins(double left, double top, double right, double bottom)
{
    margins = QMarginsF(left, top, right, bottom);
    return *this;
}

PageSetup paper(Paper format)
{
    switch (format) {
    case Paper::A4:
        return PageSetup::a4();
    case Paper::Bill22x14: {
        PageSetup s = PageSetup::custom(220, 140);
        s.manualFeed = true;
        return s;
    }
    case Paper::Bill22x9: {
        PageSetup s = PageSetup::custom(220, 90);
        s.manualFeed = true;
        return s;
    }
    }
    // Reached only with a value outside the enum.
    return PageSetup::a4();
}

PageSetup SetPaperHeight(int lengthMm)
{
    // A length of 10 becomes 27 and 500 becomes 432.
    const int length = std::clamp(lengthMm, 27, 432);
    PageSetup s = PageSetup::custom(210, length);
    s.manualFeed = true;
    return s;
}

PageSetup A4pagesize()
{
    return PageSetup::custom(240, 93);
}

void applyTo(const PageSetup& setup, QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(setup.size, setup.orientation, QMarginsF(), QPageLayout::Millimeter));
    printer.setFullPage(true);  // after the layout, which would reset it
    // Drivers without a manual tray keep their own source.
    if (setup.manualFeed)
        printer.setPaperSource(QPrinter::Manual);
}

}  // namespace plat::print
