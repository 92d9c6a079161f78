#pragma once
// A bill kind's CSV file ("导出数据" / "导入数据" of the bill form): the lines
// of the bill on screen written to a file, and lines read from such a file
// into the bill form's working table.
//
// The file (bill::CsvSpec of the kind): GB18030 (GBK) text, CR LF, the
// header line of the kind's captions and one line per bill line with the
// values of the kind's working-table columns in that order.  A value holding
// a comma, a quote or a line break is quoted; numbers are their shortest
// text; an unset number is an empty value; a text a spreadsheet would run as
// a formula has an apostrophe in front, taken off again on reading
// (plat::csvGuard).  Reading takes GBK or UTF-8, quoted or not.

#include <QString>
#include <QStringList>

#include "bills/kind.h"
#include "platform/csv.h"

class TgrobalsForm;

namespace bill_csv {

// Writes every line of the working table that holds a goods code to the
// file, in the order the bill form shows them (by its row key a2 where the
// table has one); the grid's empty entry line is left out.
// Empty: the table has no such line and no file is written.  An existing file is
// replaced only when the new one is complete.
plat::CsvResult exportLines(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable, const QString& path);

// Reads the file and, only when all of it was read, its header is the kind's
// and every line has the header's number of values, replaces the working
// table's lines by the file's lines in one transaction.  A line is taken when
// its goods code is in the goods master and, unless the kind takes repeats,
// not taken already from an earlier line (letter case ignored); lines
// without goods code are passed over.  The lines keep the file's texts and
// numbers; an empty number is 0; the columns of the kind's money rule are
// computed afresh by it, unless the kind takes them as the file has them.  Each line's code is the bill number given; where
// the table has the bill form's row key a2, the lines are keyed in the file's
// order.  Lines of unknown goods (Unknown), lines whose number is not one
// (BadValue) and, where the kind names them, repeats of a goods taken
// already (Refused) are left out, named by their code.  Anything but Done leaves the
// working table as it was.
plat::CsvResult importLines(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable, const QString& path,
                            const QString& billNumber);

// ---- the bill form's buttons ---------------------------------------------------

// "导出数据": when the working table has lines holding a goods code, asks
// for the file ("csv file" *.csv) and writes it; "数据导出完毕" when the file
// was written, the reason when it could not be.  A cancelled dialog or a bill
// without such lines (the empty entry line alone) does nothing.  True when the file was written.
bool out_dataBitBtnClick(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable);

// "导入数据": where the kind asks first (CsvSpec::ask), when the goods master
// holds goods and the operator confirms "确定要导入数据吗?" (操作提示), shows
// the stock-check hint; then asks for the file and imports it.  A cancelled
// dialog, a file that cannot be read, a damaged file and a file of another
// kind ("你导入的文件的格式不正确") change nothing.  Lines of unknown goods or
// with bad numbers are named to the operator, then the kind's closing text is
// shown.  True when the working table's lines were replaced: the form then
// shows them and its total.
bool in_dataBitBtnClick(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable, const QString& billNumber);

// The message naming the lines that were left out (empty when none were).
QString skippedText(const plat::CsvResult& r);

}  // namespace bill_csv
