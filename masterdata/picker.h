#pragma once
// The picker: a paged list over one table in which the operator ticks rows
// (or takes the current row) and hands their codes back to the form that
// opened it.  The goods picker, the supplier and customer pickers and the
// BOM pickers are configurations of it.  This is the logic without a window;
// ui/picker_form.h shows it.  The codes go back through the hand-back files
// of core/hand_back.h.

#include "core/hand_back.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TgrobalsForm;

namespace picker {

// ---- configuration ----------------------------------------------------------------

struct Column {
    QString field;    // the table's column; for the stock column the column holding the goods code
    QString caption;
    int width = 0;
    bool stock = false;  // the running stock of the goods in the warehouse of code1.txt
};

struct Config {
    QString caption;                // the window caption
    QString table;                  // may be a working table "#T..."
    QString keyColumn;              // the code handed back
    QString orderColumn;            // the list's order
    QList<Column> columns;          // the grid's columns after the tick column
    QStringList findColumns;        // the find box matches any of them
    // The category box: its items come from categoryTable.categoryNameColumn;
    // choosing one lists the rows whose categoryColumn holds it.  No box when
    // categoryColumn is empty.
    QString categoryLabel;
    QString categoryColumn;
    QString categoryTable;
    QString categoryNameColumn;
    bool multiple = true;           // ticks; otherwise the current row is the answer
    int pageSize = 30;              // 0: everything on one page
    QString nothingChosen;          // "确定" without a tick
    QString addForm;                // the quick-add form "增加" shows; empty: "增加" only closes
};

// The goods: table wzdm, 30 goods a page, stock of the code1.txt warehouse,
// quick-add TWzdm_addform.
Config goodsConfig();

// ---- the picker ----------------------------------------------------------------------

class Picker {
public:
    Picker(TgrobalsForm& g, Config config);

    const Config& config() const { return m_config; }
    TgrobalsForm& g() { return m_g; }

    // Every selection is further restricted to rows whose column holds the
    // value (a BOM picker: the components of one product).  An empty column
    // lifts it.
    void setFilter(const QString& column, const QVariant& value);

    // ---- opening and selections --------------------------------------------
    // Empties code.txt and lists all rows, page 1, no ticks.  False when the
    // file or the statement failed (the operator has been told).
    bool open();
    bool selectAll();
    // The rows of one category.
    bool selectCategory(const QString& name);
    // The rows whose find columns contain the text, letter case ignored; the
    // text is matched literally.  An empty text keeps the list and its page.
    bool find(const QString& text);
    // The category box's items: the non-empty names, or those that contain
    // the typed text; each name once, in the table's row order.
    QStringList categoryItems(const QString& typed);

    // ---- paging ---------------------------------------------------------------
    int count() const { return int(m_rows.size()); }
    // count div pageSize + 1 (so a count that is a multiple of the page size
    // has an empty last page)
    int pageCount() const;
    int page() const { return m_page; }
    QString pageAllText() const;  // "共N页"
    QString pageNowText() const;  // "第N页"
    // "下一页" / "上一页": the next or previous page; at the ends and on an
    // empty list the operator is told and nothing changes (false).
    bool next();
    bool prior();

    // ---- the page on screen ---------------------------------------------------
    // Grid rows of a page (pageSize, or every row when the picker does not page).
    int rowsPerPage() const;
    // Rows of the list on the page shown (the rest of the grid is blank).
    int rowsShown() const;
    // The text of a grid row's column (index into config().columns); blank
    // rows give empty texts.
    QString cell(int row, int column) const;
    QStringList rowTexts(int row) const;
    QString code(int row) const;  // the key of a grid row, empty for a blank row

    bool ticked(int row) const;
    void toggle(int row);
    void tickAll();    // "全选": every grid row, blank rows included
    void untickAll();  // "全不选"
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // ---- answers ---------------------------------------------------------------
    // "确定": writes the codes of the ticked rows that have one (one picker:
    // the current row's code) to code.txt.  False, and the picker stays open,
    // when nothing is ticked or the file failed (the operator has been told).
    bool ok();
    // "增加": shows the quick-add form, which writes the code it saved to
    // code.txt itself.  False when the form is not available (the operator
    // has been told) and the picker stays open.
    bool add();

private:
    struct Row {
        QString key;
        QStringList texts;   // one per configured column (stock filled per page)
        QString stockCode;   // the goods code of the stock column
    };

    bool load(const QString& where, const QVariantList& binds);
    void showPage(int page);
    QString stockText(const QString& goodsCode, const QString& warehouse);
    int firstRowOfPage() const;

    TgrobalsForm& m_g;
    Config m_config;
    QString m_filterColumn;
    QVariant m_filterValue;
    QList<Row> m_rows;
    QStringList m_stock;   // stock texts of the rows on the page shown
    QList<bool> m_ticks;   // one per grid row
    int m_page = 1;
    int m_current = 0;
};

}  // namespace picker
