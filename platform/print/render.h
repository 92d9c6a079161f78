#pragma once
// Painting a laid-out document: on any paint device (printer, PDF writer,
// image), to a PDF file, to a PNG-ready image, and its text to a text file.

#include "platform/print/document.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace plat::print {

// Paints one page with the painter's origin at the sheet's top-left corner;
// millimetres are converted with the device's resolution.
void paintPage(QPainter& painter, const Document& doc, int pageIndex);
// Paints every page on a device whose page size is already set (a printer
// prepared with applyTo, for one).  False when painting could not start.
bool paintDocument(const Document& doc, QPagedPaintDevice& device);

// One page as an image of the sheet, white background.
QImage renderPage(const Document& doc, int pageIndex, int dpi = 150);

// Writes the document as a PDF of the document's paper size.  False, with
// the reason in *error, when the file could not be written.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);

// Writes Document::textLines() as UTF-8, one line per visual row of text.
bool writeText(const Document& doc, const QString& path, QString* error = nullptr);

}  // namespace plat::print
