/*
 * Searches stored bills and prepares them for a query form and its printout, with each kind of
 * bill described as data. query() copies the matching headers into a list table, and billLines()
 * copies one bill's lines into a line table; listRows(), lineRows() and totals() then read those
 * tables, not the stored bills. So the filling call has to come before the reading one.
 * listPrintout() takes the rows from the list table and its header texts from the caller. A failed
 * statement is logged through failed() and reported by the return value.
 */
#include "purchasing/bill_query.h"

#include "core/grobals.h"
#include "core/money.h"
#include "masterdata/picker.h"
#include "platform/sqldb.h"

#include <QDebug>

namespace bill_query {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Each pair is caption first, column name second. Their order is the order of the grid's columns.
QList<GridColumn> grid(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    QList<GridColumn> out;
    for (const auto& [caption, column] : columns)
        out << GridColumn{s(caption), s(column)};
    return out;
}

// The columns of a line with its tax.
QStringList taxedLine()
{
    // billLines() uses these names for both the insert and the select, so each must exist in the
    // stored line table and in the form's line table.
    return {QStringLiteral("code"), QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
            QStringLiteral("wz_money"), QStringLiteral("tax_rate"), QStringLiteral("tax_money"), QStringLiteral("all_money"),
            QStringLiteral("remark")};
}

// The name, type and unit columns are not among those taxedLine() copies. billLines() runs
// towzdm() on the line table after its copy.
const QList<GridColumn>& taxedLineGrid()
{
    static const QList<GridColumn> g = grid({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"商品规格", "wz_type"},
                                             {"计量单位", "wz_unit"}, {"数量", "wz_num"}, {"价格", "wz_price"},
                                             {"金额", "wz_money"}, {"税率", "tax_rate"}, {"税款", "tax_money"},
                                             {"小计", "all_money"}, {"备注", "remark"}});
    return g;
}

// The title band's labels of the kinds with a warehouse.
QList<PrintLabel> storeLabels()
{
    // The second text of each label is a key under which listPrintout() stores the value; a new
    // label needs an entry there too.
    return {{s("储存仓库:"), s("store"), 0, 0.5, 0.5}, {s("进货单位："), s("gfmc"), 1, 0, 0.5}, {s("业务员："), s("name1"), 1, 0.5, 0.5}};
}

// Returns false in each case, so callers can write "return failed(...)" or "call || failed(...)".
// It logs the database's last error, so call it before running another statement.
bool failed(TgrobalsForm& g, const QString& table)
{
    qWarning().noquote() << "database error on" << table << ":" << g.db().lastError();
    return false;
}

// No statement has run when a name is turned down, so the error is set here first; otherwise
// failed() would log that of some earlier statement.
bool refuse(TgrobalsForm& g, const QString& name)
{
    g.db().setError(QStringLiteral("not a table name: %1").arg(name));
    return failed(g, name);
}

// An invalid date gives an empty text, which leaves the label blank.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

}  // namespace

const Kind& stockIn()
{
    static const Kind k = [] {
        Kind k;
        k.formName = QStringLiteral("Tin_cxForm");
        k.caption = s("进仓单据查询");
        k.headerTable = QStringLiteral("in_name");
        k.lineTable = QStringLiteral("in_all");
        k.listTemplate = QStringLiteral("in_cx");
        k.lineTemplate = QStringLiteral("IN1");
        k.lineColumns = taxedLine();
        // The list's money1 is copied from the header's all_money, without adding up lines.
        k.money = ListMoney::HeaderTotal;
        k.totalDecimals = 4;
        k.subtotals = true;
        k.byStore = true;
        // Lets the chosen department itself filter the list. Where this is not set, the department
        // box does not narrow the query, though the handler beside it does.
        k.departmentNarrows = true;
        k.linesShown = LinesShown::OnEnteringEitherGrid;
        k.listGrid = grid({{"单号", "code"}, {"日期", "date1"}, {"仓库", "store"}, {"供货单位", "gfmc"},
                           {"金额", "money1"}, {"部门", "department"}, {"经手人", "name1"}});
        k.lineGrid = taxedLineGrid();
        // Index 4 puts the column after the unit and before the quantity. k.lineGrid is a copy, so
        // the shared list behind taxedLineGrid() stays as it is for the orders.
        k.lineGrid.insert(4, GridColumn{s("货位"), QStringLiteral("hw_code")});
        k.printName = s("进仓单查询列表");
        k.printTitle = s("进仓单据查询列表");
        k.printLabels = storeLabels();
        k.printColumns = {{s("单据号"), s("code"), 36}, {s("进货单位"), s("gfmc"), 54}, {s("进货金额"), s("money1"), 26, true},
                          {s("日期"), s("date1"), 24},  {s("仓库"), s("store"), 28},    {s("经手人"), s("name1"), 22}};
        k.totalCaption = s("进货金额合计 :");
        k.capitalsCaption = s("进货金额合计(大写) :");
        k.softLabel = true;
        return k;
    }();
    return k;
}

const Kind& purchaseOrder()
{
    static const Kind k = [] {
        Kind k;
        k.formName = QStringLiteral("Tbuy1_cxForm");
        k.caption = s("采购单据查询");
        k.headerTable = QStringLiteral("buy1_name");
        k.lineTable = QStringLiteral("buy1_all");
        k.listTemplate = QStringLiteral("buy1_cx");
        k.lineTemplate = QStringLiteral("IN1");
        k.lineColumns = taxedLine();
        // The list's money1 is the sum of the order's stored lines; query() falls back on the
        // header's total when there is no sum.
        k.money = ListMoney::LineTotal;
        k.totalDecimals = 2;
        // Adds the status column to the list and makes the status filter count.
        k.byStatus = true;
        k.linesShown = LinesShown::OnEnteringList;
        // Orders store no warehouse: no warehouse column.
        k.listGrid = grid({{"日期", "date1"}, {"单号", "code"}, {"供应商", "gfmc"}, {"金额", "money1"},
                           {"订单状况", "status"}, {"部门", "department"}, {"经手人", "name1"}});
        k.lineGrid = taxedLineGrid() + grid({{"单号", "code"}});
        k.printName = s("采购订货单查询列表");
        k.printTitle = s("采购订货单据查询列表");
        k.printLabels = {{s("采购状况:"), s("status"), 0, 0.5, 0.5}, {s("进货单位："), s("gfmc"), 1, 0, 0.5},
                         {s("业务员："), s("name1"), 1, 0.5, 0.5}};
        k.printColumns = {{s("单据号"), s("code"), 36}, {s("进货单位"), s("gfmc"), 54}, {s("金额"), s("money1"), 26, true},
                          {s("日期"), s("date1"), 24},  {s("采购状况"), s("status"), 28}, {s("经手人"), s("name1"), 22}};
        k.totalCaption = s("订购金额合计 :");
        k.capitalsCaption = s("订购金额合计(大写) :");
        k.softLabel = true;
        return k;
    }();
    return k;
}

const Kind& purchaseReturn()
{
    static const Kind k = [] {
        Kind k;
        k.formName = QStringLiteral("Ttogf_cxForm");
        k.caption = s("进货退款单据查询");
        k.headerTable = QStringLiteral("togf_name");
        k.lineTable = QStringLiteral("togf_all");
        k.listTemplate = QStringLiteral("togf_cx");
        k.lineTemplate = QStringLiteral("TOGF1");
        // A return's line amount includes its tax; the line table has no tax money.
        k.lineColumns = {QStringLiteral("code"),     QStringLiteral("wz_code"),  QStringLiteral("wz_num"), QStringLiteral("wz_price"),
                         QStringLiteral("wz_money"), QStringLiteral("tax_rate"), QStringLiteral("remark")};
        // The list table gets no money1 column, so totals() and listPrintout() must not ask for
        // its sum; both test for None. That is also why no total captions are set below.
        k.money = ListMoney::None;
        k.byStore = true;
        k.linesShown = LinesShown::OnLeavingList;
        k.listGrid = grid({{"单号", "code"}, {"日期", "date1"}, {"仓库", "store"}, {"供货单位", "gfmc"},
                           {"经手人", "name1"}, {"部门", "department"}});
        k.lineGrid = grid({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"}, {"计量单位", "wz_unit"},
                           {"价格", "wz_price"}, {"数量", "wz_num"}, {"税率", "tax_rate"}, {"金额", "wz_money"},
                           {"备注", "remark"}, {"单号", "code"}});
        k.printName = s("进货退货退款单查询列表");
        k.printTitle = s("进货退货退款单据查询列表");
        k.printLabels = storeLabels();
        k.printColumns = {{s("日期"), s("date1"), 24}, {s("单据号"), s("code"), 36}, {s("仓库"), s("store"), 32},
                          {s("进货单位"), s("gfmc"), 68}, {s("经手人"), s("name1"), 30}};
        return k;
    }();
    return k;
}

// Fills listTable with the headers that match and sets *count to their number. *count is 0 from
// the start, so it stays 0 when the call fails. False means a refused table name or a failed
// statement; finding nothing is a success.
bool query(TgrobalsForm& g, const Kind& kind, const QString& listTable, const Criteria& c, int* count)
{
    plat::Db& db = g.db();
    *count = 0;
    // Table names cannot be bound as values and go into the SQL text, so each passes through
    // tableSql() first; an empty result means the name is refused.
    const QString list = db.tableSql(listTable);
    const QString headers = db.tableSql(kind.headerTable);
    const QString lines = db.tableSql(kind.lineTable);
    if (list.isEmpty())
        return refuse(g, listTable);
    if (headers.isEmpty() || lines.isEmpty())
        return refuse(g, kind.headerTable);
    if (!g.db_clear(listTable))
        return failed(g, listTable);

    // Both days included, whatever time of day a date carries.
    QString where = QStringLiteral("h.date1 >= ? and h.date1 < ?");
    // From 1 May to 3 May binds 1 May and 4 May, the latter excluded: a bill dated 3 May 17:00 is
    // still found. The order of binds must match the order of the question marks, so each clause
    // below appends its value together with its text.
    QVariantList binds = {c.from, c.to.addDays(1)};
    if (c.bySupplier && !c.supplier.isEmpty()) {
        QVariant exact;
        if (!db.scalar(QStringLiteral("select count(*) from gfdm where unitname=?"), {c.supplier}, &exact))
            return failed(g, QStringLiteral("gfdm"));
        // An exact name wins over a partial one: with suppliers "AB" and "ABC", entering "AB"
        // lists the bills of "AB" alone, while "BC" finds those of "ABC".
        if (exact.toInt() > 0) {
            where += QStringLiteral(" and h.gfdm in (select s.code from gfdm s where s.unitname=?)");
            binds << c.supplier;
        } else {
            // The box's hint: a part of the name finds the supplier.
            where += QStringLiteral(" and h.gfdm in (select s.code from gfdm s where upper(s.unitname) like ? escape '\\')");
            // The text is escaped before the outer % signs are added, or these would be escaped as
            // well. Upper case on both sides makes the search ignore case.
            binds << u'%' + plat::likeEscape(c.supplier.toUpper()) + u'%';
        }
    }
    // A filter counts only if the kind has it, its box is ticked and a value is given. A ticked
    // box with an empty value leaves the list as wide as before.
    if (kind.byStore && c.byStore && !c.store.isEmpty()) {
        where += QStringLiteral(" and h.store=?");
        binds << c.store;
    }
    if (kind.departmentNarrows && c.byDepartment && !c.department.isEmpty()) {
        where += QStringLiteral(" and h.department=?");
        binds << c.department;
    }
    // Depends on the department's tick but not on departmentNarrows, so it works for every kind.
    // An order query with both department and handler given is narrowed by the handler alone.
    if (c.byDepartment && !c.handler.isEmpty()) {
        where += QStringLiteral(" and h.name1=?");
        binds << c.handler;
    }
    if (kind.byStatus && c.byStatus && !c.status.isEmpty()) {
        where += QStringLiteral(" and h.status=?");
        binds << c.status;
    }

    // columns and values run in parallel: what is appended to one needs its counterpart at the
    // same place in the other.
    QStringList columns = {QStringLiteral("code"), QStringLiteral("date1")};
    QStringList values = {QStringLiteral("h.code"), QStringLiteral("h.date1")};
    if (kind.byStore) {
        columns << QStringLiteral("store");
        values << QStringLiteral("h.store");
    }
    columns << QStringLiteral("gfmc") << QStringLiteral("name1") << QStringLiteral("department");
    // A subquery rather than a join: a bill whose supplier is gone stays in the list with an empty
    // name, and a supplier code stored twice does not list the bill twice.
    values << QStringLiteral("(select s.unitname from gfdm s where s.code = h.gfdm limit 1)") << QStringLiteral("h.name1")
           << QStringLiteral("h.department");
    switch (kind.money) {
    case ListMoney::None:
        break;
    case ListMoney::HeaderTotal:
        columns << QStringLiteral("money1");
        values << QStringLiteral("h.all_money");
        break;
    case ListMoney::LineTotal:
        columns << QStringLiteral("money1");
        // The sum over no lines is null, not 0, so coalesce then takes the header's total.
        values << QStringLiteral("coalesce((select sum(l.all_money) from %1 l where l.code = h.code), h.all_money)").arg(lines);
        break;
    }
    if (kind.byStatus) {
        columns << QStringLiteral("status");
        values << QStringLiteral("h.status");
    }
    // One arg() call fills all the places in a single pass, so inserted text is not searched for
    // further place marks.
    const QString sql = QStringLiteral("insert into %1 (%2) select %3 from %4 h where %5 order by h.code")
                            .arg(list, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), headers, where);
    if (!db.exec(sql, binds))
        return failed(g, listTable);
    *count = db.lastAffected();
    return true;
}

// Bills with the same code keep a fixed order through the row order column.
bool listRows(TgrobalsForm& g, const QString& listTable, QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    const QString list = db.tableSql(listTable);
    if (list.isEmpty() || !db.select(QStringLiteral("select * from %1 order by code, %2").arg(list, db.rowOrderColumn()), {}, rows))
        return failed(g, listTable);
    return true;
}

// Replaces the content of lineTable with the lines of one bill, in stored order. A number without
// lines leaves the table empty and still succeeds.
bool billLines(TgrobalsForm& g, const Kind& kind, const QString& lineTable, const QString& number)
{
    plat::Db& db = g.db();
    const QString lines = db.tableSql(lineTable);
    const QString stored = db.tableSql(kind.lineTable);
    if (lines.isEmpty())
        return refuse(g, lineTable);
    if (stored.isEmpty())
        return refuse(g, kind.lineTable);
    if (!g.db_clear(lineTable))
        return failed(g, lineTable);
    const QString columns = kind.lineColumns.join(QStringLiteral(", "));
    // %2 stands in both the insert and the select, so the column lists cannot drift apart.
    if (!db.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 where code=? order by %4")
                     .arg(lines, columns, stored, db.rowOrderColumn()),
                 {number}))
        return failed(g, kind.lineTable);
    // Must follow the copy, since it is handed the line table and works on the rows there.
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

// No value means a failed statement. Texts the kind does not use stay as Totals sets them.
std::optional<Totals> totals(TgrobalsForm& g, const Kind& kind, const QString& listTable, const QString& lineTable)
{
    Totals t;
    if (kind.money != ListMoney::None) {
        const std::optional<double> all = g.All_money1(listTable, QStringLiteral("money1"));
        if (!all) {
            failed(g, listTable);
            return std::nullopt;
        }
        // The kind decides the decimals: a sum of 1234.5678 stays so for stock-in bills and is
        // rounded to 1234.57 for orders.
        t.all = money::numberText(money::roundHalfEven(*all, kind.totalDecimals));
    }
    if (kind.subtotals) {
        // These sums cover the bill whose lines are in lineTable now, not the whole list, so call
        // billLines() for the new bill first.
        const std::optional<double> sum = g.All_money1(lineTable, QStringLiteral("all_money"));
        const std::optional<double> quantity = g.All_money1(lineTable, QStringLiteral("wz_num"));
        if (!sum || !quantity) {
            failed(g, lineTable);
            return std::nullopt;
        }
        t.money = money::numberText(*sum);
        t.quantity = money::numberText(*quantity);
    }
    return t;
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
    // Without a department there are no handlers to offer: an empty list and success, with no
    // statement run.
    if (department.isEmpty())
        return true;
    return g.get_department_name(department, names) || failed(g, QStringLiteral("name"));
}

bool statuses(TgrobalsForm& g, QStringList* names)
{
    return g.select11(QStringLiteral("base"), QStringLiteral("jh_status"), names) || failed(g, QStringLiteral("base"));
}

// An empty text can mean nothing picked, an unknown code or a failed lookup; only the last is
// logged. Of several codes handed back, the first is used.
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

bool listPrintout(TgrobalsForm& g, const Kind& kind, const QString& listTable, const ListTexts& texts, ListPrintout* out)
{
    // Built up in a local object and copied out at the end, so *out is unchanged when a step
    // fails.
    ListPrintout p;
    if (!listRows(g, listTable, &p.rows))
        return false;
    QVariant company;
    if (!g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company))
        return failed(g, QStringLiteral("userunit"));
    // With no company name stored, the title is the kind's own text alone.
    p.labels[QStringLiteral("titlename")] = company.toString() + kind.printTitle;
    p.labels[QStringLiteral("date1")] = dateText(texts.from);
    p.labels[QStringLiteral("date2")] = dateText(texts.to);
    p.labels[QStringLiteral("store")] = texts.store;
    p.labels[QStringLiteral("gfmc")] = texts.supplier;
    p.labels[QStringLiteral("name1")] = texts.handler;
    p.labels[QStringLiteral("status")] = texts.status;
    p.labels[QStringLiteral("print_day")] = dateText(QDate::currentDate());
    if (kind.money != ListMoney::None) {
        // The printed sum keeps its four decimals, whatever the screen shows.
        const std::optional<double> sum = g.All_money1(listTable, QStringLiteral("money1"));
        if (!sum)
            return failed(g, listTable);
        p.labels[QStringLiteral("all_money1")] = QStringLiteral("￥") + money::numberText(*sum) + QStringLiteral("元");
        // Made from the same unrounded sum as all_money1, so both labels rest on one amount.
        p.labels[QStringLiteral("all_money2")] = TgrobalsForm::SmallTOBig(*sum);
    }
    if (kind.softLabel)
        p.labels[QStringLiteral("soft_label")] = TgrobalsForm::get_print_label();
    *out = p;
    return true;
}

}  // namespace bill_query
