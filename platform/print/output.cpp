/*
 * Sends laid-out documents to one shared, installable output. The file-wide pointer does not own
 * its target, so whoever installs an output must keep it alive while it is installed; with none, a
 * do-nothing object takes the calls. previewReport() lays out the rows, hands the document on and
 * returns it. The Qt output paints through paintDocument(), while the recording one appends jobs
 * to a list.
 */
#include "platform/print/output.h"

#include "platform/print/render.h"
#include "platform/print/report.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace plat::print {

namespace {

class NoOutput : public PrintOutput {
public:
    void preview(const Document&) override {}
    bool print(const Document&, const QString&) override { return false; }
};

NoOutput g_none;
PrintOutput* g_current = nullptr;

}  // namespace

PrintOutput& printOutput() { return g_current ? *g_current : g_none; }

void setPrintOutput(PrintOutput* output) { g_current = output; }

// Scopes nest: each puts back the output it found, so they must end in reverse order of creation.
PrintOutputScope::PrintOutputScope(PrintOutput* output)
    : m_previous(g_current)
{
    g_current = output;
}

PrintOutputScope::~PrintOutputScope() { g_current = m_previous; }

Document previewReport(const Report& report, const RowSet& rows)
{
    Document doc = layout(report, rows);
    printOutput().preview(doc);
    return doc;
}

void QtPrintOutput::preview(const Document& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    applyTo(doc.page, printer);
    printer.setDocName(doc.name);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(doc.name.isEmpty() ? QStringLiteral("打印预览") : doc.name);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // The dialog can ask for a repaint more than once. Capturing doc by reference works because
    // exec() returns before doc goes away.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter* p) { paintDocument(doc, *p); });
    dialog.exec();
}

bool QtPrintOutput::print(const Document& doc, const QString& printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    // Tested after the name is set, so the answer is about the chosen printer.
    if (!printer.isValid())
        return false;
    applyTo(doc.page, printer);
    printer.setDocName(doc.name);
    return paintDocument(doc, printer);
}

void RecordingPrintOutput::preview(const Document& doc)
{
    // Recorded first, so onPreview already finds this job in last().
    m_jobs.append({Job::Kind::Preview, doc, QString()});
    if (onPreview)
        onPreview(doc);
}

bool RecordingPrintOutput::print(const Document& doc, const QString& printerName)
{
    m_jobs.append({Job::Kind::Print, doc, printerName});
    return printResult;
}

}  // namespace plat::print
