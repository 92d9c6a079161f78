#pragma once
// The period statistics' world: goods, warehouses, departments and partners,
// and bills of every kind the statistics count stored by their kinds' save.

#include "bill_fixture.h"
#include "listing/list.h"
#include "report_world.h"
#include "reports/period_stats.h"

#include <QDate>
#include <QList>
#include <QString>

namespace statstest {

inline const QString kMain = QStringLiteral("总仓");
inline const QString kBranch = QStringLiteral("分仓");
inline const QString kSalesDept = QStringLiteral("销售部");
inline const QString kOtherDept = QStringLiteral("工程部");

// Goods G1 螺丝 (M6, 个), G2 "螺母,大号" (a comma in its name; M8, 个), G3
// 垫圈 (D8, 片); warehouses 总仓 and 分仓; departments 销售部 and 工程部
// with a handler each; the supplier C00001 and the customer K001; the own
// unit 本公司 and the own company's details.
bool seedWorld(TestDb& t);

// A line: goods, quantity, price and tax rate (percent).
using Line = reportworld::Line;

// The kinds a statistic reads, by their tables' names: "in", "in_gy",
// "out", "turn", "show", "show_xk", "show_ls", "show_tie", "toxf".
// A bill of that kind stored by its save on `date` into `store` for
// `department`; false, with a warning, when it was not stored.
bool save(TestDb& t, const QString& kind, const QDate& date, const QList<Line>& lines, const QString& store = kMain,
          const QString& department = kSalesDept);

// The criteria of a run: a day form's day, or the year and month boxes'
// texts; the warehouse; the department (sales by month); the returns choice.
listing::Criteria criteria(period_stats::Period period, const QDate& day, const QString& store = period_stats::kAllStores,
                           const QString& department = period_stats::kAllDepartments, bool returns = true);
listing::Criteria boxes(const QString& year, const QString& month, const QString& store = period_stats::kAllStores);

// The CSV file the list writes of its result, as text (decoded from GBK),
// lines joined by "\n"; the header line first.
QString csvText(const listing::List& list, const QString& dir);

}  // namespace statstest
