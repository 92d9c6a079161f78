/*
 * Turns lines of text into sheets of one-line text items, and measures and pads text in columns of
 * a fixed-width font. layoutSlip() settles the sheet length and the lines per sheet first, then
 * places each line by its index alone, without padding or breaking it.
 */
#include "platform/print/slip.h"

#include "platform/print/fonts.h"

#include <algorithm>
#include <cmath>

namespace plat::print {

Document layoutSlip(const QStringList& lines, const SlipSetup& setup)
{
    const QFont font = printFont(setup.font, setup.points);
    const double lineH = lineHeightMm(font);
    const double vertical = setup.margins.top() + setup.margins.bottom();
    double length = setup.lengthMm;
    if (length <= 0)
        length = std::max(27.0, vertical + std::max<qsizetype>(1, lines.size()) * lineH);
    // The 1e-9 absorbs rounding: 10 lines of 4 mm with 6 mm of margins make 46 mm, and (46 - 6) /
    // 4 coming out just under 10 would push the last line to a second sheet.
    const int perSheet = std::max(1, int(std::floor((length - vertical) / lineH + 1e-9)));

    Document doc;
    doc.page = PageSetup::custom(setup.widthMm, length);
    doc.page.margins = setup.margins;
    const double width = setup.widthMm - setup.margins.left() - setup.margins.right();
    // With no lines the loop still runs once, to give the document one empty page.
    for (int i = 0; i < lines.size() || doc.pages.isEmpty(); ++i) {
        if (i % perSheet == 0)
            doc.pages.append(Page());
        if (i >= lines.size())
            break;
        // A blank line adds no item but keeps its place, since positions come from i.
        if (lines[i].isEmpty())
            continue;
        Placed p;
        p.kind = Placed::Kind::Text;
        p.rect = QRectF(setup.margins.left(), setup.margins.top() + (i % perSheet) * lineH, width, lineH);
        p.text = lines[i];
        p.lines = QStringList{lines[i]};
        p.font = font;
        p.align = Qt::AlignLeft | Qt::AlignVCenter;
        p.row = i;
        doc.pages.last().items.append(p);
    }
    return doc;
}

int textColumns(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            n += 4;
            ++i;
        } else {
            n += c.unicode() < 0x80 ? 1 : 2;
        }
    }
    return n;
}

QString padColumns(const QString& text, int columns)
{
    const int have = textColumns(text);
    return have >= columns ? text : text + QString(columns - have, u' ');
}

}  // namespace plat::print
