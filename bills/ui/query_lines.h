#pragma once
// The query window of a bill kind: the list frame's window over the kind's
// list (bill::querySpec), extended by what only a bill has: under the list,
// the lines of the bill chosen there (DBGrid2) and, for kinds with
// subtotals, their sums 小计金额 and 小计数量.  Opened by the main menu and
// by "查找单据" of the bill forms.

#include "bills/kind.h"
#include "core/grobals.h"
#include "listing/ui/listform.h"

class QLineEdit;

namespace bill {

// The lines under a kind's list; a child of its window.
class QueryLines : public QObject {
    Q_OBJECT
public:
    QueryLines(listing::ListForm& form, const Kind& kind);

    listing::Grid* DBGrid2;               // the lines of the chosen bill
    QLineEdit* all_money1Edit = nullptr;  // 小计金额 (kinds with subtotals)
    QLineEdit* all_numEdit = nullptr;     // 小计数量

    // A click in a list row: that bill's lines.
    void DBGrid1CellClick(int row);
    // Entering a grid (as the kind says) or leaving the list grid: the lines
    // of the list's current bill.
    void DBGrid1Enter();
    void DBGrid1Exit();
    const QString& lineTable() const { return m_lines.name(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentLines();
    void showLines();
    void showSubtotals();
    // No lines shown, no subtotals.
    void clearLines();
    bool lineTableMade();

    listing::ListForm& m_form;
    TgrobalsForm& m_g;
    const Kind& m_kind;
    WorkTable m_lines;
    plat::Rows m_rows;      // the lines shown
    int m_shownRow = -1;    // the list row whose lines are shown
};

// The extension of a kind's query window: its lines.
listing::Extension queryLines(const Kind& kind);
// The lines of a query window; null for a window without.
QueryLines* queryLinesOf(const listing::ListForm& form);

// Puts the query window of a kind and its printed list into the registry of
// forms under the kind's query form name (and that name with "print" before
// "Form").  The kind must outlive the registry.
void registerBillQuery(TgrobalsForm& g, const Kind& kind);

}  // namespace bill
