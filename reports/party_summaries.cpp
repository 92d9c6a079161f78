/*
 * Builds the purchase and sales summaries of the trading parties, a supplier side and a customer
 * side driven by the same code. A per-goods list covers one chosen party and a per-party list
 * covers all of them; each is a listing::Spec whose fill function runs a grouped SQL statement and
 * hands back rows. The screen columns, totals, printout and CSV layout are tied to those rows by
 * column name, so a name changed in a run must be changed in its spec and print layout too. The
 * side's tables and columns come from one SideInfo record, and the finished specs are built once
 * and shared by reference.
 */
#include "reports/party_summaries.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/money.h"
#include "reports/line_ranges.h"
#include "reports/print_texts.h"
#include "platform/sqldb.h"
#include "reports/row_order.h"

#include <algorithm>
#include <numeric>
#include <tuple>

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;
using listing::Spec;

namespace party_summaries {

namespace {

const QString kDbError = QStringLiteral("数据库出错，恢复原来数据库");
const QString kBadDates = QStringLiteral("请重新选择日期");
const QString kNothing = QStringLiteral("统计结果，无业务数据");

// ---- what a side reads -------------------------------------------------------------------------

struct SideInfo {
    // This one name is used both as a column of the header table and as the name of the party
    // master table, as a join key in the first role and after "from" in the second.
    const char* party;          // the header's party column and the party table: gfdm, xfdm
    const char* box;            // the party box's filter: gfmc, xfmc
    const char* lines;          // the line table
    const char* header;         // its header table
    // Applies to the purchase or sales lines. The returns in totalRun are summed by wz_money on
    // both sides, whatever stands here.
    const char* money;          // the money column counted
    // Read by totalRun alone; detailRun leaves returns out, so its figures are gross.
    const char* returnLines;    // the returns' lines, their money (before tax on the sales side)
    const char* returnHeader;
    // Turns the header join of totalRun into a left join. detailRun uses an inner join on both
    // sides, so a line without a header does not appear there even for suppliers.
    bool headerless;            // lines without a header count (under an empty party)
};

// The records hold pointers to string literals and live in function statics, so the returned
// reference stays valid for the whole run of the program.
const SideInfo& info(Side s)
{
    // The fields are filled by position: the order must follow SideInfo exactly, since swapping
    // two of the strings would still compile and only show up as wrong SQL.
    static const SideInfo supplier{"gfdm", "gfmc", "in_all", "in_name", "all_money", "togf_all", "togf_name", true};
    static const SideInfo customer{"xfdm", "xfmc", "show_all", "show_name", "wz_money", "toxf_all", "toxf_name", false};
    return s == Side::Supplier ? supplier : customer;
}

// For the ASCII table, column and box names of SideInfo. Chinese captions must not pass through
// here, as Latin-1 decoding would turn each UTF-8 byte into a character of its own; they use
// QStringLiteral instead.
QString L(const char* s) { return QString::fromLatin1(s); }

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The goods master's first row of the goods whose code is s.code (letters
// folded), as w, looked up along the codes' index for each goods of the result.
QString goodsJoin(bool pg)
{
    // The limit keeps one master row per goods, so a code entered twice in wzdm cannot duplicate a
    // result row and inflate the totals. The left join keeps goods that have no master row, and
    // the empty-code test stops lines without a code from picking up a nameless goods.
    if (pg)
        return QStringLiteral("left join lateral (select name, shape, units from wzdm where code = s.code::citext and code <> '' "
                              "limit 1) w on true");
    // SQLite has no lateral join, so the subquery picks a single rowid instead, with the same
    // effect of at most one master row per goods.
    return QStringLiteral("left join wzdm w on w.rowid = (select min(rowid) from wzdm where code = s.code and code <> '')");
}

// ---- per goods of one party ------------------------------------------------------------------

const QStringList kDetailColumns = {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                    QStringLiteral("wz_unit"), QStringLiteral("wz_num"),  QStringLiteral("wz_price"),
                                    QStringLiteral("wz_money")};

QString emptyParty(Side s)
{
    return s == Side::Supplier ? QStringLiteral("供应商不能为空，请选择供应商") : QStringLiteral("客户不能为空，请选择客户");
}

// Sums one party's lines per goods in a single statement, then rounds the price, adds the party's
// name and sorts in memory. An empty party box is refused before the dates are looked at, so with
// both wrong the operator sees the party message first. A name that matches no party is not
// refused: it gives an empty result.
listing::Outcome detailRun(Side side, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    const SideInfo& k = info(side);
    const QString party = c.text(L(k.box));
    if (party.isEmpty())
        return listing::Outcome::refused(emptyParty(side));
    // A range of a single day, with both dates equal, is allowed.
    if (c.from > c.to)
        return listing::Outcome::refused(kBadDates);
    plat::Db& db = ctx.g.db();
    const bool pg = db.backend() == plat::Backend::Postgres;

    // The party: the picked one while the box shows its name, else the one
    // the name names (TgrobalsForm::partyNamed; several differing from it
    // in letter case only: the operator chooses); none, nothing counts.
    QString code = c.code(L(k.box));
    if (code.isEmpty()) {
        const PartyNamed named = ctx.g.partyNamed(L(k.party), party);
        if (named.state == PartyNamed::Failed)
            return listing::Outcome::failed(db.lastError());
        if (named.state == PartyNamed::Twins)
            return listing::Outcome::twins(L(k.box), party);
        code = named.code;
    }
    // With no code the condition is constantly false and holds no placeholder, which is why the
    // code is bound only when there is one. Binding it regardless would shift the dates onto the
    // wrong question marks.
    const QString partyIs = code.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("h.%1 = ?").arg(L(k.party));
    QVariantList binds;
    if (!code.isEmpty())
        binds << code;
    // The bills of the range, their lines of the range.
    binds << c.from << c.to.addDays(1) << c.from << c.to.addDays(1);
    // A line counts when both its own date and its header's date fall in the range, whereas
    // totalRun goes by the line's date alone. Together with the returns left out here, this means
    // a party's sum in this list need not equal its row in the per-party list. The min() gives one
    // spelling of the code for the whole group.
    const QString grouped =
        QStringLiteral("select min(l.wz_code) as code, coalesce(sum(l.wz_num), 0) as n, coalesce(sum(l.%1), 0) as m "
                       "from %2 l join %3 h on h.code = l.code "
                       "where %4 and h.date1 >= ? and h.date1 < ? and l.date1 >= ? and l.date1 < ? group by l.wz_code")
            .arg(L(k.money), L(k.lines), L(k.header), partyIs);
    // In the list's columns; the price's place holds the bare quotient until
    // it is rounded below.
    const QString sql = QStringLiteral("select s.code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), s.n, "
                                       "case when s.n = 0 then 0 else s.m / s.n end, s.m from (%1) s %2")
                            .arg(grouped, goodsJoin(pg));
    if (!db.select(sql, binds, rows))
        return listing::Outcome::failed(db.lastError());
    listing::Outcome o;

    // The figures as numbers, the price to 3 decimals of the quotient's
    // 15-digit form (halves to even), and the party as the box shows it.
    const int numAt = 4, priceAt = 5, moneyAt = 6, partyAt = 7;
    const QVariant shownParty = party;
    for (qsizetype r = 0; r < rows->size(); ++r) {
        const double n = rows->number(r, numAt), m = rows->number(r, moneyAt);
        rows->setValue(r, numAt, n);
        // Recomputed from the sums, so it is an average over the range and not the price of some
        // line: 3 pieces for 10 in all give 3.333. A quantity of 0, which purchases and
        // corrections cancelling out can produce, gives a price of 0 instead of a division by
        // zero, while the money is kept.
        rows->setValue(r, priceAt, n == 0 ? 0.0 : money::roundHalfEven(m / n, 3));
        rows->setValue(r, moneyAt, m);
        rows->setValue(r, partyAt, shownParty);
    }
    rows->columns = kDetailColumns;
    rows->columns << QStringLiteral("party");
    // Goods code order (letters folded), a stable one.
    rows->select(reports::foldedCodeOrder(*rows, 0));
    return o;
}

// ---- per party -----------------------------------------------------------------------------------

listing::Outcome totalRun(Side side, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    if (c.from > c.to)
        return listing::Outcome::refused(kBadDates);
    const SideInfo& k = info(side);
    plat::Db& db = ctx.g.db();
    const bool pg = db.backend() == plat::Backend::Postgres;

    // The range's lines under their header's party, the returns' negated;
    // stock-in lines (and purchase returns) without a header under an empty
    // supplier, sales lines without one nowhere.  Each bill's lines are
    // summed first, so only the bills meet their headers.
    QString date;
    // The date expression is worked out for the purchase or sales lines but is put into the
    // returns' subquery as well, so it has to be valid for both tables under the alias l.
    if (!line_ranges::dateColumn(db, L(k.lines), QStringLiteral("l"), c.from, c.to.addDays(1), &date))
        return listing::Outcome::failed(db.lastError());
    // With the left join a bill without a header comes out with a null party, which the coalesce
    // below turns into the empty one; the plain join drops such a bill.
    const QString join = k.headerless ? QStringLiteral("left join") : QStringLiteral("join");
    const QString party = L(k.party);
    const QString perBill = QStringLiteral("(select l.code, sum(l.wz_num) as n, sum(l.%1) as m from %2 l where %3 >= ? and %3 < ? group by l.code)");
    // Returns enter the union with their sign turned, so a customer with 10 pieces sold for 500
    // and 2 returned for 100 ends at 8 and 400. A party that has only returns in the range shows
    // negative figures. The join relies on one header per bill code, because a second one would
    // count the bill's sums again.
    const QString lines =
        QStringLiteral("select coalesce(h.%1, '') as party, b.n, b.m from %2 b %3 %4 h on h.code = b.code "
                       "union all select coalesce(h.%1, ''), -b.n, -b.m from %5 b %3 %6 h on h.code = b.code")
            .arg(party, perBill.arg(L(k.money), L(k.lines), date), join, L(k.header),
                 perBill.arg(QStringLiteral("wz_money"), L(k.returnLines), date), L(k.returnHeader));
    // Two pairs of dates, one for each half of the union, in the order the halves are written. The
    // end is exclusive, one day after the last day asked for.
    const QVariantList binds = {c.from, c.to.addDays(1), c.from, c.to.addDays(1)};
    // Per party code, letters folded (SQLite: the union's column carries no
    // collation of its own); shown under the party's name, or its code when
    // no party has it.
    const QString grouped = QStringLiteral("select min(u.party) as party, coalesce(sum(u.n), 0) as n, coalesce(sum(u.m), 0) as m "
                                           "from (%1) u group by u.party%2")
                                .arg(lines, pg ? QString() : QStringLiteral(" collate NOCASE"));
    // The party table is reduced to one name per code before the join, so duplicate codes there
    // cannot multiply a sum. Empty codes are left out of it, so lines under an empty party find no
    // name and are shown with an empty one.
    const QString sql =
        QStringLiteral("select coalesce(p.unitname, g.party), g.n, g.m from (%2) g "
                       "left join (select code, min(unitname) as unitname from %1 where code <> '' group by code) p on p.code = g.party")
            .arg(party, grouped);
    plat::Rows read;
    if (!db.select(sql, binds, &read))
        return listing::Outcome::failed(db.lastError());

    // By the name shown.
    QList<qsizetype> order(read.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows of the same name, such as two codes sharing it, are ordered by quantity and then by
    // money, which keeps the list the same from run to run. QString compares by character code, so
    // Chinese names follow Unicode order, not pinyin.
    const auto key = [&](qsizetype i) {
        return std::make_tuple(read.text(i, 0), read.number(i, 1), read.number(i, 2));
    };
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) { return key(x) < key(y); });
    // The first column bears the name of the party code column, gfdm or xfdm, but holds the name
    // shown. The screen column, the printout and the CSV file all look it up under that name.
    rows->columns = QStringList{party, QStringLiteral("wz_num"), QStringLiteral("wz_money"), QStringLiteral("from_day"),
                                QStringLiteral("to_day")};
    rows->reserve(read.size());
    for (qsizetype i : order) {
        QVariantList r = read.row(i);
        // Cut to the three selected values before the two day texts are appended, so that these
        // land in from_day and to_day. The days repeat on every row because the CSV file writes
        // them per row.
        r.resize(3);
        r[0] = r[0].toString();
        r[1] = r[1].toDouble();
        r[2] = r[2].toDouble();
        r << dayText(c.from) << dayText(c.to);
        rows->appendRow(r);
    }
    return {};
}

// ---- the printed lists ---------------------------------------------------------------------------

using reports::fixedText;
using reports::label;

// Lays out the printed per-goods list. Horizontal places and widths of the labels are fractions of
// the full width, so the labels of one heading row add up to 1, as in 0.55 and 0.45.
listing::Print detailPrint(Side side)
{
    const bool supplier = side == Side::Supplier;
    listing::Print pr;
    pr.form = supplier ? QStringLiteral("Tgfdm_mxprintForm") : QStringLiteral("Txfdm_mxprintForm");
    pr.companyDetails = true;
    pr.name = supplier ? QStringLiteral("购货明细汇总表") : QStringLiteral("客户销售明细表");
    pr.title = supplier ? QStringLiteral("购货明细表") : QStringLiteral("销售明细表");
    pr.titleOnEveryPage = true;
    // The customer's side repeats its heading above the captions of every page.
    pr.headingOnEveryPage = !supplier;
    pr.blackFont = false;
    pr.titleHeight = 11;
    pr.heading = {label(QStringLiteral("本单位地址："), QStringLiteral("address"), 0, 0, 0.55),
                  label(QStringLiteral("e-mail："), QStringLiteral("email"), 0.55, 0, 0.45),
                  label(QStringLiteral("本单位电话："), QStringLiteral("tel"), 0, 5, 0.55),
                  label(QStringLiteral("传真："), QStringLiteral("fax"), 0.55, 5, 0.45),
                  label(supplier ? QStringLiteral("供应商:") : QStringLiteral("客户:"), L(info(side).box), 0, 10, 0.55),
                  label(QStringLiteral("统计日期：从"), QStringLiteral("date1"), 0.55, 10, 0.23),
                  label(QStringLiteral("到"), QStringLiteral("date2"), 0.78, 10, 0.22)};
    pr.headingHeight = 16;
    const double codeW = 26, nameW = 42, typeW = 26, unitW = 12, numW = 22, priceW = 22, moneyW = 30;
    pr.columns = {{QStringLiteral("商品代码"), QStringLiteral("wz_code"), codeW},
                  {QStringLiteral("商品名称"), QStringLiteral("wz_name"), nameW},
                  {QStringLiteral("商品规格"), QStringLiteral("wz_type"), typeW},
                  {QStringLiteral("单位"), QStringLiteral("wz_unit"), unitW},
                  {QStringLiteral("数量"), QStringLiteral("wz_num"), numW, Column::Kind::Number, -1, true},
                  {QStringLiteral("单价"), QStringLiteral("wz_price"), priceW, Column::Kind::Number, -1, true},
                  {QStringLiteral("金额"), QStringLiteral("wz_money"), moneyW, Column::Kind::Number, -1, true}};
    pr.cellSize = 9;
    // The column widths add up to 180, so the quantity starts at 106/180, about 0.589, and the
    // money at 150/180, about 0.833. Being derived, the sums stay under their columns when a width
    // is changed.
    const double width = codeW + nameW + typeW + unitW + numW + priceW + moneyW;
    const double numX = (codeW + nameW + typeW + unitW) / width;
    const double moneyX = (width - moneyW) / width;
    // The names all_num1, all_money1 and all_money2 are those that makeDetail gives to its totals;
    // a name changed on one side must be changed on the other.
    pr.summary = {fixedText(QStringLiteral("小计："), 0, 0, numX),
                  label({}, QStringLiteral("all_num1"), numX, 0, numW / width, true),
                  label({}, QStringLiteral("all_money1"), moneyX - 0.15, 0, moneyW / width + 0.15, true),
                  label(QStringLiteral("金额合计(大写)："), QStringLiteral("all_money2"), 0, 6, 0.7),
                  label(QStringLiteral("打印："), QStringLiteral("print_day"), 0.7, 6, 0.3),
                  label({}, QStringLiteral("soft_label"), 0, 12, 1)};
    pr.summaryHeight = 18;
    pr.summaryAcrossTable = true;
    pr.pageCaption = QStringLiteral("Page ");
    return pr;
}

// Lays out the printed per-party list, shared by both sides. Unlike the per-goods list it has no
// party in its heading, since the rows themselves are the parties.
listing::Print totalPrint(Side side)
{
    const bool supplier = side == Side::Supplier;
    listing::Print pr;
    pr.form = supplier ? QStringLiteral("Tgfdm_totalprintForm") : QStringLiteral("Txfdm_totalprintForm");
    pr.name = supplier ? QStringLiteral("进仓汇总表") : QStringLiteral("销售汇总表");
    pr.title = pr.name;
    pr.titleOnEveryPage = true;
    pr.blackFont = false;
    pr.titleHeight = 11;
    pr.heading = {label(QStringLiteral("日期："), QStringLiteral("date1"), 0, 0, 0.17), label(QStringLiteral("至"), QStringLiteral("date2"), 0.17, 0, 0.3)};
    pr.headingHeight = 7;
    const double nameW = 90, numW = 40, moneyW = 45;
    // Prints the party's name: totalRun puts it under the code column's name.
    pr.columns = {{supplier ? QStringLiteral("供应商名称") : QStringLiteral("客户名称"), L(info(side).party), nameW},
                  {supplier ? QStringLiteral("进仓数量") : QStringLiteral("销售数量"), QStringLiteral("wz_num"), numW,
                   Column::Kind::Number, -1, true},
                  {supplier ? QStringLiteral("进仓金额") : QStringLiteral("销售金额"), QStringLiteral("wz_money"), moneyW,
                   Column::Kind::Number, -1, true}};
    pr.cellSize = 10;
    // The widths add up to 175, so the quantity sum starts at 90/175, about 0.514, and the money
    // sum at 130/175, about 0.743, each exactly under its column.
    const double width = nameW + numW + moneyW;
    pr.summary = {fixedText(QStringLiteral("小计："), 0, 0, nameW / width),
                  label({}, QStringLiteral("all_num1"), nameW / width, 0, numW / width, true),
                  label({}, QStringLiteral("all_money1"), (nameW + numW) / width, 0, moneyW / width, true),
                  label(QStringLiteral("金额合计(大写)："), QStringLiteral("all_money2"), 0, 6, 0.75),
                  fixedText(QStringLiteral("打印："), 0.75, 6, 0.25),
                  label({}, QStringLiteral("soft_label"), 0, 12, 1)};
    pr.summaryHeight = 18;
    pr.summaryAcrossTable = true;
    pr.pageCaption = QStringLiteral("页码 ");
    return pr;
}

// ---- the lists -----------------------------------------------------------------------------------

Column textColumn(const QString& caption, const QString& column, int width = 0)
{
    Column c;
    c.caption = caption;
    c.column = column;
    c.width = width;
    return c;
}

Column numberColumn(const QString& caption, const QString& column)
{
    Column c = textColumn(caption, column);
    c.kind = Column::Kind::Number;
    c.right = true;
    return c;
}

// The figures and capitals arguments name labels of the print layout's summary; an empty capitals
// name, as the quantity totals pass, means no label is named for the sum in capitals.
listing::Total total(const QString& column, const QString& caption, const QString& objectName, int sumDecimals,
                     const QString& figures, bool yuan, const QString& capitals)
{
    listing::Total t;
    t.column = column;
    t.caption = caption;
    t.objectName = objectName;
    t.sumDecimals = sumDecimals;
    t.figuresLabel = figures;
    t.yuan = yuan;
    t.capitalsLabel = capitals;
    return t;
}

// Assembles the per-goods list of a side: one party filter, the columns of kDetailColumns, and
// detailRun as the source of the rows.
Spec makeDetail(Side side)
{
    const bool supplier = side == Side::Supplier;
    const SideInfo& k = info(side);
    Spec s;
    s.form = supplier ? QStringLiteral("Tgfdm_mxForm") : QStringLiteral("Txfdm_mxForm");
    s.caption = supplier ? QStringLiteral("购货明细汇总表") : QStringLiteral("客户销售明细表");
    s.withSoftwareName = true;
    Filter party;
    // This name is the key under which detailRun asks the criteria for both the typed text and the
    // picked code, so it must remain the box of SideInfo.
    party.name = L(k.box);
    party.label = supplier ? QStringLiteral("供应商名称") : QStringLiteral("客户");
    party.box = Filter::Box::Partner;
    party.partnerTable = L(k.party);
    party.picker = supplier ? QStringLiteral("TgfdmselForm") : QStringLiteral("TxfdmselForm");
    party.byCode = true;
    party.pickName = supplier ? QStringLiteral("NewgfdmBitBtn") : QStringLiteral("NewxfdmBitBtn");
    party.objectName = party.name + QStringLiteral("Edit");
    party.hint = supplier ? QStringLiteral("输入供应商名称或按\"选择\"") : QStringLiteral("输入客户名称或按\"选择\"");
    s.filters = {party};
    s.columns = {textColumn(QStringLiteral("商品代码"), QStringLiteral("wz_code")), textColumn(QStringLiteral("商品名称"), QStringLiteral("wz_name")),
                 textColumn(QStringLiteral("规格/型号"), QStringLiteral("wz_type")), textColumn(QStringLiteral("计量单位"), QStringLiteral("wz_unit")),
                 numberColumn(QStringLiteral("数量"), QStringLiteral("wz_num")), numberColumn(QStringLiteral("价格"), QStringLiteral("wz_price")),
                 numberColumn(QStringLiteral("金额"), QStringLiteral("wz_money"))};
    // The side is captured by value because the spec lives on in a static long after this function
    // has returned.
    s.fill = [side](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return detailRun(side, ctx, c, rows); };
    s.totals = {total(QStringLiteral("wz_money"), supplier ? QStringLiteral("合计金额") : QStringLiteral("合计销售金额"),
                      QStringLiteral("all_moneyEdit"), -1, QStringLiteral("all_money1"), true, QStringLiteral("all_money2")),
                total(QStringLiteral("wz_num"), QStringLiteral("合计数量"), QStringLiteral("all_numEdit"), -1, QStringLiteral("all_num1"),
                      false, {})};
    s.print = detailPrint(side);
    s.csv.header = (supplier ? QStringLiteral("供应商,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额")
                             : QStringLiteral("客户,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额"))
                       .split(u',');
    // Eight columns against the eight captions of the header above, in the same order. The party
    // column is not on screen; detailRun adds it to each row for this file.
    s.csv.columns = QStringList{QStringLiteral("party")} + kDetailColumns;
    s.csv.value = [](const QVariant& v, const QString&) { return csv_value::stored(v); };
    s.nothingFound = kNothing;
    s.failedLead = kDbError;
    s.width = 860;
    s.height = 560;
    return s;
}

// Assembles the per-party list of a side, with totalRun as the source of the rows. It sets no
// filters of its own, as the run reads nothing but the two dates.
Spec makeTotal(Side side)
{
    const bool supplier = side == Side::Supplier;
    const SideInfo& k = info(side);
    Spec s;
    s.form = supplier ? QStringLiteral("Tgfdm_totalForm") : QStringLiteral("Txfdm_totalForm");
    s.caption = supplier ? QStringLiteral("进仓汇总表") : QStringLiteral("销售汇总表");
    s.withSoftwareName = true;
    s.columns = {textColumn(supplier ? QStringLiteral("供应商名称") : QStringLiteral("客户"), L(k.party), 30),
                 numberColumn(QStringLiteral("数量"), QStringLiteral("wz_num")), numberColumn(QStringLiteral("金额"), QStringLiteral("wz_money"))};
    s.fill = [side](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return totalRun(side, ctx, c, rows); };
    s.totals = {total(QStringLiteral("wz_money"), QStringLiteral("合计金额"), QStringLiteral("all_moneyEdit"), 2, QStringLiteral("all_money1"),
                      false, QStringLiteral("all_money2")),
                total(QStringLiteral("wz_num"), QStringLiteral("合计数量"), QStringLiteral("all_numEdit"), -1, QStringLiteral("all_num1"), false,
                      {})};
    s.print = totalPrint(side);
    s.csv.header = (supplier ? QStringLiteral("供应商名称,进仓数量,进仓金额,日期1,日期2") : QStringLiteral("客户名称,销售数量,销售金额,日期1,日期2"))
                       .split(u',');
    // The five columns match the five captions in order; the last two are the range's days as
    // text, written by totalRun.
    s.csv.columns = {L(k.party), QStringLiteral("wz_num"), QStringLiteral("wz_money"), QStringLiteral("from_day"), QStringLiteral("to_day")};
    s.csv.value = [](const QVariant& v, const QString&) { return csv_value::stored(v); };
    s.nothingFound = kNothing;
    s.failedLead = kDbError;
    if (!supplier) {
        // The sales summary counts with a progress bar, a status line and the wait panel.
        s.progressBar = true;
        s.waitPanel = true;
        s.runningStatus = QStringLiteral("正在统计，请稍候...");
        s.doneStatus = QStringLiteral("统计完成");
    }
    s.width = 640;
    s.height = 560;
    return s;
}

}  // namespace

// Both sides are built on the first call, whichever is asked for, and never again. The call must
// not come from the initialiser of a static object in another source file, because the constants
// at the top of this one might not have been constructed yet.
const Spec& detailSpec(Side side)
{
    static const Spec supplier = makeDetail(Side::Supplier);
    static const Spec customer = makeDetail(Side::Customer);
    return side == Side::Supplier ? supplier : customer;
}

// Built once like the per-goods specs, so callers may keep the reference or its address.
const Spec& totalSpec(Side side)
{
    static const Spec supplier = makeTotal(Side::Supplier);
    static const Spec customer = makeTotal(Side::Customer);
    return side == Side::Supplier ? supplier : customer;
}

// The pointers refer to the function statics above: they stay valid until the program ends and
// must not be deleted. The per-goods lists come first, the supplier ahead of the customer in each
// pair.
QList<const Spec*> all()
{
    return {&detailSpec(Side::Supplier), &detailSpec(Side::Customer), &totalSpec(Side::Supplier), &totalSpec(Side::Customer)};
}

}  // namespace party_summaries
