#pragma once
// The slips' world: the department 采购部 (cg) with its handler 张三, the
// supplier C00001 华南五金 with the stock-in bills CG-2612010001 (100) and
// CG-2612020001 (50.5), the customer K00001 北方商贸 with the sales bills
// XS-2612010001 (100) and XS-2612020001 (50.5), the first of each with a
// line of 40 G1 螺丝, the payment methods 现金
// and 支票, the own unit 本公司; and a slip of either side opened by the
// superuser on the test's day.
#include "bill_fixture.h"
#include "settlement/sides.h"
#include "settlement/slip.h"

#include <QtTest>
#include <memory>

namespace slipworld {

using settlement::Side;
using settlement::SlipBill;

// The question before a slip is saved.
inline const QString kConfirm = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");

// A test's rows: one per side, its column "side" naming it.
inline void sideRows()
{
    QTest::addColumn<QString>("side");
    QTest::newRow("payment") << QStringLiteral("payment");
    QTest::newRow("receipt") << QStringLiteral("receipt");
}

inline const Side& sideNamed(const QString& name)
{
    return name == u"receipt" ? settlement::receiptSide() : settlement::paymentSide();
}

// The party of a side in this world.
inline QString partyName(const Side& s)
{
    return &s == &settlement::receiptSide() ? QStringLiteral("北方商贸") : QStringLiteral("华南五金");
}
inline QString partyCode(const Side& s)
{
    return &s == &settlement::receiptSide() ? QStringLiteral("K00001") : QStringLiteral("C00001");
}
// The two open bills of a side, in their order.
inline QStringList billsOf(const Side& s)
{
    return &s == &settlement::receiptSide() ? QStringList{QStringLiteral("XS-2612010001"), QStringLiteral("XS-2612020001")}
                                            : QStringList{QStringLiteral("CG-2612010001"), QStringLiteral("CG-2612020001")};
}

inline bool seed(TestDb& t)
{
    ptest::MasterData m = ptest::billForms();
    m.ownUnit = QStringLiteral("本公司");
    if (!ptest::seed(t, m))
        return false;
    const QStringList rows = {
        QStringLiteral("insert into xfdm (code, unitname) values ('K00001', '北方商贸')"),
        QStringLiteral("insert into sfk (sfk_name, bank_name) values ('现金', '现金—人民币'), ('支票', '工商银行')"),
        QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values ('CG-2612010001', '2026-12-01', 'C00001', 100), "
                       "('CG-2612020001', '2026-12-02', 'C00001', 50.5)"),
        QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values ('XS-2612010001', '2026-12-01', 'K00001', 100, '销售'), "
                       "('XS-2612020001', '2026-12-02', 'K00001', 50.5, '销售')"),
        QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, wz_money, tax_rate, all_money) values "
                       "('CG-2612010001', 'G1', 40, 2.5, 100, 0, 100)"),
        QStringLiteral("insert into show_all (code, wz_code, wz_num, wz_price, rate, wz_money, all_money) values "
                       "('XS-2612010001', 'G1', 40, 2.5, 100, 100, 100)"),
    };
    for (const QString& sql : rows)
        if (!t.exec(sql))
            return false;
    return true;
}

// A slip of the side as the superuser opens it on the test's day.
inline std::unique_ptr<SlipBill> openSlip(TestDb& t, const Side& s)
{
    auto f = std::make_unique<SlipBill>(t.g(), s);
    ptest::open(t, *f);
    return f;
}

// The header as the operator fills it: the department (the number follows),
// the handler, the party (the list follows).
inline void fill(SlipBill& f)
{
    f.header().department = QStringLiteral("采购部");
    f.departmentBoxChange();
    f.header().handler = QStringLiteral("张三");
    f.partnerNamed(partyName(f.side()));
}

// The key of the list row of a bill; empty when it is not listed.
inline QString rowOf(SlipBill& f, const QString& bill)
{
    for (const billform::Line& l : f.lines())
        if (l.value(QStringLiteral("code")).toString() == bill)
            return l.value(QStringLiteral("a2")).toString();
    return {};
}

// A column of the list, as text, row by row.
inline QStringList listed(SlipBill& f, const QString& column)
{
    QStringList out;
    for (const billform::Line& l : f.lines()) {
        const QVariant v = l.value(column);
        out << (v.isNull() ? QStringLiteral("-") : column == u"code" ? v.toString() : QString::number(v.toDouble()));
    }
    return out;
}

}  // namespace slipworld
