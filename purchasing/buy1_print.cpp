#include "purchasing/buy1_print.h"

#include "purchasing/buy1_bill.h"
#include "core/grobals.h"
#include "core/money.h"

namespace buy1_print {

const QStringList& lineColumns()
{
    static const QStringList c = {QStringLiteral("wz_name"),  QStringLiteral("wz_type"),   QStringLiteral("wz_unit"),
                                  QStringLiteral("wz_num"),   QStringLiteral("wz_price"),  QStringLiteral("tax_rate"),
                                  QStringLiteral("all_money"), QStringLiteral("remark")};
    return c;
}

QVariantMap labels(const Order& o, const stockin_print::Company& c)
{
    return {
        {QStringLiteral("titlename"), c.userunit + QStringLiteral("采购订货单")},
        {QStringLiteral("unitname"), o.supplier},
        {QStringLiteral("all_money1"), QStringLiteral("￥") + money::numberText(o.total) + QStringLiteral("元")},
        {QStringLiteral("all_money2"), TgrobalsForm::SmallTOBig(o.total)},
        {QStringLiteral("soft_label"), TgrobalsForm::get_print_label()},
        {QStringLiteral("code"), o.number},
        {QStringLiteral("date1"), o.date.isValid() ? o.date.toString(QStringLiteral("yyyy-MM-dd")) : QString()},
        {QStringLiteral("input_name"), o.inputName},
        {QStringLiteral("name1"), o.handler},
        {QStringLiteral("explain"), o.explain},
        {QStringLiteral("address"), c.address},
        {QStringLiteral("email"), c.email},
        {QStringLiteral("tel"), c.tel},
        {QStringLiteral("fax"), c.fax},
    };
}

Load loadStored(TgrobalsForm& g, const QString& number, Order* order, QList<QSqlRecord>* lines)
{
    QSqlRecord r;
    Order o;
    const Load l = bill_print::loadStoredBill(g, purchasing::purchaseOrder(), number, &r, lines, &o.total);
    if (l != Load::Found)
        return l;
    o.number = r.value(QStringLiteral("code")).toString();
    o.date = plat::toDate(r.value(QStringLiteral("date1")));
    o.handler = r.value(QStringLiteral("name1")).toString();
    o.inputName = r.value(QStringLiteral("input_name")).toString();
    o.explain = r.value(QStringLiteral("explain")).toString();
    o.supplier = r.value(QStringLiteral("gfmc")).toString();
    *order = o;
    return Load::Found;
}

Load storedPrintout(TgrobalsForm& g, const QString& number, Printout* out)
{
    Order o;
    Printout p;
    const Load l = loadStored(g, number, &o, &p.lines);
    if (l != Load::Found)
        return l;
    stockin_print::Company c;
    if (!stockin_print::loadCompany(g, &c))
        return Load::Failed;
    p.labels = labels(o, c);
    *out = p;
    return Load::Found;
}

}  // namespace buy1_print
