#pragma once
// Clearing the database: the bills, payments, sales orders and stock
// (keeping the master data), or the master data too; purchase orders and
// other income and expense stay in either.  A safety copy of the whole database is
// written once the operator confirmed, before anything is emptied.

#include <QString>

class TgrobalsForm;

namespace clearing {

enum class Depth {
    KeepMasterData,  // "清空部分数据库，保留基本数据"
    Everything,      // "清空全部数据库"
};

// The press of a depth's button: the question (Cancel: nothing), the
// safety copy "dunov" + yyyyMMdd-HHmmss + "-clear" in `folder` (it failing:
// "数据库备份出错: " + the reason, nothing emptied), the tables emptied in
// one transaction, "已经清空数据库".  True when emptied; *copy receives the
// safety copy's path.
bool clear(TgrobalsForm& g, Depth depth, const QString& folder, QString* copy = nullptr);

}  // namespace clearing
