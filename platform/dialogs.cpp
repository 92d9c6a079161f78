/*
 * Routes message boxes, file choices and busy notices to one replaceable Dialogs object, and
 * supplies a silent, a scripted and a console implementation. The free functions fill in a request
 * and hand it to whatever dialogs() returns at that moment, so a replacement takes effect from the
 * next call. Busy waits are counted apart from the implementation, which hears only of the first
 * start and the last end. The scripted double takes its answers from queues filled beforehand and
 * collects mismatches as text, so problems() is read after the run under test.
 */
#include "platform/dialogs.h"

#include "platform/workdir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace plat {

namespace {

class DefaultDialogs : public Dialogs {
public:
    Button message(const MessageRequest& r) override
    {
        // The declining button wins: with nothing installed, an Ok/Cancel question from confirm()
        // comes back false.
        if (r.buttons & Cancel)
            return Cancel;
        if (r.buttons & No)
            return No;
        return (r.buttons & Ok) ? Ok : Close;
    }
    QString openFileName(const FileRequest&) override { return {}; }
    QString saveFileName(const FileRequest&) override { return {}; }
};

DefaultDialogs g_default;
// Not owned; null means g_default, so an installed object must stay alive until it is replaced.
Dialogs* g_current = nullptr;
int g_busyDepth = 0;  // main thread only

bool onMainThread()
{
    // Without an application object no thread counts as the main one, so beginBusy() returns false
    // and isBusy() stays false.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

bool beginBusy()
{
    if (!onMainThread())
        return false;
    // Two nested waits take the depth 0, 1, 2, 1, 0: busy(true) goes out on the first step and
    // busy(false) on the last, nothing between.
    if (g_busyDepth++ == 0)
        dialogs().busy(true);
    return true;
}

void endBusy()
{
    // The thread is not checked here, so a caller whose beginBusy() returned false must not call
    // this: it would end another wait's count.
    if (g_busyDepth > 0 && --g_busyDepth == 0)
        dialogs().busy(false);
}

bool isBusy() { return onMainThread() && g_busyDepth > 0; }

Dialogs& dialogs() { return g_current ? *g_current : g_default; }

void setDialogs(Dialogs* d) { g_current = d; }

namespace {

// Every box the program raises goes through here.
Button ask(MessageRequest request)
{
    if (request.caption.isEmpty())
        request.caption = defaultCaption();
    return dialogs().message(request);
}

}  // namespace

QString defaultCaption() { return QStringLiteral("提示"); }

Button messageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon)
{
    return ask({text, caption, buttons, icon});
}

QString askCsvSaveFile(const QString& caption, const QString& suggestedName)
{
    FileRequest request;
    request.caption = caption;
    request.directory = workDir();
    request.filter = QStringLiteral("csv file (*.csv)");
    // The name may come from the data (a goods code): it names a file of the folder offered.
    request.suggestedName = fileNamePart(suggestedName);
    QString path = dialogs().saveFileName(request);
    // A cancelled dialog must stay empty, or it would turn into the path ".csv". "stock" becomes
    // "stock.csv", while "stock.txt" keeps its own extension.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    return path;
}

QString askCsvOpenFile(const QString& caption)
{
    FileRequest request;
    request.caption = caption;
    request.directory = workDir();
    request.filter = QStringLiteral("csv file (*.csv)");
    return dialogs().openFileName(request);
}

bool confirm(const QString& text, const QString& caption, Button defaultButton)
{
    MessageRequest request{text, caption, Ok | Cancel, Icon::Question};
    request.defaultButton = defaultButton;
    return ask(request) == Ok;
}

ScriptedDialogs& ScriptedDialogs::expect(const QString& text, Button answer, const QString& caption)
{
    m_expected.append({text, caption, answer});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& path)
{
    m_openFiles.append(path);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& path)
{
    m_saveFiles.append(path);
    return *this;
}

Button ScriptedDialogs::message(const MessageRequest& r)
{
    Button answer;
    if (m_expected.isEmpty()) {
        m_problems.append(QStringLiteral("unexpected box: \"%1\" / \"%2\"").arg(r.text, r.caption));
        answer = (r.buttons & Cancel) ? Cancel : Ok;
    } else {
        // The expectation is used up even when the box does not match it, and its answer is still
        // given; the next box is compared with the next expectation.
        const Expected e = m_expected.takeFirst();
        if ((!e.text.isEmpty() && e.text != r.text) || (!e.caption.isEmpty() && e.caption != r.caption))
            m_problems.append(QStringLiteral("box \"%1\" / \"%2\" shown where \"%3\" / \"%4\" was expected")
                                  .arg(r.text, r.caption, e.text, e.caption));
        answer = e.answer;
        // Ok is also accepted for a box that names no buttons at all.
        if (!(r.buttons & answer) && !(answer == Ok && r.buttons == NoButton))
            m_problems.append(QStringLiteral("box \"%1\" has no button for the scripted answer").arg(r.text));
    }
    m_shown.append({r, answer, isBusy()});
    return answer;
}

QString ScriptedDialogs::openFileName(const FileRequest& r)
{
    // An empty queue is a problem, but a queued empty path is a scripted cancel and is returned
    // without one.
    if (m_openFiles.isEmpty()) {
        m_problems.append(QStringLiteral("unexpected open-file dialog: \"%1\"").arg(r.caption));
        return {};
    }
    return m_openFiles.takeFirst();
}

QString ScriptedDialogs::saveFileName(const FileRequest& r)
{
    if (m_saveFiles.isEmpty()) {
        m_problems.append(QStringLiteral("unexpected save-file dialog: \"%1\"").arg(r.caption));
        return {};
    }
    return m_saveFiles.takeFirst();
}

QStringList ScriptedDialogs::shownTexts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out.append(s.request.text);
    return out;
}

QStringList ScriptedDialogs::problems() const
{
    // Works on a copy, so asking repeatedly adds nothing; expectations still queued count as
    // unmet, even if their box is yet to come.
    QStringList out = m_problems;
    for (const Expected& e : m_expected)
        out.append(QStringLiteral("expected box never shown: \"%1\"").arg(e.text));
    for (const QString& f : m_openFiles)
        out.append(QStringLiteral("expected open-file dialog never shown (%1)").arg(f));
    for (const QString& f : m_saveFiles)
        out.append(QStringLiteral("expected save-file dialog never shown (%1)").arg(f));
    return out;
}

void ScriptedDialogs::reset()
{
    m_expected.clear();
    m_openFiles.clear();
    m_saveFiles.clear();
    m_shown.clear();
    m_problems.clear();
    m_busy.clear();
}

Button ConsoleDialogs::message(const MessageRequest& r)
{
    // Cancel goes before No and No before Ok, so an unattended run declines whatever can be
    // declined.
    const Button answer = (r.buttons & Cancel) ? Cancel : (r.buttons & No) ? No : Ok;
    fprintf(stderr, "[%s] %s\n", r.caption.toUtf8().constData(), r.text.toUtf8().constData());
    fflush(stderr);
    return answer;
}

QString ConsoleDialogs::openFileName(const FileRequest&) { return {}; }

QString ConsoleDialogs::saveFileName(const FileRequest&) { return {}; }

// The previous pointer is saved before it is overwritten. Nested scopes must end in reverse order,
// or an outer object would be put back too late.
DialogsScope::DialogsScope(Dialogs* d) : m_previous(g_current) { g_current = d; }

DialogsScope::~DialogsScope() { g_current = m_previous; }

}  // namespace plat
