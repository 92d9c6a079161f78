#pragma once
// What the grids edited in place share.

#include <QMetaObject>
#include <QString>
#include <QTableWidget>

#include <functional>

// A cell typed over by the operator: the handler runs once the grid has
// finished with the cell, since it may fill the grid again.  Changes made
// while *filling is true are the program's own and pass unnoticed.
inline void onCellEdited(QTableWidget* grid, QObject* context, const bool* filling,
                         std::function<void(int row, int column, const QString& text)> handler)
{
    QObject::connect(grid, &QTableWidget::itemChanged, context, [=](QTableWidgetItem* item) {
        if (*filling)
            return;
        const int row = item->row(), column = item->column();
        const QString text = item->text();
        QMetaObject::invokeMethod(context, [handler, row, column, text] { handler(row, column, text); }, Qt::QueuedConnection);
    });
}
