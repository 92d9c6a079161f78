/*
 * Builds the list specifications of the sales and purchase journals and runs the query behind
 * them. makeSpec gathers a side's filters, grid columns, totals, printout and CSV layout, and its
 * fill callback leads to run, which turns the criteria into one statement with an arm for stored
 * lines and an arm for negated return lines. The side picks tables, party column and money column
 * through info, so both journals share one path. Column names tie the parts together: the select
 * list, the grid, the printout and the CSV columns have to spell them alike.
 */
#include "reports/journals.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "listing/line_journal.h"
#include "listing/list.h"
#include "platform/sqldb.h"

namespace journals {

namespace {

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;
using Kind = Column::Kind;

// Goes into the specification as failedLead; run itself returns only the database's last error.
const QString kDbError = QStringLiteral("数据库出错，恢复原来数据库");

// What tells the two journals apart.
struct SideInfo {
    const char* lines;        // the line table
    const char* header;       // its header table
    const char* returnLines;  // the return lines
    const char* returnHeader;
    // One string serves as header column, master table and result column name, so the three have
    // to stay identical.
    const char* party;        // the header's party column and the party master
    // Given to lineJournalTotals. printList chooses the same column by an expression of its own,
    // so a change here must be made there too.
    const char* money;        // the journal's money column
};

// The entries are static, so the returned reference and its strings stay valid for the whole
// program.
const SideInfo& info(Side side)
{
    static const SideInfo sales{"show_all", "show_name", "toxf_all", "toxf_name", "xfdm", "wz_money"};
    static const SideInfo purchase{"in_all", "in_name", "togf_all", "togf_name", "gfdm", "all_money"};
    return side == Side::Sales ? sales : purchase;
}

// The list's columns, in the journal template's (show_lsz, in_lsz) order.
QStringList filled(Side side)
{
    // The order here becomes the order of the columns in the result rows. Each name needs an entry
    // in armValues: a missing one yields an empty expression before "as" and the statement fails.
    if (side == Side::Sales)
        return QStringLiteral("reshow_date1,date1,wz_code,wz_name,wz_type,wz_unit,wz_num,wz_price,rate,wz_money,tax_rate,tax_money,"
                              "all_money,fpdm,fphm,xfdm,store,code,department,name1,type,reshow_code,remark,explain")
            .split(u',');
    return QStringLiteral("date1,wz_code,wz_name,wz_type,wz_unit,wz_num,wz_price,tax_rate,all_money,gfdm,store,code,department,name1,"
                          "explain,remark")
        .split(u',');
}

// The goods column of each 查询项目: the goods code is the line's own.
QString itemColumn(const QString& item)
{
    if (item == u"商品代码")
        return QStringLiteral("a.wz_code");
    if (item == u"商品名称")
        return QStringLiteral("g.name");
    if (item == u"规格/型号")
        return QStringLiteral("g.shape");
    if (item == u"条形码")
        return QStringLiteral("g.txm_code");
    // An empty or unknown item gives no column, and run then leaves the typed goods text out of
    // the conditions.
    return {};
}

// The values of one arm, by the list's column: the bills' lines as stored
// (returns == false) or the return lines negated.
QMap<QString, QString> armValues(Side side, bool returns, bool pg)
{
    QMap<QString, QString> v;
    // Numbers as the number columns hold them (a real, never an integer 0
    // on SQLite; 0 - x keeps a zero unsigned where -x would give -0).
    const auto stored = [&](const char* column) {
        // A return of 3 comes out as 0.0 - 3 = -3.0, and a null as 0.0. In the other arm the
        // stored value passes unchanged, nulls included.
        return returns ? QStringLiteral("coalesce(0.0 - a.%1, 0.0)").arg(QLatin1String(column))
                       : QStringLiteral("a.%1").arg(QLatin1String(column));
    };
    // PostgreSQL's days as dates (its driver reads a timestamp several times slower).
    v[QStringLiteral("date1")] = pg ? QStringLiteral("a.date1::date") : QStringLiteral("a.date1");
    v[QStringLiteral("wz_code")] = QStringLiteral("a.wz_code");
    // The goods come by a left join, so a code without a master row gives null here; coalesce
    // makes it empty text.
    v[QStringLiteral("wz_name")] = QStringLiteral("coalesce(g.name, '')");
    v[QStringLiteral("wz_type")] = QStringLiteral("coalesce(g.shape, '')");
    v[QStringLiteral("wz_unit")] = QStringLiteral("coalesce(g.units, '')");
    v[QStringLiteral("wz_num")] = stored("wz_num");
    // Only quantities and amounts change sign. A return of 2 at price 10 shows -2 and 10.
    v[QStringLiteral("wz_price")] = QStringLiteral("a.wz_price");
    v[QStringLiteral("store")] = QStringLiteral("a.store");
    v[QStringLiteral("code")] = QStringLiteral("a.code");
    v[QStringLiteral("department")] = QStringLiteral("h.department");
    v[QStringLiteral("name1")] = QStringLiteral("h.name1");
    v[QStringLiteral("explain")] = QStringLiteral("h.explain");
    v[QStringLiteral("remark")] = QStringLiteral("a.remark");
    // The key is the party's code column, but the value is the party's name, so the list's xfdm or
    // gfdm column shows a name.
    v[QLatin1String(info(side).party)] = QStringLiteral("coalesce(p.unitname, '')");
    if (side == Side::Purchase) {
        // A rate is not an amount, so a return keeps its sign and only has null replaced by 0.0.
        v[QStringLiteral("tax_rate")] = returns ? QStringLiteral("coalesce(a.tax_rate, 0.0)") : QStringLiteral("a.tax_rate");
        // A purchase return's wz_money holds its tax.
        v[QStringLiteral("all_money")] = returns ? stored("wz_money") : QStringLiteral("a.all_money");
        // The purchase side ends here, so its list in filled must not name the columns set below.
        return v;
    }
    v[QStringLiteral("rate")] = QStringLiteral("a.rate");
    v[QStringLiteral("wz_money")] = stored("wz_money");
    // A sales return keeps the tax of the line it took back.
    v[QStringLiteral("tax_rate")] = returns ? QStringLiteral("coalesce(a.tax_rate, 0.0)") : QStringLiteral("a.tax_rate");
    v[QStringLiteral("tax_money")] = stored("tax_money");
    v[QStringLiteral("all_money")] = stored("all_money");
    // Stands in for the bill details that the return arm does not read. The column still has to be
    // present, since both arms of a union need the same number of columns.
    const QString empty = QStringLiteral("''");
    v[QStringLiteral("fpdm")] = returns ? empty : QStringLiteral("coalesce(h.fpdm, '')");
    v[QStringLiteral("fphm")] = returns ? empty : QStringLiteral("coalesce(h.fphm, '')");
    v[QStringLiteral("type")] = returns ? empty : QStringLiteral("coalesce(h.type1, '')");
    v[QStringLiteral("reshow_code")] = returns ? empty : QStringLiteral("coalesce(h.reshow_code, '')");
    // The alias r is joined only in the sales arm that is not returns, so the return arm must not
    // mention it. Both backends deliver the day as text of ten characters, or empty text without
    // an order, which is why the grid treats this column as text.
    v[QStringLiteral("reshow_date1")] =
        returns ? empty
        : pg    ? QStringLiteral("coalesce(to_char(r.date1, 'YYYY-MM-DD'), '')")
                : QStringLiteral("coalesce(substr(r.date1, 1, 10), '')");
    return v;
}

// The run.
listing::Outcome run(Side side, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    const QString sort = c.text(QStringLiteral("sort"));
    // Refused before the database is touched.
    if (sort.isEmpty())
        return listing::Outcome::refused(QStringLiteral("请选择排序方式"));
    plat::Db& db = ctx.g.db();
    const bool pg = db.backend() == plat::Backend::Postgres;
    const SideInfo& s = info(side);

    const QString partyColumn = QStringLiteral("h.") + QLatin1String(s.party);
    listing::Where w;
    // The range tests the line's own date, which is also the date shown, not the date of its
    // header.
    w.dates(QStringLiteral("a.date1"), c.from, c.to);
    const QString party = c.narrowing(partyFilter(side));
    if (!party.isEmpty()) {
        // A picked code is compared exactly. Only without one is the typed name resolved, and that
        // can end the run early, with a twins outcome for this filter or with the database's
        // error.
        const QString picked = c.code(partyFilter(side));
        if (!picked.isEmpty())
            w.exact(partyColumn, picked);
        else
            switch (w.partner(ctx.g, partyColumn, QLatin1String(s.party), party)) {
            case listing::Where::Named::Done:
                break;
            case listing::Where::Named::Twins:
                return listing::Outcome::twins(partyFilter(side), party);
            case listing::Where::Named::Failed:
                return listing::Outcome::failed(db.lastError());
            }
    }
    w.exact(QStringLiteral("h.store"), c.narrowing(QStringLiteral("store")));
    // One tick governs both conditions: without it neither the department nor the person narrows
    // the list.
    if (c.ticked(QStringLiteral("department")))
        w.exact(QStringLiteral("h.department"), c.text(QStringLiteral("department")))
            .exact(QStringLiteral("h.name1"), c.text(QStringLiteral("name1")));
    const QString goods = itemColumn(c.text(QStringLiteral("sele")));
    if (!goods.isEmpty())
        w.keyword({goods}, c.text(QStringLiteral("name")));

    // The join relies on at most one row per code from this subquery and the next. A second match
    // would repeat a line and count its money twice.
    const QString goodsRows = masters::firstRows(db, QStringLiteral("wzdm"),
                                                 {QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units"),
                                                  QStringLiteral("txm_code")});
    const QString partyRows = masters::firstRows(db, QLatin1String(s.party), {QStringLiteral("unitname")});
    // The lines are read along their bills, each line's goods looked up.
    const QString goodsOfLine = masters::alongBills(db, QStringLiteral("a.wz_code"));
    // The order the sort asks, over both arms: its two columns, then the
    // bill and its lines' order.
    QString first, second;
    // Each sort only sets the first two keys; the remaining keys are the same for all. By remark,
    // the date comes first and the remark orders the lines within a day.
    if (sort == u"备注") {
        first = QStringLiteral("a.date1");
        second = masters::folded(db, QStringLiteral("coalesce(a.remark, '')"));
    } else if (sort == u"客户" || sort == u"供应商") {
        // Orders by the party's code from the header, not by the name the list shows. The date
        // then orders each party's lines.
        first = masters::folded(db, QStringLiteral("coalesce(%1, '')").arg(partyColumn));
        second = QStringLiteral("a.date1");
    } else {
        // Serves the goods code sort and any other caption: by date, then by goods code within the
        // day.
        first = QStringLiteral("a.date1");
        second = masters::folded(db, QStringLiteral("a.wz_code"));
    }
    const QStringList columns = filled(side);
    // Builds one side of the union. Both arms go through the same column list, so their columns
    // line up by position.
    const auto arm = [&](bool returns) {
        const QMap<QString, QString> v = armValues(side, returns, pg);
        QStringList select;
        for (const QString& column : columns)
            select << QStringLiteral("%1 as %2").arg(v.value(column), column);
        // The sort keys are needed only inside the union; the outer select does not name them, so
        // they stay out of the list. k4 is 0 for bills and 1 for returns: if both share a number
        // and the first keys, the bill's lines stand before the return's. k6 settles lines that
        // are equal in all else.
        select << QStringLiteral("%1 as k1").arg(first) << QStringLiteral("%1 as k2").arg(second)
               << QStringLiteral("%1 as k3").arg(masters::folded(db, QStringLiteral("a.code")))
               << QStringLiteral("%1 as k4").arg(returns ? 1 : 0) << QStringLiteral("a.line_no as k5")
               << QStringLiteral("a.%1 as k6").arg(db.rowOrderColumn());
        // The header is an inner join, so a line without its bill is left out, while a missing
        // goods or party leaves the line in place.
        QString sql = QStringLiteral("select %1 from %2 a join %3 h on h.code = a.code left join (%4) g on g.fcode = %5 "
                                     "left join (%6) p on p.fcode = %7")
                          .arg(select.join(QStringLiteral(", ")), db.tableSql(QLatin1String(returns ? s.returnLines : s.lines)),
                               db.tableSql(QLatin1String(returns ? s.returnHeader : s.header)), goodsRows, goodsOfLine, partyRows,
                               masters::folded(db, partyColumn));
        // The left join keeps bills without an order. The second condition stops an empty order
        // number from matching an order row whose code is empty.
        if (side == Side::Sales && !returns)
            sql += QStringLiteral(" left join reshow_name r on r.code = h.reshow_code and h.reshow_code <> ''");
        // Both arms use the aliases a, h and g alike, so one set of conditions fits both.
        return sql + QStringLiteral(" where ") + w.sql;
    };
    // The rows straight into the list, in the order asked.
    const QString sql = QStringLiteral("select %1 from (%2 union all %3) j order by k1, k2, k3, k4, k5 nulls last, k6")
                            .arg(columns.join(QStringLiteral(", ")), arm(false), arm(true));
    // The conditions appear once in each arm, so their values are bound twice, in the same order.
    if (!db.select(sql, w.binds + w.binds, rows))
        return listing::Outcome::failed(db.lastError());
    return {};
}

plat::CsvValue csvValue(const QVariant& v, const QString& column)
{
    // An invalid date gives an empty cell. reshow_date1 does not come this way, as the query
    // already delivers it as text.
    if (column == u"date1") {
        const QDate d = plat::toDate(v);
        return plat::CsvValue(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
    static const QStringList numbers = {QStringLiteral("wz_num"),   QStringLiteral("wz_price"),  QStringLiteral("rate"),
                                        QStringLiteral("wz_money"), QStringLiteral("tax_rate"),  QStringLiteral("tax_money"),
                                        QStringLiteral("all_money")};
    // Only the listed columns are written as numbers. A goods code such as 0012 is not among them
    // and goes out through its text.
    if (numbers.contains(column))
        return csv_value::number(v);
    return plat::CsvValue(v.toString());
}

Column col(const char* caption, const char* column, Kind kind = Kind::Text)
{
    return Column{.caption = QString::fromUtf8(caption), .column = QString::fromLatin1(column), .kind = kind};
}

PrintColumn printed(const char* caption, const char* column, double width, Kind kind = Kind::Text)
{
    return PrintColumn{.caption = QString::fromUtf8(caption), .column = QString::fromLatin1(column), .width = width, .kind = kind};
}

// x and width are fractions of the printed table's width; y is not, and counts in the units of the
// block's height.
PrintText text(const char* caption, const char* label, double x, double y, double width, bool right = false)
{
    return PrintText{.caption = QString::fromUtf8(caption), .value = PrintText::Value::Label, .name = QString::fromLatin1(label),
                     .x = x, .y = y, .width = width, .right = right};
}

// The printed list of a side; the sales journal's first or second layout.
listing::Print printList(Side side, int layout)
{
    const bool sales = side == Side::Sales;
    listing::Print p;
    // The purchase side ignores the layout, and for sales any value other than 1 selects the
    // second form.
    p.form = !sales ? QStringLiteral("Tin_lszprintForm") : layout == 1 ? QStringLiteral("Tshow_lszprintForm") : QStringLiteral("Tshow_lszprint1Form");
    p.name = sales ? QStringLiteral("销售流水帐") : QStringLiteral("进仓流水帐");
    p.title = sales ? QStringLiteral("销售流水账") : QStringLiteral("进仓流水账");
    p.titleHeight = 9;
    p.heading = {text("查询日期： 从", "date1", 0, 0, 0.24), text("到", "date2", 0.24, 0, 0.16), text("储存仓库:", "store", 0.42, 0, 0.26),
                 sales ? text("客户：", "xfmc", 0.68, 0, 0.32) : text("供应商：", "gfmc", 0.68, 0, 0.32)};
    p.headingHeight = 7;
    const char* money = sales ? "wz_money" : "all_money";
    // The column widths of each of the three layouts add up to 190. The second sales layout has no
    // goods code, starts with the order date and prints the remark column under 厚度.
    if (!sales)
        p.columns = {printed("进仓日期", "date1", 20, Kind::Date), printed("商品代码", "wz_code", 20), printed("商品名称", "wz_name", 30),
                     printed("规格/型号", "wz_type", 20), printed("单位", "wz_unit", 10), printed("单价", "wz_price", 16, Kind::Number),
                     printed("税率(%)", "tax_rate", 13, Kind::Number), printed("数量", "wz_num", 15, Kind::Number),
                     printed("金额", money, 20, Kind::Number), printed("备注", "remark", 26)};
    else if (layout == 1)
        p.columns = {printed("销售日期", "date1", 20, Kind::Date), printed("商品代码", "wz_code", 22), printed("商品名称", "wz_name", 32),
                     printed("规格/型号", "wz_type", 22), printed("单位", "wz_unit", 10), printed("单价", "wz_price", 17, Kind::Number),
                     printed("数量", "wz_num", 16, Kind::Number), printed("金额", money, 21, Kind::Number), printed("备注", "remark", 30)};
    else
        p.columns = {printed("下单日期", "reshow_date1", 20), printed("销售日期", "date1", 20, Kind::Date),
                     printed("商品名称", "wz_name", 34), printed("规格/型号", "wz_type", 24), printed("厚度", "remark", 22),
                     printed("单位", "wz_unit", 10), printed("单价", "wz_price", 17, Kind::Number),
                     printed("数量", "wz_num", 18, Kind::Number), printed("金额", money, 25, Kind::Number)};
    // 小计 at the left, the quantity and money totals under their columns.
    double width = 0, before = 0, numX = 0, moneyX = 0, numW = 0, moneyW = 0;
    // Finds the left edge of the two columns that get totals. Each layout must contain both: a
    // column not found leaves its position at 0, and its total would start left of the table.
    for (const PrintColumn& c : p.columns) {
        if (c.column == u"wz_num") {
            numX = before;
            numW = c.width;
        } else if (c.column == QLatin1String(money)) {
            moneyX = before;
            moneyW = c.width;
        }
        // Added after the test, so that a column sees only the widths before it.
        before += c.width;
    }
    width = before;
    // The box starts 10 units left of its column to give long figures room, and ends at the
    // column's right edge. In the purchase list the quantity starts at 129 and is 15 wide, so the
    // box runs from 119 to 144 of 190.
    PrintText num = text("", "all_num1", (numX - 10) / width, 1, (numW + 10) / width, true);
    // The same with 14 units: in the purchase list the money column starts at 144 and is 20 wide,
    // giving 130 to 164. The box overlaps the quantity's, but both are aligned right.
    PrintText sum = text("", "all_money1", (moneyX - 14) / width, 1, (moneyW + 14) / width, true);
    num.sideBySide = sum.sideBySide = false;
    PrintText soft = text("", "soft_label", 0, 19, 1);
    soft.size = 8;
    soft.sideBySide = false;
    p.summary = {PrintText{.caption = QStringLiteral("小计："), .x = 0, .y = 1, .width = 0.2}, num, sum,
                 text("金额合计(大写)：", "all_money2", 0, 7, 1), text("打印：", "print_day", 0, 13, 0.5), soft};
    // Leaves room below the last text, which starts at 19.
    p.summaryHeight = 26;
    p.summaryAcrossTable = true;
    p.pageCaption = QStringLiteral("页码 ");
    return p;
}

// The layout reaches only printList; everything else follows from the side.
listing::Spec makeSpec(Side side, int layout = 1)
{
    const bool sales = side == Side::Sales;
    listing::Spec s;
    s.form = sales ? QStringLiteral("Tshow_lszForm") : QStringLiteral("Tin_lszForm");
    s.caption = sales ? QStringLiteral("销售流水账") : QStringLiteral("进货流水账");
    s.withSoftwareName = true;
    s.datesCaption = QStringLiteral("查询日期  从");

    // The name has to be the one partyFilter returns, because run looks up both the typed name and
    // the picked code under it.
    Filter party{.name = partyFilter(side), .label = sales ? QStringLiteral("客户") : QStringLiteral("供应商"), .box = Filter::Box::Partner,
                 .gate = Filter::Gate::CheckBox};
    party.partnerTable = QLatin1String(info(side).party);
    party.picker = sales ? QStringLiteral("TxfdmselForm") : QStringLiteral("TgfdmselForm");
    // A picked party counts by its code, the box read-only from then on so
    // that the party changes through the picker only.
    party.byCode = true;
    party.typing = Filter::Typing::UntilPicked;
    // The box and its tick are named after the filter, for example xfmcEdit and xfmcCheckBox on
    // the sales side.
    party.objectName = partyFilter(side) + QStringLiteral("Edit");
    party.checkName = partyFilter(side) + QStringLiteral("CheckBox");
    party.hint = QStringLiteral("可以按关键字查找");
    // run and itemColumn compare the chosen captions with literals, so a caption changed in sorts
    // or items must be changed there as well.
    s.filters = QList<Filter>{party} + listing::lineJournalFilters(sorts(side), items());
    s.filtersPerRow = 4;

    // The order is the grid's own, but each column must be one that filled names for the side.
    if (sales)
        s.columns = {col("下单日期", "reshow_date1"), col("日期", "date1", Kind::Date), col("商品代码", "wz_code"),
                     col("商品名称", "wz_name"), col("规格/型号", "wz_type"), col("计量单位", "wz_unit"),
                     col("数量", "wz_num", Kind::Number), col("价格", "wz_price", Kind::Number), col("折扣(%)", "rate", Kind::Number),
                     col("金额", "wz_money", Kind::Number), col("税率(%)", "tax_rate", Kind::Number), col("税款", "tax_money", Kind::Number),
                     col("小计", "all_money", Kind::Number), col("发票代码", "fpdm"), col("发票号码", "fphm"), col("客户", "xfdm"),
                     col("仓库", "store"), col("单号", "code"), col("销售部门", "department"), col("经手人", "name1"),
                     col("销售方式", "type"), col("订单号码", "reshow_code"), col("备注", "remark"), col("说明", "explain")};
    else
        s.columns = {col("日期", "date1", Kind::Date), col("商品代码", "wz_code"), col("商品名称", "wz_name"), col("规格/型号", "wz_type"),
                     col("计量单位", "wz_unit"), col("数量", "wz_num", Kind::Number), col("单价", "wz_price", Kind::Number),
                     col("税率", "tax_rate", Kind::Number), col("金额", "all_money", Kind::Number), col("供应商", "gfdm"),
                     col("仓库", "store"), col("单号", "code"), col("部门", "department"), col("经手人", "name1"), col("说明", "explain"),
                     col("备注", "remark")};
    // Captures the side by value, so the callback stays valid after makeSpec has returned.
    s.fill = [side](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return run(side, ctx, c, rows); };
    // For sales this adds up 金额, not the 小计 column that also appears in the grid.
    s.totals = listing::lineJournalTotals(QLatin1String(info(side).money));
    s.print = printList(side, layout);

    if (sales) {
        // Headers and columns pair up by position, 22 of each here and 16 for purchases, so add or
        // move an entry in both lists. The sales file leaves out type and reshow_code.
        s.csv.header = QStringLiteral(
                           "销售日期,订单日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,折扣(%),金额,税率(%),税款,小计,发票代码,发票号码,出仓仓库,客户,销售单号,部门,经手人,说明")
                           .split(u',');
        s.csv.columns = QStringLiteral("date1,reshow_date1,remark,wz_code,wz_name,wz_type,wz_unit,wz_num,wz_price,rate,wz_money,tax_rate,"
                                       "tax_money,all_money,fpdm,fphm,store,xfdm,code,department,name1,explain")
                            .split(u',');
    } else {
        s.csv.header = QStringLiteral("进仓日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,税率(%),金额,出仓仓库,供应商,进仓单号,部门,经手人,说明")
                           .split(u',');
        s.csv.columns = QStringLiteral("date1,remark,wz_code,wz_name,wz_type,wz_unit,wz_num,wz_price,tax_rate,all_money,store,gfdm,code,"
                                       "department,name1,explain")
                            .split(u',');
    }
    s.csv.value = csvValue;

    s.runningStatus = QStringLiteral("正在统计，请稍候...");
    s.doneStatus = QStringLiteral("统计完毕");
    s.progressBar = true;
    s.failedLead = kDbError;
    s.note = sales ? QStringLiteral("注:数量或金额为负数表示销售退货退款") : QStringLiteral("注:数量或金额为负数表示进货退货退款");
    s.width = 1100;
    s.height = 640;
    return s;
}

}  // namespace

// The texts must match those tested in itemColumn; an item it does not know would search nothing.
QStringList items()
{
    return {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"), QStringLiteral("条形码")};
}

// run tests these texts to choose the order; one it does not know falls back to the goods code
// order.
QStringList sorts(Side side)
{
    if (side == Side::Sales)
        return {QStringLiteral("商品代码"), QStringLiteral("客户"), QStringLiteral("备注")};
    return {QStringLiteral("商品代码"), QStringLiteral("备注"), QStringLiteral("供应商")};
}

QString partyFilter(Side side) { return side == Side::Sales ? QStringLiteral("xfmc") : QStringLiteral("gfmc"); }


const listing::Spec& spec(Side side)
{
    // Both specifications are built on the first call, whichever side is asked for, and are then
    // shared by all callers.
    static const listing::Spec sales = makeSpec(Side::Sales);
    static const listing::Spec purchase = makeSpec(Side::Purchase);
    return side == Side::Sales ? sales : purchase;
}

const listing::Spec& secondSalesLayout()
{
    static const listing::Spec s = makeSpec(Side::Sales, 2);
    return s;
}

}  // namespace journals
