// Goods attributes copied onto the rows of bill, query and report tables.
#include "core/grobals.h"

#include "core/masters.h"

bool TgrobalsForm::setGoodsColumns(const QString& table, const QString& key, const QString& goodsCode,
                                   const QStringList& nameShapeUnit, const QList<QPair<QString, QVariant>>& extra)
{
    QString t;
    QStringList c;
    QStringList cols = {key};
    for (const auto& e : extra)
        cols.append(e.first);
    if (!names(table, cols, &t, &c))
        return false;
    QString set = QStringLiteral("wz_name=?,wz_type=?,wz_unit=?");
    QVariantList binds;
    for (const QString& v : nameShapeUnit)
        binds << v;
    for (int i = 0; i < extra.size(); ++i) {
        set += u',' + c[i + 1] + QStringLiteral("=?");
        binds << extra[i].second;
    }
    binds << goodsCode;
    return run(table, QStringLiteral("update %1 SET %2 where %3=?").arg(t, set, c[0]), binds);
}

namespace {

// A number column of the row found: 0 when there is none or it holds nothing.
double number(const Lookup& l, const QString& column) { return l.value(column).toDouble(); }

// Name, model and unit of a goods master row (empty for unknown goods).
QStringList goodsTexts(const Lookup& l)
{
    return {l.text(QStringLiteral("name")), l.text(QStringLiteral("shape")), l.text(QStringLiteral("units"))};
}

// The sales discount of a goods: 0 or nothing means the full price.
double salesRate(const Lookup& l)
{
    const double r = l.value(QStringLiteral("rate_show")).toDouble();
    return r == 0 ? 100.0 : r;
}

}  // namespace

bool TgrobalsForm::seekwzdm1(const QString& table, const QString& key, const QString& goodsCode)
{
    const Lookup g = seek11(QStringLiteral("wzdm"), QStringLiteral("code"), goodsCode);
    return !g.failed() && setGoodsColumns(table, key, goodsCode, goodsTexts(g),
                                          {{QStringLiteral("wz_price"), number(g, QStringLiteral("ck_inprice"))},
                                           {QStringLiteral("tax_rate"), number(g, QStringLiteral("rate_in"))}});
}

bool TgrobalsForm::seekwzdm2(const QString& table, const QString& key, const QString& goodsCode)
{
    const Lookup g = seek11(QStringLiteral("wzdm"), QStringLiteral("code"), goodsCode);
    return !g.failed() && setGoodsColumns(table, key, goodsCode, goodsTexts(g),
                                          {{QStringLiteral("wz_price"), number(g, QStringLiteral("ck_show"))},
                                           {QStringLiteral("rate"), salesRate(g)}});
}

bool TgrobalsForm::seekwzdm2_show_rate(const QString& table, const QString& key, const QString& goodsCode)
{
    const Lookup g = seek11(QStringLiteral("wzdm"), QStringLiteral("code"), goodsCode);
    return !g.failed() && setGoodsColumns(table, key, goodsCode, goodsTexts(g),
                                          {{QStringLiteral("wz_price"), number(g, QStringLiteral("ck_show"))},
                                           {QStringLiteral("rate"), salesRate(g)},
                                           {QStringLiteral("tax_rate"), number(g, QStringLiteral("tax_rate_show"))}});
}

bool TgrobalsForm::seekwzdm11(const QString& table, const QString& key, const QString& goodsCode)
{
    const Lookup g = seek11(QStringLiteral("wzdm"), QStringLiteral("code"), goodsCode);
    return !g.failed() && setGoodsColumns(table, key, goodsCode, goodsTexts(g), {});
}

bool TgrobalsForm::seekwzdm_bom(const QString& table, const QString& key, const QString& goodsCode)
{
    const Lookup g = seek11(QStringLiteral("wzdm"), QStringLiteral("code"), goodsCode);
    return !g.failed() && setGoodsColumns(table, key, goodsCode, goodsTexts(g),
                                          {{QStringLiteral("in_price"), number(g, QStringLiteral("ck_inprice"))},
                                           {QStringLiteral("show_price"), number(g, QStringLiteral("ck_show"))}});
}

bool TgrobalsForm::seekwzdm_bom_in(const QString& table, const QString& key, const QString& goodsCode,
                                   const QString& priceColumn)
{
    if (db().columnSql(priceColumn).isEmpty())
        return fail(table, QStringLiteral("not a column name: %1").arg(priceColumn));
    // Name, model and unit of the goods' first bill-of-materials row.
    const Lookup b = seek11(QStringLiteral("bom"), QStringLiteral("wz_code"), goodsCode);
    if (b.failed())
        return false;
    return setGoodsColumns(
        table, key, goodsCode,
        {b.text(QStringLiteral("wz_name")), b.text(QStringLiteral("wz_type")), b.text(QStringLiteral("wz_unit"))},
        {{QStringLiteral("wz_price"), number(b, priceColumn)}});
}

bool TgrobalsForm::towzdm(const QString& table, const QString& key)
{
    QString t;
    QStringList c;
    if (!names(table, {key}, &t, &c))
        return false;
    // One statement for the whole table, the master read once for the
    // table's goods; a row takes name, model and unit from its goods' one
    // master row, rows of goods the master lacks keep what they hold.
    return run(table,
               QStringLiteral("update %1 set wz_name = w.name, wz_type = w.shape, wz_unit = w.units from (%2) w where w.fcode = %3")
                   .arg(t,
                        masters::firstRows(db(), QStringLiteral("wzdm"), {QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units")},
                                           QStringLiteral("select %1 from %2").arg(c[0], t)), masters::folded(db(), t + u'.' + c[0])),
               {});
}
