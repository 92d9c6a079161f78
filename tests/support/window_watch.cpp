#include "window_watch.h"

#include "waits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace windowwatch {

namespace {

// Ends a modal window without asking it anything.
bool closeModal(QWidget* w)
{
    if (!w || !w->isVisible())
        return false;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->QDialog::done(QDialog::Rejected);  // not a form's own done(): no question
    else
        w->hide();  // a window run in a local loop ends when hidden
    return true;
}

// The message box open now, and since when it has been seen open.
struct OpenBox {
    QPointer<QMessageBox> box;
    QDeadlineTimer deadline;
};

void look()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    static OpenBox open;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        open = {};
    } else if (open.box != box) {
        open = {box, QDeadlineTimer(testwait::limitMs())};
    } else if (open.deadline.hasExpired() && !QTest::currentTestFailed()) {
        const QByteArray text = QStringLiteral("a message box was left unanswered: %1").arg(box->text()).toUtf8();
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    }
    if (QTest::currentTestFailed() && closeAll() > 0)
        open = {};
}

}  // namespace

}  // namespace windowwatch

namespace {

void startWindowWatch()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, &windowwatch::look);
    timer->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startWindowWatch)

namespace windowwatch {

int closeAll()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    int closed = 0;
    // Bounded: a window that will not close is not tried for ever.
    for (int i = 0; i < 50; ++i) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            ++closed;
            if (QApplication::activePopupWidget() != popup)
                continue;
        }
        if (!closeModal(QApplication::activeModalWidget()))
            break;
        ++closed;
    }
    return closed;
}

}  // namespace windowwatch
