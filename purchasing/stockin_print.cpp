#include "purchasing/stockin_print.h"

#include "core/grobals.h"
#include "core/money.h"

#include <QDebug>

namespace stockin_print {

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

const QStringList& lineColumns()
{
    static const QStringList c = {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),  QStringLiteral("wz_type"),
                                  QStringLiteral("wz_unit"),  QStringLiteral("wz_num"),   QStringLiteral("wz_price"),
                                  QStringLiteral("tax_rate"), QStringLiteral("all_money"), QStringLiteral("remark")};
    return c;
}

QVariantMap labels(const BillHeader& h, const Company& c, Format format)
{
    QVariantMap m;
    switch (format) {
    case Format::A4:
        m[QStringLiteral("titlename")] = QStringLiteral("进仓单");
        break;
    case Format::Bill22x14:
        m[QStringLiteral("titlename")] = c.userunit + QStringLiteral("进仓单");
        break;
    case Format::Bill22x9:
        m[QStringLiteral("titlename")] = c.unitname + QStringLiteral("进仓单");
        break;
    }
    m[QStringLiteral("unitname")] = h.supplier;
    m[QStringLiteral("all_money1")] = QStringLiteral("￥") + money::numberText(h.total) + QStringLiteral("元");
    m[QStringLiteral("all_money2")] = TgrobalsForm::SmallTOBig(h.total);
    m[QStringLiteral("department")] = h.department;
    m[QStringLiteral("date1")] = h.date.isValid() ? h.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    m[QStringLiteral("soft_label")] = format == Format::Bill22x9 ? QString() : TgrobalsForm::get_print_label();
    m[QStringLiteral("code")] = h.number;
    m[QStringLiteral("store")] = h.store;
    m[QStringLiteral("input_name")] = h.inputName;
    m[QStringLiteral("name1")] = h.handler;
    m[QStringLiteral("explain")] = h.explain;
    m[QStringLiteral("address")] = c.address;
    m[QStringLiteral("email")] = c.email;
    m[QStringLiteral("tel")] = c.tel;
    m[QStringLiteral("fax")] = c.fax;
    return m;
}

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

Load loadStoredBill(TgrobalsForm& g, const StoredTables& tables, const QString& number, QSqlRecord* header,
                    QList<QSqlRecord>* lines, double* total)
{
    plat::Db& db = g.db();
    QStringList heads;
    for (const QString& c : tables.headerColumns)
        heads << QStringLiteral("h.") + c;
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select %1, (select s.unitname from gfdm s where s.code = h.gfdm limit 1) as gfmc "
                                  "from %2 h where h.code=?")
                       .arg(heads.join(QStringLiteral(", ")), tables.headerTable),
                   {number}, &rows)) {
        qWarning().noquote() << QStringLiteral("database error on %1:").arg(tables.headerTable) << db.lastError();
        return Load::Failed;
    }
    if (rows.isEmpty())
        return Load::NotFound;
    const QSqlRecord r = rows.first();

    // The lines in the order they were stored, named from the goods master.
    const QString goods = QStringLiteral("(select w.%1 from wzdm w where w.code = a.wz_code limit 1) as %2");
    QStringList columns;
    for (const QString& c : tables.lineColumns) {
        if (c == u"wz_name")
            columns << goods.arg(QStringLiteral("name"), c);
        else if (c == u"wz_type")
            columns << goods.arg(QStringLiteral("shape"), c);
        else if (c == u"wz_unit")
            columns << goods.arg(QStringLiteral("units"), c);
        else
            columns << QStringLiteral("a.") + c;
    }
    const QString sql = QStringLiteral("select %1 from %2 a where a.code=? order by a.%3")
                            .arg(columns.join(QStringLiteral(", ")), tables.lineTable, db.rowOrderColumn());
    if (!db.select(sql, {r.value(QStringLiteral("code")).toString()}, lines)) {
        qWarning().noquote() << QStringLiteral("database error on %1:").arg(tables.lineTable) << db.lastError();
        return Load::Failed;
    }
    // The stored total; a header without one prints the sum of its lines.
    const QVariant stored = r.value(QStringLiteral("all_money"));
    if (!stored.isNull()) {
        *total = stored.toDouble();
    } else {
        double sum = 0;
        for (const QSqlRecord& l : *lines)
            sum += l.value(tables.amountColumn).toDouble();
        *total = money::roundHalfEven(sum, 2);
    }
    *header = r;
    return Load::Found;
}

Load loadStored(TgrobalsForm& g, const QString& number, BillHeader* header, QList<QSqlRecord>* lines)
{
    static const StoredTables tables = {QStringLiteral("in_name"),
                                        {QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("store"),
                                         QStringLiteral("department"), QStringLiteral("name1"), QStringLiteral("input_name"),
                                         QStringLiteral("explain"), QStringLiteral("all_money")},
                                        QStringLiteral("in_all"),
                                        lineColumns(),
                                        QStringLiteral("all_money")};
    QSqlRecord r;
    BillHeader h;
    const Load l = loadStoredBill(g, tables, number, &r, lines, &h.total);
    if (l != Load::Found)
        return l;
    h.number = r.value(QStringLiteral("code")).toString();
    h.date = plat::toDate(r.value(QStringLiteral("date1")));
    h.store = r.value(QStringLiteral("store")).toString();
    h.department = r.value(QStringLiteral("department")).toString();
    h.handler = r.value(QStringLiteral("name1")).toString();
    h.inputName = r.value(QStringLiteral("input_name")).toString();
    h.explain = r.value(QStringLiteral("explain")).toString();
    h.supplier = r.value(QStringLiteral("gfmc")).toString();
    *header = h;
    return Load::Found;
}

bool loadWorking(TgrobalsForm& g, const QString& workTable, QList<QSqlRecord>* lines)
{
    return loadWorkingLines(g, workTable, lineColumns(), QString(), lines);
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

Load storedPrintout(TgrobalsForm& g, const QString& number, Format format, Printout* out)
{
    BillHeader h;
    Printout p;
    const Load l = loadStored(g, number, &h, &p.lines);
    if (l != Load::Found)
        return l;
    Company c;
    if (!loadCompany(g, &c))
        return Load::Failed;
    p.labels = labels(h, c, format);
    *out = p;
    return Load::Found;
}

bool workingPrintout(TgrobalsForm& g, const QString& workTable, const BillHeader& header, Format format, Printout* out)
{
    Printout p;
    Company c;
    if (!loadWorking(g, workTable, &p.lines) || !loadCompany(g, &c))
        return false;
    p.labels = labels(header, c, format);
    *out = p;
    return true;
}

}  // namespace stockin_print
