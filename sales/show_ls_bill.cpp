/*
 * Runs the shop's till: scans build up a bill, the save stores it with its receipt, and slips are
 * read back from the stored rows. retail() derives the description from a copy of sale().
 * RetailBill keeps the counter and the money received outside the header, because the header is
 * reset for each new bill. Department, counter and date together make the number, so a bill gets
 * none until the first two are filled in. After a save the next bill is opened at once, and
 * printing therefore works from the saved number and not from the screen.
 */
#include "sales/show_ls_bill.h"

#include "bills/bill.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/sqldb.h"
#include "sales/receipt.h"
#include "sales/show_bill.h"

#include <QSqlRecord>

#include <algorithm>

namespace sales {

using bill::col;

namespace {

// Stored as type1 of the till's bills and matched again in loadSummary(); using one constant keeps
// the two in step.
const QString kRetail = QStringLiteral("零售");
const QString kCounterMessage = QStringLiteral("收款台编号必须为数字，不得超过3位");

// The message is converted from UTF-8 because it is Chinese. listed() below converts its SQL from
// Latin-1, so that text has to stay plain ASCII.
bill::HeaderField boxOf(const char* column, const char* label, bill::HeaderField::Box box, bill::HeaderField::Source source,
                        int row, int at, const char* required = "")
{
    bill::HeaderField f = bill::field(column, label, box, source, row, at);
    f.required = QString::fromUtf8(required);
    return f;
}

bill::HeaderField listed(const char* column, const char* label, const char* sql, int row, int at, const char* required)
{
    bill::HeaderField f = boxOf(column, label, bill::HeaderField::Box::DropDown, bill::HeaderField::Source::Sql, row, at, required);
    f.sql = QString::fromLatin1(sql);
    return f;
}

// Null counts as 0, which also covers a sum() over no rows; a text that is no number gives 0 as
// well.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A line's money: the discounted amount to the cent, halves to even.
double lineMoney(double quantity, double price, double discount)
{
    // The discount is a percentage of the price to pay: 3 pieces at 2.50 with 90 give 6.75, and
    // 100 means no reduction.
    return bill::discountedMoney(quantity, price, discount, 0).wz_money;
}

// Reports its own database error, so callers only pass the false on; *company is written on
// success alone.
bool companyName(TgrobalsForm& g, QString* company)
{
    QVariant v;
    if (!g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &v)) {
        g.error_db(QStringLiteral("userunit"));
        return false;
    }
    *company = v.toString();
    return true;
}

}  // namespace

const bill::Kind& retail()
{
    // The sales bill's description with the till's own header, checks and
    // grid; a retail bill has no order, query, printout, CSV file, line
    // editor or further forms of its own.
    static const bill::Kind k = [] {
        using bill::Check;
        using B = bill::HeaderField::Box;
        using S = bill::HeaderField::Source;
        // This is a copy, so the changes below leave sale() as it is. What is not replaced here,
        // such as the two tables, the number's caption and the customer side, follows the sales
        // bill.
        bill::Kind k = sale();
        k.rightsKey = col("show_ls");
        // table1, sk_lx and sk_source are stored here, while the invoice, the receiving department
        // and the order link are not. name1, input_name, explain, check_code and sk_name have no
        // box on this form; prepareBill fills them.
        k.headerColumns = {col("input_date"), col("name1"),   col("input_name"), col("store"),   col("xfdm"),
                           col("explain"),    col("check_code"), col("sk_name"),  col("department"), col("sfk"),
                           col("wz_money"),   col("table1"),  col("sk_lx"),      col("sk_source")};
        k.subKind = {col("type1"), kRetail};
        // Received at once: the save writes the bill's own receipt row.
        k.ownReceipt = true;
        // The stock rule keeps the word 销售 although the bill's own type1 is 零售.
        k.stock = bill::StockRule::store(-1, col("show"), QStringLiteral("销售"));
        // Lines without tax: the amount is the line's whole money.
        k.money.total = col("wz_money");
        k.money.fromAmount = nullptr;
        k.query = {};
        k.print = {};
        k.csv = {};

        bill::FormSpec& c = k.form;
        // What the sales bill offers beyond the till goes back to the
        // form's defaults.
        const bill::FormSpec plain;
        c.formClass = QStringLiteral("Tshow_lsForm");
        c.caption = QStringLiteral("前台零售");
        // The messages given to the boxes are repeated in c.checks below; a changed wording has to
        // go into both.
        c.fields = {
            boxOf("date1", "销售日期", B::Date, S::None, 0, 0),
            boxOf("input_date", "录入日期", B::Date, S::None, 0, 2),
            boxOf("table1", "收款台编号", B::Line, S::None, 0, 4),
            listed("sk_lx", "收款类型", "select sk_type from base where sk_type is not null and sk_type<>''", 1, 0, "收款类型空，不能存盘"),
            boxOf("department", "销售部门", B::DropDown, S::Departments, 1, 2, "销售部门不能为空"),
            boxOf("store", "出仓仓库", B::DropDown, S::Stores, 1, 4, "出仓仓库不能为空"),
            listed("sfk", "收款方式", "select sfk_name from sfk where sfk_name is not null and sfk_name<>''", 2, 0, "收款方式空，不能存盘"),
            listed("sk_source", "收款来源", "select bank_name from sfk where bank_name is not null and bank_name<>''", 2, 2,
                   "收款来源空，不能存盘"),
            boxOf("xfdm", "客户", B::Partner, S::None, 2, 4, "客户不能为空"),
            boxOf("code", "单号", B::Line, S::None, 3, 0, "销售单号不能为空"),
        };
        c.noBills = QStringLiteral("没有零售单");
        c.nothingToSave = QStringLiteral("没有数据,不能存盘");
        // The empty counter is tested before the custom check because validCounter refuses an
        // empty text too, and the cashier would otherwise be told about digits. The custom check
        // gets the form as its argument and captures nothing, since this one description serves
        // every retail form.
        c.checks = {
            {Check::Required, QStringLiteral("销售单号不能为空"), true, col("code")},
            {Check::NumberStored, QStringLiteral("此销售单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("销售部门不能为空"), true, col("department")},
            {Check::Required, QStringLiteral("出仓仓库不能为空"), true, col("store")},
            {Check::Required, QStringLiteral("客户不能为空"), true, col("xfdm")},
            {Check::Required, QStringLiteral("收款类型空，不能存盘"), true, col("sk_lx")},
            {Check::Required, QStringLiteral("收款方式空，不能存盘"), true, col("sfk")},
            {Check::Required, QStringLiteral("收款来源空，不能存盘"), true, col("sk_source")},
            {Check::Required, QStringLiteral("收款台编号空，不能存盘"), true, col("table1")},
            {Check::Custom, kCounterMessage, true, QString(), 0,
             [](billform::BillForm& f) { return validCounter(f.header().extra.value(col("table1")).toString()); }},
        };
        c.checks += bill::numberChecks(k.word);
        c.checks << Check{Check::EmptyGoodsName, QStringLiteral("商品名称不能为空"), false};
        c.columns = {
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_type"), QStringLiteral("规格/型号"), 14},
            {col("wz_price"), QStringLiteral("单价"), 0, true},
            {col("wz_num"), QStringLiteral("数量")},
            {col("rate"), QStringLiteral("折扣(%)")},
            {col("wz_money"), QStringLiteral("金额"), 0, true},
        };
        c.goodsTaxRateColumn.clear();  // retail lines carry no tax
        c.codeLookup = false;
        c.blankAfterCode = false;
        c.addGoods = false;
        c.deleteByGoods = false;
        c.bomPicker.clear();
        c.csv = false;
        c.orderColumn.clear();
        c.orderHeaderTable = plain.orderHeaderTable;
        c.orderLineTable = plain.orderLineTable;
        c.orderShippedStatus = plain.orderShippedStatus;
        c.lineEditor.clear();
        c.queryForm.clear();
        c.helpForm.clear();
        c.paymentForm.clear();
        c.priceForm.clear();
        c.priceRightsKey.clear();
        c.moreForms.clear();
        c.prints.clear();
        return k;
    }();
    return k;
}

// Accepts one to three digits 0 to 9; the range test refuses the digits of other scripts. Leading
// zeros count as text, so "7" and "007" are both valid but lead to different number prefixes.
bool validCounter(const QString& text)
{
    if (text.isEmpty() || text.size() > 3)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A short code " ab " and counter "2" give "AB-ls2" followed by the six digits of the date.
// Without a short code the prefix starts with "-ls".
QString retailPrefix(const QString& shortCode, const QString& counter, const QDate& date)
{
    return shortCode.trimmed().toUpper() + QStringLiteral("-ls") + counter + date.toString(QStringLiteral("yyMMdd"));
}

// Looks for the greatest running number behind the prefix among the day's bills and proposes the
// next. Nothing is reserved, so another till can be offered the same number until one of them
// saves; prepareBill gives the save this function to fetch a new one. On failure *number is left
// untouched.
bool nextRetailNumber(TgrobalsForm& g, const QString& department, const QString& counter, const QDate& date, QString* number)
{
    const Lookup d = g.seek11(QStringLiteral("department"), QStringLiteral("department"), department);
    if (d.failed())
        return false;
    const QString prefix = retailPrefix(d.text(QStringLiteral("short")), counter, date);
    // Numbers are unique over every sales kind, so every bill of the day counts.
    QList<QSqlRecord> rows;
    if (!g.db().select(QStringLiteral("select code from show_name where date1=?"), {date}, &rows)) {
        g.error_db(QStringLiteral("show_name"));
        return false;
    }
    // With 007, 012 and 012x stored behind the prefix, the last is passed over and the result ends
    // in 013. With none stored it is 001, and after 999 comes 1000, since three digits are only
    // the least width.
    qint64 greatest = 0;
    for (const QSqlRecord& r : rows) {
        const QString code = r.value(0).toString();
        // The length test leaves at least one character for the tail; a number equal to the bare
        // prefix would otherwise count as all digits.
        if (code.size() <= prefix.size() || !code.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString tail = code.mid(prefix.size());
        // Twelve digits fit well into a qint64, so the conversion and the later + 1 cannot
        // overflow.
        bool digits = tail.size() <= 12;
        for (QChar c : tail)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits)
            greatest = qMax(greatest, tail.toLongLong());
    }
    *number = prefix + QStringLiteral("%1").arg(greatest + 1, 3, 10, QLatin1Char('0'));
    return true;
}

// ---- the slips ---------------------------------------------------------------------

bool loadSlip(TgrobalsForm& g, const QString& number, Slip* slip)
{
    *slip = Slip();
    plat::Db& db = g.db();
    // Everything is read from the stored bill, so a reprint shows the saved figures. The money
    // received and the change are not stored; printBitBtnClick adds them afterwards.
    QList<QSqlRecord> head;
    if (!companyName(g, &slip->company))
        return false;
    if (!db.select(QStringLiteral("select table1, wz_money from show_name where code=?"), {number}, &head)) {
        g.error_db(QStringLiteral("show_name"));
        return false;
    }
    // The number is bound twice below: once for the subquery that narrows the goods master to this
    // bill, and once for the bill's lines.
    QList<QSqlRecord> rows;
    // Each goods' name read once for the slip's goods (the largest, should
    // the master hold its code more than once).
    if (!db.select(QStringLiteral("select w.name, a.wz_code, a.wz_num, a.wz_money from show_all a left join (%1) w on w.fcode = %2 "
                                  "where a.code=? order by %3")
                       .arg(masters::largest(db, QStringLiteral("wzdm"), {QStringLiteral("name")},
                                             QStringLiteral("select x.wz_code from show_all x where x.code=?")),
                            masters::folded(db, QStringLiteral("a.wz_code")), schema::lineOrder(db, QStringLiteral("a"))),
                   {number, number}, &rows)) {
        g.error_db(QStringLiteral("show_all"));
        return false;
    }
    slip->number = number;
    // Cashier and time are those of the printing, so a reprint by someone else shows that person
    // and the present moment.
    slip->cashier = g.get_Operator();
    slip->printed = QDateTime::currentDateTime();
    double money = 0;
    for (const QSqlRecord& r : rows) {
        SlipLine l;
        // The left join keeps lines whose goods are not in the master; they have no name and show
        // their code.
        l.name = r.value(0).isNull() ? r.value(1).toString() : r.value(0).toString();
        l.quantity = num(r.value(2));
        l.money = num(r.value(3));
        // Lines without goods or quantity are skipped, by the same test with which prepareBill
        // adds up the receipt. Negative quantities stay in.
        if (r.value(1).toString().isEmpty() || l.quantity == 0)
            continue;
        slip->quantity += l.quantity;
        money += l.money;
        slip->lines.append(l);
    }
    // The stored total has precedence over the sum of the lines. A number without a header row
    // still gives a slip, with an empty counter and the sum rounded half to even, such as 0.125 to
    // 0.12.
    if (!head.isEmpty()) {
        slip->counter = head.first().value(0).toString();
        slip->total = num(head.first().value(1));
    } else {
        slip->total = money::roundHalfEven(money, 2);
    }
    return true;
}

// Covers the whole day's sales of three sub-kinds, whatever their department or counter, not only
// the bills of this till. Goods that are missing from the master or have no type gather under an
// empty category.
bool loadSummary(TgrobalsForm& g, const QDate& day, Summary* summary)
{
    *summary = Summary();
    summary->day = day;
    if (!companyName(g, &summary->company))
        return false;
    // Sales, cash sales and retail; weight bills (no sub-kind) bring goods in.
    QList<QSqlRecord> rows;
    // Each goods' category read once for the day's goods.
    plat::Db& db = g.db();
    // This condition goes into the statement twice, in the subquery for the goods master and in
    // the outer query. Its four values are therefore bound twice, and both places must call
    // show_all a.
    const QString sold = QStringLiteral("a.date1=? and a.type1 in (?,?,?)");
    const QVariantList soldBinds = {day, QStringLiteral("销售"), QStringLiteral("现款"), kRetail};
    if (!db.select(QStringLiteral("select wzdml, sum(wz_num), sum(wz_money) from "
                                  "(select coalesce(w.type,'') as wzdml, a.wz_num, a.wz_money from show_all a left join (%1) w "
                                  "on w.fcode = %2 where %3) x group by wzdml")
                       .arg(masters::largest(db, QStringLiteral("wzdm"), {QStringLiteral("type")},
                                             QStringLiteral("select a.wz_code from show_all a where ") + sold),
                            masters::folded(db, QStringLiteral("a.wz_code")), sold),
                   soldBinds + soldBinds, &rows)) {
        g.error_db(QStringLiteral("show_all"));
        return false;
    }
    double money = 0;
    for (const QSqlRecord& r : rows) {
        // Each category is rounded before it is added, so the total matches the printed lines: two
        // categories of 1.125 print as 1.12 each and total 2.24, not 2.25.
        SummaryLine l{r.value(0).toString(), num(r.value(1)), money::roundHalfEven(num(r.value(2)), 2)};
        summary->quantity += l.quantity;
        money += l.money;
        summary->lines.append(l);
    }
    // In the order of the categories' text, whatever the server's collation.
    std::sort(summary->lines.begin(), summary->lines.end(),
              [](const SummaryLine& a, const SummaryLine& b) { return a.category < b.category; });
    // The lines are whole cents already; this rounding removes the small binary remainder left by
    // adding them.
    summary->money = money::roundHalfEven(money, 2);
    return true;
}

// ---- the till ------------------------------------------------------------------------

RetailBill::RetailBill(TgrobalsForm& g) : BillForm(g, retail()) {}

// Acts only while a stored bill or an empty day is shown. A bill being entered stays as it is,
// which lets scan() call this for each piece of goods.
void RetailBill::openTill()
{
    if ((state() == State::Stored || state() == State::NotFound) && canEnter())
        appendBitBtnClick();
}

// The counter in the header can belong to a stored bill on screen or be a wrong text just typed;
// m_counter keeps the last valid one.
QString RetailBill::counter() const { return header().extra.value(counterColumn()).toString(); }

void RetailBill::editfirst()
{
    // The cashier's header stays over days and bills; only the number goes.
    const bill::Header kept = header();
    // This has to be a copy: header() refers to the very object that the base call below resets.
    BillForm::editfirst();
    header().department = kept.department;
    header().store = kept.store;
    header().partner = kept.partner;
    header().partnerCode = kept.partnerCode;
    // Only values that were present are carried over, so a box never filled keeps what the base
    // put there.
    for (const char* c : {"sk_lx", "sfk", "sk_source"})
        if (kept.extra.contains(col(c)))
            header().extra.insert(col(c), kept.extra.value(col(c)));
    // Taken from m_counter and not from the kept header, which may be that of a bill from another
    // counter.
    setCounter(m_counter);
}

void RetailBill::editfirst1()
{
    BillForm::editfirst1();
    // The money received belongs to one customer; left standing, it would give the next bill a
    // wrong change.
    m_received = 0;
}

bool RetailBill::tableEditChange(const QString& text)
{
    // The text goes into the header before it is tested, so the box shows what was typed.
    // m_counter changes only after both tests, and proposedNumber() gives no number while the
    // header holds a wrong counter.
    setCounter(text);
    if (!TgrobalsForm::isint(text)) {
        tell(QStringLiteral("请输入数字"));
        return false;
    }
    // Catches integers that do not fit a counter, such as 1234.
    if (!validCounter(text)) {
        tell(kCounterMessage);
        return false;
    }
    m_counter = text;
    // The counter is part of the number, so an open bill is numbered anew; a stored one keeps its
    // number.
    if (editable() && state() != State::Stored)
        header().number = proposedNumber();
    return true;
}

// The department's short code begins the number, so an open bill needs a new one. If none can be
// made, the number becomes empty and the old one does not linger.
void RetailBill::departmentChanged()
{
    if (editable() && state() != State::Stored)
        header().number = proposedNumber();
}

void RetailBill::inputDateChange(const QDate& day)
{
    daytoalldbfirst(day);
    // Set after the day is loaded, so the chosen entry date stands whatever that call does to the
    // header. prepareBill copies it into the receipt.
    header().inputDate = day;
}

// An empty result means that department or counter is not ready, or that the database failed; only
// the failure is reported.
QString RetailBill::proposedNumber()
{
    if (header().department.isEmpty() || !validCounter(counter()))
        return {};
    QString next;
    if (!nextRetailNumber(g(), header().department, counter(), header().date, &next)) {
        dbFailed();
        return {};
    }
    return next;
}

// The argument is not used. The counter has to be set first, because proposedNumber() reads it
// from the header.
QString RetailBill::appendNumber(const QString&)
{
    // A new bill is the till's own, whatever counter the bill shown had.
    setCounter(m_counter);
    return proposedNumber();
}

// Adds one piece of the scanned goods to the working lines and brings the total up to date.
// Unknown means nothing scanned or no such goods, Refused that the form takes no entry now, and
// Failed a database error that has been reported.
RetailBill::Scan RetailBill::scan(const QString& text)
{
    const QString scanned = text.trimmed();
    if (scanned.isEmpty())
        return Scan::Unknown;
    // A stored bill on screen: the scan starts the next customer's bill.
    openTill();
    if (!editable())
        return Scan::Refused;
    // A day opened without bills has no number yet.
    if (header().number.isEmpty())
        header().number = proposedNumber();
    // A refusal here ends the scan before any working line is touched.
    if (!cansave1(true))
        return Scan::Refused;
    plat::Db& db = g().db();
    // A goods code first, then a barcode.
    QList<QSqlRecord> goods;
    // The code takes precedence: if one goods' code equals another's barcode, the scan finds the
    // first.
    for (const char* by : {"code", "txm_code"}) {
        if (!db.select(QStringLiteral("select code, name, shape, units, ck_show, rate_show from wzdm where %1=?").arg(col(by)),
                       {scanned}, &goods)) {
            g().error_db(QStringLiteral("wzdm"));
            dbFailed();
            return Scan::Failed;
        }
        if (!goods.isEmpty())
            break;
    }
    if (goods.isEmpty())
        return Scan::Unknown;
    const QSqlRecord& gr = goods.first();
    // The master's code is used from here on, since the scan may have been a barcode and the lines
    // are matched by code.
    const QString code = gr.value(0).toString();
    const QString work = db.tableSql(workTable());
    // The goods' line, else a blank line to fill.
    QList<QSqlRecord> lines;
    if (!db.select(QStringLiteral("select a2, wz_code, wz_num, wz_price, rate from %1 where wz_code=? or coalesce(wz_code,'')='' "
                                  "order by a2")
                       .arg(work),
                   {code}, &lines)) {
        g().error_db(workTable());
        dbFailed();
        return Scan::Failed;
    }
    QString key, blank;
    // The discount comes from the goods' rate_show. Null or 0 there means none was set, so it
    // becomes 100, the full price; otherwise the line would cost nothing.
    double quantity = 1, price = num(gr.value(4)), discount = num(gr.value(5));
    if (discount == 0)
        discount = 100;
    // The search goes on past a blank line, because the goods' own line may come later. With a
    // blank line first and the goods second, the second is raised and the blank one stays; only
    // the first blank line is remembered.
    for (const QSqlRecord& l : lines) {
        if (l.value(1).toString() == code) {
            // One more; the line keeps its price and discount.
            key = l.value(0).toString();
            quantity = num(l.value(2)) + 1;
            price = num(l.value(3));
            discount = l.value(4).isNull() ? 100 : num(l.value(4));
            break;
        }
        if (blank.isEmpty())
            blank = l.value(0).toString();
    }
    // For a line of 2 at 10 with discount 90, one more scan gives a quantity of 3 and an amount of
    // 27.
    const double money = lineMoney(quantity, price, discount);
    bool ok;
    if (!key.isEmpty()) {
        ok = db.exec(QStringLiteral("update %1 set wz_num=?, wz_money=?, all_money=? where a2=?").arg(work), {quantity, money, money, key});
    } else {
        const QVariantMap values{{col("code"), header().number},      {col("wz_code"), code},
                                 {col("wz_name"), gr.value(1).toString()}, {col("wz_type"), gr.value(2).toString()},
                                 {col("wz_unit"), gr.value(3).toString()}, {col("wz_num"), quantity},
                                 {col("wz_price"), price},             {col("rate"), discount},
                                 {col("tax_rate"), 0.0},               {col("wz_money"), money},
                                 {col("tax_money"), 0.0},              {col("all_money"), money}};
        // insertLine hands back the new line's key; a blank line keeps its own. Either way key
        // names the line that was scanned.
        if (blank.isEmpty()) {
            ok = insertLine(values, &key);
        } else {
            key = blank;
            ok = updateLine(key, values);
        }
    }
    if (!ok) {
        g().error_db(workTable());
        dbFailed();
        return Scan::Failed;
    }
    // setQuantity and setDiscount work on the current line, so they now apply to the goods just
    // scanned.
    setCurrentLine(key);
    QVariant sum;
    // Summed anew from the working lines instead of adding the difference, so earlier changes of
    // quantity or discount are included.
    if (!db.scalar(QStringLiteral("select sum(wz_money) from %1").arg(work), {}, &sum)) {
        g().error_db(workTable());
        dbFailed();
        return Scan::Failed;
    }
    header().total = money::numberText(money::roundHalfEven(num(sum), 2));
    header().totalReadOnly = true;
    return Scan::Added;
}

// An empty text or a missing current line is refused without a message; anything else is left to
// setCell to judge.
bool RetailBill::setQuantity(const QString& text)
{
    if (text.trimmed().isEmpty() || currentLine().isEmpty())
        return false;
    return setCell(currentLine(), QStringLiteral("wz_num"), text);
}

bool RetailBill::setDiscount(const QString& text)
{
    if (text.trimmed().isEmpty() || currentLine().isEmpty())
        return false;
    return setCell(currentLine(), QStringLiteral("rate"), text);
}

// A text that is no number is reported and leaves the amount received before in place.
bool RetailBill::setReceived(const QString& text)
{
    double v = 0;
    if (!msg::typedNumber(text, QStringLiteral("请输入数字"), &v))
        return false;
    m_received = v;
    return true;
}

double RetailBill::total() const { return header().total.toDouble(); }

// 0 received stands for nothing typed and gives no change. Otherwise 50 for a bill of 37.50 gives
// 12.50, and too little money gives a negative figure.
double RetailBill::change() const { return m_received == 0 ? 0 : money::roundHalfEven(m_received - total(), 2); }

bool RetailBill::cardEntered(const QString& card)
{
    const QString c = card.trimmed();
    if (c.isEmpty())
        return false;
    return partnerBy(QStringLiteral("card"), c);
}

// Completes the bill for the save: the operator and the columns without a box, the stock test, a
// way to get another number, and the receipt. The last three are functions that the save calls
// later.
void RetailBill::prepareBill(bill::Bill& b)
{
    const QString op = g().get_Operator();
    b.header.insert(col("name1"), op);
    b.header.insert(col("input_name"), op);
    for (const char* c : {"explain", "check_code", "sk_name"})
        b.header.insert(col(c), QStringLiteral(""));
    b.header.insert(counterColumn(), counter());
    // Added up from the lines being saved and not from the total on screen, so the receipt agrees
    // with what is stored.
    double sum = 0;
    for (const QVariantMap& l : b.lines)
        if (!l.value(col("wz_code")).toString().isEmpty() && num(l.value(col("wz_num"))) != 0)
            sum += num(l.value(col("wz_money")));
    const double total = money::roundHalfEven(sum, 2);
    b.guard = bill::stockOutGuard(g(), b);

    // The functions below keep copies of these values, because they run after this method has
    // returned; only the TgrobalsForm is held by pointer and has to outlive the save.
    TgrobalsForm* gp = &g();
    const QString department = b.department, till = counter();
    const QDate date = b.date;
    // The number passed in is ignored and the day's bills are searched again; an empty result
    // tells of failure.
    b.renumber = [gp, department, till, date](const QString&) {
        QString next;
        return nextRetailNumber(*gp, department, till, date, &next) ? next : QString();
    };
    // The whole total received at once: one receipt row, when there is money.
    Receipt r;
    // The receipt is dated today while showDate keeps the bill's date; the two differ when a bill
    // is entered for another day.
    r.skDate = QDate::currentDate();
    r.total = total;
    r.skLx = header().extra.value(col("sk_lx")).toString();
    r.skSource = header().extra.value(col("sk_source")).toString();
    r.skCheck = QStringLiteral("");
    r.remark = QStringLiteral("");
    r.name1 = op;
    r.inputName = op;
    r.skType = header().extra.value(col("sfk")).toString();
    r.showDate = b.date;
    r.inputDate = header().inputDate;
    r.department = b.department;
    // A null customer code is turned into an empty text, so the receipt carries no null.
    r.xfdm = header().partnerCode.isNull() ? QStringLiteral("") : header().partnerCode;
    // The number comes in as an argument because renumber may have replaced the one on screen. A
    // total of 0 or less counts as success without a receipt.
    b.afterWrite = [gp, r](const QString& number) {
        if (r.total <= 0)
            return true;
        Receipt row = r;
        row.code = number;
        return writeReceipt(*gp, row);
    };
}

// By the time okBitBtnClick() returns, the screen already shows the next bill; the saved one can
// be reached through lastSave().
void RetailBill::afterSave()
{
    // Ready at once for the next customer with the same header.
    find_date(header().date);
    appendBitBtnClick();
}

// Prints the open bill after saving it, or reprints a stored one. A failed save prints nothing,
// while a failed print leaves the bill saved.
bool RetailBill::printBitBtnClick(const std::function<bool(const Slip&)>& print)
{
    QString number;
    double received = 0, change = 0;
    if (editable()) {
        // Has to be read before the save, since opening the next bill sets m_received back to 0.
        received = m_received;
        if (!okBitBtnClick())
            return false;
        number = lastSave().number;
        // Nothing received typed: no change either.
        change = received == 0 ? 0 : money::roundHalfEven(received - lastSave().total, 2);
    } else if (state() == State::Stored && !loadedNumber().isEmpty()) {
        // A reprint leaves received and change at 0, as neither is stored with the bill.
        number = loadedNumber();
    } else {
        tell(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    Slip slip;
    if (!loadSlip(g(), number, &slip))
        return dbFailed();
    slip.received = received;
    slip.change = change;
    if (print(slip))
        return true;
    tell(QStringLiteral("小票打印失败，本单已存盘，可在本单上重新打印"));
    // The bill stays on screen for its reprint.
    if (loadedNumber() != number) {
        // After a fresh save the screen holds the next, blank bill, so the saved one is looked up
        // by its number. On a reprint it is still shown and this is skipped.
        header().number = number;
        findBitBtnClick();
    }
    return false;
}

// Needs no bill on screen: the summary is for the day in the header and is read from stored lines,
// so a bill still being entered is not in it.
bool RetailBill::print1BitBtnClick(const std::function<bool(const Summary&)>& print)
{
    if (!canEnter())
        return false;
    Summary s;
    if (!loadSummary(g(), header().date, &s))
        return dbFailed();
    if (!print(s)) {
        tell(QStringLiteral("汇总小票打印失败"));
        return false;
    }
    return true;
}

}  // namespace sales
