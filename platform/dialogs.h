#pragma once
// Message boxes and file dialogs go through this interface.  The program
// installs the Qt dialogs (platform/ui); tests install ScriptedDialogs, which
// answers in order and records every box it was shown.

#include <QList>
#include <QString>
#include <QStringList>

namespace plat {

enum Button : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Close = 0x10,
};
using Buttons = int;

enum class Icon { None, Information, Warning, Critical, Question };

struct MessageRequest {
    QString text;
    QString caption;
    Buttons buttons = Ok;
    Icon icon = Icon::None;
    // The button Enter presses; NoButton: the box's first (Ok, Yes).
    Button defaultButton = NoButton;
};

struct FileRequest {
    QString caption;
    QString directory;
    QString filter;        // "CSV (*.csv)" style
    QString suggestedName; // save dialogs
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The button the operator pressed; closing the box counts as Cancel when
    // the box offers Cancel, otherwise as its only button.
    virtual Button message(const MessageRequest& request) = 0;
    // The chosen path, or empty when the operator cancelled.
    virtual QString openFileName(const FileRequest& request) = 0;
    virtual QString saveFileName(const FileRequest& request) = 0;
    // The program waits for the database (a busy cursor while on); boxes
    // shown meanwhile keep the ordinary cursor.
    virtual void busy(bool on) { Q_UNUSED(on); }
};

// The dialogs in use.  Without an installed implementation every box is
// answered with its default (Ok, Cancel when offered) and no file is chosen.
Dialogs& dialogs();
void setDialogs(Dialogs* dialogs);

// The file dialogs of CSV export and import: they start in the working
// folder with the filter "csv file (*.csv)"; a name typed without extension
// gets ".csv".  The suggested name is offered as a file of that folder
// (fileNamePart).  Empty when the operator cancelled.
QString askCsvSaveFile(const QString& caption, const QString& suggestedName = QString());
QString askCsvOpenFile(const QString& caption);

// The caption of a box whose caller names none.  Without one the window
// system would put the application's name there (the name of the
// single-instance lock), cut short in a small box.
QString defaultCaption();  // "提示"

// Shorthands.  An empty caption is the default caption.
Button messageBox(const QString& text, const QString& caption = QString(), Buttons buttons = Ok, Icon icon = Icon::None);
// An OK/Cancel question, true on OK.  defaultButton is the button Enter
// presses: every question whose OK deletes something passes Cancel, so that
// Enter (or Esc, Enter) never deletes:
//     if (!plat::confirm(msg::confirmDelete(), msg::hintCaption(), plat::Cancel))
//         return false;
bool confirm(const QString& text, const QString& caption, Button defaultButton = Ok);

// While the program waits on the database in a writing transaction (a save
// may wait there for another workstation's lock): the dialogs in use are
// told busy(true) at the first of nested waits and busy(false) at the end of
// the last.  Only waits of the main thread count (a worker's wait shows
// nothing); beginBusy() says whether this one counted, and only then is
// endBusy() called for it.
bool beginBusy();
void endBusy();
bool isBusy();

// A double for tests: each expected box is answered in turn; a box that was
// not expected is answered with Cancel (or Ok) and recorded in unexpected().
class ScriptedDialogs : public Dialogs {
public:
    struct Expected {
        QString text;     // empty: any text
        QString caption;  // empty: any caption
        Button answer = Ok;
    };
    struct Shown {
        MessageRequest request;
        Button answer = NoButton;
        bool whileBusy = false;  // shown during a wait on the database
    };

    ScriptedDialogs& expect(const QString& text, Button answer = Ok, const QString& caption = QString());
    ScriptedDialogs& expectOpenFile(const QString& path);  // empty: cancelled
    ScriptedDialogs& expectSaveFile(const QString& path);

    Button message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    void busy(bool on) override { m_busy.append(on); }

    const QList<Shown>& shown() const { return m_shown; }
    // Every busy(on) in the order told.
    const QList<bool>& busyTold() const { return m_busy; }
    QStringList shownTexts() const;
    // Boxes that came without being expected, or did not match what was
    // expected, and expectations that were never met.
    QStringList problems() const;
    bool allMet() const { return problems().isEmpty(); }
    void reset();

private:
    QList<Expected> m_expected;
    QStringList m_openFiles, m_saveFiles;
    QList<Shown> m_shown;
    QStringList m_problems;
    QList<bool> m_busy;
};

// For runs without a screen: every box is written to standard error and
// answered with its default (Ok, or Cancel when offered); no file is chosen.
class ConsoleDialogs : public Dialogs {
public:
    Button message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
};

// Installs a dialog implementation for the lifetime of this object.
class DialogsScope {
public:
    explicit DialogsScope(Dialogs* d);
    ~DialogsScope();

private:
    Dialogs* m_previous;
};

}  // namespace plat
