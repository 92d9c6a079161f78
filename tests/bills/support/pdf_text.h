#pragma once
// A PDF read back with poppler's tools: the text of its pages (blanks and
// line breaks removed, so that a text laid out in cells reads as one string),
// its page count and the size of its first page.

#include "platform/print/print.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

namespace pdftext {

// Runs a tool of poppler; empty output and the reason in *failure when it is
// missing or fails.
inline QString run(const QString& tool, const QStringList& args, QString* failure)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) {
        *failure = tool + QStringLiteral(" is missing: install poppler-utils (scripts/setup.sh)");
        return {};
    }
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = tool + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString squeezed(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

struct Pdf {
    QString text;   // every page, blanks removed; pages separated by a form feed
    int pages = 0;
    QSizeF pageMm;  // the first page
    QString failure;
};

// Writes the document as a PDF and reads it back.
inline Pdf read(const plat::print::Document& doc, const QString& path)
{
    Pdf pdf;
    if (!plat::print::writePdf(doc, path, &pdf.failure))
        return pdf;
    const QString info = run(QStringLiteral("pdfinfo"), {path}, &pdf.failure);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (!pdf.failure.isEmpty())
        return pdf;
    if (!size.hasMatch() || !count.hasMatch()) {
        pdf.failure = QStringLiteral("pdfinfo said: ") + info;
        return pdf;
    }
    pdf.pages = count.captured(1).toInt();
    pdf.pageMm = QSizeF(size.captured(1).toDouble() * 25.4 / 72, size.captured(2).toDouble() * 25.4 / 72);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, &pdf.failure);
    QStringList pages = text.split(u'\f');
    for (QString& p : pages)
        p = squeezed(p);
    pdf.text = pages.join(u'\f');
    return pdf;
}

inline bool sameSize(const QSizeF& a, const QSizeF& b) { return qAbs(a.width() - b.width()) < 0.5 && qAbs(a.height() - b.height()) < 0.5; }

// What is wrong with a PDF that should have `pages` pages of `paperMm`:
// its failure, its page count or its size; empty when nothing is.
inline QString mismatch(const Pdf& pdf, int pages, const QSizeF& paperMm)
{
    if (!pdf.failure.isEmpty())
        return pdf.failure;
    if (pdf.pages != pages)
        return QStringLiteral("%1 pages, not %2").arg(pdf.pages).arg(pages);
    if (!sameSize(pdf.pageMm, paperMm))
        return QStringLiteral("%1 x %2 mm, not %3 x %4 mm")
            .arg(pdf.pageMm.width())
            .arg(pdf.pageMm.height())
            .arg(paperMm.width())
            .arg(paperMm.height());
    return {};
}

// The first of `wanted` that `text` lacks (blanks in `wanted` aside), named
// with the text; empty when it has them all.
inline QString missing(const QString& text, const QStringList& wanted)
{
    for (const QString& s : wanted)
        if (!text.contains(squeezed(s)))
            return QStringLiteral("missing %1 in:\n%2").arg(s, text);
    return {};
}

// The first of `unwanted` that `text` holds, named with the text; empty when
// it holds none.
inline QString unexpected(const QString& text, const QStringList& unwanted)
{
    for (const QString& s : unwanted)
        if (text.contains(s))
            return QStringLiteral("unexpected %1 in:\n%2").arg(s, text);
    return {};
}

}  // namespace pdftext
