/*
 * Runs a list's query and turns its result into what the window, the printout and the CSV file
 * need. run() prepares the working table, hands it to the spec's fill, then sorts the rows and
 * computes the totals into m_result; the text, label and CSV methods read that stored result and
 * do not query the list again. The Where methods let a fill build its condition piece by piece,
 * adding SQL text and bound values in step, and readTable fetches rows a fill has put into the
 * working table.
 */
#include "listing/list.h"

#include "core/grobals.h"
#include "core/money.h"
#include "core/hand_back.h"
#include "platform/sqldb.h"

#include <QDebug>
#include <algorithm>

namespace listing {

namespace {

QString dayText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// The sum of a column, compensated so that the order of the rows does not
// change it.
double sumOf(const plat::Rows& rows, const QString& column)
{
    // A column the result does not have totals 0 instead of failing the query.
    const int at = rows.column(column);
    if (at < 0)
        return 0;
    double sum = 0, carry = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const double v = rows.number(r, at);
        const double t = sum + v;
        // The digits lost in `sum + v` are recovered from the larger operand. For 1e16, 1, -1e16
        // the plain sum ends at 0, but carry has kept the 1, so the result is 1.
        carry += std::abs(sum) >= std::abs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
    return sum + carry;
}

// Negative decimals mean the value is left as it is.
double rounded(double value, int decimals) { return decimals >= 0 ? money::roundHalfEven(value, decimals) : value; }

}  // namespace

// Both arguments are kept by reference, so they must outlive the list.
List::List(TgrobalsForm& g, const Spec& spec) : m_g(g), m_spec(spec) {}

// Defined here because the header only forward-declares WorkTable, and unique_ptr needs the full
// type to delete it.
List::~List() = default;

// run() calls this before each fill, so the WorkTable object is created once and then reused. A
// list without a template has nothing to make and succeeds.
bool List::open()
{
    if (m_spec.resultTemplate.isEmpty())
        return true;
    if (!m_table)
        m_table = std::make_unique<WorkTable>();
    return m_table->make(m_g, m_spec.resultTemplate) != WorkTable::Made::Failed;
}

QString List::table() const { return m_table ? m_table->name() : QString(); }

void List::clear() { m_result = Result(); }

Outcome List::run(const Criteria& criteria)
{
    if (!open())
        return Outcome::failed(m_g.db().lastError());
    if (!m_spec.fill)
        return Outcome::failed(QStringLiteral("no fill"));
    // The fill gets m_state by reference, so what it stores there is still present at the next
    // query; neither clear() nor the reset below touches it.
    Context ctx{m_g, m_spec, table(), m_state};
    plat::Rows rows;
    Outcome o = m_spec.fill(ctx, criteria, &rows);
    // This return must come before the reset, so that a refused query leaves the earlier rows
    // available for printing and export.
    if (o.state == Outcome::Refused)
        return o;
    // From here the old result is gone. A blocked or failed fill leaves just the criteria, with
    // `ran` false and no rows.
    m_result = Result();
    m_result.criteria = criteria;
    if (o.state != Outcome::Done)
        return o;
    // The sort is stable, so rows the comparison treats as equal keep the order the fill gave
    // them. It comes before the totals because a total's own function receives the rows as listed.
    if (m_spec.order && rows.size() > 1)
        rows.stableSort([&](qsizetype a, qsizetype b) { return m_spec.order(rows, a, b); });
    m_result.rows = std::move(rows);
    // Totals are stored in the order of the spec's totals, since other methods look them up by
    // that index. The screen and print roundings start from this rounded value: 3.46 with
    // sumDecimals 1 is stored as 3.5 and shows as 4 at 0 decimals, where rounding once would give
    // 3.
    for (const Total& t : m_spec.totals)
        m_result.totals << rounded(t.sum ? t.sum(m_result.rows) : sumOf(m_result.rows, t.column), t.sumDecimals);
    m_result.labels = o.labels;
    m_result.ran = true;
    return o;
}

QString List::totalText(int i) const
{
    if (i < 0 || i >= m_spec.totals.size())
        return {};
    // value() yields 0 when no totals are stored, as before the first query or after clear().
    const double sum = m_result.totals.value(i);
    return money::numberText(rounded(sum, m_spec.totals.at(i).decimals));
}

bool List::printLabels(QVariantMap* labels) const
{
    // Labels are collected here and copied out at the end, so a failed statement leaves the
    // caller's map unchanged.
    QVariantMap l;
    QString company;
    if (m_spec.print.withCompany) {
        QVariant v;
        if (!m_g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &v)) {
            qWarning().noquote() << "database error on userunit:" << m_g.db().lastError();
            return false;
        }
        company = v.toString();
    }
    if (m_spec.print.companyDetails) {
        plat::Rows details;
        if (!m_g.db().select(QStringLiteral("select address, tel, email, fax from mycompany"), {}, &details)) {
            qWarning().noquote() << "database error on mycompany:" << m_g.db().lastError();
            return false;
        }
        // Keys are lower-cased so that the labels keep their names however the database spells the
        // columns.
        for (int i = 0; i < details.columns.size(); ++i)
            l[details.columns.at(i).toLower()] = details.isEmpty() ? QString() : details.value(0, i).toString();
    }
    const Criteria& c = m_result.criteria;
    l[QStringLiteral("titlename")] = company + m_spec.print.title;
    l[QStringLiteral("date1")] = dayText(c.from);
    l[QStringLiteral("date2")] = dayText(c.to);
    for (const Filter& f : m_spec.filters) {
        // A filter missing from the criteria yields an unticked, empty value, hence an empty
        // label.
        const Value v = c.values.value(f.name);
        // A radio choice shows its caption, and only where it counts.
        if (f.box == Filter::Box::Radio) {
            // The criteria hold the button's value, so its position is used to find the caption:
            // with items A, B and values 0, 1, the text "1" prints B. An unknown value gives -1
            // and an empty label.
            const qsizetype i = f.values.isEmpty() ? f.items.indexOf(v.text) : f.values.indexOf(v.text);
            l[f.name] = v.ticked && i >= 0 ? f.items.value(i) : QString();
        } else {
            // Other boxes print their text whether ticked or not.
            l[f.name] = v.text;
        }
    }
    l[QStringLiteral("print_day")] = dayText(QDate::currentDate());
    l[QStringLiteral("soft_label")] = TgrobalsForm::get_print_label();
    for (int i = 0; i < m_spec.totals.size(); ++i) {
        const Total& t = m_spec.totals.at(i);
        // Figures and capitals are both made from this one rounded sum, so they agree on the
        // printout.
        const double sum = rounded(m_result.totals.value(i), t.printDecimals);
        if (!t.figuresLabel.isEmpty())
            l[t.figuresLabel] =
                t.yuan ? QStringLiteral("￥") + money::numberText(sum) + QStringLiteral("元") : money::numberText(sum);
        if (!t.capitalsLabel.isEmpty())
            l[t.capitalsLabel] = TgrobalsForm::SmallTOBig(sum);
    }
    // Coming last, the fill's labels replace those set above under the same key.
    for (auto it = m_result.labels.constBegin(); it != m_result.labels.constEnd(); ++it)
        l[it.key()] = it.value();
    *labels = l;
    return true;
}

QList<plat::CsvRow> List::csvRows() const
{
    // Column places are looked up once here and reused for all rows.
    const QList<int> at = csvColumns();
    QList<plat::CsvRow> out;
    out.reserve(m_result.rows.size());
    for (qsizetype r = 0; r < m_result.rows.size(); ++r)
        out << csvRow(r, at);
    return out;
}

plat::CsvResult List::exportCsv(const QString& path) const
{
    const QList<int> at = csvColumns();
    // Rows are built on request, so the export does not hold a second copy of the whole result as
    // csvRows() would.
    return plat::exportCsv(path, m_spec.csv.header, m_result.rows.size(), [&](qsizetype i) { return csvRow(i, at); });
}

QList<int> List::csvColumns() const
{
    QList<int> at;
    // A missing column still adds its -1, which keeps this list in step with csv.columns; csvRow
    // relies on both having the same index.
    for (const QString& c : m_spec.csv.columns)
        at << m_result.rows.column(c);
    return at;
}

plat::CsvRow List::csvRow(qsizetype r) const { return csvRow(r, csvColumns()); }

plat::CsvRow List::csvRow(qsizetype r, const QList<int>& at) const
{
    plat::CsvRow line;
    line.reserve(at.size());
    for (int i = 0; i < at.size(); ++i) {
        const QVariant v = m_result.rows.value(r, at[i]);
        // When the spec has its own conversion it handles the cell entirely, and the type switch
        // below is skipped.
        if (m_spec.csv.value) {
            line << m_spec.csv.value(v, m_spec.csv.columns.at(i));
            continue;
        }
        // Types not named here, dates included, are written as text.
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            line << plat::CsvValue::number(money::numberText(v.toDouble()));
            break;
        default:
            line << plat::CsvValue(v.toString());
        }
    }
    return line;
}

bool List::choices(const Filter& f, const QString& department, QStringList* items) const
{
    items->clear();
    // Logs the error and returns false; after `||` it runs just when the call before it has
    // failed.
    const auto failed = [this](const char* table) {
        qWarning().noquote() << "database error on" << table << ":" << m_g.db().lastError();
        return false;
    };
    switch (f.source) {
    case Filter::Source::Fixed:
        *items = f.items;
        return true;
    case Filter::Source::Departments:
        return m_g.select11(QStringLiteral("department"), QStringLiteral("department"), items) || failed("department");
    case Filter::Source::Stores:
        return m_g.select11(QStringLiteral("ck"), QStringLiteral("storename"), items) || failed("ck");
    case Filter::Source::Staff:
        // Without a department no statement runs, and the staff list is empty but not an error.
        return department.isEmpty() || m_g.get_department_name(department, items) || failed("name");
    case Filter::Source::Statuses:
        return m_g.select11(QStringLiteral("base"), QStringLiteral("jh_status"), items) || failed("base");
    case Filter::Source::Choices:
        // A list without the hook offers no items and still succeeds.
        return !m_spec.choices || m_spec.choices(m_g, f, items);
    }
    return true;
}

bool List::pickedPartner(const Filter& f, Party* party, QString* error) const
{
    *party = {};
    const QStringList codes = picker::readHandBack();
    if (codes.isEmpty())
        return true;
    const Lookup l = m_g.seek11(f.partnerTable, QStringLiteral("code"), codes.first());
    if (l.failed()) {
        *error = l.error;
        return false;
    }
    // Code and name are both taken from the row found, not from the handed-back text. Without a
    // row the party stays empty.
    if (l.found())
        *party = {l.text(QStringLiteral("code")), l.text(QStringLiteral("unitname"))};
    return true;
}

// ---- what fills are made of -------------------------------------------------------------------

Where& Where::dates(const QString& column, const QDate& from, const QDate& to)
{
    // The upper bound is the day after `to`, excluded. For a single day D the bounds are D and
    // D+1, so a row stamped 23:59 on D is still found. The column name goes in as SQL; the days
    // are bound.
    sql += QStringLiteral(" and %1 >= ? and %1 < ?").arg(column);
    binds << from << to.addDays(1);
    return *this;
}

Where& Where::exact(const QString& column, const QString& text)
{
    if (text.isEmpty())
        return *this;
    sql += QStringLiteral(" and %1=?").arg(column);
    binds << text;
    return *this;
}

Where::Named Where::partner(TgrobalsForm& g, const QString& column, const QString& partnerTable, const QString& text)
{
    if (text.isEmpty())
        return Named::Done;
    plat::Db& db = g.db();
    const QString partners = db.tableSql(partnerTable);
    if (partners.isEmpty()) {
        // No statement has run yet, so the error is set by hand for the fill to report through
        // lastError().
        db.setError(QStringLiteral("not a table name: %1").arg(partnerTable));
        return Named::Failed;
    }
    const PartyNamed named = g.partyNamed(partnerTable, text);
    switch (named.state) {
    case PartyNamed::Failed:
        return Named::Failed;
    // The condition is still unchanged here, so the fill can hand the choice back to the operator.
    case PartyNamed::Twins:
        return Named::Twins;
    case PartyNamed::One: {
        // Every partner of exactly that name, or the one of it with letter
        // case folded.
        QStringList marks;
        // One placeholder goes with each bound code, in the same order; two codes give "in (?,?)".
        for (const QString& code : named.codes) {
            marks << QStringLiteral("?");
            binds << code;
        }
        sql += QStringLiteral(" and %1 in (%2)").arg(column, marks.join(u','));
        return Named::Done;
    }
    case PartyNamed::None:
        break;
    }
    // A part of the name finds the partner.
    sql += QStringLiteral(" and %1 in (select s.code from %2 s where %3)").arg(column, partners, plat::containsSql(QStringLiteral("s.unitname")));
    binds << plat::containsPattern(text);
    return Named::Done;
}

Where& Where::keyword(const QStringList& columns, const QString& text)
{
    if (text.isEmpty() || columns.isEmpty())
        return *this;
    QStringList any;
    for (const QString& c : columns) {
        any << plat::containsSql(c);
        // The pattern is bound once per column, because each column's test has its own
        // placeholder.
        binds << plat::containsPattern(text);
    }
    // The parentheses keep the `or` tests together; without them, a match in a later column would
    // bypass the conditions already joined by `and`.
    sql += QStringLiteral(" and (%1)").arg(any.join(QStringLiteral(" or ")));
    return *this;
}

// The condition must have as many placeholders as there are values, or the values bound after it
// shift. The parentheses let it contain `or`.
Where& Where::also(const QString& condition, const QVariantList& values)
{
    sql += QStringLiteral(" and (%1)").arg(condition);
    binds += values;
    return *this;
}

bool readTable(Context& ctx, const QString& order, plat::Rows* rows)
{
    plat::Db& db = ctx.g.db();
    const QString table = db.tableSql(ctx.table);
    if (table.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1").arg(ctx.table));
        return false;
    }
    QString sql = QStringLiteral("select * from %1").arg(table);
    // `order` is inserted as SQL text, so it must be a column list chosen by the calling code.
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order;
    return db.select(sql, {}, rows);
}

QString cellText(const QVariant& v, const Column& column)
{
    // A null shows as a blank cell, so a missing number is not mistaken for 0.
    if (v.isNull() || !v.isValid())
        return {};
    switch (column.kind) {
    case Column::Kind::Date: {
        const QDate d = plat::toDate(v);
        // A value that does not convert to a date is shown as its own text instead of being
        // hidden.
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case Column::Kind::Number:
        // To its places, every one written, as the printed list shows it.
        return column.decimals >= 0 ? money::fixedText(v.toDouble(), column.decimals) : money::numberText(v.toDouble());
    case Column::Kind::Text:
        break;
    }
    // A number in a column of text shows as a number does.
    return money::valueText(v);
}

}  // namespace listing
