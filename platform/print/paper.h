#pragma once
// Paper for one print job.  A PageSetup travels with the job and is put on
// the printer (or PDF writer) that prints it; the printer's own settings are
// never changed, so the next job starts from the printer's defaults again.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

class QPrinter;

namespace plat::print {

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // mm: left, top, right, bottom
    bool manualFeed = false;            // the sheet is fed by hand

    // A4 in the given orientation, 10 mm margins.
    static PageSetup a4(QPageLayout::Orientation orientation = QPageLayout::Portrait);
    // Any paper: width × length in mm as it passes through the printer.
    static PageSetup custom(double widthMm, double lengthMm);

    // Width × length of the sheet as printed (orientation applied), in mm.
    QSizeF paperMm() const;
    // The area inside the margins, in mm from the sheet's top-left corner.
    QRectF printableMm() const;
    // The page layout with this setup's margins.
    QPageLayout pageLayout() const;

    PageSetup& setMargins(double left, double top, double right, double bottom);
    PageSetup& setMargins(double all) { return setMargins(all, all, all, all); }
};

// The paper formats of the bill printouts.
enum class Paper {
    A4,       // 210 × 297 mm
    Bill22x14,  // 220 × 140 mm, fed by hand
    Bill22x9,   // 220 × 90 mm, fed by hand
};
PageSetup paper(Paper format);

// A4 width and the given length (clamped to 27 … 432 mm), fed by hand.
PageSetup SetPaperHeight(int lengthMm);
// The 240 × 93 mm user paper of the narrow sales bill.
PageSetup A4pagesize();

// Puts the setup on a printer for the job about to start: full-page mode (the
// layout keeps its own margins), the paper size and orientation, and the
// manual feed where the printer offers it.
void applyTo(const PageSetup& setup, QPrinter& printer);

}  // namespace plat::print
