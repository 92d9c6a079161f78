#pragma once
// A laid-out report: pages of positioned items in millimetres.  Layout
// produces it (report.h), painting and export consume it (render.h), and a
// test reads it without looking at a single pixel.

#include "platform/print/paper.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace plat::print {

enum class BandKind {
    Title,         // once, at the top of the first page (below the page header)
    PageHeader,    // at the top of every page
    ColumnHeader,  // below the page header (and the title) on every page
    GroupHeader,   // before the rows of each group
    Detail,        // once per row
    GroupFooter,   // after the rows of each group
    Summary,       // once, after the last row; never split from its page
    PageFooter,    // at the bottom of every page
};

// Frame sides of a box, combined with |.
enum Border : int {
    NoBorder = 0,
    LeftBorder = 1,
    TopBorder = 2,
    RightBorder = 4,
    BottomBorder = 8,
    Box = LeftBorder | TopBorder | RightBorder | BottomBorder,
};

struct Placed {
    enum class Kind { Text, Frame, Line };
    Kind kind = Kind::Text;
    // Millimetres from the sheet's top-left corner.  Text: the area the text is
    // set in (inside its padding).  Line: from rect.topLeft() to rect.bottomRight().
    QRectF rect;
    QString text;       // text: the final string
    QStringList lines;  // text: the string as printed, one entry per line
    QFont font;         // text: the print font, its size after any shrinking
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int borders = NoBorder;  // frame: the sides drawn
    double pen = 0.2;        // frame and line: width in mm
    BandKind band = BandKind::Detail;
    int row = -1;          // the row the band printed, -1 for none
    bool padding = false;  // part of a blank line that fills the last page
};

struct Page {
    QList<Placed> items;

    // The texts of the page in reading order (top to bottom, left to right).
    QStringList texts() const;
    // The page as text: one line per visual row, the items of a row joined by
    // a blank in left-to-right order.
    QStringList textLines() const;
};

struct Document {
    QString name;  // the preview's caption and the PDF's title
    PageSetup page;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Every page's text lines, the pages separated by an empty line.
    QStringList textLines() const;
};

}  // namespace plat::print
