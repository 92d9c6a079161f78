#pragma once
// The gross margin reports' world: goods of two categories, two customers
// (one with a comma in its name), the own company, and sales lines, their
// headers, returns and stock-in lines written as the bills store them.

#include "bill_fixture.h"
#include "listing/list.h"
#include "report_world.h"
#include "reports/margin.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace margintest {

inline const QDate kFrom{2024, 3, 1};
inline const QDate kTo{2024, 3, 31};
inline const QDate kDay{2024, 3, 15};
inline const QString kEast = QStringLiteral("东方商行");
inline const QString kWest = QStringLiteral("西城,商店");

// G1 螺丝 (M6, 个, 五金, reference price 9), G2 垫圈 (D8, 片, 五金, no
// reference price), G3 胶水 (50%, 瓶, 化工, reference price 6); the
// customers K001 东方商行 and K002 "西城,商店"; the own unit 本公司 and the
// own company's details.
bool seedWorld(TestDb& t);

// A stock-in line of the goods: quantity and money with tax.
bool stockIn(TestDb& t, const QString& goods, double num, double money);

// A sales bill's header (show_name) or a return's (toxf_name): customer and
// salesperson, null where empty.
bool header(TestDb& t, bool ret, const QString& code, const QDate& date, const QString& customer, const QString& salesperson);

// A line of a sale (show_all) or a return (toxf_all), positive as stored:
// quantity, price, discount (null where invalid), money, sub-kind (null where
// empty: a weight bill's line).
struct Line {
    QString code;
    QString goods;
    double num = 0;
    double money = 0;
    QDate date = kDay;
    QVariant rate = 100.0;
    QString type1 = QStringLiteral("销售");
};
bool line(TestDb& t, bool ret, const Line& l);

// The groupings' world: bills S1 (K001, 张三: G1 2 for 30, G2 4 for 10), S2
// (K002, 李四: g1 1 for 15, G3 2 for 16), S3 (no customer, no salesperson:
// G2 2 for 5) and the return R1 (K001, 张三: G1 1 for 15), all on 15 March;
// stock-in prices G1 10, G2 1.5, G3 5.
bool groupingWorld(TestDb& t);

// The analysis' criteria in a mode.
listing::Criteria analysis(margin::Mode mode, const QString& find = QString(), const QString& cost = margin::kAverageCost,
                           const QDate& from = kFrom, const QDate& to = kTo);
// The customer summary's criteria.
listing::Criteria customer(const QString& name, const QString& code, const QDate& from = kFrom, const QDate& to = kTo);

// The CSV file the list writes of its result, as text (decoded from GBK),
// lines joined by "\n"; the header line first.
QString csvText(const listing::List& list, const QString& dir);

// The rows of a result as the file's lines, without the header.
QString csvRows(const listing::List& list, const QString& dir);

}  // namespace margintest
