#pragma once
// The shared routine collection: statement helpers and lookups, working
// tables and the start-up schema upgrade.  Every form calls these routines
// instead of writing its own statements.
//
// Values always enter SQL as bound parameters.  Table and column names come
// from the program's own constants and are checked before use; a name that
// is not a plain identifier (or a working table "#T" + digits) makes the
// routine fail without running anything.
//
// A routine that changes data returns false when its statement failed; a
// lookup returns a Lookup, which tells "found", "not found" and "the
// statement failed" apart and hands the rows to the caller.  After a failure
// lastError() says what went wrong.

#include "platform/sqldb.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdm1;

struct Lookup {
    enum State { Found, NotFound, Failed };
    State state = NotFound;
    QList<QSqlRecord> rows;  // every row the statement found
    QString error;           // set when state is Failed

    explicit operator bool() const { return state == Found; }
    bool found() const { return state == Found; }
    bool failed() const { return state == Failed; }
    int count() const { return int(rows.size()); }
    // A column of the first row (invalid when there is no row).
    QVariant value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
};

struct UpgradeReport {
    QStringList applied;  // "step: table.column" of each change made
    QStringList failed;   // steps whose statement the server refused, with the reason
};

class TgrobalsForm {
public:
    explicit TgrobalsForm(Tdm1& dm);

    plat::Db& db();
    Tdm1& dm() { return m_dm; }
    QString lastError() const { return m_lastError; }
    // The table the last failure concerned.
    QString lastErrorTable() const { return m_lastErrorTable; }

    // ---- statements that change data ------------------------------------
    // update table set column = value (every row)
    bool update1(const QString& table, const QString& column, const QVariant& value);
    bool update11(const QString& table, const QString& column, const QDate& value);
    bool update_int(const QString& table, const QString& column, int value);
    // update table set column = value where key = keyValue
    bool update2(const QString& table, const QString& column, const QVariant& value, const QString& key,
                 const QVariant& keyValue);
    bool update21(const QString& table, const QString& column, double currency, const QString& key,
                  const QVariant& keyValue);  // value rounded to 4 decimals
    bool update22(const QString& table, const QString& column, double value, const QString& key,
                  const QVariant& keyValue);
    bool update23(const QString& table, const QString& column, const QDate& value, const QString& key,
                  const QVariant& keyValue);
    // ... where (key1 = v1) and (key2 = v2)
    bool update31(const QString& table, const QString& column, const QVariant& value, const QString& key1,
                  const QVariant& v1, const QString& key2, const QVariant& v2);
    bool update33(const QString& table, const QString& column, double value, const QString& key1,
                  const QVariant& v1, const QString& key2, const QVariant& v2);
    // ... where (key1 = v1) and (key2 = v2) and (key3 = number)
    bool update34(const QString& table, const QString& column, double value, const QString& key1,
                  const QVariant& v1, const QString& key2, const QVariant& v2, const QString& key3, double number);

    // insert into table(column) values(value)
    bool inserttocode(const QString& table, const QString& column, const QVariant& value);
    bool inserttocode1(const QString& table, const QString& column, const QVariant& value)
    {
        return inserttocode(table, column, value);
    }

    // delete from table where column = value
    bool deletefromtable3(const QString& table, const QString& column, const QVariant& value);
    // ... where (column1 = value1) and (column2 = number)
    bool deletefromtable4(const QString& table, const QString& column1, const QVariant& value1,
                          const QString& column2, double number);
    bool deletefromtable42(const QString& table, const QString& column1, const QVariant& value1,
                           const QString& column2, const QVariant& value2);
    bool deletefromtable43(const QString& table, const QString& column1, const QVariant& value1,
                           const QString& column2, const QVariant& value2, const QString& column3,
                           const QVariant& value3);
    // delete from table where column = otherColumn (rows whose two columns are equal)
    bool deletefromtable5(const QString& table, const QString& column, const QString& otherColumn);

    // ---- lookups ----------------------------------------------------------
    // select * from table where column = value; found when at least one row
    Lookup seek11(const QString& table, const QString& column, const QVariant& value);
    // as seek11; found when exactly one row
    Lookup seek21(const QString& table, const QString& column, const QVariant& value);
    // select * from table where upper(column) = value (the value is used as
    // passed, so callers pass capitals); found when at least one row
    Lookup seek12(const QString& table, const QString& column, const QString& value);
    Lookup seek_upper21(const QString& table, const QString& column, const QString& value)
    {
        return seek12(table, column, value);
    }
    Lookup seek12_1(const QString& table, const QString& column, const QString& value)
    {
        return seek12(table, column, value);
    }
    // where (column1 = value1) and (column2 = value2); found when exactly one row
    Lookup seek22(const QString& table, const QString& column1, const QVariant& value1, const QString& column2,
                  const QVariant& value2);
    // as seek22 with "or"; found when exactly one row
    Lookup seek221(const QString& table, const QString& column1, const QVariant& value1, const QString& column2,
                   const QVariant& value2);
    // as seek22 with a date as second value; found when exactly one row
    Lookup seek23(const QString& table, const QString& column1, const QVariant& value1, const QString& column2,
                  const QDate& date);
    // the column holds the value anywhere, letter case ignored; "%" and "_"
    // in the value match themselves; found when at least one row
    Lookup seek1(const QString& table, const QString& column, const QString& value);
    // The rights test: a row of empowers for the operator, rights key and
    // level ("录入" or "查询").  The caller passes the superuser by itself.
    Lookup seek3(const QString& operatorName, const QString& rightsKey, const QString& level);
    // select * from table order by column
    Lookup orderby1(const QString& table, const QString& column);

    // The non-empty values of a column, in the table's row order, duplicates
    // kept: the list a drop-down offers.
    bool select11(const QString& table, const QString& column, QStringList* values);

    // Keeps only the rows of a table whose column holds the value anywhere
    // (letter case ignored), in one transaction.
    bool select3(const QString& templateTable, const QString& table, const QString& column, const QString& value);

    // Records a failed statement on a table (the reason is lastError()).
    void error_db(const QString& table);

    // ---- working tables ------------------------------------------------------
    // Makes a private working table "#T" + a number below 1000000 as a copy of
    // the template (its columns and rows) and gives its name; a name that is
    // taken is drawn again.  Empty when the table could not be made.
    QString tonewtable(const QString& templateTable);
    // Where the numbers of working-table names come from (tests put a fixed
    // sequence here); nullptr: the random generator.
    using NumberDraw = int (*)();
    static void setWorkTableDraw(NumberDraw draw);
    // Drops a working table.
    bool droptable(const QString& table);
    // Removes every row of the table.
    bool db_clear(const QString& table);
    // Copies the lines of one stored bill into a target table: code, wz_code,
    // wz_num, remark (alltabletotable2 also wz_price and wz_money).  Empty
    // numbers become 0 and empty text becomes "".
    bool alltabletotable1(const QString& source, const QString& target, const QString& billCode);
    bool alltabletotable2(const QString& source, const QString& target, const QString& billCode);
    // Makes a stored table as a copy of another (columns and rows) when no
    // table of that name exists.  The second result says whether it made it.
    bool copyTable(const QString& source, const QString& target, bool temporary, bool* made = nullptr);

    // ---- start-up schema upgrade ---------------------------------------
    // Adds the columns and tables that later versions introduced; on an
    // up-to-date database it changes nothing.  Steps on tables the database
    // does not have are passed over.
    UpgradeReport addfield();
    enum class StepOutcome { Unchanged, Applied, Skipped, Failed };
    StepOutcome addfield_str(const QString& table, const QString& column, int width);
    StepOutcome addfield_float(const QString& table, const QString& column, int precision);
    StepOutcome addfield_date(const QString& table, const QString& column);
    StepOutcome chgfield_str(const QString& table, const QString& column, int width);
    StepOutcome tonewtable1(const QString& source, const QString& newTable);

private:
    bool run(const QString& table, const QString& sql, const QVariantList& binds);
    Lookup lookup(const QString& table, const QString& sql, const QVariantList& binds, bool exactlyOne);
    bool names(const QString& table, const QStringList& columns, QString* tableSql, QStringList* columnSql);
    bool fail(const QString& table, const QString& reason);
    StepOutcome addColumn(const QString& table, const QString& column, const QString& type);

    Tdm1& m_dm;
    QString m_lastError;
    QString m_lastErrorTable;
};

// The program's routine collection (one instance, made at start-up).
extern TgrobalsForm* grobalsForm;

// A working table that is dropped when its owner (a form) goes away.
class WorkTable {
public:
    WorkTable() = default;
    WorkTable(TgrobalsForm& g, const QString& templateTable);
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;
    WorkTable(WorkTable&& other) noexcept;
    WorkTable& operator=(WorkTable&& other) noexcept;

    bool ok() const { return !m_name.isEmpty(); }
    const QString& name() const { return m_name; }
    void drop();

private:
    TgrobalsForm* m_g = nullptr;
    QString m_name;
};
