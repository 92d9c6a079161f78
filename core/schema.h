#pragma once
// The database schema: one definition list from which the tables of both
// engines are made, their seed rows and their indexes.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat {
class Db;
}

namespace schema {

enum class Type {
    Text,    // text; "width" is the number of characters the forms allow
    Number,  // double precision (also the original's money and real columns)
    Date,    // a whole day (datetime / smalldatetime in the original)
    Blob,    // an image
};

struct Column {
    QString name;      // as the original spells it; the database stores it in lower case
    Type type = Type::Text;
    int width = 0;     // characters (text) - 0 when the original gives none
    bool singleByte = false;  // varchar in the original (width in bytes)
    QString caption;   // the Chinese caption of grids, prints and CSV headers
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;      // as the original spells it
    QList<Column> columns;
    QList<Index> indexes;
    QStringList seedColumns;        // seed rows, written when the table is made
    QList<QVariantList> seedRows;
    // True for templates (editor, query, report and staging tables) that
    // working tables are copied from; they hold no rows.
    bool isTemplate = false;
    // True for the stored lines of a bill kind: each line carries its line
    // number (lineNumberColumn()), 1..n in the order of the bill's lines.
    bool isLines = false;
};

// Column builders for the definition list.
Column text(const QString& name, int width = 0, const QString& caption = QString());
Column varchar(const QString& name, int width, const QString& caption = QString());
Column number(const QString& name, const QString& caption = QString());
Column date(const QString& name, const QString& caption = QString());
Column blob(const QString& name, const QString& caption = QString());

// Every table of the program, in a fixed order.
const QList<Table>& tables();
// The definition of one table (name compared without regard to case), or nullptr.
const Table* find(const QString& name);
const Column* findColumn(const Table& table, const QString& column);

// The line number of the stored line tables.
QString lineNumberColumn();
// The stored line tables, in the list's order.
QStringList lineTables();
bool isLineTable(const QString& table);
// The order of a bill's stored lines for "order by": their line numbers,
// then the physical order for lines stored without one.  alias qualifies
// the columns ("a" gives "a.line_no ...").
QString lineOrder(const plat::Db& db, const QString& alias = QString());

// The SQL type of a column on the connection's engine.
QString sqlType(const plat::Db& db, Type type);
// "CREATE TABLE name (...)" for the connection's engine.
QString createStatement(const plat::Db& db, const Table& table);

struct InstallReport {
    QStringList created;   // tables made by this run
    QStringList warnings;  // indexes that could not be added to existing tables
    QString error;         // empty when the installation succeeded
    bool ok() const { return error.isEmpty(); }
};

// Makes every table of the list that the database lacks, with its seed rows
// and indexes, in one transaction.  Tables that exist are left as they are.
InstallReport install(plat::Db& db);

}  // namespace schema
