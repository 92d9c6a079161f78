#pragma once
// The small code tables of the master data.
//
// Departments and warehouses: two record editors (department name + short
// code, warehouse name + location) with a grid of every row beside the boxes.
// A stored row is changed in the grid only, and a grid edit passes the same
// checks as the boxes.  A department or warehouse that bills, staff or the
// running stock name cannot be deleted or renamed.
//
// The grid lists: units, colours, regions, payment methods, currencies and
// the option lists.  A grid of plain values edited in place, written a row at
// a time when the operator leaves it or presses 确定 / 存盘.

#include "masterdata/record_editor.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TgrobalsForm;

namespace codes {

// The superuser, and an operator holding "录入" on the rights key, change
// what the key guards; everyone else browses.
bool entryRight(TgrobalsForm& g, const QString& rightsKey);

// ---- departments and warehouses ---------------------------------------------------

enum class CodeKind { Department, Warehouse };

// The stored tables (not templates) with a column holding a department name /
// a warehouse name: bills, staff, running stock.
QList<QPair<QString, QString>> departmentUsers();
QList<QPair<QString, QString>> warehouseUsers();

// The short code of a department: at most this many GBK bytes.
constexpr int kShortBytes = 4;

class CodeEditor {
public:
    CodeEditor(TgrobalsForm& g, CodeKind kind);
    CodeEditor(const CodeEditor&) = delete;
    CodeEditor& operator=(const CodeEditor&) = delete;

    CodeKind kind() const { return m_kind; }
    TgrobalsForm& g() { return m_g; }
    recedit::Editor& editor() { return m_editor; }
    const recedit::Editor& editor() const { return m_editor; }
    // department / storename, short / storeplace
    QString nameColumn() const;
    QString secondColumn() const;
    QString box(const QString& column) const { return m_editor.box(column); }

    // ---- what the window shows --------------------------------------------------
    bool canChange() const { return m_editor.canChange(); }
    // The boxes take typing while a new row is being entered (or the table is
    // empty) and the typed name is not a stored department.
    bool boxesWritable() const;
    bool saveEnabled() const;
    bool deleteEnabled() const;
    // Every stored row (name, second column) in the editor's order; the row
    // shown is currentRow() (-1 while adding or on an empty table).
    const QList<QStringList>& rows() const { return m_rows; }
    int currentRow() const;

    // ---- the handlers --------------------------------------------------------------
    // Rights, the table read, the first row shown; on an empty table a new
    // row is begun.  False when the table could not be read.
    bool FormActivate();
    void addBitBtnClick();
    // The checks (every failed one shows its message), then the new row is
    // stored and shown.  True when it was stored.
    bool okBitBtnClick();
    // After the confirmation, unless the row is in use.  True when deleted.
    bool deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();

    // The department name typed: a name that is stored already locks the
    // boxes and 存盘; the short code becomes the name's pinyin initials.
    void departmentEditChange(const QString& text);
    // Any other box typed.
    void setBox(const QString& column, const QString& text);

    // The grid: a click shows that row; an edit of a cell is checked as the
    // boxes are and stored, or refused with its messages (the grid then
    // shows the stored values again).  True when stored.
    void gridClick(int row);
    bool gridEdit(int row, int column, const QString& text);

    // Whether bills, staff or stock name the department / warehouse.  Nothing
    // (and a message) when the lookup failed.
    std::optional<bool> inUse(const QString& name);
    QString inUseDeleteMessage() const;
    QString inUseRenameMessage() const;

private:
    bool reloadRows();
    // No other row (letter case ignored) holds the value in the column.
    bool freeValue(const QString& column, const QString& value);
    recedit::Config config();

    TgrobalsForm& m_g;
    CodeKind m_kind;
    recedit::Editor m_editor;
    QList<QStringList> m_rows;
    bool m_nameTaken = false;
};

// ---- grid lists --------------------------------------------------------------------

struct GridColumn {
    QString column;  // lower case
    QString title;
    bool number = false;
};

struct GridConfig {
    QString table;
    QString rightsKey;
    QString caption;
    QList<GridColumn> columns;
    QString csvHeader;            // units, colours, regions: the CSV file's header
    bool newRowWhenEmpty = false; // regions: an empty table shows a row ready for typing
    bool okIsSave = false;        // the button is "存盘" (else "确定")
};

GridConfig unitsList();
GridConfig colorList();
GridConfig regionList();
GridConfig sfkList();
GridConfig rmbList();
GridConfig baseList();

class GridList {
public:
    GridList(TgrobalsForm& g, GridConfig config);

    const GridConfig& config() const { return m_config; }
    TgrobalsForm& g() { return m_g; }
    bool canChange() const { return m_canChange; }

    // Rights and the rows read (the regions' empty table gets a new row).
    bool FormActivate();

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_config.columns.size()); }
    QString cell(int row, int column) const;
    QStringList rowTexts(int row) const;
    bool isNewRow(int row) const;
    bool isChanged(int row) const;
    int currentRow() const { return m_current; }

    // Moves to another row; a changed row left behind is written first
    // (false, and the cursor stays, when that failed).
    bool setCurrentRow(int row);
    // Types into a cell (moving to its row first).  A number column takes
    // numbers only.  False when refused.
    bool setCell(int row, int column, const QString& text);
    // Writes the current row when it was changed.
    bool post();
    // "增加": the current row written, a new empty row at the end.
    bool addBitBtnClick();
    // "确定" / "存盘": what was typed is written and the rows read again (an
    // untouched new row disappears).
    bool okBitBtnClick();
    // "删除": the current row, after the data module's confirmation for the
    // tables that ask.  True when a row was deleted.
    bool deleteBitBtnClick();
    // Closing: a row still being typed is dropped.
    void close();

    // ---- currencies -----------------------------------------------------------------
    // "存盘" of the currencies: with a currency in the box every row is
    // marked "是" when its name is exactly the box text, "否" otherwise.
    bool rmbOk(const QString& defaultCurrency);
    // The names the default-currency box offers: all, or those containing the text.
    QStringList currencyNames(const QString& typed);

    // ---- CSV (units, colours, regions) ------------------------------------------
    // "导出数据": false when there is nothing to export or the file failed
    // (the operator has been told).
    bool exportCsv(const QString& path);
    // "导入数据": the values of the file not yet in the table, in one
    // transaction; the rows read again.
    bool importCsv(const QString& path);

private:
    struct Row {
        QVariant rid;          // the row's place in the table; invalid for a new row
        QVariantList original; // the values as read
        QStringList texts;
        bool changed = false;
    };
    // The rows read.  A failure is told as one after the save of the row
    // `stored` names, when one was stored just before (msg::storedBut).
    bool load(const QString& stored = QString());
    bool write(Row& row);
    QString ridExpression() const;
    QString ridCondition() const;
    QVariant valueOf(int column, const QString& text) const;
    void appendNewRow();

    TgrobalsForm& m_g;
    GridConfig m_config;
    QList<Row> m_rows;
    int m_current = -1;
    bool m_canChange = false;
};

}  // namespace codes
