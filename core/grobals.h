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
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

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

// Of rows a name found (with letter case folded, as texts compare), those
// whose column holds exactly the name; all of them when none does.
QList<QSqlRecord> exactFirst(const QList<QSqlRecord>& rows, const QString& column, const QString& name);

// What a typed full name names among the parties of a table.
struct PartyNamed {
    enum State {
        None,    // no party has the name (or the name is empty)
        One,     // `code` is the party's
        Twins,   // none has it exactly, several with letter case folded
        Failed,  // the statement failed (lastError() says why)
    };
    State state = None;
    QString code;       // One: the party's code
    QStringList codes;  // One: every code of exactly that name; Twins: the candidates; by code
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
    // A name typed where a record (a party) is named: the rows whose column
    // holds exactly that text; when none does, the rows that hold it with
    // letter case folded, as the database compares texts ("ACME商贸" finds
    // "ACME商贸" alone where both it and "Acme商贸" are stored; "acme商贸"
    // finds both).  Rows in stored order; found when at least one row.
    // Several rows found: the operator chooses among them.
    Lookup seekName(const QString& table, const QString& column, const QString& name);
    // The party (a row of a table of `code` and `unitname`) a typed full
    // name names, as seekName finds it: of those named exactly so, the least
    // code; else the one whose name differs from it in letter case only.
    // Several of those and none exact (older data, a merge): Twins, and the
    // operator chooses among them (pick::only("unitname", name)) as the
    // bill's partner box does.
    PartyNamed partyNamed(const QString& table, const QString& name);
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
    // Records the connection's last failed statement on a table, its reason
    // becoming lastError(); false, for the caller to return.
    bool statementFailed(const QString& table);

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
    // Gives a stored line table of an older database its line number and
    // numbers the lines it holds, per bill in their physical order.
    StepOutcome addlineno(const QString& table);
    // The tables the upgrade makes where a database lacks them (an older
    // database may not have them).
    static QStringList upgradeTables();

    // ---- numbering --------------------------------------------------------------
    // The first bill number of a department's day: the department's short code
    // in capitals, "-", YYMMDD and "0001"; without a short code (or without
    // such a department) YYMMDD + "0001".  Empty when the lookup failed.
    QString cac_codefirst(const QString& department, const QDate& date);
    static QString cac_codefirst1(const QDate& date);
    // The number after a number: its sequence (the digits after the date, at
    // least four) plus one.  Empty for an empty number or one whose sequence
    // is not a number.
    static QString codenext(const QString& number);
    // The order of bill numbers: by what stands before the sequence (the
    // department's code and the date), then by the sequence as a number, so
    // that ...9999 comes before ...10000; a number whose sequence is not a
    // number goes by its text.
    static bool numberBefore(const QString& a, const QString& b);
    // The positions of the numbers given, in that order (a stable sort).
    static QList<int> numberOrder(const QStringList& numbers);
    // Replaces *code by the successor of the day's greatest number of that
    // department in the header table; leaves it when the day has none.  With
    // a sub-kind column, only the bills whose column holds subKind count
    // (the kinds sharing one header table number their bills apart).  The
    // day is read from dateColumn (date1 where none is given).
    // False when the statement failed.
    bool codenext_table(const QString& headerTable, const QString& department, const QDate& date, QString* code,
                        const QString& subKindColumn = QString(), const QString& subKind = QString(),
                        const QString& dateColumn = QString());
    // The next free supplier, customer or category code "C" + five digits
    // (empty when none is left or the statement failed).
    QString codenext_gxfdm(const QString& table);
    // The next goods code of a category prefix: prefix + "-" + five digits.
    QString codenext_wzdm(const QString& prefix);

    // ---- running stock ----------------------------------------------------------
    // Each routine adds atomically to the one row of (goods, warehouse) and
    // runs inside the caller's transaction (in a transaction of its own when
    // the caller has none).  False when a statement failed: the caller then
    // rolls its transaction back.
    bool inserttokc_name_all(const QString& goodsCode, const QString& warehouse, double quantity);
    // sign x wz_num of every line of the bill in the line table, per goods
    bool cacu_kc_name_all1(const QString& lineTable, const QString& billCode, const QString& warehouse, double sign);
    // ... of the lines whose type1 is the sub-kind
    bool cacu_kc_name_all2(const QString& lineTable, const QString& billCode, const QString& warehouse, double sign,
                           const QString& subKind);
    // sign x wz_num of the line table's rows that `where` (its values in
    // `binds`) takes, per goods and the warehouse each line's warehouseColumn
    // names, by one statement
    bool cacu_kc_name_all_rows(const QString& lineTable, const QString& where, const QVariantList& binds, const QString& warehouseColumn,
                               double sign);
    // a transfer: + at the warehouse of each line's inColumn, - at its outColumn
    bool cacu_kc_name_all_chg(const QString& lineTable, const QString& inColumn, const QString& outColumn,
                              const QString& billCode, double sign);
    // The stock test of a bill's lines (quantities summed per goods) against
    // the warehouse's stock.  Shows "代码..数量超出库存,不能存盘" for the first
    // goods that exceeds it and gives false.
    bool check_num(const QString& lineTable, const QString& warehouse);
    // The same test without a message: false with the operator's message in
    // *shortage when a goods exceeds the stock, false with *shortage empty
    // when a statement failed (lastError()).
    bool check_num(const QString& lineTable, const QString& warehouse, QString* shortage);
    // The same test over (goods code, quantity) pairs: what a bill is about
    // to store.  Lines without goods code are passed over.
    bool check_stock(const QList<QPair<QString, double>>& lines, const QString& warehouse, QString* shortage);
    // The stock-out setting: true when issuing bills must pass check_num
    // ("can_out" stored with anything but "Y"); false when they may exceed the
    // stock or nothing is set.  std::nullopt when the lookup failed.
    std::optional<bool> stock_out_checked();
    // The stock-out guard of issuing bills: check_num when the setting asks
    // for it, true otherwise.
    bool stock_out_guard(const QString& lineTable, const QString& warehouse);

    // ---- goods attributes on a table's rows --------------------------------
    // Each sets wz_name, wz_type and wz_unit (and the columns named) of every
    // row of the table whose key column holds the goods code.
    bool seekwzdm1(const QString& table, const QString& key, const QString& goodsCode);    // wz_price, tax_rate
    bool seekwzdm2(const QString& table, const QString& key, const QString& goodsCode);    // wz_price, rate
    bool seekwzdm2_show_rate(const QString& table, const QString& key, const QString& goodsCode);  // + tax_rate
    bool seekwzdm11(const QString& table, const QString& key, const QString& goodsCode);   // names only
    bool seekwzdm_bom(const QString& table, const QString& key, const QString& goodsCode); // in_price, show_price
    // from the goods' first bill-of-materials row; wz_price from its price column
    bool seekwzdm_bom_in(const QString& table, const QString& key, const QString& goodsCode, const QString& priceColumn);
    // names of every row from the goods master (rows of unknown goods keep theirs)
    bool towzdm(const QString& table, const QString& key);

    // ---- money and prices ---------------------------------------------------------
    // Sums over a table; 0 when it has no rows; std::nullopt when the
    // statement failed.
    std::optional<double> All_money1(const QString& table, const QString& column);  // 4 decimals
    std::optional<double> All_num1(const QString& table);                           // sum of wz_num
    std::optional<double> All_num2(const QString& table, const QString& column);
    std::optional<int> all_num(const QString& table);  // rows with a code
    std::optional<double> tj_money1(const QString& table);  // sum of wz_money
    // The greatest, smallest and average value as text (empty over no rows).
    std::optional<QString> max_price(const QString& table, const QString& column);
    std::optional<QString> min_price(const QString& table, const QString& column);
    std::optional<QString> average_price(const QString& table, const QString& column);
    bool cal_price(const QString& table);  // wz_price = wz_money / wz_num (0 where wz_num is 0)
    bool get_price_2(const QString& table, const QString& key, const QString& priceColumn);  // prices to 3 decimals
    bool moneyed_equ_0(const QString& table);  // empty moneyed becomes 0
    bool del_money_equ_0(const QString& table, const QString& column);
    // The weighted average purchase price of a goods over all stock-in lines
    // (tax included; lines priced 0 or less add money but no quantity).
    std::optional<double> jj_price(const QString& goodsCode);

    // ---- print and display helpers ----------------------------------------------
    // The amount in Chinese capitals for a printout's "大写" place; an amount
    // that has no capitals (money::capitals) is shown there in figures.
    static QString SmallTOBig(double amount);
    // Numbers the rows 1..count in n_code and pads the table with rows that
    // hold only their number, up to a multiple of n.
    bool get_n_code(const QString& table, int n);
    static QString get_software_name();  // the product title
    static QString get_print_label1();   // the signer text of bill forms
    static QString get_print_label();    // the footer of printouts

    // ---- workstation and operator -----------------------------------------------
    static QString getdir();
    // The operator of this session (set by the login).
    QString get_Operator() const { return m_operator; }
    void setOperator(const QString& name) { m_operator = name; }
    static QString imename();  // the input method chosen at login
    // The staff of a department, for the handler boxes of bills.  An empty
    // department shows "请先选择部门" and gives false.
    bool get_department_name(const QString& department, QStringList* staff);
    bool can_add1(const QString& lineTable);  // every row has a goods code
    bool can_save(const QString& lineTable);  // not empty, not one row without goods code
    static bool isint(const QString& text);
    static bool isfloat(const QString& text);
    static bool isdate(const QString& text);
    static int monthday(int year, int month);
    // Switching the task-switch keys off and on: nothing to do on this platform.
    static void notsystembottom() {}
    static void yessystembottom() {}

    // ---- clearing ---------------------------------------------------------------
    // After the operator confirms: empty all data (clear_db_all) or all bills,
    // payments, sales orders and stock keeping the master data
    // (clear_db_all1), in one transaction; purchase orders and other income
    // and expense stay in both.  True when the tables were emptied.  `beforeEmptying`
    // runs once the operator confirmed, before anything is emptied: false
    // stops there (it told the operator why).
    bool clear_db_all(const std::function<bool()>& beforeEmptying = {});
    bool clear_db_all1(const std::function<bool()>& beforeEmptying = {});
    static QStringList clearAllTables();
    static QStringList clearBillTables();
    // Preparation of the database merge: nothing of it exists in this schema.
    bool close_db_all() { return true; }

    // ---- master-data gate -----------------------------------------------------
    // True when every master table has rows.  Otherwise each empty table is
    // named with its message and its entry form is shown, and the result is
    // false.
    bool base_writed();
    struct GateEntry {
        QString table;
        QString message;
        QString form;
    };
    static const QList<GateEntry>& gateEntries();

private:
    bool run(const QString& table, const QString& sql, const QVariantList& binds);
    Lookup lookup(const QString& table, const QString& sql, const QVariantList& binds, bool exactlyOne);
    bool names(const QString& table, const QStringList& columns, QString* tableSql, QStringList* columnSql);
    bool fail(const QString& table, const QString& reason);
    StepOutcome addColumn(const QString& table, const QString& column, const QString& type);
    bool inTransaction(const std::function<bool()>& work);
    bool addStock(const QString& goodsCode, const QString& warehouse, double delta);
    bool applyLines(const QString& lineTable, const QString& where, const QVariantList& binds,
                    const QString& warehouseColumn, const QString& warehouse, double sign);
    // Sets wz_name, wz_type, wz_unit to the three texts and the extra columns
    // of the rows whose key holds the goods code.
    bool setGoodsColumns(const QString& table, const QString& key, const QString& goodsCode, const QStringList& nameShapeUnit,
                         const QList<QPair<QString, QVariant>>& extra);
    std::optional<QVariant> aggregate(const QString& table, const QString& expression);
    bool clearTables(const QStringList& tables, const std::function<bool()>& beforeEmptying);

    Tdm1& m_dm;
    QString m_operator;
    QString m_lastError;
    QString m_lastErrorTable;
    // Working tables on PostgreSQL: the rows deleted from each since it was
    // last made anew.
    QHash<QString, qint64> m_deletedRows;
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
    // The connection's session the table was made in (Db::sessionNumber).
    quint64 session() const { return m_session; }
    void drop();

    // A lost session takes its working tables with it.  Before its holder
    // uses the table, make() makes it where it is missing: not made yet (or
    // it could not be), or made in a session that the connection has lost
    // and has now made again (Db::resume: once the operator has gone on).
    // Standing: the table is there, or the connection cannot be used yet
    // (its next statement says why); Anew: made now, empty; Failed: it
    // could not be made (TgrobalsForm::lastError says why).
    enum class Made { Standing, Anew, Failed };
    Made make(TgrobalsForm& g, const QString& templateTable);
    // The same with the form and template it was made with (Failed for a
    // table never made).
    Made renew();

private:
    TgrobalsForm* m_g = nullptr;
    QString m_template;
    QString m_name;
    quint64 m_session = 0;  // a lost session took its working tables with it
};
