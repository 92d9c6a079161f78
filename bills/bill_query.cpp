#include "bills/bill_query.h"

#include "core/grobals.h"
#include "core/masters.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "listing/list.h"
#include "platform/sqldb.h"

#include <QDebug>

#include <map>
#include <memory>

namespace bill_query {

namespace {

using bill::ListMoney;
using bill::QueryFilter;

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

listing::Outcome failedOutcome(TgrobalsForm& g, const QString& table)
{
    failed(g, table);
    return listing::Outcome::failed(g.db().lastError());
}

listing::Outcome refusedName(TgrobalsForm& g, const QString& name)
{
    refuse(g, name);
    return listing::Outcome::failed(g.db().lastError());
}

// What the list column of a filter is filled with: the header's value, a
// partner's name.  A partner's name comes from its one master row: SQLite
// looks it up in the index on the partner's code (its first stored row); on
// PostgreSQL, which compares citext by folding both sides every time, the
// list joins the partners of the listed bills, read once (partnerJoin).
// Empty when a name is not a safe identifier.
QString listValue(plat::Db& db, const QueryFilter& f, QList<const QueryFilter*>* joined)
{
    const QString column = db.columnSql(f.column());
    if (column.isEmpty() || f.box.box != listing::Filter::Box::Partner)
        return column.isEmpty() ? QString() : QStringLiteral("h.") + column;
    const QString partners = db.tableSql(f.box.partnerTable);
    if (partners.isEmpty())
        return {};
    if (db.backend() != plat::Backend::Postgres)
        return QStringLiteral("(select s.unitname from %1 s where s.code = h.%2 order by s.rowid limit 1)").arg(partners, column);
    joined->append(&f);
    return QStringLiteral("p%1.unitname").arg(joined->size());
}

// The join of the n-th (from 1) partner listValue named, over the bills of the
// list's condition `where` (bound again for it).
QString partnerJoin(plat::Db& db, const QueryFilter& f, qsizetype n, const QString& headers, const QString& where)
{
    const QString column = db.columnSql(f.column());
    const QString alias = QStringLiteral("p%1").arg(n);
    return QStringLiteral("left join (%1) %2 on %2.fcode = %3")
        .arg(masters::firstRowsOfMany(db, db.tableSql(f.box.partnerTable), {QStringLiteral("unitname")},
                                      QStringLiteral("select %1 from %2 h where %3")
                                          .arg(masters::folded(db, QStringLiteral("h.") + column), headers, where)),
             alias, masters::folded(db, QStringLiteral("h.") + column));
}

// The text a filter narrows the list by: where it counts (ticked, or
// without check box) and no filter that follows it replaces it; empty where
// it does not narrow.
QString narrowing(const bill::QuerySpec& q, const QueryFilter& f, const listing::Criteria& c)
{
    const listing::Value v = c.values.value(f.column());
    if (f.match == QueryFilter::Match::ListOnly || !(v.ticked || f.box.gate == listing::Filter::Gate::Always))
        return {};
    if (f.match == QueryFilter::Match::ExactUnlessFollowed)
        for (const QueryFilter& other : q.filters)
            if (other.box.follows == f.column() && !c.narrowing(other.column()).isEmpty())
                return {};
    return v.text;
}

}  // namespace

listing::Outcome fill(TgrobalsForm& g, const bill::Kind& kind, const listing::Criteria& c, plat::Rows* rows)
{
    plat::Db& db = g.db();
    const bill::QuerySpec& q = kind.query;
    const QString headers = db.tableSql(kind.headerTable);
    const QString lines = db.tableSql(kind.lineTable);
    if (headers.isEmpty() || lines.isEmpty())
        return refusedName(g, kind.headerTable);
    const bool pg = db.backend() == plat::Backend::Postgres;

    // Both days included, whatever time of day a date carries.
    listing::Where where;
    where.dates(QStringLiteral("h.date1"), c.from, c.to);
    for (const QueryFilter& f : q.filters) {
        const QString text = narrowing(q, f, c);
        if (text.isEmpty())
            continue;
        const QString column = db.columnSql(f.column());
        if (column.isEmpty())
            return refusedName(g, f.column());
        if (f.match != QueryFilter::Match::Partner)
            where.exact(QStringLiteral("h.") + column, text);
        else
            switch (where.partner(g, QStringLiteral("h.") + column, f.box.partnerTable, text)) {
            case listing::Where::Named::Done:
                break;
            case listing::Where::Named::Twins:
                return listing::Outcome::twins(f.box.name, text);
            case listing::Where::Named::Failed:
                return failedOutcome(g, f.box.partnerTable);
            }
    }

    // The value of each list column.
    QMap<QString, QString> values;
    values.insert(QStringLiteral("code"), QStringLiteral("h.code"));
    // The day as a date on PostgreSQL: its driver takes several microseconds
    // to read a timestamp, ten times a date's.
    values.insert(QStringLiteral("date1"), pg ? QStringLiteral("h.date1::date") : QStringLiteral("h.date1"));
    QList<const QueryFilter*> joined;  // the partners joined, each bound with the list's condition
    for (const QueryFilter& f : q.filters) {
        if (!f.listed)
            continue;
        const QString value = listValue(db, f, &joined);
        if (value.isEmpty())
            return refusedName(g, f.listColumn());
        values.insert(f.listColumn().toLower(), value);
    }
    QStringList joins;
    for (qsizetype i = 0; i < joined.size(); ++i)
        joins << partnerJoin(db, *joined.at(i), i + 1, headers, where.sql);
    // The bill's stored total: the kind's total column.
    const QString stored = db.columnSql(kind.headerTotalColumn.isEmpty() ? QStringLiteral("all_money") : kind.headerTotalColumn);
    if (stored.isEmpty())
        return refusedName(g, kind.headerTotalColumn);
    switch (q.money) {
    case ListMoney::None:
        break;
    case ListMoney::HeaderTotal:
        values.insert(QStringLiteral("money1"), QStringLiteral("h.") + stored);
        break;
    case ListMoney::LineTotal:
        if (pg) {
            // The lines of the listed bills summed per bill by one grouped
            // read, which takes them through the index on the lines' bill
            // number (a list of a month reads that month's lines only).
            const QString bill = masters::folded(db, QStringLiteral("l.code"));
            joins << QStringLiteral("left join (select %1 as fcode, sum(l.all_money) as money from %2 l where l.code = "
                                    "any(array(select h.code from %3 h where %4)) group by %1) t on t.fcode = %5")
                         .arg(bill, lines, headers, where.sql, masters::folded(db, QStringLiteral("h.code")));
            values.insert(QStringLiteral("money1"), QStringLiteral("coalesce(t.money, h.%1)").arg(stored));
        } else {
            values.insert(QStringLiteral("money1"),
                          QStringLiteral("coalesce((select sum(l.all_money) from %1 l where l.code = h.code), h.%2)").arg(lines, stored));
        }
        break;
    }

    // Every column of the list template, the number first (the list's
    // order goes by it); a column the kind does not fill is empty.
    QStringList columns = {QStringLiteral("h.code as code")};
    if (const schema::Table* t = schema::find(q.listTemplate)) {
        for (const schema::Column& column : t->columns) {
            const QString name = db.columnSql(column.name);
            if (name.isEmpty())
                return refusedName(g, column.name);
            if (name == u"code")
                continue;
            columns << QStringLiteral("%1 as %2").arg(values.value(name, QStringLiteral("null")), name);
        }
    } else {
        return refusedName(g, q.listTemplate);
    }

    QVariantList binds;
    for (qsizetype i = 0; i < joins.size(); ++i)
        binds << where.binds;
    binds << where.binds;
    const QString sql = QStringLiteral("select %1 from %2 h %3 where %4")
                            .arg(columns.join(QStringLiteral(", ")), headers, joins.join(u' '), where.sql);
    if (!db.select(sql, binds, rows)) {
        *rows = {};
        return failedOutcome(g, kind.headerTable);
    }
    return {};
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

bool lineRows(TgrobalsForm& g, const QString& lineTable, plat::Rows* rows)
{
    plat::Db& db = g.db();
    const QString lines = db.tableSql(lineTable);
    if (lines.isEmpty() || !db.select(QStringLiteral("select * from %1 order by %2").arg(lines, db.rowOrderColumn()), {}, rows))
        return failed(g, lineTable);
    return true;
}

std::optional<Subtotals> subtotals(TgrobalsForm& g, const bill::Kind& kind, const QString& lineTable)
{
    const std::optional<double> sum = g.All_money1(lineTable, kind.query.subtotalColumn);
    const std::optional<double> quantity = g.All_money1(lineTable, QStringLiteral("wz_num"));
    if (!sum || !quantity) {
        failed(g, lineTable);
        return std::nullopt;
    }
    return Subtotals{money::numberText(*sum), money::numberText(*quantity)};
}

}  // namespace bill_query

namespace bill {

namespace {

// The kind of a grid column's values, from the template it shows.
QList<listing::Column> typedColumns(const QList<QueryColumn>& grid, const QString& templateTable)
{
    QList<listing::Column> out = grid;
    const schema::Table* t = schema::find(templateTable);
    for (listing::Column& c : out) {
        if (!t)
            break;
        for (const schema::Column& stored : t->columns) {
            if (stored.name.compare(c.column, Qt::CaseInsensitive) != 0)
                continue;
            if (stored.type == schema::Type::Date)
                c.kind = listing::Column::Kind::Date;
            else if (stored.type == schema::Type::Number)
                c.kind = listing::Column::Kind::Number;
        }
    }
    return out;
}

// A labelled field of the printed list's heading.
listing::PrintText printText(const QString& caption, const QString& label, double x, double y, double width)
{
    return listing::placedText(caption, label.isEmpty() ? listing::PrintText::Value::None : listing::PrintText::Value::Label, label, x, y,
                               width);
}

listing::Print printedList(const Kind& kind)
{
    const QuerySpec& q = kind.query;
    listing::Print p;
    p.form = q.formName.endsWith(u"Form") ? q.formName.chopped(4) + QStringLiteral("printForm") : QString();
    p.name = q.printName;
    p.title = q.printTitle;
    p.titleHeight = 12;
    p.heading << printText(QStringLiteral("查询日期： 从"), QStringLiteral("date1"), 0, 0, 0.3)
              << printText(QStringLiteral("到"), QStringLiteral("date2"), 0.3, 0, 0.2);
    for (const PrintField& f : q.printLabels) {
        // A filter's text goes by the filter's name: a partner's by its
        // header column, not by the list column of its name.
        QString label = f.label;
        for (const QueryFilter& filter : q.filters)
            if (filter.listColumn() == f.label)
                label = filter.column();
        listing::PrintText t = printText(f.caption, label, f.x, f.y, f.width);
        if (f.caption.isEmpty()) {
            t.size = 8;
            t.right = f.right;
            t.sideBySide = false;
        }
        p.heading << t;
    }
    p.headingHeight = 13;
    for (const QueryPrintColumn& c : q.printColumns) {
        listing::PrintColumn column;
        column.caption = c.caption;
        column.column = c.column;
        column.width = c.width;
        column.kind = c.column == u"date1" ? listing::Column::Kind::Date : listing::Column::Kind::Text;
        column.right = c.rightAligned;
        p.columns << column;
    }
    double y = 1;
    if (!q.totalCaption.isEmpty()) {
        p.summary << printText(q.totalCaption, QStringLiteral("all_money1"), 0, y, 0.4)
                  << printText(q.capitalsCaption, QStringLiteral("all_money2"), 0.4, y, 0.6);
        y += 6;
    }
    p.summary << printText(QStringLiteral("打印日期："), QStringLiteral("print_day"), 0, y, 0.4);
    y += 6;
    if (q.softLabel) {
        listing::PrintText soft = printText(QString(), QStringLiteral("soft_label"), 0, y, 1);
        soft.size = 8;
        soft.sideBySide = false;
        p.summary << soft;
        y += 6;
    }
    p.summaryHeight = y + 1;
    p.pageCaption = QStringLiteral("页码 ");
    return p;
}

}  // namespace

listing::Spec listSpec(const Kind& kind)
{
    const QuerySpec& q = kind.query;
    listing::Spec s;
    s.form = q.formName;
    s.caption = q.caption;
    for (const QueryFilter& f : q.filters)
        s.filters << f.box;
    s.columns = typedColumns(q.listGrid, q.listTemplate);
    s.fill = [&kind](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) {
        return bill_query::fill(ctx.g, kind, c, rows);
    };
    // Bill numbers in number order: ...9999 before ...10000 (the fill puts
    // the number first).
    s.order = [](const plat::Rows& rows, qsizetype a, qsizetype b) {
        return TgrobalsForm::numberBefore(rows.text(a, 0), rows.text(b, 0));
    };
    if (q.money != ListMoney::None) {
        listing::Total t;
        t.column = QStringLiteral("money1");
        t.caption = QStringLiteral("合计金额");
        t.objectName = QStringLiteral("All_MoneyEdit");
        // The sum to four decimals, shown to the kind's.
        t.sumDecimals = 4;
        t.decimals = q.totalDecimals;
        if (!q.totalCaption.isEmpty()) {
            // The printed sum keeps its four decimals, whatever the screen shows.
            t.figuresLabel = QStringLiteral("all_money1");
            t.yuan = true;
            t.capitalsLabel = QStringLiteral("all_money2");
        }
        s.totals << t;
    }
    s.print = printedList(kind);
    s.nothingFound = q.nothingFound;
    return s;
}

const listing::Spec& querySpec(const Kind& kind)
{
    // Kinds live as long as the program: each one's spec is made once.
    static std::map<const Kind*, std::unique_ptr<listing::Spec>> specs;
    std::unique_ptr<listing::Spec>& s = specs[&kind];
    if (!s)
        s = std::make_unique<listing::Spec>(listSpec(kind));
    return *s;
}

}  // namespace bill
