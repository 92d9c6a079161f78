/*
 * Sums bills, returns and slip rows per party in one SQL statement, then turns the sums into cents
 * and merges the spellings of a code in memory. The list of all parties and the query for one
 * party share the statement and the rounding, so their figures agree. The second half wraps the
 * result for the list frame: a Summary holds the wording of one side, makeSpec builds the grid,
 * totals and printout from it, and fill supplies the rows when the list runs. Names of columns and
 * labels tie these parts together and must be changed in step.
 */
#include "settlement/balances.h"

#include "bills/bill_print.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "core/money.h"
#include "platform/sqldb.h"

#include <QHash>
#include <algorithm>

namespace settlement {

namespace {

// The bills (+), returns and slip rows of every party (or of the one whose
// code is bound), summed per party code in one grouped statement, each party
// named from the first master row of its code.  Columns: code, bills,
// returns, settled, name.
bool grouped(TgrobalsForm& g, const Side& side, const QString* code, QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    const QString bills = db.tableSql(side.billTable);
    const QString returns = db.tableSql(side.returnTable);
    const QString slips = db.tableSql(side.slipTable);
    const QString partners = db.tableSql(side.partnerTable);
    const QString party = db.columnSql(side.partnerColumn);
    const QString billAmount = db.columnSql(side.billAmount);
    const QString returnAmount = db.columnSql(side.returnAmount);
    const QString settled = db.columnSql(side.amountColumn);
    if (bills.isEmpty() || returns.isEmpty() || slips.isEmpty() || partners.isEmpty() || party.isEmpty() || billAmount.isEmpty() ||
        returnAmount.isEmpty() || settled.isEmpty()) {
        // An empty name would otherwise be spliced into the SQL text; the error is set by hand
        // because no statement has run yet.
        db.setError(QStringLiteral("not a name of the side: %1").arg(side.slipTable));
        return g.statementFailed(side.slipTable);
    }
    // The test is on the column itself, not on the byte-exact form used for grouping, so the
    // column's own comparison decides which spellings match. The text goes into all three
    // branches, hence the code bound three times.
    const QString where = code ? QStringLiteral(" where %1=?").arg(party) : QString();
    QVariantList binds;
    if (code)
        binds << *code << *code << *code;
    // Each table grouped on its own by the code as its rows spell it,
    // compared byte by byte (far cheaper than folding every row's code),
    // then the few groups put together; the spellings of one party are
    // put together below.
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QString p = pg ? party + QStringLiteral("::text") : party;
    // On PostgreSQL the 1 means the first selected column, the code cast to text; elsewhere the
    // column is grouped under the binary collation.
    const QString by = pg ? QStringLiteral("1") : party + QStringLiteral(" collate binary");
    // Each branch fills its own sum and puts 0 in the other two, so the outer sum lays them side
    // by side without a join that would multiply rows. Bills 100, returns 20 and slips 50 of one
    // code arrive as (100,0,0), (0,20,0) and (0,0,50) and leave as (100,20,50). The second arg
    // call fills %10, the only marker left by then.
    const QString sums = QStringLiteral(
                             "select k.p as p, sum(k.b) as b, sum(k.r) as r, sum(k.s) as s from ("
                             "select %1 as p, sum(%2) as b, 0 as r, 0 as s from %3%8 group by %9 "
                             "union all select %1, 0, sum(%4), 0 from %5%8 group by %9 "
                             "union all select %1, 0, 0, sum(%6) from %7%8 group by %9) k group by %10")
                             .arg(p, billAmount, bills, returnAmount, returns, settled, slips, where, by)
                             .arg(pg ? QStringLiteral("k.p") : QStringLiteral("k.p collate binary"));
    const QString named = masters::firstRows(db, partners, {QStringLiteral("unitname")},
                                             code ? QStringLiteral("?") : QString());
    // The fourth value belongs to the placeholder in the master subquery, which stands after the
    // three branches in the final text; the order of the binds has to follow.
    if (code)
        binds << *code;
    // The left join keeps a code that has no master row, with an empty name; an inner join would
    // drop its money from the list.
    const QString sql = QStringLiteral("select t.p, t.b, t.r, t.s, n.unitname from (%1) t left join (%2) n on n.fcode = %3")
                            .arg(sums, named, masters::folded(db, QStringLiteral("t.p")));
    if (!db.select(sql, binds, rows))
        return g.statementFailed(side.slipTable);
    return true;
}

// The figures of a party from its sums: the payables round the bills and
// the returns each to cents, the receivables their difference.
PartyBalance balanceOf(const Side& side, const QSqlRecord& r)
{
    PartyBalance b;
    b.code = r.value(0).toString();
    b.name = r.value(4).toString();
    // A sum over null amounts only comes back null and reads as 0 here.
    const double bills = r.value(1).toDouble(), returns = r.value(2).toDouble();
    // The order of rounding can shift a cent. Bills 10.004 and returns 0.006 give 1000 - 1 = 999
    // on the payment side, but 9.998 rounds to 1000 on the receipt side.
    b.dueCents = side.slipTable == receiptSide().slipTable ? money::cents(bills - returns) : money::cents(bills) - money::cents(returns);
    b.paidCents = money::cents(r.value(3).toDouble());
    // Taken from the rounded figures, so due less paid equals open to the cent in every row.
    b.openCents = b.dueCents - b.paidCents;
    return b;
}

}  // namespace

bool partyBalances(TgrobalsForm& g, const Side& side, bool includeZeroOpen, QList<PartyBalance>* rows)
{
    // Emptied before the query, so a failure leaves no rows of an earlier call.
    rows->clear();
    QList<QSqlRecord> records;
    if (!grouped(g, side, nullptr, &records))
        return false;
    // Rows without a party code (null or empty) are one party.
    QHash<QString, qsizetype> at;
    for (const QSqlRecord& r : std::as_const(records)) {
        PartyBalance b = balanceOf(side, r);
        // Groups were made byte by byte, so "a01" with bills of 100 and "A01" with a slip of 40
        // arrive as two records. Folded they share a key and become one row: due 10000, paid 4000,
        // open 6000 cents. The row keeps the code spelled as it was first met and the first name
        // that is not empty.
        const QString key = plat::foldCase(b.code);
        if (const auto it = at.constFind(key); it != at.constEnd()) {
            PartyBalance& had = (*rows)[*it];
            had.dueCents += b.dueCents;
            had.paidCents += b.paidCents;
            had.openCents += b.openCents;
            if (had.name.isEmpty())
                had.name = b.name;
            continue;
        }
        // The size before the append is the index of the new row. These indexes hold only while
        // rows are appended, so removing and sorting must wait until the loop is over.
        at.insert(key, rows->size());
        rows->append(b);
    }
    // Runs after the merge because only the merged figures count: spellings with 60 and -60 open
    // make a party with nothing open. A party with neither due nor paid goes in either case; one
    // with 100 due and 100 paid goes only when includeZeroOpen is false.
    rows->removeIf([includeZeroOpen](const PartyBalance& b) {
        return (b.dueCents == 0 && b.paidCents == 0) || (!includeZeroOpen && b.openCents == 0);
    });
    // Parties of the same name fall back to their code, so the order does not hang on how the
    // database returned the groups. Parties without a name come first.
    std::sort(rows->begin(), rows->end(), [](const PartyBalance& a, const PartyBalance& b) {
        if (const int c = plat::foldCase(a.name).compare(plat::foldCase(b.name)); c != 0)
            return c < 0;
        if (const int c = plat::foldCase(a.code).compare(plat::foldCase(b.code)); c != 0)
            return c < 0;
        return a.code < b.code;
    });
    return true;
}

bool partyBalance(TgrobalsForm& g, const Side& side, const QString& code, PartyBalance* balance)
{
    *balance = PartyBalance();
    // Set before the query, so the caller finds the code with zero figures even when the call ends
    // early or fails.
    balance->code = code;
    // No query for an empty code: the rows without a party are gathered only by partyBalances.
    if (code.isEmpty())
        return true;
    QList<QSqlRecord> records;
    if (!grouped(g, side, &code, &records))
        return false;
    // Several spellings may match; each is rounded on its own and then added, as in partyBalances,
    // so that the cents come out the same.
    for (const QSqlRecord& r : std::as_const(records)) {
        const PartyBalance b = balanceOf(side, r);
        balance->dueCents += b.dueCents;
        balance->paidCents += b.paidCents;
        balance->openCents += b.openCents;
        if (balance->name.isEmpty())
            balance->name = b.name;
    }
    return true;
}

}  // namespace settlement

namespace balances {

namespace {

using listing::Column;
using listing::PrintColumn;
using listing::PrintText;
using Kind = Column::Kind;

double yuan(qint64 cents) { return double(cents) / 100.0; }

listing::Outcome fill(const Summary& s, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    QList<settlement::PartyBalance> all;
    // Settled parties are asked for as well, so that an empty result means there is no data at
    // all, not that the radio filter hid everything.
    if (!settlement::partyBalances(ctx.g, *s.slip, true, &all))
        return listing::Outcome::failed(ctx.g.lastError());
    bill_print::Company company;
    if (!bill_print::loadCompany(ctx.g, &company))
        return listing::Outcome::failed(ctx.g.db().lastError());
    // Anything but "0" keeps the parties with nothing open.
    const bool zeroOpen = c.text(QStringLiteral("zero")) != u"0";
    // appendRow below gives its values in this order, and the grid, totals and printout find them
    // by these names.
    rows->columns = {QStringLiteral("code"), s.slip->partnerColumn, QStringLiteral("all_money"), QStringLiteral("moneyed"),
                     QStringLiteral("unmoney")};
    for (const settlement::PartyBalance& b : std::as_const(all))
        if (zeroOpen || b.openCents != 0)
            rows->appendRow({b.code, b.name, yuan(b.dueCents), yuan(b.paidCents), yuan(b.openCents)});
    listing::Outcome o;
    // Tests the unfiltered list: when every party is settled and hidden, the grid is empty but
    // this note does not appear.
    if (all.isEmpty())
        o.notes << QStringLiteral("统计结果，无业务数据");
    o.labels = {{QStringLiteral("address"), company.address},
                {QStringLiteral("email"), company.email},
                {QStringLiteral("tel"), company.tel},
                {QStringLiteral("fax"), company.fax}};
    return o;
}

Summary makePayables()
{
    Summary s;
    s.slip = &settlement::paymentSide();
    s.form = QStringLiteral("Tun_fkForm");
    s.caption = QStringLiteral("应付帐汇总");
    // makeSpec reads the caption lists by position, and their orders differ: the grid and printed
    // columns run party, due, paid, open; the total boxes due, open, paid; the printed totals
    // open, due, paid. A caption moved within its list would stand over another figure.
    s.columns = QStringLiteral("供货单位,应付金额,已付金额,未付款金额").split(u',');
    s.totals = QStringLiteral("应付金额合计,未付金额合计,已付金额合计").split(u',');
    s.printForm = QStringLiteral("Tun_fkprintForm");
    s.printTitle = QStringLiteral("未付款金额汇总表");
    s.printColumns = QStringLiteral("供应商,应付金额,已付金额,未付金额").split(u',');
    s.printTotals = QStringLiteral("未付金额合计：,应付金额合计：,已付金额合计：").split(u',');
    return s;
}

Summary makeReceivables()
{
    Summary s;
    // The side also selects the rounding in balanceOf and the name column shown in the grid.
    s.slip = &settlement::receiptSide();
    s.form = QStringLiteral("Tun_skForm");
    s.caption = QStringLiteral("应收帐汇总");
    s.columns = QStringLiteral("客户,应收金额,已收金额,未收款金额").split(u',');
    s.totals = QStringLiteral("应收金额合计,未收金额合计,已收金额合计").split(u',');
    s.printForm = QStringLiteral("Tun_skprintForm");
    s.printTitle = QStringLiteral("未收款金额汇总表");
    s.printColumns = QStringLiteral("客户名称,应收金额,已收金额,未收金额").split(u',');
    s.printTotals = QStringLiteral("未收金额合计：,应收金额合计：,已收金额合计：").split(u',');
    return s;
}

PrintText label(const QString& caption, const QString& name, double x, double y, double width)
{
    return PrintText{.caption = caption, .value = PrintText::Value::Label, .name = name, .x = x, .y = y, .width = width};
}

// The printable width of an A4 sheet upright (210 mm less 10 mm margins).
constexpr double kAcross = 190;

}  // namespace

const Summary& payables()
{
    // Built on the first call and kept until the program ends, which the reference held by the
    // spec's fill function relies on.
    static const Summary s = makePayables();
    return s;
}

const Summary& receivables()
{
    static const Summary s = makeReceivables();
    return s;
}

QString withZeroOpen() { return QStringLiteral("包括未收款金额为0"); }
QString withoutZeroOpen() { return QStringLiteral("不包括未收款金额为0"); }

listing::Spec makeSpec(const Summary& summary)
{
    listing::Spec s;
    s.form = summary.form;
    s.caption = summary.caption;
    s.withSoftwareName = true;
    // No date range, since the balances cover the whole history.
    s.dates = false;
    listing::Filter zero;
    zero.name = QStringLiteral("zero");
    zero.box = listing::Filter::Box::Radio;
    zero.items = {withZeroOpen(), withoutZeroOpen()};
    // Paired with the items by position; fill compares against this "0".
    zero.values = {QStringLiteral("1"), QStringLiteral("0")};
    s.filters = {zero};
    const QString party = summary.slip->partnerColumn;
    s.columns = {Column{.caption = summary.columns.value(0), .column = party},
                 Column{.caption = summary.columns.value(1), .column = QStringLiteral("all_money"), .kind = Kind::Number},
                 Column{.caption = summary.columns.value(2), .column = QStringLiteral("moneyed"), .kind = Kind::Number},
                 Column{.caption = summary.columns.value(3), .column = QStringLiteral("unmoney"), .kind = Kind::Number}};
    // Captures the summary by reference, so it must outlive the spec; the two static summaries do,
    // a temporary would not.
    s.fill = [&summary](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return fill(summary, ctx, c, rows); };
    // The totals of the shown rows, each to cents; the printout shows them
    // as "￥…元".
    const QStringList totalColumns = {QStringLiteral("all_money"), QStringLiteral("unmoney"), QStringLiteral("moneyed")};
    // Column, box name and caption of a total are matched by index, in the order due, open, paid.
    const QStringList boxes = {QStringLiteral("all_moneyEdit"), QStringLiteral("unmoneyEdit"), QStringLiteral("moneyedEdit")};
    for (int i = 0; i < totalColumns.size(); ++i)
        s.totals << listing::Total{.column = totalColumns.at(i), .caption = summary.totals.value(i), .objectName = boxes.at(i),
                                   .sumDecimals = 2, .figuresLabel = totalColumns.at(i) + QStringLiteral("_total"), .yuan = true};
    s.runningStatus = QStringLiteral("正在统计，请稍候...");
    s.doneStatus = QStringLiteral("统计完成");
    s.failedLead = QStringLiteral("数据库出错，恢复原来数据库");
    s.progressBar = true;

    listing::Print& p = s.print;
    p.form = summary.printForm;
    p.name = summary.caption;
    p.title = summary.printTitle;
    p.landscape = false;
    p.titleHeight = 12;
    for (const bill_print::Field& f : bill_print::companyFields(0))
        p.heading << label(f.caption, f.label, f.x, f.y, f.width);
    PrintText today = label(QStringLiteral("打印日期："), QStringLiteral("print_day"), 0.6, 11, 0.4);
    p.heading << today;
    p.headingHeight = 17;
    const QStringList columns = {party, QStringLiteral("all_money"), QStringLiteral("moneyed"), QStringLiteral("unmoney")};
    // Shares of the printable width, adding up to 1: 76 mm for the party and 38 mm for each
    // amount.
    const QList<double> shares = {0.4, 0.2, 0.2, 0.2};
    for (int i = 0; i < columns.size(); ++i)
        p.columns << PrintColumn{.caption = summary.printColumns.value(i), .column = columns.at(i), .width = shares.at(i) * kAcross,
                                 .kind = i == 0 ? Kind::Text : Kind::Number};
    // Open, due and paid side by side, the place to sign under them, then
    // the footer's credit.
    const QStringList summed = {QStringLiteral("unmoney_total"), QStringLiteral("all_money_total"), QStringLiteral("moneyed_total")};
    // Three captions a third of the width each, at 0, 1/3 and 2/3; the 3.0 matters, as integer
    // division would put all of them at 0.
    for (int i = 0; i < summed.size(); ++i)
        p.summary << label(summary.printTotals.value(i), summed.at(i), i / 3.0, 1, 1 / 3.0);
    p.summary << PrintText{.caption = QStringLiteral("打印："), .x = 0, .y = 7, .width = 0.3};
    PrintText soft = label(QString(), QStringLiteral("soft_label"), 0, 13, 1);
    soft.size = 8;
    soft.sideBySide = false;
    p.summary << soft;
    p.summaryHeight = 19;
    p.pageCaption = QStringLiteral("页码 ");
    s.width = 760;
    s.height = 560;
    return s;
}

const listing::Spec& payablesSpec()
{
    static const listing::Spec s = makeSpec(payables());
    return s;
}

const listing::Spec& receivablesSpec()
{
    static const listing::Spec s = makeSpec(receivables());
    return s;
}

}  // namespace balances
