#pragma once
// The picker: a paged list over one table in which the operator ticks rows
// (or takes the current row) and hands their codes back to the form that
// opened it.  The goods picker, the supplier and customer pickers and the
// BOM pickers are configurations of it.  This is the logic without a window;
// ui/picker_form.h shows it.
//
// The hand-back: small files in the working directory, GB18030 (GBK) text,
// one value a line, CR LF line ends, always rewritten whole.
//   code.txt   the chosen codes, in the list's row order; empty = nothing chosen
//   code1.txt  one line: the warehouse whose stock a picker shows (may be empty)

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TgrobalsForm;

namespace picker {

// ---- the hand-back files ------------------------------------------------------

QString handBackFile();   // code.txt in the working directory
QString warehouseFile();  // code1.txt in the working directory

// Lines as the hand-back files hold them: GB18030, each line ended by CR LF.
QByteArray encodeLines(const QStringList& lines);
// The text of a hand-back file.  GB18030; a file that starts with a UTF-8
// byte-order mark, or that is UTF-8 holding characters GBK text cannot form
// in that way (written by an older version), is read as UTF-8.
QString decodeText(const QByteArray& bytes);

// Empties code.txt when it exists (a missing file stays missing).  False when
// the file could not be emptied; *error says why.
bool clearHandBack(QString* error = nullptr);
// Rewrites code.txt with the codes, one per line.
bool writeHandBack(const QStringList& codes, QString* error = nullptr);
// The codes in code.txt, empty lines left out.  Empty when nothing was chosen
// or the file is missing.
QStringList readHandBack();
// Rewrites code1.txt with one line, the warehouse (empty for a form without
// one).  Bill forms call it just before they open the goods picker.
bool writeCodeFile1(const QString& warehouse);
// The first line of code1.txt; the file is made empty when it is missing.
// False when it could neither be read nor made.
bool readCodeFile1(QString* warehouse, QString* error = nullptr);

// The message shown when a hand-back file cannot be read or written.
QString fileErrorText(const QString& detail);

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
