#include "platform/print/render.h"

#include "platform/print/fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace plat::print {

namespace {

struct Scale {
    double x;
    double y;
    QRectF rect(const QRectF& mm) const { return QRectF(mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y); }
    QPointF point(const QPointF& mm) const { return QPointF(mm.x() * x, mm.y() * y); }
};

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
        if (line.isEmpty())
            continue;
        const QStringList runs = drawingRuns(line);
        QList<double> widths;
        double total = 0;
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

// Qt's PDF writer gives every glyph, in the ToUnicode table that text
// extraction and copying read, the lowest code point mapped to it.  The CJK
// fonts share glyphs between the ideographs and the Kangxi radicals (金 and
// ⾦, 页 and ⻚), and between blank and tab, so "金额" would come back as
// "⾦额".  Such entries are pointed at the character the document printed
// with that glyph.  Every value keeps its four hex digits, so the file's
// offsets stay valid.
bool displaced(uint u)
{
    return (u > 0 && u < 0x20) || (u >= 0x2E80 && u <= 0x2FDF) || (u >= 0xF900 && u <= 0xFAFF);
}

void repairToUnicode(QByteArray& pdf, const Document& doc)
{
    struct Hit {
        qsizetype pos;  // of the four hex digits
        uint code;
    };
    QList<Hit> hits;
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]+)>"));
    qsizetype from = 0;
    for (;;) {
        const qsizetype begin = pdf.indexOf("begincmap", from);
        if (begin < 0)
            break;
        const qsizetype end = pdf.indexOf("endcmap", begin);
        if (end < 0)
            break;
        from = end;
        const QByteArray cmap = pdf.mid(begin, end - begin);
        int section = 0;  // 1: bfchar, 2: bfrange
        qsizetype lineStart = 0;
        while (lineStart < cmap.size()) {
            qsizetype lineEnd = cmap.indexOf('\n', lineStart);
            if (lineEnd < 0)
                lineEnd = cmap.size();
            const QByteArray line = cmap.mid(lineStart, lineEnd - lineStart);
            if (line.contains("beginbfchar"))
                section = 1;
            else if (line.contains("beginbfrange"))
                section = 2;
            else if (line.contains("endbfchar") || line.contains("endbfrange"))
                section = 0;
            else if (section != 0) {
                const QString text = QString::fromLatin1(line);
                auto it = token.globalMatch(text);
                int n = 0;
                while (it.hasNext()) {
                    const auto m = it.next();
                    const bool isCode = n++ >= section;  // bfchar: <cid> <u>; bfrange: <cid> <cid> <u>|[<u> …]
                    if (!isCode || m.capturedLength(1) != 4)
                        continue;
                    const uint u = m.captured(1).toUInt(nullptr, 16);
                    if (displaced(u))
                        hits.append({begin + lineStart + m.capturedStart(1), u});
                }
            }
            lineStart = lineEnd + 1;
        }
    }
    if (hits.isEmpty())
        return;

    // The characters printed, and the fonts they were printed in.
    QSet<char16_t> printed;
    QHash<QString, QFont> fonts;
    for (const Page& page : doc.pages) {
        for (const Placed& it : page.items) {
            if (it.kind != Placed::Kind::Text)
                continue;
            fonts.insert(it.font.key(), it.font);
            for (const QString& line : it.lines) {
                for (QChar c : line) {
                    if (!c.isSurrogate() && !displaced(c.unicode()))
                        printed.insert(c.unicode());
                }
            }
        }
    }
    QList<QRawFont> raws;
    QList<QHash<quint32, char16_t>> byGlyph;
    for (const QFont& f : std::as_const(fonts)) {
        QRawFont raw = QRawFont::fromFont(f);
        if (!raw.isValid())
            continue;
        QHash<quint32, char16_t> glyphs;
        for (char16_t c : std::as_const(printed)) {
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
            if (!g.isEmpty() && g.first() != 0 && !glyphs.contains(g.first()))
                glyphs.insert(g.first(), c);
        }
        raws.append(raw);
        byGlyph.append(glyphs);
    }

    QHash<uint, uint> replacement;
    for (const Hit& h : hits) {
        if (replacement.contains(h.code))
            continue;
        uint to = 0;
        for (int i = 0; i < raws.size() && to == 0; ++i) {
            const QList<quint32> g = raws[i].glyphIndexesForString(QString(QChar(char16_t(h.code))));
            if (!g.isEmpty() && g.first() != 0)
                to = byGlyph[i].value(g.first(), 0);
        }
        if (to == 0 && h.code < 0x20 && printed.contains(u' '))
            to = 0x20;
        replacement.insert(h.code, to);
    }
    for (const Hit& h : hits) {
        const uint to = replacement.value(h.code);
        if (to == 0)
            continue;
        const QByteArray hex = QByteArray::number(to, 16).toUpper().rightJustified(4, '0');
        pdf.replace(h.pos, 4, hex);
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
    QByteArray pdf = buffer.data();
    repairToUnicode(pdf, doc);

    QSaveFile file(path);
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
