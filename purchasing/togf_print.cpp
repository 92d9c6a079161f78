#include "purchasing/togf_print.h"

#include "purchasing/togf_bill.h"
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
    QSqlRecord r;
    ReturnHeader h;
    Printout p;
    const Load l = bill_print::loadStoredBill(g, purchasing::purchaseReturn(), number, &r, &p.lines, &h.total);
    if (l != Load::Found)
        return l;
    h.number = text(r, "code");
    h.date = plat::toDate(r.value(QStringLiteral("date1")));
    h.store = text(r, "store");
    h.supplierCode = text(r, "gfdm");
    h.supplier = text(r, "gfmc");
    h.handler = text(r, "name1");
    h.inputName = text(r, "input_name");
    h.explain = text(r, "explain");
    if (!complete(g, h, &p))
        return Load::Failed;
    *out = p;
    return Load::Found;
}

bool workingPrintout(TgrobalsForm& g, const QString& workTable, const ReturnHeader& header, Printout* out)
{
    Printout p;
    if (!stockin_print::loadWorkingLines(g, workTable, lineColumns(), QStringLiteral("a2"), &p.lines))
        return false;
    if (!complete(g, header, &p))
        return false;
    *out = p;
    return true;
}

}  // namespace togf_print
