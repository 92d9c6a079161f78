/*
 * Builds the bill kinds of the two settlement slips from their sides and runs the slip form on top
 * of BillForm. Choosing a party fills the list with its open bills; the user enters what is
 * settled now, and each entered amount becomes a stored row. Before a save, confirmSave() asks
 * about amounts above what is open, and the guard set by prepareBill() compares the listed open
 * amounts with the database again. If they have changed, saveRefused() rebuilds the list; after a
 * successful save, afterSave() shows the stored slip for printing or moves on to the next number.
 */
#include "settlement/slip.h"

#include "core/grobals.h"
#include "core/menu.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"
#include "platform/text.h"
#include "settlement/open_items.h"

#include <QSqlRecord>
#include <algorithm>

namespace settlement {

using bill::col;

namespace {

// Names a box that has no column in the slip table: it is missing from headerColumns, lives in the
// header's extra values and only steers which bills the list shows.
const QString kStatus = QStringLiteral("status");
const QString kRemark = QStringLiteral("remark");
// The payment type that makes a cheque number compulsory. The type box takes its items from
// sfk.sfk_name, so the rule works only while that table spells the type exactly like this.
const QString kCheque = QStringLiteral("支票");
const QString kListChanged = QStringLiteral("以下单据已有变动,请重新选择:");

// A list row with an amount of at least a cent: its bill, the amount, and
// the amount and the open amount the list showed in whole cents.
struct PaidNow {
    QString code;
    double amount = 0;
    // Amounts are compared in whole cents, because sums of doubles such as 0.1 + 0.2 do not equal
    // 0.3 exactly.
    qint64 cents = 0;
    qint64 openCents = 0;
};

// Both the overpayment question and the guard take their rows from here, so they judge the same
// set of bills.
QList<PaidNow> paidNow(const QList<billform::Line>& lines)
{
    QList<PaidNow> paid;
    for (const billform::Line& l : lines) {
        // An empty cell reads as 0 and drops out below; a negative amount such as -5.00 stays in.
        const double amount = l.value(col("sfk_money")).toDouble();
        if (money::cents(amount) != 0)
            paid.append({l.value(col("code")).toString(), amount, money::cents(amount), money::cents(l.value(col("unmoney")).toDouble())});
    }
    return paid;
}

bill::HeaderField box(const QString& column, const QString& label, bill::HeaderField::Box kind, bill::HeaderField::Source source,
                      int row, int at, const QString& required = QString(), const QString& sql = QString())
{
    bill::HeaderField f = bill::field(column, label, kind, source, row, at);
    f.required = required;
    f.sql = sql;
    return f;
}

// The list of a column's non-empty values in table order, repeats kept.
QString valuesOf(const QString& table, const QString& column)
{
    // Both uses of %2 get the column: sfk and sfk_name give "select sfk_name from sfk where
    // coalesce(sfk_name,'')<>''". Coalesce makes NULL fail the test like an empty text. The names
    // enter the SQL as they are, so pass fixed identifiers only.
    return QStringLiteral("select %2 from %1 where coalesce(%2,'')<>''").arg(table, column);
}

// Everything that differs between payment and receipt comes from the side; what is written out
// here holds for both.
bill::Kind makeKind(const Side& s)
{
    using Box = bill::HeaderField::Box;
    using Source = bill::HeaderField::Source;
    using bill::Check;
    bill::Kind k;
    k.headerTable = s.slipTable;
    // Header and lines share one table: a slip settling three bills is three rows, with the header
    // columns repeated on each.
    k.lineTable = s.slipTable;
    k.rightsKey = s.rightsKey;
    k.word = s.numberLabel;
    k.headerColumns = {s.kindColumn,   s.sourceColumn, s.checkColumn,   kRemark,       col("name1"),
                       col("input_name"), s.typeColumn, col("input_date"), col("department"), s.partnerColumn};
    k.lineDate = false;
    k.lineStore = false;
    k.rows.dateColumn = s.dateColumn;
    k.rows.amountColumn = s.amountColumn;
    // Pairs of stored column and list column. The list uses the same names on both sides, so
    // fk_money and sk_money both appear as sfk_money, and the form code needs no case for the
    // side.
    k.rows.lineColumns = {{col("all_money"), col("all_money")},
                          {s.amountColumn, col("sfk_money")},
                          {s.billColumn, col("code")},
                          {s.billDateColumn, col("date1")}};
    k.rows.amountWrong = s.amountWrong;
    k.stock = bill::StockRule::none();

    bill::FormSpec& c = k.form;
    c.formClass = s.formClass;
    c.caption = s.caption;
    c.templateTable = s.workTemplate;
    // The boxes in the order of their save checks; the places lay them out
    // in three columns.
    c.fields = {
        box(col("department"), s.departmentLabel, Box::DropDown, Source::Departments, 0, 6, s.departmentEmpty),
        box(col("name1"), QStringLiteral("经手人"), Box::DropDown, Source::Staff, 1, 6, QStringLiteral("经手人空，不能存盘")),
        box(col("code"), s.numberLabel, Box::Line, Source::None, 1, 0, s.numberEmpty),
        box(s.partnerColumn, s.partnerLabel, Box::Partner, Source::None, 1, 3, s.partnerMissing),
        box(s.kindColumn, s.kindLabel, Box::DropDown, Source::Sql, 3, 3, s.kindEmpty,
            valuesOf(col("base"), s.baseKindColumn)),
        box(s.typeColumn, s.typeLabel, Box::DropDown, Source::Sql, 2, 6, s.typeEmpty,
            valuesOf(col("sfk"), col("sfk_name"))),
        box(s.sourceColumn, s.sourceLabel, Box::DropDown, Source::Sql, 3, 0, s.sourceEmpty,
            valuesOf(col("sfk"), col("bank_name"))),
        box(col("date1"), QStringLiteral("日期"), Box::Date, Source::None, 0, 0),
        box(col("input_date"), QStringLiteral("录入日期"), Box::Date, Source::None, 0, 3),
        box(s.checkColumn, QStringLiteral("支票号"), Box::Line, Source::None, 2, 0),
        box(kStatus, QStringLiteral("收款状态"), Box::DropDown, Source::Fixed, 2, 3),
        box(kRemark, QStringLiteral("备注"), Box::Line, Source::None, 3, 6),
    };
    // Only the handler box can become quiet, and only on the side that asks for it.
    for (bill::HeaderField& f : c.fields)
        f.quiet = f.source == Source::Staff && s.quietHandler;
    // box() takes no fixed items, so the two choices of the status box are filled in afterwards,
    // found by the column name.
    for (bill::HeaderField& f : c.fields)
        if (f.column == kStatus)
            f.items = {s.settledOut, s.settledIn};
    // The checks run from the filled fields, so this must come after the list of boxes is
    // complete. The stored number, the cheque and the form of the number are appended behind them.
    c.checks = bill::requiredChecks(c.fields);
    c.checks << Check{Check::NumberStored, s.numberStored};
    Check cheque{Check::Custom, QStringLiteral("支票号空，不能存盘")};
    // The test below outlives this call; it captures copies of the two column names and not the
    // side.
    const QString type = s.typeColumn;
    const QString check = s.checkColumn;
    cheque.test = [type, check](billform::BillForm& b) {
        // True means the check passes: 现金 without a cheque number is fine, 支票 without one is not.
        return b.header().text(type) != kCheque || !b.header().text(check).isEmpty();
    };
    c.checks << cheque << Check{Check::NumberTooShort, s.numberShort, false} << Check{Check::NumberTail, s.numberTail, false};
    Check blank{Check::Custom, QStringLiteral("单号不能为空"), false};
    // Rejects a number that starts with a space. An empty number passes here, since at(0) needs at
    // least one character and emptiness is already covered by the box's required text.
    blank.test = [](billform::BillForm& b) { return b.header().number.isEmpty() || b.header().number.at(0) != u' '; };
    c.checks << blank;
    c.confirmSave = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
    c.noBills = s.noSlips;
    c.emptyNumber = s.numberLabel + QStringLiteral("不能为空");
    c.notFound = s.noSlips;

    c.columns = {
        {col("date1"), QStringLiteral("日期"), 10, true},
        {col("code"), QStringLiteral("单号"), 18, true},
        {col("all_money"), s.dueCaption, 0, true},
        {col("moneyed"), s.paidCaption, 0, true},
        {col("unmoney"), s.openCaption, 0, true},
        {col("sfk_money"), s.nowCaption},
    };
    c.partnerTable = s.partnerTable;
    c.partnerColumn = s.partnerColumn;
    c.partnerPicker = s.picker;
    // Lines that are not goods: no goods tools, no CSV file.
    c.goodsPicker.clear();
    c.barcode = false;
    c.gridPicker = false;
    c.codeLookup = false;
    c.blankAfterCode = false;
    c.addGoods = false;
    c.bomPicker.clear();
    c.csv = false;
    c.storeWritesCk = false;
    c.helpForm.clear();
    c.queryForm = s.queryForm;
    c.prints = {{QStringLiteral("打印(a4)"), s.printA4}, {QStringLiteral("打印(24x9)"), s.print9}, {QStringLiteral("打印(24x14)"), s.print14}};
    return k;
}

}  // namespace

const bill::Kind& paymentSlip()
{
    // registerKinds() passes the address of this object on, so it has to be a static that stays in
    // place and not a value returned anew.
    static const bill::Kind k = makeKind(paymentSide());
    return k;
}

const bill::Kind& receiptSlip()
{
    static const bill::Kind k = makeKind(receiptSide());
    return k;
}

// Decides by identity, not by content: a copy of the receipt side would get the payment kind.
const bill::Kind& slipKind(const Side& side) { return &side == &receiptSide() ? receiptSlip() : paymentSlip(); }

// Pairs of caption and column in display order. billLines() builds its select list from the same
// pairs and reads the results by position.
QList<std::pair<QString, QString>> billLinesGrid(const Side& side)
{
    // On sales lines all_money is 码洋 and wz_money is 实洋; on stock-in lines below it is the other
    // way round. Sales lines also show the discount and the goods class, stock-in lines the tax
    // rate.
    if (&side == &receiptSide())
        return {{QStringLiteral("图书代码"), col("wz_code")}, {QStringLiteral("图书名称"), col("wz_name")},
                {QStringLiteral("计量单位"), col("wz_unit")}, {QStringLiteral("价格"), col("wz_price")},
                {QStringLiteral("数量"), col("wz_num")},      {QStringLiteral("码洋"), col("all_money")},
                {QStringLiteral("折扣(%)"), col("rate")},     {QStringLiteral("实洋"), col("wz_money")},
                {QStringLiteral("备注"), col("remark")},      {QStringLiteral("商品类别"), col("wzdml")}};
    return {{QStringLiteral("图书代码"), col("wz_code")}, {QStringLiteral("图书名称"), col("wz_name")},
            {QStringLiteral("计量单位"), col("wz_unit")}, {QStringLiteral("单价"), col("wz_price")},
            {QStringLiteral("数量"), col("wz_num")},      {QStringLiteral("码洋"), col("wz_money")},
            {QStringLiteral("税率"), col("tax_rate")},    {QStringLiteral("实洋"), col("all_money")},
            {QStringLiteral("备注"), col("remark")}};
}

// ---- the slip ---------------------------------------------------------------------

SlipBill::SlipBill(TgrobalsForm& g, const Side& side) : BillForm(g, slipKind(side)), m_side(side) {}

// Puts the boxes back to their start values and leaves the slip number and the party alone. The
// default type is cash, so the cheque check passes until the user picks another type.
void SlipBill::editfirst()
{
    bill::Header& h = header();
    h.handler.clear();
    h.department.clear();
    h.extra.insert(m_side.checkColumn, QString());
    h.extra.insert(kRemark, QString());
    h.extra.insert(m_side.typeColumn, QStringLiteral("现金"));
    h.extra.insert(m_side.sourceColumn, QStringLiteral("现金—人民币"));
    h.extra.insert(m_side.kindColumn, m_side.defaultKind);
    h.extra.insert(kStatus, m_side.settledOut);
    editfirst1();
}

// Any text other than settledOut, an empty one included, keeps the settled bills in the list.
bool SlipBill::keepsSettled() const { return header().extra.value(kStatus).toString() != m_side.settledOut; }

// Rebuilds the list for the party now in the header. Amounts typed so far are lost, as the old
// lines are removed.
bool SlipBill::gfdmChange()
{
    if (!editable())
        return false;
    // The open bills are read before the old lines are cleared, so a failed read leaves the list
    // as it was.
    QList<OpenItem> items;
    if (!openItems(g(), m_side, header().partnerCode, keepsSettled(), &items))
        return dbFailed();
    if (!clearLines())
        return dbFailed();
    QList<QVariantMap> values;
    for (const OpenItem& i : std::as_const(items))
        values.append(QVariantMap{{col("date1"), i.date},
                                  {col("code"), i.code},
                                  {col("all_money"), i.due},
                                  {col("moneyed"), i.paid},
                                  {col("unmoney"), i.open}});
    QStringList keys;
    if (!insertLines(values, &keys))
        return dbFailed();
    // With no open bills, value(0) gives an empty key instead of reading past the end, and no line
    // is current.
    setCurrentLine(keys.value(0));
    return All_money11();
}

bool SlipBill::partnerNamed(const QString& name)
{
    if (!editable())
        return false;
    bill::Header& h = header();
    // Leaving the box with an unchanged name must not rebuild the list and drop typed amounts. A
    // name that still has no code is looked up again, because the party may not have been found
    // the first time.
    if (name == h.partner && (name.isEmpty() || !h.partnerCode.isEmpty()))
        return false;
    if (!name.isEmpty()) {
        bool failed = false;
        if (partnerByName(name, &failed))
            return true;
        // A failed lookup does not show that the name is unknown, so party and list stay
        // untouched.
        if (failed)
            return false;
    }
    // No party of that name (or none chosen among several): nothing open.
    h.partner = name;
    // The old code must go before gfdmChange() reads it, or the new name would be shown above the
    // former party's bills.
    h.partnerCode.clear();
    return gfdmChange();
}

// The flag stops a second rebuild if this is called again while gfdmChange() is still at work.
void SlipBill::partnerChosen()
{
    if (!m_rebuilding && editable()) {
        m_rebuilding = true;
        gfdmChange();
        m_rebuilding = false;
    }
}

// Fetches the goods lines of the bill on the current list line. No current line, or one without a
// bill number, gives an empty result and counts as success.
bool SlipBill::billLines(QList<QVariantMap>* lines)
{
    lines->clear();
    QString code;
    for (const billform::Line& l : this->lines())
        if (l.value(col("a2")).toString() == currentLine())
            code = l.value(col("code")).toString();
    if (code.isEmpty())
        return true;
    plat::Db& db = g().db();
    const QList<std::pair<QString, QString>> grid = billLinesGrid(m_side);
    // One expression per grid column in the same order, as the loop below matches value i to
    // grid[i]. wzdml gets a constant, so that the columns after and before it keep their
    // positions.
    QStringList select;
    for (const auto& [caption, column] : grid) {
        if (column == u"wz_name")
            select << QStringLiteral("w.name");
        else if (column == u"wz_unit")
            select << QStringLiteral("w.units");
        else if (column == u"wzdml")
            select << QStringLiteral("''");
        else
            select << QStringLiteral("l.") + db.columnSql(column);
    }
    QList<QSqlRecord> rows;
    // The left join keeps bill lines whose goods code is not in wzdm; their name and unit come
    // back NULL.
    if (!db.select(QStringLiteral("select %1 from %2 l left join wzdm w on w.code=l.wz_code where l.code=? order by %3")
                       .arg(select.join(u','), db.tableSql(m_side.billLineTable), schema::lineOrder(db, QStringLiteral("l"))),
                   {code}, &rows)) {
        g().error_db(m_side.billLineTable);
        return dbFailed();
    }
    for (const QSqlRecord& r : rows) {
        QVariantMap v;
        for (int i = 0; i < grid.size(); ++i)
            v.insert(grid[i].second, r.value(i));
        lines->append(v);
    }
    return true;
}

QString SlipBill::freeNumber(QString number)
{
    for (int i = 0; i < 100000 && !number.isEmpty(); ++i) {
        const Lookup l = g().seek11(m_side.slipTable, col("code"), number);
        // Failure is tested before found(), otherwise a lost connection could pass for a free
        // number.
        if (l.failed()) {
            dbFailed();
            return {};
        }
        if (!l.found())
            return number;
        number = TgrobalsForm::codenext(number);
    }
    return {};
}

void SlipBill::departmentBoxChange()
{
    // Only an empty number is filled in; one already typed or given survives a change of
    // department.
    if (!editable() || !header().number.isEmpty())
        return;
    header().number = freeNumber(g().cac_codefirst(header().department, header().date));
}

QString SlipBill::appendNumber(const QString& shown)
{
    // A number that ends in four digits counts on; any other gives the
    // department's first free number of the day.
    const QString next = shown.size() >= 4 && TgrobalsForm::isint(shown.right(4)) ? TgrobalsForm::codenext(shown)
                                                                                  : g().cac_codefirst(header().department, header().date);
    // The next number may have been stored in the meantime, so both ways end in the search for a
    // free one.
    return freeNumber(next);
}

void SlipBill::appendBitBtnClick()
{
    if (!canEnter())
        return;
    BillForm::appendBitBtnClick();
    // The number owed (the connection lost on the way): the open bills come
    // with it (owedNumberTaken()).
    if (!numberOwed())
        gfdmChange();
}

// Does the step appendBitBtnClick() left out while the number was still owed.
void SlipBill::owedNumberTaken() { gfdmChange(); }

void SlipBill::findBitBtnClick()
{
    // The typed number is normalised first and written back, so the lookup, the loading and a new
    // slip all use the same spelling.
    header().number = plat::typedNumber(header().number);
    const Lookup l = g().seek11(m_side.slipTable, col("code"), header().number);
    // Stops here on failure; going on would open a new slip under a number that may well be
    // stored.
    if (l.failed()) {
        dbFailed();
        return;
    }
    if (l.found()) {
        BillForm::findBitBtnClick();
        return;
    }
    // A number not stored: a new slip under it, its list empty.
    newBill(header().number);
}

bool SlipBill::confirmSave()
{
    QList<billform::Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    QStringList over;
    // The comparison follows the sign of the open amount. With 100.00 open, 120.00 is listed; with
    // -50.00 open, -60.00 is listed and -40.00 is not.
    for (const PaidNow& p : paidNow(ls))
        if (p.openCents >= 0 ? p.cents > p.openCents : p.cents < p.openCents)
            over << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(p.code, m_side.nowCaption, money::numberText(p.amount), m_side.openCaption,
                             money::numberText(double(p.openCents) / 100.0));
    // Exactly one question is asked: the usual one, or the list of exceeded bills in its place.
    // Exceeding is allowed once confirmed.
    if (over.isEmpty())
        return BillForm::confirmSave();
    return plat::confirm(QStringLiteral("以下单据%1超过%2:\n%3\n确定要存盘吗?").arg(m_side.nowCaption, m_side.openCaption, over.join(u'\n')),
                         msg::hintCaption(), plat::Cancel);
}

void SlipBill::prepareBill(bill::Bill& b)
{
    m_listChanged = false;
    // What the list showed open of each bill settled now.
    QList<billform::Line> ls;
    if (!readLines(&ls)) {
        // This method returns nothing, so a guard that refuses is how an unreadable list stops the
        // save.
        b.guard = [](QStringList*) { return false; };
        return;
    }
    QList<ListedItem> listed;
    for (const PaidNow& p : paidNow(ls))
        listed.append({p.code, p.openCents});
    // Party and listed amounts are copied into the guard, which runs later and must judge what the
    // user saw when saving.
    const QString partner = header().partnerCode;
    b.guard = [this, partner, listed](QStringList* problems) {
        QStringList changed;
        // Returning false without a problem text stands for a failed read; false with a text means
        // the bills have changed.
        if (!changedItems(g(), m_side, partner, listed, &changed))
            return false;
        if (changed.isEmpty())
            return true;
        // Tells saveRefused() that this refusal came from changed bills.
        m_listChanged = true;
        problems->append(kListChanged + u'\n' + changed.join(u'\n'));
        return false;
    };
}

void SlipBill::saveRefused()
{
    // Other refusals leave the list alone, so the user can correct the slip without typing the
    // amounts again.
    if (!m_listChanged)
        return;
    // Cleared before the rebuild, so one detected change leads to one rebuild.
    m_listChanged = false;
    gfdmChange();
}

void SlipBill::afterSave()
{
    // Taken first, because the calls below move the form on to another slip.
    const QString saved = lastSave().number;
    if (printing()) {
        // The slip just stored is what the print shows.
        tobill(saved);
        if (find_date(header().date))
            return;
        dbFailed();
        return;
    }
    // The defaults go in before newBill() opens the next slip; a receipt skips this and keeps its
    // entries.
    if (m_side.resetAfterSave)
        editfirst();
    newBill(saved);
    // newBill() was given the number just stored, which is only the starting point: after ...0012
    // the next free number, such as ...0013, replaces it.
    header().number = appendNumber(saved);
    if (!find_date(header().date))
        dbFailed();
}

bool SlipBill::afterLoad()
{
    // What every slip settled against each bill, this one's rows included,
    // and what stays open.
    QList<billform::Line> ls;
    if (!readLines(&ls))
        return false;
    QStringList keys;
    for (const billform::Line& l : std::as_const(ls))
        keys << l.value(col("code")).toString();
    QHash<QString, double> sums;
    if (!settledSums(g(), m_side, keys, &sums))
        return false;
    for (const billform::Line& l : std::as_const(ls)) {
        // settledSums() keys its result by folded code, so the lookup must fold as well or bills
        // in other letter case would seem unpaid.
        const QString folded = plat::foldCase(l.value(col("code")).toString());
        // A bill without a sum gets an empty cell, not 0. For the open amount the empty value
        // counts as 0, so the whole due amount stays open.
        const QVariant paid = sums.contains(folded) ? QVariant(sums.value(folded)) : QVariant();
        // Worked out in cents and turned back for display: 100.00 due with 30.00 settled leaves
        // 7000 cents, shown as 70.00.
        const qint64 open = openCents(l.value(col("all_money")).toDouble(), paid.toDouble());
        if (!updateLine(l.value(col("a2")).toString(), {{col("moneyed"), paid}, {col("unmoney"), double(open) / 100.0}}))
            return false;
    }
    return true;
}

void SlipBill::loadHeader(const QVariantMap& row)
{
    // Who wrote the stored slip (its printouts name it).
    header().inputName = row.value(col("input_name")).toString();
}

// Sorts a copy by bill date and number using billBefore(). The sort is stable, so rows that
// compare equal keep the order they were read in.
QList<QVariantMap> SlipBill::orderedRows(const QList<QVariantMap>& rows)
{
    QList<QVariantMap> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return billBefore(plat::toDate(a.value(col("date1"))), a.value(col("code")).toString(), plat::toDate(b.value(col("date1"))),
                          b.value(col("code")).toString());
    });
    return sorted;
}

// If no menu entry opens the query form, the button falls back to what BillForm does.
void SlipBill::seek_cxBitBtnClick()
{
    // The query opens as the menu opens it, with its rights.
    if (const menu::Entry* e = menu::entryOpening(m_side.queryForm))
        menu::open(g(), *e);
    else
        BillForm::seek_cxBitBtnClick();
}

}  // namespace settlement
