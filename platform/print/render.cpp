/*
 * Paints laid-out pages, given in millimetres, onto a paint device, and saves documents as PDF or
 * text. paintPage() is the shared core: it derives a scale from the device's resolution and draws
 * the frames, lines and text of one page. paintDocument() calls it page by page for printers and
 * PDF, and renderPage() calls it once for an image. The file writers collect their output in
 * memory before writing it.
 */
#include "platform/print/render.h"

#include "platform/print/fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace plat::print {

namespace {

// Device pixels per millimetre, kept apart for each axis because a device may differ in the two;
// 254 dpi gives 10.
struct Scale {
    double x;
    double y;
    QRectF rect(const QRectF& mm) const { return QRectF(mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y); }
    QPointF point(const QPointF& mm) const { return QPointF(mm.x() * x, mm.y() * y); }
};

// The width follows the horizontal scale and is at least one device pixel, so a thin rule stays
// visible: 0.1 mm at 150 dpi would be 0.59 and becomes 1.
QPen penFor(double mm, const Scale& s)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(mm * s.x, 1.0));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter& p, const Placed& it, const Scale& s)
{
    const QRectF r = s.rect(it.rect);
    p.setPen(penFor(it.pen, s));
    p.setBrush(Qt::NoBrush);
    // A full box is one rectangle, so its corners are mitred; other combinations draw each side
    // whose bit is set.
    if (it.borders == Box) {
        p.drawRect(r);
        return;
    }
    if (it.borders & LeftBorder)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (it.borders & TopBorder)
        p.drawLine(r.topLeft(), r.topRight());
    if (it.borders & RightBorder)
        p.drawLine(r.topRight(), r.bottomRight());
    if (it.borders & BottomBorder)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Draws the item's lines as one block, centred in the box's height unless top or bottom alignment
// is set. Three lines of 5 mm in a 21 mm box start 3 mm below its top.
void paintText(QPainter& p, const Placed& it, const Scale& s)
{
    const QRectF r = s.rect(it.rect);
    p.setFont(it.font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font(), p.device());
    const double lineH = lineHeightMm(it.font) * s.y;
    const double block = it.lines.size() * lineH;
    double top = r.top() + (r.height() - block) / 2;
    if (it.align & Qt::AlignTop)
        top = r.top();
    else if (it.align & Qt::AlignBottom)
        top = r.bottom() - block;
    const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < it.lines.size(); ++i) {
        const QString& line = it.lines[i];
        // An empty line draws nothing but still takes its height, as positions come from i.
        if (line.isEmpty())
            continue;
        const QStringList runs = drawingRuns(line);
        QList<double> widths;
        double total = 0;
        // The runs are measured before any is drawn, because right-aligned and centred lines need
        // the total to find their start.
        for (const QString& run : runs) {
            widths.append(fm.horizontalAdvance(run));
            total += widths.last();
        }
        double x = r.left();
        if (h & Qt::AlignRight)
            x = r.right() - total;
        else if (h & Qt::AlignHCenter)
            x = r.left() + (r.width() - total) / 2;
        const double lineTop = top + i * lineH;
        // Half a pixel of slack keeps rounding from clipping a line that fits.
        const bool tooWide = total > r.width() + 0.5;
        if (tooWide) {
            // Cut at the box's sides as a printed label is; the height is left
            // alone so that accents and descenders stay whole.
            p.save();
            p.setClipRect(QRectF(r.left(), lineTop - lineH, r.width(), 3 * lineH), Qt::IntersectClip);
        }
        for (int k = 0; k < runs.size(); ++k) {
            p.drawText(QRectF(x, lineTop, widths[k], lineH),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, runs[k]);
            x += widths[k];
        }
        if (tooWide)
            p.restore();
    }
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= doc.pages.size())
        return;
    QPaintDevice* dev = painter.device();
    const Scale s{dev->logicalDpiX() / 25.4, dev->logicalDpiY() / 25.4};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Placed& it : doc.pages[pageIndex].items) {
        switch (it.kind) {
        case Placed::Kind::Frame:
            paintFrame(painter, it, s);
            break;
        case Placed::Kind::Line:
            painter.setPen(penFor(it.pen, s));
            // The rect may have a negative width or height; its corners are still the line's two
            // ends.
            painter.drawLine(s.point(it.rect.topLeft()), s.point(it.rect.bottomRight()));
            break;
        case Placed::Kind::Text:
            paintText(painter, it, s);
            break;
        }
    }
    painter.restore();
}

bool paintDocument(const Document& doc, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < doc.pages.size(); ++i) {
        // The device starts on its first page, so a new one is needed only between pages and none
        // trails.
        if (i > 0)
            device.newPage();
        paintPage(painter, doc, i);
    }
    return painter.end();
}

QImage renderPage(const Document& doc, int pageIndex, int dpi)
{
    const QSizeF mm = doc.page.paperMm();
    QImage img(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4), QImage::Format_RGB32);
    // paintPage() reads the resolution from the image, so it must be set before painting; 150 dpi
    // is 5906 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, doc, pageIndex);
    painter.end();
    return img;
}

bool writePdf(const Document& doc, const QString& path, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer has its own block so that it is finished and gone before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("进销存管理系统"));
        writer.setTitle(doc.name);
        writer.setPageLayout(QPageLayout(doc.page.size, doc.page.orientation, QMarginsF(), QPageLayout::Millimeter));
        if (!paintDocument(doc, writer)) {
            if (error)
                *error = QStringLiteral("PDF 文件生成失败");
            return false;
        }
    }
    const QByteArray& pdf = buffer.data();
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit(), so a short write leaves an existing file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeText(const Document& doc, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray out;
    for (const QString& line : doc.textLines()) {
        out += line.toUtf8();
        out += '\n';
    }
    if (file.write(out) != out.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace plat::print
