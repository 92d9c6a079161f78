// Stock-in bills through the program's save routine, on SQLite and on
// PostgreSQL; then sales bills with the stock-out test on.  First the database is built up to the given number of lines
// (bills per second, build time); then, on the built database, each routine
// is timed side by side with its floor, the same work by bare SQL, the two
// alternating call by call (bench/paired.h): the stock-in query over a month
// and over the whole period against a bare select, the save of a 100-line
// bill against bare prepared statements, and the same for a 100-line sales
// bill (stock read and locked, stock rows lowered) with the statements a
// sales bill of 10 and of 100 lines sends.
//
//   bill_bench [lines] [pairs]   (default 1000000 lines, 400 pairs;
//                                 JXC_PG_CONN names the server file that
//                                 bench/run.sh writes; without it only
//                                 SQLite runs)

#include "bench/bench_db.h"
#include "bench/paired.h"
#include "bills/bill.h"
#include "bills/bill_query.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"
#include "purchasing/stockin_bill.h"
#include "sales/show_bill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {

constexpr int kGoods = 5000, kSuppliers = 200, kWarehouses = 10;
const QDate kFirstDay(2024, 1, 1);
constexpr int kDays = 730;
constexpr int kPairedLines = 100;

// Bill numbers: the build's, the paired routine's and the paired floor's
// never meet.
const QString kBuilt = QStringLiteral("CG"), kRoutine = QStringLiteral("PR"), kFloor = QStringLiteral("FL");

struct Figures {
    QString engine;
    qint64 lines = 0;
    int bills = 0;
    double buildSeconds = 0;
    double billsPerSecond = 0;
    qint64 statements = 0;       // statements one 100-line bill's save sends
    qint64 floorStatements = 0;  // and its floor
    int monthRows = 0, allRows = 0;
    bench::Paired queryMonth, queryAll, save;
    bench::Paired salesSave;
    qint64 salesStatements = 0, salesStatements10 = 0, salesFloorStatements = 0;
};

QString goodsCode(int i) { return QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString store(int i) { return QStringLiteral("仓库%1").arg(i); }
QDate billDate(int serial) { return kFirstDay.addDays(serial % kDays); }
QString billNumber(const QString& prefix, int serial)
{
    return QStringLiteral("%1-%2%3").arg(prefix, billDate(serial).toString(QStringLiteral("yyMMdd"))).arg(serial / kDays + 1, 4, 10, QLatin1Char('0'));
}

bool seed(plat::Db& db)
{
    plat::Transaction tx(db);
    for (int i = 1; i <= kGoods; ++i)
        if (!db.exec(QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_inprice, rate_in) values (?,?,?,?,?,?,?)"),
                     {goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"),
                      QStringLiteral("五金"), 1.0 + i % 97, 13.0}))
            return false;
    for (int i = 1; i <= kSuppliers; ++i)
        if (!db.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"),
                     {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("供应商%1有限公司").arg(i)}))
            return false;
    for (int i = 1; i <= kWarehouses; ++i)
        if (!db.exec(QStringLiteral("insert into ck (storename, storeplace) values (?, ?)"), {store(i), QStringLiteral("位置%1").arg(i)}))
            return false;
    return tx.commit();
}

bill::Bill makeBill(QRandomGenerator& rnd, const QString& prefix, int serial, int lineCount)
{
    bill::Bill b;
    b.date = billDate(serial);
    b.department = QStringLiteral("采购部");
    b.number = billNumber(prefix, serial);
    b.store = store(1 + rnd.bounded(kWarehouses));
    b.header = {{QStringLiteral("input_date"), b.date}, {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                {QStringLiteral("gfdm"), QStringLiteral("C%1").arg(1 + rnd.bounded(kSuppliers), 5, 10, QLatin1Char('0'))},
                {QStringLiteral("explain"), QString()}};
    const int start = rnd.bounded(kGoods);
    for (int l = 0; l < lineCount; ++l) {
        const double num = 1 + rnd.bounded(50), price = 0.5 + rnd.bounded(2000) / 100.0;
        const bill::LineMoney m = bill::lineMoney(num, price, 13);
        b.lines.append({{QStringLiteral("wz_code"), goodsCode(1 + (start + l * 7) % kGoods)},
                        {QStringLiteral("wz_num"), num},
                        {QStringLiteral("wz_price"), price},
                        {QStringLiteral("tax_rate"), 13.0},
                        {QStringLiteral("remark"), QString()},
                        {QStringLiteral("wz_money"), m.wz_money},
                        {QStringLiteral("tax_money"), m.tax_money},
                        {QStringLiteral("all_money"), m.all_money}});
    }
    return b;
}

// One statement: the stored bill's quantities summed per goods, each added
// (sign 1) or taken (-1) to its one stock row, a new row named from the
// goods master.
bool floorStock(plat::Db& db, const QString& lineTable, const bill::Bill& b, int sign)
{
    return db.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) select g.wz_code, "
                                  "coalesce((select w.name from wzdm w where w.code = g.wz_code limit 1), ''), "
                                  "coalesce((select w.shape from wzdm w where w.code = g.wz_code limit 1), ''), "
                                  "coalesce((select w.units from wzdm w where w.code = g.wz_code limit 1), ''), ?, ? * g.n "
                                  "from (select wz_code, sum(wz_num) as n from %1 where code = ? group by wz_code) g where true "
                                  "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + excluded.num")
                       .arg(lineTable),
                   {b.store, sign, b.number});
}

// The floor of the save: the header, the lines and the stock added per goods
// (a new stock row named from the goods master), as the save leaves them, by
// three bare prepared statements in one transaction.  It takes the number as
// given: no check that it is free, no lock.
bool floorSave(plat::Db& db, const bill::Bill& b)
{
    plat::Transaction tx(db);
    static const QStringList headerColumns = {QStringLiteral("input_date"), QStringLiteral("name1"),   QStringLiteral("input_name"),
                                              QStringLiteral("gfdm"),       QStringLiteral("explain"), QStringLiteral("buy1_code")};
    static const QStringList lineColumns = {QStringLiteral("wz_code"),  QStringLiteral("wz_num"),    QStringLiteral("wz_price"),
                                            QStringLiteral("tax_rate"), QStringLiteral("remark"),    QStringLiteral("wz_money"),
                                            QStringLiteral("tax_money"), QStringLiteral("all_money")};
    double total = 0;
    for (const QVariantMap& l : b.lines)
        total += l.value(QStringLiteral("all_money")).toDouble();
    QVariantList hv = {b.number, b.date, b.store, b.department, money::roundHalfEven(total, 2)};
    for (const QString& c : headerColumns)
        hv << b.header.value(c);
    if (!db.exec(QStringLiteral("insert into in_name (code,date1,store,department,all_money,input_date,name1,input_name,gfdm,explain,buy1_code) "
                                "values (?,?,?,?,?,?,?,?,?,?,?)"),
                 hv))
        return false;
    QStringList rows;
    QVariantList lv;
    int lineNo = 0;
    for (const QVariantMap& l : b.lines) {
        rows << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");
        lv << b.number << ++lineNo << b.date << b.store;
        for (const QString& c : lineColumns)
            lv << l.value(c);
    }
    if (!db.exec(QStringLiteral("insert into in_all (code,line_no,date1,store,wz_code,wz_num,wz_price,tax_rate,remark,wz_money,tax_money,all_money) values ") +
                     rows.join(u','),
                 lv))
        return false;
    if (!floorStock(db, QStringLiteral("in_all"), b, 1))
        return false;
    return tx.commit();
}

const QString kSales = QStringLiteral("销售");

// A sales bill of the same lines, discounted, to a customer.
bill::Bill makeSale(QRandomGenerator& rnd, const QString& prefix, int serial, int lineCount)
{
    bill::Bill b = makeBill(rnd, prefix, serial, lineCount);
    b.subKind = kSales;
    b.department = QStringLiteral("销售部");
    b.header = {{QStringLiteral("input_date"), b.date}, {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("超级用户")}, {QStringLiteral("xfdm"), QStringLiteral("K00001")},
                {QStringLiteral("explain"), QString()}};
    for (QVariantMap& l : b.lines) {
        l.insert(QStringLiteral("rate"), 95.0);
        sales::show().money.apply(l);
    }
    return b;
}

// The floor of the sales save: the stock-out setting and the bill's stock
// read (locked on the server), the header, the lines and the stock lowered
// per goods, by bare prepared statements in one transaction.
bool floorSale(plat::Db& db, const bill::Bill& b)
{
    plat::Transaction tx(db);
    QVariant setting;
    if (!db.scalar(QStringLiteral("select yes1 from function_limited where function1='can_out'"), {}, &setting))
        return false;
    QStringList marks;
    QVariantList codes = {b.store};
    QHash<QString, double> wanted;
    for (const QVariantMap& l : b.lines)
        wanted[l.value(QStringLiteral("wz_code")).toString()] += l.value(QStringLiteral("wz_num")).toDouble();
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        marks << QStringLiteral("?");
        codes << it.key();
    }
    QList<QSqlRecord> stock;
    if (!db.select(QStringLiteral("select code1, num from kc_name_all where store=? and code1 in (%1)").arg(marks.join(u',')) +
                       (db.backend() == plat::Backend::Postgres ? QStringLiteral(" for update") : QString()),
                   codes, &stock))
        return false;
    for (const QSqlRecord& r : stock)
        if (wanted.value(r.value(0).toString()) > r.value(1).toDouble())
            return false;
    double total = 0;
    for (const QVariantMap& l : b.lines)
        total += l.value(QStringLiteral("all_money")).toDouble();
    if (!db.exec(QStringLiteral("insert into show_name (code,date1,type1,input_date,name1,input_name,store,xfdm,explain,department,"
                                "sfk,check_code,sk_name,wz_money,sk_department,fpdm,fphm,reshow_code) "
                                "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {b.number, b.date, kSales, b.date, b.header.value(QStringLiteral("name1")), b.header.value(QStringLiteral("input_name")),
                  b.store, b.header.value(QStringLiteral("xfdm")), QString(), b.department, QVariant(), QVariant(), QVariant(),
                  money::roundHalfEven(total, 2), QVariant(), QVariant(), QVariant(), QVariant()}))
        return false;
    QStringList rows;
    QVariantList lv;
    int lineNo = 0;
    for (const QVariantMap& l : b.lines) {
        rows << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        lv << b.number << ++lineNo << b.date << b.store << kSales;
        for (const char* c : {"wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "tax_rate", "tax_money", "all_money"})
            lv << l.value(QString::fromLatin1(c));
    }
    if (!db.exec(QStringLiteral("insert into show_all (code,line_no,date1,store,type1,wz_code,wz_num,wz_price,rate,remark,wz_money,"
                                "tax_rate,tax_money,all_money) values ") +
                     rows.join(u','),
                 lv))
        return false;
    if (!floorStock(db, QStringLiteral("show_all"), b, -1))
        return false;
    return tx.commit();
}

// The sales saves with the stock-out test on, every goods stocked plenty
// in every warehouse.
std::optional<bench::Paired> pairedSale(TgrobalsForm& g, int pairs, Figures& f)
{
    plat::Db& db = g.db();
    if (!db.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")) ||
        !db.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                "select w.code, w.name, w.shape, w.units, c.storename, 1000000000 from wzdm w, ck c where true "
                                "on conflict (code1, store) do update set num = coalesce(kc_name_all.num, 0) + 1000000000"))) {
        fprintf(stderr, "cannot stock the goods: %s\n", qPrintable(db.lastError()));
        return std::nullopt;
    }
    QRandomGenerator rnd(20261216);
    const auto saveSale = [&](const bill::Bill& sale, qint64* statements) {
        bill::Bill b = sale;
        b.guard = bill::stockOutGuard(g, b);
        const qint64 before = db.statementCount();
        const bill::Saved s = bill::save(g, sales::show(), b);
        *statements = db.statementCount() - before;
        if (!s.ok || s.renumbered)
            fprintf(stderr, "sales save failed: %s\n", qPrintable(s.ok ? QStringLiteral("renumbered ") + s.number : s.error + s.refused.join(u';')));
        return s.ok && !s.renumbered;
    };
    if (!saveSale(makeSale(rnd, QStringLiteral("XT"), 0, 10), &f.salesStatements10))
        return std::nullopt;
    QList<bill::Bill> bills;
    for (int i = 0; i < pairs; ++i)
        bills << makeSale(rnd, QStringLiteral("XS"), i, kPairedLines);
    const auto routine = [&](int i) { return saveSale(bills[i], &f.salesStatements); };
    const auto floor = [&](int i) {
        bill::Bill b = bills[i];
        b.number = billNumber(QStringLiteral("XF"), i);
        const qint64 before = db.statementCount();
        const bool ok = floorSale(db, b);
        f.salesFloorStatements = db.statementCount() - before;
        if (!ok)
            fprintf(stderr, "sales floor failed: %s\n", qPrintable(db.lastError()));
        return ok;
    };
    return bench::alternate(pairs, routine, floor);
}

// The rows of a table stored for one bill, every column but the number, in
// a fixed order.
bool storedRows(plat::Db& db, const QString& table, const QString& order, const QString& number, QList<QStringList>* out)
{
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select * from %1 where code = ? order by %2").arg(table, order), {number}, &rows))
        return false;
    for (const QSqlRecord& r : rows) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i).compare(QStringLiteral("code"), Qt::CaseInsensitive) != 0)
                values << r.fieldName(i) + u'=' + (r.isNull(i) ? QStringLiteral("null") : r.value(i).toString());
        out->append(values);
    }
    return true;
}

// The floor did what the save did: the same header and lines under its own
// number.
bool sameBill(plat::Db& db, const QString& saved, const QString& floor, QString* difference)
{
    for (const auto& [table, order] : {std::pair{QStringLiteral("in_name"), QStringLiteral("code")},
                                       std::pair{QStringLiteral("in_all"), QStringLiteral("wz_code, wz_num")}}) {
        QList<QStringList> a, b;
        if (!storedRows(db, table, order, saved, &a) || !storedRows(db, table, order, floor, &b)) {
            *difference = db.lastError();
            return false;
        }
        if (a.isEmpty() || a != b) {
            *difference = QStringLiteral("%1: %2 rows (%3) against %4 rows (%5)")
                              .arg(table)
                              .arg(a.size())
                              .arg(a.value(0).join(u' '))
                              .arg(b.size())
                              .arg(b.value(0).join(u' '));
            return false;
        }
    }
    return true;
}

// Every stored line is in the running stock, every stock row named: the
// stock the save and its floor added together.
bool stockAddsUp(plat::Db& db, QString* difference)
{
    QVariant stock, lines, unnamed;
    if (!db.scalar(QStringLiteral("select sum(num) from kc_name_all"), {}, &stock) ||
        !db.scalar(QStringLiteral("select sum(wz_num) from in_all"), {}, &lines) ||
        !db.scalar(QStringLiteral("select count(*) from kc_name_all where wz_name = ''"), {}, &unnamed)) {
        *difference = db.lastError();
        return false;
    }
    if (stock.toDouble() != lines.toDouble() || unnamed.toInt() != 0) {
        *difference = QStringLiteral("stock %1 against lines %2, %3 rows unnamed").arg(stock.toDouble()).arg(lines.toDouble()).arg(unnamed.toInt());
        return false;
    }
    return true;
}

// The floor of the stock-in query: the same rows by a bare select, to the
// client.
bool bareQuery(plat::Db& db, const QDate& from, const QDate& to, int* rows)
{
    QList<QSqlRecord> r;
    if (!db.select(QStringLiteral("select h.code, h.date1, h.store, (select s.unitname from gfdm s where s.code = h.gfdm limit 1), "
                                  "h.name1, h.department, h.all_money from in_name h "
                                  "where h.date1 >= ? and h.date1 < ? order by h.code"),
                   {from, to.addDays(1)}, &r))
        return false;
    *rows = int(r.size());
    return true;
}

// The stock-in query as its window runs it: the list filled, then read to
// be shown; against the bare select.
std::optional<bench::Paired> pairedQuery(TgrobalsForm& g, const QString& list, int pairs, const QDate& from, const QDate& to, int* rows)
{
    bill_query::Criteria c;
    c.from = from;
    c.to = to;
    int listed = 0, selected = 0;
    const auto routine = [&](int) {
        QList<QSqlRecord> shown;
        return bill_query::query(g, purchasing::stockIn(), list, c, &listed) && bill_query::listRows(g, list, &shown) &&
               shown.size() == listed;
    };
    const auto floor = [&](int) { return bareQuery(g.db(), from, to, &selected); };
    std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor);
    if (!p) {
        fprintf(stderr, "the stock-in query failed: %s\n", qPrintable(g.lastError().isEmpty() ? g.db().lastError() : g.lastError()));
        return std::nullopt;
    }
    if (listed != selected) {
        fprintf(stderr, "the query listed %d bills, the bare select %d\n", listed, selected);
        return std::nullopt;
    }
    *rows = listed;
    return p;
}

std::optional<bench::Paired> pairedSave(TgrobalsForm& g, int pairs, Figures& f)
{
    plat::Db& db = g.db();
    QRandomGenerator rnd(20261215);
    QList<bill::Bill> bills;
    for (int i = 0; i < pairs; ++i)
        bills << makeBill(rnd, kRoutine, i, kPairedLines);
    const auto routine = [&](int i) {
        const qint64 before = db.statementCount();
        const bill::Saved s = bill::save(g, purchasing::stockIn(), bills[i]);
        f.statements = db.statementCount() - before;
        if (!s.ok || s.renumbered)
            fprintf(stderr, "save failed: %s\n", qPrintable(s.ok ? QStringLiteral("renumbered ") + s.number : s.error));
        return s.ok && !s.renumbered;
    };
    const auto floor = [&](int i) {
        bill::Bill b = bills[i];
        b.number = billNumber(kFloor, i);
        const qint64 before = db.statementCount();
        const bool ok = floorSave(db, b);
        f.floorStatements = db.statementCount() - before;
        if (!ok)
            fprintf(stderr, "floor failed: %s\n", qPrintable(db.lastError()));
        return ok;
    };
    std::optional<bench::Paired> p = bench::alternate(pairs, routine, floor);
    QString difference;
    if (p && !(sameBill(db, billNumber(kRoutine, 0), billNumber(kFloor, 0), &difference) && stockAddsUp(db, &difference))) {
        fprintf(stderr, "the floor stored another bill than the save: %s\n", qPrintable(difference));
        return std::nullopt;
    }
    return p;
}

bool measure(Figures& f, qint64 totalLines, int pairs, Tdm1& dm)
{
    plat::Db& db = dm.ADOConnection1;
    TgrobalsForm g(dm);
    if (!schema::install(db).ok() || !seed(db)) {
        fprintf(stderr, "cannot set up: %s\n", qPrintable(db.lastError()));
        return false;
    }
    // The build: half of the lines in bills of 10, half in bills of 100.
    QRandomGenerator rnd(20261214);
    QElapsedTimer build;
    build.start();
    int serial = 0;
    qint64 lines = 0;
    while (lines < totalLines) {
        const int n = (serial % 11 == 10) ? 100 : 10;
        const bill::Saved s = bill::save(g, purchasing::stockIn(), makeBill(rnd, kBuilt, serial++, n));
        if (!s.ok) {
            fprintf(stderr, "save failed: %s\n", qPrintable(s.error));
            return false;
        }
        lines += n;
    }
    f.buildSeconds = build.nsecsElapsed() / 1e9;
    f.lines = lines;
    f.bills = serial;
    f.billsPerSecond = f.buildSeconds > 0 ? serial / f.buildSeconds : 0;
    if (db.backend() == plat::Backend::Postgres && !db.exec(QStringLiteral("analyze"))) {
        fprintf(stderr, "analyze failed: %s\n", qPrintable(db.lastError()));
        return false;
    }

    // Side by side on the built database: the queries first, while it holds
    // the built bills only, then the saves.
    WorkTable list(g, purchasing::stockIn().query.listTemplate);
    if (!list.ok()) {
        fprintf(stderr, "no list table: %s\n", qPrintable(g.lastError()));
        return false;
    }
    std::optional<bench::Paired> month = pairedQuery(g, list.name(), pairs, QDate(2024, 6, 1), QDate(2024, 6, 30), &f.monthRows);
    std::optional<bench::Paired> all = month ? pairedQuery(g, list.name(), pairs, kFirstDay, kFirstDay.addDays(kDays - 1), &f.allRows)
                                             : std::nullopt;
    std::optional<bench::Paired> save = all ? pairedSave(g, pairs, f) : std::nullopt;
    std::optional<bench::Paired> sale = save ? pairedSale(g, pairs, f) : std::nullopt;
    if (!sale)
        return false;
    f.salesSave = *sale;
    f.queryMonth = *month;
    f.queryAll = *all;
    f.save = *save;
    return true;
}

bool run(Figures& f, qint64 totalLines, int pairs, plat::Backend backend)
{
    bench::Database database(backend, QStringLiteral("bench"));
    if (!database.ok())
        return false;
    f.engine = backend == plat::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    Tdm1 dm(QStringLiteral("bench"));
    QString error;
    if (!dm.connect(&error)) {
        fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
        return false;
    }
    return measure(f, totalLines, pairs, dm);
}

void print(const Figures& f)
{
    printf("== %s: %lld lines in %d bills built in %.1f s, %.0f bills/s\n", qPrintable(f.engine), f.lines, f.bills, f.buildSeconds,
           f.billsPerSecond);
    printf("  %s\n", qPrintable(f.queryMonth.describe(QStringLiteral("stock-in query, one month (%1 bills)").arg(f.monthRows))));
    printf("  %s\n", qPrintable(f.queryAll.describe(QStringLiteral("stock-in query, whole period (%1 bills)").arg(f.allRows))));
    printf("  %s\n", qPrintable(f.save.describe(QStringLiteral("save of a %1-line bill").arg(kPairedLines))));
    printf("  statements per bill: %lld, floor %lld\n", f.statements, f.floorStatements);
    printf("  %s\n", qPrintable(f.salesSave.describe(QStringLiteral("sales save of a %1-line bill, stock-out test on").arg(kPairedLines))));
    printf("  sales statements per bill: %lld (10 lines: %lld), floor %lld\n", f.salesStatements, f.salesStatements10,
           f.salesFloorStatements);
    fflush(stdout);
}

QStringList keyValues(const Figures& f)
{
    const QString p = f.engine + u'_';
    QStringList kv = {p + QStringLiteral("lines=%1").arg(f.lines),
                      p + QStringLiteral("bills=%1").arg(f.bills),
                      p + QStringLiteral("build_s=%1").arg(f.buildSeconds, 0, 'f', 1),
                      p + QStringLiteral("bills_per_s=%1").arg(f.billsPerSecond, 0, 'f', 0),
                      p + QStringLiteral("pairs=%1").arg(f.save.pairs())};
    kv << f.save.keyValues(p + QStringLiteral("save"));
    kv << p + QStringLiteral("statements_per_bill=%1").arg(f.statements)
       << p + QStringLiteral("floor_statements_per_bill=%1").arg(f.floorStatements);
    kv << f.salesSave.keyValues(p + QStringLiteral("sales_save"));
    kv << p + QStringLiteral("sales_save_ratio=%1").arg(f.salesSave.p95Ratio(), 0, 'f', 2)
       << p + QStringLiteral("sales_statements_per_bill=%1").arg(qMax(f.salesStatements, f.salesStatements10))
       << p + QStringLiteral("sales_floor_statements_per_bill=%1").arg(f.salesFloorStatements);
    kv << f.queryMonth.keyValues(p + QStringLiteral("query_month"));
    kv << f.queryAll.keyValues(p + QStringLiteral("query_all"));
    return kv;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 400;
    if (lines <= 0 || pairs <= 0) {
        fprintf(stderr, "usage: bill_bench [lines] [pairs]\n");
        return 2;
    }
    QList<plat::Backend> engines = {plat::Backend::Sqlite};
    if (!qEnvironmentVariable("JXC_PG_CONN").isEmpty())
        engines << plat::Backend::Postgres;
    QStringList kv;
    for (plat::Backend b : engines) {
        Figures f;
        if (!run(f, lines, pairs, b))
            return 1;
        print(f);
        kv << keyValues(f);
    }
    printf("%s\n", qPrintable(kv.join(u' ')));
    return 0;
}
