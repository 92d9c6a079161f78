/*
 * Lists the requisition and return lines of a period as one journal. spec() holds the description
 * of the list, built once by makeSpec, with fill as the function that gets the rows. fill turns
 * the operator's criteria into one SQL statement and reads its rows into the list; csvValue shapes
 * the values for the export. The pieces are tied together by strings: the choices from items() and
 * sorts() are compared literally in itemColumn and fill, and the column names in makeSpec are the
 * aliases of the statement.
 */
#include "inventory/out_lsz.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "listing/line_journal.h"
#include "listing/list.h"
#include "platform/sqldb.h"

namespace out_lsz {

namespace {

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;

// The goods column of each 查询项目.
QString itemColumn(const QString& item)
{
    if (item == u"商品代码")
        return QStringLiteral("g.code");
    if (item == u"商品名称")
        return QStringLiteral("g.name");
    if (item == u"规格/型号")
        return QStringLiteral("g.shape");
    if (item == u"条形码")
        return QStringLiteral("g.txm_code");
    // An unknown or empty item gives no column, and fill then leaves the goods condition out,
    // whatever text was typed for it.
    return {};
}

// The lines of the period: requisitions as stored, returns negated, the
// goods' names and barcode from the goods master (each line once, named
// from its goods' one master row), in one statement.  Ordered by date, then
// by goods code or remark (folded once per row), then requisitions before
// returns, each as its lines lie.
listing::Outcome fill(listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    const QString sort = c.text(QStringLiteral("sort"));
    if (sort.isEmpty())
        return listing::Outcome::refused(QStringLiteral("请选择排序方式"));
    plat::Db& db = ctx.g.db();
    listing::Where w;
    w.dates(QStringLiteral("a.date1"), c.from, c.to).exact(QStringLiteral("h.store"), c.narrowing(QStringLiteral("store")));
    // The handler narrows the rows only together with a department; without one, name1 is left out
    // of the condition.
    const QString department = c.narrowing(QStringLiteral("department"));
    if (!department.isEmpty())
        w.exact(QStringLiteral("h.department"), department).exact(QStringLiteral("h.name1"), c.narrowing(QStringLiteral("name1")));
    const QString goods = itemColumn(c.text(QStringLiteral("sele")));
    if (!goods.isEmpty())
        w.keyword({goods}, c.text(QStringLiteral("name")));
    // One master row per goods code keeps the join from doubling lines. The join is an inner one,
    // so a line whose goods has no master row is not listed.
    const QString goodsRows = masters::firstRows(db, QStringLiteral("wzdm"),
                                                 {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"),
                                                  QStringLiteral("units"), QStringLiteral("txm_code")});
    // A choice other than 备注 sorts by goods code.
    const QString key = sort == u"备注" ? QStringLiteral("a.remark") : QStringLiteral("a.wz_code");
    // The lines are read along their bills, each line's goods looked up.
    const QString goodsOfLine = masters::alongBills(db, QStringLiteral("a.wz_code"));
    // n is both the switch for the sign and the sort value of the arm: 0 for requisitions, 1 for
    // returns. A returned quantity of 3 with the amount 7.5 comes out as -3 and -7.5, while the
    // price stays as stored; a null becomes 0 before the sign is applied.
    const auto arm = [&](const char* lines, const char* header, int n) {
        const QString sign = n ? QStringLiteral("-") : QString();
        // The nine values are put in by a single arg call, so a percent sign within one of them,
        // such as in the where text, is not taken for another place marker.
        return QStringLiteral("select a.date1 as date1, a.wz_code as wz_code, g.name as wz_name, g.shape as wz_type, g.units as wz_unit, "
                              "%1coalesce(a.wz_num,0) as wz_num, a.wz_price as wz_price, %1coalesce(a.wz_money,0) as wz_money, "
                              "g.txm_code as txm_code, a.store as store, a.code as code, h.department as department, h.name1 as name1, "
                              "h.explain as explain, a.remark as remark, %2 as sort_key, %3 as arm, a.%4 as seq "
                              "from %5 a join %6 h on h.code = a.code join (%7) g on g.fcode = %8 where %9")
            .arg(sign, masters::folded(db, key), QString::number(n), db.rowOrderColumn(), db.tableSql(QString::fromLatin1(lines)),
                 db.tableSql(QString::fromLatin1(header)), goodsRows, goodsOfLine, w.sql);
    };
    // The outer select drops sort_key, arm and seq, which serve the ordering alone, so the rows
    // hold just the journal's columns.
    const QString sql =
        QStringLiteral("select date1, wz_code, wz_name, wz_type, wz_unit, wz_num, wz_price, wz_money, txm_code, store, code, department, "
                       "name1, explain, remark from (%1 union all %2) j order by date1, sort_key, arm, seq")
            .arg(arm("out_all", "out_name", 0), arm("turn_all", "turn_name", 1));
    // The where text stands in both arms, so its values are bound twice, in the order of the arms:
    // three values become six.
    if (!db.select(sql, w.binds + w.binds, rows))
        return listing::Outcome::failed(db.lastError());
    return {};
}

// Quantity, price and amount go out as numbers; the rest goes as text, so a goods code stored as
// 00123 keeps its zeros here. An invalid or null date gives an empty text.
plat::CsvValue csvValue(const QVariant& v, const QString& column)
{
    if (column == u"date1") {
        const QDate d = plat::toDate(v);
        return plat::CsvValue(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
    if (column == u"wz_num" || column == u"wz_price" || column == u"wz_money")
        return csv_value::number(v);
    return plat::CsvValue(v.toString());
}

listing::Spec makeSpec()
{
    using Kind = Column::Kind;
    listing::Spec s;
    s.form = QStringLiteral("Tout_lszForm");
    s.caption = QStringLiteral("领料流水账");
    s.withSoftwareName = true;
    s.datesCaption = QStringLiteral("查询日期 从");
    s.filters = listing::lineJournalFilters(sorts(), items());

    const auto col = [](const char* caption, const char* column, Kind kind = Kind::Text) {
        return Column{.caption = QString::fromUtf8(caption), .column = QString::fromLatin1(column), .kind = kind};
    };
    s.columns = {col("日期", "date1", Kind::Date), col("商品代码", "wz_code"), col("商品名称", "wz_name"), col("规格/型号", "wz_type"),
                 col("计量单位", "wz_unit"), col("数量", "wz_num", Kind::Number), col("单价", "wz_price", Kind::Number),
                 col("金额", "wz_money", Kind::Number), col("条形码", "txm_code"), col("仓库", "store"), col("单号", "code"),
                 col("部门", "department"), col("经手人", "name1"), col("说明", "explain"), col("备注", "remark")};
    s.fill = fill;
    // Returns are already negative in the rows, so a plain sum is the net: 100 taken and 30
    // returned give 70.
    s.totals = listing::lineJournalTotals(QStringLiteral("wz_money"));

    listing::Print& p = s.print;
    p.form = QStringLiteral("Tout_lszprintForm");
    p.name = QStringLiteral("领料流水帐");
    p.title = QStringLiteral("领料流水账");
    const auto text = [](const char* caption, const char* label, double x, double y, double width) {
        return PrintText{.caption = QString::fromUtf8(caption), .value = PrintText::Value::Label, .name = QString::fromLatin1(label),
                         .x = x, .y = y, .width = width};
    };
    // x and width are shares of the line: the store starts at 0.55 and takes 0.45, which ends at
    // 1.
    p.heading = {text("查询日期： 从", "date1", 0, 0, 0.3), text("到", "date2", 0.3, 0, 0.2), text("储存仓库:", "store", 0.55, 0, 0.45)};
    p.headingHeight = 7;
    const auto printed = [](const char* caption, const char* column, double width, Kind kind = Kind::Text) {
        return PrintColumn{.caption = QString::fromUtf8(caption), .column = QString::fromLatin1(column), .width = width, .kind = kind};
    };
    // The widths add up to 190; to widen a column and keep the list's width, take the same from
    // another.
    p.columns = {printed("日期", "date1", 20, Kind::Date), printed("商品代码", "wz_code", 20), printed("商品名称", "wz_name", 30),
                 printed("规格/型号", "wz_type", 22), printed("单位", "wz_unit", 10), printed("单价", "wz_price", 18, Kind::Number),
                 printed("数量", "wz_num", 16, Kind::Number), printed("金额", "wz_money", 22, Kind::Number), printed("备注", "remark", 32)};
    PrintText soft = text("", "soft_label", 0, 19, 1);
    soft.size = 8;
    soft.sideBySide = false;
    p.summary = {text("小计：  数量", "all_num1", 0, 1, 0.5), text("金额", "all_money1", 0.5, 1, 0.5),
                 text("金额合计(大写)：", "all_money2", 0, 7, 1), text("打印：", "print_day", 0, 13, 0.5), soft};
    p.summaryHeight = 26;
    p.pageCaption = QStringLiteral("页码 ");

    // Header and columns are matched by position, fourteen of each, so a change in
    // exportCaptions() needs the same change in the list below.
    s.csv.header = exportCaptions();
    s.csv.columns = QStringLiteral("date1,remark,wz_code,wz_name,wz_type,wz_unit,wz_num,wz_price,wz_money,store,code,department,name1,explain")
                        .split(u',');
    s.csv.value = csvValue;

    s.runningStatus = QStringLiteral("正在统计，请稍候...");
    s.doneStatus = QStringLiteral("统计完毕");
    s.note = QStringLiteral("注:数量或金额为负数表示退料");
    s.width = 1000;
    return s;
}

}  // namespace

// A new item also needs its branch in itemColumn, or choosing it leaves the rows unfiltered.
QStringList items()
{
    return {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"), QStringLiteral("条形码")};
}

QStringList sorts() { return {QStringLiteral("商品代码"), QStringLiteral("备注")}; }

QStringList exportCaptions()
{
    return QStringLiteral("出仓日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额,出仓仓库,进仓单号,部门,经手人,说明").split(u',');
}

const listing::Spec& spec()
{
    static const listing::Spec s = makeSpec();
    return s;
}

}  // namespace out_lsz
