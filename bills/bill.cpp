#include "bills/bill.h"

#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"

#include <optional>

namespace bill {

LineMoney lineMoney(double quantity, double price, double taxRatePercent)
{
    LineMoney m;
    const double amount = quantity * price;
    m.wz_money = money::roundHalfEven(amount, 2);
    m.tax_money = money::roundHalfEven(amount * taxRatePercent / 100.0, 2);
    m.all_money = money::roundHalfEven(m.wz_money + m.tax_money, 2);
    return m;
}

LineMoney discountedMoney(double quantity, double price, double discountPercent, double taxRatePercent)
{
    // Whole cents first: quantity x price x discount is the amount in cents.
    LineMoney m;
    m.wz_money = money::roundHalfEven(quantity * price * discountPercent, 0) / 100.0;
    m.tax_money = money::roundHalfEven(m.wz_money * taxRatePercent, 0) / 100.0;
    m.all_money = money::roundHalfEven(m.wz_money + m.tax_money, 2);
    return m;
}

double inclusiveMoney(double quantity, double price, double taxRatePercent)
{
    return money::roundHalfEven(quantity * price * (1 + taxRatePercent / 100.0), 2);
}

namespace {

// Rows per insert statement: within SQLite's 32766 bound values.
constexpr int kMaxValuesPerStatement = 30000;

bool numberTaken(plat::Db& db, const QString& table, const QString& number, bool* taken)
{
    QVariant n;
    if (!db.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(table), {number}, &n))
        return false;
    *taken = n.toInt() > 0;
    return true;
}

// The running stock of a saved bill, as the kind's rule says.
bool moveStock(TgrobalsForm& g, const Kind& kind, const QString& number, const Bill& bill)
{
    switch (kind.stock.type) {
    case StockRule::Type::None:
        return true;
    case StockRule::Type::HeaderStore:
        return g.cacu_kc_name_all1(kind.lineTable, number, bill.store, kind.stock.sign);
    case StockRule::Type::BySubKind:
        return g.cacu_kc_name_all2(kind.lineTable, number, bill.store, kind.stock.signOf(bill.subKind), bill.subKind);
    case StockRule::Type::Transfer:
        return g.cacu_kc_name_all_chg(number, 1);
    }
    return false;
}

}  // namespace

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
    for (QVariantMap l : bill.lines) {
        if (l.value(QStringLiteral("wz_code")).toString().isEmpty() || l.value(QStringLiteral("wz_num")).toDouble() == 0)
            continue;
        // A transfer's lines move between the header's two warehouses.
        if (kind.stock.type == StockRule::Type::Transfer)
            for (const QString& c : {QStringLiteral("out_store"), QStringLiteral("in_store")})
                if (l.value(c).toString().isEmpty())
                    l.insert(c, bill.header.value(c));
        stored.append(l);
        total += l.value(kind.money.total).toDouble();
    }
    r.total = money::roundHalfEven(total, 2);
    if (!kind.headerTotalColumn.isEmpty())
        bill.header.insert(kind.headerTotalColumn, r.total);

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
            if (problems.isEmpty())
                r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
            return r;
        }
    }
    QString number = bill.number;
    bool taken = false;
    if (bill.replace) {
        // The stored bill goes and this one takes its number.
        if (kind.stock.moves()) {
            r.error = QStringLiteral("a bill that moves stock is never replaced");
            return r;
        }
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
        // The next free number of the department's day among the kind's own
        // bills, free among every bill of the table.
        QString next = number;
        if (bill.renumber) {
            next = bill.renumber(number);
            if (next.isEmpty()) {
                r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
                return r;
            }
        } else if (!g.codenext_table(kind.headerTable, bill.department, bill.date, &next, kind.subKind.numberingColumn(), bill.subKind)) {
            r.error = g.lastError();
            return r;
        }
        if (next.isEmpty() || next.compare(number, Qt::CaseInsensitive) == 0)
            next = TgrobalsForm::codenext(number);
        for (int i = 0; i < 1000 && !next.isEmpty(); ++i) {
            if (!numberTaken(db, header, next, &taken)) {
                r.error = db.lastError();
                return r;
            }
            if (!taken)
                break;
            next = bill.renumber ? bill.renumber(next) : TgrobalsForm::codenext(next);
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
    if (kind.subKind.isSet()) {
        cols << kind.subKind.column;
        binds << bill.subKind;
    }
    for (const QString& c : kind.headerColumns) {
        cols << c;
        binds << (c == u"store" ? QVariant(bill.store) : c == u"department" ? QVariant(bill.department) : bill.header.value(c));
    }
    QStringList marks(cols.size(), QStringLiteral("?"));
    if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(header, cols.join(u','), marks.join(u',')), binds)) {
        r.error = db.lastError();
        return r;
    }

    // Lines, many to a statement, numbered 1..n in the bill's order.
    QStringList lineCols = {QStringLiteral("code"), schema::lineNumberColumn()};
    if (kind.lineDate)
        lineCols << QStringLiteral("date1");
    if (kind.lineStore)
        lineCols << QStringLiteral("store");
    if (kind.subKind.isSet())
        lineCols << kind.subKind.column;
    lineCols << kind.lineColumns;
    const int perRow = int(lineCols.size());
    const QString rowMarks = u'(' + QStringList(perRow, QStringLiteral("?")).join(u',') + u')';
    const int rowsPerStatement = qMax(1, kMaxValuesPerStatement / perRow);
    for (int from = 0; from < stored.size(); from += rowsPerStatement) {
        const int to = qMin(int(stored.size()), from + rowsPerStatement);
        QStringList rows;
        QVariantList values;
        for (int i = from; i < to; ++i) {
            rows << rowMarks;
            values << number << i + 1;
            if (kind.lineDate)
                values << bill.date;
            if (kind.lineStore)
                values << bill.store;
            if (kind.subKind.isSet())
                values << bill.subKind;
            for (const QString& c : kind.lineColumns)
                values << stored[i].value(c);
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values %3").arg(lines, lineCols.join(u','), rows.join(u',')), values)) {
            r.error = db.lastError();
            return r;
        }
    }

    // Stock.
    if (kind.stock.moves() && !stored.isEmpty() && !moveStock(g, kind, number, bill)) {
        r.error = g.lastError();
        return r;
    }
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

std::function<bool(QStringList* problems)> stockOutGuard(TgrobalsForm& g, const Bill& b, bool always)
{
    QList<QPair<QString, double>> wanted;
    for (const QVariantMap& l : b.lines)
        wanted.append({l.value(QStringLiteral("wz_code")).toString(), l.value(QStringLiteral("wz_num")).toDouble()});
    TgrobalsForm* gp = &g;
    const QString store = b.store;
    return [gp, wanted, store, always](QStringList* problems) {
        if (!always) {
            const std::optional<bool> checked = gp->stock_out_checked();
            if (!checked)
                return false;
            if (!*checked)
                return true;
        }
        QString shortage;
        if (gp->check_stock(wanted, store, &shortage))
            return true;
        if (!shortage.isEmpty())
            problems->append(shortage);
        return false;
    };
}

}  // namespace bill
