// Display texts, the workstation and its operator, clearing the database and
// the master-data gate.
#include "core/grobals.h"

#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/workdir.h"

#include <QRegularExpression>

// ---- print and display helpers ------------------------------------------------

QString TgrobalsForm::SmallTOBig(double amount)
{
    // An empty result from money::capitals() is replaced by the amount in figures, so the caller
    // gets a usable text either way.
    const QString text = money::capitals(amount);
    return text.isEmpty() ? money::numberText(amount) : text;
}

// Numbers the rows of a print table from 1 in their physical order, then adds rows that hold
// nothing but a number until the last page is full.
bool TgrobalsForm::get_n_code(const QString& table, int n)
{
    QString t;
    QStringList c;
    if (!names(table, {}, &t, &c) || n <= 0)
        return n > 0 ? false : fail(table, QStringLiteral("lines per page must be above 0"));
    const QString order = db().rowOrderColumn();
    QList<QSqlRecord> rows;
    // All row positions are collected before the first UPDATE. Reading them while writing would go
    // wrong on PostgreSQL, where an updated row gets a new position and could be met again.
    if (!db().select(QStringLiteral("select %1 from %2 order by %1").arg(order, t), {}, &rows))
        return fail(table, db().lastError());
    const int count = int(rows.size());
    // Numbering and filling up belong together: a failure at any row makes the whole change fail,
    // not just the rest of it.
    return inTransaction([&] {
        for (int i = 0; i < count; ++i) {
            // A row's ctid changes when it is written, but the others keep theirs.
            const QVariant id = rows[i].value(0);
            const QString where = db().backend() == plat::Backend::Postgres ? QStringLiteral("ctid=?::tid") : QStringLiteral("rowid=?");
            if (!run(table, QStringLiteral("update %1 set n_code=? where %2").arg(t, where), {QString::number(i + 1), id.toString()}))
                return false;
        }
        // With 7 rows and 5 lines per page, 7 % 5 is 2, so 3 rows numbered 8 to 10 are added. A
        // count that divides evenly adds none, and neither does an empty table.
        if (count % n != 0)
            for (int i = count + 1; i <= count + (n - count % n); ++i)
                if (!run(table, QStringLiteral("insert into %1 (n_code) values (?)").arg(t), {QString::number(i)}))
                    return false;
        return true;
    });
}

QString TgrobalsForm::get_software_name() { return settings::productTitle(); }

QString TgrobalsForm::get_print_label1() { return settings::signerText(); }

QString TgrobalsForm::get_print_label() { return settings::footerText(); }

// ---- workstation and operator --------------------------------------------------

QString TgrobalsForm::getdir() { return plat::workDir(); }

// Whether the file could be read is not passed on; the caller gets the content of line, which
// starts out empty.
QString TgrobalsForm::imename()
{
    QString line;
    plat::readFirstLine(plat::workFile(QStringLiteral("ime.txt")), &line);
    return line;
}

// Fills staff, which must not be null, with the names of one department. Without a department the
// list keeps its old content; after a failed query it is empty.
bool TgrobalsForm::get_department_name(const QString& department, QStringList* staff)
{
    if (department.isEmpty()) {
        plat::messageBox(QStringLiteral("请先选择部门"));
        return false;
    }
    // Cleared before the query, so that the names of a department chosen earlier cannot remain if
    // it fails.
    staff->clear();
    QList<QSqlRecord> rows;
    if (!db().select(QStringLiteral("select name from name where department=? order by %1").arg(db().rowOrderColumn()), {department},
                     &rows))
        return fail(QStringLiteral("name"), db().lastError());
    for (const QSqlRecord& r : rows)
        staff->append(r.value(0).toString());
    return true;
}

// True when no line lacks its wz_code, which includes a table without lines. A failed query also
// gives false, and only the recorded error tells it from a blank line.
bool TgrobalsForm::can_add1(const QString& lineTable)
{
    QString t;
    QStringList c;
    if (!names(lineTable, {}, &t, &c))
        return false;
    QVariant blank;
    if (!db().scalar(QStringLiteral("select count(*) from %1 where wz_code is null or trim(wz_code) = ''").arg(t), {}, &blank))
        return fail(lineTable, db().lastError());
    return blank.toInt() == 0;
}

// True when there is something to save: a single line must have a wz_code, while two or more pass
// without a look at their codes.
bool TgrobalsForm::can_save(const QString& lineTable)
{
    QString t;
    QStringList c;
    if (!names(lineTable, {}, &t, &c))
        return false;
    QList<QSqlRecord> rows;
    // Two rows are enough to tell none, one and several apart, however long the table is.
    if (!db().select(QStringLiteral("select wz_code from %1 limit 2").arg(t), {}, &rows))
        return fail(lineTable, db().lastError());
    if (rows.isEmpty())
        return false;
    // A NULL code turns into an empty text here and is refused like a blank one.
    if (rows.size() == 1)
        return !rows.first().value(0).toString().isEmpty();
    return true;
}

bool TgrobalsForm::isint(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    // The pattern settles only the form. The conversion adds the range of int: 2147483648 consists
    // of digits but does not fit and gives false.
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

bool TgrobalsForm::isfloat(const QString& text)
{
    // A point is the decimal separator, whatever the machine's locale.
    return money::numberSyntax(text);
}

bool TgrobalsForm::isdate(const QString& text)
{
    // The short-date form yyyy-MM-dd (month and day may have one digit).
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    // The pattern lets 2024-2-30 through and QDate refuses it, while 2024-2-9 passes both.
    return m.hasMatch() && QDate::isValid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// The year matters only for February: 29 days in 2000, 28 in 1900. The month is not checked, so a
// value outside 1 to 12 gives 31.
int TgrobalsForm::monthday(int year, int month)
{
    switch (month) {
    case 2: return QDate::isLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

// ---- clearing ------------------------------------------------------------------

QStringList TgrobalsForm::clearBillTables()
{
    // Neither depth touches the purchase orders (buy1_name, buy1_all) nor the
    // other income and expense entries (zj2_in_all, zj2_out_all).
    return {QStringLiteral("in_all"),    QStringLiteral("in_name"),    QStringLiteral("bad_all"),     QStringLiteral("bad_name"),
            QStringLiteral("out_all"),   QStringLiteral("out_name"),   QStringLiteral("turn_all"),    QStringLiteral("turn_name"),
            QStringLiteral("chg_all"),   QStringLiteral("chg_name"),   QStringLiteral("loan_all"),    QStringLiteral("loan_name"),
            QStringLiteral("check_all"), QStringLiteral("check_name"), QStringLiteral("reshow_all"),  QStringLiteral("reshow_name"),
            QStringLiteral("show_all"),  QStringLiteral("show_name"),  QStringLiteral("in_fk"),       QStringLiteral("in_fktemp"),
            QStringLiteral("in_fk1"),    QStringLiteral("show_sk"),    QStringLiteral("show_sktemp"), QStringLiteral("show_sk1"),
            QStringLiteral("togf_name"), QStringLiteral("togf_all"),   QStringLiteral("toxf_all"),    QStringLiteral("toxf_name"),
            QStringLiteral("un_fk"),     QStringLiteral("un_sk"),      QStringLiteral("zj2_all"),     QStringLiteral("delete_mx"),
            QStringLiteral("kc_name_all"), QStringLiteral("gfdm_total"), QStringLiteral("xfdm_total"), QStringLiteral("attend_sc_all"),
            QStringLiteral("gz_scjj_all")};
}

QStringList TgrobalsForm::clearAllTables()
{
    QStringList all = {QStringLiteral("wzdml"), QStringLiteral("wzdm"), QStringLiteral("gfdm"),   QStringLiteral("xfdm"),
                       QStringLiteral("department"), QStringLiteral("ck"), QStringLiteral("region"), QStringLiteral("units"),
                       QStringLiteral("name")};
    QStringList bills = clearBillTables();
    // The whole clearing also takes the bills of materials and the ledgers.
    const QStringList more = {QStringLiteral("bom"), QStringLiteral("bomtemp"), QStringLiteral("show_sk_mx"), QStringLiteral("in_fk_mx")};
    // The extra tables go in just before gfdm_total. That name therefore has to stay in
    // clearBillTables(), or the split below has no position to work with.
    const qsizetype at = bills.indexOf(QStringLiteral("gfdm_total"));
    return all + bills.mid(0, at) + more + bills.mid(at);
}

// Asks the user, runs the caller's hook, empties the tables in one transaction and reports the
// result. False can mean a refusal, a hook that said no or a database error; only the last shows a
// message here.
bool TgrobalsForm::clearTables(const QStringList& tables, const std::function<bool()>& beforeEmptying)
{
    if (!plat::confirm(QStringLiteral("确定要全部清空服务器数据库吗，一旦清空所有服务器，数据都清除，无法恢复"), msg::hintCaption(),
                       plat::Cancel))
        return false;
    // Runs after the user has agreed and before the first table is touched, so the hook still
    // finds all the data. An empty function is allowed and is passed over.
    if (beforeEmptying && !beforeEmptying())
        return false;
    // Names this database does not have are passed over; the rest is emptied
    // as a whole or not at all.
    const bool ok = inTransaction([&] {
        for (const QString& table : tables)
            if (schema::find(table) && !db_clear(table))
                return false;
        return true;
    });
    // The message waits until the transaction is over, so that an open box does not keep the
    // tables locked for other workstations.
    if (!ok) {
        plat::messageBox(msg::dbError());
        return false;
    }
    plat::messageBox(QStringLiteral("已经清空数据库"));
    return true;
}

// Takes the master data, such as goods, suppliers and customers, together with the bills.
bool TgrobalsForm::clear_db_all(const std::function<bool()>& beforeEmptying) { return clearTables(clearAllTables(), beforeEmptying); }

// Takes the bills only and leaves the master data in place.
bool TgrobalsForm::clear_db_all1(const std::function<bool()>& beforeEmptying) { return clearTables(clearBillTables(), beforeEmptying); }

// ---- master-data gate ----------------------------------------------------------

const QList<TgrobalsForm::GateEntry>& TgrobalsForm::gateEntries()
{
    // Built once and kept for the life of the program, which lets base_writed() hold pointers to
    // the entries. Their order is the order in which the user meets the forms.
    static const QList<GateEntry> entries = {
        {QStringLiteral("units"), QStringLiteral("计量单位未输入,请输入数据"), QStringLiteral("TunitsForm")},
        {QStringLiteral("color"), QStringLiteral("颜色资料未输入,请输入数据"), QStringLiteral("TcolorForm")},
        {QStringLiteral("mycompany"), QStringLiteral("本单位资料未输入,请输入数据"), QStringLiteral("TmycompanyForm")},
        {QStringLiteral("department"), QStringLiteral("部门资料未输入,请输入数据"), QStringLiteral("TdepartmentForm")},
        {QStringLiteral("region"), QStringLiteral("地区资料未输入,请输入数据"), QStringLiteral("TregionForm")},
        {QStringLiteral("ck"), QStringLiteral("仓库资料未输入,请输入数据"), QStringLiteral("TckForm")},
        {QStringLiteral("wzdml"), QStringLiteral("商品类别未输入,请输入数据"), QStringLiteral("TwzdmlForm")},
        {QStringLiteral("wzdm"), QStringLiteral("商品资料未输入,请输入数据"), QStringLiteral("TWzdmform")},
        {QStringLiteral("gfdm"), QStringLiteral("供应商资料未输入,请输入数据"), QStringLiteral("TgfdmForm")},
        {QStringLiteral("xfdm"), QStringLiteral("客户资料未输入,请输入数据"), QStringLiteral("TxfdmForm")},
        {QStringLiteral("name"), QStringLiteral("员工资料未输入,请输入数据"), QStringLiteral("TNameForm")},
        {QStringLiteral("sfk"), QStringLiteral("收付款资料未输入,请输入数据"), QStringLiteral("TsfkForm")},
        {QStringLiteral("rmb"), QStringLiteral("币种汇率未输入,请输入数据"), QStringLiteral("TrmbForm")},
        {QStringLiteral("base"), QStringLiteral("数据选择未输入,请输入数据"), QStringLiteral("TbaseForm")},
    };
    return entries;
}

// Looks through all the tables first and only then opens the forms for the empty ones. The answer
// describes the state before the forms were shown: even if the user fills in everything, this call
// returns false and a new call is needed to pass.
bool TgrobalsForm::base_writed()
{
    // Counted afresh every time, so rows of other workstations count.
    QList<const GateEntry*> empty;
    for (const GateEntry& e : gateEntries()) {
        QVariant n;
        // The inner limit makes the count 0 or 1, so a large table is not read through. The alias
        // x is there because PostgreSQL has long demanded a name for a subquery in FROM.
        if (!db().scalar(QStringLiteral("select count(*) from (select 1 from %1 limit 1) x").arg(e.table), {}, &n)) {
            // One failed query ends the check at once, and no form is opened for tables already
            // found empty.
            fail(e.table, db().lastError());
            plat::messageBox(msg::dbError());
            return false;
        }
        if (n.toInt() == 0)
            empty.append(&e);
    }
    // For each empty table the message comes first, then its form; the next one waits until that
    // form is closed.
    for (const GateEntry* e : empty) {
        plat::messageBox(e->message);
        plat::forms().showModal(e->form);
    }
    return empty.isEmpty();
}
