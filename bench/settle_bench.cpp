// The payables and receivables summaries over a million stock-in lines and
// a million sales lines, on SQLite and on PostgreSQL.  The database holds
// 200 suppliers and 1,000 customers (a few of them much busier than the
// rest, two of each side sharing a name, and a code of each side without a
// master row), about 100,000 bills a side with their lines numbered as the
// saves number them (1 to 19 lines a bill), the sales bills of every kind
// (销售, 现款 and 零售 with their sub-kind, weight bills without one), returns
// against 5 % of the bills (their link column naming the bill), and payment
// and receipt rows for 80 % of the bills, some of them in two instalments (the
// cash sales and retail bills with the receipt row their save writes).
// Everything is written by bare multi-row inserts.
//
// Then, side by side, alternating call by call (bench/paired.h):
//   - the payables summary and the receivables summary, as their windows run
//     them (settlement::partyBalances, every party listed), against the
//     floor: the bare grouped sums of the same tables (the bills, the
//     returns and the slip rows per party, and the masters' names) read into
//     memory and put together there;
//   - the open-item list of the busiest supplier
//     (settlement::openItems, settled bills included) and its ledger over a
//     year, every line (settlement::ledger: its slip rows of the year, its
//     bills without one, the settled marks and the three totals), against
//     bare selects of the same figures put together in memory.
// Every pair's results are compared row by row and value by value
// (bench/results.h); the run stops on a difference.  Goals: each run's
// median at most 1 s, its median and 95th percentile at most 1.5 times its
// floor's, on either engine.
//
//   settle_bench [lines] [pairs]      (default 1000000 lines a side, 40 pairs)
//   JXC_SETTLE_ONLY=<pattern>         measures only the keys it matches (un_fk,
//                                     un_sk, open_items, ledger)
//   JXC_BENCH_ENGINE=sqlite|postgres  one engine only
//   JXC_PG_CONN=<conn.ini>            the PostgreSQL server (bench/run.sh)
//   JXC_BENCH_KEEP=1, JXC_BENCH_REUSE=<database or folder>   keep the data, measure on it again

#include "bench/engines.h"
#include "bench/paired.h"
#include "bench/results.h"
#include "bills/bill.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/bound_rows.h"
#include "platform/sqldb.h"
#include "settlement/balances.h"
#include "settlement/ledger.h"
#include "settlement/open_items.h"
#include "settlement/sides.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSuppliers = 200, kCustomers = 1000, kGoods = 5000, kWarehouses = 10;
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;
constexpr int kFlush = 2000;  // bills written a batch
// The ledger's range: the second half of the first year and the first of
// the second.
const QDate kLedgerFrom(2025, 7, 1), kLedgerTo(2026, 6, 30);

using settlement::Side;

QString supplierCode(int i) { return QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')); }
QString customerCode(int i) { return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')); }
QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }

bool fail(plat::Db& db, const char* what)
{
    fprintf(stderr, "%s failed: %s\n", what, qPrintable(db.lastError().left(300)));
    return false;
}

double money(qint64 cents) { return double(cents) / 100.0; }

// Bill numbers as the saves give them: a prefix, the day, its sequence.
class Numbers {
public:
    QString next(const QString& prefix, const QDate& day)
    {
        const QString stem = prefix + day.toString(QStringLiteral("yyMMdd"));
        return stem + QStringLiteral("%1").arg(++m_last[stem], 4, 10, QLatin1Char('0'));
    }

private:
    QHash<QString, int> m_last;
};

// A party, the first ones far busier than the last (index n·u², u even).
int partyIndex(QRandomGenerator& rnd, int parties)
{
    const double u = rnd.generateDouble();
    return std::min(parties - 1, int(parties * u * u));
}

// The masters: every party named after its number, the last two of a side
// sharing one name.
bool masters(plat::Db& db, const QString& table, int parties, QString (*code)(int), const QString& word)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= parties; ++i)
        rows << QVariantList{code(i), QStringLiteral("%1%2").arg(word).arg(i == parties ? parties - 1 : i, 4, 10, QLatin1Char('0')),
                             QStringLiteral("联系人%1").arg(i)};
    QString error;
    return plat::insertRows(db, table, {QStringLiteral("code"), QStringLiteral("unitname"), QStringLiteral("name")}, rows,
                                  &error);
}

// What one side's build writes, batch by batch.
struct Batch {
    QString billTable, lineTable, returnTable, returnLineTable, slipTable;
    QStringList billColumns, lineColumns, returnColumns, returnLineColumns, slipColumns;
    QList<QVariantList> bills, lines, returns, returnLines, slips;
    qint64 billCount = 0, lineCount = 0, returnCount = 0, slipCount = 0;

    bool flush(plat::Db& db)
    {
        QString error;
        const bool ok = plat::insertRows(db, billTable, billColumns, bills, &error) &&
                        plat::insertRows(db, lineTable, lineColumns, lines, &error) &&
                        plat::insertRows(db, returnTable, returnColumns, returns, &error) &&
                        plat::insertRows(db, returnLineTable, returnLineColumns, returnLines, &error) &&
                        plat::insertRows(db, slipTable, slipColumns, slips, &error);
        billCount += bills.size();
        lineCount += lines.size();
        returnCount += returns.size();
        slipCount += slips.size();
        bills.clear();
        lines.clear();
        returns.clear();
        returnLines.clear();
        slips.clear();
        return ok;
    }
};

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

// A bill's goods lines: quantity, price and the money of each.
struct Line {
    QString goods;
    double num = 0, price = 0;
    bill::LineMoney m;
};

QList<Line> makeLines(QRandomGenerator& rnd, int count, bool taxed)
{
    QList<Line> out;
    const int start = int(rnd.bounded(kGoods));
    for (int l = 0; l < count; ++l) {
        Line x;
        x.goods = goodsCode(1 + (start + l * 7) % kGoods);
        x.num = 1 + rnd.bounded(50);
        x.price = 0.5 + rnd.bounded(2000) / 100.0;
        if (taxed) {
            x.m = bill::lineMoney(x.num, x.price, 13);
        } else {
            const double amount = money::roundHalfEven(x.num * x.price, 2);
            x.m = {amount, 0, amount};
        }
        out << x;
    }
    return out;
}

qint64 totalCents(const QList<Line>& lines, int upTo = -1)
{
    qint64 c = 0;
    for (qsizetype i = 0; i < lines.size() && (upTo < 0 || i < upTo); ++i)
        c += money::cents(lines[i].m.all_money);
    return c;
}

// How a bill is settled: 70 % of the paid ones at once, 20 % in two instalments,
// 10 % partly; a fifth of the bills not at all.  The instalments in cents.
QList<qint64> settlements(QRandomGenerator& rnd, qint64 net)
{
    const int r = int(rnd.bounded(100));
    if (r < 56)
        return {net};
    if (r < 72) {
        const qint64 first = net * (30 + int(rnd.bounded(40))) / 100;
        return {first, net - first};
    }
    if (r < 80)
        return {net / 2};
    return {};
}

struct Busiest {
    QString code;
    int bills = 0;
};

// The stock-in bills of the suppliers, their returns (togf_name, in_code
// naming the bill) and the payment rows (in_fk).
bool buildPurchases(plat::Db& db, qint64 lineTotal, QRandomGenerator& rnd, Numbers& numbers, Batch* out, Busiest* busiest)
{
    Batch& b = *out;
    b.billTable = QStringLiteral("in_name");
    b.lineTable = QStringLiteral("in_all");
    b.returnTable = QStringLiteral("togf_name");
    b.returnLineTable = QStringLiteral("togf_all");
    b.slipTable = QStringLiteral("in_fk");
    b.billColumns = names({"code", "date1", "input_date", "name1", "input_name", "store", "gfdm", "explain", "department", "buy1_code",
                           "all_money"});
    b.lineColumns = names({"code", "line_no", "date1", "store", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money",
                           "tax_money", "all_money"});
    b.returnColumns = names({"code", "date1", "input_date", "name1", "input_name", "store", "gfdm", "explain", "department",
                             "all_money", "in_code"});
    b.returnLineColumns =
        names({"code", "line_no", "date1", "store", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money"});
    b.slipColumns = names({"code", "fk_date", "all_money", "fk_money", "fk_lx", "fk_source", "fk_check", "remark", "in_code", "name1",
                           "input_name", "fk_type", "in_date", "input_date", "department", "gfdm"});
    const qint64 expectedBills = std::max<qint64>(1, lineTotal / 10);
    QList<int> perSupplier(kSuppliers + 2, 0);
    qint64 written = 0;
    for (qint64 serial = 0; written < lineTotal; ++serial) {
        const QDate day = kFirstDay.addDays(int(std::min<qint64>(kDays - 1, serial * kDays / expectedBills)));
        const QString number = numbers.next(QStringLiteral("JC"), day);
        // One bill in a thousand names a supplier the master does not hold.
        const int party = serial % 1000 == 999 ? kSuppliers + 1 : 1 + partyIndex(rnd, kSuppliers);
        ++perSupplier[party];
        const QString supplier = supplierCode(party);
        const QString where = store(1 + int(rnd.bounded(kWarehouses)));
        const QList<Line> lines = makeLines(rnd, int(std::min<qint64>(1 + rnd.bounded(19), lineTotal - written)), true);
        written += lines.size();
        const qint64 cents = totalCents(lines);
        b.bills << QVariantList{number, day, day, QStringLiteral("张三"), QStringLiteral("超级用户"), where, supplier, QString(),
                                QStringLiteral("采购部"), QString(), money(cents)};
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const Line& x = lines[l];
            b.lines << QVariantList{number, int(l + 1), day, where, x.goods, x.num, x.price, 13.0, QString(), x.m.wz_money,
                                    x.m.tax_money, x.m.all_money};
        }
        qint64 net = cents;
        if (rnd.bounded(100) < 5) {
            const QDate when = day.addDays(1 + int(rnd.bounded(30)));
            const QString code = numbers.next(QStringLiteral("TH"), when);
            const int back = int(std::min<qsizetype>(2, lines.size()));
            const qint64 credit = totalCents(lines, back);
            net -= credit;
            b.returns << QVariantList{code, when, when, QStringLiteral("张三"), QStringLiteral("超级用户"), where, supplier, QString(),
                                      QStringLiteral("采购部"), money(credit), number};
            for (int l = 0; l < back; ++l)
                b.returnLines << QVariantList{code, l + 1, when, where, lines[l].goods, lines[l].num, lines[l].price, 13.0, QString(),
                                              lines[l].m.all_money};
        }
        QDate paidOn = day;
        qint64 open = net;
        for (const qint64 instalment : settlements(rnd, net)) {
            paidOn = paidOn.addDays(5 + int(rnd.bounded(60)));
            b.slips << QVariantList{numbers.next(QStringLiteral("FK"), paidOn), paidOn, money(open), money(instalment), QStringLiteral("应付款"),
                                    QStringLiteral("现金—人民币"), QString(), QString(), number, QStringLiteral("李四"),
                                    QStringLiteral("超级用户"), QStringLiteral("现金"), day, paidOn, QStringLiteral("财务部"), supplier};
            open -= instalment;
        }
        if (b.bills.size() == kFlush && !b.flush(db))
            return fail(db, "stock-in bills");
    }
    if (!b.flush(db))
        return fail(db, "stock-in bills");
    const auto most = std::max_element(perSupplier.cbegin(), perSupplier.cend());
    busiest->code = supplierCode(int(most - perSupplier.cbegin()));
    busiest->bills = *most;
    return true;
}

// The sales bills of the customers: 销售 (70 %), 现款 (10 %) and 零售 (15 %),
// each with its sub-kind on header and lines and its total with tax in
// wz_money (retail lines carry no tax), the cash sales and retail bills
// with the receipt row their save writes; weight bills (5 %) without a
// sub-kind, their total in all_money.  Returns (toxf_name, show_code naming
// the bill) against 5 % of the sales and cash bills, receipt rows (show_sk)
// for 80 % of the sales and weight bills.
bool buildSales(plat::Db& db, qint64 lineTotal, QRandomGenerator& rnd, Numbers& numbers, Batch* out)
{
    Batch& b = *out;
    b.billTable = QStringLiteral("show_name");
    b.lineTable = QStringLiteral("show_all");
    b.returnTable = QStringLiteral("toxf_name");
    b.returnLineTable = QStringLiteral("toxf_all");
    b.slipTable = QStringLiteral("show_sk");
    // One column list for every kind: what a kind's save does not write
    // stays null.
    b.billColumns = names({"code", "date1", "type1", "input_date", "name1", "input_name", "store", "xfdm", "explain", "department",
                           "sfk", "check_code", "sk_name", "wz_money", "table1", "sk_lx", "sk_source", "all_money", "qt_money",
                           "qt_add_money", "sfk_type"});
    b.lineColumns = names({"code", "line_no", "date1", "store", "type1", "wz_code", "jz_num", "kz_num", "wz_num", "wz_price", "rate",
                           "remark", "wz_money", "tax_rate", "tax_money", "all_money"});
    b.returnColumns = names({"code", "date1", "input_date", "name1", "input_name", "store", "xfdm", "explain", "department",
                             "all_money", "show_code"});
    b.returnLineColumns = names({"code", "line_no", "date1", "store", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money",
                                 "all_money", "tax_rate", "tax_money"});
    b.slipColumns = names({"code", "sk_date", "all_money", "sk_money", "sk_lx", "sk_source", "sk_check", "remark", "show_code", "name1",
                           "input_name", "sk_type", "show_date", "input_date", "department", "xfdm"});
    const QVariant none(QMetaType(QMetaType::QString));
    const QVariant noNumber(QMetaType(QMetaType::Double));
    const qint64 expectedBills = std::max<qint64>(1, lineTotal / 10);
    qint64 written = 0;
    for (qint64 serial = 0; written < lineTotal; ++serial) {
        const QDate day = kFirstDay.addDays(int(std::min<qint64>(kDays - 1, serial * kDays / expectedBills)));
        const int r = int(rnd.bounded(100));
        enum { Sale, Cash, Retail, Weight } kind = r < 70 ? Sale : r < 80 ? Cash : r < 95 ? Retail : Weight;
        const QString subKind = kind == Sale ? QStringLiteral("销售") : kind == Cash ? QStringLiteral("现款")
                                : kind == Retail ? QStringLiteral("零售") : QString();
        const QString number = numbers.next(kind == Retail ? QStringLiteral("LS01") : kind == Weight ? QStringLiteral("BD") : QStringLiteral("XS"), day);
        const int party = serial % 1000 == 999 ? kCustomers + 1 : 1 + partyIndex(rnd, kCustomers);
        const QString customer = customerCode(party);
        const QString where = store(1 + int(rnd.bounded(kWarehouses)));
        const QList<Line> lines = makeLines(rnd, int(std::min<qint64>(1 + rnd.bounded(19), lineTotal - written)), kind != Retail);
        written += lines.size();
        const qint64 cents = totalCents(lines);
        const QVariant type1 = kind == Weight ? none : QVariant(subKind);
        const QVariant sfk = kind == Weight ? none : QVariant(QStringLiteral("现金"));
        b.bills << QVariantList{number, day, type1, day, QStringLiteral("王五"), QStringLiteral("超级用户"), where, customer, QString(),
                                QStringLiteral("销售部"), sfk, kind == Weight ? none : QVariant(QString()),
                                kind == Weight ? none : QVariant(QString()), kind == Weight ? noNumber : QVariant(money(cents)),
                                kind == Retail ? QVariant(QStringLiteral("01")) : none,
                                kind == Retail ? QVariant(QStringLiteral("应收款")) : none,
                                kind == Retail ? QVariant(QStringLiteral("现金—人民币")) : none,
                                kind == Weight ? QVariant(money(cents)) : noNumber, kind == Weight ? QVariant(0.0) : noNumber,
                                kind == Weight ? QVariant(0.0) : noNumber, kind == Weight ? QVariant(QStringLiteral("现金")) : none};
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const Line& x = lines[l];
            const bool weighed = kind == Weight;
            b.lines << QVariantList{number,
                                    int(l + 1),
                                    day,
                                    where,
                                    type1,
                                    x.goods,
                                    weighed ? QVariant(x.num + 1) : noNumber,
                                    weighed ? QVariant(1.0) : noNumber,
                                    x.num,
                                    x.price,
                                    weighed ? noNumber : QVariant(100.0),
                                    QString(),
                                    x.m.wz_money,
                                    kind == Retail ? 0.0 : 13.0,
                                    x.m.tax_money,
                                    x.m.all_money};
        }
        const auto receipt = [&](const QDate& on, qint64 open, qint64 instalment, const QString& code) {
            b.slips << QVariantList{code, on, money(open), money(instalment), QStringLiteral("应收款"), QStringLiteral("现金—人民币"),
                                    QString(), QString(), number, QStringLiteral("王五"), QStringLiteral("超级用户"),
                                    QStringLiteral("现金"), day, on, QStringLiteral("销售部"), customer};
        };
        // Paid at once: the save's own receipt row, numbered as the bill.
        if (kind == Cash || kind == Retail)
            receipt(day, cents, cents, number);
        qint64 net = cents;
        if ((kind == Sale || kind == Cash) && rnd.bounded(100) < 5) {
            const QDate when = day.addDays(1 + int(rnd.bounded(30)));
            const QString code = numbers.next(QStringLiteral("XT"), when);
            const int back = int(std::min<qsizetype>(2, lines.size()));
            const qint64 credit = totalCents(lines, back);
            net -= credit;
            b.returns << QVariantList{code, when, when, QStringLiteral("王五"), QStringLiteral("超级用户"), where, customer, QString(),
                                      QStringLiteral("销售部"), money(credit), number};
            for (int l = 0; l < back; ++l)
                b.returnLines << QVariantList{code, l + 1, when, where, lines[l].goods, lines[l].num, lines[l].price, 100.0, QString(),
                                              lines[l].m.wz_money, lines[l].m.all_money, 13.0, lines[l].m.tax_money};
        }
        if (kind == Sale || kind == Weight) {
            QDate paidOn = day;
            qint64 open = net;
            for (const qint64 instalment : settlements(rnd, net)) {
                paidOn = paidOn.addDays(5 + int(rnd.bounded(60)));
                receipt(paidOn, open, instalment, numbers.next(QStringLiteral("SK"), paidOn));
                open -= instalment;
            }
        }
        if (b.bills.size() == kFlush && !b.flush(db))
            return fail(db, "sales bills");
    }
    if (!b.flush(db))
        return fail(db, "sales bills");
    return true;
}

struct Built {
    Batch purchases, sales;
    Busiest busiest;
};

bool build(plat::Db& db, qint64 lines, Built* built)
{
    plat::Transaction tx(db);
    QString error;
    QList<QVariantList> rows;
    for (int i = 1; i <= kGoods; ++i)
        rows << QVariantList{goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个")};
    if (!plat::insertRows(db, QStringLiteral("wzdm"),
                                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units")}, rows,
                                &error))
        return fail(db, "goods");
    rows.clear();
    for (int w = 1; w <= kWarehouses; ++w)
        rows << QVariantList{store(w)};
    if (!plat::insertRows(db, QStringLiteral("ck"), {QStringLiteral("storename")}, rows, &error))
        return fail(db, "warehouses");
    if (!masters(db, QStringLiteral("gfdm"), kSuppliers, supplierCode, QStringLiteral("供应商")) ||
        !masters(db, QStringLiteral("xfdm"), kCustomers, customerCode, QStringLiteral("客户")))
        return fail(db, "parties");
    QRandomGenerator rnd(36);
    Numbers numbers;
    if (!buildPurchases(db, lines, rnd, numbers, &built->purchases, &built->busiest) ||
        !buildSales(db, lines, rnd, numbers, &built->sales))
        return false;
    if (!tx.commit())
        return fail(db, "commit");
    // Planner statistics, as a database in use has them.
    db.exec(QStringLiteral("analyze"));
    return true;
}

// A database kept by an earlier run (JXC_BENCH_REUSE): its busiest supplier
// read back, the bill counts left at 0.
bool reuse(plat::Db& db, Built* built)
{
    plat::Rows rows;
    if (!db.select(QStringLiteral("select gfdm, count(*) from in_name group by gfdm order by 2 desc, 1 limit 1"), {}, &rows) ||
        rows.size() != 1)
        return fail(db, "the busiest supplier");
    built->busiest.code = rows.text(0, 0);
    built->busiest.bills = rows.value(0, 1).toInt();
    return true;
}

// ---- The floors -----------------------------------------------------------

const QString kPartyName = QStringLiteral("unitname");

// A summary's rows: code, name, due, paid and open cents.
bench::ResultRows summaryRows(const QList<settlement::PartyBalance>& list)
{
    bench::ResultRows out;
    out.reserve(list.size());
    for (const settlement::PartyBalance& p : list)
        out << QVariantList{p.code, p.name, p.dueCents, p.paidCents, p.openCents};
    return out;
}

// The summary by bare grouped sums: the bills', the returns' and the slip
// rows' amounts per party and the masters' names, each read by one select
// and put together in memory by the folded code, the first master row of a
// code naming it.
bool floorSummary(plat::Db& db, const Side& s, bench::ResultRows* out)
{
    struct Party {
        QString code, name;
        double bills = 0, returns = 0, paid = 0;
        bool named = false;
    };
    QHash<QString, Party> parties;
    // Each table grouped by the code as its rows spell it, compared byte by
    // byte (SQLite's folding collation and PostgreSQL's citext fold the code
    // of every row they compare), the spellings of one party put together
    // here by the folded code.
    const QString spelled = db.backend() == plat::Backend::Postgres ? s.partnerColumn + QStringLiteral("::text")
                                                                     : s.partnerColumn + QStringLiteral(" collate binary");
    const auto grouped = [&](const QString& table, const QString& amount, double Party::*into) {
        plat::Rows rows;
        if (!db.select(QStringLiteral("select %1, sum(%2) from %3 group by 1").arg(spelled, amount, table), {}, &rows))
            return false;
        // Rows without a code (null or empty) count as one party.
        for (const plat::Rows::Row r : rows) {
            const QString code = r[0].toString();
            Party& p = parties[plat::foldCase(code)];
            if (p.code.isEmpty())
                p.code = code;
            p.*into += r[1].toDouble();
        }
        return true;
    };
    if (!grouped(s.billTable, s.billAmount, &Party::bills) || !grouped(s.returnTable, s.returnAmount, &Party::returns) ||
        !grouped(s.slipTable, s.amountColumn, &Party::paid))
        return false;
    plat::Rows names;
    if (!db.select(QStringLiteral("select code, %1 from %2 order by %3").arg(kPartyName, s.partnerTable, db.rowOrderColumn()), {},
                   &names))
        return false;
    for (const plat::Rows::Row r : names) {
        const auto it = parties.find(plat::foldCase(r[0].toString()));
        if (it != parties.end() && !it->named) {
            it->name = r[1].toString();
            it->named = true;
        }
    }
    QList<const Party*> listed;
    for (const Party& p : std::as_const(parties))
        if (money::cents(p.bills - p.returns) != 0 || money::cents(p.paid) != 0)
            listed << &p;
    std::sort(listed.begin(), listed.end(), [](const Party* a, const Party* b) {
        return a->name != b->name ? a->name < b->name : a->code < b->code;
    });
    out->clear();
    for (const Party* p : listed) {
        const qint64 due = money::cents(p->bills - p->returns), paid = money::cents(p->paid);
        *out << QVariantList{p->code, p->name, due, paid, due - paid};
    }
    return true;
}

// Open items as compared: date, key, N, P (null when nothing was settled)
// and the open cents.
bench::ResultRows itemRows(const QList<settlement::OpenItem>& items)
{
    bench::ResultRows out;
    out.reserve(items.size());
    for (const settlement::OpenItem& i : items)
        out << QVariantList{i.date.toString(Qt::ISODate), i.code, i.due, i.paid, i.openCents};
    return out;
}

// One party's open items by two bare selects: its keys (its bills, and its
// returns under the bill they name when that bill is its own, else under
// their own number) with their net amounts and dates, and what the slip
// rows settled against them; put together and ordered in memory.
bool floorOpenItems(plat::Db& db, const Side& s, const QString& party, QList<settlement::OpenItem>* out)
{
    plat::Rows keys;
    const QString keySql =
        QStringLiteral("select k, sum(a), min(bd), min(rd) from ("
                       "select b.code as k, b.%1 as a, b.date1 as bd, null as rd from %2 b where b.%3 = ? "
                       "union all "
                       "select case when o.code is null then r.code else r.%4 end, -r.%5, null, case when o.code is null then r.date1 end "
                       "from %6 r left join %2 o on o.code = r.%4 and o.%3 = r.%3 where r.%3 = ?) u group by k")
            .arg(s.billAmount, s.billTable, s.partnerColumn, s.returnLink, s.returnAmount, s.returnTable);
    if (!db.select(keySql, {party, party}, &keys))
        return false;
    plat::Rows paid;
    // The slip rows joined to the party's numbers made distinct: PostgreSQL
    // then hashes them against one pass over the slip rows, where "in"
    // looked each number up through the index (twice the time).
    const QString paidSql = QStringLiteral("select f.%1, sum(f.%2) from %3 f join (select code from %4 where %5 = ? "
                                           "union select code from %6 where %5 = ?) n on n.code = f.%1 group by f.%1")
                                .arg(s.billColumn, s.amountColumn, s.slipTable, s.billTable, s.partnerColumn, s.returnTable);
    if (!db.select(paidSql, {party, party}, &paid))
        return false;
    QHash<QString, double> settled;
    for (const plat::Rows::Row r : paid)
        settled.insert(plat::foldCase(r[0].toString()), r[1].toDouble());
    QList<settlement::OpenItem> items;
    for (const plat::Rows::Row r : keys) {
        settlement::OpenItem i;
        i.code = r[0].toString();
        i.due = r[1].toDouble();
        const auto it = settled.constFind(plat::foldCase(i.code));
        if (it != settled.cend())
            i.paid = *it;
        i.date = plat::toDate(r[3].isNull() ? r[2] : r[3]);
        i.openCents = money::cents(i.due) - money::cents(i.paid.toDouble());
        items << i;
    }
    std::stable_sort(items.begin(), items.end(), [](const settlement::OpenItem& a, const settlement::OpenItem& b) {
        return settlement::billBefore(a.date, a.code, b.date, b.code);
    });
    *out = items;
    return true;
}

bool floorItems(plat::Db& db, const Side& s, const QString& party, bench::ResultRows* out)
{
    QList<settlement::OpenItem> items;
    if (!floorOpenItems(db, s, party, &items))
        return false;
    *out = itemRows(items);
    return true;
}

// A ledger as compared: each line's bill, N, what its slip row settled,
// the slip's date and number, its party and the settled mark; then the
// three totals (due, paid over the lines, open cents).
bench::ResultRows ledgerRows(const QList<settlement::LedgerLine>& lines, qint64 due, qint64 paid, qint64 open)
{
    bench::ResultRows out;
    out.reserve(lines.size() + 1);
    for (const settlement::LedgerLine& l : lines)
        out << QVariantList{l.bill, l.due, l.paid, l.date.toString(Qt::ISODate), l.slip, l.partner, l.settled};
    out << QVariantList{due, paid, open};
    return out;
}

// A party's ledger of a date range, every line, by bare selects: its open
// items (above), its slip rows of the range, what every slip row settled
// against the keys of those rows that are not the party's, and its three
// sums; the lines put together and ordered in memory.
bool floorLedger(plat::Db& db, const Side& s, const QString& party, const QDate& from, const QDate& to, bench::ResultRows* out)
{
    QList<settlement::OpenItem> items;
    if (!floorOpenItems(db, s, party, &items))
        return false;
    QHash<QString, const settlement::OpenItem*> keyed;
    for (const settlement::OpenItem& i : std::as_const(items))
        keyed.insert(plat::foldCase(i.code), &i);
    plat::Rows slips;
    if (!db.select(QStringLiteral("select code, %1, %2, %3, all_money, %4 from %5 where %4 = ? and %1 >= ? and %1 < ?")
                       .arg(s.dateColumn, s.billColumn, s.amountColumn, s.partnerColumn, s.slipTable),
                   {party, from, to.addDays(1)}, &slips))
        return false;
    QList<settlement::LedgerLine> lines;
    QStringList strangers;
    for (const plat::Rows::Row r : slips) {
        settlement::LedgerLine l;
        l.slip = r[0].toString();
        l.date = plat::toDate(r[1]);
        l.bill = r[2].toString();
        l.paid = r[3].toDouble();
        l.due = r[4].toDouble();
        l.partner = r[5].toString();
        if (!keyed.contains(plat::foldCase(l.bill)))
            strangers << l.bill;
        lines << l;
    }
    QHash<QString, double> settledOf;
    if (!strangers.isEmpty()) {
        plat::Rows sums;
        QVariantList binds;
        for (const QString& k : strangers)
            binds << k;
        if (!db.select(QStringLiteral("select %1, sum(%2) from %3 where %1 in (%4) group by %1")
                           .arg(s.billColumn, s.amountColumn, s.slipTable, QStringList(strangers.size(), QStringLiteral("?")).join(u',')),
                       binds, &sums))
            return false;
        for (const plat::Rows::Row r : sums)
            settledOf.insert(plat::foldCase(r[0].toString()), r[1].toDouble());
    }
    std::stable_sort(lines.begin(), lines.end(), [](const settlement::LedgerLine& a, const settlement::LedgerLine& b) {
        return settlement::billBefore(a.date, a.slip, b.date, b.slip);
    });
    QSet<QString> withLine;
    for (settlement::LedgerLine& l : lines) {
        const QString key = plat::foldCase(l.bill);
        withLine.insert(key);
        if (const settlement::OpenItem* i = keyed.value(key)) {
            l.due = i->due;
            l.settled = i->openCents == 0;
        } else {
            l.settled = money::cents(l.due) - money::cents(settledOf.value(key)) == 0;
        }
    }
    // The keys by number, each number taken apart once.
    QStringList codes;
    for (const settlement::OpenItem& i : std::as_const(items))
        codes << i.code;
    for (const int at : TgrobalsForm::numberOrder(codes)) {
        const settlement::OpenItem& i = items.at(at);
        if (withLine.contains(plat::foldCase(i.code)))
            continue;
        settlement::LedgerLine l;
        l.bill = i.code;
        l.due = i.due;
        l.settled = i.openCents == 0;
        lines << l;
    }
    plat::Rows sums;
    if (!db.select(QStringLiteral("select (select sum(%1) from %2 where %3 = ?), (select sum(%4) from %5 where %3 = ?), "
                                  "(select sum(%6) from %7 where %3 = ?)")
                       .arg(s.billAmount, s.billTable, s.partnerColumn, s.returnAmount, s.returnTable, s.amountColumn, s.slipTable),
                   {party, party, party}, &sums) ||
        sums.size() != 1)
        return false;
    const QVariantList r = sums.row(0);
    const qint64 due = money::cents(r[0].toDouble()) - money::cents(r[1].toDouble()), paid = money::cents(r[2].toDouble());
    // 已付 is what the lines listed settled; 未付 the party's over every date.
    qint64 paidShown = 0;
    for (const settlement::LedgerLine& l : std::as_const(lines))
        paidShown += money::cents(l.paid);
    *out = ledgerRows(lines, due, paidShown, due - paid);
    return true;
}

struct Result {
    QString key;
    QString what;
    bench::Paired p;
    bool goal = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    bench::allocatorAsTheProgram();
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40;
    if (lines <= 0 || pairs <= 0) {
        fprintf(stderr, "usage: settle_bench [lines] [pairs]\n");
        return 2;
    }
    constexpr double kLimitMs = 1000, kLimitRatio = 1.5;
    QStringList kv;
    bool goals = true;
    for (plat::Backend backend : bench::engines()) {
        const QString engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
        const bool measured = bench::onEngine(backend, QStringLiteral("settlebench"), [&](Tdm1& dm) {
            TgrobalsForm g(dm);
            plat::Db& db = dm.ADOConnection1;
            QElapsedTimer t;
            t.start();
            Built built;
            const bool reused = bench::reusing(backend);
            if (reused ? !reuse(db, &built) : !schema::install(db).ok() || !build(db, lines, &built))
                return false;
            const double buildS = t.elapsed() / 1000.0;
            printf("== %s: built in %.1f s: stock-in %lld bills, %lld lines, %lld returns, %lld payment rows; "
                   "sales %lld bills, %lld lines, %lld returns, %lld receipt rows; busiest supplier %s (%d bills)\n",
                   qPrintable(engine), buildS, built.purchases.billCount, built.purchases.lineCount, built.purchases.returnCount,
                   built.purchases.slipCount, built.sales.billCount, built.sales.lineCount, built.sales.returnCount,
                   built.sales.slipCount, qPrintable(built.busiest.code), built.busiest.bills);
            fflush(stdout);

            QList<Result> results;
            QString current;
            // A pair's two results, compared before the next call (untimed).
            struct Pairing {
                bench::ResultRows routine, floor;
                bool haveRoutine = false, haveFloor = false;
            };
            const auto settle = [&](Pairing& p) {
                if (!p.haveRoutine || !p.haveFloor)
                    return true;
                p.haveRoutine = p.haveFloor = false;
                if (const std::optional<QString> d = bench::difference(p.routine, p.floor)) {
                    fprintf(stderr, "%s: the routine's result differs from its floor's: %s\n", qPrintable(current), qPrintable(*d));
                    return false;
                }
                return true;
            };
            using Step = std::function<bool(bench::ResultRows*)>;
            // JXC_SETTLE_ONLY: a pattern of the keys to measure (for profiling one of them).
            const QRegularExpression only(qEnvironmentVariable("JXC_SETTLE_ONLY", QStringLiteral(".")));
            const auto measure = [&](const QString& key, const QString& what, bool goal, const Step& routine, const Step& floor) {
                if (!only.match(key).hasMatch())
                    return true;
                current = key;
                Pairing p;
                const std::optional<bench::Paired> paired = bench::alternate(
                    pairs,
                    [&](int) {
                        if (!routine(&p.routine))
                            return false;
                        p.haveRoutine = true;
                        return true;
                    },
                    [&](int) {
                        if (!floor(&p.floor))
                            return false;
                        p.haveFloor = true;
                        return true;
                    },
                    [&](int) { return settle(p); });
                if (!paired || !settle(p)) {
                    fprintf(stderr, "%s: a call failed or the results differ: %s\n", qPrintable(key),
                            qPrintable(g.lastError().isEmpty() ? db.lastError() : g.lastError()));
                    return false;
                }
                results << Result{key, what, *paired, goal};
                printf("  %s\n", qPrintable(paired->describe(what)));
                fflush(stdout);
                return true;
            };
            const auto summary = [&](const Side& side) {
                return [&g, &side](bench::ResultRows* rows) {
                    QList<settlement::PartyBalance> list;
                    if (!settlement::partyBalances(g, side, true, &list))
                        return false;
                    *rows = summaryRows(list);
                    return true;
                };
            };
            const auto summaryFloor = [&](const Side& side) {
                return [&db, &side](bench::ResultRows* rows) { return floorSummary(db, side, rows); };
            };
            const Side& pay = settlement::paymentSide();
            const Side& receive = settlement::receiptSide();
            const QString busiest = built.busiest.code;
            bool ok = measure(QStringLiteral("un_fk"), QStringLiteral("payables summary, every supplier"), true, summary(pay),
                              summaryFloor(pay)) &&
                      measure(QStringLiteral("un_sk"), QStringLiteral("receivables summary, every customer"), true, summary(receive),
                              summaryFloor(receive)) &&
                      measure(QStringLiteral("open_items"),
                              QStringLiteral("open items of the busiest supplier (%1 bills)").arg(built.busiest.bills), true,
                              [&](bench::ResultRows* rows) {
                                  QList<settlement::OpenItem> items;
                                  if (!settlement::openItems(g, pay, busiest, true, &items))
                                      return false;
                                  *rows = itemRows(items);
                                  return true;
                              },
                              [&](bench::ResultRows* rows) { return floorItems(db, pay, busiest, rows); }) &&
                      measure(QStringLiteral("ledger"), QStringLiteral("ledger of the busiest supplier over a year, every line"), true,
                              [&](bench::ResultRows* rows) {
                                  settlement::Ledger l;
                                  if (!settlement::ledger(g, pay, busiest, kLedgerFrom, kLedgerTo, QString(), &l))
                                      return false;
                                  *rows = ledgerRows(l.lines, l.totals.dueCents, l.paidShownCents, l.totals.openCents);
                                  return true;
                              },
                              [&](bench::ResultRows* rows) { return floorLedger(db, pay, busiest, kLedgerFrom, kLedgerTo, rows); });
            if (!ok)
                return false;
            kv << engine + QStringLiteral("_lines=%1").arg(lines)
               << engine + QStringLiteral("_bills=%1").arg(built.purchases.billCount + built.sales.billCount)
               << engine + QStringLiteral("_build_s=%1").arg(buildS, 0, 'f', 1) << engine + QStringLiteral("_pairs=%1").arg(pairs);
            for (const Result& r : results) {
                kv << r.p.keyValues(engine + u'_' + r.key);
                if (!r.goal)
                    continue;
                kv << engine + QStringLiteral("_%1_ratio=%2").arg(r.key).arg(r.p.medianRatio(), 0, 'f', 2);
                const bool met = r.p.routine.median() <= kLimitMs && r.p.medianRatio() <= kLimitRatio && r.p.p95Ratio() <= kLimitRatio;
                if (!met) {
                    goals = false;
                    printf("  GOAL MISSED: %s (median within %.0f ms, median and p95 within %.1fx its floor)\n", qPrintable(r.what),
                           kLimitMs, kLimitRatio);
                }
            }
            return true;
        });
        if (!measured)
            return 1;
    }
    bench::memoryGoal(&kv, &goals);
    kv << QStringLiteral("goals_met=%1").arg(goals ? 1 : 0);
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
