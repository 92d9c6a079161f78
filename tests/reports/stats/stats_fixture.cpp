/*
 * Builds the data and the query criteria for tests of the period statistics. seedWorld has to come
 * before save, because the bills name its staff, departments, warehouses and customer. The
 * criteria then go to a list, whose result csvText returns as text.
 */
#include "stats_fixture.h"

#include <QDir>

namespace statstest {

bool seedWorld(TestDb& t)
{
    reportworld::World w;
    w.departments = {{kSalesDept, QStringLiteral("xs")}, {kOtherDept, QStringLiteral("gc")}};
    w.staff = {{QStringLiteral("张三"), kSalesDept}, {QStringLiteral("王五"), kOtherDept}};
    w.stores = {kMain, kBranch};
    w.suppliers = {{QStringLiteral("C00001"), QStringLiteral("华南五金"), {}, {}, {}, {}}};
    w.customers = {{QStringLiteral("K001"), QStringLiteral("东方商行")}};
    return reportworld::seed(t, w);
}

bool save(TestDb& t, const QString& kindName, const QDate& date, const QList<Line>& lines, const QString& store,
          const QString& department)
{
    // Counts on through the whole run, across databases, so no bill number repeats: TJ00001,
    // TJ00002 and so on.
    static int next = 0;
    // The handler must fit the department seeded for him: 王五 for 工程部, 张三 otherwise.
    QVariantMap header{{QStringLiteral("name1"), department == kOtherDept ? QStringLiteral("王五") : QStringLiteral("张三")}};
    if (kindName.startsWith(u"show") || kindName == u"toxf")
        header.insert(QStringLiteral("xfdm"), QStringLiteral("K001"));
    return reportworld::saveBill(t, kindName, QStringLiteral("TJ%1").arg(++next, 5, 10, QChar(u'0')), date, store, department, lines,
                                 header);
}

listing::Criteria criteria(period_stats::Period period, const QDate& day, const QString& store, const QString& department,
                           bool returns)
{
    listing::Criteria c;
    c.from = c.to = day;
    // A day is given by the dates alone. For 5 March 2024 a month adds year "2024" and month "3",
    // without a leading zero; other periods add just the year.
    if (period != period_stats::Period::Day)
        c.set(QStringLiteral("year"), QString::number(day.year()));
    if (period == period_stats::Period::Month)
        c.set(QStringLiteral("month"), QString::number(day.month()));
    c.set(QStringLiteral("store"), store);
    c.set(QStringLiteral("department"), department);
    c.set(QStringLiteral("toxf"), returns ? period_stats::kWithReturns : period_stats::kWithoutReturns);
    return c;
}

listing::Criteria boxes(const QString& year, const QString& month, const QString& store)
{
    // The texts go in unchanged and the dates stay unset, so a test can pass whatever a user might
    // leave in the boxes.
    listing::Criteria c;
    c.set(QStringLiteral("year"), year);
    c.set(QStringLiteral("month"), month);
    c.set(QStringLiteral("store"), store);
    c.set(QStringLiteral("department"), period_stats::kAllDepartments);
    c.set(QStringLiteral("toxf"), period_stats::kWithReturns);
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    return reportworld::csvText(list, QDir(dir).filePath(QStringLiteral("stats.csv")));
}

}  // namespace statstest
