#include "platform/print/rowset.h"

namespace plat::print {

RowSet::RowSet(const QStringList& columns, const QList<QVariantList>& rows)
    : m_columns(columns)
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toLower();
        if (!m_index.contains(key))  // the first of equal names wins
            m_index.insert(key, i);
    }
    for (const QVariantList& r : rows)
        addRow(r);
}

RowSet RowSet::fromRecords(const QList<QSqlRecord>& records)
{
    if (records.isEmpty())
        return {};
    QStringList names;
    const QSqlRecord& first = records.first();
    for (int i = 0; i < first.count(); ++i)
        names.append(first.fieldName(i));
    RowSet set(names);
    for (const QSqlRecord& rec : records) {
        QVariantList values;
        values.reserve(names.size());
        for (const QString& n : names)
            values.append(rec.indexOf(n) >= 0 ? rec.value(n) : QVariant());
        set.m_rows.append(values);
    }
    return set;
}

RowSet& RowSet::addRow(const QVariantList& values)
{
    QVariantList row = values.mid(0, m_columns.size());
    while (row.size() < m_columns.size())
        row.append(QVariant());
    m_rows.append(row);
    return *this;
}

int RowSet::columnIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

QVariant RowSet::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[row][column];
}

}  // namespace plat::print
