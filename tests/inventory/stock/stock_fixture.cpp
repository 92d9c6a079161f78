/*
 * Fills a test database with a few master records and with bill lines that no bill form has saved.
 * Lines go straight into their table, and the stock functions of t.g() then bring kc_name_all up
 * to date by the bill's code, so stock and lines agree as after a real save. A trigger can make
 * stock inserts fail on purpose, and the running stock is read back as a sum.
 */
#include "stock_fixture.h"

namespace stocktest {

bool seedWorld(TestDb& t)
{
    ptest::MasterData m;
    m.goods = {{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G2"), QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G3"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"), {}, {}, {}, {}}};
    m.departments = {{QStringLiteral("采购部"), QStringLiteral("cg")}};
    m.staff = {{QStringLiteral("张三"), QStringLiteral("采购部")}};
    m.stores = {kMain, kBranch};
    m.ownUnit = QStringLiteral("本公司");
    return ptest::seed(t, m);
}

bool storeLines(TestDb& t, const StoredLine& l)
{
    // A transfer line names two warehouses, so it has its own columns: `store` goes to in_store
    // and outStore to out_store.
    const bool transfer = l.table == QStringLiteral("chg_all");
    bool ok;
    if (transfer) {
        ok = t.exec(QStringLiteral("insert into chg_all (code, wz_code, wz_num, in_store, out_store) values (?, ?, ?, ?, ?)"),
                    {l.code, l.goods, l.num, l.store, l.outStore});
    } else if (l.type1.isValid()) {
        ok = t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, store, type1) values (?, ?, ?, ?, ?)").arg(l.table),
                    {l.code, l.goods, l.num, l.store, l.type1});
    } else {
        ok = t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, store) values (?, ?, ?, ?)").arg(l.table),
                    {l.code, l.goods, l.num, l.store});
    }
    if (!ok)
        return false;
    // Transfers ignore `sign`: one call handles both warehouses, always with 1.
    if (transfer)
        return t.g().cacu_kc_name_all_chg(QStringLiteral("chg_all"), QStringLiteral("in_store"), QStringLiteral("out_store"), l.code, 1);
    if (l.sign == 0)
        return true;
    // A type1 that is valid but empty is written to its column, yet its stock goes the plain way
    // below.
    if (l.type1.isValid() && !l.type1.toString().isEmpty())
        return t.g().cacu_kc_name_all2(l.table, l.code, l.store, l.sign, l.type1.toString());
    return t.g().cacu_kc_name_all1(l.table, l.code, l.store, l.sign);
}

bool refuseStockOf(TestDb& t, const QString& goods)
{
    // The goods code enters as a literal of the test's own.
    if (TestDb::backend() == plat::Backend::Sqlite)
        return t.exec(QStringLiteral("create trigger refuse before insert on kc_name_all when new.code1 = '%1' "
                                     "begin select raise(abort, 'refused by the test'); end")
                          .arg(goods));
    // PostgreSQL triggers call a function, so that is created first; SQLite takes the condition
    // and the abort in the trigger itself.
    return t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                 "if new.code1 = '%1' then raise exception 'refused by the test'; end if; "
                                 "return new; end $$")
                      .arg(goods)) &&
           t.exec(QStringLiteral("create trigger refuse before insert on kc_name_all for each row execute function refuse()"));
}

double stock(TestDb& t, const QString& goods, const QString& store)
{
    // Without a matching row sum() is null, which coalesce turns into 0.
    return t.scalar(QStringLiteral("select coalesce(sum(num), 0) from kc_name_all where code1 = ? and store = ?"), {goods, store})
        .toDouble();
}

}  // namespace stocktest
