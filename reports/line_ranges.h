#pragma once
// How a report reads the lines of a date range from a large line table.

#include <QDate>
#include <QString>

namespace plat {
class Db;
}

namespace line_ranges {

// The expression a statement filters the lines' date by (alias.date1).  On
// SQLite, the date index fetches each line of the range by a lookup of its
// own; when the range holds a large share of the table's lines (a fifth or
// more), reading the lines in the order of their bill is several times
// faster, and the expression is written so that it keeps the date index out
// ("+alias.date1").  PostgreSQL plans this by its own statistics.  One
// statement on SQLite, whose index scan stops at that share; false with the
// database's error when it fails.
bool dateColumn(plat::Db& db, const QString& table, const QString& alias, const QDate& from, const QDate& toExclusive,
                QString* column);

}  // namespace line_ranges
