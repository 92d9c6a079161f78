// Deleting one stored bill: found, guarded, its stock moved back as the
// stock sums count its lines, its rows deleted, all in one transaction.

#include "bills/bill.h"

#include "core/grobals.h"
#include "core/schema.h"
#include "core/stock_moves.h"
#include "platform/sqldb.h"

#include <QHash>

#include <optional>

namespace bill {

namespace {

// The condition "key = ? [and narrowed]" on a table, its values appended to
// *binds.
QString rowsOf(plat::Db& db, const Removal& kind, const QString& number, QVariantList* binds)
{
    const QString key = db.columnSql(kind.keyColumn);
    // An empty condition tells remove() that a column name was not accepted; it stops there,
    // before a statement could run without its where.
    if (key.isEmpty())
        return {};
    QString where = key + QStringLiteral("=?");
    *binds << number;
    if (kind.narrowColumn.isEmpty())
        return where;
    const QString c = db.columnSql(kind.narrowColumn);
    if (c.isEmpty())
        return {};
    QStringList alternatives;
    QStringList marks;
    // An empty value stands for rows whose column is NULL or empty, which "in" would miss. Values
    // "", "A", "B" on column c give "key=? and (c in (?,?) or coalesce(length(c), 0) = 0)", with
    // number, A, B bound in that order.
    for (const QString& v : kind.values) {
        if (v.isEmpty()) {
            alternatives << QStringLiteral("coalesce(length(%1), 0) = 0").arg(c);
        } else {
            marks << QStringLiteral("?");
            *binds << v;
        }
    }
    if (!marks.isEmpty())
        alternatives.prepend(QStringLiteral("%1 in (%2)").arg(c, marks.join(u',')));
    // A narrowing column without values matches no row, rather than every row of the number.
    if (alternatives.isEmpty())
        alternatives << QStringLiteral("1=0");
    // The parentheses keep the "or" inside the key test; without them rows of other bills would
    // match.
    return where + QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + u')';
}

// The lines a movement takes, as a condition on its line table.
QString movementLines(const stock_moves::Move& m, QVariantList* binds)
{
    using L = stock_moves::Move::Lines;
    switch (m.lines) {
    case L::All:
        return QStringLiteral("1=1");
    case L::NoSubKind:
        return QStringLiteral("coalesce(length(type1), 0) = 0");
    case L::SubKinds: {
        // An empty list selects nothing, since "in ()" is not valid SQL on every backend.
        if (m.subKinds.isEmpty())
            return QStringLiteral("1=0");
        for (const QString& v : m.subKinds)
            *binds << v;
        return QStringLiteral("type1 in (%1)").arg(QStringList(m.subKinds.size(), QStringLiteral("?")).join(u','));
    }
    }
    return QStringLiteral("1=0");
}

// A signed change the deletion makes to one goods in one warehouse; negative takes stock out.
struct StockChange {
    QString goods;
    QString store;
    double quantity = 0;
};

// The database's own message comes first; the one kept by g serves when the database has none.
Removed failed(plat::Db& db, TgrobalsForm& g)
{
    Removed r;
    r.state = Removed::Failed;
    r.error = db.lastError().isEmpty() ? g.lastError() : db.lastError();
    return r;
}

}  // namespace

// Names are checked first, then the header is found and the guard asked, then the stock tested,
// and only after that is anything written. Each early return leaves before the commit.
Removed remove(TgrobalsForm& g, const Removal& kind, const QString& number)
{
    Removed r;
    plat::Db& db = g.db();
    const QString header = db.tableSql(kind.headerTable);
    const QString lines = kind.lineTable.isEmpty() ? QString() : db.tableSql(kind.lineTable);
    // A kind may have no line table; only a name given but not accepted is an error.
    if (header.isEmpty() || (!kind.lineTable.isEmpty() && lines.isEmpty())) {
        r.error = QStringLiteral("not a table name");
        return r;
    }
    QVariantList headerBinds;
    // The same key and narrowing columns are used on the header and the line table, so both tables
    // must have them.
    const QString headerWhere = rowsOf(db, kind, number, &headerBinds);
    if (headerWhere.isEmpty()) {
        r.error = QStringLiteral("not a column name");
        return r;
    }

    plat::Transaction tx(db);
    if (!tx.ok())
        return failed(db, g);
    // The bill's header rows, held until the deletion ends on the server.
    const QString lock = db.backend() == plat::Backend::Postgres ? QStringLiteral(" for update") : QString();
    // On Postgres a second deletion of the same bill waits here, instead of taking its stock back
    // twice.
    QList<QSqlRecord> headerRows;
    if (!db.select(QStringLiteral("select %1 from %2 where %3").arg(db.columnSql(kind.keyColumn), header, headerWhere) + lock, headerBinds,
                   &headerRows))
        return failed(db, g);
    if (headerRows.isEmpty()) {
        r.state = Removed::NotFound;
        return r;
    }
    if (kind.guard) {
        QStringList refused;
        if (!kind.guard(number, &refused)) {
            // A guard that says no without giving a reason has failed rather than refused.
            if (refused.isEmpty())
                return failed(db, g);
            r.state = Removed::Refused;
            r.refused = refused;
            return r;
        }
    }

    // The stock each movement of the line table gave, taken back: moved by
    // one statement per movement; the lines are read only for the stock-out
    // test, when it is on.
    std::optional<bool> checked = false;
    if (!lines.isEmpty()) {
        checked = g.stock_out_checked();
        if (!checked)
            return failed(db, g);
    }
    QList<StockChange> changes;
    struct Moved {
        QString where;
        QVariantList binds;
        QString store;
        double sign;
    };
    QList<Moved> moved;
    if (!lines.isEmpty()) {
        // One line table can have several movements, each with its own warehouse column, lines and
        // sign.
        for (const stock_moves::Move& m : stock_moves::moves()) {
            if (m.lineTable.compare(kind.lineTable, Qt::CaseInsensitive) != 0)
                continue;
            const QString store = db.columnSql(m.storeColumn);
            if (store.isEmpty()) {
                r.error = QStringLiteral("not a column name: %1").arg(m.storeColumn);
                return r;
            }
            QVariantList binds;
            const QString where = rowsOf(db, kind, number, &binds);
            const QString taken = movementLines(m, &binds);
            // The values are bound by position: those of rowsOf() come before those of
            // movementLines(), as in the joined text. The sign is turned round: 5 pieces booked
            // with sign 1 are undone as -5, with sign -1 as +5.
            moved.append({where + QStringLiteral(" and ") + taken, binds, m.storeColumn, -m.sign});
            if (!*checked)
                continue;
            plat::Rows rows;
            if (!db.select(QStringLiteral("select wz_code, %1, wz_num from %2 where %3 and %4 order by %5")
                               .arg(store, lines, where, taken, schema::lineNumberColumn()),
                           binds, &rows))
                return failed(db, g);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const QString goods = rows.value(i, 0).toString();
                const double quantity = -m.sign * rows.value(i, 2).toDouble();
                if (goods.isEmpty() || quantity == 0)
                    continue;
                changes.append({goods, rows.value(i, 1).toString(), quantity});
            }
        }
    }
    // What the deletion takes out of a warehouse is tested as an issuing
    // bill's lines are, against the stock before the deletion.
    QStringList stores;
    // The hash has no order of its own; the list of stores keeps the order of first appearance, so
    // the shortage reported first does not vary.
    QHash<QString, QList<QPair<QString, double>>> out;
    for (const StockChange& c : std::as_const(changes)) {
        if (c.quantity >= 0)
            continue;
        if (!out.contains(c.store))
            stores << c.store;
        // The amount is passed as a positive issue: a change of -5 is tested as 5 going out.
        out[c.store].append({c.goods, -c.quantity});
    }
    for (const QString& s : std::as_const(stores)) {
        QString shortage;
        if (g.check_stock(out.value(s), s, &shortage))
            continue;
        // No shortage text means the test itself failed.
        if (shortage.isEmpty())
            return failed(db, g);
        shortage.replace(QStringLiteral("不能存盘"), QStringLiteral("不能删除"));
        r.state = Removed::Refused;
        r.refused << shortage;
        return r;
    }
    // The movements select their rows from the line table, so they must run before its lines are
    // deleted.
    for (const Moved& m : std::as_const(moved))
        if (!g.cacu_kc_name_all_rows(kind.lineTable, m.where, m.binds, m.store, m.sign))
            return failed(db, g);

    if (!lines.isEmpty()) {
        QVariantList binds;
        const QString where = rowsOf(db, kind, number, &binds);
        if (!db.exec(QStringLiteral("delete from %1 where %2").arg(lines, where), binds))
            return failed(db, g);
    }
    // The condition that found the header rows is used again, so the rows deleted are those
    // selected above.
    if (!db.exec(QStringLiteral("delete from %1 where %2").arg(header, headerWhere), headerBinds))
        return failed(db, g);
    // Runs before the commit, so that its failure also keeps the deletion from being committed.
    if (kind.afterDelete && !kind.afterDelete(number))
        return failed(db, g);
    if (!tx.commit())
        return failed(db, g);
    r.state = Removed::Done;
    return r;
}

}  // namespace bill
