/*
 * Builds the list specs for payment and receipt slips from two Side objects that differ in
 * captions, columns and a few settings. makePayment and makeReceipt fill the sides, and makeSpec
 * turns a side into filters, columns, totals, print layout and CSV output. When a list runs, fill
 * reads the rows, billsOnce totals the bills from those rows and csvValue shapes the exported
 * values. These callbacks refer back to the Side, which therefore has to outlive the spec; the
 * shared sides and specs are function-local statics.
 */
#include "settlement/payment_queries.h"

#include "bills/kind.h"
#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "listing/list.h"
#include "platform/sqldb.h"

#include <QHash>
#include <utility>

namespace payment_queries {

namespace {

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;
using Kind = Column::Kind;

// The printable width of an A4 sheet across (297 mm less 10 mm margins).
constexpr double kAcross = 277;

// The stored rows of the range, the party's and the handler's where they
// count, in one statement: each row once, its party named from the one
// master row of its exact code (letter case aside, as codes compare).
listing::Outcome fill(const Side& side, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    plat::Db& db = ctx.g.db();
    const QString table = db.tableSql(side.slip->slipTable);
    const QString partners = db.tableSql(side.slip->partnerTable);
    // Both names go into the statement as text, so an empty one stops the query here. The message
    // names the slip table if that was refused, otherwise the partner table.
    if (table.isEmpty() || partners.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1").arg(table.isEmpty() ? side.slip->slipTable : side.slip->partnerTable));
        return listing::Outcome::failed(db.lastError());
    }
    // The columns are qualified with r because the condition is used in two places: in the outer
    // statement, where r is joined to p, and in the inner select of party codes. Both give the
    // slip table the alias r, so one w.sql fits both.
    const QString party = QStringLiteral("r.") + side.slip->partnerColumn;
    listing::Where w;
    // The range applies to the slip's own day, not to the bill's day, which is only listed.
    w.dates(QStringLiteral("r.") + side.slip->dateColumn, c.from, c.to);
    const QString partyName = c.narrowing(side.slip->partnerColumn);
    // This may add a condition on the party to w, so it has to run before w.sql is used below.
    // Twins and Failed both end the query without reading rows; Twins hands back the column and
    // the name that was asked for.
    switch (w.partner(ctx.g, party, side.slip->partnerTable, partyName)) {
    case listing::Where::Named::Done:
        break;
    case listing::Where::Named::Twins:
        return listing::Outcome::twins(side.slip->partnerColumn, partyName);
    case listing::Where::Named::Failed:
        return listing::Outcome::failed(db.lastError());
    }
    // The department only gives the handlers; the handler narrows where 部门 is ticked.
    w.exact(QStringLiteral("r.name1"), c.narrowing(QStringLiteral("name1")));
    // The inner select limits the master rows to parties that occur in the chosen slips. It
    // repeats the whole condition, placeholders included.
    const QString named = masters::firstRows(db, partners, {QStringLiteral("unitname")},
                                             QStringLiteral("select %1 from %2 r where %3").arg(party, table, w.sql));
    // The left join keeps a slip whose party has no master row; its name is then null. Ordering by
    // the row order column after the code fixes the sequence of rows sharing a code, which
    // billsOnce relies on when two rows of a bill have the same day. The arguments are filled in
    // one pass, and %10 is the tenth place, not %1 followed by a zero.
    const QString sql =
        QStringLiteral("select r.code as code, r.%1 as %1, r.%2 as %2, r.all_money as all_money, r.%3 as %3, r.%4 as %4, "
                       "p.unitname as %5, r.department as department, r.name1 as name1 "
                       "from %6 r left join (%7) p on p.fcode = %8 where %9 order by r.code, r.%10")
            .arg(side.slip->billColumn, side.slip->billDateColumn, side.slip->amountColumn, side.slip->dateColumn, side.nameColumn, table, named,
                 masters::folded(db, party), w.sql, db.rowOrderColumn());
    // The condition stands in the statement twice, once inside the joined subquery and once in the
    // outer where, so its values are passed twice. Using w.sql in a further place needs another
    // copy of the binds.
    if (!db.select(sql, w.binds + w.binds, rows))
        return listing::Outcome::failed(db.lastError());
    return {};
}

// The bills' amounts, each bill once however many rows pay it: the amount
// its latest row records (the latest slip date; on one day, the row listed
// last), as a later payment records the bill after its returns.
double billsOnce(const Side& side, const plat::Rows& rows)
{
    const int bill = rows.column(side.slip->billColumn);
    const int day = rows.column(side.slip->dateColumn);
    const int amount = rows.column(QStringLiteral("all_money"));
    // Without one of the three columns no bill can be valued, and the total is 0.
    if (bill < 0 || day < 0 || amount < 0)
        return 0;
    // order holds each bill key once, in the sequence of first appearance, and latest holds the
    // day and amount that currently count for it.
    QStringList order;
    QHash<QString, std::pair<QDate, double>> latest;
    for (const plat::Rows::Row r : rows) {
        // Folding the case makes two spellings of a bill number, such as a1 and A1, count as one
        // bill.
        const QString key = plat::foldCase(r.value(bill).toString());
        const QDate d = plat::toDate(r.value(day));
        const auto it = latest.constFind(key);
        // A new bill falls through to the insert, and an older row is skipped. A row of the same
        // day also falls through and replaces the earlier one. Rows of one bill dated the 1st with
        // 100, the 3rd with 80 and the 2nd with 90 leave 80.
        if (it == latest.cend())
            order << key;
        else if (d < it->first)
            continue;
        latest.insert(key, {d, r.value(amount).toDouble()});
    }
    double sum = 0;
    // Going through order rather than the hash adds the amounts in a fixed sequence, since QHash
    // promises none and the rounding of a double sum can depend on it.
    for (const QString& key : std::as_const(order))
        sum += latest.value(key).second;
    return sum;
}

// A value of the file as the list shows it: days as yyyy-MM-dd, amounts as
// their shortest text.
plat::CsvValue csvValue(const Side& side, const QVariant& v, const QString& column)
{
    if (column == side.slip->billDateColumn || column == side.slip->dateColumn) {
        // A value that gives no valid day is exported as empty text.
        const QDate d = plat::toDate(v);
        return plat::CsvValue(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
    if (column == u"all_money" || column == side.slip->amountColumn)
        return csv_value::number(v);
    return csv_value::stored(v);
}

Column column(const char* caption, const QString& name, Kind kind = Kind::Text)
{
    return Column{.caption = QString::fromUtf8(caption), .column = name, .kind = kind};
}

// The printed list's columns: party slip number, party name, bill, the
// bill's total, the amount, the slip's day, department, handler; `first`
// the share of the number's column, the others as the printed form has them.
QList<PrintColumn> printColumns(const Side& s, double first, const QStringList& captions)
{
    // columns, shares and captions run in parallel, eight entries each. A missing caption would
    // come out empty through value(), but a missing share breaks the at() below.
    const QList<std::pair<QString, Kind>> columns = {{QStringLiteral("code"), Kind::Text},      {s.nameColumn, Kind::Text},
                                                     {s.slip->billColumn, Kind::Text},                {QStringLiteral("all_money"), Kind::Number},
                                                     {s.slip->amountColumn, Kind::Number},           {s.slip->dateColumn, Kind::Date},
                                                     {QStringLiteral("department"), Kind::Text}, {QStringLiteral("name1"), Kind::Text}};
    // The number and the party name divide 0.40 between them, so the shares add up to 1 whatever
    // first is. With first = 0.08 the number gets 22.16 mm and the name 0.32 * 277 = 88.64 mm.
    const QList<double> shares = {first, 0.40 - first, 0.10, 0.13, 0.09, 0.10, 0.08, 0.10};
    QList<PrintColumn> out;
    for (int i = 0; i < columns.size(); ++i)
        out << PrintColumn{.caption = captions.value(i), .column = columns.at(i).first, .width = shares.at(i) * kAcross,
                           .kind = columns.at(i).second};
    return out;
}

// slip and nameColumn must be set before the column lists, because both the window's columns and
// printColumns() read them while they are built.
Side makePayment()
{
    Side s;
    s.slip = &settlement::paymentSide();
    s.caption = QStringLiteral("进仓付款单据查询");
    s.nameColumn = QStringLiteral("gfmc");
    s.partnerLabel = QStringLiteral("供货单位");
    s.typedBoxes = true;
    s.columns = {column("单号", QStringLiteral("code")),
                 column("进仓单号", s.slip->billColumn),
                 column("进仓日期", s.slip->billDateColumn, Kind::Date),
                 column("总金额", QStringLiteral("all_money"), Kind::Number),
                 column("付款金额", s.slip->amountColumn, Kind::Number),
                 column("付款日期", s.slip->dateColumn, Kind::Date),
                 column("供货单位", s.nameColumn),
                 column("部门", QStringLiteral("department")),
                 column("经手人", QStringLiteral("name1"))};
    // Taken by position in makeSpec: the first captions the total of the bills, the second the
    // total of the slip amounts.
    s.totalCaptions = {QStringLiteral("应付金额"), QStringLiteral("已付金额")};
    s.amountTotalBox = QStringLiteral("Fk_moneyEdit");
    s.printForm = QStringLiteral("Tin_fk_cxprintForm");
    s.printName = QStringLiteral("进仓付款单据查询列表");
    s.printTitle = QStringLiteral("进货付款单据查询列表");
    s.partnerCaption = QStringLiteral("付款单位：");
    s.printColumns = printColumns(s, 0.08,
                                  QStringLiteral("付款单号,进货单位,进货单号,总金额,本次付款,付款日期,部门,经手人").split(u','));
    // Nine captions in the order of s.csv.columns in makeSpec. That is not the printed order,
    // which has the party second and leaves out the bill's day.
    s.csvHeader = QStringLiteral("付款单号,进仓单号,进仓日期,总金额,付款金额,付款日期,供应商,部门,经手人").split(u',');
    return s;
}

// Same order of steps as makePayment. Beyond the texts and names, this side sets typedBoxes to
// false, gives the slip number a wider printed column and sets its own heading height.
Side makeReceipt()
{
    Side s;
    s.slip = &settlement::receiptSide();
    s.caption = QStringLiteral("销售收款单据查询");
    s.nameColumn = QStringLiteral("xfmc");
    s.partnerLabel = QStringLiteral("销售单位");
    s.typedBoxes = false;
    s.columns = {column("收款单号", QStringLiteral("code")),
                 column("销售单", s.slip->billColumn),
                 column("销售日期", s.slip->billDateColumn, Kind::Date),
                 column("总金额", QStringLiteral("all_money"), Kind::Number),
                 column("已收金额", s.slip->amountColumn, Kind::Number),
                 column("收款日期", s.slip->dateColumn, Kind::Date),
                 column("客户", s.nameColumn),
                 column("部门", QStringLiteral("department")),
                 column("经手人", QStringLiteral("name1"))};
    s.totalCaptions = {QStringLiteral("应收金额"), QStringLiteral("已收金额")};
    s.amountTotalBox = QStringLiteral("Sk_moneyEdit");
    s.printForm = QStringLiteral("Tshow_sk_cxprintForm");
    s.printName = QStringLiteral("销售收款单据查询列表");
    s.printTitle = QStringLiteral("销售收款单据查询列表");
    s.partnerCaption = QStringLiteral("收款单位：");
    // At 0.11 the number's column is 30.47 mm wide and the party name shrinks to 0.29 of the
    // width, so the remaining columns stay where the payment list has them.
    s.printColumns = printColumns(s, 0.11,
                                  QStringLiteral("收款单号,客户,销售单号,总金额,本次收款,收款日期,部门,经手人").split(u','));
    // An empty band follows the header block.
    s.headingHeight = 18;
    s.csvHeader = QStringLiteral("收款单号,销售单号,销售日期,总金额,收款金额,收款日期,客户,部门,经手人").split(u',');
    return s;
}

PrintText label(const QString& caption, const QString& name, double x, double y, double width)
{
    return PrintText{.caption = caption, .value = PrintText::Value::Label, .name = name, .x = x, .y = y, .width = width};
}

}  // namespace

// A single object for the whole run: the spec's callbacks keep its address, so it must not be
// returned by value or rebuilt.
const Side& paymentSide()
{
    static const Side s = makePayment();
    return s;
}

const Side& receiptSide()
{
    static const Side s = makeReceipt();
    return s;
}

// Simple settings are copied from the side, but fill, the bill total and the CSV conversion
// capture it by reference. Pass a Side that lives as long as the returned spec.
listing::Spec makeSpec(const Side& side)
{
    listing::Spec s;
    s.form = side.slip->queryForm;
    s.caption = side.caption;
    s.withSoftwareName = true;

    // Only the box part of the bill filter is used; the conditions for this list are built in
    // fill.
    Filter partner = bill::partnerFilter(side.slip->partnerColumn, side.partnerLabel, side.slip->partnerTable, side.slip->picker, side.nameColumn).box;
    s.filters = {partner};
    // The filters are shared with the bill queries, so each box is copied before its typed flag is
    // set to this side's choice.
    for (const bill::QueryFilter& f : bill::departmentFilters(bill::QueryFilter::Match::ListOnly)) {
        Filter box = f.box;
        box.typed = side.typedBoxes;
        s.filters << box;
    }
    s.columns = side.columns;
    s.fill = [&side](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return fill(side, ctx, c, rows); };
    // The bill total needs its own sum because a bill appears in one row per slip. A bill of 1000
    // paid with 400 and 600 has all_money 1000 in two rows: a plain column sum would show 2000,
    // billsOnce gives 1000. The slip amounts differ from row to row and need no such function.
    s.totals = {{.column = QStringLiteral("all_money"),
                 .caption = side.totalCaptions.value(0),
                 .objectName = QStringLiteral("All_moneyEdit"),
                 .sum = [&side](const plat::Rows& rows) { return billsOnce(side, rows); }},
                {.column = side.slip->amountColumn, .caption = side.totalCaptions.value(1), .objectName = side.amountTotalBox}};

    listing::Print& p = s.print;
    p.form = side.printForm;
    p.name = side.printName;
    p.title = side.printTitle;
    // The column widths were worked out for a sheet across (kAcross = 277), so they would not fit
    // an upright one.
    p.landscape = true;
    p.titleFont = QStringLiteral("隶书");
    p.titleHeight = 10;
    PrintText today{.value = PrintText::Value::PrintDate, .x = 0.8, .y = 0, .width = 0.2, .right = true, .sideBySide = false};
    // Two lines, at y 0 and y 6. The party and handler labels carry the names under which fill
    // reads those criteria; a renamed filter has to be renamed here as well.
    p.heading = {label(QStringLiteral("查询日期： 从"), QStringLiteral("date1"), 0, 0, 0.2),
                 label(QStringLiteral("到"), QStringLiteral("date2"), 0.2, 0, 0.15),
                 label(QStringLiteral("部门："), QStringLiteral("department"), 0.4, 0, 0.35),
                 today,
                 label(side.partnerCaption, side.slip->partnerColumn, 0, 6, 0.4),
                 label(QStringLiteral("经手人："), QStringLiteral("name1"), 0.4, 6, 0.35)};
    p.headingHeight = side.headingHeight;
    p.columns = side.printColumns;
    PrintText soft = label(QString(), QStringLiteral("soft_label"), 0, 1, 0.6);
    soft.size = 8;
    soft.sideBySide = false;
    PrintText printed = label(QStringLiteral("打印日期："), QStringLiteral("print_day"), 0.84, 1, 0.16);
    printed.right = true;
    p.summary = {soft, printed};
    p.pageCaption = QStringLiteral("页码：");

    // header and columns are matched by position only, so a column added, removed or moved here
    // needs the same change in the csvHeader of both sides.
    s.csv.header = side.csvHeader;
    s.csv.columns = {QStringLiteral("code"),   side.slip->billColumn, side.slip->billDateColumn,          QStringLiteral("all_money"),
                     side.slip->amountColumn,        side.slip->dateColumn, side.nameColumn,              QStringLiteral("department"),
                     QStringLiteral("name1")};
    s.csv.value = [&side](const QVariant& v, const QString& column) { return csvValue(side, v, column); };
    s.width = 1000;
    return s;
}

// Built once, on first use; the static paymentSide() it refers to is created on the way, before
// the spec is finished.
const listing::Spec& payments()
{
    static const listing::Spec s = makeSpec(paymentSide());
    return s;
}

const listing::Spec& receipts()
{
    static const listing::Spec s = makeSpec(receiptSide());
    return s;
}

}  // namespace payment_queries
