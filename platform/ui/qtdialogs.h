#pragma once
// The program's own dialogs: Qt message boxes and file dialogs, and the one
// place where a form is shown modally.

#include "platform/dialogs.h"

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

}  // namespace plat
