#pragma once
// The program's own dialogs: Qt message boxes and file dialogs, and the one
// place where a form is shown modally.

#include "platform/dialogs.h"
#include "platform/forms.h"

#include <QObject>
#include <functional>
#include <memory>

class QAbstractButton;
class QAbstractFileIconProvider;
class QDialog;
class QFileDialog;
class QWidget;

namespace plat {

class QtDialogs : public Dialogs {
public:
    Button message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    // The wait cursor over the whole program (an override cursor).
    void busy(bool on) override;
};

// A file dialog that opens no file it lists: Qt's own widget dialog (never
// the desktop's, which may read files inside the program), telling a file's
// type and icon by its name alone.  Qt would read the start of each file of
// the folder to tell its type; on Linux, closing that read drops every lock
// the program's SQLite holds on the file, and another program's SQLite then
// takes the database for unused and deletes its log under the program.
// QtDialogs shows its file dialogs so.
void listByName(QFileDialog* dialog);
// The same icons and types, for a model of the file system (a folder tree).
// It lasts as long as the program.
QAbstractFileIconProvider* iconsByName();

// While it lives, every file dialog shown, Qt's own ones too (the print
// dialog's choice of a file), is one of listByName(), and no dialog is the
// desktop's.  The program makes one at its start.
class FileDialogsByName : public QObject {
public:
    FileDialogsByName();
    ~FileDialogsByName() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_nativeWasOff;
};

// Loads Qt's own Chinese translations, so that the standard dialogs (print,
// preview, files, colours) and the buttons Qt names itself speak Chinese.
// Called once at start, after the application object is made; false when
// the translations are not installed (Debian: qt6-translations-l10n), and
// those dialogs then stay in English.
bool loadQtTranslations();

// Esc on a form presses the form's cancel button, when it has one, and
// otherwise does nothing: no form closes on Esc, so nothing typed is lost.
// A key that a box of the form uses itself (an open list, a cell being
// edited) stays the box's.  showModal() puts the rule on every form it
// shows; a form with a cancel button names it when it is built, so that the
// rule holds however the form is shown.  A disabled button is not pressed.
void setEscapeButton(QDialog* form, QAbstractButton* button);
// A cancel button that asks first (a delete): Esc runs `action`, which asks
// and then presses the button.
void setEscapeAction(QDialog* form, std::function<void()> action);
// The rule alone: Esc does nothing on the form (unless a button is named).
void keepOpenOnEscape(QDialog* form);

// Keeps a window within the available area of its screen: a window larger
// than the room there, after its frame and title bar, is made smaller to
// fit (its layout gives way: grids scroll).  A window shown framed is
// measured with its own frame; one not yet shown with its parent's, or a
// desktop's usual frame (kFrameAllowance) when that is not known.
inline constexpr int kFrameAllowanceWidth = 16, kFrameAllowanceHeight = 40;
void fitOnScreen(QWidget* window);

// Shows a dialog modally and returns its result, under the Esc rule above,
// fitted on its screen (fitOnScreen).  Tests replace the runner so that a
// form's modal children do not block.
using ModalRunner = int (*)(QDialog*);
int showModal(QDialog* dialog);
void setModalRunner(ModalRunner runner);  // nullptr: QDialog::exec

// Shows a main window modally, fitted on its screen: the call returns when
// the window is closed.
void execWindow(QWidget* window);

// Registers a form with the registry of forms under its class name: each
// showing makes a fresh form from the arguments (held by reference, so they
// must outlive the registry's use, as the data module and TgrobalsForm do),
// shows it modally, frees it and answers its result.  When `allowed` is
// given it is asked first; a refusal shows nothing and answers 0.
//     plat::registerModalForm<TgfdmForm>(QStringLiteral("TgfdmForm"), g);
template <typename Form, typename... Args>
void registerModalFormIf(const QString& className, std::function<bool()> allowed, Args&... args)
{
    forms().add(className, [allowed = std::move(allowed), &args...](const QVariantMap&) {
        if (allowed && !allowed())
            return 0;
        auto form = std::make_unique<Form>(args...);
        return showModal(form.get());
    });
}
template <typename Form, typename... Args>
void registerModalForm(const QString& className, Args&... args)
{
    registerModalFormIf<Form>(className, nullptr, args...);
}

}  // namespace plat
