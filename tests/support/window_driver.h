#pragma once
// Window tests through real events: the window that a menu entry, an opener
// or the registry of forms shows modally is shown for real, a test's
// function works on it with keys and clicks, and its 退出 button is then
// clicked.  A dialog the window opens in turn (a picker) can be answered by
// a hook before it is taken for the window.  Header only: the tests that use
// it link Widgets.

#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "waits.h"
#include "window_watch.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <optional>
#include <utility>

// `Window` is the kind of dialog driven (a list window, or QDialog for any);
// a modal dialog of another kind is not shown and answers 0.  The state is
// one per kind, as the modal runner is a plain function.
template <class Window>
class WindowDriver {
public:
    // Works on the window shown; empty: the window is only shown and quit.
    static inline std::function<void(Window&)> drive;
    // Asked first about every modal dialog: the result of a dialog it
    // answered itself (a picker), nothing when the dialog is not its kind.
    static inline std::function<std::optional<int>(QDialog&)> answer;
    // The title of the last window shown; cleared by start().
    static inline QString shownTitle;

    // The modal runner: the window shown, `drive` at work once it is
    // active, then its 退出 clicked.  After a failed check the window, and
    // whatever it opened, is closed unanswered instead: its 退出 could ask a
    // question nobody answers.
    static int run(QDialog* d)
    {
        if (answer)
            if (const std::optional<int> result = answer(*d))
                return *result;
        auto* w = qobject_cast<Window*>(d);
        if (!w)
            return 0;
        shownTitle = w->windowTitle();
        w->show();
        if (!QTest::qWaitForWindowActive(w, testwait::limitMs()))
            qWarning() << "the window did not become active";
        else if (drive)
            drive(*w);
        if (QTest::currentTestFailed()) {
            windowwatch::closeAll();
            w->hide();
            return 0;
        }
        if (QPushButton* quit = quitButton(*w))
            QTest::mouseClick(quit, Qt::LeftButton);
        return 0;
    }

    // Modal windows run by run() from here until stop().
    static void start()
    {
        shownTitle.clear();
        plat::setModalRunner(&run);
    }
    // Modal windows run by exec again; `drive` forgotten.
    static void stop()
    {
        plat::setModalRunner(nullptr);
        drive = {};
    }

    // `action` (a menu item triggered, an opener called) run with `work`
    // driving the window it shows: what the action returns.
    template <class Action>
    static auto during(std::function<void(Window&)> work, Action&& action)
    {
        drive = std::move(work);
        start();
        struct Stop {
            ~Stop() { WindowDriver::stop(); }
        } stopAfter;
        return std::forward<Action>(action)();
    }

    // Shows a registered form with `work` at work on it.
    static void showForm(const QString& form, std::function<void(Window&)> work)
    {
        during(std::move(work), [&form] { plat::forms().showModal(form); });
    }

private:
    // The window's own 退出 button where it has one, else the button of
    // that object name.
    static QPushButton* quitButton(Window& w)
    {
        if constexpr (requires { w.quitBitBtn; })
            return w.quitBitBtn;
        else
            return w.template findChild<QPushButton*>(QStringLiteral("quitBitBtn"));
    }
};
