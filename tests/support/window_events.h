#pragma once
// Window tests through real events: the program's own Qt message boxes
// answered by a key when they show, and items chosen from a drop-down's open
// list by mouse or by keys.  Header only: the tests that use it link Widgets.

#include "platform/ui/qtdialogs.h"
#include "waits.h"
#include "window_watch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

// Installs the program's real message boxes (in place of the scripted
// double) for the lifetime of this object.
struct RealMessageBoxes {
    plat::QtDialogs qt;
    plat::DialogsScope scope{&qt};
};

// The program's real message boxes, as RealMessageBoxes; besides, once
// armed, the end of the next writing transaction (a save's commit) runs
// `then` before the program goes on: the work after the commit meets what
// `then` made (a session ended, a table that cannot be read).
class RealBoxesAfterCommit : public plat::QtDialogs {
public:
    void arm(std::function<bool()> then)
    {
        m_then = std::move(then);
        m_ran = m_done = false;
    }
    // `then` ran, and with success.
    bool ran() const { return m_ran && m_done; }
    void busy(bool on) override
    {
        plat::QtDialogs::busy(on);
        if (on || !m_then)
            return;
        const std::function<bool()> then = std::exchange(m_then, nullptr);
        m_ran = true;
        m_done = then();
    }

private:
    std::function<bool()> m_then;
    bool m_ran = false;
    bool m_done = false;
    plat::DialogsScope m_scope{this};
};

// What a real message box showed and what was pressed on it.
struct BoxSeen {
    QString text;
    QString caption;        // its window title
    QString defaultButton;  // the text of its default button
    bool shown = false;
};

// Presses `key` on the next message box that opens (polling until it shows,
// for at most testwait::limitMs()).  `whileOpen` runs while it is open, before
// the key.  The result fills in once the box has been answered.
inline std::shared_ptr<BoxSeen> answerNextBox(Qt::Key key, std::function<void()> whileOpen = {})
{
    auto seen = std::make_shared<BoxSeen>();
    const QDeadlineTimer until(testwait::limitMs());
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, until, poll, key, whileOpen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (!until.hasExpired())
                QTimer::singleShot(10, *poll);
            return;
        }
        seen->shown = true;
        seen->text = box->text();
        seen->caption = box->windowTitle();
        if (QPushButton* d = box->defaultButton())
            seen->defaultButton = d->text();
        // The window system makes the box the active window.
        box->activateWindow();
        QApplication::processEvents();
        if (whileOpen)
            whileOpen();
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, key);
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

// Every message box that opens while this object lives: its text kept, in
// the order the boxes opened, and each answered by Enter; a question whose
// text is among `confirmed` (one whose default is to cancel) by a click on
// its "确定".
class EveryBoxAnswered {
public:
    explicit EveryBoxAnswered(const QStringList& confirmed = {})
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, confirmed] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_answering)
                return;
            m_answering = true;
            m_texts << box->text();
            box->activateWindow();
            QApplication::processEvents();
            QAbstractButton* ok = nullptr;
            if (confirmed.contains(box->text()))
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QStringLiteral("确定"))
                        ok = b;
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            m_answering = false;
        });
        m_timer.start();
    }
    const QStringList& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }
    // Waits (about ten seconds at most) until `count` boxes have shown.
    bool waitFor(qsizetype count) { return QTest::qWaitFor([&] { return m_texts.size() >= count; }, 10000); }

private:
    QTimer m_timer;
    QStringList m_texts;
    bool m_answering = false;
};

// While it lives, the double-click interval is short: a view opens the
// editor of a click on its current cell only once the interval has passed
// (a second click could still make it a double click).  The test's own
// clicks are always further apart (QTest puts more than any interval
// between them).
class ShortDoubleClick {
public:
    explicit ShortDoubleClick(int ms = 20) : m_was(QApplication::doubleClickInterval()) { QApplication::setDoubleClickInterval(ms); }
    ~ShortDoubleClick() { QApplication::setDoubleClickInterval(m_was); }
    ShortDoubleClick(const ShortDoubleClick&) = delete;
    ShortDoubleClick& operator=(const ShortDoubleClick&) = delete;

private:
    int m_was;
};

// Clicks into a line box, selects what it holds and types over it by keys
// (Latin text).
inline void typeOverByKeys(QLineEdit* e, const QString& text)
{
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
}

// The row of the item of that text once the drop-down's list is open; -1
// when the list did not open or has no such item.
inline int openListRow(QComboBox* box, const QString& text)
{
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, testwait::limitMs()))
        return -1;
    return box->findText(text);
}

// Opens the drop-down's list with a click on its arrow and clicks the item
// of that text in the open list.
inline bool chooseByMouse(QComboBox* box, const QString& text)
{
    const QRect r = box->rect();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(r.right() - 6, r.center().y()));
    QAbstractItemView* list = box->view();
    const int row = openListRow(box, text);
    if (row < 0)
        return false;
    const QRect item = list->visualRect(list->model()->index(row, box->modelColumn()));
    // A release right after the press that opened the list counts for
    // nothing, as with a person's click; then the pointer moves onto the
    // item (which makes it the list's current one) and clicks it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), item.center());
    if (!QTest::qWaitFor([list, row] { return list->currentIndex().row() == row; }, testwait::limitMs()))
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    return QTest::qWaitFor([list] { return !list->isVisible(); }, testwait::limitMs());
}

// The widget from which Tab goes to `w`.
inline QWidget* tabBefore(QWidget* w)
{
    for (QWidget* p = w->previousInFocusChain(); p && p != w; p = p->previousInFocusChain())
        if ((p->focusPolicy() & Qt::TabFocus) && p->isEnabled() && p->isVisible() && !p->focusProxy())
            return p;
    return nullptr;
}

// Clicks through the main menu's bar and submenus to the item of `path`
// ("统计管理|应收应付|应付帐汇总").
inline bool clickMenu(QMainWindow& window, const QString& path)
{
    const QStringList steps = path.split(u'|');
    QMenuBar* bar = window.menuBar();
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == steps.first())
            top = a;
    if (!top)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    for (int i = 1; i < steps.size(); ++i) {
        if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, testwait::limitMs()))
            return false;
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == steps.at(i))
                item = a;
        if (!item)
            return false;
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        QMenu* sub = item->menu();  // a submenu opens under the pointer
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        menu = sub;
    }
    return true;
}

// Types a day into a date box as the operator does: Tab into it from the box
// before (its year chosen), then the digits, each section moving on to the
// next when full.
inline bool typeDate(QDateEdit* box, const QDate& day)
{
    QWidget* before = tabBefore(box);
    if (!before)
        return false;
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    if (!box->hasFocus())
        return false;
    QTest::keyClicks(box, day.toString(QStringLiteral("yyyyMMdd")));
    return box->date() == day;
}

// Gives the drop-down the focus by Tab from the box before it (or from
// `before`), opens its list with Alt+Down, moves to the item of that text with
// Down and takes it with Return.
inline bool chooseByKeys(QWidget* before, QComboBox* box, const QString& text)
{
    if (!before)
        before = tabBefore(box);
    if (!before)
        return false;
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    if (QApplication::focusWidget() != box)
        return false;
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    const int row = openListRow(box, text);
    if (row < 0)
        return false;
    const int from = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    for (int i = from; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, testwait::limitMs());
}
