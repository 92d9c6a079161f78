#pragma once
// The read-only grid of a list: a table view over a model on the rows, which
// makes the text of a cell only when it is shown, so that a list of a
// million lines costs the rows and no more.

#include "listing/spec.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace listing {

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(QList<Column> columns, QObject* parent = nullptr);
    // Shows `rows` (not copied: they must outlive the model or be replaced).
    void setRows(const plat::Rows* rows);
    const plat::Rows* rows() const { return m_rows; }
    const QList<Column>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    QList<int> m_at;  // each column's place in the rows
    const plat::Rows* m_rows = nullptr;
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QList<Column> columns, QWidget* parent = nullptr);
    RowsModel* rowsModel() const { return m_model; }
    // Shows `rows` (kept by the caller); null: none.
    void setRows(const plat::Rows* rows);
    int rowCount() const;
    int columnCount() const;
    // The shown text of a cell; empty out of range.
    QString text(int row, int column) const;
    // The row of the current cell; -1 without one.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    // The current row changed (to -1 when the rows went).
    void currentRowChanged(int row);

private:
    RowsModel* m_model;
};

}  // namespace listing
