// Totals, counts and prices over tables.
#include "core/grobals.h"

#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

// Reads one-value aggregates from a table the caller names, runs bulk updates and deletes on price
// and money columns, and works out a purchase price from the lines of in_all. Totals go through
// aggregate(), which puts its expression into the SQL as it stands, so its callers pass a fixed
// text or a column that sumOf() has checked. The greatest, least and average prices go through
// extreme() instead. A database failure comes back as an empty optional or false, so it can be
// told from a total of 0.
std::optional<QVariant> TgrobalsForm::aggregate(const QString& table, const QString& expression)
{
    QString t;
    QStringList c;
    if (!names(table, {}, &t, &c))
        return std::nullopt;
    QVariant v;
    if (!db().scalar(QStringLiteral("select %1 from %2").arg(expression, t), {}, &v)) {
        fail(table, db().lastError());
        return std::nullopt;
    }
    return v;
}

namespace {
// An aggregate's column after it was checked as an identifier.
QString sumOf(plat::Db& db, const QString& column)
{
    const QString c = db.columnSql(column);
    return c.isEmpty() ? QString() : QStringLiteral("sum(%1)").arg(c);
}
}  // namespace

std::optional<double> TgrobalsForm::All_money1(const QString& table, const QString& column)
{
    const QString e = sumOf(db(), column);
    if (e.isEmpty()) {
        fail(table, QStringLiteral("not a column name: %1").arg(column));
        return std::nullopt;
    }
    const auto v = aggregate(table, e);
    if (!v)
        return std::nullopt;
    return money::roundHalfEven(v->toDouble(), 4);
}

std::optional<double> TgrobalsForm::All_num1(const QString& table) { return All_num2(table, QStringLiteral("wz_num")); }

// Works as All_money1() does, but the sum is returned unrounded.
std::optional<double> TgrobalsForm::All_num2(const QString& table, const QString& column)
{
    const QString e = sumOf(db(), column);
    if (e.isEmpty()) {
        fail(table, QStringLiteral("not a column name: %1").arg(column));
        return std::nullopt;
    }
    const auto v = aggregate(table, e);
    if (!v)
        return std::nullopt;
    return v->toDouble();
}

std::optional<int> TgrobalsForm::all_num(const QString& table)
{
    // count(code) leaves out rows whose code is NULL, so the result can be smaller than the number
    // of rows.
    const auto v = aggregate(table, QStringLiteral("count(code)"));
    if (!v) {
        plat::messageBox(msg::restored());
        return std::nullopt;
    }
    return v->toInt();
}

std::optional<double> TgrobalsForm::tj_money1(const QString& table) { return All_num2(table, QStringLiteral("wz_money")); }

namespace {
// Has three outcomes: no value after a failure, an empty string when there is nothing to
// aggregate, otherwise the number as text. The function name goes into the SQL unchecked and must
// be a fixed word, as in the three callers below.
std::optional<QString> extreme(TgrobalsForm& g, const QString& table, const QString& column, const char* function)
{
    const QString c = g.db().columnSql(column);
    if (c.isEmpty()) {
        g.db().setError(QStringLiteral("not a column name: %1").arg(column));
        g.error_db(table);
        return std::nullopt;
    }
    const QString t = g.db().tableSql(table);
    QVariant v;
    if (t.isEmpty() || !g.db().scalar(QStringLiteral("select %1(%2) from %3").arg(QString::fromLatin1(function), c, t), {}, &v)) {
        g.error_db(table);
        return std::nullopt;
    }
    if (v.isNull())
        return QString();
    return money::numberText(v.toDouble());
}
}  // namespace

std::optional<QString> TgrobalsForm::max_price(const QString& table, const QString& column)
{
    return extreme(*this, table, column, "max");
}

std::optional<QString> TgrobalsForm::min_price(const QString& table, const QString& column)
{
    return extreme(*this, table, column, "min");
}

std::optional<QString> TgrobalsForm::average_price(const QString& table, const QString& column)
{
    return extreme(*this, table, column, "avg");
}

bool TgrobalsForm::cal_price(const QString& table)
{
    QString t;
    QStringList c;
    if (!names(table, {}, &t, &c))
        return false;
    // The condition keeps the division away from zero quantities, which the second statement then
    // prices at 0. Rows with a NULL quantity match neither statement and keep their price.
    return run(table, QStringLiteral("update %1 SET wz_price=wz_money/wz_num where wz_num<>0").arg(t), {}) &&
           run(table, QStringLiteral("update %1 SET wz_price=0 where wz_num=0").arg(t), {});
}

bool TgrobalsForm::get_price_2(const QString& table, const QString& key, const QString& priceColumn)
{
    QString t;
    QStringList c;
    if (!names(table, {key, priceColumn}, &t, &c))
        return false;
    QList<QSqlRecord> rows;
    // With distinct, a key and price pair that stands on many rows is rounded only once.
    if (!db().select(QStringLiteral("select distinct %1, %2 from %3").arg(c[0], c[1], t), {}, &rows))
        return fail(table, db().lastError());
    for (const QSqlRecord& r : rows) {
        if (r.value(1).isNull())
            continue;
        if (!update31(table, priceColumn, money::roundHalfEven(r.value(1).toDouble(), 3), key, r.value(0), priceColumn,
                      r.value(1)))
            return false;
    }
    return true;
}

bool TgrobalsForm::moneyed_equ_0(const QString& table)
{
    QString t;
    QStringList c;
    if (!names(table, {}, &t, &c))
        return false;
    // Afterwards a test such as moneyed=0 also finds these rows, which it does not while they hold
    // NULL.
    return run(table, QStringLiteral("update %1 set moneyed=0 where moneyed is null").arg(t), {});
}

bool TgrobalsForm::del_money_equ_0(const QString& table, const QString& column)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return false;
    // NULL does not equal 0, so rows with nothing in the column stay.
    if (run(table, QStringLiteral("delete from %1 where %2=0").arg(t, c[0]), {}))
        return true;
    plat::messageBox(msg::failed(QStringLiteral("操作错误,恢复原来数据库")));
    return false;
}

std::optional<double> TgrobalsForm::jj_price(const QString& goodsCode)
{
    QList<QSqlRecord> rows;
    // The order matters because the running total is rounded at each line, so another order could
    // end in a different total.
    if (!db().select(QStringLiteral("select all_money, wz_num, wz_price from in_all where wz_code=? order by %1").arg(db().rowOrderColumn()),
                     {goodsCode}, &rows)) {
        fail(QStringLiteral("in_all"), db().lastError());
        return std::nullopt;
    }
    // The money total is rounded after each line; lines priced 0 or less add
    // their money but no quantity.
    double moneyTotal = 0, quantity = 0;
    for (const QSqlRecord& r : rows) {
        moneyTotal = money::roundHalfEven(moneyTotal + r.value(0).toDouble(), 2);
        if (r.value(2).toDouble() > 0)
            quantity += r.value(1).toDouble();
    }
    // No priced quantity gives a price of 0, not a failure, and avoids dividing by zero.
    if (quantity == 0)
        return 0.0;
    // Lines of money 100, quantity 10, price 10 and of money 5, quantity 2, price 0 give 105 / 10
    // = 10.5.
    return money::roundHalfEven(moneyTotal / quantity, 3);
}
