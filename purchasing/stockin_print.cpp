#include "purchasing/stockin_print.h"

#include "core/grobals.h"
#include "core/money.h"
#include "purchasing/stockin_bill.h"

#include <QDebug>

namespace stockin_print {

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

Load loadStored(TgrobalsForm& g, const QString& number, BillHeader* header, QList<QSqlRecord>* lines)
{
    QSqlRecord r;
    BillHeader h;
    const Load l = bill_print::loadStoredBill(g, purchasing::stockIn(), number, &r, lines, &h.total);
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
