/*
 * Shows, under a list of bills, the lines of the bill picked there, with their sums where the kind
 * asks for them. Clicks, row changes and focus events end in DBGrid1CellClick, which loads one
 * bill's lines into the work table m_lines; showLines then reads that table back into m_rows for
 * the grid, and showSubtotals sums the same table. The kind's linesShown decides which events
 * count besides a click, and m_shownRow holds the list row last asked for.
 */
#include "bills/ui/query_lines.h"

#include "bills/bill_query.h"
#include "core/messages.h"
#include "core/schema.h"
#include "platform/dialogs.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace bill {

QueryLines::QueryLines(listing::ListForm& form, const Kind& kind)
    : QObject(&form), m_form(form), m_g(form.list().g()), m_kind(kind)
{
    setObjectName(QStringLiteral("queryLines"));
    const QuerySpec& q = kind.query;
    // A copy, since the kind is const. A column whose name matches a stored column of the line
    // template, in whatever case, takes that column's type, with anything but Number and Date
    // becoming Text; one without a match keeps its configured kind.
    QList<listing::Column> columns = q.lineGrid;
    if (const schema::Table* t = schema::find(q.lineTemplate))
        for (listing::Column& c : columns)
            for (const schema::Column& stored : t->columns)
                if (stored.name.compare(c.column, Qt::CaseInsensitive) == 0)
                    c.kind = stored.type == schema::Type::Number ? listing::Column::Kind::Number
                             : stored.type == schema::Type::Date ? listing::Column::Kind::Date
                                                                 : listing::Column::Kind::Text;
    DBGrid2 = new listing::Grid(columns, &form);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    form.addBelowGrid(DBGrid2, 1);
    // The two boxes are made together or not at all, so a null all_money1Edit is enough to tell
    // the other methods that the kind has no subtotals.
    if (q.subtotals) {
        const auto box = [&form](const char* name) {
            auto* e = new QLineEdit(&form);
            e->setObjectName(QString::fromLatin1(name));
            e->setReadOnly(true);
            return e;
        };
        all_money1Edit = box("all_money1Edit");
        all_numEdit = box("all_numEdit");
        form.addTotalBox(QStringLiteral("小计金额"), all_money1Edit);
        form.addTotalBox(QStringLiteral("小计数量"), all_numEdit);
    }
    form.DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);
    // A new list: no row's lines are shown yet, though the grid keeps the
    // last.  A query that failed lists no bill, and no bill's lines stay.
    connect(&form, &listing::ListForm::resultShown, this, [this] {
        const msg::Action action;
        // Row numbers belong to one result: with 2 left over from the old list, moving to row 2 of
        // the new one would pass for already shown and load nothing.
        m_shownRow = -1;
        if (m_form.list().result().ran)
            showSubtotals();
        else
            clearLines();
    });
    connect(form.DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Where moving to a row shows its lines, the click on it has nothing to add.
        if (m_kind.query.linesShown == LinesShown::OnLeavingList && index.row() == m_shownRow)
            return;
        DBGrid1CellClick(index.row());
    });
    if (q.linesShown == LinesShown::OnLeavingList) {
        // Moving by keyboard brings no click, so the row change itself loads the lines; a click
        // that follows it finds the row already shown.
        connect(form.DBGrid1, &listing::Grid::currentRowChanged, this, [this](int row) {
            if (row >= 0 && row != m_shownRow)
                DBGrid1CellClick(row);
        });
    }
}

bool QueryLines::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    // The window losing or regaining activation (a message box, a list's
    // popup, another window) moves the focus to no other control.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QObject::eventFilter(watched, event);
    const bool list = watched == m_form.DBGrid1;
    switch (m_kind.query.linesShown) {
    case LinesShown::OnEnteringEitherGrid:
        if (type == QEvent::FocusIn)
            DBGrid1Enter();
        break;
    case LinesShown::OnEnteringList:
        if (type == QEvent::FocusIn && list)
            DBGrid1Enter();
        break;
    case LinesShown::OnLeavingList:
        if (type == QEvent::FocusOut && list)
            DBGrid1Exit();
        break;
    case LinesShown::OnClickOnly:
        break;
    }
    // The focus events are only observed here, so the grids still handle them themselves.
    return QObject::eventFilter(watched, event);
}

void QueryLines::DBGrid1CellClick(int row)
{
    const plat::Rows& listed = m_form.list().result().rows;
    if (row < 0 || row >= listed.size())
        return;
    const msg::Action action;
    // Set before the load, so it names the row last asked for even when the load fails.
    m_shownRow = row;
    if (!lineTableMade() || !bill_query::billLines(m_g, m_kind, m_lines.name(), listed.value(row, QStringLiteral("code")).toString()))
        msg::tellFailure(msg::dbError());
    showLines();
}

void QueryLines::showCurrentLines()
{
    const msg::Action action;
    // Without a current row (-1) the first bill is taken, row 0; a current row of 4 stays 4. An
    // empty list loads nothing.
    if (m_form.DBGrid1->rowCount() > 0)
        DBGrid1CellClick(qMax(0, m_form.DBGrid1->currentRow()));
}

void QueryLines::DBGrid1Enter() { showCurrentLines(); }

void QueryLines::DBGrid1Exit() { showCurrentLines(); }

void QueryLines::showLines()
{
    // The table is read where it stands now: after a message the connection,
    // if it was lost, is made again, and the table with it.
    if (!lineTableMade() || !bill_query::lineRows(m_g, m_lines.name(), &m_rows)) {
        msg::tellFailure(msg::dbError());
        // Emptied so that the previous bill's lines do not stay under another bill's row.
        m_rows = {};
    }
    DBGrid2->setRows(&m_rows);
    showSubtotals();
}

void QueryLines::clearLines()
{
    m_rows = {};
    DBGrid2->setRows(&m_rows);
    if (all_money1Edit) {
        all_money1Edit->clear();
        all_numEdit->clear();
    }
}

bool QueryLines::lineTableMade()
{
    return m_lines.make(m_g, m_kind.query.lineTemplate) != WorkTable::Made::Failed;
}

void QueryLines::showSubtotals()
{
    if (!all_money1Edit)
        return;
    // Emptied first, so a failed query leaves blank boxes and not the sums of an earlier bill.
    all_money1Edit->clear();
    all_numEdit->clear();
    // Summed from the work table, not from m_rows. A table that could not be made gives the same
    // nullopt as a failed query, so one message covers both.
    const std::optional<bill_query::Subtotals> t =
        lineTableMade() ? bill_query::subtotals(m_g, m_kind, m_lines.name()) : std::nullopt;
    if (!t) {
        msg::tellFailure(msg::dbError());
        return;
    }
    all_money1Edit->setText(t->money);
    all_numEdit->setText(t->quantity);
}

listing::Extension queryLines(const Kind& kind)
{
    // The lambda keeps a reference to the kind, which must therefore outlive it and the windows it
    // extends. The new object is owned by the form, its parent.
    return [&kind](listing::ListForm& form) { new QueryLines(form, kind); };
}

QueryLines* queryLinesOf(const listing::ListForm& form)
{
    // Relies on the object name and the parent set in the constructor; changing either there makes
    // this return null.
    return form.findChild<QueryLines*>(QStringLiteral("queryLines"), Qt::FindDirectChildrenOnly);
}

void registerBillQuery(TgrobalsForm& g, const Kind& kind)
{
    listing::registerList(g, querySpec(kind), queryLines(kind));
}

}  // namespace bill
