#include "platform/ui/qtdialogs.h"

#include "platform/workdir.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace plat {

namespace {
ModalRunner g_runner = nullptr;

QWidget* activeParent() { return QApplication::activeWindow(); }
}  // namespace

Button QtDialogs::message(const MessageRequest& r)
{
    QMessageBox box(activeParent());
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    struct Map { Button ours; QMessageBox::StandardButton qt; const char16_t* label; };
    static const Map map[] = {
        {Ok, QMessageBox::Ok, u"确定"}, {Yes, QMessageBox::Yes, u"是"}, {No, QMessageBox::No, u"否"},
        {Cancel, QMessageBox::Cancel, u"取消"}, {Close, QMessageBox::Close, u"关闭"},
    };
    const Buttons buttons = r.buttons == NoButton ? Ok : r.buttons;
    for (const Map& m : map) {
        if (!(buttons & m.ours))
            continue;
        QPushButton* b = box.addButton(m.qt);
        b->setText(QString::fromUtf16(m.label));
        if (r.defaultButton == m.ours)
            box.setDefaultButton(b);
    }
    if (buttons & Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    const int ret = box.exec();
    for (const Map& m : map)
        if (ret == m.qt)
            return m.ours;
    return (buttons & Cancel) ? Cancel : Ok;
}

QString QtDialogs::openFileName(const FileRequest& r)
{
    const QString path = QFileDialog::getOpenFileName(activeParent(), r.caption, r.directory, r.filter);
    QDir::setCurrent(workDir());
    return path;
}

QString QtDialogs::saveFileName(const FileRequest& r)
{
    QString start = r.directory;
    if (!r.suggestedName.isEmpty())
        start = start.isEmpty() ? r.suggestedName : start + u'/' + r.suggestedName;
    const QString path = QFileDialog::getSaveFileName(activeParent(), r.caption, start, r.filter);
    QDir::setCurrent(workDir());
    return path;
}

int showModal(QDialog* dialog)
{
    if (g_runner)
        return g_runner(dialog);
    return dialog->exec();
}

void setModalRunner(ModalRunner runner) { g_runner = runner; }

namespace {
// Ends a local event loop when its window closes.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* w, QEventLoop* loop) : m_loop(loop) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && !static_cast<QWidget*>(o)->isVisible())
            m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};
}  // namespace

void execWindow(QWidget* window)
{
    QEventLoop loop;
    CloseWatcher watcher(window, &loop);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (window->isVisible())
        loop.exec();
}

}  // namespace plat
