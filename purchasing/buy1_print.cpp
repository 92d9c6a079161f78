#include "purchasing/buy1_print.h"

#include "core/grobals.h"
#include "core/money.h"

#include <QDebug>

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
    plat::Db& db = g.db();
    QList<QSqlRecord> heads;
    if (!db.select(QStringLiteral("select h.code, h.date1, h.name1, h.input_name, h.explain, h.all_money, "
                                  "(select s.unitname from gfdm s where s.code = h.gfdm limit 1) as gfmc "
                                  "from buy1_name h where h.code=?"),
                   {number}, &heads)) {
        qWarning().noquote() << "database error on buy1_name:" << db.lastError();
        return Load::Failed;
    }
    if (heads.isEmpty())
        return Load::NotFound;
    const QSqlRecord& r = heads.first();
    Order o;
    o.number = r.value(QStringLiteral("code")).toString();
    o.date = plat::toDate(r.value(QStringLiteral("date1")));
    o.handler = r.value(QStringLiteral("name1")).toString();
    o.inputName = r.value(QStringLiteral("input_name")).toString();
    o.explain = r.value(QStringLiteral("explain")).toString();
    o.supplier = r.value(QStringLiteral("gfmc")).toString();

    // The lines in the order they were stored, named from the goods master.
    const QString goods = QStringLiteral("(select w.%1 from wzdm w where w.code = a.wz_code limit 1) as %2");
    const QString sql = QStringLiteral("select %1, %2, %3, a.wz_num, a.wz_price, a.tax_rate, a.all_money, a.remark "
                                       "from buy1_all a where a.code=? order by a.%4")
                            .arg(goods.arg(QStringLiteral("name"), QStringLiteral("wz_name")),
                                 goods.arg(QStringLiteral("shape"), QStringLiteral("wz_type")),
                                 goods.arg(QStringLiteral("units"), QStringLiteral("wz_unit")), db.rowOrderColumn());
    if (!db.select(sql, {o.number}, lines)) {
        qWarning().noquote() << "database error on buy1_all:" << db.lastError();
        return Load::Failed;
    }
    // The stored total; a header without one prints the sum of its lines.
    const QVariant total = r.value(QStringLiteral("all_money"));
    if (!total.isNull()) {
        o.total = total.toDouble();
    } else {
        double sum = 0;
        for (const QSqlRecord& l : *lines)
            sum += l.value(QStringLiteral("all_money")).toDouble();
        o.total = money::roundHalfEven(sum, 2);
    }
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
