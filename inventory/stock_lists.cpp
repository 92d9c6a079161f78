/*
 * Describes four stock lists as data for a shared listing frame: filter boxes, columns, fill,
 * totals, printout and CSV. Each public function starts from stockReport(), adds or overrides what
 * differs for its list, and keeps the finished Spec in a static. A fill passes the criteria to a
 * stock_reports report kept in the context; outcome() then translates the result and reads the
 * rows. Names tie the parts together as plain strings: filter names are the keys the fills read,
 * and column names recur in the screen, print and CSV definitions, so a rename must reach all of
 * them.
 */
#include "inventory/stock_lists.h"

#include "core/csv_value.h"
#include "core/messages.h"
#include "core/stock_moves.h"
#include "inventory/stock_data.h"
#include "inventory/stock_reports.h"

#include <memory>

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;
using listing::Spec;

namespace stock_lists {

namespace {

using Kind = Column::Kind;

// ---- the boxes ---------------------------------------------------------------------------

Filter storeFilter()
{
    // The name is the key under which the fills read the chosen warehouse. The items stay empty
    // here because Source::Choices leaves them to the Spec's choices function.
    Filter f;
    f.name = QStringLiteral("store");
    f.label = QStringLiteral("仓库名");
    f.source = Filter::Source::Choices;
    f.objectName = QStringLiteral("storeBox");
    return f;
}

Filter keywordFilter()
{
    Filter f;
    f.name = QStringLiteral("name");
    f.label = QStringLiteral("查询商品");
    f.box = Filter::Box::Edit;
    f.objectName = QStringLiteral("nameEdit");
    return f;
}

// A choose-only drop-down of fixed items.
Filter fixed(const QString& name, const QString& label, const QStringList& items, const QString& objectName)
{
    Filter f;
    f.name = name;
    f.label = label;
    f.items = items;
    f.objectName = objectName;
    return f;
}

// The warehouse box: `leading` views, then every warehouse.
bool views(TgrobalsForm& g, const QStringList& leading, QStringList* items)
{
    QStringList stores;
    QString error;
    // On failure *items keeps what it held and the caller learns only false; the views are not
    // offered without the warehouses.
    if (!stock_data::warehouses(g.db(), &stores, &error))
        return false;
    *items = leading + stores;
    return true;
}

// ---- the fill ----------------------------------------------------------------------------

// The list's report, made at its first query and kept while the list is open.
template <class R>
R& report(listing::Context& ctx)
{
    // The pointer form of any_cast gives null instead of throwing when the state is empty or holds
    // another type, so both cases lead to a new report.
    if (auto* kept = std::any_cast<std::shared_ptr<R>>(&ctx.state))
        return **kept;
    // std::any takes only copyable values; the shared_ptr meets that whatever R is. The copy in
    // ctx.state keeps the report alive after `made` goes out of scope, so the returned reference
    // holds until that state is replaced or destroyed.
    auto made = std::make_shared<R>(ctx.g);
    ctx.state = made;
    return *made;
}

// A report's outcome for the frame, the result rows read when it is done.
listing::Outcome outcome(TgrobalsForm& g, const stock_reports::Report& r, const stock_reports::Outcome& o, plat::Rows* rows)
{
    // Refused and Blocked carry a message, Failed an error text. Only Done goes on to the rows, so
    // in the other three cases *rows is not touched.
    switch (o.state) {
    case stock_reports::Outcome::Refused:
        return listing::Outcome::refused(o.message);
    case stock_reports::Outcome::Blocked:
        return listing::Outcome::blocked(o.message);
    case stock_reports::Outcome::Failed:
        return listing::Outcome::failed(o.error);
    case stock_reports::Outcome::Done:
        break;
    }
    // rows() tells only whether it succeeded; the reason is taken from the connection at once,
    // before another statement can replace it.
    if (!r.rows(rows))
        return listing::Outcome::failed(g.db().lastError());
    return {};
}

stock_reports::Selection selection(const listing::Criteria& c)
{
    // Filled by position: the warehouse first, then the keyword. Both are strings, so swapping
    // them would still compile.
    return {c.text(QStringLiteral("store")), c.text(QStringLiteral("name"))};
}

// ---- the columns ---------------------------------------------------------------------------

Column text(const QString& caption, const QString& column) { return {caption, column}; }
Column number(const QString& caption, const QString& column) { return {caption, column, Kind::Number}; }

// The four leading columns of every list here. The second string of each is the result column's
// name, which printList() and the CSV definitions use again.
QList<Column> goodsColumns()
{
    return {text(QStringLiteral("商品代码"), QStringLiteral("code1")), text(QStringLiteral("商品名称"), QStringLiteral("wz_name")),
            text(QStringLiteral("规格/型号"), QStringLiteral("wz_type")), text(QStringLiteral("计量单位"), QStringLiteral("wz_unit"))};
}

// ---- the printed list ------------------------------------------------------------------------

// A text at x and width, fractions of the page's width (the heading) or of
// the table's (the summary); `caption` and its value run together as one text.
PrintText printText(const QString& caption, PrintText::Value value, const QString& name, double x, double y, double width)
{
    // Every text of heading and summary passes through here and gets a height of 6; printList()
    // lowers it to 5 for the heading. The summary's line positions count on the 6.
    PrintText t = listing::placedText(caption, value, name, x, y, width);
    t.height = 6;
    t.sideBySide = false;
    return t;
}

PrintText signature(const QString& caption, double x, double y, double width)
{
    // No value and no name: the caption stands alone, and the rest of its width is left blank.
    return printText(caption, PrintText::Value::None, {}, x, y, width);
}

PrintColumn printed(const QString& caption, const QString& column, double width) { return {caption, column, width}; }

// A number column: to `decimals`, -1 as stored.
PrintColumn printedNumber(const QString& caption, const QString& column, double width, int decimals = -1)
{
    // For example, value() prints money1 with decimals 2, while its price and quantity keep the
    // default of -1.
    return {caption, column, width, Kind::Number, decimals, true};
}

// The printed list of a report: the title after the company's name, the
// warehouse (`store`: the shown result's, or the page's first row's) beside
// the print date, the goods' columns and then `more`; the summary laid over
// the table's width, the footer text on its line `softAt`.
listing::Print printList(const QString& form, const QString& title, bool landscape, const QString& storeCaption,
                         PrintText::Value store, const QString& unitCaption, double nameWidth, const QList<PrintColumn>& more,
                         const QList<PrintText>& summary, double summaryHeight, double softAt, const QString& pageCaption)
{
    listing::Print p;
    p.form = form;
    p.name = title;
    p.title = title;
    p.landscape = landscape;
    p.titleOnEveryPage = false;
    p.blackFont = false;
    p.titleHeight = 11;
    // The heading is one line split in two: the warehouse takes the left half (x 0, width 0.5),
    // the date the right half (x 0.5, width 0.5), set against the right edge.
    PrintText where = printText(storeCaption, store, QStringLiteral("store"), 0, 0, 0.5);
    PrintText day = printText(QStringLiteral("打印日期："), PrintText::Value::PrintDate, {}, 0.5, 0, 0.5);
    where.height = day.height = 5;
    day.right = true;
    p.heading = {where, day};
    p.headingHeight = 6;
    // The goods take 28 + nameWidth + 28 + 14, and `more` comes on top, so a wider added column
    // has to be paid for with nameWidth. The quantity list gives 130 + 30 = 160, the value list
    // 115 + 70 = 185, the alarm list 120 + 50 = 170.
    p.columns = {printed(QStringLiteral("商品代码"), QStringLiteral("code1"), 28), printed(QStringLiteral("商品名称"), QStringLiteral("wz_name"), nameWidth),
                 printed(QStringLiteral("商品规格"), QStringLiteral("wz_type"), 28), printed(unitCaption, QStringLiteral("wz_unit"), 14)};
    p.columns << more;
    p.cellSize = landscape ? 8 : 9;
    p.summary = summary;
    // The footer goes below the caller's texts over the full width. With a height of 6, its line
    // must start at least 6 below the last one and end within summaryHeight: in the quantity list
    // the texts run from 1 to 7 and the footer from 8 to 14, of 16.
    p.summary << printText({}, PrintText::Value::Label, QStringLiteral("soft_label"), 0, softAt, 1);
    p.summaryHeight = summaryHeight;
    p.summaryAcrossTable = true;
    p.pageCaption = pageCaption;
    return p;
}

// ---- the CSV file ----------------------------------------------------------------------------

listing::Csv csv(const QString& header, const QString& columns)
{
    // Captions and column names pair up by position, so both strings need the same number of
    // entries, and no caption may contain a comma. Each value goes through csv_value::stored
    // whatever its column; the column name handed over is ignored.
    return {header.split(u','), columns.split(u','),
            [](const QVariant& value, const QString&) { return csv_value::stored(value); }};
}

// ---- what the four share ---------------------------------------------------------------------

const QString kTotalOf = QStringLiteral("数量合计：");

// The common base. Callers assign over these defaults afterwards, as detail() does with the
// choices, the box and the width; filters are appended, which keeps the warehouse and keyword
// boxes first.
Spec stockReport(const QString& form, const QString& caption)
{
    Spec s;
    s.form = form;
    s.caption = caption;
    s.withSoftwareName = true;
    s.dates = false;
    s.filters = {storeFilter(), keywordFilter()};
    // The warehouse box is the only filter with Source::Choices, so the filter passed in needs no
    // look. The warehouses are read at each call rather than when the Spec is built, since the
    // Spec is static and would otherwise keep the first list.
    s.choices = [](TgrobalsForm& g, const Filter&, QStringList* items) {
        return views(g, {stock_reports::kAllSummary, stock_reports::kAllDetail}, items);
    };
    s.doneStatus = QStringLiteral("统计完毕");
    s.doneBox = true;
    s.runningStatus = QStringLiteral("正在统计，请稍候...");
    s.progressBar = true;
    s.note = QStringLiteral("注：如果有商品名称为空，请运行 系统维护-〉库存校验");
    s.width = 760;
    s.height = 560;
    return s;
}

// Shared by quantity() and value(), whose fills both read the key "sort".
Filter sortFilter()
{
    return fixed(QStringLiteral("sort"), QStringLiteral("排序方式"), stock_reports::sortChoices(), QStringLiteral("sortComboBox"));
}

}  // namespace

const Spec& quantity()
{
    // The lambda runs once, at the first call; the static lives until the program ends, so the
    // returned reference may be kept. Anything that changes between queries belongs in the fill or
    // the choices, not in this lambda.
    static const Spec s = [] {
        Spec l = stockReport(QStringLiteral("Tkc_nameForm"), QStringLiteral("库存数量表"));
        l.filters << sortFilter();
        l.columns = goodsColumns();
        l.columns << number(QStringLiteral("数量"), QStringLiteral("num")) << text(QStringLiteral("仓库"), QStringLiteral("store"));
        // r.run() is an argument of outcome(), so the query has finished before outcome() reads
        // the rows from the same report.
        l.fill = [](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) {
            auto& r = report<stock_reports::QuantityReport>(ctx);
            return outcome(ctx.g, r, r.run(selection(c), c.text(QStringLiteral("sort"))), rows);
        };
        // Widths in the summary are shares of the table: 0.4 for the total and three times 0.2 for
        // the signatures make 1.
        l.print = printList(QStringLiteral("Tkc_nameprintForm"), QStringLiteral("库存数量表"), false, QStringLiteral("仓库名称:"),
                            PrintText::Value::Label, QStringLiteral("计量单位"), 60,
                            {printedNumber(QStringLiteral("数量"), QStringLiteral("num"), 30)},
                            {printText(kTotalOf, PrintText::Value::Sum, QStringLiteral("num"), 0, 1, 0.4),
                                                        signature(QStringLiteral("打印："), 0.4, 1, 0.2),
                                                        signature(QStringLiteral("仓管："), 0.6, 1, 0.2),
                                                        signature(QStringLiteral("会计："), 0.8, 1, 0.2)},
                            16, 8, QStringLiteral("页码 "));
        l.csv = csv(QStringLiteral("商品代码,商品名称,规格/型号,计量单位,数量,仓库"), QStringLiteral("code1,wz_name,wz_type,wz_unit,num,store"));
        return l;
    }();
    return s;
}

const Spec& detail()
{
    static const Spec s = [] {
        Spec l = stockReport(QStringLiteral("Tkc_mxForm"), QStringLiteral("库存明细表"));
        l.filters << fixed(QStringLiteral("sele"), QStringLiteral("查询项目"), stock_reports::DetailReport::columnChoices(),
                           QStringLiteral("seleBox"));
        // One warehouse or every warehouse's movements together.
        l.choices = [](TgrobalsForm& g, const Filter&, QStringList* items) { return views(g, {stock_reports::kAll}, items); };
        l.columns = goodsColumns();
        l.columns << number(QStringLiteral("数量"), QStringLiteral("num"));
        // A movement column added to stock_moves::columns() appears on the screen by itself. The
        // printout and the CSV below name theirs one by one and have to be extended by hand.
        for (const stock_moves::Column& c : stock_moves::columns())
            l.columns << number(c.caption, c.name);
        l.columns << text(QStringLiteral("仓库"), QStringLiteral("store"));
        // This report takes its three criteria singly instead of a Selection; all are strings, so
        // their order is what tells them apart.
        l.fill = [](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) {
            auto& r = report<stock_reports::DetailReport>(ctx);
            return outcome(ctx.g, r,
                           r.run(c.text(QStringLiteral("store")), c.text(QStringLiteral("name")), c.text(QStringLiteral("sele"))), rows);
        };
        // The status says it is done; a box only when nothing was found.
        l.doneBox = false;
        l.nothingFound = QStringLiteral("统计结果，无业务数据");
        l.waitPanel = true;
        l.width = 1100;
        // Paired by index with the names below: captions[3] heads chg_in, captions[12] check_out.
        // The loop runs over the names, so a caption too few would be read past the end of this
        // list.
        const QStringList captions = {QStringLiteral("进仓"), QStringLiteral("借入"), QStringLiteral("退料"), QStringLiteral("转入"),
                                      QStringLiteral("销售退货"), QStringLiteral("盘赢"), QStringLiteral("销售"), QStringLiteral("领料"),
                                      QStringLiteral("借出"), QStringLiteral("进货退货"), QStringLiteral("报废"),
                                      QStringLiteral("转仓转出"), QStringLiteral("盘亏")};
        const QStringList columns = {QStringLiteral("in1"),    QStringLiteral("loan_in"), QStringLiteral("turn1"),
                                     QStringLiteral("chg_in"), QStringLiteral("toxf"),    QStringLiteral("check_in"),
                                     QStringLiteral("show"),   QStringLiteral("out1"),    QStringLiteral("loan_out"),
                                     QStringLiteral("togf"),   QStringLiteral("bad1"),    QStringLiteral("chg_out"),
                                     QStringLiteral("check_out")};
        // The stock comes first at 14, then thirteen movements at 11.5 each, 163.5 in all. With
        // the goods' 28 + 30 + 28 + 14 = 100 the table is 263.5 wide, laid out in landscape.
        QList<PrintColumn> moves = {printedNumber(QStringLiteral("库存量"), QStringLiteral("num"), 14)};
        for (int i = 0; i < columns.size(); ++i)
            moves << printedNumber(captions[i], columns[i], 11.5);
        // The warehouse is printed from the page's first row (Field), not from the label of the
        // shown result as in quantity() and value().
        l.print = printList(QStringLiteral("Tkc_mxprintForm"), QStringLiteral("库存明细表"), true, QStringLiteral("仓库名："),
                            PrintText::Value::Field, QStringLiteral("单位"), 30, moves,
                            {
                                    printText(QStringLiteral("累计库存数量："), PrintText::Value::Sum, QStringLiteral("num"), 0, 1, 0.4),
                                    signature(QStringLiteral("打印："), 0.4, 1, 0.2),
                                    signature(QStringLiteral("会计："), 0.6, 1, 0.2),
                                    signature(QStringLiteral("仓管："), 0.8, 1, 0.2)},
                            16, 8, QStringLiteral("页码："));
        // Neighbouring literals join into one string, so the comma ending each first part is a
        // separator: without it two entries would fuse and the later ones shift. Eighteen captions
        // face eighteen names; the warehouse shown on the screen is not among them.
        l.csv = csv(QStringLiteral("商品代码,商品名称,商品规格,计量单位,库存量,进仓,借入,退料,转仓转入,销售退货,盘赢,"
                                   "销售,领料,借出,进货退货,报废,转仓转出,盘亏"),
                    QStringLiteral("code1,wz_name,wz_type,wz_unit,num,in1,loan_in,turn1,chg_in,toxf,check_in,show,out1,loan_out,"
                                   "togf,bad1,chg_out,check_out"));
        return l;
    }();
    return s;
}

const Spec& value()
{
    static const Spec s = [] {
        Spec l = stockReport(QStringLiteral("Tkc_moneyForm"), QStringLiteral("库存金额表"));
        l.filters << sortFilter();
        l.columns = goodsColumns();
        l.columns << text(QStringLiteral("仓库"), QStringLiteral("store")) << number(QStringLiteral("均价"), QStringLiteral("price1"))
                  << number(QStringLiteral("数量"), QStringLiteral("num")) << number(QStringLiteral("金额"), QStringLiteral("money1"));
        l.fill = [](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) {
            auto& r = report<stock_reports::ValueReport>(ctx);
            listing::Outcome o = outcome(ctx.g, r, r.run(selection(c), c.text(QStringLiteral("sort"))), rows);
            // Checked after outcome(), so the note joins only a result whose rows were read; a
            // refusal or a failure keeps its own message. The codes are listed to explain rows
            // that show no name.
            if (o.state == listing::Outcome::Done && !r.unknownGoods().isEmpty())
                o.notes << QStringLiteral("以下商品代码不在商品资料中，其名称为空：") + r.unknownGoods().join(QStringLiteral("，"));
            return o;
        };
        listing::Total total;
        total.column = QStringLiteral("money1");
        total.caption = QStringLiteral("合计金额");
        total.objectName = QStringLiteral("all_moneyEdit");
        total.sumDecimals = 2;
        total.decimals = 2;
        // This name and capitalsLabel below are what the printout's summary asks for: "all_money"
        // prints the sum in figures, "all_money1" the sum in capitals. Renaming one here means
        // renaming it there.
        total.figuresLabel = QStringLiteral("all_money");
        total.yuan = true;
        total.capitalsLabel = QStringLiteral("all_money1");
        l.totals = {total};
        l.waitPanel = true;
        // Two lines of texts instead of one: at 1 the two forms of the money sum (0.4 + 0.6), at 8
        // the quantity and the signatures (0.4 + 0.3 + 0.3). The footer therefore moves to 15 and
        // ends at 21, within the height of 22.
        l.print = printList(QStringLiteral("Tkc_moneyprintForm"), QStringLiteral("库存数量金额表"), false, QStringLiteral("仓库名称:"),
                            PrintText::Value::Label, QStringLiteral("单位"), 45,
                            {printedNumber(QStringLiteral("商品均价"), QStringLiteral("price1"), 22),
                             printedNumber(QStringLiteral("库存数量"), QStringLiteral("num"), 22),
                             printedNumber(QStringLiteral("库存金额"), QStringLiteral("money1"), 26, 2)},
                            {
                                    printText(QStringLiteral("金额合计："), PrintText::Value::Label, QStringLiteral("all_money"), 0, 1, 0.4),
                                    printText(QStringLiteral("金额合计(大写)："), PrintText::Value::Label, QStringLiteral("all_money1"), 0.4, 1,
                                              0.6),
                                    printText(kTotalOf, PrintText::Value::Sum, QStringLiteral("num"), 0, 8, 0.4),
                                    signature(QStringLiteral("仓管："), 0.4, 8, 0.3),
                                    signature(QStringLiteral("会计："), 0.7, 8, 0.3)},
                            22, 15, QStringLiteral("页码 "));
        // The file has an order of its own: quantity, price, money, warehouse, where the screen
        // has warehouse, price, quantity, money. Only the pairing of the two strings matters.
        l.csv = csv(QStringLiteral("商品代码,商品名称,规格/型号,计量单位,数量,单价,金额,仓库"),
                    QStringLiteral("code1,wz_name,wz_type,wz_unit,num,price1,money1,store"));
        return l;
    }();
    return s;
}

const Spec& alarm()
{
    static const Spec s = [] {
        Spec l = stockReport(QStringLiteral("Tkc_alarmForm"), QStringLiteral("库存告警表"));
        // This list has no sort box; these two fixed boxes follow the warehouse and the keyword,
        // and the fill reads them by the keys "seek_type" and "num_type".
        l.filters << fixed(QStringLiteral("seek_type"), QStringLiteral("查询方式"), stock_reports::AlarmReport::kindChoices(),
                           QStringLiteral("seek_typeBox"))
                  << fixed(QStringLiteral("num_type"), QStringLiteral("数量形式"), stock_reports::AlarmReport::zeroChoices(),
                           QStringLiteral("num_typeBox"));
        l.columns = goodsColumns();
        l.columns << number(QStringLiteral("数量"), QStringLiteral("num")) << number(QStringLiteral("告警点"), QStringLiteral("alarm_num"))
                  << text(QStringLiteral("仓库"), QStringLiteral("store"));
        l.fill = [](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) {
            auto& r = report<stock_reports::AlarmReport>(ctx);
            // The way of searching goes first and the form of quantity last, around the selection;
            // swapped, the two strings would still compile.
            return outcome(ctx.g, r, r.run(c.text(QStringLiteral("seek_type")), selection(c), c.text(QStringLiteral("num_type"))), rows);
        };
        // The summary holds no sum, only two signatures of half the width each. The warehouse
        // again comes from the page's first row.
        l.print = printList(QStringLiteral("Tkc_alarmprintForm"), QStringLiteral("库存告警表"), false, QStringLiteral("仓库名称:"),
                            PrintText::Value::Field, QStringLiteral("计量单位"), 50,
                            {printedNumber(QStringLiteral("库存数量"), QStringLiteral("num"), 25),
                             printedNumber(QStringLiteral("告警点"), QStringLiteral("alarm_num"), 25)},
                            {signature(QStringLiteral("仓管："), 0, 1, 0.5),
                                                        signature(QStringLiteral("会计："), 0.5, 1, 0.5)},
                            16, 8, QStringLiteral("页码 "));
        l.csv = csv(QStringLiteral("商品代码,商品名称,规格/型号,计量单位,数量,告警点,仓库"),
                    QStringLiteral("code1,wz_name,wz_type,wz_unit,num,alarm_num,store"));
        return l;
    }();
    return s;
}

}  // namespace stock_lists
