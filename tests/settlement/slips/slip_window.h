#pragma once
// The slip's window as a person uses it, in the slips' world
// (slip_world.h): buttons clicked, amounts typed into the list's cells,
// the party's name typed, the department and the handler chosen from their
// lists.
#include "settlement/ui/slip_form.h"
#include "slip_world.h"
#include "window_events.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace slipworld {

// Clicks a button with the mouse.
inline void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// Types into the grid's cell as a person does: a click on it, the keys
// (the first opens the cell's editor, the others go where the focus is),
// Return.
inline void typeIntoCell(QTableView* grid, int row, int column, const QString& text)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    // A click on the current cell opens its editor once no double click can
    // follow; what it holds is then typed over.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    if (QApplication::focusWidget() && QApplication::focusWidget() != grid)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, c.toLatin1());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    QTest::qWait(20);
}

// Chinese text typed as a person types it: committed by the input method.
inline void typeChinese(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

inline int columnOf(QTableView* grid, const QString& caption)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    return -1;
}

inline QString cellText(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

// The department chosen by mouse, the handler by keys (a payment slip
// empties both after each save).  Empty when all went so; else what did not.
inline QString chooseHandler(settlement::TslipForm& w)
{
    if (!chooseByMouse(w.departmentBox, QStringLiteral("采购部")))
        return QStringLiteral("department by mouse");
    if (!chooseByKeys(nullptr, w.name1Box, QStringLiteral("张三")))
        return QStringLiteral("handler by keys");
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w, testwait::limitMs()))
        return QStringLiteral("active again after the list");
    return {};
}

// The slip's window shown; the department and the handler chosen, the
// party's name typed and Enter: its list.  Empty when all went so; else
// what did not.
inline QString openFor(settlement::TslipForm& w, const QString& party)
{
    w.show();
    if (!QTest::qWaitForWindowActive(&w, testwait::limitMs()))
        return QStringLiteral("the window not active");
    if (const QString failed = chooseHandler(w); !failed.isEmpty())
        return failed;
    QTest::mouseClick(w.partnerEdit, Qt::LeftButton);
    typeChinese(w.partnerEdit, party);
    QTest::keyClick(w.partnerEdit, Qt::Key_Return);
    QTest::qWait(20);
    return {};
}

// The header filled as a person fills it: the department by mouse (the
// number follows), the handler by keys, the party's name typed and Enter
// (its two open bills follow).  Empty when all went so; else what did not.
inline QString fillByHand(settlement::TslipForm* w, const Side& s)
{
    if (!chooseByMouse(w->departmentBox, QStringLiteral("采购部")))
        return QStringLiteral("department by mouse");
    QTest::qWait(20);
    if (!w->CodeEdit->text().startsWith(QStringLiteral("CG-")))
        return QStringLiteral("number proposed");
    if (!chooseByKeys(nullptr, w->name1Box, QStringLiteral("张三")))
        return QStringLiteral("handler by keys");
    // The list closed, the window system makes the window active again.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w, testwait::limitMs()))
        return QStringLiteral("active again after the list");
    QTest::mouseClick(w->partnerEdit, Qt::LeftButton);
    typeChinese(w->partnerEdit, partyName(s));
    QTest::keyClick(w->partnerEdit, Qt::Key_Return);
    QTest::qWait(20);
    if (w->DBGrid1->model()->rowCount() != 2)
        return QStringLiteral("the party's two open bills");
    return {};
}

// The slip's window shown and its header filled by hand (fillByHand).
// Empty when all went so; else what did not.
inline QString showFilled(settlement::TslipForm& w, const Side& s)
{
    w.show();
    if (!QTest::qWaitForWindowActive(&w, testwait::limitMs()))
        return QStringLiteral("the window not active");
    return fillByHand(&w, s);
}

}  // namespace slipworld
