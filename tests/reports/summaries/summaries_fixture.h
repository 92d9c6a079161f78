#pragma once
// The summaries' world: goods, a warehouse, two suppliers and two
// customers, and bills stored by their kinds' save.

#include "bill_fixture.h"
#include "listing/list.h"
#include "report_world.h"
#include "reports/party_summaries.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sumtest {

inline const QString kStore = QStringLiteral("总仓");

// Goods G1 螺丝 (M6, 个), G2 "螺母,大号" (a comma in its name; M8, 个), G3
// 垫圈 (D8, 片); the warehouse 总仓; the department 销售部 with 张三; the
// suppliers C00001 华南五金 and C00002 "东北,机电"; the customers K001
// 东方商行 and K002 西方商行; the own unit 本公司 and the own company's details.
bool seedWorld(TestDb& t);

// A line: goods, quantity, price and tax rate (percent).
using Line = reportworld::Line;

// A bill of a kind ("in", "in_gy", "togf", "show", "show_xk", "show_ls",
// "show_tie", "toxf") of `party` (the supplier or customer code) stored by
// its save on `date`; its number, or empty (with a warning) when it was
// not stored.
QString save(TestDb& t, const QString& kind, const QDate& date, const QList<Line>& lines, const QString& party);

// The criteria of a run: the range and the party box's text (detail lists).
listing::Criteria criteria(const QDate& from, const QDate& to, const QString& party = QString());

// The CSV file the list writes of its result, as text (decoded from GBK),
// lines joined by "\n"; the header line first (alone for an empty result).
QString csvText(const listing::List& list, const QString& dir);

}  // namespace sumtest
