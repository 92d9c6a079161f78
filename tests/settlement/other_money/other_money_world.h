#pragma once
// The world of the other income and expense tests: two departments with
// their staff, the own unit, and stored entries written straight into the
// sides' tables (their names written out here, so that a side reading
// another table or column is caught).
#include "bill_fixture.h"
#include "settlement/other_money.h"
#include "settlement/other_money_queries.h"

#include <QtTest>

namespace omtest {

using namespace ptest;

struct SideNames {
    QString table, amount;
    const other_money::Side& (*side)();
    const listing::Spec& (*query)();
    QString entryMenu, queryMenu;    // the main menu's items
    QString entryOpener, queryOpener;
    QString entryKey, queryKey;      // rights keys
    QString badAmount;
    QString totalBox, otherBox;
};

inline const SideNames& sideOf(const QString& name)
{
    static const SideNames income{QStringLiteral("zj2_in_all"), QStringLiteral("in_money"), &other_money::incomeSide,
                                  &other_money::incomeQuery, QStringLiteral("资金管理|其它收入输入"),
                                  QStringLiteral("资金管理|其它收入查询"), QStringLiteral("zj2_in1"), QStringLiteral("zj2_in_cx1"),
                                  QStringLiteral("zj2_in"), QStringLiteral("zj2_in_cx"), QStringLiteral("请输入正确的收入金额"),
                                  QStringLiteral("all_inEdit"), QStringLiteral("all_outEdit")};
    static const SideNames expense{QStringLiteral("zj2_out_all"), QStringLiteral("out_money"), &other_money::expenseSide,
                                   &other_money::expenseQuery, QStringLiteral("资金管理|其它支出输入"),
                                   QStringLiteral("资金管理|其它支出查询"), QStringLiteral("zj2_out1"), QStringLiteral("zj2_out_cx1"),
                                   QStringLiteral("zj2_out"), QStringLiteral("zj2_out_cx"), QStringLiteral("请输入正确的支出金额"),
                                   QStringLiteral("all_outEdit"), QStringLiteral("all_inEdit")};
    return name == u"income" ? income : expense;
}

inline const QStringList kSides = {QStringLiteral("income"), QStringLiteral("expense")};

// 财务部 with 张三 and 李四, 工程部 with 王五; the own unit 本公司.
inline bool seedWorld(TestDb& t)
{
    MasterData m;
    m.departments = {{QStringLiteral("财务部"), QStringLiteral("cw")}, {QStringLiteral("工程部"), QStringLiteral("gc")}};
    m.staff = {{QStringLiteral("张三"), QStringLiteral("财务部")}, {QStringLiteral("李四"), QStringLiteral("财务部")},
               {QStringLiteral("王五"), QStringLiteral("工程部")}};
    m.ownUnit = QStringLiteral("本公司");
    return seed(t, m);
}

struct Stored {
    QString code;
    QDate day;
    QString brief = QStringLiteral("房租");
    double amount = 100;
    QString department = QStringLiteral("财务部");
    QString handler = QStringLiteral("张三");
    QString remarks;
};

inline bool store(TestDb& t, const SideNames& s, const Stored& e)
{
    return t.exec(QStringLiteral("insert into %1 (date1, department, brief, code1, %2, name1, remarks) values (?, ?, ?, ?, ?, ?, ?)")
                      .arg(s.table, s.amount),
                  {e.day, e.department, e.brief, e.code, e.amount, e.handler, e.remarks});
}

// The stored entries as "code day brief amount", by number.
inline QStringList storedRows(TestDb& t, const SideNames& s)
{
    QList<QSqlRecord> rows;
    if (!t.db().select(QStringLiteral("select code1, date1, brief, %1 from %2 order by code1").arg(s.amount, s.table), {}, &rows))
        return {QStringLiteral("failed")};
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.value(0).toString(), plat::toDate(r.value(1)).toString(QStringLiteral("yyyy-MM-dd")), r.value(2).toString())
                   .arg(r.value(3).toDouble());
    return out;
}

// The codes of an entry's day list.
inline QStringList dayCodes(const other_money::Entry& e)
{
    QStringList out;
    for (qsizetype r = 0; r < e.dayRows().size(); ++r)
        out << e.dayRows().value(r, QStringLiteral("code1")).toString();
    return out;
}

}  // namespace omtest
