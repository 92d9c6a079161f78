#pragma once
// The rows a report runs over: column names and rows of values, looked up by
// column name without regard to case.  Made from the rows or records of a
// query (plat::Db::select), sharing the rows' store, or by hand.

#include "platform/rows.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat::print {

class RowSet {
public:
    RowSet() = default;
    explicit RowSet(const QStringList& columns, const QList<QVariantList>& rows = {});
    // The rows as they are (shared, not copied).
    explicit RowSet(const plat::Rows& rows);
    // The columns are those of the first record; a later record's values are
    // taken by name, so a record lacking a column gives an empty value.
    static RowSet fromRecords(const QList<QSqlRecord>& records);

    // Appends a row; missing trailing values are empty, extra ones dropped.
    RowSet& addRow(const QVariantList& values);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_rows.columns.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList& columns() const { return m_rows.columns; }

    // -1 when there is no such column.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    // An invalid QVariant for an unknown column or a row out of range.
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;

private:
    void index();

    QHash<QString, int> m_index;  // lower-case name -> position
    plat::Rows m_rows;
};

}  // namespace plat::print
