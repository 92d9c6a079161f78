// Operators and their rights: the rights-key table, who may log in, and
// storing one operator's rights.
#include "core/rights.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/sqldb.h"

#include <QDebug>
#include <QSet>

namespace rights {

namespace {

// Plain char pointers let the table be constexpr; rightsKeys() turns the entries into QStrings.
// The order of the initialisers there must match the order of the fields here.
struct KeyText {
    const char* key;
    const char* group;
    const char* sheet;
    const char* caption;
};

// The rights keys, tab sheet by tab sheet, in the order the rights form
// stores them.
constexpr KeyText kKeys[] = {
        {"mycompany", "base", "基本资料", "本单位资料"},
        {"units", "base", "基本资料", "计量单位"},
        {"color", "base", "基本资料", "颜色资料"},
        {"department", "base", "基本资料", "部门资料"},
        {"region", "base", "基本资料", "地区资料"},
        {"ck", "base", "基本资料", "仓库资料"},
        {"wzdml", "base", "基本资料", "商品代码类"},
        {"wzdm", "base", "基本资料", "商品名称"},
        {"gfdm", "base", "基本资料", "供应商资料"},
        {"xfdm", "base", "基本资料", "客户资料"},
        {"name", "base", "基本资料", "员工资料"},
        {"sfk", "base", "基本资料", "收付款方式"},
        {"rmb", "base", "基本资料", "币种汇率"},
        {"base", "base", "基本资料", "项目选择"},
        {"wzdm_com", "base", "基本资料", "商品组合"},
        {"bom", "base", "基本资料", "产品BOM表"},
        {"base1", "base", "基本资料", "装卸码头及发货地点"},

        {"buy1", "in", "进仓管理", "采购订货单"},
        {"buy1_cx", "in", "进仓管理", "采购订货单查询"},
        {"in", "in", "进仓管理", "进仓单"},
        {"in_gy", "in", "进仓管理", "工业进仓单"},
        {"in_cx", "in", "进仓管理", "进仓单据查询"},
        {"out", "in", "进仓管理", "领料单"},
        {"out_cx", "in", "进仓管理", "领料单据查询"},
        {"turn", "in", "进仓管理", "退料单"},
        {"turn_cx", "in", "进仓管理", "退料单据查询"},
        {"bad", "in", "进仓管理", "报废单"},
        {"bad_cx", "in", "进仓管理", "报废单据查询"},
        {"chg", "in", "进仓管理", "转仓单"},
        {"chg_cx", "in", "进仓管理", "转仓单据查询"},
        {"loan", "in", "进仓管理", "借出/归还"},
        {"loan_cx", "in", "进仓管理", "借出/归还单据查询"},
        {"in_fk", "in", "进仓管理", "进仓付款"},
        {"in_fk_cx", "in", "进仓管理", "进仓付款单据查询"},
        {"togf", "in", "进仓管理", "进仓退货退款"},
        {"togf_cx", "in", "进仓管理", "进仓退货退款单据查询"},
        {"gfdm_price", "in", "进仓管理", "进仓单价查询"},
        {"in_lsz", "in", "进仓管理", "进货流水帐"},

        {"reshow", "show", "销售单", "销售订单"},
        {"reshow_cx", "show", "销售单", "销售订单据查询"},
        {"show", "show", "销售单", "销售单"},
        {"show_cx", "show", "销售单", "销售单据查询"},
        {"show_sk", "show", "销售单", "销售收款"},
        {"show_sk_cx", "show", "销售单", "销售收款单据查询"},
        {"toxf", "show", "销售单", "销售退货退款"},
        {"toxf_cx", "show", "销售单", "销售退货退款单据查询"},
        {"xfdm_price", "show", "销售单", "销售单价查询"},
        {"show_lsz", "show", "销售单", "销售流水帐"},
        {"show_ls", "show", "销售单", "超市零售"},
        {"show_xk", "show", "销售单", "现款销售"},

        {"check", "ck_zj2", "仓库/资金管理", "库存盘点"},
        {"check_cx", "ck_zj2", "仓库/资金管理", "库存盘点单据查询"},
        {"kc_mx", "ck_zj2", "仓库/资金管理", "库存明细表"},
        {"kc_name", "ck_zj2", "仓库/资金管理", "库存数量表"},
        {"kc_money", "ck_zj2", "仓库/资金管理", "库存金额表"},
        {"kc_alarm", "ck_zj2", "仓库/资金管理", "库存告警表"},
        {"zj2_in", "ck_zj2", "仓库/资金管理", "其他收入输入"},
        {"zj2_in_cx", "ck_zj2", "仓库/资金管理", "其他收入查询"},
        {"zj2_out", "ck_zj2", "仓库/资金管理", "其他支出输入"},
        {"zj2_out_cx", "ck_zj2", "仓库/资金管理", "其他支出查询"},

        {"un_fk", "tj", "统计管理", "应付款汇总"},
        {"un_sk", "tj", "统计管理", "应收款汇总"},
        {"tj_in_year", "tj", "统计管理", "进仓年统计"},
        {"tj_in_month", "tj", "统计管理", "进仓月统计"},
        {"tj_in_day", "tj", "统计管理", "进仓日统计"},
        {"tj_show_year", "tj", "统计管理", "销售年统计"},
        {"tj_show_month", "tj", "统计管理", "销售月统计"},
        {"tj_show_day", "tj", "统计管理", "销售日统计"},
        {"gfdm_mx", "tj", "统计管理", "供货明细表"},
        {"margin_xf1", "tj", "统计管理", "客户销售明细表"},
        {"margin_xf2", "tj", "统计管理", "毛利分析表"},
        {"xfdm_mx", "tj", "统计管理", "客户请款明细表"},
        {"tj_out_year", "tj", "统计管理", "领料年统计"},
        {"tj_out_month", "tj", "统计管理", "领料月统计"},
        {"tj_out_day", "tj", "统计管理", "领料日统计"},
        {"out_lsz", "tj", "统计管理", "领料流水帐"},
        {"in_fk_mx", "tj", "统计管理", "应付款明细"},
        {"show_sk_mx", "tj", "统计管理", "应收款明细"},
        {"gfdm_total", "tj", "统计管理", "进货汇总"},
        {"xfdm_total", "tj", "统计管理", "销售汇总"},
        {"tj_income_month", "tj", "统计管理", "月收入统计"},

        {"backup", "Maintenance", "维护管理", "数据备份"},
        {"restore", "Maintenance", "维护管理", "数据恢复"},
        {"combime_database", "Maintenance", "维护管理", "数据合并"},
        {"delete_code", "Maintenance", "维护管理", "系统维护工具"},
        {"delete_record", "Maintenance", "维护管理", "系统维护日志"},
        {"kc_name_all", "Maintenance", "维护管理", "库存校验"},
};

const QString kName = QStringLiteral("name");
const QString kEmpowers = QStringLiteral("empowers");

// Returns false in every case, so that a bool routine can log and leave in one statement. It logs
// what lastError() holds at that moment, so call it before anything else runs on the database.
bool failed(plat::Db& db, const QString& table)
{
    qWarning().noquote() << "database error on" << table << ":" << db.lastError();
    return false;
}

// The same for routines that return an Outcome. In storeRights() the return value is worked out
// before the transaction object is destroyed, so the log shows the error of the statement that
// failed, not one from the rollback.
Outcome failedWith(plat::Db& db, const QString& table, Outcome outcome)
{
    failed(db, table);
    return outcome;
}

}  // namespace

const QList<RightsKey>& rightsKeys()
{
    // Built on the first call and unchanged afterwards, so references and pointers to its entries
    // stay valid until the program ends.
    static const QList<RightsKey> keys = [] {
        QList<RightsKey> list;
        for (const KeyText& k : kKeys)
            list.append({QString::fromUtf8(k.key), QString::fromUtf8(k.group), QString::fromUtf8(k.sheet),
                         QString::fromUtf8(k.caption)});
        return list;
    }();
    return keys;
}

// A linear search with a case-sensitive match: "buy1" is found, "Buy1" gives nullptr. The pointer
// leads into the static list, so the caller must not delete it.
const RightsKey* rightsKey(const QString& key)
{
    for (const RightsKey& k : rightsKeys())
        if (k.key == key)
            return &k;
    return nullptr;
}

// Collects each sheet name at its first appearance in the key table, so the order of the tabs
// follows the order of kKeys. A new sheet name in the table becomes a new tab without further
// code.
QStringList rightsSheets()
{
    QStringList sheets;
    for (const RightsKey& k : rightsKeys())
        if (!sheets.contains(k.sheet))
            sheets.append(k.sheet);
    return sheets;
}

// Gives copies of the matching entries; a sheet name that is not in the table gives an empty list.
QList<RightsKey> rightsKeysOfSheet(const QString& sheet)
{
    QList<RightsKey> keys;
    for (const RightsKey& k : rightsKeys())
        if (k.sheet == sheet)
            keys.append(k);
    return keys;
}

QString entryLevel() { return QStringLiteral("录入"); }
QString queryLevel() { return QStringLiteral("查询"); }
bool isLevel(const QString& level) { return level == entryLevel() || level == queryLevel(); }

bool isSuperUser(const QString& operatorName) { return operatorName == msg::superUser(); }

// ---- who may log in --------------------------------------------------------

bool authorisedEmployees(TgrobalsForm& g, QList<Employee>* employees)
{
    // Emptied before the query, so that a failed read leaves no rows of an earlier call behind.
    employees->clear();
    QList<QSqlRecord> rows;
    // The order column is put into the text because a column name cannot be a bound parameter; the
    // value "是" is bound.
    if (!g.db().select(QStringLiteral("select code, name from name where empowers=? order by %1").arg(g.db().rowOrderColumn()),
                       {QStringLiteral("是")}, &rows))
        return failed(g.db(), kName);
    for (const QSqlRecord& r : rows)
        employees->append({r.value(0).toString(), r.value(1).toString()});
    return true;
}

bool loginFlags(TgrobalsForm& g, QList<LoginFlag>* flags)
{
    flags->clear();
    QList<QSqlRecord> rows;
    if (!g.db().select(QStringLiteral("select name, empowers from name order by %1").arg(g.db().rowOrderColumn()), {}, &rows))
        return failed(g.db(), kName);
    // A NULL in empowers arrives as an empty text, so the caller sees NULL and '' alike;
    // clearEmptyLoginFlags() treats the two alike as well.
    for (const QSqlRecord& r : rows)
        flags->append({r.value(0).toString(), r.value(1).toString()});
    return true;
}

// Checks the operator first, then the value, and only then touches the table. The row is found by
// name, not by code, so employees who share a name all get the flag.
Outcome setLoginFlag(TgrobalsForm& g, const QString& employeeName, const QString& value)
{
    if (!isSuperUser(g.get_Operator()))
        return Outcome::Refused;
    if (value != QStringLiteral("是") && value != QStringLiteral("否")) {
        // No statement has failed here, so the reason is set by hand; failedWith() then logs it
        // and the caller can read it from lastError() like a database error.
        g.db().setError(QStringLiteral("not a login flag: %1").arg(value));
        return failedWith(g.db(), kName, Outcome::Failed);
    }
    if (!g.db().exec(QStringLiteral("update name set empowers=? where name=?"), {value, employeeName}))
        return failedWith(g.db(), kName, Outcome::Failed);
    // An employee deleted meanwhile takes nothing: that is no success.
    if (g.db().lastAffected() == 0) {
        g.db().setError(QStringLiteral("no employee named %1").arg(employeeName));
        return failedWith(g.db(), kName, Outcome::Failed);
    }
    return Outcome::Saved;
}

// Finding nothing to change counts as Saved here, unlike in setLoginFlag(), since a table without
// empty flags is already in the wanted state.
Outcome clearEmptyLoginFlags(TgrobalsForm& g)
{
    if (!isSuperUser(g.get_Operator()))
        return Outcome::Refused;
    if (!g.db().exec(QStringLiteral("update name set empowers=? where empowers is null or empowers=''"), {QStringLiteral("否")}))
        return failedWith(g.db(), kName, Outcome::Failed);
    return Outcome::Saved;
}

// ---- rights of one operator and level --------------------------------------

bool toempower_temp(TgrobalsForm& g, const QString& listTable, QList<ListRow>* rows)
{
    rows->clear();
    // A table name cannot be bound either, so tableSql() supplies the form that goes into the
    // statements; an empty result means the name was not accepted, and nothing is run with it.
    const QString t = g.db().tableSql(listTable);
    if (t.isEmpty()) {
        g.db().setError(QStringLiteral("not a table name: %1").arg(listTable));
        return failed(g.db(), listTable);
    }
    QList<Employee> employees;
    if (!authorisedEmployees(g, &employees))
        return false;
    // The whole list is made in memory before the delete, so a failed read of the employees leaves
    // the list table as it was. Two authorised employees give four rows: the first one's 录入 and
    // 查询, then the second one's.
    QList<ListRow> list;
    for (const Employee& e : employees)
        for (const QString& level : {entryLevel(), queryLevel()})
            list.append({e.code, e.name, level});

    // The list table is this form's own working table: nobody else writes it.
    if (!g.db().exec(QStringLiteral("delete from %1").arg(t)))
        return failed(g.db(), listTable);
    // The caller's list is filled only after the last insert has succeeded; whenever this routine
    // returns false, *rows is empty.
    for (const ListRow& r : list)
        if (!g.db().exec(QStringLiteral("insert into %1 (code, name, empowers) values (?, ?, ?)").arg(t), {r.code, r.name, r.level}))
            return failed(g.db(), listTable);
    *rows = list;
    return true;
}

namespace {
// The rows of the list row's employee at its level: those with the name the
// rights test matches, and those stored under the employee's code.  An empty
// code names nobody, so that employees without a code keep apart.
QString employeeRows(const ListRow& row, QVariantList* binds)
{
    *binds = {row.level, row.name};
    // Binds are matched by position: level, name, then code if there is one. With an empty code
    // the condition has two marks and two binds; a code such as "007" makes it three of each.
    // Change the text and the list together.
    if (row.code.isEmpty())
        return QStringLiteral("(empowers=?) and (name=?)");
    binds->append(row.code);
    return QStringLiteral("(empowers=?) and ((name=?) or (code=?))");
}
}  // namespace

// Uses the same condition as storeRights(), so the keys shown for a row come from exactly the
// records that saving it replaces.
bool grantedKeys(TgrobalsForm& g, const ListRow& row, QStringList* keys)
{
    keys->clear();
    QVariantList binds;
    const QString where = employeeRows(row, &binds);
    QList<QSqlRecord> rows;
    // An employee can have a key twice, once under the name and once under the code; distinct
    // reduces these to one. Keys come back as stored, even those that rightsKeys() does not list.
    if (!g.db().select(QStringLiteral("select distinct menu2 from empowers where %1").arg(where), binds, &rows))
        return failed(g.db(), kEmpowers);
    for (const QSqlRecord& r : rows)
        keys->append(r.value(0).toString());
    return true;
}

Outcome storeRights(TgrobalsForm& g, const ListRow& row, const QStringList& keys)
{
    if (!isSuperUser(g.get_Operator()))
        return Outcome::Refused;
    // The level is written to the table and selects the rows to delete, so anything but the two
    // known texts is turned away before the transaction opens.
    if (!isLevel(row.level)) {
        g.db().setError(QStringLiteral("not a rights level: %1").arg(row.level));
        return failedWith(g.db(), kEmpowers, Outcome::Failed);
    }
    // A set drops repeated keys and makes the lookup in the loop below quick.
    const QSet<QString> ticked(keys.cbegin(), keys.cend());

    // From here each early return leaves without commit(), and the destruction of tx rolls the
    // work back, so the employee keeps the old rights.
    plat::Transaction tx(g.db());
    if (!tx.ok())
        return failedWith(g.db(), kEmpowers, Outcome::Failed);
    QVariantList binds;
    const QString where = employeeRows(row, &binds);
    // The delete comes first, since run after the inserts it would remove the new rows too. Its
    // failure has an Outcome of its own so that the caller can tell it from the rest.
    if (!g.db().exec(QStringLiteral("delete from empowers where %1").arg(where), binds))
        return failedWith(g.db(), kEmpowers, Outcome::DeleteFailed);
    // One row per key: with the old rows gone, no (name, key, level) can
    // be stored twice.
    for (const RightsKey& k : rightsKeys()) {
        // Walking the table instead of the given keys fixes the order and drops unknown keys:
        // "bom", "units", "xyz" are stored as units, then bom. An empty list stores nothing, which
        // withdraws every right at this level.
        if (!ticked.contains(k.key))
            continue;
        if (!g.db().exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values (?, ?, ?, ?, ?)"),
                         {row.code, row.name, k.group, k.key, row.level}))
            return failedWith(g.db(), kEmpowers, Outcome::Failed);
    }
    // Saved is reported only once the commit has succeeded; until then the delete and the inserts
    // are provisional.
    if (!tx.commit())
        return failedWith(g.db(), kEmpowers, Outcome::Failed);
    return Outcome::Saved;
}

}  // namespace rights
