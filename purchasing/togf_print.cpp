#include "purchasing/togf_print.h"

#include "core/grobals.h"
#include "core/money.h"

#include <QDebug>

namespace togf_print {

namespace {

// The supplier of a code: unitname, address, tel, fax and contact name.  An
// empty record when the code names none.
bool supplierOf(TgrobalsForm& g, const QString& code, QSqlRecord* supplier)
{
    *supplier = QSqlRecord();
    if (code.isEmpty())
        return true;
    QList<QSqlRecord> rows;
    if (!g.db().select(QStringLiteral("select unitname, address, tel, fax, name from gfdm where code=? limit 1"), {code}, &rows)) {
        qWarning().noquote() << "database error on gfdm:" << g.db().lastError();
        return false;
    }
    if (!rows.isEmpty())
        *supplier = rows.first();
    return true;
}

QString text(const QSqlRecord& r, const char* column) { return r.value(QLatin1String(column)).toString(); }

bool complete(TgrobalsForm& g, const ReturnHeader& h, Printout* p)
{
    stockin_print::Company company;
    QSqlRecord supplier;
    if (!stockin_print::loadCompany(g, &company) || !supplierOf(g, h.supplierCode, &supplier))
        return false;
    p->labels = labels(h, company, supplier);
    return true;
}

}  // namespace

QString printFormName(Format format)
{
    return format == Format::A4 ? QStringLiteral("TtogfprintForm") : QStringLiteral("Ttogfprint1Form");
}

bool formatOf(const QString& printForm, Format* format)
{
    for (Format f : {Format::A4, Format::Bill22x14})
        if (printFormName(f) == printForm) {
            *format = f;
            return true;
        }
    return false;
}

const QStringList& lineColumns()
{
    static const QStringList c = {QStringLiteral("wz_code"), QStringLiteral("wz_name"),  QStringLiteral("wz_type"),
                                  QStringLiteral("wz_unit"), QStringLiteral("wz_num"),   QStringLiteral("wz_price"),
                                  QStringLiteral("tax_rate"), QStringLiteral("wz_money")};
    return c;
}

QVariantMap labels(const ReturnHeader& h, const stockin_print::Company& c, const QSqlRecord& supplier)
{
    QVariantMap m;
    m[QStringLiteral("titlename")] = c.userunit + QStringLiteral("进货退货退款单");
    m[QStringLiteral("all_money1")] = QStringLiteral("￥") + money::numberText(h.total) + QStringLiteral("元");
    m[QStringLiteral("all_money2")] = TgrobalsForm::SmallTOBig(h.total);
    m[QStringLiteral("code")] = h.number;
    m[QStringLiteral("store")] = h.store;
    m[QStringLiteral("name1")] = h.handler;
    m[QStringLiteral("date1")] = h.date.isValid() ? h.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    m[QStringLiteral("unitname")] = h.supplier;
    m[QStringLiteral("input_name")] = h.inputName;
    m[QStringLiteral("explain")] = h.explain;
    m[QStringLiteral("soft_label")] = TgrobalsForm::get_print_label();
    m[QStringLiteral("address1")] = text(supplier, "address");
    const QString tel = text(supplier, "tel");
    const QString fax = text(supplier, "fax");
    m[QStringLiteral("tel1")] = fax.isEmpty() ? tel : tel + u'/' + fax;
    m[QStringLiteral("name2")] = text(supplier, "name");
    m[QStringLiteral("address")] = c.address;
    m[QStringLiteral("email")] = c.email;
    m[QStringLiteral("tel")] = c.tel;
    m[QStringLiteral("fax")] = c.fax;
    return m;
}

Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out)
{
    plat::Db& db = g.db();
    QList<QSqlRecord> heads;
    if (!db.select(QStringLiteral("select h.code, h.date1, h.store, h.gfdm, h.name1, h.input_name, h.explain, h.all_money, "
                                  "(select s.unitname from gfdm s where s.code = h.gfdm limit 1) as gfmc "
                                  "from togf_name h where h.code=?"),
                   {number}, &heads)) {
        qWarning().noquote() << "database error on togf_name:" << db.lastError();
        return Load::Failed;
    }
    if (heads.isEmpty())
        return Load::NotFound;
    const QSqlRecord& r = heads.first();
    ReturnHeader h;
    h.number = text(r, "code");
    h.date = plat::toDate(r.value(QStringLiteral("date1")));
    h.store = text(r, "store");
    h.supplierCode = text(r, "gfdm");
    h.supplier = text(r, "gfmc");
    h.handler = text(r, "name1");
    h.inputName = text(r, "input_name");
    h.explain = text(r, "explain");

    Printout p;
    const QString goods = QStringLiteral("(select w.%1 from wzdm w where w.code = a.wz_code limit 1) as %2");
    const QString sql = QStringLiteral("select a.wz_code, %1, %2, %3, a.wz_num, a.wz_price, a.tax_rate, a.wz_money "
                                       "from togf_all a where a.code=? order by a.%4")
                            .arg(goods.arg(QStringLiteral("name"), QStringLiteral("wz_name")),
                                 goods.arg(QStringLiteral("shape"), QStringLiteral("wz_type")),
                                 goods.arg(QStringLiteral("units"), QStringLiteral("wz_unit")), db.rowOrderColumn());
    if (!db.select(sql, {h.number}, &p.lines)) {
        qWarning().noquote() << "database error on togf_all:" << db.lastError();
        return Load::Failed;
    }
    // The stored total; a header without one prints the sum of its lines.
    const QVariant total = r.value(QStringLiteral("all_money"));
    if (!total.isNull()) {
        h.total = total.toDouble();
    } else {
        double sum = 0;
        for (const QSqlRecord& l : p.lines)
            sum += l.value(QStringLiteral("wz_money")).toDouble();
        h.total = money::roundHalfEven(sum, 2);
    }
    if (!complete(g, h, &p))
        return Load::Failed;
    *out = p;
    return Load::Found;
}

bool workingPrintout(TgrobalsForm& g, const QString& workTable, const ReturnHeader& header, Printout* out)
{
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    if (t.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1").arg(workTable));
        return false;
    }
    Printout p;
    if (!db.select(QStringLiteral("select %1 from %2 order by a2, %3").arg(lineColumns().join(u','), t, db.rowOrderColumn()), {},
                   &p.lines)) {
        qWarning().noquote() << "database error on" << workTable << ":" << db.lastError();
        return false;
    }
    if (!complete(g, header, &p))
        return false;
    *out = p;
    return true;
}

}  // namespace togf_print
