#include "bills/bill_query.h"

#include "core/grobals.h"
#include "core/masters.h"
#include "core/money.h"
#include "core/schema.h"
#include "masterdata/picker.h"
#include "platform/sqldb.h"

#include <QDebug>
#include <algorithm>

namespace bill_query {

namespace {

bool failed(TgrobalsForm& g, const QString& table)
{
    qWarning().noquote() << "database error on" << table << ":" << g.db().lastError();
    return false;
}

bool refuse(TgrobalsForm& g, const QString& name)
{
    g.db().setError(QStringLiteral("not a table name: %1").arg(name));
    return failed(g, name);
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// Bill numbers in number order: ...9999 before ...10000.
void inNumberOrder(QList<QSqlRecord>* rows)
{
    QStringList codes;
    codes.reserve(rows->size());
    for (const QSqlRecord& r : *rows)
        codes.append(r.value(QStringLiteral("code")).toString());
    QList<QSqlRecord> ordered;
    ordered.reserve(rows->size());
    for (int i : TgrobalsForm::numberOrder(codes))
        ordered.append(rows->at(i));
    *rows = std::move(ordered);
}

}  // namespace

namespace {

using bill::QueryFilter;

// The condition of a ticked filter on the header h, its values bound; false
// when a statement failed or a name is not a safe identifier.
bool narrow(TgrobalsForm& g, const QueryFilter& f, const QString& text, QString* where, QVariantList* binds)
{
    plat::Db& db = g.db();
    const QString column = db.columnSql(f.column);
    if (column.isEmpty())
        return refuse(g, f.column);
    switch (f.match) {
    case QueryFilter::Match::ListOnly:
        return true;
    case QueryFilter::Match::Exact:
    case QueryFilter::Match::ExactUnlessFollowed:
        *where += QStringLiteral(" and h.%1=?").arg(column);
        *binds << text;
        return true;
    case QueryFilter::Match::Partner:
        break;
    }
    const QString partners = db.tableSql(f.partnerTable);
    if (partners.isEmpty())
        return refuse(g, f.partnerTable);
    QVariant exact;
    if (!db.scalar(QStringLiteral("select count(*) from %1 where unitname=?").arg(partners), {text}, &exact))
        return failed(g, f.partnerTable);
    if (exact.toInt() > 0) {
        *where += QStringLiteral(" and h.%1 in (select s.code from %2 s where s.unitname=?)").arg(column, partners);
        *binds << text;
    } else {
        // The box's hint: a part of the name finds the partner.
        *where += QStringLiteral(" and h.%1 in (select s.code from %2 s where %3)").arg(column, partners, plat::containsSql(QStringLiteral("s.unitname")));
        *binds << plat::containsPattern(text);
    }
    return true;
}

// What the list column of a filter is filled with: the header's value, a
// partner's name.  A partner's name comes from its one master row: SQLite
// looks it up in the index on the partner's code (its first stored row); on
// PostgreSQL, which compares citext by folding both sides every time, the
// list joins the partners of the listed bills, read once (partnerJoin).
// Empty when a name is not a safe identifier.
QString listValue(plat::Db& db, const QueryFilter& f, QList<QueryFilter>* joined)
{
    const QString column = db.columnSql(f.column);
    if (column.isEmpty() || f.source != QueryFilter::Source::Partner)
        return column.isEmpty() ? QString() : QStringLiteral("h.") + column;
    const QString partners = db.tableSql(f.partnerTable);
    if (partners.isEmpty())
        return {};
    if (db.backend() != plat::Backend::Postgres)
        return QStringLiteral("(select s.unitname from %1 s where s.code = h.%2 order by s.rowid limit 1)").arg(partners, column);
    joined->append(f);
    return QStringLiteral("p%1.unitname").arg(joined->size());
}

// The join of the n-th (from 1) partner listValue named, over the bills of the
// list's condition `where` (bound again for it).
QString partnerJoin(plat::Db& db, const QueryFilter& f, qsizetype n, const QString& headers, const QString& where)
{
    const QString column = db.columnSql(f.column);
    const QString alias = QStringLiteral("p%1").arg(n);
    return QStringLiteral("left join (%1) %2 on %2.fcode = %3")
        .arg(masters::firstRows(db, db.tableSql(f.partnerTable), {QStringLiteral("unitname")},
                                QStringLiteral("select h.%1 from %2 h where %3").arg(column, headers, where)),
             alias, masters::folded(db, QStringLiteral("h.") + column));
}

}  // namespace

bool query(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const Criteria& c, int* count,
           QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    *count = 0;
    const QString list = db.tableSql(listTable);
    const QString headers = db.tableSql(kind.headerTable);
    const QString lines = db.tableSql(kind.lineTable);
    if (list.isEmpty())
        return refuse(g, listTable);
    if (headers.isEmpty() || lines.isEmpty())
        return refuse(g, kind.headerTable);
    const bool pg = db.backend() == plat::Backend::Postgres;
    if (!g.db_clear(listTable))
        return failed(g, listTable);

    // Both days included, whatever time of day a date carries.
    QString where = QStringLiteral("h.date1 >= ? and h.date1 < ?");
    QVariantList binds = {c.from, c.to.addDays(1)};
    QStringList columns = {QStringLiteral("code"), QStringLiteral("date1")};
    QStringList values = {QStringLiteral("h.code"), QStringLiteral("h.date1")};
    QList<QueryFilter> joined;  // the partners joined, each bound with the list's condition
    for (const QueryFilter& f : kind.query.filters) {
        const FilterValue box = c.filters.value(f.column);
        bool followed = false;
        if (f.match == QueryFilter::Match::ExactUnlessFollowed)
            for (const QueryFilter& other : kind.query.filters)
                if (other.follows == f.column && c.filters.value(other.column).ticked && !c.filters.value(other.column).text.isEmpty())
                    followed = true;
        const bool counts = (box.ticked || f.gate == QueryFilter::Gate::Always) && !followed;
        if (counts && !box.text.isEmpty() && !narrow(g, f, box.text, &where, &binds))
            return false;
        if (!f.listed)
            continue;
        const QString column = db.columnSql(f.listColumn());
        const QString value = listValue(db, f, &joined);
        if (column.isEmpty() || value.isEmpty())
            return refuse(g, f.listColumn());
        columns << column;
        values << value;
    }
    // The bill's stored total: the kind's total column.
    const QString stored = db.columnSql(kind.headerTotalColumn.isEmpty() ? QStringLiteral("all_money") : kind.headerTotalColumn);
    if (stored.isEmpty())
        return refuse(g, kind.headerTotalColumn);
    QStringList joins;
    for (qsizetype i = 0; i < joined.size(); ++i)
        joins << partnerJoin(db, joined.at(i), i + 1, headers, where);
    switch (kind.query.money) {
    case ListMoney::None:
        break;
    case ListMoney::HeaderTotal:
        columns << QStringLiteral("money1");
        values << QStringLiteral("h.") + stored;
        break;
    case ListMoney::LineTotal:
        columns << QStringLiteral("money1");
        if (db.backend() == plat::Backend::Postgres) {
            // The lines of the listed bills summed per bill by one grouped
            // read, which takes them through the index on the lines' bill
            // number (a list of a month reads that month's lines only).
            const QString bill = masters::folded(db, QStringLiteral("l.code"));
            joins << QStringLiteral("left join (select %1 as fcode, sum(l.all_money) as money from %2 l where l.code = "
                                    "any(array(select h.code from %3 h where %4)) group by %1) t on t.fcode = %5")
                         .arg(bill, lines, headers, where, masters::folded(db, QStringLiteral("h.code")));
            values << QStringLiteral("coalesce(t.money, h.%1)").arg(stored);
        } else {
            values << QStringLiteral("coalesce((select sum(l.all_money) from %1 l where l.code = h.code), h.%2)").arg(lines, stored);
        }
        break;
    }
    // The rows written are handed back when asked for: on PostgreSQL by the
    // statement that writes them, the bill's date as a date (the driver takes
    // several microseconds to read a timestamp, ten times a date's); SQLite
    // gathers the rows an insert hands back into a table of its own before
    // the first, where reading the list again costs less.
    QString returning;
    if (pg && rows) {
        // Every column of the list, in its order, as listRows() reads them.
        QStringList handed;
        if (const schema::Table* t = schema::find(kind.query.listTemplate))
            for (const schema::Column& column : t->columns) {
                const QString name = db.columnSql(column.name);
                if (name.isEmpty())
                    return refuse(g, column.name);
                handed << (column.type == schema::Type::Date ? QStringLiteral("%1::date as %1").arg(name) : name);
            }
        returning = QStringLiteral(" returning ") + (handed.isEmpty() ? QStringLiteral("*") : handed.join(QStringLiteral(", ")));
    }
    const QString sql = QStringLiteral("insert into %1 (%2) select %3 from %4 h %5 where %6%7")
                            .arg(list, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), headers,
                                 joins.join(u' '), where, returning);
    QVariantList all;
    for (qsizetype i = 0; i < joins.size(); ++i)
        all << binds;
    binds = all + binds;
    const bool done = pg && rows ? db.select(sql, binds, rows) : db.exec(sql, binds) && (!rows || listRows(g, listTable, rows));
    if (!done) {
        failed(g, listTable);
        if (rows)
            rows->clear();
        return false;
    }
    if (pg && rows)
        inNumberOrder(rows);
    *count = rows ? int(rows->size()) : db.lastAffected();
    return true;
}

bool listRows(TgrobalsForm& g, const QString& listTable, QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    const QString list = db.tableSql(listTable);
    // The list holds one row per bill number (they are unique, letter case
    // aside), so the order the rows come in decides nothing: no sort in the
    // statement, one by number here.
    if (list.isEmpty() || !db.select(QStringLiteral("select * from %1").arg(list), {}, rows))
        return failed(g, listTable);
    inNumberOrder(rows);
    return true;
}

bool billLines(TgrobalsForm& g, const bill::Kind& kind, const QString& lineTable, const QString& number)
{
    plat::Db& db = g.db();
    const QString lines = db.tableSql(lineTable);
    const QString stored = db.tableSql(kind.lineTable);
    if (lines.isEmpty())
        return refuse(g, lineTable);
    if (stored.isEmpty())
        return refuse(g, kind.lineTable);
    if (!g.db_clear(lineTable))
        return failed(g, lineTable);
    const QString columns = kind.query.lineColumns.join(QStringLiteral(", "));
    const bill::QuerySpec& q = kind.query;
    if (q.linePriceDecimals >= 0 || q.lineMoneyDecimals >= 0) {
        // Price and money to the kind's decimals, halves to even.
        QList<QSqlRecord> rows;
        if (!db.select(QStringLiteral("select %1 from %2 where code=? order by %3").arg(columns, stored, schema::lineOrder(db)),
                       {number}, &rows))
            return failed(g, kind.lineTable);
        const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(lines, columns, QStringList(q.lineColumns.size(), QStringLiteral("?")).join(u','));
        for (const QSqlRecord& r : rows) {
            QVariantList binds;
            for (int i = 0; i < q.lineColumns.size(); ++i) {
                const QString c = q.lineColumns.at(i).toLower();
                const int decimals = c == u"wz_price" ? q.linePriceDecimals : c == u"wz_money" ? q.lineMoneyDecimals : -1;
                const QVariant v = r.value(i);
                binds << (decimals < 0 || v.isNull() ? v : QVariant(money::roundHalfEven(v.toDouble(), decimals)));
            }
            if (!db.exec(insert, binds))
                return failed(g, lineTable);
        }
        return g.towzdm(lineTable, QStringLiteral("wz_code")) || failed(g, lineTable);
    }
    if (!db.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 where code=? order by %4")
                     .arg(lines, columns, stored, schema::lineOrder(db)),
                 {number}))
        return failed(g, kind.lineTable);
    return g.towzdm(lineTable, QStringLiteral("wz_code")) || failed(g, lineTable);
}

bool lineRows(TgrobalsForm& g, const QString& lineTable, QList<QSqlRecord>* rows)
{
    plat::Db& db = g.db();
    const QString lines = db.tableSql(lineTable);
    if (lines.isEmpty() || !db.select(QStringLiteral("select * from %1 order by %2").arg(lines, db.rowOrderColumn()), {}, rows))
        return failed(g, lineTable);
    return true;
}

std::optional<Totals> totals(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const QString& lineTable)
{
    Totals t;
    if (kind.query.money != ListMoney::None) {
        const std::optional<double> all = g.All_money1(listTable, QStringLiteral("money1"));
        if (!all) {
            failed(g, listTable);
            return std::nullopt;
        }
        t.all = money::numberText(money::roundHalfEven(*all, kind.query.totalDecimals));
    }
    if (kind.query.subtotals) {
        const std::optional<double> sum = g.All_money1(lineTable, kind.query.subtotalColumn);
        const std::optional<double> quantity = g.All_money1(lineTable, QStringLiteral("wz_num"));
        if (!sum || !quantity) {
            failed(g, lineTable);
            return std::nullopt;
        }
        t.money = money::numberText(*sum);
        t.quantity = money::numberText(*quantity);
    }
    return t;
}

bool choices(TgrobalsForm& g, const bill::QueryFilter& filter, const QString& department, QStringList* names)
{
    names->clear();
    switch (filter.source) {
    case QueryFilter::Source::Departments:
        return g.select11(QStringLiteral("department"), QStringLiteral("department"), names) || failed(g, QStringLiteral("department"));
    case QueryFilter::Source::Stores:
        return g.select11(QStringLiteral("ck"), QStringLiteral("storename"), names) || failed(g, QStringLiteral("ck"));
    case QueryFilter::Source::Staff:
        return department.isEmpty() || g.get_department_name(department, names) || failed(g, QStringLiteral("name"));
    case QueryFilter::Source::Statuses:
        return g.select11(QStringLiteral("base"), QStringLiteral("jh_status"), names) || failed(g, QStringLiteral("base"));
    case QueryFilter::Source::Partner:
    case QueryFilter::Source::Choice:
        break;
    }
    return true;
}

QString pickedPartner(TgrobalsForm& g, const bill::QueryFilter& filter)
{
    const QStringList codes = picker::readHandBack();
    if (codes.isEmpty())
        return {};
    const Lookup l = g.seek11(filter.partnerTable, QStringLiteral("code"), codes.first());
    if (l.failed())
        failed(g, filter.partnerTable);
    return l.found() ? l.text(QStringLiteral("unitname")) : QString();
}

bool listPrintout(TgrobalsForm& g, const bill::Kind& kind, const QString& listTable, const ListTexts& texts, ListPrintout* out)
{
    ListPrintout p;
    if (!listRows(g, listTable, &p.rows))
        return false;
    QVariant company;
    if (!g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company))
        return failed(g, QStringLiteral("userunit"));
    p.labels[QStringLiteral("titlename")] = company.toString() + kind.query.printTitle;
    p.labels[QStringLiteral("date1")] = dateText(texts.from);
    p.labels[QStringLiteral("date2")] = dateText(texts.to);
    for (const bill::QueryFilter& f : kind.query.filters)
        p.labels[f.listColumn()] = texts.boxes.value(f.column);
    p.labels[QStringLiteral("print_day")] = dateText(QDate::currentDate());
    if (kind.query.money != ListMoney::None) {
        // The printed sum keeps its four decimals, whatever the screen shows.
        const std::optional<double> sum = g.All_money1(listTable, QStringLiteral("money1"));
        if (!sum)
            return failed(g, listTable);
        p.labels[QStringLiteral("all_money1")] = QStringLiteral("￥") + money::numberText(*sum) + QStringLiteral("元");
        p.labels[QStringLiteral("all_money2")] = TgrobalsForm::SmallTOBig(*sum);
    }
    if (kind.query.softLabel)
        p.labels[QStringLiteral("soft_label")] = TgrobalsForm::get_print_label();
    *out = p;
    return true;
}

}  // namespace bill_query
