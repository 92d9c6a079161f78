#include "bills/kind.h"

#include "bills/bill.h"

namespace bill {

namespace {

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

MoneyRule taxAdded()
{
    MoneyRule r;
    r.computed = {QStringLiteral("wz_money"), QStringLiteral("tax_money"), QStringLiteral("all_money")};
    r.total = QStringLiteral("all_money");
    r.apply = [](QVariantMap& line) {
        const LineMoney m = lineMoney(number(line.value(QStringLiteral("wz_num"))), number(line.value(QStringLiteral("wz_price"))),
                                      number(line.value(QStringLiteral("tax_rate"))));
        line.insert(QStringLiteral("wz_money"), m.wz_money);
        line.insert(QStringLiteral("tax_money"), m.tax_money);
        line.insert(QStringLiteral("all_money"), m.all_money);
    };
    return r;
}

MoneyRule taxIncluded()
{
    MoneyRule r;
    r.computed = {QStringLiteral("wz_money")};
    r.total = QStringLiteral("wz_money");
    r.taxInAmount = true;
    r.apply = [](QVariantMap& line) {
        line.insert(QStringLiteral("wz_money"),
                    inclusiveMoney(number(line.value(QStringLiteral("wz_num"))), number(line.value(QStringLiteral("wz_price"))),
                                   number(line.value(QStringLiteral("tax_rate")))));
    };
    return r;
}

QList<Check> tailChecks(const QString& tooShort, const QString& badTail, bool explainStops)
{
    return {
        {Check::TooLong, QStringLiteral("说明超过80个字符，不能存盘"), explainStops, QStringLiteral("explain"), 80},
        {Check::NumberTooShort, tooShort, false},
        {Check::NumberTail, badTail, false},
        {Check::EmptyGoodsName, QStringLiteral("商品名称不能为空"), false},
    };
}

CsvSpec taxedCsv()
{
    CsvSpec c;
    c.captions = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注").split(u',');
    c.columns = {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),  QStringLiteral("wz_type"),   QStringLiteral("wz_unit"),
                 QStringLiteral("wz_price"), QStringLiteral("wz_num"),   QStringLiteral("wz_money"),  QStringLiteral("tax_rate"),
                 QStringLiteral("tax_money"), QStringLiteral("all_money"), QStringLiteral("remark")};
    return c;
}

QList<QueryColumn> queryColumns(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    QList<QueryColumn> out;
    for (const auto& [caption, column] : columns)
        out << QueryColumn{QString::fromUtf8(caption), QString::fromUtf8(column)};
    return out;
}

QueryFilter listFilter(const QString& column, const QString& label, QueryFilter::Source source, QueryFilter::Match match)
{
    QueryFilter f;
    f.column = column;
    f.label = label;
    f.source = source;
    f.match = match;
    return f;
}

QueryFilter partnerFilter(const QString& column, const QString& label, const QString& partnerTable, const QString& picker,
                          const QString& nameColumn)
{
    QueryFilter f = listFilter(column, label, QueryFilter::Source::Partner, QueryFilter::Match::Partner);
    f.partnerTable = partnerTable;
    f.picker = picker;
    f.nameColumn = nameColumn;
    return f;
}

QList<QueryFilter> departmentFilters(QueryFilter::Match department)
{
    const QString departmentColumn = QStringLiteral("department");
    QueryFilter handler = listFilter(QStringLiteral("name1"), QStringLiteral("经手人"), QueryFilter::Source::Staff);
    handler.follows = departmentColumn;
    return {listFilter(departmentColumn, QStringLiteral("部门"), QueryFilter::Source::Departments, department), handler};
}

QStringList taxedQueryLine()
{
    return {QStringLiteral("code"), QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
            QStringLiteral("wz_money"), QStringLiteral("tax_rate"), QStringLiteral("tax_money"), QStringLiteral("all_money"),
            QStringLiteral("remark")};
}

QList<QueryColumn> taxedQueryGrid()
{
    return queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"商品规格", "wz_type"}, {"计量单位", "wz_unit"},
                         {"数量", "wz_num"}, {"价格", "wz_price"}, {"金额", "wz_money"}, {"税率", "tax_rate"},
                         {"税款", "tax_money"}, {"小计", "all_money"}, {"备注", "remark"}});
}

QString Header::text(const QString& column, const QString& partnerColumn) const
{
    const QString c = column.toLower();
    if (c == u"code")
        return number;
    if (c == u"name1")
        return handler;
    if (c == u"store")
        return store;
    if (c == partnerColumn)
        return partner;
    if (c == u"explain")
        return explain;
    if (c == u"department")
        return department;
    if (c == u"buy1_code")
        return orderCode;
    if (c == u"all_money")
        return total;
    return extra.value(c).toString();
}

}  // namespace bill
