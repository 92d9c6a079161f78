/*
 * Shows message boxes, file dialogs and forms modally, and applies the same Esc, size and
 * file-icon rules to each of them. A file request goes through askFile, which prepares the dialog
 * with listByName; an application-wide event filter does the same at the Show event for dialogs
 * made elsewhere. A form goes through showModal, which attaches an Esc rule as a child object of
 * the form, fits the size and then hands over to the runner or to exec. Plain windows have no
 * exec, so execWindow gives them a local event loop. The runner, the icon provider and the loaded
 * translator are shared by the whole process.
 */
#include "platform/ui/qtdialogs.h"

#include "platform/workdir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>

namespace plat {

namespace {
ModalRunner g_runner = nullptr;

QWidget* activeParent() { return QApplication::activeWindow(); }
}  // namespace

// Qt keeps override cursors on a stack, so each busy(true) needs its own busy(false); a missing
// one leaves the wait cursor showing.
void QtDialogs::busy(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

Button QtDialogs::message(const MessageRequest& r)
{
    // A box shown during a wait is answered with the ordinary cursor.
    struct Arrow {
        // Read once, so the destructor pops a cursor exactly when the constructor pushed one, even
        // if the busy state changes while the box is open.
        bool on = isBusy();
        Arrow()
        {
            if (on)
                QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
        ~Arrow()
        {
            if (on)
                QApplication::restoreOverrideCursor();
        }
    } arrow;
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
    // A request without buttons becomes an Ok box, so the user has something to press.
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
    // exec returns the standard button pressed, which the table maps back: QMessageBox::Yes
    // becomes Yes. A result in no row counts as Cancel if that was offered, otherwise as Ok.
    const int ret = box.exec();
    for (const Map& m : map)
        if (ret == m.qt)
            return m.ours;
    return (buttons & Cancel) ? Cancel : Ok;
}

namespace {

// Types and icons from names only: nothing here opens a file (QMimeDatabase
// looks at the name alone in mimeTypesForFileName; Qt's own provider asks
// for a file's content, and the desktop's icon theme may read it too).
class IconsByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        // Tested before isDir, because a root is a directory too and would get the folder icon.
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType type = byName(info);
        if (type.isValid()) {
            // The theme is asked for the type's own icon, then for its generic one; if both are
            // missing, the plain file icon below is used.
            const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
            if (!themed.isNull())
                return themed;
        }
        return icon(File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);  // a drive, folder or link: nothing is read
        QMimeType type = byName(info);
        if (!type.isValid())
            type = m_types.mimeTypeForName(QStringLiteral("application/octet-stream"));
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType byName(const QFileInfo& info) const
    {
        // Several types may claim one name; the first is taken. An unknown name gives an invalid
        // type, which both callers check for.
        const QList<QMimeType> types = m_types.mimeTypesForFileName(info.fileName());
        return types.isEmpty() ? QMimeType() : types.first();
    }

    QMimeDatabase m_types;
};

QString askFile(QFileDialog::AcceptMode mode, const FileRequest& r, const QString& start)
{
    QFileDialog dialog(activeParent(), r.caption, start, r.filter);
    // Done before the other settings, since Qt wants the native dialog option set before the
    // dialog's properties change.
    listByName(&dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QString path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    // Runs after a cancel as well, so relative paths resolve against workDir() whatever happened
    // in the dialog.
    QDir::setCurrent(workDir());
    return path;
}

}  // namespace

QAbstractFileIconProvider* iconsByName()
{
    static IconsByName* const icons = new IconsByName;  // used by models until the very end
    return icons;
}

void listByName(QFileDialog* dialog)
{
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A dialog from askFile can come here again through the Show filter; the provider is then left
    // alone.
    if (dialog->iconProvider() != iconsByName())
        dialog->setIconProvider(iconsByName());
}

// The old attribute is saved in the initialiser, before the body overwrites it, so that the
// destructor can restore it. The application object must already exist, as the filter is installed
// on it.
FileDialogsByName::FileDialogsByName() : m_nativeWasOff(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::instance()->installEventFilter(this);
}

FileDialogsByName::~FileDialogsByName()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, m_nativeWasOff);
}

bool FileDialogsByName::eventFilter(QObject* watched, QEvent* event)
{
    // Shown before its folder's files come in: they are read on the
    // dialog's event loop.
    if (event->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QFileDialog*>(watched))
            listByName(dialog);
    // The event is only observed; returning true would stop the dialog from receiving its Show.
    return false;
}

QString QtDialogs::openFileName(const FileRequest& r) { return askFile(QFileDialog::AcceptOpen, r, r.directory); }

QString QtDialogs::saveFileName(const FileRequest& r)
{
    QString start = r.directory;
    // Directory "/data" and name "a.txt" start the dialog at "/data/a.txt"; with no directory the
    // name stands alone.
    if (!r.suggestedName.isEmpty())
        start = start.isEmpty() ? r.suggestedName : start + u'/' + r.suggestedName;
    return askFile(QFileDialog::AcceptSave, r, start);
}

namespace {
// Watches the form itself, so it sees an Esc only when no box of the form
// took the key for itself; QDialog would close the form on it.
class EscapeRule : public QObject {
public:
    explicit EscapeRule(QDialog* form) : QObject(form), m_form(form)
    {
        setObjectName(name());
        form->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("plat.escapeRule"); }
    static EscapeRule* of(QDialog* form)
    {
        // Found by object name, so a form has one rule and a later action replaces the earlier.
        // The cast relies on no other direct child using that name.
        if (auto* rule = form->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly))
            return static_cast<EscapeRule*>(rule);
        return new EscapeRule(form);
    }
    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_form || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape && !key->matches(QKeySequence::Cancel))
            return false;
        key->accept();
        if (m_action) {
            // Copied: the action may name another one.
            const std::function<void()> action = m_action;
            action();
        }
        // Consumed even without an action, otherwise QDialog would handle the key and reject the
        // form.
        return true;
    }

private:
    QDialog* m_form;
    std::function<void()> m_action;
};
}  // namespace

void setEscapeAction(QDialog* form, std::function<void()> action) { EscapeRule::of(form)->setAction(std::move(action)); }

void setEscapeButton(QDialog* form, QAbstractButton* button)
{
    if (!button) {
        setEscapeAction(form, nullptr);
        return;
    }
    // The guarded pointer turns null if the button is deleted before the form, and Esc then does
    // nothing.
    setEscapeAction(form, [button = QPointer<QAbstractButton>(button)] {
        if (button && !button->isHidden() && button->isEnabled())
            button->click();
    });
}

// An existing rule keeps its action, so showModal can call this after the form has named its
// button.
void keepOpenOnEscape(QDialog* form) { EscapeRule::of(form); }

bool loadQtTranslations()
{
    // Owned by the application object: it goes with it.
    static QPointer<QTranslator> loaded;
    // The pointer clears itself when the application object deletes the translator, so a later
    // application object loads it anew.
    if (loaded)
        return true;
    // Held by the unique_ptr until installed, so a failed load or install deletes it at once.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    loaded = translator.release();
    return true;
}

void fitOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QSize frame(kFrameAllowanceWidth, kFrameAllowanceHeight);
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A visible parent whose frame equals its size tells nothing about the frame, so the allowance
    // stays.
    if (window->isVisible())
        frame = window->frameGeometry().size() - window->size();
    else if (parent && parent->isVisible() && parent->frameGeometry().size() != parent->size())
        frame = parent->frameGeometry().size() - parent->size();
    // With 1920x1040 available and a 16x40 frame the room is 1904x1000, and a 2000x900 window
    // becomes 1904x900. The lower bound of 1 keeps the room positive on a tiny screen.
    const QSize room = (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
    const QSize fitted = window->size().boundedTo(room);
    if (fitted != window->size())
        window->resize(fitted);
}

int showModal(QDialog* dialog)
{
    keepOpenOnEscape(dialog);
    fitOnScreen(dialog);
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
        // Minimising also sends Hide, but isVisible stays true then, so the loop goes on until the
        // window is really hidden.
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
    // Set before show, because a change of modality has no effect on a window already visible.
    window->setWindowModality(Qt::ApplicationModal);
    fitOnScreen(window);
    window->show();
    // A window that closed itself while being shown has already called quit, which a loop not yet
    // running ignores; exec would then never return.
    if (window->isVisible())
        loop.exec();
}

}  // namespace plat
