#pragma once
// Bills of materials: for one product (a goods code) the component goods
// that make it up, each with a quantity and reference purchase and sales
// prices, kept in table bom.  The editor holds the lines of the product being
// edited on screen until they are saved, a product at a time, in one
// transaction; the same lines can be saved under another product to copy a
// list.

#include "masterdata/record_editor.h"
#include "platform/csv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TgrobalsForm;

namespace bom {

struct Line {
    QString wz_code;
    QString wz_name;
    QString wz_type;
    QString wz_unit;
    double wz_num = 0;
    double in_price = 0;
    double in_money = 0;
    double show_price = 0;
    double show_money = 0;
    QString remark;
};

// The grid's columns, in order.
enum Column { WzCode, WzName, WzType, WzUnit, WzNum, InPrice, InMoney, ShowPrice, ShowMoney, ColumnCount };
const QStringList& columnTitles();
QString cellText(const Line& line, int column);

// quantity x price, to the cent (half to even): 3 x 0.125 = 0.38, 1 x 0.125 = 0.12
double lineMoney(double quantity, double price);

// ---- the CSV file -------------------------------------------------------------------
QStringList csvHeader();
plat::CsvRow csvRow(const Line& line);
// A file row of the header's ten values in the export's order.  Empty
// numbers are 0.  Nothing when the row is taken into *line, else why it is
// not: BadValue when a number is not a number, OutOfRange when a number is
// out of the range the program takes.
std::optional<plat::CsvSkip::Reason> fromCsvRow(const QStringList& values, Line* line);

// ---- stored lists -----------------------------------------------------------------
// The stored lines of a product in the order they were saved; with `shown`,
// also their stored values as a save of the product expects them.
bool loadLines(TgrobalsForm& g, const QString& product, QList<Line>* lines, recedit::Shown* shown = nullptr);
// Replaces the product's stored lines by these, in one transaction.  With
// `shown` (from loadLines), only while the product's stored lines are still
// those: else nothing is stored and the outcome is Changed, or Missing when
// none is left; once saved, *shown holds the lines as stored.  Saved, or
// Failed when a statement failed.
recedit::WriteOutcome saveLines(TgrobalsForm& g, const QString& product, const QList<Line>& lines,
                                recedit::Shown* shown = nullptr);
// Deletes the product's stored lines in one transaction.
bool deleteProduct(TgrobalsForm& g, const QString& product);
// Every product that has a bill of materials, by code.
bool productCodes(TgrobalsForm& g, QStringList* codes);
// The goods' name and shape (规格) as the product boxes show them
// ("name   shape"); empty when the goods is not known.
QString productName(TgrobalsForm& g, const QString& code, bool* known = nullptr);
// The product's remark: that of its first stored line.
QString productRemark(TgrobalsForm& g, const QString& code);
// The own company name + "产品BOM表".
QString printTitle(TgrobalsForm& g);

// ---- the editor -------------------------------------------------------------------

class BomEditor {
public:
    explicit BomEditor(TgrobalsForm& g);

    TgrobalsForm& g() { return m_g; }

    // The source product (the one edited) and the target product (a copy's).
    QString wzdmEdit, wzmcEdit, remarksEdit;
    QString wzdm_newEdit, wzmc_newEdit, remarks_newEdit;
    // A code box is read-only once it names a known goods.
    bool sourceLocked = false;
    bool targetLocked = false;

    // Rights: the superuser and holders of "录入" on "bom" save, add and
    // delete lines and delete a bill of materials.
    bool canChange() const { return m_canChange; }
    bool ok1Enabled() const { return m_canChange && !wzdmEdit.isEmpty(); }

    const QList<Line>& lines() const { return m_lines; }
    int currentLine() const { return m_current; }
    void setCurrentLine(int line);
    const QStringList& products() const { return m_products; }
    int productIndex() const { return m_productIndex; }

    // Rights, the product list read, the first product shown.
    bool FormActivate();
    // The source code box typed: a code loads that product's stored lines.
    void wzdmEditChange(const QString& code);
    void wzdm_newEditChange(const QString& code);
    // "选择" beside the source / the target product: the goods picker.
    void select1BitBtnClick();
    void selectBitBtnClick();
    // A double click on the grid: components chosen with the goods picker.
    void DBGrid1DblClick();
    // "增加部件": an empty line at the end.
    bool addBitBtnClick();
    // Typing into a cell.  Quantity and prices take numbers and give the
    // line's amounts; a component code fills the line from the goods.  False
    // when refused (the operator has been told).
    bool setCell(int line, int column, const QString& text);
    // "删除部件": the current line.
    bool deleteBitBtnClick();
    // "原商品存盘" / "新商品存盘".  A product's stored list that another
    // workstation changed since it was loaded is not written over (nor the
    // source product's by a copy onto it): the operator is told and the
    // lines stay on screen.  True when saved.
    bool ok1();
    bool ok2();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    // "增加一张单": empty source product and lines.
    void appendBitBtnClick();
    // "删除本单": after the confirmation, the source product's stored list.
    bool deleteBitBtn1Click();
    // Before "打印": there must be lines; unsaved lines of a product are
    // saved first.  True when the list may be printed.
    bool beforePrint();
    // "导出数据" / "导入数据" with the chosen file; the operator is told the
    // outcome.  The import takes the whole file or nothing: a damaged file
    // or a number that is not one leaves the lines on screen as they were.
    bool exportCsv(const QString& path);
    bool importCsv(const QString& path);
    // The lines that name a component: what saving, printing and exporting take.
    QList<Line> linesWithCode() const;

private:
    void showSource(const QString& code);
    void loadSource();
    bool save(const QString& product, const QList<Line>& lines);
    bool showGoodsPicker();
    bool holds(const QString& code, int except = -1) const;
    void fillFromGoods(Line& line);

    TgrobalsForm& m_g;
    bool m_canChange = false;
    QList<Line> m_lines;
    int m_current = -1;
    QStringList m_products;
    int m_productIndex = -1;
    // The stored lines of the source product as they were loaded.
    QString m_shownProduct;
    recedit::Shown m_shown;
};

}  // namespace bom
