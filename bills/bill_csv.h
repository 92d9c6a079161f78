#pragma once
// The stock-in bill's CSV file ("导出数据" / "导入数据" of the bill form): the
// lines of the bill on screen written to a file, and lines read from such a
// file into the bill form's working table.
//
// The file: GB18030 (GBK) text, CR LF, the header line
// "商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注"
// and one line per bill line with its eleven values in that order.  A value
// holding a comma, a quote or a line break is quoted; numbers are their
// shortest text; an unset number is an empty value.  Reading takes GBK or
// UTF-8, quoted or not; a file of an older version whose remark holds bare
// commas gives the whole remark back.

#include <QString>
#include <QStringList>

#include "bills/kind.h"

class TgrobalsForm;

namespace bill_csv {

// The header captions and the working-table columns, in file order.
const QStringList& captions();
const QStringList& columns();

struct ExportResult {
    enum Outcome { Written, Empty, FileError, DbError };
    Outcome outcome = Written;
    int lines = 0;
    QString error;
};

// Writes every line of the working table to the file, in the order the bill
// form shows them (by its row key a2 where the table has one).
// Empty: the table has no line and no file is written.  An existing file is
// replaced only when the new one is complete.
ExportResult exportLines(TgrobalsForm& g, const QString& workTable, const QString& path);

struct ImportResult {
    enum Outcome { Imported, WrongFormat, FileError, DbError };
    Outcome outcome = Imported;
    int lines = 0;                 // lines now in the working table
    QStringList unknownGoods;      // goods codes the goods master does not hold: not imported
    QStringList badNumbers;        // goods codes of lines whose price, quantity or tax rate is not a number
    QString error;
};

// Reads the file and, only when all of it was read and its header is the
// stock-in bill's, replaces the working table's lines by the file's lines in
// one transaction.  A line is taken when its goods code is in the goods
// master and not taken already from an earlier line (letter case ignored);
// lines without goods code are passed over.  The lines keep the file's names,
// units, prices, quantities, tax rates and remarks; an empty price, quantity
// or tax rate is 0; the money of each line is computed afresh (bill::lineMoney).
// Each line's code is the bill number given; where the table has the bill
// form's row key a2, the lines are keyed in the file's order.  Anything but
// Imported leaves the working table as it was.
// With repeats every line of a goods is taken, not only its first.
ImportResult importLines(TgrobalsForm& g, const QString& workTable, const QString& path, const QString& billNumber,
                         bool repeats = false);

// ---- the bill form's buttons ---------------------------------------------------

// "导出数据": when the working table has lines, asks for the file ("csv file"
// *.csv) and writes it; "数据导出完毕" when the file was written, the reason
// when it could not be.  A cancelled dialog or a bill without lines does
// nothing.  True when the file was written.
bool out_dataBitBtnClick(TgrobalsForm& g, const QString& workTable);

// "导入数据": when the goods master holds goods and the operator confirms
// "确定要导入数据吗?" (操作提示), shows the stock-check hint, asks for the
// file and imports it.  A cancelled dialog, a file that cannot be read and a
// file of another kind ("你导入的文件的格式不正确") change nothing.  Lines of
// unknown goods or with bad numbers are named to the operator.  True when the
// working table's lines were replaced: the form then shows them and its total.
// How the button asks and answers.  The stock-in bill asks first; the
// purchase order and the industrial stock-in import at once.
struct ImportOptions {
    bool ask = true;      // the confirmation and the stock-check hint first
    bool repeats = false; // every line of a goods, not only its first
    QString done = QStringLiteral("数据导入完毕，请运行 系统维护-〉库存校验");

    // As the kind's CSV file says.
    static ImportOptions of(const bill::CsvSpec& csv);
};
bool in_dataBitBtnClick(TgrobalsForm& g, const QString& workTable, const QString& billNumber,
                        const ImportOptions& options = ImportOptions());

// Puts "导出数据" and "导入数据" of a bill kind on this file: the hooks of
// its form class (billform::hooks) export and import the bill form's working
// table, the import with the options given.
void useForBills(const QString& formClass, const ImportOptions& options = ImportOptions());
// ... as the kind's CSV file says (bill::Kind::csv).
void useForBills(const bill::Kind& kind);

// The message naming the lines that were left out (empty when none were).
QString skippedText(const ImportResult& r);

}  // namespace bill_csv
