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

}  // namespace pdftext
