#pragma once
// The sales orders' world: 销售部 (short code xs) with 赵六, the customers
// K001 东方商行 and K002 西城商店 (with address, telephone, fax and contact),
// the goods G1 螺丝 at 10 (full price, 17 %) and G2 螺母 at 2.5 (90 %,
// 13 %), the own unit 本公司, the own company and the footer text.
#include "bill_fixture.h"
#include "sales/reshow_bill.h"

#include <QtTest>

namespace order_test {

inline const QString kDept = QStringLiteral("销售部");
inline const QString kCustomerPicker = QStringLiteral("TxfdmselForm");

inline bool seedOrders(TestDb& t)
{
    ptest::MasterData m;
    m.ownUnit = QStringLiteral("本公司");
    m.company = true;
    m.footer = ptest::kFooter;
    return ptest::seed(t, m) &&
           t.exec(QStringLiteral("insert into department (department, short) values (?, 'xs')"), {kDept}) &&
           t.exec(QStringLiteral("insert into name (name, department) values ('赵六', ?)"), {kDept}) &&
           t.exec(QStringLiteral("insert into xfdm (code, unitname, address, tel, fax, name) values "
                                 "('K001', '东方商行', '北京路8号', '010-1234', '010-5678', '钱七'), "
                                 "('K002', '西城商店', null, null, null, null)")) &&
           t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, ck_show, rate_show, tax_rate_show) values "
                                 "('G1', '螺丝', 'M6', '个', 10, 0, 17), ('G2', '螺母', 'M6', '个', 2.5, 90, 13)"));
}

// The customer picker handing back `code`.
inline void pickCustomer(billform::BillForm& f, const QString& code)
{
    plat::FormStandIn picker(kCustomerPicker, ptest::handsBack({code}));
    f.partnerBitBtnClick();
}

// The header of an order of K001 by 赵六 of 销售部, its number proposed by
// the department, with a status.
inline void fillOrder(reshow::SalesOrderBill& f, const QString& status)
{
    f.header().department = kDept;
    f.departmentBoxChange();
    f.header().handler = QStringLiteral("赵六");
    pickCustomer(f, QStringLiteral("K001"));
    f.setStatus(status);
}

// 3 of G1 (30 + 5.1 tax) and 2 of G2 (4.5 + 0.58 tax): 40.18 with tax.
inline void typeTwoLines(reshow::SalesOrderBill& f)
{
    ptest::typeLine(f, QStringLiteral("G1"), 3);
    ptest::typeLine(f, QStringLiteral("G2"), 2);
}

}  // namespace order_test
