/*
 * Shows a borrowed set of rows as a read-only table. Setting the rows looks up the place of each
 * column once, and the model then reads single cells through those places as the view asks for
 * them. The view wraps this model, selects whole rows and reports the current one as a plain
 * number, with -1 for none.
 */
#include "listing/ui/grid.h"

#include "listing/list.h"
#include "platform/ui/widgets.h"

#include <QHeaderView>

namespace listing {

RowsModel::RowsModel(QList<Column> columns, QObject* parent) : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowsModel::setRows(const plat::Rows* rows)
{
    // Rows and column places change together inside the reset, so the view drops its old indexes
    // and cannot pair new rows with old places.
    beginResetModel();
    m_rows = rows;
    m_at.clear();
    // m_at runs parallel to m_columns. A negative place makes data return an empty text, which
    // keeps the column visible but blank.
    for (const Column& c : m_columns)
        m_at << (rows ? rows->column(c.column) : -1);
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
}

int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!m_rows || !index.isValid() || index.row() >= m_rows->size() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const int at = m_at.at(index.column());
        return at < 0 ? QString() : cellText(m_rows->value(index.row(), at), c);
    }
    case Qt::TextAlignmentRole:
        if (c.right || c.kind == Column::Kind::Number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Grid::Grid(QList<Column> columns, QWidget* parent) : QTableView(parent), m_model(new RowsModel(std::move(columns), this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);  // Tab goes on to the next control
    verticalHeader()->setVisible(false);
    // Every row as high as the font: the view need not measure each one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    plat::fitColumns(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

void Grid::setRows(const plat::Rows* rows)
{
    m_model->setRows(rows);
    // Resetting the model clears the current index without a signal from the selection model, so
    // listeners are told here.
    emit currentRowChanged(-1);
}

int Grid::rowCount() const { return m_model->rowCount(); }

int Grid::columnCount() const { return m_model->columnCount(); }

// Out of range, index gives an invalid index and data an empty variant, hence an empty text.
QString Grid::text(int row, int column) const { return m_model->data(m_model->index(row, column)).toString(); }

int Grid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Grid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The current column is kept. Without a current cell it is -1, which qMax turns into column 0.
    const QModelIndex i = m_model->index(row, qMax(0, currentIndex().column()));
    setCurrentIndex(i);
}

}  // namespace listing
