#include "bills/bill_print.h"

#include "core/grobals.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/sqldb.h"

#include <QDebug>

namespace bill_print {

namespace {

QString firstText(TgrobalsForm& g, const QString& sql, const QVariantList& binds, bool* ok)
{
    QVariant v;
    if (!g.db().scalar(sql, binds, &v)) {
        qWarning().noquote() << "database error:" << g.db().lastError();
        *ok = false;
        return {};
    }
    return v.toString();
}

}  // namespace

bool loadCompany(TgrobalsForm& g, Company* company)
{
    bool ok = true;
    *company = Company();
    company->userunit = firstText(g, QStringLiteral("select userunit from userunit"), {}, &ok);
    QList<QSqlRecord> rows;
    if (!g.db().select(QStringLiteral("select unitname, address, email, tel, fax from mycompany"), {}, &rows)) {
        qWarning().noquote() << "database error on mycompany:" << g.db().lastError();
        return false;
    }
    if (!rows.isEmpty()) {
        const QSqlRecord& r = rows.first();
        company->unitname = r.value(0).toString();
        company->address = r.value(1).toString();
        company->email = r.value(2).toString();
        company->tel = r.value(3).toString();
        company->fax = r.value(4).toString();
    }
    return ok;
}

Load loadStoredBill(TgrobalsForm& g, const bill::Kind& kind, const QString& number, QSqlRecord* header,
                    QList<QSqlRecord>* lines, double* total)
{
    plat::Db& db = g.db();
    QStringList heads;
    for (const QString& c : kind.print.headerColumns)
        heads << QStringLiteral("h.") + c;
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select %1, (select s.unitname from gfdm s where s.code = h.gfdm limit 1) as gfmc "
                                  "from %2 h where h.code=?")
                       .arg(heads.join(QStringLiteral(", ")), kind.headerTable),
                   {number}, &rows)) {
        qWarning().noquote() << QStringLiteral("database error on %1:").arg(kind.headerTable) << db.lastError();
        return Load::Failed;
    }
    if (rows.isEmpty())
        return Load::NotFound;
    const QSqlRecord r = rows.first();

    // The lines in the order they were stored, named from the goods master.
    const QString goods = QStringLiteral("(select w.%1 from wzdm w where w.code = a.wz_code limit 1) as %2");
    QStringList columns;
    for (const QString& c : kind.print.lineColumns) {
        if (c == u"wz_name")
            columns << goods.arg(QStringLiteral("name"), c);
        else if (c == u"wz_type")
            columns << goods.arg(QStringLiteral("shape"), c);
        else if (c == u"wz_unit")
            columns << goods.arg(QStringLiteral("units"), c);
        else
            columns << QStringLiteral("a.") + c;
    }
    const QString sql = QStringLiteral("select %1 from %2 a where a.code=? order by %3")
                            .arg(columns.join(QStringLiteral(", ")), kind.lineTable, schema::lineOrder(db, QStringLiteral("a")));
    if (!db.select(sql, {r.value(QStringLiteral("code")).toString()}, lines)) {
        qWarning().noquote() << QStringLiteral("database error on %1:").arg(kind.lineTable) << db.lastError();
        return Load::Failed;
    }
    // The stored total; a header without one prints the sum of its lines.
    const QVariant stored = r.value(QStringLiteral("all_money"));
    if (!stored.isNull()) {
        *total = stored.toDouble();
    } else {
        double sum = 0;
        for (const QSqlRecord& l : *lines)
            sum += l.value(kind.print.amountColumn).toDouble();
        *total = money::roundHalfEven(sum, 2);
    }
    *header = r;
    return Load::Found;
}

bool loadWorkingLines(TgrobalsForm& g, const QString& workTable, const QStringList& columns, const QString& orderFirst,
                      QList<QSqlRecord>* lines)
{
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    if (t.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1").arg(workTable));
        return false;
    }
    const QString order = orderFirst.isEmpty() ? db.rowOrderColumn() : orderFirst + QStringLiteral(", ") + db.rowOrderColumn();
    if (!db.select(QStringLiteral("select %1 from %2 order by %3").arg(columns.join(u','), t, order), {}, lines)) {
        qWarning().noquote() << "database error on" << workTable << ":" << db.lastError();
        return false;
    }
    return true;
}

}  // namespace bill_print
