/*
 * Turns one Side configuration into a complete listing::Spec: the filter, the columns, the total,
 * the printed sheet and the function that reads the rows. A spec holds no rows. Its fill callback
 * queries the database each time it runs, with the criteria passed to it, and reports the result
 * as a listing::Outcome. The callback keeps a reference to the Side, so the two shared specs are
 * built on the objects from incomeSide() and expenseSide() and stay alive in function-local
 * statics.
 */
#include "settlement/other_money_queries.h"

#include "core/grobals.h"
#include "listing/list.h"
#include "settlement/other_money.h"

namespace other_money {

namespace {

using listing::Column;
using listing::PrintColumn;
using listing::PrintText;
using Kind = Column::Kind;

// The printable width of an A4 sheet upright (210 mm less 10 mm margins).
constexpr double kAcross = 190;

// Reads the stored entries of the date range into rows. Table and column names cannot be bound as
// values, so they go into the statement text after tableSql and columnSql have accepted them,
// while the typed criteria travel separately in w.binds.
listing::Outcome fill(const Side& side, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    plat::Db& db = ctx.g.db();
    const QString table = db.tableSql(side.table);
    const QString amount = db.columnSql(side.amountColumn);
    // An empty result means the name was refused. This must be tested before the statement is put
    // together; the message is set on the connection first because the outcome is built from
    // lastError().
    if (table.isEmpty() || amount.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1").arg(side.table));
        return listing::Outcome::failed(db.lastError());
    }
    listing::Where w;
    w.dates(QStringLiteral("date1"), c.from, c.to);
    w.keyword({QStringLiteral("code1"), QStringLiteral("brief")}, c.text(QString::fromLatin1(kKeyword)));
    // The three-argument arg() fills all places in one pass, so a percent sign inside an inserted
    // piece is not taken for another place. Sorting by code1 within date1 keeps one day's entries
    // in number order.
    const QString sql = QStringLiteral("select date1, department, brief, code1, %1, name1, remarks from %2 where %3 order by date1, code1")
                            .arg(amount, table, w.sql);
    if (!db.select(sql, w.binds, rows))
        return listing::Outcome::failed(db.lastError());
    return {};
}

Column column(const char* caption, const QString& name, Kind kind = Kind::Text)
{
    return Column{.caption = QString::fromUtf8(caption), .column = name, .kind = kind};
}

}  // namespace

listing::Spec makeQuerySpec(const Side& side)
{
    listing::Spec s;
    s.form = side.queryForm;
    s.caption = side.queryCaption;
    s.withSoftwareName = false;
    s.findCaption = QStringLiteral("查找 ");
    s.datesCaption = QStringLiteral("从");
    listing::Filter keyword;
    keyword.name = QString::fromLatin1(kKeyword);
    keyword.label = QStringLiteral("查询关键字");
    keyword.box = listing::Filter::Box::Edit;
    keyword.objectName = QStringLiteral("keyEdit");
    keyword.hint = QStringLiteral("单号或摘要中的文字");
    s.filters = {keyword};
    s.columns = {column("日期", QStringLiteral("date1"), Kind::Date),
                 column("部门", QStringLiteral("department")),
                 column("摘要", QStringLiteral("brief")),
                 column("单号", QStringLiteral("code1")),
                 {.caption = side.gridAmount, .column = side.amountColumn, .kind = Kind::Number},
                 column("经手人", QStringLiteral("name1")),
                 column("备注", QStringLiteral("remarks"))};
    // The lambda holds side by reference, not a copy: a Side built as a temporary would leave it
    // dangling once makeQuerySpec returns.
    s.fill = [&side](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return fill(side, ctx, c, rows); };
    // figuresLabel and the printed summary text further down take their name from the same
    // side.totalLabel; keep the two equal when changing either.
    s.totals = {{.column = side.amountColumn, .caption = side.totalCaption, .objectName = side.totalBox,
                 .figuresLabel = side.totalLabel, .yuan = true}};

    listing::Print& p = s.print;
    p.form = side.queryPrintForm;
    p.name = side.queryPrintCaption;
    p.title = side.queryPrintTitle;
    // Upright paper goes with kAcross = 190, from which the column widths are worked out; turning
    // the sheet means changing both.
    p.landscape = false;
    p.blackFont = false;
    p.titleFont = QStringLiteral("华文隶书");
    p.titleHeight = 12;
    p.heading = {PrintText{.caption = QStringLiteral("打印日期："), .value = PrintText::Value::PrintDate, .x = 0.6, .y = 0,
                           .width = 0.4, .right = true, .sideBySide = false}};
    // The printing date, then an empty band.
    p.headingHeight = 14;
    // The printed order differs from the window's: 部门 comes after the amount here. Each place in
    // this list belongs to the gap between two neighbouring borders, so moving an entry also gives
    // it another width.
    const QList<std::pair<QString, std::pair<QString, Kind>>> printed = {
        {QStringLiteral("日期"), {QStringLiteral("date1"), Kind::Date}},
        {QStringLiteral("摘要"), {QStringLiteral("brief"), Kind::Text}},
        {QStringLiteral("单号"), {QStringLiteral("code1"), Kind::Text}},
        {side.amountLabel, {side.amountColumn, Kind::Number}},
        {QStringLiteral("部门"), {QStringLiteral("department"), Kind::Text}},
        {QStringLiteral("经手人"), {QStringLiteral("name1"), Kind::Text}}};
    // Adding 0 and 1 around the side's borders gives the edges of the columns. Six columns need
    // seven edges, so side.borders must hold at least five rising fractions, or at[i + 1] runs
    // past the end. With a first border of 0.1, for example, the first column is (0.1 - 0) * 190 =
    // 19 mm wide.
    QList<double> at = {0};
    at << side.borders << 1;
    for (int i = 0; i < printed.size(); ++i)
        p.columns << PrintColumn{.caption = printed[i].first, .column = printed[i].second.first,
                                 .width = (at[i + 1] - at[i]) * kAcross, .kind = printed[i].second.second,
                                 .right = printed[i].second.second == Kind::Number};
    p.summary = {PrintText{.caption = side.printTotal, .value = PrintText::Value::Label, .name = side.totalLabel, .x = 0.5,
                           .y = 1, .width = 0.5}};
    p.summaryAcrossTable = true;
    p.pageCaption = QStringLiteral("页码 ");
    s.width = 820;
    s.height = 520;
    return s;
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const listing::Spec& incomeQuery()
{
    static const listing::Spec s = makeQuerySpec(incomeSide());
    return s;
}

const listing::Spec& expenseQuery()
{
    static const listing::Spec s = makeQuerySpec(expenseSide());
    return s;
}

}  // namespace other_money
