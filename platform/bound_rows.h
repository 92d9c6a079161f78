#pragma once
// Rows of values written or read in one statement whatever their number:
// multi-row inserts, and rows as a derived table to select from, their
// values travelling as bound arrays (PostgreSQL) or one JSON text (SQLite).

#include "platform/sqldb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat {

// Inserts the rows (one value per column) into the table in their order,
// many rows per statement.  Runs inside the caller's transaction, if any.
bool insertRows(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                QString* error);
// The rows in one statement, whatever their number, each column's values
// written as numbers (`numbers`) or as text; no look at the table's columns.
bool insertAtOnce(plat::Db& db, const QString& table, const QStringList& columns, const QList<bool>& numbers,
                  const QList<QVariantList>& rows, QString* error);
// The rows as a derived table of the columns `names` (the program's own
// column names; text, or numbers where `numbers`) and "n_", the rows'
// order, to select from: its values travel as bound values appended to
// `binds` (one array a column on PostgreSQL, one JSON text on SQLite), a
// null value as NULL.
QString boundRows(plat::Db& db, const QStringList& names, const QList<bool>& numbers, const QList<QVariantList>& rows,
                  QVariantList* binds);

}  // namespace plat
