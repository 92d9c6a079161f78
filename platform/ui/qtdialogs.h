#pragma once
// The program's own dialogs: Qt message boxes and file dialogs, and the one
// place where a form is shown modally.

#include "platform/dialogs.h"
#include "platform/forms.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace plat {

class QtDialogs : public Dialogs {
public:
    Button message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
};

// Shows a dialog modally and returns its result.  Tests replace the runner so
// that a form's modal children do not block.
using ModalRunner = int (*)(QDialog*);
int showModal(QDialog* dialog);
void setModalRunner(ModalRunner runner);  // nullptr: QDialog::exec

// Shows a main window modally: the call returns when the window is closed.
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
