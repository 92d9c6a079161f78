#pragma once
// How every CSV export and import tells the operator what came of it.

#include "platform/csv.h"

#include <QString>

namespace msg {

// "数据导入完毕：导入N条，跳过M条", the closing text of the goods, partner and
// staff imports.
QString importCounts(const plat::CsvResult& r);

// The rows left out for not having the header's number of values, by line
// (empty when there are none).
QString damagedRowsText(const plat::CsvResult& r);
// The rows left out for a number out of range ("数值超出范围"), by line.
QString outOfRangeRowsText(const plat::CsvResult& r);
// The rows the import's checks refused with a reason, one a line in file
// order: the file line, the row's code, and why ("第3行（C1）：代码重复，请输入正确的代码").
QString refusedRowsText(const plat::CsvResult& r);

// Tells the outcome: Done shows, in a hint box, the damaged rows, the rows
// of numbers out of range, the rows refused with a reason and the note given (rows the import left out for
// its own reasons), then `done` (nothing when empty); Empty shows nothing; FileError "文件读写出错: " and
// the reason; WrongFormat "你导入的文件的格式不正确"; Damaged the line and
// what is wrong there; DbError "数据库出错,恢复原来数据库".
void tellCsv(const plat::CsvResult& r, const QString& done, const QString& note = QString());
// An export's outcome: "数据导出完毕" when the file was written.
void tellExport(const plat::CsvResult& r);

}  // namespace msg
