/*
 * Queries the stored stock-in bills into working tables and reads those back for the grids, the
 * totals and the list's printout. query_in_cx1 fills the list table from in_name, in_alltoin fills
 * the line table from in_all for one bill number, and the reading functions see just what these
 * two left behind, so the filling has to come first. Both tables are emptied before they are
 * refilled. A database failure is logged through failed and reported by the return value, except
 * in pickedSupplier, which gives an empty name.
 */
#include "purchasing/stockin_query.h"

#include "core/grobals.h"
#include "core/money.h"
#include "masterdata/picker.h"
#include "platform/sqldb.h"

#include <QDebug>

namespace stockin_query {

namespace {

// The result is false on purpose, so that callers can write "return failed(...)" or "return call
// || failed(...)". It logs the connection's last error, so call it before another statement can
// replace that text.
bool failed(TgrobalsForm& g, const QString& table)
{
    qWarning().noquote() << "database error on" << table << ":" << g.db().lastError();
    return false;
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

}  // namespace

// *count is set to 0 first and gets the number of inserted rows only on success. The list table is
// cleared before the filters are worked out, so a later failure does not bring the former list
// back.
bool query_in_cx1(TgrobalsForm& g, const QString& listTable, const Criteria& c, int* count)
{
    plat::Db& db = g.db();
    *count = 0;
    // A table name cannot be bound as a value and goes into the SQL text, so it passes through
    // tableSql first; an empty result means it was refused, and no statement is run with it.
    const QString list = db.tableSql(listTable);
    if (list.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1").arg(listTable));
        return failed(g, listTable);
    }
    if (!g.db_clear(listTable))
        return failed(g, listTable);

    // Both days included, whatever time of day a date carries.
    QString where = QStringLiteral("h.date1 >= ? and h.date1 < ?");
    // The upper bound is the day after the last one, exclusive: for the 1st to the 31st, a bill
    // dated the 31st at 17:45 is still below midnight of the next 1st. Placeholders are
    // positional, so each condition added below must append its value in the same order.
    QVariantList binds = {c.from, c.to.addDays(1)};
    if (c.bySupplier && !c.supplier.isEmpty()) {
        QVariant exact;
        if (!db.scalar(QStringLiteral("select count(*) from gfdm where unitname=?"), {c.supplier}, &exact))
            return failed(g, QStringLiteral("gfdm"));
        // An exact name wins over a partial match: if a supplier is called "AB", typing "AB" does
        // not also list the bills of "AB Trading". Several suppliers with the same name are all
        // taken, since the condition is on a set of codes.
        if (exact.toInt() > 0) {
            where += QStringLiteral(" and h.gfdm in (select s.code from gfdm s where s.unitname=?)");
            binds << c.supplier;
        } else {
            // The box's hint: a part of the name finds the supplier.
            where += QStringLiteral(" and h.gfdm in (select s.code from gfdm s where upper(s.unitname) like ? escape '\\')");
            // Both sides are upper-cased, so "ab" becomes the pattern %AB%. The typed text is
            // escaped so that a % or _ in it counts as an ordinary character.
            binds << u'%' + plat::likeEscape(c.supplier.toUpper()) + u'%';
        }
    }
    if (c.byStore && !c.store.isEmpty()) {
        where += QStringLiteral(" and h.store=?");
        binds << c.store;
    }
    if (c.byDepartment && !c.department.isEmpty()) {
        where += QStringLiteral(" and h.department=?");
        binds << c.department;
    }
    // The handler hangs on the department's switch: with byDepartment off it is ignored, and with
    // it on it narrows the list even when no department is chosen.
    if (c.byDepartment && !c.handler.isEmpty()) {
        where += QStringLiteral(" and h.name1=?");
        binds << c.handler;
    }
    // The supplier's name comes from a subquery limited to one row, so a code found twice in gfdm
    // does not double the bill, and a bill whose code is not found stays listed without a name.
    const QString sql = QStringLiteral("insert into %1 (code, date1, store, gfmc, name1, department, money1) "
                                       "select h.code, h.date1, h.store, (select s.unitname from gfdm s where s.code = h.gfdm limit 1), "
                                       "h.name1, h.department, h.all_money from in_name h where %2 order by h.code")
                            .arg(list, where);
    if (!db.exec(sql, binds))
        return failed(g, listTable);
    *count = db.lastAffected();
    return true;
}

bool listRows(TgrobalsForm& g, const QString& listTable, QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    const QString list = db.tableSql(listTable);
    if (list.isEmpty() ||
        !db.select(QStringLiteral("select code, date1, store, gfmc, money1, department, name1 from %1 order by code, %2")
                       .arg(list, db.rowOrderColumn()),
                   {}, rows))
        return failed(g, listTable);
    return true;
}

// A number without stored lines leaves the table empty and is no failure. The insert copies goods
// codes but no names, types or units; towzdm works from wz_code and therefore runs after the rows
// are in.
bool in_alltoin(TgrobalsForm& g, const QString& lineTable, const QString& number)
{
    plat::Db& db = g.db();
    const QString lines = db.tableSql(lineTable);
    if (lines.isEmpty() || !g.db_clear(lineTable))
        return failed(g, lineTable);
    if (!db.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, wz_price, wz_money, tax_rate, tax_money, all_money, remark) "
                                "select code, wz_code, wz_num, wz_price, wz_money, tax_rate, tax_money, all_money, remark "
                                "from in_all where code=? order by %2")
                     .arg(lines, db.rowOrderColumn()),
                 {number}))
        return failed(g, lineTable);
    return g.towzdm(lineTable, QStringLiteral("wz_code")) || failed(g, lineTable);
}

bool lineRows(TgrobalsForm& g, const QString& lineTable, QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    const QString lines = db.tableSql(lineTable);
    if (lines.isEmpty() || !db.select(QStringLiteral("select * from %1 order by %2").arg(lines, db.rowOrderColumn()), {}, rows))
        return failed(g, lineTable);
    return true;
}

// The first sum covers the whole list, the other two only the bill whose lines are loaded at the
// moment. One failed sum gives no totals at all rather than a partial set.
std::optional<Totals> all_money11(TgrobalsForm& g, const QString& listTable, const QString& lineTable)
{
    const std::optional<double> all = g.All_money1(listTable, QStringLiteral("money1"));
    const std::optional<double> money = g.All_money1(lineTable, QStringLiteral("all_money"));
    const std::optional<double> quantity = g.All_money1(lineTable, QStringLiteral("wz_num"));
    if (!all || !money || !quantity) {
        failed(g, g.lastErrorTable());
        return std::nullopt;
    }
    return Totals{money::numberText(*all), money::numberText(*money), money::numberText(*quantity)};
}

bool departments(TgrobalsForm& g, QStringList* names)
{
    return g.select11(QStringLiteral("department"), QStringLiteral("department"), names) || failed(g, QStringLiteral("department"));
}

bool stores(TgrobalsForm& g, QStringList* names)
{
    return g.select11(QStringLiteral("ck"), QStringLiteral("storename"), names) || failed(g, QStringLiteral("ck"));
}

bool handlers(TgrobalsForm& g, const QString& department, QStringList* names)
{
    names->clear();
    // Without a department the list is empty and the call still succeeds, with no query made.
    if (department.isEmpty())
        return true;
    return g.get_department_name(department, names) || failed(g, QStringLiteral("name"));
}

// Only the first code handed back counts. An empty result may mean that nothing was picked, that
// the code is not in gfdm, or that the look-up failed; only the last is logged.
QString pickedSupplier(TgrobalsForm& g)
{
    const QStringList codes = picker::readHandBack();
    if (codes.isEmpty())
        return {};
    const Lookup l = g.seek11(QStringLiteral("gfdm"), QStringLiteral("code"), codes.first());
    if (l.failed())
        failed(g, QStringLiteral("gfdm"));
    return l.found() ? l.text(QStringLiteral("unitname")) : QString();
}

// The printout is put together in p and copied to *out at the end, so a failure leaves the
// caller's object as it was. The texts are printed as given and not compared with the list, so
// they must belong to the query that filled it.
bool listPrintout(TgrobalsForm& g, const QString& listTable, const ListTexts& texts, ListPrintout* out)
{
    ListPrintout p;
    if (!listRows(g, listTable, &p.rows))
        return false;
    // The total is summed from the list table, the same rows that are printed, and serves both
    // all_money1 and all_money2.
    const std::optional<double> sum = g.All_money1(listTable, QStringLiteral("money1"));
    if (!sum)
        return failed(g, listTable);
    QVariant company;
    if (!g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company))
        return failed(g, QStringLiteral("userunit"));
    p.labels[QStringLiteral("titlename")] = company.toString() + QStringLiteral("进仓单据查询列表");
    p.labels[QStringLiteral("date1")] = dateText(texts.from);
    p.labels[QStringLiteral("date2")] = dateText(texts.to);
    p.labels[QStringLiteral("store")] = texts.store;
    p.labels[QStringLiteral("gfmc")] = texts.supplier;
    p.labels[QStringLiteral("name1")] = texts.handler;
    p.labels[QStringLiteral("print_day")] = dateText(QDate::currentDate());
    p.labels[QStringLiteral("all_money1")] = QStringLiteral("￥") + money::numberText(*sum) + QStringLiteral("元");
    p.labels[QStringLiteral("all_money2")] = TgrobalsForm::SmallTOBig(*sum);
    p.labels[QStringLiteral("soft_label")] = TgrobalsForm::get_print_label();
    *out = p;
    return true;
}

}  // namespace stockin_query
