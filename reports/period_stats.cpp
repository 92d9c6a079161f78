#include "reports/period_stats.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/money.h"
#include "platform/sqldb.h"
#include "reports/print_texts.h"
#include "reports/row_order.h"

using listing::Column;
using listing::Filter;
using listing::PrintColumn;
using listing::PrintText;
using listing::Spec;

namespace period_stats {

namespace {

const QString kDbError = QStringLiteral("数据库出错，恢复原来数据库");

// ---- what a kind and a period are ----------------------------------------------------------

struct KindInfo {
    const char* key;         // in, out, show: the form names' middle
    const char* lines;       // the line table
    const char* header;      // its header table
    const char* money;       // the money column counted
};

const KindInfo& info(Kind k)
{
    static const KindInfo in{"in", "in_all", "in_name", "all_money"};
    static const KindInfo out{"out", "out_all", "out_name", "wz_money"};
    static const KindInfo show{"show", "show_all", "show_name", "wz_money"};
    return k == Kind::StockIn ? in : k == Kind::Requisition ? out : show;
}

// The captions, printed titles and CSV headers of the nine, kind by period.
struct Texts {
    const char* caption;    // the window's title
    const char* printName;  // the preview's caption
    const char* printTitle; // after the own company's name
    const char* csvHeader;
};

const Texts& textsOf(Kind k, Period p)
{
    static const Texts texts[3][3] = {
        {{"进仓按日统计", "日进仓统计单打印", "日进仓统计单", "统计日期,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库"},
         {"进仓按月统计", "月进仓统计单打印", "月进仓统计单", "统计月份,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库"},
         {"进仓按年统计", "年进仓统计单打印", "年进仓统计单", "统计年份,商品代码,商品名称,商品规格,计量单位,进仓数量,进仓金额,仓库"}},
        {{"领料按日统计", "日领料统计单打印", "日领料统计单", "统计日期,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库"},
         {"领料按月统计", "月领料统计单打印", "月领料统计单", "统计月份,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库"},
         {"领料按年统计", "年领料统计单打印", "年领料统计单", "统计年份,商品代码,商品名称,商品规格,计量单位,领料数量,均价,金额,仓库"}},
        {{"销售按日统计", "日销售统计单打印", "日销售统计单", "统计日期,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库"},
         {"销售按月统计", "月销售统计单打印", "月销售统计单",
          "统计月份,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库,部门"},
         {"销售按年统计", "年销售统计单打印", "年销售统计单", "统计年份,商品代码,商品名称,商品规格,计量单位,销售数量,销售金额,仓库"}},
    };
    return texts[int(k)][int(p)];
}

const char* periodKey(Period p) { return p == Period::Day ? "day" : p == Period::Month ? "month" : "year"; }

QString formName(Kind k, Period p, const char* tail)
{
    return QStringLiteral("Ttj_%1_%2%3").arg(QLatin1String(info(k).key), QLatin1String(periodKey(p)), QLatin1String(tail));
}

// The store box's message when it is empty.
QString noStore(Period p) { return p == Period::Month ? QStringLiteral("请选择仓库名") : QStringLiteral("请选择仓库"); }

const QString kBadYear = QStringLiteral("请输入正确的年份");
const QString kBadMonth = QStringLiteral("请输入正确的月份");

// A year the dates of the database can hold (four digits of ISO text).
bool goodYear(const QString& text, int* year)
{
    if (!TgrobalsForm::isint(text))
        return false;
    *year = text.trimmed().toInt();
    return *year >= 1 && *year <= 9999;
}

// ---- the statement -----------------------------------------------------------------------------

// The lines of one table counted in the run, each as (wz_code, n, m): the
// period's, of the warehouse unless it is 全部仓库, of the department where
// one is asked (through the bill's header); negated for the returns.
QString linesSql(const char* lines, const char* header, const char* money, bool negated, bool store,
                 const QString* department, const Asked& a, const QString& storeText, QVariantList* binds)
{
    const QString sign = negated ? QStringLiteral("-") : QString();
    QString sql = QStringLiteral("select l.wz_code as wz_code, %1l.wz_num as n, %1l.%2 as m from %3 l")
                      .arg(sign, QLatin1String(money), QLatin1String(lines));
    if (department)
        sql += QStringLiteral(" join %1 h on h.code = l.code").arg(QLatin1String(header));
    sql += QStringLiteral(" where l.date1 >= ? and l.date1 < ?");
    *binds << a.from << a.to.addDays(1);
    if (store) {
        sql += QStringLiteral(" and l.store = ?");
        *binds << storeText;
    }
    if (department) {
        // A bill without a department has it empty or null alike.
        if (department->isEmpty()) {
            sql += QStringLiteral(" and coalesce(h.department, '') = ''");
        } else {
            sql += QStringLiteral(" and h.department = ?");
            *binds << *department;
        }
    }
    return sql;
}

// The statement: per goods (s: code, n, m, one row per code, letters
// folded) its names from the goods master's first row of that code, then
// quantity and money.  SQLite looks each goods up along the codes' index.
// PostgreSQL joins the master to the goods by hash on the folded codes
// (reading its few thousand rows once costs less than a look-up per goods,
// even for a day's) and keeps, of a code's rows, the first as they lie.
QString goodsSql(bool pg, const QString& grouped)
{
    if (pg)
        return QStringLiteral("select distinct on (s.k collate \"C\") s.code, coalesce(w.name, ''), coalesce(w.shape, ''), "
                              "coalesce(w.units, ''), s.n, s.m from (%1) s "
                              "left join wzdm w on lower(w.code::text) = s.k and s.k <> '' order by s.k collate \"C\", w.ctid")
            .arg(grouped);
    return QStringLiteral("select s.code, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), s.n, s.m from (%1) s "
                          "left join wzdm w on w.rowid = (select min(rowid) from wzdm where code = s.code and code <> '')")
        .arg(grouped);
}

// The result's columns.  The statement hands back the goods (code, name,
// shape, unit) with their quantity and money; the price and the
// period's own columns (the same on every row) are filled in here.
const QStringList kResultColumns = {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                    QStringLiteral("wz_unit"), QStringLiteral("wz_price"), QStringLiteral("wz_num"),
                                    QStringLiteral("wz_money"), QStringLiteral("year1"), QStringLiteral("month1"),
                                    QStringLiteral("day1")};

// The run: the result rows, straight from one select.  Nothing reads them
// from the database afterwards (the grid, the totals, the printed list and
// the CSV file take the list's rows), so no working table is written.
listing::Outcome run(Kind kind, Period period, listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows)
{
    Asked a;
    const QString refusal = ask(period, c, &a);
    if (!refusal.isEmpty())
        return listing::Outcome::refused(refusal);
    plat::Db& db = ctx.g.db();
    const bool pg = db.backend() == plat::Backend::Postgres;
    const KindInfo& k = info(kind);

    const QString storeText = c.text(QStringLiteral("store"));
    const bool oneStore = storeText != kAllStores;
    const QString departmentText = c.text(QStringLiteral("department"));
    const bool byDepartment = kind == Kind::Sales && period == Period::Month && departmentText != kAllDepartments;
    const bool returns = kind == Kind::Sales && c.text(QStringLiteral("toxf")) != kWithoutReturns;

    QVariantList binds;
    QString lines = linesSql(k.lines, k.header, k.money, false, oneStore, byDepartment ? &departmentText : nullptr, a,
                             storeText, &binds);
    if (returns)
        lines += QStringLiteral(" union all ") + linesSql("toxf_all", "toxf_name", "wz_money", true, oneStore,
                                                          byDepartment ? &departmentText : nullptr, a, storeText, &binds);
    // Per goods, letters folded, named by the least of its spellings
    // (character by character).  Both engines group the codes as they are
    // spelt first (compared byte by byte), then fold the few spellings:
    // citext and SQLite's folding (a function of the program's) would fold
    // at every comparison of every line.  PostgreSQL hands the code on in
    // the default collation, that of the goods master's index.
    const QString grouped =
        pg ? QStringLiteral("select lower(b.code) as k, (min(b.code collate \"C\") collate \"default\") as code, coalesce(sum(b.n), 0) as n, "
                            "coalesce(sum(b.m), 0) as m from "
                            "(select l.wz_code::text as code, sum(l.n) as n, sum(l.m) as m from (%1) l group by 1) b "
                            "group by lower(b.code)")
                 .arg(lines)
           : QStringLiteral("select min(b.code collate BINARY) as code, coalesce(sum(b.n), 0) as n, coalesce(sum(b.m), 0) as m from "
                            "(select l.wz_code collate BINARY as code, sum(l.n) as n, sum(l.m) as m from (%1) l group by 1) b "
                            "group by b.code collate NOCASE")
                 .arg(lines);
    plat::Rows read;
    if (!db.select(goodsSql(pg, grouped), binds, &read))
        return listing::Outcome::failed(db.lastError());

    // Goods code order (letters folded), a stable one.
    const int codeAt = 0, readNumAt = 4, readMoneyAt = 5;
    const QList<qsizetype> order = reports::foldedCodeOrder(read, codeAt);

    // The stamps as the result table holds them: text, null where the
    // period has none.
    const auto period1 = [](const QString& v) { return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v); };
    const QVariantList stamps = {period1(a.year1), period1(a.month1), period1(a.day1), a.csvText, storeText, departmentText};
    rows->columns = kResultColumns;
    rows->columns << QStringLiteral("period") << QStringLiteral("store_name") << QStringLiteral("department_name");
    rows->reserve(read.size());
    QVariantList r;
    for (qsizetype i : order) {
        const double n = read.number(i, readNumAt), m = read.number(i, readMoneyAt);
        // The average price, 0 for no quantity: the requisitions' to 3
        // decimals of the quotient's 15-digit form (halves to even), the
        // others as divided.
        const double price = n == 0 ? 0.0 : kind == Kind::Requisition ? money::roundHalfEven(m / n, 3) : m / n;
        r.clear();
        r.reserve(rows->columns.size());
        r << read.value(i, 0) << read.value(i, 1) << read.value(i, 2) << read.value(i, 3) << price
          << read.value(i, readNumAt) << read.value(i, readMoneyAt) << stamps;
        rows->appendRow(r);
    }

    listing::Outcome o;
    o.labels[QStringLiteral("date1")] = a.printText;
    return o;
}

// ---- the window's boxes ------------------------------------------------------------------------

Filter yearFilter()
{
    Filter f;
    f.name = QStringLiteral("year");
    f.label = QStringLiteral("年");
    f.box = Filter::Box::Edit;
    f.objectName = QStringLiteral("yearEdit");
    return f;
}

Filter monthFilter()
{
    Filter f;
    f.name = QStringLiteral("month");
    f.label = QStringLiteral("月");
    for (int m = 1; m <= 12; ++m)
        f.items << QString::number(m);
    f.typed = true;
    f.objectName = QStringLiteral("monthBox");
    return f;
}

Filter storeFilter(Period p)
{
    Filter f;
    f.name = QStringLiteral("store");
    f.label = p == Period::Month ? QStringLiteral("仓库名") : QStringLiteral("仓库");
    f.source = Filter::Source::Choices;
    f.objectName = QStringLiteral("storeBox");
    return f;
}

Filter departmentFilter()
{
    Filter f;
    f.name = QStringLiteral("department");
    f.label = QStringLiteral("部门");
    f.source = Filter::Source::Choices;
    f.objectName = QStringLiteral("departmentBox");
    f.initial = kAllDepartments;
    return f;
}

Filter returnsFilter()
{
    Filter f;
    f.name = QStringLiteral("toxf");
    f.box = Filter::Box::Radio;
    f.items = {kWithReturns, kWithoutReturns};
    f.objectName = QStringLiteral("toxfPanel");
    return f;
}

// ---- the columns ---------------------------------------------------------------------------------

Column text(const QString& caption, const QString& column) { return {caption, column}; }
Column number(const QString& caption, const QString& column, int decimals = -1)
{
    return {caption, column, Column::Kind::Number, decimals};
}

QList<Column> gridColumns(Kind k, Period p)
{
    const bool sales = k == Kind::Sales, out = k == Kind::Requisition;
    const QString priceCaption =
        (sales && p == Period::Day) || k == Kind::StockIn ? QStringLiteral("均价") : QStringLiteral("单价");
    // Price and money as currency amounts, the requisitions' in general number format.
    const int decimals = out ? -1 : 2;
    QList<Column> c = {text(QStringLiteral("商品代码"), QStringLiteral("wz_code")), text(QStringLiteral("商品名称"), QStringLiteral("wz_name")),
                       text(QStringLiteral("规格/型号"), QStringLiteral("wz_type")), text(QStringLiteral("计量单位"), QStringLiteral("wz_unit"))};
    const Column price = number(priceCaption, QStringLiteral("wz_price"), decimals);
    const Column num = number(QStringLiteral("数量"), QStringLiteral("wz_num"));
    const Column money = number(QStringLiteral("金额"), QStringLiteral("wz_money"), decimals);
    if (out && p != Period::Day)
        c << num << price << money;
    else
        c << price << num << money;
    c << text(QStringLiteral("年"), QStringLiteral("year1"));
    if (!(out && p == Period::Year))
        c << text(QStringLiteral("月"), QStringLiteral("month1"));
    if (!(out && p == Period::Month))
        c << text(QStringLiteral("日"), QStringLiteral("day1"));
    return c;
}

// ---- the printed list ------------------------------------------------------------------------------

using reports::fixedText;
using reports::label;
using reports::printed;

listing::Print printList(Kind k, Period p)
{
    const bool out = k == Kind::Requisition, sales = k == Kind::Sales;
    listing::Print pr;
    pr.form = formName(k, p, "printForm");
    pr.companyDetails = true;
    pr.title = QString::fromUtf8(textsOf(k, p).printTitle);
    pr.name = QString::fromUtf8(textsOf(k, p).printName);
    pr.titleOnEveryPage = true;
    pr.blackFont = false;
    pr.titleHeight = 10;

    // The heading, once: the own company's address and telephone, its
    // e-mail and fax, the warehouse (none on the day lists of sales and
    // stock-in), the department (sales by month) and the period.
    const bool withStore = !(p == Period::Day && !out);
    const QString periodCaption = p == Period::Day || (out && p != Period::Day) ? QStringLiteral("日期：")
                                  : p == Period::Month                        ? QStringLiteral("统计月份：")
                                                                              : QStringLiteral("统计年份：");
    QList<PrintText> h;
    if (withStore) {
        const bool department = sales && p == Period::Month;
        h << label(QStringLiteral("本单位地址："), QStringLiteral("address"), 0, 0, 0.45)
          << label(QStringLiteral("e-mail："), QStringLiteral("email"), 0.45, 0, 0.3)
          << label(QStringLiteral("仓库："), QStringLiteral("store"), 0.75, 0, 0.25)
          << label(QStringLiteral("本单位电话："), QStringLiteral("tel"), 0, 5, department ? 0.3 : 0.45)
          << label(QStringLiteral("传真："), QStringLiteral("fax"), department ? 0.3 : 0.45, 5, department ? 0.2 : 0.3);
        if (department)
            h << label(QStringLiteral("部门："), QStringLiteral("department"), 0.5, 5, 0.25);
        h << label(periodCaption, QStringLiteral("date1"), 0.75, 5, 0.25);
    } else {
        h << label(QStringLiteral("本单位地址："), QStringLiteral("address"), 0, 0, 0.45)
          << label(QStringLiteral("e-mail："), QStringLiteral("email"), 0.45, 0, 0.3)
          << label(QStringLiteral("本单位电话："), QStringLiteral("tel"), 0, 5, 0.45)
          << label(QStringLiteral("传真："), QStringLiteral("fax"), 0.45, 5, 0.3)
          << label(periodCaption, QStringLiteral("date1"), 0.75, 5, 0.25);
    }
    pr.heading = h;
    pr.headingHeight = 11;

    // The columns: the goods, then quantity, (price,) money.
    const QString numCaption = out || (sales && p != Period::Year) ? QStringLiteral("数量")
                               : sales                            ? QStringLiteral("销售数量")
                                                                  : QStringLiteral("进仓数量");
    const QString moneyCaption = out ? QStringLiteral("金额") : sales ? QStringLiteral("销售金额") : QStringLiteral("进仓金额");
    const double codeW = 28, nameW = out ? 44 : 50, typeW = 28, unitW = 14, numW = 24, priceW = 22, moneyW = out ? 24 : 30;
    pr.columns = {{QStringLiteral("商品代码"), QStringLiteral("wz_code"), codeW},
                  {QStringLiteral("商品名称"), QStringLiteral("wz_name"), nameW},
                  {QStringLiteral("商品规格"), QStringLiteral("wz_type"), typeW},
                  {QStringLiteral("单位"), QStringLiteral("wz_unit"), unitW},
                  {numCaption, QStringLiteral("wz_num"), numW, Column::Kind::Number, -1, true}};
    if (out)
        pr.columns << PrintColumn{QStringLiteral("均价"), QStringLiteral("wz_price"), priceW, Column::Kind::Number, -1, true};
    pr.columns << PrintColumn{moneyCaption, QStringLiteral("wz_money"), moneyW, Column::Kind::Number, out ? -1 : 2, true};
    pr.cellSize = 10;

    // The summary over the table's width: the totals under their columns.
    const double width = codeW + nameW + typeW + unitW + numW + (out ? priceW : 0) + moneyW;
    const double numX = (codeW + nameW + typeW + unitW) / width;
    const double moneyX = (width - moneyW) / width;
    QList<PrintText> s;
    if (out) {
        s << printed(QStringLiteral("小计  "), PrintText::Value::Label, QStringLiteral("all_money2"), 0, 0, numX)
          << label({}, QStringLiteral("all_num1"), numX, 0, numW / width, true)
          << label({}, QStringLiteral("all_money1"), moneyX, 0, moneyW / width, true)
          << label({}, QStringLiteral("soft_label"), 0, 6, 0.7) << fixedText(QStringLiteral("打印："), 0.7, 6, 0.3);
    } else {
        const QString numTotal = k == Kind::StockIn && p == Period::Year ? QStringLiteral("数量合计：") : QString();
        s << fixedText(QStringLiteral("小计："), 0, 0, numX)
          << label(numTotal, QStringLiteral("all_num1"), numX - (numTotal.isEmpty() ? 0 : 0.12), 0, numW / width + (numTotal.isEmpty() ? 0 : 0.12), true)
          << label({}, QStringLiteral("all_money1"), moneyX - 0.1, 0, moneyW / width + 0.1, true)
          << label(QStringLiteral("金额合计(大写)："), QStringLiteral("all_money2"), 0, 6, 0.7)
          << fixedText(QStringLiteral("打印："), 0.7, 6, 0.3) << label({}, QStringLiteral("soft_label"), 0, 12, 1);
    }
    pr.summary = s;
    pr.summaryHeight = out ? 12 : 18;
    pr.summaryAcrossTable = true;
    pr.pageCaption = QStringLiteral("页码 ");
    return pr;
}

// ---- the CSV file ----------------------------------------------------------------------------------

listing::Csv csv(Kind k, Period p)
{
    QStringList columns = {QStringLiteral("period"), QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                           QStringLiteral("wz_unit"), QStringLiteral("wz_num")};
    if (k == Kind::Requisition)
        columns << QStringLiteral("wz_price");
    columns << QStringLiteral("wz_money") << QStringLiteral("store_name");
    if (k == Kind::Sales && p == Period::Month)
        columns << QStringLiteral("department_name");
    return {QString::fromUtf8(textsOf(k, p).csvHeader).split(u','), columns,
            [](const QVariant& value, const QString&) { return csv_value::stored(value); }};
}

// ---- the list ----------------------------------------------------------------------------------------

Spec make(Kind k, Period p)
{
    Spec s;
    s.form = formName(k, p, "Form");
    s.caption = QString::fromUtf8(textsOf(k, p).caption);
    s.withSoftwareName = true;
    s.findCaption = QStringLiteral("统计");
    s.dates = p == Period::Day;
    s.datesCaption = QStringLiteral("日期");
    if (p != Period::Day)
        s.filters << yearFilter();
    if (p == Period::Month)
        s.filters << monthFilter();
    s.filters << storeFilter(p);
    if (k == Kind::Sales && p == Period::Month)
        s.filters << departmentFilter();
    if (k == Kind::Sales)
        s.filters << returnsFilter();
    s.filtersPerRow = 4;
    s.choices = [](TgrobalsForm& g, const Filter& f, QStringList* items) {
        const bool stores = f.name == QStringLiteral("store");
        QStringList list;
        if (!g.select11(stores ? QStringLiteral("ck") : QStringLiteral("department"),
                        stores ? QStringLiteral("storename") : QStringLiteral("department"), &list))
            return false;
        *items = QStringList{stores ? kAllStores : kAllDepartments} + list;
        return true;
    };
    s.columns = gridColumns(k, p);
    s.fill = [k, p](listing::Context& ctx, const listing::Criteria& c, plat::Rows* rows) { return run(k, p, ctx, c, rows); };
    const bool out = k == Kind::Requisition;
    listing::Total money;
    money.column = QStringLiteral("wz_money");
    money.caption = QStringLiteral("合计金额");
    money.objectName = QStringLiteral("all_moneyEdit");
    money.sumDecimals = 2;
    money.figuresLabel = QStringLiteral("all_money1");
    money.yuan = !out;
    money.capitalsLabel = QStringLiteral("all_money2");
    listing::Total num;
    num.column = QStringLiteral("wz_num");
    num.caption = QStringLiteral("合计数量");
    num.objectName = QStringLiteral("all_numEdit");
    num.figuresLabel = QStringLiteral("all_num1");
    s.totals = {money, num};
    s.print = printList(k, p);
    s.csv = csv(k, p);
    s.nothingFound = QStringLiteral("统计结果，无业务数据");
    s.failedLead = kDbError;
    s.width = 880;
    s.height = 560;
    return s;
}

}  // namespace

QString ask(Period period, const listing::Criteria& c, Asked* a)
{
    *a = Asked();
    const QString store = c.text(QStringLiteral("store"));
    switch (period) {
    case Period::Day: {
        if (store.isEmpty())
            return noStore(period);
        const QDate d = c.from;
        if (!d.isValid())
            return QStringLiteral("请选择日期");
        a->from = a->to = d;
        a->year1 = QString::number(d.year());
        a->month1 = QString::number(d.month());
        a->day1 = QString::number(d.day());
        a->csvText = d.toString(QStringLiteral("yyyy-MM-dd"));
        a->printText = a->year1 + QStringLiteral("年") + a->month1 + QStringLiteral("月") + a->day1 + QStringLiteral("日");
        return {};
    }
    case Period::Month: {
        const QString yearText = c.text(QStringLiteral("year")), monthText = c.text(QStringLiteral("month"));
        int year = 0;
        if (!goodYear(yearText, &year))
            return kBadYear;
        if (!TgrobalsForm::isint(monthText))
            return kBadMonth;
        const int month = monthText.trimmed().toInt();
        if (month < 1 || month > 12)
            return kBadMonth;
        if (store.isEmpty())
            return noStore(period);
        a->from = QDate(year, month, 1);
        a->to = QDate(year, month, TgrobalsForm::monthday(year, month));
        a->year1 = yearText;
        a->month1 = monthText;
        a->csvText = a->printText = yearText + QStringLiteral("年") + monthText + QStringLiteral("月");
        return {};
    }
    case Period::Year: {
        const QString yearText = c.text(QStringLiteral("year"));
        if (yearText.isEmpty())
            return QStringLiteral("年不能为空");
        int year = 0;
        if (!goodYear(yearText, &year))
            return kBadYear;
        if (store.isEmpty())
            return noStore(period);
        a->from = QDate(year, 1, 1);
        a->to = QDate(year, 12, 31);
        a->year1 = yearText;
        a->csvText = a->printText = yearText + QStringLiteral("年");
        return {};
    }
    }
    return {};
}

const Spec& spec(Kind kind, Period period)
{
    static const QList<Spec> specs = [] {
        QList<Spec> list;
        for (Kind k : {Kind::StockIn, Kind::Requisition, Kind::Sales})
            for (Period p : {Period::Day, Period::Month, Period::Year})
                list << make(k, p);
        return list;
    }();
    return specs.at(int(kind) * 3 + int(period));
}

QList<const Spec*> all()
{
    QList<const Spec*> list;
    for (Kind k : {Kind::StockIn, Kind::Requisition, Kind::Sales})
        for (Period p : {Period::Day, Period::Month, Period::Year})
            list << &spec(k, p);
    return list;
}

}  // namespace period_stats
