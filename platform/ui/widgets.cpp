/*
 * Lets forms tell a real entry into a box from returning focus, refill a drop-down silently, and
 * keep a grid's columns fitted. Fitting is done by one helper object per grid, made on the first
 * call, owned by the grid and found again by its object name. It listens to the grid's model; a
 * change signal only posts a refit, which runs when control is back in the event loop.
 */
#include "platform/ui/widgets.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

namespace plat {

bool isUserEntry(const QEvent* event)
{
    if (!event || event->type() != QEvent::FocusIn)
        return false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    case Qt::ActiveWindowFocusReason:  // a message box or another window closed
    case Qt::PopupFocusReason:         // a drop-down's list or a popup closed
    case Qt::MenuBarFocusReason:       // a menu closed
    case Qt::NoFocusReason:
        return false;
    }
    return false;
}

void refillDropDown(QComboBox* box, const QStringList& items)
{
    if (!box)
        return;
    // Read before clear(), which would lose the text.
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // An empty text chooses nothing, even if the list holds an empty item. MatchFixedString alone
    // ignores case, so the second flag is needed to keep "ab" from finding "AB".
    const int chosen = text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Filling an emptied box makes its first item current, so -1 has to be set as well.
    box->setCurrentIndex(chosen);
    if (chosen < 0 && box->isEditable())
        box->setEditText(text);
}

namespace {

void fitNow(QTableView* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    grid->resizeColumnsToContents();
    header->setStretchLastSection(true);
}

// Refits a grid once per pass of the event loop, however many rows changed.
class ColumnFitter : public QObject {
public:
    static constexpr const char* kName = "plat::ColumnFitter";

    explicit ColumnFitter(QTableView* grid) : QObject(grid), m_grid(grid) { setObjectName(QString::fromLatin1(kName)); }

    void watch(QAbstractItemModel* model)
    {
        if (!model || model == m_model)
            return;
        if (m_model)
            m_model->disconnect(this);
        m_model = model;
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::columnsInserted, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::schedule);
    }

    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the fit, so that a change during it can post another.
            m_pending = false;
            if (m_grid)
                fitNow(m_grid);
        });
    }

private:
    QPointer<QTableView> m_grid;
    QPointer<QAbstractItemModel> m_model;
    bool m_pending = false;
};

}  // namespace

void fitColumns(QTableView* grid)
{
    if (!grid)
        return;
    // ColumnFitter has no meta-object of its own, so it is sought as a QObject by name; the cast
    // relies on this name being kept for ColumnFitter.
    auto* fitter = static_cast<ColumnFitter*>(grid->findChild<QObject*>(QString::fromLatin1(ColumnFitter::kName), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new ColumnFitter(grid);
    // The model is the one set now: after setModel() on the grid, call fitColumns() again.
    fitter->watch(grid->model());
    fitNow(grid);
}

}  // namespace plat
