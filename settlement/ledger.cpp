/*
 * Lists the bills of one party with the slip rows that settled them in a date range, and marks
 * each bill as settled or open. The function ledger takes the totals from partyBalance and the
 * bills from openItems, reads the slip rows, gives each its bill's figures, adds the bills that
 * have no row in the range and filters by status last. In the second half fill checks the
 * criteria, finds the party's code and hands the ledger to the list frame as rows and labels. A
 * Description holds the wording of one side, and makeSpec builds the window and the printout from
 * it.
 */
#include "settlement/ledger.h"

#include "core/grobals.h"
#include "core/money.h"
#include "listing/list.h"
#include "settlement/open_items.h"
#include "platform/sqldb.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace settlement {

// The two marks are at once the choices of the status filter, the values ledger compares with and
// the text in the grid, so they are taken from here everywhere.
QString settledMark() { return QStringLiteral("已结帐"); }
QString openMark() { return QStringLiteral("未结帐"); }

bool ledger(TgrobalsForm& g, const Side& side, const QString& partnerCode, const QDate& from, const QDate& to,
            const QString& status, Ledger* out)
{
    *out = Ledger();
    // The totals cover every date and status; neither the range nor the filter below touches them.
    if (!partyBalance(g, side, partnerCode, &out->totals))
        return false;
    if (partnerCode.isEmpty())
        return true;
    // Every key of the party with its net amount and open amount.
    QList<OpenItem> items;
    if (!openItems(g, side, partnerCode, true, &items))
        return g.statementFailed(side.slipTable);
    // These lists run parallel to items, and keyAt leads from a folded code to the shared index,
    // so bills and slip rows match with letter case aside.
    QStringList codes, foldedCodes;
    codes.reserve(items.size());
    foldedCodes.reserve(items.size());
    QHash<QString, qsizetype> keyAt;
    keyAt.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        codes << items.at(i).code;
        foldedCodes << plat::foldCase(codes.last());
        keyAt.insert(foldedCodes.last(), i);
    }

    // The party's slip rows of the range, each read once into its line, by
    // date, then number (the rows of one slip as stored).
    plat::Db& db = g.db();
    const QString slips = db.tableSql(side.slipTable);
    const QString party = db.columnSql(side.partnerColumn);
    const QString date = db.columnSql(side.dateColumn);
    listing::Where w;
    w.exact(party, partnerCode).dates(date, from, to);
    plat::Rows rows;
    // Columns 0 to 5 are slip number, date, bill, amount settled, bill amount recorded with the
    // row, and party; the loop below reads them by these positions.
    if (!db.select(QStringLiteral("select code, %1, %2, %3, all_money, %4 from %5 where %6 order by %7")
                       .arg(date, db.columnSql(side.billColumn), db.columnSql(side.amountColumn), party, slips, w.sql,
                            db.rowOrderColumn()),
                   w.binds, &rows))
        return g.statementFailed(side.slipTable);
    QList<LedgerLine> lines;
    // Room for the most there can be: one line per slip row, and one per bill without a row in the
    // range.
    lines.reserve(rows.size() + items.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        LedgerLine l;
        l.slip = rows.value(i, 0).toString();
        l.date = plat::toDate(rows.value(i, 1));
        l.bill = rows.value(i, 2).toString();
        l.paid = rows.value(i, 3).toDouble();
        l.due = rows.value(i, 4).toDouble();
        l.partner = rows.value(i, 5).toString();
        lines << l;
    }
    // The values now live in lines, so the raw rows are let go before the further work.
    rows = {};
    // Must be a stable sort: rows equal in date and number keep the stored order in which the
    // query returned them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LedgerLine& a, const LedgerLine& b) { return billBefore(a.date, a.slip, b.date, b.slip); });
    // Each line's bill: one of the party's keys (its N and mark from the
    // open items), or a key that is not the party's (the amount recorded
    // with the row, marked from every slip row against it).
    QStringList strangers;
    QSet<QString> withLine;
    // Runs parallel to lines by index, so lines may be neither reordered nor extended until the
    // marking loop is done.
    QList<QString> folded;
    folded.reserve(lines.size());
    for (const LedgerLine& l : std::as_const(lines)) {
        folded << plat::foldCase(l.bill);
        withLine.insert(folded.last());
        // A bill paid by several rows may be entered here more than once.
        if (!keyAt.contains(folded.last()))
            strangers << l.bill;
    }
    QHash<QString, double> settledOf;
    if (!settledSums(g, side, strangers, &settledOf))
        return g.statementFailed(side.slipTable);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LedgerLine& l = lines[i];
        if (const auto it = keyAt.constFind(folded.at(i)); it != keyAt.constEnd()) {
            const OpenItem& item = items.at(*it);
            // The net amount replaces the one recorded with the row and is repeated on each row of
            // the bill. A bill of 100 paid by rows of 30 and 70 shows 100 twice, which is why the
            // amount due is not totalled from the lines.
            l.due = item.due;
            // The mark looks at the whole bill, not at this row: with 70 paid before the range and
            // 30 within it, the line shows 30 paid and counts as settled.
            l.settled = item.openCents == 0;
        } else {
            // A bill for which no sum was found counts as 0 settled.
            l.settled = openCents(l.due, settledOf.value(folded.at(i))) == 0;
        }
    }
    // The keys without a slip row in the range, by number.
    for (const int i : TgrobalsForm::numberOrder(codes)) {
        // Only rows within the range count here, so a bill paid solely outside it is still listed,
        // without slip number or date, yet with its true mark.
        if (withLine.contains(foldedCodes.at(i)))
            continue;
        const OpenItem& item = items.at(i);
        LedgerLine l;
        l.bill = item.code;
        l.due = item.due;
        l.settled = item.openCents == 0;
        lines << l;
    }
    // Any status other than the two marks, such as "全部", sets neither flag and lets every line
    // through.
    const bool onlySettled = status == settledMark(), onlyOpen = status == openMark();
    for (const LedgerLine& l : std::as_const(lines))
        if ((!onlySettled || l.settled) && (!onlyOpen || !l.settled)) {
            out->lines << l;
            // Counted after the filter, so this sum matches the lines shown and may be less than
            // the paid total of the party.
            out->paidShownCents += money::cents(l.paid);
        }
    return true;
}

}  // namespace settlement

namespace ledgers {

namespace {

using listing::Column;
using listing::PrintColumn;
using listing::PrintText;
using Kind = Column::Kind;

// The printable width of an A4 sheet upright (210 mm less 10 mm margins).
constexpr double kAcross = 190;

QString yuanText(qint64 cents) { return money::numberText(double(cents) / 100.0); }

listing::Outcome fill(const Description& d, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    const settlement::Side& side = *d.slip;
    const QString name = c.text(side.partnerColumn);
    const QString status = c.text(QStringLiteral("status"));
    // The criteria are checked before the database is asked; a range of a single day passes, as
    // only from later than to is refused.
    if (name.isEmpty())
        return listing::Outcome::refused(d.partnerEmpty);
    if (status.isEmpty())
        return listing::Outcome::refused(QStringLiteral("单据状态不能为空,，请选择单据状态"));
    if (c.from > c.to)
        return listing::Outcome::refused(QStringLiteral("请重新选择日期"));
    const PartyNamed named = partyCode(ctx.g, side, c.code(side.partnerColumn), name);
    if (named.state == PartyNamed::Failed)
        return listing::Outcome::failed(ctx.g.lastError());
    // Several parties bear this name, so the choice goes back to the user instead of one being
    // taken at random.
    if (named.state == PartyNamed::Twins)
        return listing::Outcome::twins(side.partnerColumn, name);
    // Empty when no party has the name; ledger then succeeds with no lines and zero totals.
    const QString code = named.code;
    settlement::Ledger l;
    if (!settlement::ledger(ctx.g, side, code, c.from, c.to, status, &l))
        return listing::Outcome::failed(ctx.g.lastError());
    // The values below follow this order. The party column is carried along although the grid has
    // no column for it.
    rows->columns = {side.billColumn, QStringLiteral("all_money"), side.amountColumn, side.dateColumn, d.slipColumn, side.partnerColumn,
                     QStringLiteral("status")};
    // A line without a slip has no valid date and passes a null value instead.
    for (const settlement::LedgerLine& line : std::as_const(l.lines))
        rows->appendRow({line.bill,
                         line.due,
                         line.paid,
                         line.date.isValid() ? QVariant(line.date) : QVariant(),
                         line.slip,
                         line.partner,
                         line.settled ? settlement::settledMark() : settlement::openMark()});
    listing::Outcome o;
    // No line left (no party of that name has none either): the boxes are
    // emptied; else the figures, 0 included: 应付/应收 and 未付/未收 the
    // party's over every date, 已付/已收 what the lines shown settled.  The
    // printout carries the same three.
    const bool shown = !l.lines.isEmpty();
    const settlement::PartyBalance& t = l.totals;
    // Paid has another scope than its neighbours, so the three need not add up. With 100 due and
    // 60 paid, 40 of it in the lines shown, they read 100, 40 and 40.
    const QList<std::pair<QString, qint64>> figures = {
        {QStringLiteral("due"), t.dueCents}, {QStringLiteral("paid"), l.paidShownCents}, {QStringLiteral("open"), t.openCents}};
    const QStringList boxes = {dueTotal(), paidTotal(), openTotal()};
    for (int i = 0; i < figures.size(); ++i) {
        const auto& [name, cents] = figures.at(i);
        // Only the window's boxes go blank when no line is shown; the printout's labels below
        // always carry a figure.
        o.labels.insert(boxes.at(i), shown ? yuanText(cents) : QString());
        o.labels.insert(name + QStringLiteral("_figures"), QStringLiteral("￥") + yuanText(cents) + QStringLiteral("元"));
        o.labels.insert(name + QStringLiteral("_capitals"), TgrobalsForm::SmallTOBig(double(cents) / 100.0));
    }
    return o;
}

// The printout's captions of the totals: the boxes' own.
QStringList printTotals(const QStringList& boxes)
{
    QStringList out;
    for (const QString& b : boxes)
        out << b + QStringLiteral("：");
    return out;
}

Description makePayables()
{
    Description d;
    d.slip = &settlement::paymentSide();
    d.form = QStringLiteral("Tin_fk_mxForm");
    d.caption = QStringLiteral("应付帐明细表");
    d.partnerLabel = QStringLiteral("供应商");
    d.partnerEmpty = QStringLiteral("供应商不能为空，请选择供应商");
    d.slipColumn = QStringLiteral("fk_code");
    // Read by position: bill, due, paid, date, slip, status. The sixth also labels the status
    // filter, and the printout uses the first five.
    d.columns = QStringLiteral("进仓单号,应付金额,付款金额,付款日期,付款单号,单据状况").split(u',');
    d.totals = QStringLiteral("应付金额合计(全部日期),已付金额合计(所列),未付金额合计(全部日期)").split(u',');
    d.printForm = QStringLiteral("Tin_fk_mxprintForm");
    d.printTitle = QStringLiteral("应付款明细帐");
    d.partnerPrint = QStringLiteral("供应商：");
    d.datePrint = QStringLiteral("付款日期：从");
    // Derived from the box captions, so it has to follow the line that sets them.
    d.printTotals = printTotals(d.totals);
    return d;
}

Description makeReceivables()
{
    Description d;
    d.slip = &settlement::receiptSide();
    d.form = QStringLiteral("Tshow_sk_mxForm");
    d.caption = QStringLiteral("应收帐明细表");
    d.partnerLabel = QStringLiteral("客户");
    d.partnerEmpty = QStringLiteral("客户不能为空，请选择客户");
    d.slipColumn = QStringLiteral("sk_code");
    // The same positions as on the payment side, since both go through one makeSpec.
    d.columns = QStringLiteral("销售单号,应收金额,收款金额,收款日期,收款单号,单据状态").split(u',');
    d.totals = QStringLiteral("应收金额合计(全部日期),已收金额合计(所列),未收金额合计(全部日期)").split(u',');
    d.printForm = QStringLiteral("Tshow_sk_mxprintForm");
    d.printTitle = QStringLiteral("应收款明细帐");
    d.partnerPrint = QStringLiteral("客户名称：");
    d.datePrint = QStringLiteral("收款日期：从");
    d.printTotals = printTotals(d.totals);
    return d;
}

PrintText label(const QString& caption, const QString& name, double x, double y, double width)
{
    return PrintText{.caption = caption, .value = PrintText::Value::Label, .name = name, .x = x, .y = y, .width = width};
}

}  // namespace

QString dueTotal() { return QStringLiteral("due_total"); }
QString paidTotal() { return QStringLiteral("paid_total"); }
QString openTotal() { return QStringLiteral("open_total"); }

const Description& payables()
{
    // Kept until the program ends, because the spec's fill function holds a reference to it.
    static const Description d = makePayables();
    return d;
}

const Description& receivables()
{
    static const Description d = makeReceivables();
    return d;
}

PartyNamed partyCode(TgrobalsForm& g, const settlement::Side& side, const QString& picked, const QString& text)
{
    // An empty text wins over a picked code: the default result is returned without a lookup.
    if (text.isEmpty())
        return {};
    // A code chosen in the picker is taken as it is, which settles the case of several parties
    // sharing a name; only typed names are looked up.
    if (!picked.isEmpty())
        return {.state = PartyNamed::One, .code = picked, .codes = {picked}};
    return g.partyNamed(side.partnerTable, text);
}

listing::Spec makeSpec(const Description& d)
{
    const settlement::Side& side = *d.slip;
    listing::Spec s;
    s.form = d.form;
    s.caption = d.caption;
    s.withSoftwareName = true;
    s.datesCaption = QStringLiteral("查询日期  从");
    listing::Filter party;
    // fill asks the criteria for the party's text and code under this same name.
    party.name = side.partnerColumn;
    party.label = d.partnerLabel;
    party.box = listing::Filter::Box::Partner;
    party.partnerTable = side.partnerTable;
    party.picker = side.picker;
    party.byCode = true;
    party.objectName = side.partnerColumn == u"gfdm" ? QStringLiteral("gfmcEdit") : QStringLiteral("xfmcEdit");
    party.hint = QStringLiteral("输入全称，或按“选择”");
    listing::Filter status;
    status.name = QStringLiteral("status");
    status.label = d.columns.value(5);
    status.box = listing::Filter::Box::List;
    // The shown text is itself the value passed on as status.
    status.items = {QStringLiteral("全部"), settlement::settledMark(), settlement::openMark()};
    status.typed = true;
    status.objectName = QStringLiteral("statusBox");
    s.filters = {party, status};
    s.filtersPerRow = 2;
    s.columns = {Column{.caption = d.columns.value(0), .column = d.slip->billColumn},
                 Column{.caption = d.columns.value(1), .column = QStringLiteral("all_money"), .kind = Kind::Number},
                 Column{.caption = d.columns.value(2), .column = d.slip->amountColumn, .kind = Kind::Number},
                 Column{.caption = d.columns.value(3), .column = d.slip->dateColumn, .kind = Kind::Date},
                 Column{.caption = d.columns.value(4), .column = d.slipColumn},
                 Column{.caption = d.columns.value(5), .column = QStringLiteral("status")}};
    // Holds the description by reference, so a caller's own Description must live as long as the
    // spec.
    s.fill = [&d](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return fill(d, ctx, c, rows); };
    s.runningStatus = QStringLiteral("正在统计，请稍候...");
    s.doneStatus = QStringLiteral("统计完成");
    s.failedLead = QStringLiteral("数据库出错，恢复原来数据库");

    listing::Print& p = s.print;
    p.form = d.printForm;
    p.name = d.caption;
    p.title = d.printTitle;
    p.landscape = false;
    p.titleOnEveryPage = true;
    p.heading = {label(d.partnerPrint, side.partnerColumn, 0, 0, 0.5),
                 label(d.datePrint, QStringLiteral("date1"), 0, 6, 0.3),
                 label(QStringLiteral("至"), QStringLiteral("date2"), 0.3, 6, 0.2),
                 label(QStringLiteral("单据状态:"), QStringLiteral("status"), 0.55, 6, 0.45)};
    p.headingHeight = 13;
    // Names, kinds and shares go together by index. The status column is not printed; the heading
    // carries the chosen status instead.
    const QStringList columns = {d.slip->billColumn, QStringLiteral("all_money"), d.slip->amountColumn, d.slip->dateColumn, d.slipColumn};
    const QList<Kind> kinds = {Kind::Text, Kind::Number, Kind::Number, Kind::Date, Kind::Text};
    // Adds up to 1, so the five columns fill the 190 mm: 45.6 mm for a number of a bill or slip,
    // 34.2 for an amount, 30.4 for the date.
    const QList<double> shares = {0.24, 0.18, 0.18, 0.16, 0.24};
    for (int i = 0; i < columns.size(); ++i)
        p.columns << PrintColumn{.caption = d.columns.value(i), .column = columns.at(i), .width = shares.at(i) * kAcross,
                                 .kind = kinds.at(i)};
    // The three totals as the boxes show them, each in figures and capitals.
    const QStringList figures = {QStringLiteral("due"), QStringLiteral("paid"), QStringLiteral("open")};
    for (int i = 0; i < figures.size(); ++i) {
        // Gives 1, 7 and 13. A fourth total would land on 19, the row of the print date, so that
        // row, the one at 25 and the summary height would have to move down.
        const double y = 1 + 6 * i;
        // The names repeat what fill builds from "due", "paid" and "open" with the same two
        // endings.
        p.summary << label(d.printTotals.value(i), figures.at(i) + QStringLiteral("_figures"), 0, y, 0.45)
                  << label(QStringLiteral("大写金额："), figures.at(i) + QStringLiteral("_capitals"), 0.45, y, 0.55);
    }
    PrintText printed = label(QStringLiteral("打印日期："), QStringLiteral("print_day"), 0.7, 19, 0.3);
    PrintText soft = label(QString(), QStringLiteral("soft_label"), 0, 25, 1);
    soft.size = 8;
    soft.sideBySide = false;
    p.summary << printed << soft;
    p.summaryHeight = 31;
    p.pageCaption = QStringLiteral("页码 ");
    s.width = 820;
    s.height = 600;
    return s;
}

const listing::Spec& payablesSpec()
{
    // Built once from the static description, so the reference inside stays valid.
    static const listing::Spec s = makeSpec(payables());
    return s;
}

const listing::Spec& receivablesSpec()
{
    static const listing::Spec s = makeSpec(receivables());
    return s;
}

}  // namespace ledgers
