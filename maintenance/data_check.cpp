/*
 * Recalculates the money of stored bills and writes back what differs, and separately adds the
 * columns an upgrade needs. plan only reads: it runs each line through its kind's money rule,
 * collects the differing columns as Change entries, then compares each bill's header total with
 * the sum of its recalculated lines. apply turns those entries into updates inside one
 * transaction. database_check1 joins the two, with the operator's consent and a safety copy
 * between them, so nothing is written before both are given. addfield shares no state with the
 * check.
 */
#include "maintenance/data_check.h"

#include "bills/bill.h"
#include "bills/registry.h"
#include "core/backup.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/dialogs.h"

#include <QHash>
#include <QSet>

namespace data_check {

namespace {

// The line tables the check works on, with the rows its saves leave empty
// and the check fills: a discount rate of 0 counts as full price (100), and
// the purchase return's lines get their total with tax as well.
struct Table {
    const char* lines;
    bool fillRate;
    bool fillTotal;
};
const Table kTables[] = {
    {"in_all", true, false},
    {"show_all", false, false},
    {"togf_all", true, true},
    {"toxf_all", false, false},
};

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The same amount to the cent (an empty column never is).
bool sameMoney(const QVariant& stored, double computed)
{
    // A null column differs even from a computed 0, so the check fills it with 0.
    return !stored.isNull() && money::cents(stored.toDouble()) == money::cents(computed);
}

// The kind whose save wrote a line of the table: the kind of its sub-kind
// where the table's kinds are told apart by one, else the table's one kind.
// Lines stored unmarked (weight bills) and sub-kinds no kind stores: none.
const bill::Kind* kindOf(const QString& lineTable, const QString& subKind)
{
    // `plain` is the first kind of the table that has no sub-kind. It is the answer only if no
    // kind of the table narrows; as soon as one does, a line with an unmatched sub-kind gets no
    // kind, and plan leaves it alone.
    const bill::Kind* plain = nullptr;
    bool narrowed = false;
    for (const bill::KindEntry& e : bill::kinds()) {
        const bill::Kind* k = e.kind;
        if (!k || k->lineTable.compare(lineTable, Qt::CaseInsensitive) != 0 || k->rows.isSet())
            continue;
        if (k->subKind.narrows()) {
            narrowed = true;
            if (k->subKind.isSet() && k->subKind.value == subKind)
                return k;
        } else if (!plain) {
            plain = k;
        }
    }
    return narrowed ? nullptr : plain;
}

}  // namespace

bool plan(TgrobalsForm& g, Plan* out, QString* error)
{
    *out = Plan();
    plat::Db& db = g.db();
    const QString lineNo = schema::lineNumberColumn();
    QSet<QString> bills;
    for (const Table& t : kTables) {
        const QString table = QString::fromLatin1(t.lines);
        const bool hasRate = db.columnExists(table, QStringLiteral("rate"));
        const bool hasType = db.columnExists(table, QStringLiteral("type1"));
        const bool hasTotal = db.columnExists(table, QStringLiteral("all_money"));
        plat::Rows rows;
        if (!db.select(QStringLiteral("select * from %1 order by code, %2").arg(table, lineNo), {}, &rows)) {
            *error = db.lastError();
            return false;
        }
        // Each bill's header total, from its lines as its save sums them.
        struct Total {
            const bill::Kind* kind = nullptr;
            double sum = 0;
        };
        // QHash has no stable order, so the bill numbers are also kept here as first met, and
        // header changes follow the order of the select.
        QList<QString> order;
        QHash<QString, Total> totals;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString code = rows.value(i, QStringLiteral("code")).toString();
            const QString subKind = hasType ? rows.value(i, QStringLiteral("type1")).toString() : QString();
            const bill::Kind* kind = kindOf(table, subKind);
            if (!kind)
                continue;
            // Only the inputs of the money rule are copied in; apply adds its results to the same
            // map, where they are compared with the stored columns below.
            QVariantMap line;
            for (const char* c : {"wz_num", "wz_price", "rate", "tax_rate"})
                line.insert(QString::fromLatin1(c), rows.value(i, QString::fromLatin1(c)));
            kind->money.apply(line);
            Change change{table, code, rows.value(i, lineNo), {}};
            for (const QString& c : kind->money.computed)
                if (!sameMoney(rows.value(i, c), number(line.value(c))))
                    change.values.insert(c, number(line.value(c)));
            // A line corrected also gets the columns its save leaves empty;
            // a line as its save wrote it is left alone.
            const double rate = number(rows.value(i, QStringLiteral("rate")));
            // The fills depend on a money column already being wrong: a line with rate 0 and
            // correct money keeps its 0, while one with a wrong amount gets that amount and a rate
            // of 100 together.
            if (!change.values.isEmpty() && t.fillRate && hasRate && rate == 0)
                change.values.insert(QStringLiteral("rate"), 100.0);
            if (!change.values.isEmpty() && t.fillTotal && hasTotal) {
                // A stored rate of 0 is calculated as 100 here, matching the rate written just
                // above; the total with tax would otherwise come out fully discounted.
                const bill::LineMoney m = bill::discountedMoney(number(line.value(QStringLiteral("wz_num"))),
                                                                number(line.value(QStringLiteral("wz_price"))), rate == 0 ? 100.0 : rate,
                                                                number(line.value(QStringLiteral("tax_rate"))));
                if (!sameMoney(rows.value(i, QStringLiteral("all_money")), m.all_money))
                    change.values.insert(QStringLiteral("all_money"), m.all_money);
            }
            if (!change.values.isEmpty()) {
                out->changes << change;
                // Header table and number together identify a bill, so one with three wrong lines
                // and a wrong header total gives four changes but counts once in the question to
                // the operator.
                bills.insert(kind->headerTable.toLower() + u'\n' + code);
            }
            if (kind->headerTotalColumn.isEmpty())
                continue;
            if (!totals.contains(code))
                order << code;
            Total& total = totals[code];
            total.kind = kind;
            // The sum takes the recalculated line totals, not the stored ones, so the header
            // agrees with its lines once both are corrected. Rounding to cents waits until all
            // lines are added.
            total.sum += number(line.value(kind->money.total));
        }
        // Only bills that have lines get here; a header without lines is never compared.
        for (const QString& code : std::as_const(order)) {
            const Total& total = totals[code];
            const bill::Kind& kind = *total.kind;
            const double sum = money::roundHalfEven(total.sum, 2);
            QVariant stored;
            if (!db.scalar(QStringLiteral("select %1 from %2 where code=?").arg(kind.headerTotalColumn, kind.headerTable), {code}, &stored)) {
                *error = db.lastError();
                return false;
            }
            // An invalid value means no header row was found, so there is nothing to correct.
            const bool hasHeader = stored.isValid();
            if (!hasHeader || sameMoney(stored, sum))
                continue;
            // The line number is left invalid, which makes apply address the row by its number
            // alone.
            out->changes << Change{kind.headerTable, code, {}, {{kind.headerTotalColumn, sum}}};
            bills.insert(kind.headerTable.toLower() + u'\n' + code);
        }
    }
    out->bills = int(bills.size());
    return true;
}

bool apply(TgrobalsForm& g, const Plan& p, QString* error)
{
    plat::Db& db = g.db();
    plat::Transaction tx(db);
    if (!tx.ok()) {
        *error = db.lastError();
        return false;
    }
    // Each change must hold at least one column, or the update would have an empty set list; plan
    // adds none without. Returning early skips the commit, so the updates already made don't stay.
    for (const Change& c : p.changes) {
        const QString table = db.tableSql(c.table);
        QStringList sets;
        QVariantList binds;
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
            // Table and column names can't be bound as values, so they go through the database's
            // own name check, and an empty result stops the whole run.
            const QString column = db.columnSql(it.key());
            if (table.isEmpty() || column.isEmpty()) {
                *error = QStringLiteral("not a name: %1.%2").arg(c.table, it.key());
                return false;
            }
            sets << column + QStringLiteral("=?");
            binds << it.value();
        }
        QString where = QStringLiteral("code=?");
        // Binds must follow the order of the question marks: first the new values, then the bill
        // number, then the line number if there is one.
        binds << c.code;
        if (c.lineNo.isValid()) {
            where += QStringLiteral(" and %1=?").arg(schema::lineNumberColumn());
            binds << c.lineNo;
        }
        if (!db.exec(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(u','), where), binds)) {
            *error = db.lastError();
            return false;
        }
    }
    if (!tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

bool database_check1(TgrobalsForm& g, const QString& folder)
{
    const QString done = QStringLiteral("数据校验完毕");
    Plan p;
    QString error;
    if (!plan(g, &p, &error)) {
        plat::messageBox(msg::failed(msg::dbError(), error));
        return false;
    }
    if (p.empty()) {
        plat::messageBox(done);
        return true;
    }
    if (!plat::confirm(QStringLiteral("共有%1张单据的金额需要校正,确定要校正吗?").arg(p.bills), msg::hintCaption(), plat::Cancel))
        return false;
    // The copy comes after the consent and before the first update; if it fails, the check ends
    // with the data unchanged.
    QString path;
    if (!backup::safetyCopy(g.dm(), folder, QStringLiteral("-check"), &path, &error)) {
        plat::messageBox(QStringLiteral("数据库备份出错: ") + error);
        return false;
    }
    if (!apply(g, p, &error)) {
        plat::messageBox(msg::failed(msg::dbError(), error));
        return false;
    }
    plat::messageBox(done);
    return true;
}

bool addfield(TgrobalsForm& g)
{
    using S = TgrobalsForm::StepOutcome;
    struct Step {
        const char* table;
        const char* column;
        bool text;
    };
    const Step steps[] = {
        {"show_name", "wz_money", false},
        {"show_alltemp", "all_money", false},
        {"in_alltemp", "gfdm", true},
        {"show_alltemp", "xfdm", true},
    };
    QStringList failed;
    // A failed step doesn't stop the later ones. Its error is read at once, before the next step
    // can replace it, and all failures are shown in one message.
    for (const Step& s : steps) {
        const QString table = QString::fromLatin1(s.table);
        const QString column = QString::fromLatin1(s.column);
        const S o = s.text ? g.addfield_str(table, column, 16) : g.addfield_float(table, column, 15);
        if (o == S::Failed)
            failed << QStringLiteral("%1.%2: %3").arg(table, column, g.lastError());
    }
    if (failed.isEmpty()) {
        plat::messageBox(QStringLiteral("数据库修改完毕"));
        return true;
    }
    plat::messageBox(QStringLiteral("数据库修改未完成，以下步骤出错:\n") + failed.join(u'\n'));
    return false;
}

}  // namespace data_check
