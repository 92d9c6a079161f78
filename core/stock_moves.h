#pragma once
// Where the running stock comes from: every stored line of every bill kind
// that moves goods, and the one aggregation over them that the stock check,
// the stock rebuild and the stock detail report share.
//
// Each movement names its line table, the line column holding the warehouse,
// which lines of the table it takes (all, those of given sub-kinds in type1,
// or those without one), the sign the lines carry in the net quantity and the
// column of the detail report (template KC_MX) that shows it.  The movements
// are not written here: the bill kinds state them in their stock rules and
// their registry hands them over (setMoves).

#include "core/text_index.h"
#include "platform/sqldb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>

namespace stock_moves {

// The most detail columns a row holds.
inline constexpr int kMaxColumns = 16;

// A detail report column: as KC_MX names it, its caption and its side in the
// net quantity.
struct Column {
    QString name;     // KC_MX column
    QString caption;  // the grid's caption
    double sign;      // + adds to the net quantity, - takes from it
};
// The detail columns of the movements, in KC_MX's column order (the report's
// grid: those that add, then those that take).
const QList<Column>& columns();
int columnIndex(const QString& name);

struct Move {
    enum class Lines {
        All,        // every line of the table
        SubKinds,   // lines whose type1 is one of subKinds
        NoSubKind,  // lines without type1 (empty or none)
    };
    QString lineTable;
    QString storeColumn;
    Lines lines = Lines::All;
    QStringList subKinds;
    double sign = 1;  // in the net quantity
    QString column;   // KC_MX column
    QString caption;  // its caption
    double side = 1;  // the column's side in the net: + adds, - takes
};
// Every movement of every stock-moving kind registered, in a stable order
// (by detail column, then table, warehouse column and lines).
const QList<Move>& moves();
// Replaces the movement table.  False, with the reason in *error, when the
// table does not hold: a detail column given two captions or sides, more
// columns than a row holds, a movement without table, warehouse column or
// detail column.  The table stays as it was then.
bool setMoves(QList<Move> list, QString* error = nullptr);
// What the stock sums say when no movement is registered: the stock is then
// unknown, not zero.
QString noMovesText();

// Net quantities and movements of one goods (in one warehouse, or over all).
struct Row {
    QString code;
    QString store;
    // Each movement column's total as the detail report shows it (the
    // column's sign taken off); has[i] false: no line reached it.
    std::array<double, kMaxColumns> total{};
    std::array<bool, kMaxColumns> has{};
    // Net quantity: added left to right (+ columns, then - columns), the
    // difference to 3 decimals, half to even.
    double num = 0;
    QString folded;    // the code, letters folded as the database folds them
    int position = 0;  // among its warehouse's rows
};

enum class Scope {
    PerWarehouse,  // a row per warehouse and goods
    AllWarehouses, // a row per goods, every warehouse together (store left empty)
};

struct Totals {
    QList<Row> rows;  // first seen order of (warehouse, goods)
    // The row of a warehouse (ignored when every warehouse is summed
    // together) and goods in any spelling (letters folded as the database
    // compares them), -1 when none.  Fastest when asked in the order the
    // rows were found.
    int find(const QString& store, const QString& code) const;

    // A warehouse's rows.
    struct Store {
        QString name;          // as the rows carry it
        TextIndex goods;       // goods, folded, numbered as first seen
        QList<int> order;      // by that number: the row
        QList<size_t> hashes;  // by that number: the hash of the row's code
        mutable qsizetype cursor = 0;  // where the next goods is looked for first
    };

private:
    int near(const Store& w, const QString& code) const;
    friend class Merge;
    TextIndex m_storeTexts;              // warehouses as spelled
    QList<int> m_storeIds;               // by their number: the warehouse's (-1: not counted)
    QHash<QString, int> m_foldedStores;  // warehouse, folded -> number
    plat::Folding m_folding = plat::Folding::EveryLetter;  // how the database compares codes and warehouses
    QList<Store> m_stores;               // by number
    bool m_all = false;                  // one row per goods, every warehouse together
    mutable QString m_findStore;         // the warehouse find() looked up last
    mutable int m_findStoreId = -1;
};

// How aggregate() reads the line tables.  PostgreSQL reads them by one
// statement that the server's parallel workers share.  SQLite, with
// `parallel`, reads each line table on a read connection of its own (the
// main connection's settings), each in a thread of its own (as many as
// the machine has cores, each taking the next table left); the sums are
// put together in the order the one connection reads them, so the result is
// the same.  The caller makes sure every reader sees the state the main
// connection sees: it holds the write lock (db.begin(), nothing written
// yet), or has another connection hold it while db's read transaction and
// the readers' begin, and lets it go in `snapshotsTaken`, called once every
// reader holds its read transaction.
struct Reading {
    bool parallel = false;
    std::function<void()> snapshotsTaken;
};

// Sums the stored lines per warehouse column and goods for every movement.
// PerWarehouse with `warehouses` non-empty: only the lines of those
// warehouses (letters folded as the database folds them: plat::foldingOf)
// count, each row carries the warehouse's
// spelling as given there.  False, with the database's message in *error,
// when a statement failed (with parallel readers: the first failing one's,
// every reader ended and its connection gone), or when no movement is
// registered (noMovesText()).
bool aggregate(plat::Db& db, Scope scope, const QStringList& warehouses, Totals* totals, QString* error,
               const Reading& reading = {});

// True when aggregate() reads this SQLite database on parallel connections:
// a file in WAL mode (readers then never wait for a writer) whose text
// indexes fold every letter (a reader opening it changes nothing).
// PostgreSQL: false (the server reads in parallel itself).
bool parallelReaders(plat::Db& db);

// For the tests: called in each reader's thread, with the reader's number,
// before it opens its read transaction.
void setReaderHook(std::function<void(int reader)> hook);

// Zero stock.  A running-stock row of 0 and no row at all are the same
// stock: a goods holds nothing in a warehouse either way.  The saves and the
// deletion add to a goods' row and leave it at 0 when its last lines went;
// the merge writes no row for moves that net to nothing; the rebuild writes a
// row for every goods that lines of a warehouse reach, its net 0 included.
// Whatever each leaves, the stock check compares through sameStock(), a
// missing row counting as 0 and a goods no line reaches as a net of 0.
//
// Two quantities are the same stock when equal to the thousandth (the net
// quantity's rounding); a quantity that is not finite is never right.
bool sameStock(double stored, double computed);

// The grouped statements themselves, every warehouse (for the benchmark's
// floor); moves: the movement (of moves()) each sum column holds.
struct Statement {
    QString sql;
    QVariantList binds;
    QList<int> moves;
};
QList<Statement> groupedStatements(plat::Db& db);

}  // namespace stock_moves

Q_DECLARE_TYPEINFO(stock_moves::Row, Q_RELOCATABLE_TYPE);
