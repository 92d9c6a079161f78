/*
 * Drives the entry of one day's other income or other expenses, with one code path for both. Two
 * Side descriptions supply the table, columns and captions, and config turns a Side into the
 * record editor's fields, checks and save hooks. Entry wraps that editor: picking a day sets the
 * scope, reloads the editor and reads the day's rows. After a move or a successful save,
 * watchNumber puts the date box back on the picked day and, for expenses, decides whether fields
 * and saving are open. Numbers are found by counting on until one is not stored; a number still
 * owed is asked for again before the next save or add.
 */
#include "settlement/other_money.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QDebug>

namespace other_money {

namespace {

Side makeIncome()
{
    Side s;
    s.table = QStringLiteral("zj2_in_all");
    s.amountColumn = QStringLiteral("in_money");
    s.amountLabel = QStringLiteral("收入金额");
    s.gridAmount = QStringLiteral("金额");
    s.badAmount = QStringLiteral("请输入正确的收入金额");
    s.caption = QStringLiteral("其他收入情况");
    s.form = QStringLiteral("Tzj2_inForm");
    s.rightsKey = QStringLiteral("zj2_in");
    // With this off, watchNumber stops after the date box, so m_saveOn and m_writable keep what
    // the last day change, add or move gave them.
    s.watchesNumber = false;
    s.printForm = QStringLiteral("Tzj2_inprintForm");
    s.printCaption = QStringLiteral("其它收入表");
    s.printTitle = QStringLiteral("其它收入单");
    s.queryForm = QStringLiteral("Tzj2_in_cxForm");
    s.queryCaption = QStringLiteral("其它收入情况查询");
    s.queryPrintForm = QStringLiteral("Tzj2_in_cxprintForm");
    s.queryPrintCaption = QStringLiteral("其它收入表");
    s.queryPrintTitle = QStringLiteral("其他收入单");
    s.totalCaption = QStringLiteral("合计收入");
    s.totalBox = QStringLiteral("all_inEdit");
    // This pair and the total pair above appear crosswise in makeExpense, so a renamed box or
    // caption has to change in both functions.
    s.otherCaption = QStringLiteral("合计支出");
    s.otherBox = QStringLiteral("all_outEdit");
    s.printTotal = QStringLiteral("收入合计：");
    s.totalLabel = QStringLiteral("all_in");
    s.borders = {0.11, 0.36, 0.55, 0.75, 0.88};
    return s;
}

Side makeExpense()
{
    Side s;
    s.table = QStringLiteral("zj2_out_all");
    s.amountColumn = QStringLiteral("out_money");
    s.amountLabel = QStringLiteral("支出金额");
    s.gridAmount = QStringLiteral("支出金额");
    s.badAmount = QStringLiteral("请输入正确的支出金额");
    s.caption = QStringLiteral("其他支出情况");
    s.form = QStringLiteral("Tzj2_outForm");
    s.rightsKey = QStringLiteral("zj2_out");
    // Here the stored state of the number in the box sets m_saveOn and m_writable afresh at every
    // watchNumber call of an operator who may change entries.
    s.watchesNumber = true;
    s.printForm = QStringLiteral("Tzj2_outprintForm");
    s.printCaption = QStringLiteral("其它支出表");
    s.printTitle = QStringLiteral("其它支出单");
    s.queryForm = QStringLiteral("Tzj2_out_cxForm");
    s.queryCaption = QStringLiteral("其它支出情况查询");
    s.queryPrintForm = QStringLiteral("Tzj2_out_cxprintForm");
    s.queryPrintCaption = QStringLiteral("其它支出表");
    s.queryPrintTitle = QStringLiteral("其他支出单");
    s.totalCaption = QStringLiteral("合计支出");
    s.totalBox = QStringLiteral("all_outEdit");
    s.otherCaption = QStringLiteral("合计收入");
    s.otherBox = QStringLiteral("all_inEdit");
    s.printTotal = QStringLiteral("支出合计：");
    s.totalLabel = QStringLiteral("all_out");
    s.borders = {0.11, 0.40, 0.59, 0.75, 0.88};
    return s;
}

// Two-digit month and day keep the text in ISO form, which the renumber hook in config parses
// back: 5 March 2024 becomes "2024-03-05".
QString dayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

const QString kCodeColumn = QString::fromLatin1(kCode);

}  // namespace

// Built on the first call and kept until the program ends. The renumber hook made by config holds
// a reference to its Side, so a Side passed there has to live at least as long as the Config.
const Side& incomeSide()
{
    static const Side s = makeIncome();
    return s;
}

const Side& expenseSide()
{
    static const Side s = makeExpense();
    return s;
}

recedit::Config config(const Side& side)
{
    using recedit::Check;
    using recedit::Field;
    recedit::Config c;
    c.table = side.table;
    c.keyColumn = kCodeColumn;
    c.rightsKey = side.rightsKey;
    const auto field = [](const char* column, const char* label, Field::Kind kind = Field::Text, const char* source = "") {
        Field f;
        f.column = QString::fromLatin1(column);
        f.label = QString::fromUtf8(label);
        f.kind = kind;
        f.source = QString::fromLatin1(source);
        return f;
    };
    // The helper takes plain character literals, while the amount's column and label are QStrings
    // that differ by side; they are filled in after the call.
    Field amount = field("", "", Field::Money);
    amount.column = side.amountColumn;
    amount.label = side.amountLabel;
    c.fields = {field(kDate, "日期:", Field::Date),
                field(kDepartment, "部门", Field::Text, "department.department"),
                field(kBrief, "摘要"),
                field(kCode, "单号"),
                amount,
                field(kHandler, "经手人", Field::Text, "name.name"),
                field(kRemarks, "备注")};
    // A copy for the lambdas below to capture by value, so the amount check and beforeStore do not
    // depend on the Side's lifetime.
    const QString amountColumn = side.amountColumn;
    Check repeat{Check::Unique, {kCodeColumn}, QStringLiteral("单号重复,请重新输入一个单号")};
    repeat.afterFailure = true;
    Check number{Check::Custom, {amountColumn}, side.badAmount};
    // An empty or blank amount passes, because beforeStore replaces it with "0"; other text has to
    // read as a number.
    number.test = [amountColumn](TgrobalsForm&, const recedit::Values& boxes, bool) {
        const QString text = boxes.value(amountColumn).trimmed();
        return text.isEmpty() || money::enteredAmount(text) == money::Entry::Number;
    };
    c.checks = {{Check::Required, {QString::fromLatin1(kDepartment)}, QStringLiteral("部门不能为空")},
                {Check::Required, {kCodeColumn}, QStringLiteral("单号不能为空")},
                {Check::Required, {QString::fromLatin1(kBrief)}, QStringLiteral("摘要不能为空")},
                repeat,
                number};
    c.stopAtFirstFailure = true;
    c.saveNeedsKey = false;
    c.writeOnce = true;
    // The scope is the day: Entry hands the picked date to setScope before it reloads the editor.
    c.scopeColumn = QString::fromLatin1(kDate);
    // An empty amount is stored as 0.
    c.beforeStore = [amountColumn](recedit::Values& boxes) {
        if (boxes.value(amountColumn).trimmed().isEmpty())
            boxes[amountColumn] = QStringLiteral("0");
    };
    c.renumber = [&side](TgrobalsForm& g, recedit::Values& boxes) {
        // The day matters only when the number in the box has no successor; proposedNumber then
        // starts from the day's first number.
        const QDate day = QDate::fromString(boxes.value(QString::fromLatin1(kDate)), Qt::ISODate);
        const QString next = proposedNumber(g, side, boxes.value(kCodeColumn), day);
        // Empty means that no free number was found or a lookup failed; the box then keeps its
        // number and the hook reports false.
        if (next.isEmpty())
            return false;
        boxes[kCodeColumn] = next;
        return true;
    };
    c.renumberedText = QStringLiteral("单号%1已被使用，本单已存为%2");
    return c;
}

// False covers both a number that is not stored and a failed lookup. A caller that must tell them
// apart passes `failed`, as firstFreeFrom does before it hands a number out.
bool numberStored(TgrobalsForm& g, const Side& side, const QString& number, bool* failed)
{
    const Lookup l = g.seek11(side.table, kCodeColumn, number);
    if (failed)
        *failed = l.failed();
    return bool(l);
}

namespace {

// Counts on from `number` while it is stored; empty when a lookup failed.
QString firstFreeFrom(TgrobalsForm& g, const Side& side, QString number)
{
    // The bound ends the search after 100000 stored numbers in a row. The result is then empty, as
    // it is when codenext has no further number to give.
    for (int i = 0; i < 100000 && !number.isEmpty(); ++i) {
        bool failed = false;
        if (!numberStored(g, side, number, &failed))
            return failed ? QString() : number;
        number = TgrobalsForm::codenext(number);
    }
    return QString();
}

}  // namespace

QString firstFreeNumber(TgrobalsForm& g, const Side& side, const QDate& day)
{
    return firstFreeFrom(g, side, TgrobalsForm::cac_codefirst1(day));
}

// Counting starts at the successor of `current`, so `current` itself is not tried first, even if
// it is free. Without a successor the search falls back to the day's first number.
QString proposedNumber(TgrobalsForm& g, const Side& side, const QString& current, const QDate& day)
{
    const QString next = TgrobalsForm::codenext(current);
    return next.isEmpty() ? firstFreeNumber(g, side, day) : firstFreeFrom(g, side, next);
}

// ---- the entry ------------------------------------------------------------------------------

Entry::Entry(TgrobalsForm& g, const Side& side)
    : m_side(side),
      m_editor(g, config(side)),
      m_owedNumber([this](const QString& current) { return proposedNumber(this->g(), m_side, current, day()); })
{
}

// m_saveOn alone is not enough: a day change and an add switch it on without asking for the right
// to change, so canChange is asked at each call.
bool Entry::saveEnabled() const { return canChange() && m_saveOn; }

bool Entry::writable() const { return canChange() && m_writable; }

bool Entry::readDay()
{
    plat::Db& db = g().db();
    const QString t = db.tableSql(m_side.table);
    const QString amount = db.columnSql(m_side.amountColumn);
    // Emptied first, so that a failed read leaves an empty list and not the rows of the day shown
    // before.
    m_rows = {};
    // The range is half open, so rows with a time of day still count: 5 March binds 5 and 6 March
    // and takes 5 March 23:59 but not 6 March 00:00. Rows without a number are left out.
    if (t.isEmpty() || amount.isEmpty() ||
        !db.select(QStringLiteral("select date1, department, brief, code1, %1, name1, remarks from %2 "
                                  "where code1 is not null and date1 >= ? and date1 < ? order by code1")
                       .arg(amount, t),
                   {day(), day().addDays(1)}, &m_rows)) {
        qWarning().noquote() << "database error on" << m_side.table << ":" << db.lastError();
        m_rows = {};
        plat::messageBox(msg::dbError());
        return false;
    }
    return true;
}

QString Entry::number() const { return plat::typedNumber(box(kCodeColumn)); }

void Entry::watchNumber()
{
    // The fields always stand on the picked day.
    m_editor.setBox(QString::fromLatin1(kDate), dayText(day()));
    if (!m_side.watchesNumber || !canChange())
        return;
    // A stored number closes both the fields and saving, and one not yet stored opens both, so
    // typing an existing expense number blocks the save until it is changed.
    const bool stored = numberStored(g(), m_side, number());
    m_saveOn = !stored;
    m_writable = !stored;
}

bool Entry::FormActivate()
{
    m_editor.setScope(QDate::currentDate());
    if (!m_editor.FormActivate())
        return false;
    // Opening the form takes the same path as picking today, so a day that cannot be read makes
    // this false too.
    return DateTimePicker1Change(QDate::currentDate());
}

bool Entry::DateTimePicker1Change(const QDate& picked)
{
    // A number owed to an entry of the day shown before is owed no more.
    m_owedNumber.drop();
    m_editor.setScope(picked);
    m_writable = true;
    m_saveOn = true;
    const bool ok = m_editor.reload() && readDay();
    // A day with entries shows its first; an empty day opens a new entry.
    if (m_editor.count() > 0) {
        m_editor.showIndex(0);
    } else {
        m_editor.editfirst();
        // After a failed read no number is proposed, as finding one needs further lookups.
        if (ok)
            m_editor.setBox(kCodeColumn, firstFreeNumber(g(), m_side, picked));
    }
    // Comes last because it judges the number that the branches above left in the box.
    watchNumber();
    return ok;
}

void Entry::setBox(const QString& column, const QString& text)
{
    // Goes straight to the editor, which does not update the flags; code here that sets the number
    // through m_editor has to call watchNumber itself.
    m_editor.setBox(column, text);
    if (column.compare(kCodeColumn, Qt::CaseInsensitive) == 0)
        watchNumber();
}

bool Entry::okBitBtnClick()
{
    // Has to precede the save: a new entry still waiting for its number has an empty box, which
    // the required check on 单号 refuses.
    proposeOwedNumber();
    if (!saveEnabled())
        return false;
    m_editor.setBox(QString::fromLatin1(kDate), dayText(day()));
    // 单号 is checked and stored without the blanks after it; a refused
    // save leaves it as typed.
    const QString typed = box(kCodeColumn);
    const QString taken = number();
    m_editor.setBox(kCodeColumn, taken);
    if (!m_editor.okBitBtnClick()) {
        // Stored, but not read back (the operator has been told): the day's
        // list stays as it was until "存盘" reads the entry back.
        if (m_editor.storedUnread())
            return false;
        // The typed text returns only while the box still holds the number set above; one put
        // there during the save, as by the renumber hook, is kept.
        if (box(kCodeColumn) == taken)
            m_editor.setBox(kCodeColumn, typed);
        return false;
    }
    // The entry is stored by now, so a failed reading of the list does not turn the result to
    // false.
    readDay();
    watchNumber();
    return true;
}

bool Entry::addBitBtnClick()
{
    if (!canChange())
        return false;
    // A number still owed first: the new entry counts on from it.
    proposeOwedNumber();
    // Taken before the editor opens the new entry, since the new number counts on from the one
    // shown until then.
    const QString current = number();
    m_editor.addBitBtnClick();
    const QString number = m_owedNumber.take(g().db(), current);
    if (number.isEmpty())
        plat::messageBox(msg::dbError());
    m_editor.setBox(kCodeColumn, number);
    // Moving to the first or a prior entry may have closed the fields; a new entry needs them
    // open.
    m_writable = true;
    m_saveOn = true;
    watchNumber();
    // The operator has read of the lost connection: it is made again, and
    // the number given now.
    proposeOwedNumber();
    return !box(kCodeColumn).isEmpty();
}

// Does nothing unless a number is owed, so saving and adding can call it every time. The
// connection is resumed first, because settling needs the database; settle also learns whether a
// new entry is still open with an empty number box.
void Entry::proposeOwedNumber()
{
    if (!m_owedNumber.owed())
        return;
    plat::Db& db = g().db();
    db.resume();
    // A number typed since keeps its own; another entry shown has its own.
    if (const auto number = m_owedNumber.settle(db, m_editor.adding() && box(kCodeColumn).isEmpty())) {
        m_editor.setBox(kCodeColumn, *number);
        watchNumber();
    }
}

void Entry::firstBitBtnClick()
{
    m_editor.firstBitBtnClick();
    // For income this lasts until another day is picked or an entry is added; for expenses
    // watchNumber decides again right after.
    m_writable = false;
    watchNumber();
}

void Entry::priorSpeedButtonClick()
{
    m_writable = false;
    if (m_rows.isEmpty())
        return;
    m_editor.priorSpeedButtonClick();
    watchNumber();
}

void Entry::nextBitBtnClick()
{
    if (m_rows.isEmpty())
        return;
    m_editor.nextBitBtnClick();
    watchNumber();
}

void Entry::lastBitBtnClick()
{
    if (m_rows.isEmpty())
        return;
    // Only a stored entry can be the last one: with three entries that is index 2. A new entry
    // being typed still moves to the last stored one.
    if (m_editor.showsStored() && m_editor.index() == m_editor.count() - 1) {
        plat::messageBox(QStringLiteral("这是最后一条记录"));
        return;
    }
    m_editor.lastBitBtnClick();
    watchNumber();
}

void Entry::DBGrid1CellClick(int row)
{
    // The grid's row serves as the editor's index, so both have to list the day's entries in the
    // same order.
    m_editor.showIndex(row);
    watchNumber();
}

// Prints only what is stored: a shown entry whose number is unchanged is shown afresh, and
// anything else is saved first, so a refused save also refuses the printing. `entry` is filled
// only when the result is true.
bool Entry::entryToPrint(recedit::Values* entry)
{
    if (m_rows.isEmpty() && !m_editor.adding()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    if (m_editor.showsStored() && number().compare(m_editor.currentKey(), Qt::CaseInsensitive) == 0) {
        // The stored entry as stored, whatever was typed over it.
        m_editor.showIndex(m_editor.index());
        watchNumber();
    } else if (!okBitBtnClick()) {
        return false;
    }
    *entry = m_editor.boxes();
    return true;
}

}  // namespace other_money
