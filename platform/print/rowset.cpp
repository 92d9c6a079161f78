/*
 * Holds a report's rows in a plat::Rows store and finds their columns by lower-cased name. index()
 * builds the name map from the column list on construction, so the list has to be complete by
 * then; adding rows does not touch the map. A lookup by name goes through columnIndex() to the
 * lookup by position, where -1 ends as an invalid value.
 */
#include "platform/print/rowset.h"

namespace plat::print {

RowSet::RowSet(const QStringList& columns, const QList<QVariantList>& rows) : m_rows(columns)
{
    index();
    m_rows.reserve(rows.size());
    for (const QVariantList& r : rows)
        addRow(r);
}

RowSet::RowSet(const plat::Rows& rows) : m_rows(rows) { index(); }

void RowSet::index()
{
    for (int i = 0; i < m_rows.columns.size(); ++i) {
        const QString key = m_rows.columns[i].toLower();
        if (!m_index.contains(key))  // the first of equal names wins
            m_index.insert(key, i);
    }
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
    set.m_rows.reserve(records.size());
    for (const QSqlRecord& rec : records)
        set.m_rows.appendRow(int(names.size()), [&](int i) { return rec.indexOf(names.at(i)) >= 0 ? rec.value(names.at(i)) : QVariant(); });
    return set;
}

RowSet& RowSet::addRow(const QVariantList& values)
{
    const int n = int(m_rows.columns.size());
    m_rows.appendRow(n, [&](int i) { return values.value(i); });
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
    // The store can be wider than the list of names, and such unnamed columns stay hidden. A
    // column of -1 passes this test and is turned away by Rows::value().
    if (column >= m_rows.columns.size())
        return {};
    return m_rows.value(row, column);
}

}  // namespace plat::print
