#pragma once
// The retail tests' shop: the department 门店 (short code md), the
// warehouse 总仓 stocked plenty, the customer 东方商行 with member card
// 8888, the receipt lists, and goods with barcodes: A01 可乐 at 2.5 (no
// discount set, barcode 6901), B01 薯片 at 10 with 90%, the goods 6901
// (a code equal to A01's barcode), D01 whose barcode 69011234 starts with
// that code, and three goods at 0.125.
#include "sales/show_ls_bill.h"
#include "bill_fixture.h"

#include <QtTest>

namespace rtest {

inline const QString kDept = QStringLiteral("门店");
inline const QString kStore = QStringLiteral("总仓");

inline void seed(TestDb& t)
{
    QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values (?, 'md')"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}));
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, card) values ('K001', '东方商行', '8888'), ('K002', '零散客户', null)")));
    QVERIFY(t.exec(QStringLiteral("insert into base (sk_type) values ('现金收款')")));
    QVERIFY(t.exec(QStringLiteral("insert into sfk (sfk_name, bank_name) values ('现金', '前台')")));
    QVERIFY(t.exec(QStringLiteral("insert into userunit (userunit, username) values ('样本超市', '登录前的人')")));
    QVERIFY(t.exec(QStringLiteral(
        "insert into wzdm (code, name, shape, units, type, ck_show, rate_show, txm_code) values "
        "('A01', '可乐', '', '瓶', '饮料', 2.5, 0, '6901'), ('B01', '薯片', '大包', '袋', '零食', 10, 90, '6902'), "
        "('6901', '口香糖', '', '条', '零食', 1, null, '7001'), ('D01', '矿泉水', '', '瓶', '饮料', 1.5, 100, '69011234'), "
        "('P1', '糖1', '', '个', '零食', 0.125, 100, null), ('P2', '糖2', '', '个', '零食', 0.125, 100, null), "
        "('P3', '糖3', '', '个', '零食', 0.125, 100, null), ('Z99', '高价货', '', '件', '杂货', 99.8, 100, '9998')")));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) select code, ?, 1000 from wzdm"), {kStore}));
}

// The till opened on the test's day with the header filled at counter 1.
inline void openTill(TestDb& t, sales::RetailBill& f, const QString& counter = QStringLiteral("1"))
{
    ptest::open(t, f);
    f.openTill();
    f.header().department = kDept;
    f.header().store = kStore;
    f.header().extra.insert(QStringLiteral("sk_lx"), QStringLiteral("现金收款"));
    f.header().extra.insert(QStringLiteral("sfk"), QStringLiteral("现金"));
    f.header().extra.insert(QStringLiteral("sk_source"), QStringLiteral("前台"));
    QVERIFY(f.cardEntered(QStringLiteral("8888")));
    QVERIFY(f.tableEditChange(counter));
    f.departmentChanged();
}

// The lines as "code:quantity@discount", in grid order.
inline QStringList linesOf(sales::RetailBill& f)
{
    QStringList out;
    for (const billform::Line& l : f.lines())
        if (!l.value(QStringLiteral("wz_code")).toString().isEmpty())
            out << QStringLiteral("%1:%2@%3")
                       .arg(l.value(QStringLiteral("wz_code")).toString())
                       .arg(l.value(QStringLiteral("wz_num")).toDouble())
                       .arg(l.value(QStringLiteral("rate")).toDouble());
    return out;
}

}  // namespace rtest
