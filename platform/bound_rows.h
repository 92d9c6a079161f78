#pragma once
// Rows of values written or read whatever their number: inserts of many
// rows (on PostgreSQL many rows a statement, their values as bound arrays;
// on SQLite one prepared insert run for each row), and rows as a derived
// table to select from (bound arrays, or one JSON text on SQLite).

#include "platform/sqldb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat {

// Inserts the rows (one value per column) into the table in their order,
// all or none.  Runs inside the caller's transaction, if any.
bool insertRows(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                QString* error);
// The rows as a derived table of the columns `names` (the program's own
// column names; text, or numbers where `numbers`) and "n_", the rows'
// order, to select from: its values travel as bound values appended to
// `binds` (one array a column on PostgreSQL, one JSON text on SQLite), a
// null value as NULL.
QString boundRows(plat::Db& db, const QStringList& names, const QList<bool>& numbers, const QList<QVariantList>& rows,
                  QVariantList* binds);

}  // namespace plat
