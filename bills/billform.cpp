#include "bills/billform.h"

#include "platform/text.h"
#include "bills/bill_csv.h"
#include "core/grobals.h"
#include "core/menu.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/pick_args.h"
#include "core/schema.h"
#include "core/hand_back.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"

#include <QHash>
#include <QSet>
#include <QSqlField>
#include <algorithm>
#include <utility>

namespace billform {

namespace {

const QString kGoodsTable = QStringLiteral("wzdm");
const QString kKey = QStringLiteral("a2");
const QString kEntry = QStringLiteral("录入");
const QString kQuery = QStringLiteral("查询");

// Columns the money rules write; the grid shows them read-only.
bool moneyColumn(const QString& c)
{
    return c == u"wz_money" || c == u"tax_money" || c == u"all_money";
}

bool numberColumn(const QString& c)
{
    return c == u"wz_num" || c == u"wz_price" || c == u"rate" || c == u"tax_rate" || c == u"jz_num" || c == u"kz_num" ||
           moneyColumn(c);
}

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A goods' discount percent for a new line: none or 0 is full price.
double goodsDiscount(const QVariant& v)
{
    const double d = number(v);
    return d == 0 ? 100.0 : d;
}

// A text that is never NULL: an unknown goods gets empty names.
QString text(const Lookup& l, const QString& column)
{
    const QString t = l.text(column);
    return t.isNull() ? QStringLiteral("") : t;
}

QString keyText(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// A row's values by lower-case column name.
QVariantMap byName(const QSqlRecord& r)
{
    QVariantMap v;
    for (int i = 0; i < r.count(); ++i)
        v.insert(r.fieldName(i).toLower(), r.value(i));
    return v;
}

// Rows per insert statement: within SQLite's 32766 bound values.
constexpr int kMaxValuesPerStatement = 30000;

}  // namespace

// ---- configuration --------------------------------------------------------------

Hooks& hooks(const QString& formClass)
{
    static QHash<QString, Hooks> all;
    return all[formClass];
}

// ---- the form ----------------------------------------------------------------------

BillForm::BillForm(TgrobalsForm& g, const bill::Kind& kind)
    : m_g(g), m_kind(kind), m_fields(bill::headerFields(kind)), m_header(kind)
{
    // A form opens on the first of the sub-kinds the operator chooses.
    if (m_kind.subKind.switchable())
        switchSubKind(m_kind.subKind.choices.first().value);
}

struct BillForm::Before {
    bill::Kind kind;  // the sub-kind chosen, and its captions
    QList<bill::HeaderField> fields;
    Header header;  // with the operator's boxes taken in
    // The header before the boxes were taken: what an action reads from
    // them as its request (the number for "查找单号", a date for its day,
    // an order to import) goes back with the bill.
    Header shown;
    State state = State::Blank;
    QString loaded;
    QStringList day;
    QDate knownDay;
    QSet<QString> knownNumbers;
    int position = -1;
    bool priceLocked = false;
    bool lockedStored = true;
    QString current;
    int nextKey = 1;
    QList<Line> lastRead;
    QList<TypedCell> unwritten;
    QSet<QString> keptAmounts;
    std::any own;
    quint64 session = 0;
    quint64 commits = 0;
};

BillForm::~BillForm() = default;

BillForm::Step::Step(BillForm& form, const std::function<void()>& collect)
    : m_action(std::make_unique<msg::Action>()), m_form(form)
{
    // A lost connection made again: the lines come back before the action.
    m_form.resume();
    const Header shown = m_form.m_header;
    if (collect)
        collect();
    m_form.proposeDueNumber();
    m_form.beginStep(shown);
}

BillForm::Step::~Step()
{
    m_form.endStep();
    // A message of the action let the operator go on: the connection, if it
    // was lost, is made again for the lines shown next.
    m_form.resume();
    m_form.proposeDueNumber();
}

void BillForm::beginStep(const Header& shown)
{
    if (m_steps++ > 0)
        return;
    m_onLoss = OnLoss::Restore;
    const plat::Db& db = m_g.db();
    m_before.reset(new Before{m_kind, m_fields, m_header, shown, m_state, m_loaded, m_day, m_knownDay, m_knownNumbers, m_position,
                              m_priceLocked, m_lockedStored, m_current, m_nextKey, m_lastRead, m_unwritten, m_keptAmounts,
                              ownState(), db.sessionNumber(), db.commitCount()});
}

void BillForm::endStep()
{
    if (--m_steps > 0 || !m_before)
        return;
    const std::unique_ptr<Before> before = std::move(m_before);
    const OnLoss onLoss = std::exchange(m_onLoss, OnLoss::Restore);
    const plat::Db& db = m_g.db();
    const bool lost = db.sessionEnd() == plat::SessionEnd::Lost || db.sessionNumber() != before->session;
    // A save that went through has settled the form itself (afterSave).
    if (!lost || db.commitCount() != before->commits)
        return;
    // Told once, whether or not a statement of the action told it (the
    // lines that go when a bill is discarded tell nothing).
    msg::tellFailure(msg::dbError());
    // Whatever the working table holds now, the form's lines are what it
    // shows: those the action left, or those from before it.
    m_rewrite = true;
    if (onLoss != OnLoss::Restore)
        return;
    m_kind = before->kind;
    m_fields = before->fields;
    m_header = before->header;
    m_header.number = before->shown.number;
    m_header.date = before->shown.date;
    m_header.orderCode = before->shown.orderCode;
    m_state = before->state;
    m_loaded = before->loaded;
    m_day = before->day;
    m_knownDay = before->knownDay;
    m_knownNumbers = before->knownNumbers;
    m_position = before->position;
    m_priceLocked = before->priceLocked;
    m_lockedStored = before->lockedStored;
    m_current = before->current;
    m_nextKey = before->nextKey;
    m_lastRead = before->lastRead;
    m_unwritten = before->unwritten;
    m_keptAmounts = before->keptAmounts;
    setOwnState(before->own);
}

QString BillForm::workTable() const { return m_work ? m_work->name() : QString(); }

bool BillForm::editable() const
{
    if (!m_canEnter)
        return false;
    switch (m_state) {
    case State::Blank:
    case State::New:
        return true;
    case State::Stored:
        return !m_lockedStored;
    case State::NotFound:
        return false;
    }
    return false;
}

bool BillForm::deleteBillEnabled() const
{
    if (m_state == State::NotFound)
        return m_canEnter && m_kind.form.deleteWhenNotFound;
    return editable();
}

void BillForm::tell(const QString& text)
{
    // After a save, once something failed, the messages that follow from
    // it (an empty day) are not the operator's news: the failure is told.
    if (m_afterCommit && m_g.db().failureCount() != m_failuresAtCommit) {
        qWarning().noquote() << "after the save failed, not told:" << text;
        return;
    }
    plat::messageBox(text);
}

bool BillForm::dbFailed()
{
    // After a save the failure is told once the work after it is done.
    if (!m_afterCommit)
        msg::tellFailure(msg::dbError());
    return false;
}

bool BillForm::saveFailed()
{
    // Nothing stored; the bill stays on screen as typed.
    if (!m_afterCommit)
        msg::tellFailure(msg::saveFailed(m_g.db()));
    return false;
}

bool BillForm::showForm(const QString& form, const QVariantMap& args)
{
    if (form.isEmpty() || !plat::forms().showModal(form, args)) {
        menu::notAvailable(form);
        return false;
    }
    return true;
}

// ---- opening, days and bills ---------------------------------------------------------

bool BillForm::FormActivate()
{
    const QString op = m_g.get_Operator();
    m_canEnter = op == msg::superUser();
    if (!m_canEnter) {
        const Lookup right = m_g.seek3(op, kind().rightsKey, kEntry);
        if (right.failed())
            dbFailed();
        m_canEnter = right.found();
    }
    m_work.reset();
    // Every opening starts on the first sub-kind the operator may choose.
    if (m_kind.subKind.switchable())
        switchSubKind(m_kind.subKind.choices.first().value);
    m_work = std::make_unique<WorkTable>(m_g, m_kind.form.templateTable);
    m_priceLocked = false;
    if (!m_work->ok() || (kind().rows.isSet() && !keyColumn()) || !clearLines())
        return dbFailed();
    Forminit();
    editfirst();
    return daytoalldbfirst(m_header.date);
}

bool BillForm::resume()
{
    if (!m_work || !m_work->ok())
        return true;
    switch (m_work->make(m_g, m_kind.form.templateTable)) {
    case WorkTable::Made::Standing:
        // A table that stands but does not hold the form's lines gets them
        // once statements run again.
        if (!m_rewrite || m_g.db().sessionEnd() != plat::SessionEnd::None)
            return true;
        if (!m_g.db_clear(workTable()))
            return dbFailed();
        break;
    case WorkTable::Made::Failed:
        return dbFailed();
    case WorkTable::Made::Anew:
        if (kind().rows.isSet() && !keyColumn())
            return dbFailed();
        break;
    }
    return rewriteLines() || dbFailed();
}

bool BillForm::rewriteLines()
{
    const QList<Line> kept = m_lastRead;
    if (!insertLines(kept, nullptr, true))
        return false;
    m_rewrite = false;
    // The cells typed while the connection was lost, as if typed now: their
    // goods looked up, their money computed.
    const QList<TypedCell> typed = std::exchange(m_unwritten, {});
    for (const TypedCell& c : typed) {
        QVariant taken;
        if (writeCell(c.key, c.column, c.value, &taken) == CellWrite::Failed)
            return false;
    }
    return true;
}

void BillForm::Forminit()
{
    m_header.date = QDate::currentDate();
    m_header.inputDate = QDate::currentDate();
}

void BillForm::editfirst()
{
    m_header.number.clear();
    m_header.handler.clear();
    m_header.store.clear();
    m_header.partner.clear();
    m_header.partnerCode.clear();
    m_header.explain.clear();
    m_header.department.clear();
    // The kind's own boxes too.
    for (const bill::HeaderField& f : m_fields)
        if (m_header.isExtra(f.column))
            m_header.extra.remove(f.column.toLower());
    editfirst1();
}

void BillForm::editfirst1()
{
    m_header.total = QStringLiteral("0");
    m_header.totalReadOnly = false;
    // A new bill has no quantity yet: its total box is empty.
    m_header.extra.remove(QStringLiteral("all_num"));
}

bool BillForm::keyColumn()
{
    // The template of a list whose rows are not goods may lack the row
    // key: the working table gets it.
    plat::Db& db = m_g.db();
    for (const plat::ColumnInfo& c : db.columns(workTable()))
        if (c.name.compare(kKey, Qt::CaseInsensitive) == 0)
            return true;
    if (!db.exec(QStringLiteral("alter table %1 add column a2 varchar(8)").arg(db.tableSql(workTable())), {})) {
        m_g.error_db(workTable());
        return false;
    }
    return true;
}

bool BillForm::find_date(const QDate& date)
{
    m_day.clear();
    m_position = -1;
    plat::Db& db = m_g.db();
    QList<QSqlRecord> rows;
    // Kinds with sub-kinds: the day of the form's sub-kind.
    const bill::SubKind& sub = kind().subKind;
    const QString where = !sub.narrows()  ? QString()
                          : sub.unmarked ? QStringLiteral(" and coalesce(%1,'')=''").arg(db.columnSql(sub.column))
                                         : QStringLiteral(" and %1=?").arg(db.columnSql(sub.column));
    QVariantList binds = {date};
    if (sub.isSet())
        binds << sub.value;
    if (!db.select(QStringLiteral("select distinct code from %1 where %2=?%3 order by code")
                       .arg(db.tableSql(kind().headerTable), db.columnSql(kind().dateColumn()), where),
                   binds, &rows)) {
        m_g.error_db(kind().headerTable);
        return false;
    }
    for (const QSqlRecord& r : rows)
        m_day.append(r.value(0).toString());
    // The numbers the day holds in the whole table (every sub-kind): a
    // number stored under that day later was taken meanwhile.
    m_knownDay = date;
    m_knownNumbers.clear();
    if (sub.narrows() && !db.select(QStringLiteral("select distinct code from %1 where %2=?")
                                        .arg(db.tableSql(kind().headerTable), db.columnSql(kind().dateColumn())),
                                    {date}, &rows)) {
        m_g.error_db(kind().headerTable);
        m_knownDay = QDate();
        return false;
    }
    for (const QSqlRecord& r : rows)
        m_knownNumbers.insert(plat::foldCase(r.value(0).toString()));
    // The day's bills in number order: ...9999 before ...10000.
    std::sort(m_day.begin(), m_day.end(), &TgrobalsForm::numberBefore);
    if (!m_day.isEmpty())
        m_position = 0;
    return true;
}

bool BillForm::daytoalldbfirst(const QDate& date)
{
    editfirst();
    // The day shown keeps its date; the entry date is today's.
    m_header.date = date;
    m_header.inputDate = QDate::currentDate();
    clearLines();
    if (!find_date(date))
        return dbFailed();
    if (m_day.isEmpty()) {
        m_loaded.clear();
        m_lockedStored = false;
        setState(State::Blank);
        if (m_kind.form.blankDayNumbered) {
            const QString first = m_g.cac_codefirst(m_header.department, date);
            m_header.number = first.isEmpty() ? first : m_kind.numberPrefix + first;
        }
        // Lines that are not goods start empty.
        QString key;
        if (!kind().rows.isSet() && !insertBlankLine(&key))
            return dbFailed();
        m_current = key;
        return All_money11();
    }
    m_header.number = m_day.first();
    if (m_header.number.isEmpty()) {
        tell(m_kind.form.emptyNumber);
        return false;
    }
    return tobill(m_header.number) && All_money11();
}

bool BillForm::tobill(QString number)
{
    clearLines();
    editfirst();
    m_header.number = number;
    m_current.clear();
    const Lookup stored = storedHeader(number);
    if (stored.failed())
        return dbFailed();
    // A number of another sub-kind is not this form's bill: its lines stay.
    if ((stored.found() || !kind().subKind.narrows()) && !loadLines(number))
        return dbFailed();
    if (!stored.found()) {
        // Not stored: a new bill under this number.
        m_loaded.clear();
        m_lockedStored = false;
        setState(State::New);
    } else {
        const QVariantMap row = byName(stored.rows.first());
        m_header.inputDate = plat::toDate(row.value(QStringLiteral("input_date")));
        m_header.date = plat::toDate(row.value(kind().dateColumn().toLower()));
        // The kind's own boxes as stored.
        for (const bill::HeaderField& f : m_fields) {
            const QString c = f.column.toLower();
            if (row.contains(c) && m_header.isExtra(c))
                m_header.extra.insert(c, f.box == bill::HeaderField::Box::Date ? QVariant(plat::toDate(row.value(c)))
                                                                               : QVariant(row.value(c).toString()));
        }
        if (!m_kind.form.partnerColumn.isEmpty()) {
            m_header.setValue(m_kind.form.partnerColumn, row.value(m_kind.form.partnerColumn).toString());
            const Lookup partner = m_g.seek11(m_kind.form.partnerTable, QStringLiteral("code"), m_header.partnerCode);
            if (partner.failed())
                return dbFailed();
            m_header.partner = partner.text(QStringLiteral("unitname"));
        }
        for (const char* c : {"code", "name1", "store", "explain", "department"})
            m_header.setValue(QLatin1String(c), row.value(QLatin1String(c)).toString());
        loadHeader(row);
        m_loaded = m_header.number;
        m_lockedStored = storedLocked(row);
        setState(State::Stored);
    }
    if (kind().rows.isSet()) {
        // Lines that are not goods: no names, no blank line.
        QList<Line> ls;
        if (!afterLoad() || !readLines(&ls))
            return dbFailed();
        m_current = ls.isEmpty() ? QString() : ls.first().value(kKey).toString();
        return All_money11();
    }
    if (!m_g.towzdm(workTable(), QStringLiteral("wz_code")))
        return dbFailed();
    QList<Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    if (ls.isEmpty()) {
        QString key;
        if (!insertBlankLine(&key))
            return dbFailed();
        m_current = key;
        return All_money11();
    }
    m_current = ls.first().value(kKey).toString();
    return true;
}

void BillForm::showOtherKind(const QString& number)
{
    clearLines();
    editfirst();
    m_current.clear();
    m_header.number = number;
    if (!loadLines(number) || !m_g.towzdm(workTable(), QStringLiteral("wz_code"))) {
        dbFailed();
        return;
    }
    m_loaded = number;
    m_lockedStored = true;
    setState(State::Stored);
    QList<Line> ls;
    if (readLines(&ls) && !ls.isEmpty())
        m_current = ls.first().value(kKey).toString();
    All_money11();
}

Lookup BillForm::storedHeader(const QString& number)
{
    const bill::SubKind& sub = kind().subKind;
    if (sub.isSet())
        return m_g.seek22(kind().headerTable, QStringLiteral("code"), number, sub.column, sub.value);
    Lookup l = m_g.seek11(kind().headerTable, QStringLiteral("code"), number);
    if (sub.unmarked && l.found()) {
        // Only the rows without a sub-kind are the kind's bills.
        QList<QSqlRecord> own;
        for (const QSqlRecord& r : l.rows)
            if (r.value(sub.column).toString().isEmpty())
                own.append(r);
        l.rows = own;
        if (own.isEmpty())
            l.state = Lookup::NotFound;
    }
    return l;
}

bool BillForm::loadLines(const QString& number)
{
    if (kind().rows.isSet()) {
        // The bill's rows, each a line of its working columns.
        plat::Db& db = m_g.db();
        QStringList cols;
        for (const auto& [column, working] : kind().rows.lineColumns)
            cols << db.columnSql(column);
        QList<QSqlRecord> rows;
        if (!db.select(QStringLiteral("select %1 from %2 where code=?").arg(cols.join(u','), db.tableSql(kind().lineTable)), {number},
                       &rows)) {
            m_g.error_db(kind().lineTable);
            return false;
        }
        QList<QVariantMap> values;
        for (const QSqlRecord& r : rows) {
            QVariantMap v;
            for (int i = 0; i < kind().rows.lineColumns.size(); ++i)
                v.insert(kind().rows.lineColumns[i].second, r.value(i));
            values.append(v);
        }
        return insertLines(orderedRows(values));
    }
    // The stored columns of a line that the kind's line table has (a
    // return's lines hold one amount, no tax or total).
    QStringList cols = {QStringLiteral("code")};
    for (const char* c : {"wz_code", "wz_num", "wz_price", "rate", "tax_rate", "remark", "wz_money", "tax_money", "all_money",
                          "jz_num", "kz_num"})
        if (kind().lineColumns.contains(QLatin1String(c)))
            cols << QString::fromLatin1(c);
    QList<QVariantMap> values;
    return readStoredLines(kind().lineTable, cols, number, &values) && insertLines(values);
}

bool BillForm::readStoredLines(const QString& lineTable, const QStringList& columns, const QString& number,
                               QList<QVariantMap>* values)
{
    values->clear();
    plat::Db& db = m_g.db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select %1 from %2 where code=? order by %3")
                       .arg(columns.join(u','), db.tableSql(lineTable), schema::lineOrder(db)),
                   {number}, &rows)) {
        m_g.error_db(lineTable);
        return false;
    }
    for (const QSqlRecord& r : rows)
        values->append(byName(r));
    return true;
}

bool BillForm::replaceLines(const QList<QVariantMap>& values)
{
    QStringList keys;
    if (!clearLines() || !insertLines(values, &keys) || !m_g.towzdm(workTable(), QStringLiteral("wz_code")))
        return false;
    if (keys.isEmpty()) {
        QString key;
        if (!insertBlankLine(&key))
            return false;
        keys << key;
    }
    m_current = keys.first();
    return true;
}

void BillForm::showAt(int position)
{
    m_position = position;
    m_header.number = m_day.value(position);
    tobill(m_header.number);
}

void BillForm::firstBitBtnClick()
{
    daytoalldbfirst(m_header.date);
    All_money11();
}

void BillForm::priorSpeedButtonClick()
{
    if (m_day.isEmpty()) {
        tell(QStringLiteral("这是第一张单"));
        return;
    }
    int position = m_position;
    if (position < 1)
        tell(QStringLiteral("这是第一张单"));
    else
        --position;
    showAt(qMax(0, position));
    All_money11();
}

void BillForm::nextBitBtnClick()
{
    if (m_day.isEmpty()) {
        tell(m_kind.form.noBills);
        return;
    }
    if (m_position >= m_day.size() - 1) {
        tell(QStringLiteral("这是最后一张单"));
        return;
    }
    showAt(m_position + 1);
    All_money11();
}

void BillForm::lastBitBtnClick()
{
    if (m_day.isEmpty())
        tell(m_kind.form.noBills);
    else
        showAt(int(m_day.size()) - 1);
    All_money11();
}

void BillForm::DateTimePicker1Change()
{
    daytoalldbfirst(m_header.date);
    All_money11();
}

bool BillForm::switchSubKind(const QString& value)
{
    bill::SubKind& sub = m_kind.subKind;
    const auto chosen = std::find_if(sub.choices.cbegin(), sub.choices.cend(),
                                     [&value](const bill::SubKind::Choice& c) { return c.value == value; });
    if (chosen == sub.choices.cend())
        return false;
    sub.value = chosen->value;
    bill::FormSpec& f = m_kind.form;
    if (!chosen->dateLabel.isEmpty())
        f.dateLabel = chosen->dateLabel;
    if (!chosen->numberLabel.isEmpty())
        f.numberLabel = chosen->numberLabel;
    if (!chosen->emptyNumber.isEmpty())
        f.emptyNumber = chosen->emptyNumber;
    if (!chosen->notFound.isEmpty())
        f.notFound = chosen->notFound;
    if (!chosen->print.isEmpty())
        f.prints = {{QStringLiteral("打印"), chosen->print}};
    for (bill::HeaderField& h : m_fields) {
        if (h.column == u"date1" && !chosen->dateLabel.isEmpty())
            h.label = chosen->dateLabel;
        else if (h.column == u"code" && !chosen->numberLabel.isEmpty())
            h.label = chosen->numberLabel;
    }
    // Before the opening there is no bill to discard.
    if (!m_work)
        return true;
    // The bill on screen goes; today's bills of the sub-kind chosen.
    clearLines();
    editfirst();
    Forminit();
    daytoalldbfirst(m_header.date);
    All_money11();
    return true;
}

void BillForm::findBitBtnClick()
{
    m_header.number = plat::typedNumber(m_header.number);
    const QString number = m_header.number;
    const Lookup l = storedHeader(number);
    if (l.failed()) {
        dbFailed();
        return;
    }
    if (l.found()) {
        if (!tobill(number))
            return;
        // Navigation goes on over the day of the bill found.
        if (find_date(m_header.date))
            m_position = qMax(0, int(m_day.indexOf(m_header.number)));
        All_money11();
        return;
    }
    // A bill of another kind sharing the tables: its lines, read-only.
    // Sub-kinds the operator switches are not shown across: the number is
    // not one of the sub-kind chosen.
    if (kind().subKind.narrows() && !kind().subKind.switchable()) {
        const Lookup other = m_g.seek11(kind().headerTable, QStringLiteral("code"), number);
        if (other.failed()) {
            dbFailed();
            return;
        }
        if (other.found()) {
            showOtherKind(other.text(QStringLiteral("code")));
            return;
        }
    }
    setState(State::NotFound);
    m_loaded.clear();
    editfirst();
    clearLines();
    m_current.clear();
    tell(m_kind.form.notFound);
}

// ---- header boxes ----------------------------------------------------------------------

void BillForm::departmentBoxChange()
{
    if (!editable())
        return;
    const QString first = m_g.cac_codefirst(m_header.department, m_header.date);
    m_header.number = first.isEmpty() ? first : m_kind.numberPrefix + first;
}

bool BillForm::dropDownItems(const QString& column, QStringList* items)
{
    items->clear();
    const bill::HeaderField* f = bill::findField(m_fields, column);
    if (!f)
        return false;
    using Source = bill::HeaderField::Source;
    switch (f->source) {
    case Source::None:
        return false;
    case Source::Departments:
        if (!m_g.select11(QStringLiteral("department"), QStringLiteral("department"), items))
            return dbFailed();
        return true;
    case Source::Stores:
        if (!m_g.select11(QStringLiteral("ck"), QStringLiteral("storename"), items))
            return dbFailed();
        return true;
    case Source::Staff:
        // An empty department has been answered with "请先选择部门", unless the box is quiet.
        if (m_header.department.isEmpty()) {
            if (!f->quiet)
                m_g.get_department_name(m_header.department, items);
            return false;
        }
        if (!m_g.get_department_name(m_header.department, items))
            return dbFailed();
        return true;
    case Source::Fixed:
        *items = f->items;
        return true;
    case Source::Sql: {
        QList<QSqlRecord> rows;
        if (!m_g.db().select(f->sql, {}, &rows)) {
            m_g.error_db(kind().headerTable);
            return dbFailed();
        }
        for (const QSqlRecord& r : rows)
            items->append(r.value(0).toString());
        return true;
    }
    }
    return false;
}

bool BillForm::departmentBoxEnter(QStringList* items) { return dropDownItems(QStringLiteral("department"), items); }

bool BillForm::storeBoxEnter(QStringList* items) { return dropDownItems(QStringLiteral("store"), items); }

bool BillForm::name1BoxEnter(QStringList* items) { return dropDownItems(QStringLiteral("name1"), items); }

void BillForm::storeBoxChange()
{
    if (m_kind.form.storeWritesCk)
        plat::writeLines(plat::workFile(QStringLiteral("ck.txt")), {m_header.store});
}

void BillForm::partnerBitBtnClick()
{
    if (!editable() || m_kind.form.partnerColumn.isEmpty())
        return;
    pickPartner({});
}

bool BillForm::pickPartner(const QVariantMap& args)
{
    picker::clearHandBack();
    if (!showForm(m_kind.form.partnerPicker, args))
        return false;
    const QStringList codes = picker::readHandBack();
    if (codes.isEmpty() || codes.first().trimmed().isEmpty())
        return false;  // nothing chosen: the box keeps its text
    return partnerBy(QStringLiteral("code"), codes.first().trimmed());
}

bool BillForm::partnerByName(const QString& name, bool* failed)
{
    const QString unitname = QStringLiteral("unitname");
    const Lookup l = m_g.seekName(m_kind.form.partnerTable, unitname, name);
    if (failed)
        *failed = l.failed();
    if (l.failed())
        return dbFailed();
    if (!l.found())
        return false;
    if (l.count() == 1)
        return partnerBy(QStringLiteral("code"), l.text(QStringLiteral("code")));
    // Names that differ only in letter case: the operator says which.
    return pickPartner(pick::only(unitname, name));
}

bool BillForm::partnerBy(const QString& column, const QString& value)
{
    const Lookup l = m_g.seek11(m_kind.form.partnerTable, column, value);
    if (l.failed())
        return dbFailed();
    if (!l.found())
        return false;
    // The bill stores the partner's code; the name is only shown.
    m_header.partnerCode = l.text(QStringLiteral("code"));
    m_header.partner = l.text(QStringLiteral("unitname"));
    partnerChosen();
    return true;
}

bool BillForm::partnerCodeChange(const QString& text)
{
    const QString code = text.trimmed();
    if (!editable() || code.isEmpty() || m_kind.form.partnerColumn.isEmpty())
        return false;
    return partnerBy(QStringLiteral("code"), code);
}

void BillForm::appendBitBtnClick()
{
    if (!m_canEnter)
        return;
    m_onLoss = OnLoss::Discard;
    newBill(m_header.number);
    numberNewBill();
}

void BillForm::numberNewBill()
{
    // The connection lost on the way: the new bill gets its number once it
    // is back, as the click would have given it.
    m_header.number = m_numberDue.take(m_g.db(), m_header.number);
}

void BillForm::proposeDueNumber()
{
    if (m_steps > 0)
        return;
    // Only a new bill still without a number: one typed or shown since
    // keeps its own.
    const auto number = m_numberDue.settle(m_g.db(), m_state == State::New && m_header.number.isEmpty());
    if (!number)
        return;
    m_header.number = *number;
    if (!number->isEmpty())
        owedNumberTaken();
}

void BillForm::newBill(const QString& number)
{
    editfirst1();
    m_loaded.clear();
    m_lockedStored = false;
    setState(State::New);
    clearLines();
    m_current.clear();
    m_header.number = number;
}

QString BillForm::appendNumber(const QString& shown)
{
    if (m_header.department.isEmpty())
        return shown;
    QString next;
    if (!m_g.codenext_table(kind().headerTable, m_header.department, m_header.date, &next, kind().subKind.numberingColumn(),
                            kind().subKind.value, kind().dateColumn()))
        dbFailed();
    return next;
}

bool BillForm::storedOnScreen() const
{
    return m_state == State::Stored && !m_loaded.isEmpty() && m_header.number.compare(m_loaded, Qt::CaseInsensitive) == 0;
}

bool BillForm::deleteBitBtn1Click()
{
    if (!deleteBillEnabled())
        return false;
    if (!msg::askDelete())
        return false;
    m_onLoss = OnLoss::Discard;
    if (m_kind.form.storedRewritable && !kind().stock.movesStock() && storedOnScreen()) {
        // A kind that moves no stock: the stored bill on screen goes, header
        // and lines together.
        plat::Db& db = m_g.db();
        plat::Transaction tx(db);
        if (!tx.ok() || !db.exec(QStringLiteral("delete from %1 where code=?").arg(db.tableSql(kind().lineTable)), {m_loaded}) ||
            !db.exec(QStringLiteral("delete from %1 where code=?").arg(db.tableSql(kind().headerTable)), {m_loaded}) ||
            !tx.commit()) {
            m_g.error_db(kind().headerTable);
            return dbFailed();
        }
        m_loaded.clear();
    }
    // Only the bill on screen goes; what is stored stays.
    clearLines();
    editfirst();
    return daytoalldbfirst(m_header.date);
}

void BillForm::loadHeader(const QVariantMap&) {}

bool BillForm::afterLoad() { return true; }

QList<QVariantMap> BillForm::orderedRows(const QList<QVariantMap>& rows) { return rows; }

void BillForm::partnerChosen() {}

bool BillForm::storedLocked(const QVariantMap&) { return true; }

// ---- saving ----------------------------------------------------------------------------

bool BillForm::okBitBtnClick()
{
    if (!okEnabled())
        return false;
    // A save cut short stores nothing and changes nothing of the bill.
    m_onLoss = OnLoss::Keep;
    m_header.number = plat::typedNumber(m_header.number);
    const QString nothing = m_kind.form.nothingToSave;
    if (!kind().rows.isSet() && !m_g.can_save(workTable())) {
        // A session that has ended read no lines at all.
        if (m_g.db().sessionEnd() != plat::SessionEnd::None)
            return saveFailed();
        tell(nothing);
        return false;
    }
    // At least one line that will be stored: a goods and a quantity (goods
    // not in the goods master are named by the save); lines that are not
    // goods, an amount of at least a cent.
    plat::Db& db = m_g.db();
    QVariant n;
    if (kind().rows.isSet()) {
        QList<Line> ls;
        if (!readLines(&ls))
            return saveFailed();
        const QString amount = kind().rows.workingAmount();
        n = int(std::count_if(ls.cbegin(), ls.cend(), [&amount](const Line& l) { return money::cents(number(l.value(amount))) != 0; }));
    } else if (!db.scalar(QStringLiteral("select count(*) from %1 where coalesce(wz_num,0)<>0 and coalesce(wz_code,'')<>''")
                              .arg(db.tableSql(workTable())),
                          {}, &n))
        return saveFailed();
    if (n.toInt() == 0) {
        tell(nothing);
        return false;
    }
    if (!cansave1() || !extraChecks())
        return false;
    if (!confirmSave())
        return false;
    const QString asked = m_header.number;
    const bill::Saved s = ok1();
    if (!s.ok && !s.refused.isEmpty()) {
        for (const QString& problem : s.refused)
            tell(problem);
        saveRefused();
        return false;
    }
    if (!s.ok)
        return saveFailed();
    if (s.renumbered)
        tell(QStringLiteral("%1%2已被使用，本单已存为%3").arg(kind().word, asked, s.number));
    // The bill is stored.  What follows (the bill shown again, the next
    // number) may fail, the connection lost or the server's disk full:
    // that is told as what it is, and the stored bill stays on screen,
    // read-only, so that nothing is booked twice.
    const Header saved = m_header;
    const QList<Line> savedLines = m_lastRead;  // as ok1 read and stored them
    m_failuresAtCommit = db.failureCount();
    const quint64 session = db.sessionNumber();
    m_afterCommit = true;
    afterSave();
    m_afterCommit = false;
    if (db.failureCount() != m_failuresAtCommit || db.sessionNumber() != session ||
        db.sessionEnd() != plat::SessionEnd::None) {
        showSaved(saved, savedLines);
        msg::tellFailure(msg::storedBut(kind().word + s.number, msg::afterCommitCause(db)));
    }
    return true;
}

void BillForm::showSaved(const Header& header, const QList<Line>& lines)
{
    m_header = header;
    m_header.number = m_saved.number;
    m_loaded = m_saved.number;
    m_lockedStored = true;
    setState(State::Stored);
    m_lastRead = lines;
    m_unwritten.clear();
    m_keptAmounts.clear();
    m_current = lines.isEmpty() ? QString() : lines.first().value(kKey).toString();
    // The working table gets these lines when statements run again.
    m_rewrite = true;
}

bool BillForm::confirmSave()
{
    return m_kind.form.confirmSave.isEmpty() || plat::confirm(m_kind.form.confirmSave, msg::hintCaption());
}

bool BillForm::cansave1(bool boxesOnly)
{
    bool ok = true;
    bool stopped = false;
    const QString number = m_header.number;
    for (const Check& c : m_kind.form.checks) {
        if (stopped && c.stops)
            continue;
        if (boxesOnly && (c.kind == Check::NumberStored || c.kind == Check::EmptyGoodsName))
            continue;
        bool pass = true;
        switch (c.kind) {
        case Check::NumberStored: {
            // A bill that may be saved again passes under its own number.
            if (m_kind.form.storedRewritable && storedOnScreen())
                break;
            // Numbers are unique over every kind that shares the header table.
            const Lookup l = m_g.seek11(kind().headerTable, QStringLiteral("code"), number);
            if (l.failed())
                return dbFailed();
            pass = !l.found() || takenMeanwhile(l);
            break;
        }
        case Check::Required:
            pass = !m_header.text(c.column).isEmpty();
            break;
        case Check::TooLong:
            pass = plat::gbkBytes(m_header.text(c.column)) <= c.limit;
            break;
        case Check::NumberTooShort:
            pass = number.size() >= 5;
            break;
        case Check::NumberTail:
            pass = TgrobalsForm::isint(number.right(4));
            break;
        case Check::EmptyGoodsName: {
            const Lookup l = m_g.seek11(workTable(), QStringLiteral("wz_name"), QStringLiteral(""));
            if (l.failed())
                return dbFailed();
            pass = !l.found();
            break;
        }
        case Check::Custom:
            pass = !c.test || c.test(*this);
            break;
        }
        if (!pass) {
            tell(c.text ? c.text(*this) : c.message);
            ok = false;
            if (c.stops)
                stopped = true;
        }
    }
    return ok;
}

bool BillForm::takenMeanwhile(const Lookup& stored) const
{
    // A number the form had not seen stored when it last read the bill's
    // day: another workstation took it since, and the save gives the next
    // free one.  A number that was stored already, or is of another day, is
    // refused as the operator typed or kept it.
    if (!stored.found() || !m_knownDay.isValid() || m_knownDay != m_header.date)
        return false;
    return plat::toDate(stored.value(kind().dateColumn())) == m_knownDay &&
           !m_knownNumbers.contains(plat::foldCase(stored.text(QStringLiteral("code"))));
}

bill::Saved BillForm::ok1()
{
    m_saved = bill::Saved();
    if (!All_money11()) {
        m_saved.error = m_g.lastError();
        return m_saved;
    }
    bill::Bill b;
    m_header.number = plat::typedNumber(m_header.number);
    b.number = m_header.number;
    b.department = m_header.department;
    b.date = m_header.date;
    b.store = m_header.store;
    b.subKind = kind().subKind.value;
    // The bill is written by the operator saving it.
    for (const QString& c : kind().headerColumns)
        b.header.insert(c, c.compare(u"input_name", Qt::CaseInsensitive) == 0 ? QVariant(m_g.get_Operator())
                                                                              : m_header.value(c));
    QList<Line> ls;
    if (!readLines(&ls)) {
        m_saved.error = m_g.db().lastError();
        return m_saved;
    }
    for (const Line& l : ls) {
        QVariantMap v;
        if (kind().rows.isSet()) {
            // The stored columns of a row from the line's working columns.
            for (const auto& [column, working] : kind().rows.lineColumns)
                v.insert(column, l.value(working.toLower()));
            b.lines.append(v);
            continue;
        }
        // The goods of a line stored must still be in the goods master.
        const QString goods = l.value(QStringLiteral("wz_code")).toString();
        if (!goods.isEmpty() && number(l.value(QStringLiteral("wz_num"))) != 0)
            b.knownGoods << goods;
        for (const QString& c : kind().lineColumns) {
            const QString k = c.toLower();
            QVariant x = l.value(k);
            if (x.isNull())
                x = numberColumn(k) ? QVariant(0.0) : QVariant(QStringLiteral(""));
            v.insert(c, x);
        }
        b.lines.append(v);
    }
    b.replace = m_kind.form.storedRewritable && storedOnScreen();
    prepareBill(b);
    m_saved = bill::save(m_g, kind(), b);
    // The form's own bill is known stored under its day.
    if (m_saved.ok && b.date == m_knownDay)
        m_knownNumbers.insert(plat::foldCase(m_saved.number));
    return m_saved;
}

void BillForm::prepareBill(bill::Bill&) {}

void BillForm::afterSave()
{
    // The bill just saved, read-only, in its day; the next number proposed.
    const QString saved = m_saved.number;
    if (find_date(m_header.date) && m_day.contains(saved)) {
        showAt(int(m_day.indexOf(saved)));
        All_money11();
    } else {
        daytoalldbfirst(m_header.date);
        lastBitBtnClick();
    }
    // A bill that may be saved again keeps its own number in the box, so
    // that the next save or print does not copy it under a new number.
    if (!m_kind.form.storedRewritable && !m_header.department.isEmpty()) {
        QString next;
        if (m_g.codenext_table(kind().headerTable, m_header.department, m_header.date, &next, kind().subKind.numberingColumn(),
                               kind().subKind.value, kind().dateColumn()))
            m_header.number = next;
        else
            dbFailed();
    }
}

// ---- lines ---------------------------------------------------------------------------------

bool BillForm::readLines(QList<Line>* lines)
{
    lines->clear();
    if (!m_work || !m_work->ok())
        return false;
    // The table does not hold the form's lines until resume() writes them.
    if (m_rewrite) {
        m_g.db().setError(QStringLiteral("the working lines are not written again yet"));
        return false;
    }
    plat::Db& db = m_g.db();
    const QString t = db.tableSql(workTable());
    for (int attempt = 0; attempt < 2; ++attempt) {
        QList<QSqlRecord> rows;
        if (!db.select(QStringLiteral("select * from %1 order by a2, %2").arg(t, db.rowOrderColumn()), {}, &rows)) {
            m_g.error_db(workTable());
            return false;
        }
        bool keyless = false;
        lines->clear();
        int greatest = 0;
        for (const QSqlRecord& r : rows) {
            const Line l = byName(r);
            const QString key = l.value(kKey).toString();
            if (key.isEmpty())
                keyless = true;
            greatest = qMax(greatest, key.toInt());
            lines->append(l);
        }
        m_nextKey = qMax(m_nextKey, greatest + 1);
        if (!keyless) {
            m_lastRead = *lines;
            return true;
        }
        // Lines written by others without a key: keyed in their order.
        if (attempt == 0 && !keyLines())
            return false;
    }
    m_lastRead = *lines;
    return true;
}

QList<Line> BillForm::lines()
{
    QList<Line> ls;
    readLines(&ls);
    return ls;
}

QList<Line> BillForm::shownLines()
{
    QList<Line> ls;
    if (readLines(&ls))
        return ls;
    // The working table cannot be read (the connection is lost and not made
    // again yet): the lines as last read, with the cells typed since.
    return m_lastRead;
}

bool BillForm::workColumns(QSet<QString>* known)
{
    known->clear();
    for (const plat::ColumnInfo& c : m_g.db().columns(workTable()))
        known->insert(c.name.toLower());
    // A working table has columns: none is a statement that failed, or a
    // table that went with a lost session.
    if (!known->isEmpty())
        return true;
    if (m_g.db().lastError().isEmpty())
        m_g.db().setError(QStringLiteral("working table not found: %1").arg(workTable()));
    m_g.error_db(workTable());
    return false;
}

bool BillForm::keyLines()
{
    plat::Db& db = m_g.db();
    const QString t = db.tableSql(workTable());
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QString row = pg ? QStringLiteral("ctid::text") : QStringLiteral("rowid");
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select %1 from %2 where coalesce(a2,'')='' order by %3").arg(row, t, db.rowOrderColumn()), {}, &rows)) {
        m_g.error_db(workTable());
        return false;
    }
    const QString update = pg ? QStringLiteral("update %1 set a2=? where ctid=?::tid") : QStringLiteral("update %1 set a2=? where rowid=?");
    for (const QSqlRecord& r : rows) {
        if (!db.exec(update.arg(t), {nextKey(), r.value(0)})) {
            m_g.error_db(workTable());
            return false;
        }
    }
    return true;
}

QString BillForm::nextKey() { return keyText(m_nextKey++); }

bool BillForm::insertLine(const QVariantMap& values, QString* key)
{
    QStringList keys;
    if (!insertLines({values}, &keys))
        return false;
    if (key)
        *key = keys.value(0);
    return true;
}

bool BillForm::insertLines(const QList<QVariantMap>& values, QStringList* keys, bool keepKeys)
{
    if (keys)
        keys->clear();
    if (values.isEmpty())
        return true;
    if (!m_work || !m_work->ok())
        return false;
    plat::Db& db = m_g.db();
    // The columns given that the working table has; the row key is ours.
    QSet<QString> known;
    if (!workColumns(&known))
        return false;
    QStringList cols;
    for (const QVariantMap& v : values)
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            const QString c = it.key().toLower();
            if (c != kKey && known.contains(c) && !cols.contains(c))
                cols.append(c);
        }
    cols.append(kKey);
    const QString rowMarks = u'(' + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
    const int perStatement = qMax(1, kMaxValuesPerStatement / int(cols.size()));
    for (int from = 0; from < values.size(); from += perStatement) {
        const int to = qMin(int(values.size()), from + perStatement);
        QStringList rows;
        QVariantList binds;
        for (int i = from; i < to; ++i) {
            QVariantMap lower;
            for (auto it = values[i].cbegin(); it != values[i].cend(); ++it)
                lower.insert(it.key().toLower(), it.value());
            const QString given = keepKeys ? lower.value(kKey).toString() : QString();
            const QString key = given.isEmpty() ? nextKey() : given;
            for (const QString& c : cols)
                binds << (c == kKey ? QVariant(key) : lower.value(c));
            rows << rowMarks;
            if (keys)
                keys->append(key);
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values %3").arg(db.tableSql(workTable()), cols.join(u','), rows.join(u',')),
                     binds)) {
            m_g.error_db(workTable());
            return false;
        }
    }
    return true;
}

bool BillForm::updateLine(const QString& key, const QVariantMap& values)
{
    plat::Db& db = m_g.db();
    QSet<QString> known;
    if (!workColumns(&known))
        return false;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString c = it.key().toLower();
        if (c == kKey || !known.contains(c))
            continue;
        sets << c + QStringLiteral("=?");
        binds << it.value();
    }
    if (sets.isEmpty())
        return true;
    binds << key;
    if (!db.exec(QStringLiteral("update %1 set %2 where a2=?").arg(db.tableSql(workTable()), sets.join(u',')), binds)) {
        m_g.error_db(workTable());
        return false;
    }
    return true;
}

bool BillForm::insertBlankLine(QString* key)
{
    return insertLine({{QStringLiteral("code"), m_header.number}, {QStringLiteral("tax_rate"), 0.0}}, key);
}

bool BillForm::clearLines()
{
    m_nextKey = 1;
    m_keptAmounts.clear();
    // The lines go from the form whether or not the table can be emptied
    // now: a table that could not be is emptied when statements run again
    // (resume), so that they never come back.
    m_lastRead.clear();
    m_unwritten.clear();
    if (!m_work || !m_work->ok())
        return false;
    if (!m_g.db_clear(workTable())) {
        m_rewrite = true;
        return false;
    }
    m_rewrite = false;
    return true;
}

bool BillForm::goodsOnBill(const QString& goodsCode, bool* onBill, const QString& except)
{
    plat::Db& db = m_g.db();
    QVariant n;
    if (!db.scalar(QStringLiteral("select count(*) from %1 where wz_code=? and coalesce(a2,'')<>?").arg(db.tableSql(workTable())),
                   {goodsCode, except.isNull() ? QStringLiteral("") : except}, &n)) {
        m_g.error_db(workTable());
        return false;
    }
    *onBill = n.toInt() > 0;
    return true;
}

QString BillForm::blankLine()
{
    QList<Line> ls;
    readLines(&ls);
    for (const Line& l : ls)
        if (l.value(QStringLiteral("wz_code")).toString().trimmed().isEmpty())
            return l.value(kKey).toString();
    return {};
}

bool BillForm::setCell(const QString& key, const QString& column, const QVariant& value)
{
    // A lost connection made again: the lines come back before the cell.
    if (!resume())
        return false;
    QVariant taken;
    switch (writeCell(key, column, value, &taken)) {
    case CellWrite::Written:
        return true;
    case CellWrite::Refused:
        return false;
    case CellWrite::Failed:
        break;
    }
    // The connection was lost under the cell: what was typed stays on
    // screen and goes into the working table made again (resume).
    if (m_g.db().sessionEnd() == plat::SessionEnd::Lost) {
        for (Line& l : m_lastRead)
            if (l.value(kKey).toString() == key)
                l.insert(column.toLower(), taken);
        m_unwritten.append({key, column, value});
        // Nothing is stored until the bill is saved.
        return saveFailed();
    }
    return dbFailed();
}

BillForm::CellWrite BillForm::writeCell(const QString& key, const QString& column, const QVariant& value, QVariant* taken)
{
    const QString c = column.toLower();
    if (kind().rows.isSet()) {
        // Lines that are not goods take their amount alone: a number, taken
        // in whole cents as it will be stored, or nothing (an emptied cell
        // clears it).
        if (!editable() || key.isEmpty() || c.compare(kind().rows.workingAmount(), Qt::CaseInsensitive) != 0)
            return CellWrite::Refused;
        const QString typed = value.toString().trimmed();
        double amount = 0;
        if (!typed.isEmpty() && money::enteredAmount(typed, &amount) != money::Entry::Number) {
            tell(kind().rows.amountWrong);
            return CellWrite::Refused;
        }
        *taken = typed.isEmpty() ? QVariant() : QVariant(amount);
        if (!updateLine(key, {{c, *taken}}) || !All_money11())
            return CellWrite::Failed;
        return CellWrite::Written;
    }
    // The amount where the kind lets the operator set it; tax and total never.
    const bool amount = c == u"wz_money" && m_kind.money.fromAmount;
    if (!editable() || key.isEmpty() || c == kKey || (moneyColumn(c) && !amount))
        return CellWrite::Refused;
    if (c == u"wz_price" && m_priceLocked)
        return CellWrite::Refused;
    QVariant v = value;
    if (numberColumn(c)) {
        double typed = 0;
        // A typed amount is checked on the whole cents it comes to.
        if (amount ? !msg::typedAmount(value.toString(), QStringLiteral("请输入数字"), &typed)
                   : !msg::typedNumber(value.toString(), QStringLiteral("请输入数字"), &typed))
            return CellWrite::Refused;
        v = value.toString().trimmed().isEmpty() ? QVariant() : QVariant(typed);
    } else {
        v = value.toString();
        if (c == u"remark" && plat::gbkBytes(v.toString()) > 30) {
            tell(QStringLiteral("备注不能超过30个字符或15个字"));
            return CellWrite::Refused;
        }
    }
    if (c == u"wz_code")
        v = v.toString().trimmed();
    *taken = v;
    if (!updateLine(key, {{c, v}}))
        return CellWrite::Failed;
    if (amount) {
        // The amount stays; the discount follows it (two decimals).
        m_keptAmounts.insert(key);
        const Line l = lineOf(key);
        const double base = number(l.value(QStringLiteral("wz_num"))) * number(l.value(QStringLiteral("wz_price")));
        if (base != 0 && !updateLine(key, {{QStringLiteral("rate"), money::roundHalfEven(number(v) / base * 10000, 0) / 100.0}}))
            return CellWrite::Failed;
    } else if (c == u"wz_num" || c == u"wz_price" || c == u"rate") {
        m_keptAmounts.remove(key);
    }
    // Lines priced as their quantity is entered: their money now.
    if (m_kind.money.onQuantity && (c == u"wz_num" || c == u"wz_price") && !priceLine(key, c == u"wz_num"))
        return CellWrite::Failed;
    if (c == u"wz_code" && !v.toString().isEmpty() && m_kind.form.codeLookup) {
        if (!lookupGoods(key, v.toString()))
            return CellWrite::Failed;
        // A blank line for the next goods.
        if (m_kind.form.blankAfterCode && blankLine().isEmpty() && !insertBlankLine())
            return CellWrite::Failed;
    }
    return All_money11() ? CellWrite::Written : CellWrite::Failed;
}

bool BillForm::All_money11()
{
    QList<Line> ls;
    if (!readLines(&ls))
        return false;
    if (kind().rows.isSet()) {
        // The total of the amounts typed.
        double sum = 0;
        for (const Line& l : std::as_const(ls))
            sum += number(l.value(kind().rows.workingAmount().toLower()));
        m_header.total = money::numberText(money::roundHalfEven(sum, 2));
        m_header.totalReadOnly = true;
        return true;
    }
    double sum = 0;
    double quantity = 0;
    const bill::MoneyRule& rule = kind().money;
    // Lines priced as their quantity was entered keep the money they got.
    const bool frozen = !editable() || rule.onQuantity;
    for (const Line& l : ls) {
        Line m = l;
        quantity += number(l.value(QStringLiteral("wz_num")));
        if (frozen) {
            sum += number(m.value(rule.total));
            continue;
        }
        if (rule.fromAmount && m_keptAmounts.contains(l.value(kKey).toString()))
            rule.fromAmount(m);
        else
            rule.apply(m);
        sum += number(m.value(rule.total));
        QVariantMap changed;
        for (const QString& c : rule.computed) {
            const QVariant was = l.value(c);
            if (was.isNull() || was.toDouble() != m.value(c).toDouble())
                changed.insert(c, m.value(c));
        }
        if (!changed.isEmpty() && !updateLine(l.value(kKey).toString(), changed))
            return false;
    }
    m_header.total = money::numberText(billTotal(sum));
    m_header.totalReadOnly = true;
    if (hasField(QStringLiteral("all_num")))
        m_header.extra.insert(QStringLiteral("all_num"), money::numberText(quantity));
    return true;
}

bool BillForm::priceLine(const QString& key, bool quantity)
{
    Line l = lineOf(key);
    if (l.isEmpty())
        return true;
    const bill::MoneyRule& rule = kind().money;
    if (quantity) {
        if (!rule.onQuantity(m_g, l))
            return false;
    } else {
        rule.apply(l);
    }
    QVariantMap changed{{QStringLiteral("wz_price"), l.value(QStringLiteral("wz_price"))}};
    for (const QString& c : rule.computed)
        changed.insert(c, l.value(c));
    return updateLine(key, changed);
}

double BillForm::billTotal(double linesSum) { return money::roundHalfEven(linesSum, 2); }

void BillForm::keepAmount(const QString& key, bool keep)
{
    if (keep)
        m_keptAmounts.insert(key);
    else
        m_keptAmounts.remove(key);
}

Line BillForm::lineOf(const QString& key)
{
    QList<Line> ls;
    if (readLines(&ls))
        for (const Line& l : ls)
            if (l.value(kKey).toString() == key)
                return l;
    return {};
}

bool BillForm::cacu_rateBitBtnClick()
{
    if (!editable() || m_current.isEmpty())
        return false;
    const Line l = lineOf(m_current);
    if (l.isEmpty())
        return false;
    const double base = number(l.value(QStringLiteral("wz_num"))) * number(l.value(QStringLiteral("wz_price")));
    if (base == 0) {
        tell(QStringLiteral("数量或价格为0,不能算折扣"));
        return false;
    }
    const double amount = number(l.value(QStringLiteral("wz_money")));
    if (!updateLine(m_current, {{QStringLiteral("rate"), money::roundHalfEven(amount * 100 / base, 0)}}))
        return dbFailed();
    m_keptAmounts.insert(m_current);
    if (!All_money11())
        return false;
    QList<Line> ls;
    if (readLines(&ls) && !ls.isEmpty())
        m_current = ls.first().value(kKey).toString();
    return true;
}

bool BillForm::lookupGoods(const QString& key, const QString& goodsCode) { return writeGoods(key, goodsCode, false); }

bool BillForm::writeGoods(const QString& key, const QString& goodsCode, bool bom)
{
    if (bom) {
        // Name, 规格, unit and price of the goods' BOM row.
        const Lookup b = m_g.seek11(QStringLiteral("bom"), QStringLiteral("wz_code"), goodsCode);
        if (b.failed())
            return false;
        QVariantMap v{{QStringLiteral("wz_name"), text(b, QStringLiteral("wz_name"))},
                      {QStringLiteral("wz_type"), text(b, QStringLiteral("wz_type"))},
                      {QStringLiteral("wz_unit"), text(b, QStringLiteral("wz_unit"))},
                      {QStringLiteral("wz_price"), number(b.value(m_kind.form.bomPriceColumn))}};
        if (m_kind.form.bomTaxRateZero)
            v.insert(QStringLiteral("tax_rate"), 0.0);
        if (!m_kind.form.goodsDiscountColumn.isEmpty())
            v.insert(QStringLiteral("rate"), 100.0);
        return updateLine(key, v);
    }
    const Lookup g = m_g.seek11(kGoodsTable, QStringLiteral("code"), goodsCode);
    if (g.failed())
        return false;
    // An unknown goods gets an empty name, which the save refuses.
    QVariantMap v{{QStringLiteral("wz_name"), text(g, QStringLiteral("name"))},
                  {QStringLiteral("wz_type"), text(g, QStringLiteral("shape"))},
                  {QStringLiteral("wz_unit"), text(g, QStringLiteral("units"))},
                  {QStringLiteral("wz_price"), number(g.value(m_kind.form.goodsPriceColumn))}};
    if (!m_kind.form.goodsTaxRateColumn.isEmpty())
        v.insert(QStringLiteral("tax_rate"), number(g.value(m_kind.form.goodsTaxRateColumn)));
    if (!m_kind.form.goodsDiscountColumn.isEmpty())
        v.insert(QStringLiteral("rate"), goodsDiscount(g.value(m_kind.form.goodsDiscountColumn)));
    return updateLine(key, v);
}

bool BillForm::fillFromPicker(const QString& pickerForm, bool bom)
{
    if (!editable())
        return false;
    // The pickers show the stock of the bill's warehouse; a bill without
    // one hands the goods picker an empty line and the BOM picker nothing.
    const QString store = m_kind.form.pickerStoreColumn;
    if (hasField(store))
        picker::writeCodeFile1(m_header.text(store));
    else if (!bom)
        picker::writeCodeFile1(QString());
    picker::clearHandBack();
    if (!showForm(pickerForm))
        return false;
    const QStringList codes = picker::readHandBack();
    if (codes.isEmpty()) {
        tell(QStringLiteral("你没有选择商品"));
        return false;
    }
    // The first goods goes into the current line, the others into new lines.
    QString target;
    QList<Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    for (const Line& l : ls)
        if (l.value(kKey).toString() == m_current)
            target = m_current;
    bool added = false;
    for (const QString& raw : codes) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            continue;
        bool onBill = false;
        if (!goodsOnBill(code, &onBill))
            return dbFailed();
        if (onBill) {
            tell(code + QStringLiteral("数据重复,不能存盘"));
            continue;
        }
        if (target.isEmpty() && !insertLine({}, &target))
            return dbFailed();
        if (!updateLine(target, {{QStringLiteral("wz_code"), code}, {QStringLiteral("code"), m_header.number}}) ||
            !writeGoods(target, code, bom))
            return dbFailed();
        m_current = target;
        target.clear();
        added = true;
    }
    All_money11();
    return added;
}

bool BillForm::DBGrid1DblClick() { return m_kind.form.gridPicker && fillFromPicker(m_kind.form.goodsPicker, false); }

bool BillForm::in_bomBitBtnClick() { return !m_kind.form.bomPicker.isEmpty() && fillFromPicker(m_kind.form.bomPicker, true); }

bool BillForm::txm_codeEditReturn(const QString& text)
{
    const QString scanned = text.trimmed();
    if (!editable() || scanned.isEmpty())
        return false;
    // A goods code first, then a barcode.
    Lookup l = m_g.seek11(kGoodsTable, QStringLiteral("code"), scanned);
    if (!l.failed() && !l.found())
        l = m_g.seek11(kGoodsTable, QStringLiteral("txm_code"), scanned);
    if (l.failed())
        return dbFailed();
    if (!l.found())
        return false;
    const QString goods = l.text(QStringLiteral("code"));
    bool onBill = false;
    if (!goodsOnBill(goods, &onBill))
        return dbFailed();
    if (onBill)
        return false;
    // The current line when it is blank, else a new line.
    QString target;
    QList<Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    for (const Line& x : ls)
        if (x.value(kKey).toString() == m_current && x.value(QStringLiteral("wz_code")).toString().trimmed().isEmpty())
            target = m_current;
    if (target.isEmpty() && !insertLine({{QStringLiteral("code"), m_header.number}}, &target))
        return dbFailed();
    if (!updateLine(target, {{QStringLiteral("wz_code"), goods}, {QStringLiteral("code"), m_header.number}}) ||
        !writeGoods(target, goods, false))
        return dbFailed();
    if (m_kind.form.scanQuantity != 0 && !updateLine(target, {{QStringLiteral("wz_num"), m_kind.form.scanQuantity}}))
        return dbFailed();
    if (m_kind.money.onQuantity && !priceLine(target, true))
        return dbFailed();
    m_current = target;
    return All_money11();
}

bool BillForm::addBitBtnClick()
{
    if (!m_kind.form.addGoods || !editable())
        return false;
    const quint64 failures = m_g.db().failureCount();
    if (!m_g.can_add1(workTable()))
        return m_g.db().failureCount() == failures ? false : dbFailed();
    QString key;
    if (!insertLine({{QStringLiteral("code"), QStringLiteral("")}, {QStringLiteral("tax_rate"), 0.0}}, &key))
        return dbFailed();
    m_current = key;
    return All_money11();
}

bool BillForm::deleteBitBtnClick()
{
    if (!editable() || m_current.isEmpty())
        return false;
    QList<Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    int at = -1;
    for (int i = 0; i < ls.size(); ++i)
        if (ls[i].value(kKey).toString() == m_current)
            at = i;
    if (at < 0)
        return false;
    // The lines that go: the current one, or those of its goods.
    QStringList keys{m_current};
    if (m_kind.form.deleteByGoods) {
        const QString goods = ls[at].value(QStringLiteral("wz_code")).toString().trimmed();
        if (goods.isEmpty())
            return false;
        const double quantity = number(ls[at].value(QStringLiteral("wz_num")));
        keys.clear();
        for (const Line& l : std::as_const(ls))
            if (plat::foldCase(l.value(QStringLiteral("wz_code")).toString().trimmed()) == plat::foldCase(goods) &&
                (quantity == 0 || number(l.value(QStringLiteral("wz_num"))) == quantity))
                keys << l.value(kKey).toString();
    }
    for (const QString& key : std::as_const(keys))
        if (!m_g.deletefromtable3(workTable(), kKey, key))
            return dbFailed();
    // The line after the first one gone becomes the current one.
    QList<Line> left;
    int next = -1;
    for (int i = 0; i < ls.size(); ++i) {
        if (keys.contains(ls[i].value(kKey).toString()))
            continue;
        if (i > at && next < 0)
            next = int(left.size());
        left << ls[i];
    }
    if (next < 0)
        next = int(left.size()) - 1;
    m_current = left.isEmpty() ? QString() : left[next].value(kKey).toString();
    return All_money11();
}

bool BillForm::tjBitBtnClick()
{
    if (!m_kind.form.tally)
        return false;
    QList<Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    if (!ls.isEmpty()) {
        m_current = ls.first().value(kKey).toString();
        // Priced at the goods' price of today, its amount from its quantity.
        const bool goods = !ls.first().value(QStringLiteral("wz_code")).toString().trimmed().isEmpty();
        if (m_kind.money.onQuantity && goods && editable() && !priceLine(m_current, true))
            return dbFailed();
    }
    return All_money11();
}

bool BillForm::orderBoxEnter(QStringList* orders)
{
    orders->clear();
    if (!editable())
        return false;
    m_header.orderCode.clear();
    plat::Db& db = m_g.db();
    QList<QSqlRecord> rows;
    const QString partner = db.columnSql(m_kind.form.partnerColumn);
    if (partner.isEmpty())
        return false;
    const QString closed = m_kind.form.orderClosedStatus.isEmpty() ? m_kind.form.orderShippedStatus : m_kind.form.orderClosedStatus;
    if (!db.select(QStringLiteral("select code from %1 where %2=? and coalesce(status,'')<>? and coalesce(status,'')<>? order by code")
                       .arg(db.tableSql(m_kind.form.orderHeaderTable), partner),
                   {m_header.partnerCode, m_kind.form.orderShippedStatus, closed}, &rows)) {
        m_g.error_db(m_kind.form.orderHeaderTable);
        return dbFailed();
    }
    for (const QSqlRecord& r : rows)
        orders->append(r.value(0).toString());
    return true;
}

bool BillForm::orderBoxChange(const QString& typed)
{
    const QString order = plat::typedNumber(typed);
    if (!editable() || order.isEmpty())
        return false;
    m_header.orderCode = order;
    if (!clearLines())
        return dbFailed();
    m_current.clear();
    QList<QVariantMap> values;
    QStringList cols = {QStringLiteral("code"), QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
                        QStringLiteral("tax_rate"), QStringLiteral("wz_money"), QStringLiteral("all_money"), QStringLiteral("remark")};
    // A discounted kind's orders carry each line's discount.
    if (kind().lineColumns.contains(QStringLiteral("rate")))
        cols << QStringLiteral("rate");
    if (!readStoredLines(m_kind.form.orderLineTable, cols, order, &values))
        return dbFailed();
    QStringList keys;
    if (!insertLines(values, &keys) || !m_g.towzdm(workTable(), QStringLiteral("wz_code")))
        return dbFailed();
    m_current = keys.value(0);
    // The order's prices stay as ordered.
    m_priceLocked = true;
    return All_money11();
}

// ---- other forms ---------------------------------------------------------------------------

void BillForm::seek_cxBitBtnClick() { showForm(m_kind.form.queryForm); }

void BillForm::paymentBitBtnClick()
{
    // The payment form opens as the menu opens it, with its rights test.
    if (const menu::Entry* e = menu::entryOpening(m_kind.form.paymentForm))
        menu::open(m_g, *e);
    else
        showForm(m_kind.form.paymentForm);
}

void BillForm::helpBitBtnClick() { showForm(m_kind.form.helpForm); }

void BillForm::priceBitBtnClick()
{
    openGoverned(m_kind.form.priceForm, m_kind.form.priceRightsKey, false);
}

void BillForm::moreFormClick(int index)
{
    if (index < 0 || index >= m_kind.form.moreForms.size())
        return;
    const Config::Opener& o = m_kind.form.moreForms.at(index);
    openGoverned(o.form, o.rightsKey, o.queryOnly);
}

void BillForm::openGoverned(const QString& form, const QString& rightsKey, bool queryOnly)
{
    const QString op = m_g.get_Operator();
    bool allowed = op == msg::superUser();
    for (const QString& level : queryOnly ? QStringList{kQuery} : QStringList{kQuery, kEntry}) {
        if (allowed)
            break;
        const Lookup l = m_g.seek3(op, rightsKey, level);
        if (l.failed()) {
            dbFailed();
            return;
        }
        allowed = l.found();
    }
    if (!allowed) {
        tell(QStringLiteral("对不起,你无权使用"));
        return;
    }
    showForm(form);
}

void BillForm::out_dataBitBtnClick()
{
    if (!m_kind.form.csv) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    bill_csv::out_dataBitBtnClick(m_g, m_kind, workTable());
}

void BillForm::in_dataBitBtnClick()
{
    if (!m_kind.form.csv) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    if (!editable())
        return;
    if (bill_csv::in_dataBitBtnClick(m_g, m_kind, workTable(), m_header.number))
        All_money11();
}

bool BillForm::printBill(const QString& printForm)
{
    QList<Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    if (ls.isEmpty()) {
        tell(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    // A stored bill prints as stored; a bill that is not stored is saved
    // first, with all checks, and printed only when the save succeeded
    // (or, for a kind that prints unsaved bills, as the screen shows it).
    QString number = m_state == State::Stored ? m_loaded : QString();
    if (okEnabled() && !storedOnScreen()) {
        m_printing = true;
        const bool saved = printSave();
        m_printing = false;
        if (saved)
            number = m_saved.number;
        else if (!m_kind.form.printUnsaved)
            return false;
        else
            number.clear();
    }
    const Hooks& h = hooks(m_kind.form.formClass);
    if (h.printBill)
        return h.printBill(*this, printForm, number);
    return showForm(printForm, printArguments(number));
}

QVariantMap BillForm::printArguments(const QString& number) const
{
    return {{QStringLiteral("table"), workTable()},       {QStringLiteral("code"), number},
            {QStringLiteral("unitname"), m_header.partner}, {QStringLiteral("department"), m_header.department},
            {QStringLiteral("store"), m_header.store},      {QStringLiteral("date1"), m_header.date},
            {QStringLiteral("all_money"), m_header.total}};
}

void BillForm::FormClose()
{
    m_work.reset();
    m_day.clear();
    m_position = -1;
}

}  // namespace billform
