#pragma once
// Where a printout goes: the print preview or a printer.  Print routines call
// printOutput(); the program installs QtPrintOutput at start-up and tests
// install RecordingPrintOutput, so no test ever opens a window.  Without an
// installed output nothing is shown or printed.

#include "platform/print/document.h"

#include <QList>
#include <QString>

#include <functional>

namespace plat::print {

class Report;
class RowSet;

class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // Shows the document in the print preview, from which the operator
    // prints; returns when the operator has closed it.
    virtual void preview(const Document& doc) = 0;
    // Prints the document without asking, on the named printer (empty: the
    // default printer).  False when the job could not be started.
    virtual bool print(const Document& doc, const QString& printerName = QString()) = 0;
};

PrintOutput& printOutput();
void setPrintOutput(PrintOutput* output);  // nullptr: nothing is shown or printed

// Installs an output for the lifetime of this object.
class PrintOutputScope {
public:
    explicit PrintOutputScope(PrintOutput* output);
    ~PrintOutputScope();
    PrintOutputScope(const PrintOutputScope&) = delete;
    PrintOutputScope& operator=(const PrintOutputScope&) = delete;

private:
    PrintOutput* m_previous;
};

// Lays the report out and previews it (the usual print of a form).
Document previewReport(const Report& report, const RowSet& rows);

// QPrintPreviewDialog and QPrinter.  The job's paper (Document::page) is put
// on a printer object made for that job, never on the printer's defaults.
class QtPrintOutput : public PrintOutput {
public:
    void preview(const Document& doc) override;
    bool print(const Document& doc, const QString& printerName = QString()) override;
};

// A double for tests: keeps every job instead of showing it.
class RecordingPrintOutput : public PrintOutput {
public:
    struct Job {
        enum class Kind { Preview, Print };
        Kind kind = Kind::Preview;
        Document doc;
        QString printer;
    };

    void preview(const Document& doc) override;
    bool print(const Document& doc, const QString& printerName = QString()) override;

    const QList<Job>& jobs() const { return m_jobs; }
    const Job& last() const { return m_jobs.last(); }
    void clear() { m_jobs.clear(); }
    // What print() answers (true by default).
    bool printResult = true;
    // Called while a preview is "open", as the operator would act in it.
    std::function<void(const Document&)> onPreview;

private:
    QList<Job> m_jobs;
};

}  // namespace plat::print
