#pragma once
// The stock tests' world: warehouses, goods, lines written straight into
// the line tables (with the stock change their save would make) and the
// running stock.

#include "bill_fixture.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace stocktest {

inline const QString kMain = QStringLiteral("总仓");
inline const QString kBranch = QStringLiteral("分仓");

// Goods G1 螺丝 (M6, 个), G2 螺母 (M8, 个), G3 垫圈 (D8, 片); warehouses 总仓
// and 分仓; the department 采购部 with its handler.
bool seedWorld(TestDb& t);

// Stored lines written straight into a line table, with the stock change
// a save of them would make: `sign` at the line's warehouse (0: none), a
// transfer (table chg_all) out of outStore into store.
struct StoredLine {
    QString table;
    QString code;
    QString store;
    QString goods;
    double num = 0;
    QVariant type1;    // none: the column is not written
    double sign = 0;   // the save's sign; 0: the save moves no stock
    QString outStore;  // transfers
};
bool storeLines(TestDb& t, const StoredLine& l);

// A stock row of the goods cannot be written any more: the database
// refuses it with "refused by the test".
bool refuseStockOf(TestDb& t, const QString& goods);

// The running stock of a goods in a warehouse (0 without a row).
double stock(TestDb& t, const QString& goods, const QString& store);

}  // namespace stocktest
