/*
 * Gathers what a bill's printout shows: its line records and a map of label texts keyed by
 * lower-case names. A stored bill comes from the kind's header and line tables, its header row
 * being turned into a bill::Header; a bill still on screen brings its own header and takes its
 * lines from the working table. Both paths then meet in complete(), which adds the own company,
 * the partner, the sums and the currency sign. The field lists place captions and label names on
 * the page, and labels() supplies most of the texts for those names. A printout is handed to the
 * caller only when every part of it was read.
 */
#include "bills/bill_print.h"

#include "core/grobals.h"
#include "core/masters.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/sqldb.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace bill_print {

namespace {

// Lowers *ok on failure and leaves it alone otherwise, so the caller must set it to true first and
// can test it once at the end.
QString firstText(TgrobalsForm& g, const QString& sql, const QVariantList& binds, bool* ok)
{
    QVariant v;
    if (!g.db().scalar(sql, binds, &v)) {
        qWarning().noquote() << "database error:" << g.db().lastError();
        *ok = false;
        return {};
    }
    return v.toString();
}

}  // namespace

// A failed read of userunit does not stop the function: the mycompany fields are still filled and
// the result is false at the end. A mycompany table without rows is no failure and leaves its
// fields empty.
bool loadCompany(TgrobalsForm& g, Company* company)
{
    bool ok = true;
    *company = Company();
    company->userunit = firstText(g, QStringLiteral("select userunit from userunit"), {}, &ok);
    QList<QSqlRecord> rows;
    if (!g.db().select(QStringLiteral("select unitname, address, email, tel, fax from mycompany"), {}, &rows)) {
        qWarning().noquote() << "database error on mycompany:" << g.db().lastError();
        return false;
    }
    if (!rows.isEmpty()) {
        // The values are read by position and must follow the column order of the select above.
        const QSqlRecord& r = rows.first();
        company->unitname = r.value(0).toString();
        company->address = r.value(1).toString();
        company->email = r.value(2).toString();
        company->tel = r.value(3).toString();
        company->fax = r.value(4).toString();
    }
    return ok;
}

// Runs two selects, one for the header with the partner's name and one for the lines with the
// goods' names. *header and *total are set only when the bill is found and read, while *lines is
// passed straight to its select. NotFound means that no header row has the number; a failed
// statement gives Failed.
Load loadStoredBill(TgrobalsForm& g, const bill::Kind& kind, const QString& number, QSqlRecord* header,
                    QList<QSqlRecord>* lines, double* total)
{
    plat::Db& db = g.db();
    QStringList heads;
    // The alias is needed because the joined partner rows may have columns of the same name.
    for (const QString& c : kind.print.headerColumns)
        heads << QStringLiteral("h.") + c;
    // The partner's name from its one row of the kind's partner table.
    const QString partners = db.tableSql(kind.form.partnerTable);
    const QString partnerColumn = db.columnSql(kind.form.partnerColumn);
    // Without a usable partner table or column the join is dropped and partner_name is selected as
    // null, so the column exists in the record either way.
    const bool named = !partners.isEmpty() && !partnerColumn.isEmpty();
    // firstRows reduces the partner table to one row per folded code, so the join cannot double
    // the header row. Its inner select limits the work to this bill's partner and brings a
    // placeholder of its own.
    const QString partner =
        named ? QStringLiteral("left join (%1) p on p.fcode = %2")
                    .arg(masters::firstRows(db, partners, {QStringLiteral("unitname")},
                                            QStringLiteral("select x.%1 from %2 x where x.code=?").arg(partnerColumn, kind.headerTable)),
                         masters::folded(db, QStringLiteral("h.") + partnerColumn))
              : QString();
    QList<QSqlRecord> rows;
    // The number is bound twice when the join is there, once for the placeholder inside it and
    // once for the where clause, and once when it is not.
    if (!db.select(QStringLiteral("select %1, %2 as partner_name from %3 h %4 where h.code=?")
                       .arg(heads.join(QStringLiteral(", ")), named ? QStringLiteral("p.unitname") : QStringLiteral("null"),
                            kind.headerTable, partner),
                   named ? QVariantList{number, number} : QVariantList{number}, &rows)) {
        qWarning().noquote() << QStringLiteral("database error on %1:").arg(kind.headerTable) << db.lastError();
        return Load::Failed;
    }
    if (rows.isEmpty())
        return Load::NotFound;
    const QSqlRecord r = rows.first();

    // The lines in the order they were stored, named from their goods' one
    // master row, the master read once for the bill's goods.
    QStringList columns;
    // Name, type and unit are taken from the goods master under the line column's name, so readers
    // of the record need not know the source. With the left join a line whose goods has no master
    // row still prints, with these three empty.
    for (const QString& c : kind.print.lineColumns) {
        if (c == u"wz_name")
            columns << QStringLiteral("w.name as ") + c;
        else if (c == u"wz_type")
            columns << QStringLiteral("w.shape as ") + c;
        else if (c == u"wz_unit")
            columns << QStringLiteral("w.units as ") + c;
        else
            columns << QStringLiteral("a.") + c;
    }
    const QString goods = masters::firstRows(db, QStringLiteral("wzdm"),
                                             {QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("units")},
                                             QStringLiteral("select x.wz_code from %1 x where x.code=?").arg(kind.lineTable));
    const QString sql = QStringLiteral("select %1 from %2 a left join (%3) w on w.fcode = %4 where a.code=? order by %5")
                            .arg(columns.join(QStringLiteral(", ")), kind.lineTable, goods,
                                 masters::folded(db, QStringLiteral("a.wz_code")), schema::lineOrder(db, QStringLiteral("a")));
    // The lines are looked up by the code in the header row, so the kind's print.headerColumns
    // must contain code. It is bound twice, for the goods subselect and for the lines.
    const QString code = r.value(QStringLiteral("code")).toString();
    if (!db.select(sql, {code, code}, lines)) {
        qWarning().noquote() << QStringLiteral("database error on %1:").arg(kind.lineTable) << db.lastError();
        return Load::Failed;
    }
    // The stored total; a header without one prints the sum of its lines.
    const QVariant stored = r.value(QStringLiteral("all_money"));
    // Only a null falls back to the sum; a stored 0 is printed as 0. A kind whose header columns
    // lack all_money gets the null as well, since the record then has no such value.
    if (!stored.isNull()) {
        *total = stored.toDouble();
    } else {
        // The rounding removes the residue of binary addition: 0.1 + 0.2 gives slightly more than
        // 0.3 and becomes 0.3.
        double sum = 0;
        for (const QSqlRecord& l : *lines)
            sum += l.value(kind.print.amountColumn).toDouble();
        *total = money::roundHalfEven(sum, 2);
    }
    *header = r;
    return Load::Found;
}

// After the caption and the label name come the height on the page, then the left edge and the
// width as shares of the line: 0.6 and 0.4 fill one row. Rows are 5.5 apart, so y = 10 puts the
// second at 15.5.
QList<Field> companyFields(double y)
{
    return {
        {QStringLiteral("本单位地址："), QStringLiteral("address"), y, 0, 0.6},
        {QStringLiteral("e-mail："), QStringLiteral("email"), y, 0.6, 0.4},
        {QStringLiteral("本单位电话："), QStringLiteral("tel"), y + 5.5, 0, 0.6},
        {QStringLiteral("传真："), QStringLiteral("fax"), y + 5.5, 0.6, 0.4},
    };
}

// The amount in figures takes the first third of the row and the amount in words, the longer text,
// the other two.
QList<Field> totalFields(double y)
{
    return {
        {QStringLiteral("金额合计："), QStringLiteral("all_money1"), y, 0, 1.0 / 3},
        {QStringLiteral("大写金额："), QStringLiteral("all_money2"), y, 1.0 / 3, 2.0 / 3},
    };
}

// Three rows at 0, 5.5 and 11, each filled to the full width. The names are keys of the map that
// labels() returns.
QList<Field> returnHeadFields(bool payee)
{
    constexpr double third = 1.0 / 3;
    QList<Field> f = {{QStringLiteral("退货单号："), QStringLiteral("code"), 0, 0, third},
                      {QStringLiteral("退货日期："), QStringLiteral("date1"), 0, third, third},
                      {QStringLiteral("出仓仓库："), QStringLiteral("store"), 0, 2 * third, third},
                      {QStringLiteral("客户单位:"), QStringLiteral("unitname"), 5.5, 0, 0.5},
                      {QStringLiteral("电话传真:"), QStringLiteral("tel1"), 5.5, 0.5, 0.25},
                      {QStringLiteral("联系人:"), QStringLiteral("name2"), 5.5, 0.75, 0.25}};
    // The address gives up a quarter of the row, from 0.75 to 0.5, to make room for the payee. The
    // payee's field has an empty label name, so no text of the map belongs to it.
    if (payee)
        return f + QList<Field>{{QStringLiteral("客户地址:"), QStringLiteral("address1"), 11, 0, 0.5},
                                {QStringLiteral("经手人："), QStringLiteral("name1"), 11, 0.5, 0.25},
                                {QStringLiteral("收款人："), QString(), 11, 0.75, 0.25}};
    return f + QList<Field>{{QStringLiteral("客户地址:"), QStringLiteral("address1"), 11, 0, 0.75},
                            {QStringLiteral("经手人："), QStringLiteral("name1"), 11, 0.75, 0.25}};
}

// The totals start at 1 and the next rows follow at 6.5, 12 and 17.5, in the same steps of 5.5 as
// elsewhere. A change of the starting height has to be carried through all of them.
QList<Field> returnSummaryFields()
{
    constexpr double third = 1.0 / 3;
    return totalFields(1) + QList<Field>{{QStringLiteral("本单位地址："), QStringLiteral("address"), 6.5, 0, 0.5},
                                         {QStringLiteral("e-mail："), QStringLiteral("email"), 6.5, 0.5, 0.5},
                                         {QStringLiteral("本单位电话："), QStringLiteral("tel"), 12, 0, third},
                                         {QStringLiteral("传真："), QStringLiteral("fax"), 12, third, third},
                                         {QStringLiteral("开单人："), QStringLiteral("input_name"), 12, 2 * third, third},
                                         {QStringLiteral("备注："), QStringLiteral("explain"), 17.5, 0, 1},
                                         {QString(), QStringLiteral("soft_label"), 23.5, 0, 1}};
}

// The total columns are skipped under both names, so that neither overrides the given total nor
// ends up among the kind's own columns in extra.
bill::Header storedHeader(const bill::Kind& kind, const QSqlRecord& row, double total)
{
    bill::Header h(kind);
    // The total is the one given, the partner named by its code.
    for (const QString& column : kind.print.headerColumns)
        if (column.compare(kind.headerTotalColumn, Qt::CaseInsensitive) != 0 &&
            column.compare(u"all_money", Qt::CaseInsensitive) != 0)
            h.setValue(column, row.value(column));
    // Comes from the alias that loadStoredBill selects. The partner column itself was set in the
    // loop as the partner's code, which loadPartner needs later.
    h.partner = row.value(QStringLiteral("partner_name")).toString();
    h.total = money::numberText(total);
    return h;
}

// An empty code or a partner that is not found gives true with an empty record, and the partner's
// labels then stay blank. False means that the table name was not usable or the select failed.
bool loadPartner(TgrobalsForm& g, const bill::Kind& kind, const QString& code, QSqlRecord* partner)
{
    *partner = QSqlRecord();
    if (code.isEmpty())
        return true;
    plat::Db& db = g.db();
    const QString t = db.tableSql(kind.form.partnerTable);
    QList<QSqlRecord> rows;
    if (t.isEmpty() ||
        !db.select(QStringLiteral("select * from %1 where code=? limit 1").arg(t), {code}, &rows)) {
        qWarning().noquote() << "database error on" << kind.form.partnerTable << ":" << db.lastError();
        return false;
    }
    if (!rows.isEmpty())
        *partner = rows.first();
    return true;
}

// Fills the map in three passes, and a later one replaces equal keys of an earlier one: the kind's
// own columns, then the fixed labels, then the header's boxes. A column in extra named tel
// therefore gives way to the own company's telephone.
QVariantMap labels(const Layout& layout, const bill::Header& h, const Company& c, const QSqlRecord& partner)
{
    // A partner table may lack a column (the suppliers keep no goods yard).
    const auto text = [&partner](const char* column) {
        // The same test blanks the partner's labels when the record is empty, as it is for a
        // layout without partner contact.
        const int i = partner.indexOf(QLatin1String(column));
        return i < 0 ? QString() : partner.value(i).toString();
    };
    QString company;
    if (layout.title.company == Title::Company::UserUnit)
        company = c.userunit;
    else if (layout.title.company == Title::Company::UnitName)
        company = c.unitname;
    // The header keeps its total as text; one that does not read as a number counts as 0 here.
    const double total = h.total.toDouble();
    // Joined below as tel1: telephone 123 and fax 456 print as 123/456, and without a fax it is
    // 123 alone.
    const QString tel = text("tel");
    const QString fax = text("fax");
    QVariantMap m;
    for (auto it = h.extra.constBegin(); it != h.extra.constEnd(); ++it) {
        // A date of the header (a delivery date) prints as the bill's date does.
        const QMetaType::Type t = QMetaType::Type(it.value().typeId());
        const QString v = t == QMetaType::QDate || t == QMetaType::QDateTime ? plat::toDate(it.value()).toString(layout.dateFormat)
                                                                             : it.value().toString();
        // Lower case matches the way the other label names are written, whatever the case of the
        // column in the kind.
        m.insert(it.key().toLower(), v);
    }
    m.insert(QVariantMap{
        {QStringLiteral("titlename"), company + layout.title.text},
        {QStringLiteral("date1"), h.date.isValid() ? h.date.toString(layout.dateFormat) : QString()},
        {QStringLiteral("unitname"), h.partner},
        {QStringLiteral("all_money1"), QStringLiteral("￥") + money::numberText(total) + QStringLiteral("元")},
        {QStringLiteral("all_money2"), TgrobalsForm::SmallTOBig(total)},
        {QStringLiteral("soft_label"), TgrobalsForm::get_print_label()},
        {QStringLiteral("print_daylabel"), QDate::currentDate().toString(layout.dateFormat)},
        {QStringLiteral("address"), c.address},
        {QStringLiteral("email"), c.email},
        {QStringLiteral("tel"), c.tel},
        {QStringLiteral("fax"), c.fax},
        {QStringLiteral("address1"), text("address")},
        {QStringLiteral("tel1"), fax.isEmpty() ? tel : tel + u'/' + fax},
        {QStringLiteral("name2"), text("name")},
        {QStringLiteral("hc_tel1"), text("hc_tel")},
        {QStringLiteral("hc_address1"), text("hc_address")},
        {QStringLiteral("post1"), text("post")},
        {QStringLiteral("mycompany"), c.unitname},
    });
    // The header's boxes under their columns' names.
    for (const char* column : {"code", "store", "department", "name1", "input_name", "explain"})
        m.insert(QLatin1String(column), h.text(QLatin1String(column)));
    return m;
}

// The sign is that of the row marked 是 in yes1; the limit settles for one row should several be
// marked.
bool loadCurrencySign(TgrobalsForm& g, QString* sign)
{
    bool ok = true;
    *sign = firstText(g, QStringLiteral("select sign from rmb where yes1=? limit 1"), {QStringLiteral("是")}, &ok);
    return ok;
}

namespace {

// The labels of a printout from its header: the own company and, where the
// layout prints it, the partner.
bool complete(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const bill::Header& h, Printout* p)
{
    // p->lines must be loaded before this runs, because the sums below are taken over them.
    Company company;
    QSqlRecord partner;
    // The partner is queried only for a layout that prints the contact; otherwise the empty record
    // goes on to labels().
    if (!loadCompany(g, &company) || (layout.partnerContact && !loadPartner(g, kind, h.partnerCode, &partner)))
        return false;
    p->labels = labels(layout, h, company, partner);
    // Inserted after labels() has built the map, so a sum replaces a label of the same name.
    for (const auto& [label, column] : layout.sums) {
        double sum = 0;
        for (const QSqlRecord& l : p->lines)
            sum += l.value(column).toDouble();
        p->labels.insert(label, money::numberText(money::roundHalfEven(sum, 2)));
    }
    for (const Layout::CaptionedSum& c : layout.captionedSums) {
        double sum = 0;
        for (const QSqlRecord& l : p->lines)
            sum += l.value(c.column).toDouble();
        // Rounded before the test for zero, so a sum of 0.004 counts as 0 and leaves the label
        // empty, caption included.
        sum = money::roundHalfEven(sum, 2);
        p->labels.insert(c.label, sum == 0 ? QString() : c.caption + money::numberText(sum));
    }
    // A layout with currency cannot be printed without its sign: a failed read fails the whole
    // printout.
    if (layout.currency) {
        QString sign;
        if (!loadCurrencySign(g, &sign))
            return false;
        p->labels.insert(QStringLiteral("sign"), sign);
        p->labels.insert(QStringLiteral("sign_total"), sign + money::numberText(h.total.toDouble()));
    }
    return true;
}

}  // namespace

// Builds into a local printout, so *out stays as it was unless the result is Found. NotFound is
// passed on, letting the caller tell a missing bill from a database error.
Load storedPrintout(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& number, Printout* out)
{
    QSqlRecord row;
    double total = 0;
    Printout p;
    const Load l = loadStoredBill(g, kind, number, &row, &p.lines, &total);
    if (l != Load::Found)
        return l;
    if (!complete(g, kind, layout, storedHeader(kind, row, total), &p))
        return Load::Failed;
    *out = p;
    return Load::Found;
}

bool workingPrintout(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& workTable,
                     const bill::Header& header, Printout* out)
{
    Printout p;
    // The lines come first because complete() sums them; when they fail, the company and partner
    // are not read.
    if (!loadWorkingLines(g, workTable, kind.print.lineColumns, kind.print.workingOrder, &p.lines) ||
        !complete(g, kind, layout, header, &p))
        return false;
    *out = p;
    return true;
}

// Takes the columns straight from the working table, with no join to the goods master, so the
// names printed are those the table holds.
bool loadWorkingLines(TgrobalsForm& g, const QString& workTable, const QStringList& columns, const QString& orderFirst,
                      QList<QSqlRecord>* lines)
{
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    if (t.isEmpty()) {
        // No statement has run yet, so the reason is set by hand for a caller that reads the last
        // error.
        db.setError(QStringLiteral("not a table name: %1").arg(workTable));
        return false;
    }
    // The kind's own order leads and the row order column decides between equal rows, which keeps
    // their sequence stable.
    const QString order = orderFirst.isEmpty() ? db.rowOrderColumn() : orderFirst + QStringLiteral(", ") + db.rowOrderColumn();
    if (!db.select(QStringLiteral("select %1 from %2 order by %3").arg(columns.join(u','), t, order), {}, lines)) {
        qWarning().noquote() << "database error on" << workTable << ":" << db.lastError();
        return false;
    }
    return true;
}

}  // namespace bill_print
