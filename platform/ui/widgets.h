#pragma once
// Small helpers that every form uses the same way: telling the operator's
// entry into a box from the focus merely coming back, refilling a drop-down
// without losing its choice, and sizing the columns of a grid.

#include <QStringList>

class QComboBox;
class QEvent;
class QTableView;

namespace plat {

// Whether an event is the operator entering a widget: a focus-in by Tab,
// Shift+Tab, a click, a shortcut, or the program moving the focus there.
// The focus coming back when a message box, a drop-down's open list, a menu
// or another window closes is no entry.  A box's check "on entry" runs only
// then, once per entry:
//     bool Form::eventFilter(QObject* o, QEvent* e)
//     {
//         if (o == storeBox && plat::isUserEntry(e))
//             storeBoxEnter();
//         return QDialog::eventFilter(o, e);
//     }
bool isUserEntry(const QEvent* event);

// Replaces the items of a drop-down and keeps what it shows: the item of
// that text is chosen when the new list has one; otherwise an editable box
// keeps the text with no item chosen (a choose-only box is left without a
// choice).  The box reports no change meanwhile (its signals are blocked), so
// a refill on entry never counts as a choice.  Refill on the operator's entry
// only (isUserEntry()): the open list's choice then survives, as the focus
// coming back from the list is no entry.
void refillDropDown(QComboBox* box, const QStringList& items);

// Sizes every column of a grid to its content and its caption, the last one
// stretched to the grid's width, now and again whenever the grid's rows
// change (on the next pass of the event loop).  Call once after the grid is
// made; works for QTableWidget and any QTableView.
void fitColumns(QTableView* grid);

}  // namespace plat
