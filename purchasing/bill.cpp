/*
 * Computes the money of bill lines, describes four kinds of bill as data, and stores a bill of
 * such a kind. save() picks the lines worth storing and totals them, then in one transaction takes
 * the lock, asks the guard, settles the number, and writes header, lines and stock. The order
 * matters: the number must be final before a row carries it, and the stock step is given only the
 * line table and the number, so the lines must be there first. The column lists of a kind drive
 * both the SQL text and the bound values.
 */
#include "purchasing/bill.h"

#include "core/grobals.h"
#include "core/money.h"

namespace bill {

// The tax comes from the unrounded amount, not from wz_money. Example: 2.5 x 0.25 at 20% is 0.625,
// stored as 0.62; the tax 0.125 becomes 0.12, and the total is 0.74.
LineMoney lineMoney(double quantity, double price, double taxRatePercent)
{
    LineMoney m;
    const double amount = quantity * price;
    m.wz_money = money::roundHalfEven(amount, 2);
    m.tax_money = money::roundHalfEven(amount * taxRatePercent / 100.0, 2);
    m.all_money = money::roundHalfEven(m.wz_money + m.tax_money, 2);
    return m;
}

// Rounds once, at the end, so it can differ by a cent from lineMoney(): 2.5 x 0.25 at 20% gives
// 0.75 here and 0.74 there.
double inclusiveMoney(double quantity, double price, double taxRatePercent)
{
    return money::roundHalfEven(quantity * price * (1 + taxRatePercent / 100.0), 2);
}

// Built on the first call and shared from then on. lineDate, lineStore and lineTotalColumn keep
// their defaults, so lines carry date and warehouse and the total is the sum of their all_money.
const Kind& stockIn()
{
    static const Kind k = [] {
        Kind k;
        k.headerTable = QStringLiteral("in_name");
        k.lineTable = QStringLiteral("in_all");
        k.rightsKey = QStringLiteral("in");
        k.word = QStringLiteral("进仓单号");
        k.headerColumns = {QStringLiteral("input_date"), QStringLiteral("name1"),      QStringLiteral("input_name"),
                           QStringLiteral("store"),      QStringLiteral("gfdm"),       QStringLiteral("explain"),
                           QStringLiteral("department"), QStringLiteral("buy1_code"), QStringLiteral("all_money")};
        k.headerTotalColumn = QStringLiteral("all_money");
        k.lineColumns = {QStringLiteral("wz_code"),  QStringLiteral("wz_num"),    QStringLiteral("wz_price"), QStringLiteral("tax_rate"),
                         QStringLiteral("remark"),   QStringLiteral("wz_money"),  QStringLiteral("tax_money"),
                         QStringLiteral("all_money")};
        k.stockSign = 1;
        return k;
    }();
    return k;
}

const Kind& industrialStockIn()
{
    static const Kind k = [] {
        // Starts as a copy of stockIn(), so both kinds write the same tables, share one series of
        // numbers and take the same lock.
        Kind k = stockIn();
        k.lineColumns << QStringLiteral("buy1_code");
        return k;
    }();
    return k;
}

const Kind& purchaseOrder()
{
    static const Kind k = [] {
        Kind k;
        k.headerTable = QStringLiteral("buy1_name");
        k.lineTable = QStringLiteral("buy1_all");
        k.rightsKey = QStringLiteral("buy1");
        k.word = QStringLiteral("采购订货单号");
        k.headerColumns = {QStringLiteral("input_date"), QStringLiteral("name1"),   QStringLiteral("input_name"),
                           QStringLiteral("gfdm"),       QStringLiteral("explain"), QStringLiteral("department"),
                           QStringLiteral("all_money"),  QStringLiteral("jh_date"), QStringLiteral("status")};
        k.headerTotalColumn = QStringLiteral("all_money");
        k.lineColumns = {QStringLiteral("wz_code"),  QStringLiteral("wz_num"),   QStringLiteral("wz_price"),
                         QStringLiteral("tax_rate"), QStringLiteral("remark"),   QStringLiteral("wz_money"),
                         QStringLiteral("tax_money"), QStringLiteral("all_money")};
        k.lineStore = false;
        // Zero skips the stock step and is also what lets save() replace a stored order.
        k.stockSign = 0;
        return k;
    }();
    return k;
}

const Kind& purchaseReturn()
{
    static const Kind k = [] {
        Kind k;
        k.headerTable = QStringLiteral("togf_name");
        k.lineTable = QStringLiteral("togf_all");
        k.rightsKey = QStringLiteral("togf");
        k.word = QStringLiteral("退货退款单号");
        k.headerColumns = {QStringLiteral("input_date"), QStringLiteral("name1"),      QStringLiteral("input_name"),
                           QStringLiteral("store"),      QStringLiteral("gfdm"),       QStringLiteral("explain"),
                           QStringLiteral("department"), QStringLiteral("all_money"), QStringLiteral("in_code")};
        k.headerTotalColumn = QStringLiteral("all_money");
        k.lineColumns = {QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
                         QStringLiteral("tax_rate"), QStringLiteral("remark"), QStringLiteral("wz_money")};
        // These lines have no all_money column; the header's total has to be summed from wz_money
        // instead.
        k.lineTotalColumn = QStringLiteral("wz_money");
        k.stockSign = -1;
        return k;
    }();
    return k;
}

namespace {

// Rows per insert statement: within SQLite's 32766 bound values.
constexpr int kMaxValuesPerStatement = 30000;

// The table goes into the SQL text as it is, so pass a name that came from tableSql(). False means
// the statement failed, and *taken is then unchanged.
bool numberTaken(plat::Db& db, const QString& table, const QString& number, bool* taken)
{
    QVariant n;
    if (!db.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(table), {number}, &n))
        return false;
    *taken = n.toInt() > 0;
    return true;
}

}  // namespace

// Test ok before the other fields: total and renumbered may be set although the save failed, while
// number is filled on success only. The bill is taken by value because its header is changed here.
Saved save(TgrobalsForm& g, const Kind& kind, Bill bill)
{
    Saved r;
    plat::Db& db = g.db();
    const QString header = db.tableSql(kind.headerTable);
    const QString lines = db.tableSql(kind.lineTable);
    if (header.isEmpty() || lines.isEmpty()) {
        r.error = QStringLiteral("not a table name");
        return r;
    }
    // Lines worth storing: with goods and a quantity.
    QList<QVariantMap> stored;
    double total = 0;
    for (const QVariantMap& l : bill.lines) {
        // A missing or non-numeric quantity reads as 0, so such a line is dropped; a negative one
        // is kept.
        if (l.value(QStringLiteral("wz_code")).toString().isEmpty() || l.value(QStringLiteral("wz_num")).toDouble() == 0)
            continue;
        stored.append(l);
        total += l.value(kind.lineTotalColumn).toDouble();
    }
    r.total = money::roundHalfEven(total, 2);
    // Overrides a total the caller put in, so the header agrees with the lines really stored.
    if (!kind.headerTotalColumn.isEmpty())
        bill.header.insert(kind.headerTotalColumn, r.total);

    // Opened before the lock, because a pg_advisory_xact_lock is held until its transaction ends.
    // The number is checked and used under that one lock.
    plat::Transaction tx(db);
    if (!tx.ok()) {
        r.error = db.lastError();
        return r;
    }
    // Workstations saving the same kind on the server take turns, so a
    // number cannot be given twice; SQLite's writing transaction does the same.
    if (db.backend() == plat::Backend::Postgres &&
        !db.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {kind.headerTable})) {
        r.error = db.lastError();
        return r;
    }
    if (bill.guard) {
        QStringList problems;
        if (!bill.guard(&problems)) {
            r.refused = problems;
            // A refusal without reasons means a failed statement, so the error is looked up, first
            // in g and then in the database.
            if (problems.isEmpty())
                r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
            return r;
        }
    }
    QString number = bill.number;
    bool taken = false;
    if (bill.replace) {
        // The stored bill goes and this one takes its number.
        if (kind.stockSign != 0) {
            r.error = QStringLiteral("a bill that moves stock is never replaced");
            return r;
        }
        // On this path taken stays false, so the search for a new number is skipped and the bill
        // keeps its own. If no such bill is stored, nothing is deleted and the order is simply
        // inserted.
        if (!db.exec(QStringLiteral("delete from %1 where code=?").arg(lines), {number}) ||
            !db.exec(QStringLiteral("delete from %1 where code=?").arg(header), {number})) {
            r.error = db.lastError();
            return r;
        }
    } else if (!numberTaken(db, header, number, &taken)) {
        r.error = db.lastError();
        return r;
    }
    if (taken) {
        // The next free number of the department's day.
        QString next = number;
        if (!g.codenext_table(kind.headerTable, bill.department, bill.date, &next)) {
            r.error = g.lastError();
            return r;
        }
        // A proposal that is empty or is the taken number itself, whatever its case, would lead
        // nowhere; step on from the old number instead.
        if (next.isEmpty() || next.compare(number, Qt::CaseInsensitive) == 0)
            next = TgrobalsForm::codenext(number);
        // At most 1000 numbers are tried. Leaving the loop with taken still true, or with an empty
        // number, means none was found.
        for (int i = 0; i < 1000 && !next.isEmpty(); ++i) {
            if (!numberTaken(db, header, next, &taken)) {
                r.error = db.lastError();
                return r;
            }
            if (!taken)
                break;
            next = TgrobalsForm::codenext(next);
        }
        if (next.isEmpty() || taken) {
            r.error = QStringLiteral("no free number after %1").arg(number);
            return r;
        }
        number = next;
        r.renumbered = true;
    }

    // Header.
    QStringList cols = {QStringLiteral("code"), QStringLiteral("date1")};
    QVariantList binds = {number, bill.date};
    for (const QString& c : kind.headerColumns) {
        cols << c;
        // Warehouse and department come from the bill's own fields, even if the header map has
        // entries of those names. A column absent from the map is bound as null.
        binds << (c == u"store" ? QVariant(bill.store) : c == u"department" ? QVariant(bill.department) : bill.header.value(c));
    }
    QStringList marks(cols.size(), QStringLiteral("?"));
    if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(header, cols.join(u','), marks.join(u',')), binds)) {
        r.error = db.lastError();
        return r;
    }

    // Lines, many to a statement.
    QStringList lineCols = {QStringLiteral("code")};
    if (kind.lineDate)
        lineCols << QStringLiteral("date1");
    if (kind.lineStore)
        lineCols << QStringLiteral("store");
    lineCols << kind.lineColumns;
    const int perRow = int(lineCols.size());
    const QString rowMarks = u'(' + QStringList(perRow, QStringLiteral("?")).join(u',') + u')';
    // A stock-in line binds 11 values (code, date1, store and 8 columns), so 30000 / 11 gives 2727
    // rows; 3000 lines go out as 2727 and 273.
    const int rowsPerStatement = qMax(1, kMaxValuesPerStatement / perRow);
    for (int from = 0; from < stored.size(); from += rowsPerStatement) {
        const int to = qMin(int(stored.size()), from + rowsPerStatement);
        QStringList rows;
        QVariantList values;
        for (int i = from; i < to; ++i) {
            rows << rowMarks;
            // The values must follow the order of lineCols: code, date1, store, then the kind's
            // columns. The same two flags decide in both places.
            values << number;
            if (kind.lineDate)
                values << bill.date;
            if (kind.lineStore)
                values << bill.store;
            for (const QString& c : kind.lineColumns)
                values << stored[i].value(c);
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values %3").arg(lines, lineCols.join(u','), rows.join(u',')), values)) {
            r.error = db.lastError();
            return r;
        }
    }

    // Stock.
    if (kind.stockSign != 0 && !stored.isEmpty() &&
        !g.cacu_kc_name_all1(kind.lineTable, number, bill.store, kind.stockSign)) {
        r.error = g.lastError();
        return r;
    }
    // Gets the final number, which differs from bill.number after a renumbering.
    if (bill.afterWrite && !bill.afterWrite(number)) {
        r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
        return r;
    }
    if (!tx.commit()) {
        r.error = db.lastError();
        return r;
    }
    r.ok = true;
    r.number = number;
    return r;
}

}  // namespace bill
