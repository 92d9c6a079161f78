#pragma once
// Names from the master tables (goods wzdm, suppliers gfdm, customers xfdm)
// for many rows at once: one read of the master joined on the code, in place
// of a lookup for every row.  A master may hold several rows whose codes
// differ only in letter case; each such code then reads its first stored row,
// all columns from that one row.

#include <QHash>
#include <QString>
#include <QStringList>

namespace plat {
class Db;
}

namespace masters {

// The text expression folded as the database compares texts, to join on:
// PostgreSQL folds each value once (lower() of the text, as citext compares
// them) rather than folding both sides at every comparison; SQLite's text
// columns fold in their collation.
QString folded(const plat::Db& db, const QString& expression);

// The code column of lines read along their bills, to join each line's
// master row on (w.fcode = <alongBills(db, "a.wz_code")>): folded on
// PostgreSQL; on SQLite a unary plus keeps the planner from reading the
// lines along their code's index (it keeps the column's collation).
QString alongBills(const plat::Db& db, const QString& column);

// A derived table of the master `table` (a constant of the program): for each
// code (letters folded) its first stored row, with the folded code as
// "fcode" and the given columns.  `codes`, when given, is a select of the
// codes wanted (one column), so that only their rows are read, through the
// index on the master's code.  Join it as
//   left join (<firstRows>) w on w.fcode = <folded(db, "x.code")>
QString firstRows(const plat::Db& db, const QString& table, const QStringList& columns, const QString& codes = {});
// The same for the codes of many rows (a list's bills): `foldedCodes` selects
// them folded (folded(db, ...)), and on PostgreSQL the master's rows are
// matched to them by hash on the folded text rather than looked up along
// the citext index one by one.
QString firstRowsOfMany(const plat::Db& db, const QString& table, const QStringList& columns, const QString& foldedCodes);

// The same, each column the largest value among the rows of the code.
QString largest(const plat::Db& db, const QString& table, const QStringList& columns, const QString& codes = {});

// The master's own spelling of each of `codes` that `table` (a constant of
// the program) holds in its code column, by the code folded; many codes are
// looked up a few hundred to a statement.  `hold`: on the server the rows
// found are held until the transaction ends, so that no other workstation
// deletes them meanwhile.  False when a statement failed.
bool spellings(plat::Db& db, const QString& table, const QStringList& codes, QHash<QString, QString>* known, bool hold = false);

}  // namespace masters
