/*
 * Deletes one stored bill at the operator's request, and describes the list that shows the
 * deletion log. delete1 is the interactive path: refusal checks the request, the operator
 * confirms, deleteBill does the work and the messages are shown. deleteBill has removal build a
 * description of the job, made of tables, key and two callbacks, and gives it to bill::remove to
 * carry out. The callbacks share one list: the guard looks for rows naming the bill and notes its
 * own receipts there, and afterDelete deletes those receipts and writes the log row.
 */
#include "maintenance/deletion.h"

#include "bills/registry.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "listing/list.h"
#include "maintenance/bill_kinds.h"
#include "platform/dialogs.h"

#include <QSqlRecord>
#include <memory>

namespace deletion {

namespace {

const QString kNotFound = QStringLiteral("无此单据,无法删除");
const QString kEntryNotFound = QStringLiteral("此单不存在，不能删除");
const QString kDeleted = QStringLiteral("已经删除此单");
const QString kHasDependents = QStringLiteral("此单已有关联单据,不能删除:");

// A row naming the bill: (table, column naming it, column of its own number).
struct Dependent {
    const char* table;
    const char* column;
    const char* number;
};

// Who may name a bill of each header table: payments and receipts by the
// bill they pay, returns by the bill they return.
QList<Dependent> dependentsOf(const QString& headerTable)
{
    const QString t = headerTable.toLower();
    if (t == u"in_name")
        return {{"in_fk", "in_code", "code"}, {"togf_name", "in_code", "code"}};
    if (t == u"togf_name")
        return {{"in_fk", "in_code", "code"}};
    if (t == u"show_name")
        return {{"show_sk", "show_code", "code"}, {"toxf_name", "show_code", "code"}};
    if (t == u"toxf_name")
        return {{"show_sk", "show_code", "code"}};
    // Bills of other header tables have no dependents to look for, so the guard lets them through.
    return {};
}

// The numbers of the rows naming the bill, but for the bill's own receipt
// rows (their numbers in *own: they go with the bill); false when a
// statement failed.
bool dependentNumbers(plat::Db& db, const QString& headerTable, const QString& number, bool ownReceipt, QStringList* numbers,
                      QStringList* own)
{
    for (const Dependent& d : dependentsOf(headerTable)) {
        const QString table = QString::fromLatin1(d.table);
        const QString column = QString::fromLatin1(d.column);
        const QString mine = QString::fromLatin1(d.number);
        QList<QSqlRecord> rows;
        if (!db.select(QStringLiteral("select %1 from %2 where %3=? order by %1").arg(mine, table, column), {number}, &rows))
            return false;
        for (const QSqlRecord& r : rows) {
            const QString n = r.value(0).toString();
            // Only show_sk rows can count as the bill's own receipt; rows of the other tables
            // always block the deletion.
            QStringList* into = table == u"show_sk" && bill::isOwnReceipt(ownReceipt, n, number) ? own : numbers;
            // Several rows may carry the same number; it is listed once.
            if (!into->contains(n))
                into->append(n);
        }
    }
    return true;
}

}  // namespace

QString refusal(TgrobalsForm& g, const Request& request)
{
    // The first check that fails decides the message, and the operator's right is looked up only
    // after the plain checks on the text have passed.
    if (request.number.isEmpty())
        return QStringLiteral("单据号不能为空");
    if (request.reason.isEmpty())
        return QStringLiteral("删除原因不能为空");
    // A reason of exactly 40 characters passes, 41 is refused. QString counts UTF-16 units, so a
    // character outside the basic plane counts as two.
    if (request.reason.size() > kReasonLimit)
        return QStringLiteral("删除原因不能超过%1个字").arg(kReasonLimit);
    const QString op = g.get_Operator();
    if (op != msg::superUser() && !g.seek3(op, QStringLiteral("delete_code"), QStringLiteral("录入")))
        return QStringLiteral("你无权删除此单");
    return {};
}

// Nothing is deleted here: the result only describes the job. On false, *removal is left as it
// was. The callbacks keep a pointer to the form, so the form must outlive the description.
bool removal(TgrobalsForm& g, const Request& request, const QDateTime& at, bill::Removal* removal)
{
    const maintenance::BillKind* kind = maintenance::findBillKind(request.kind);
    if (!kind)
        return false;
    bill::Removal r;
    if (!maintenance::tablesOf(*kind, &r.headerTable, &r.lineTable))
        return false;
    r.keyColumn = kind->keyColumn;
    r.narrowColumn = kind->narrowColumn;
    r.values = kind->values;
    TgrobalsForm* gp = &g;
    const QString headerTable = r.headerTable;
    // A bill paid at once goes with the receipt row its save wrote; any
    // other row naming the bill keeps it.
    const bill::KindEntry* entry = kind->registered.isEmpty() ? nullptr : bill::findKind(kind->registered);
    const bool ownReceipt = entry && entry->kind && entry->kind->ownReceipt;
    // Shared by both callbacks, which run after this function has returned, hence the shared
    // pointer. The guard has to run before afterDelete, which relies on the list it fills.
    auto own = std::make_shared<QStringList>();
    r.guard = [gp, headerTable, ownReceipt, own](const QString& number, QStringList* refused) {
        QStringList numbers;
        // Cleared first, so that a second run of the guard doesn't carry over receipts from the
        // one before.
        own->clear();
        // False comes back in two cases: with `refused` still empty when a statement failed, and
        // with a message added when dependent rows exist.
        if (!dependentNumbers(gp->db(), headerTable, number, ownReceipt, &numbers, own.get()))
            return false;
        if (numbers.isEmpty())
            return true;
        refused->append(kHasDependents + numbers.join(u','));
        return false;
    };
    const Request req = request;
    r.afterDelete = [gp, req, at, own](const QString& number) {
        plat::Db& db = gp->db();
        // Matching both columns limits the delete to rows that name this bill, even if another row
        // has the same receipt number.
        for (const QString& receipt : std::as_const(*own))
            if (!db.exec(QStringLiteral("delete from show_sk where code=? and show_code=?"), {receipt, number}))
                return false;
        // The log insert's result is the callback's result, so a deletion that can't be logged is
        // reported as failed.
        return db.exec(QStringLiteral("insert into delete_mx (date1, time1, function1, code1, remarks, name1) values (?, ?, ?, ?, ?, ?)"),
                       {at.date(), at.time().toString(QStringLiteral("HH:mm:ss")), req.kind, number, req.reason, gp->get_Operator()});
    };
    *removal = std::move(r);
    return true;
}

Result deleteBill(TgrobalsForm& g, const Request& request, const QDateTime& at)
{
    Result out;
    bill::Removal r;
    if (!removal(g, request, at, &r)) {
        out.state = Result::Unknown;
        return out;
    }
    // Can't be null here: removal has just found the same name.
    const maintenance::BillKind* kind = maintenance::findBillKind(request.kind);
    const bill::Removed done = bill::remove(g, r, request.number);
    switch (done.state) {
    case bill::Removed::Done:
        out.state = Result::Deleted;
        out.messages << kDeleted;
        break;
    case bill::Removed::NotFound:
        out.state = Result::NotFound;
        // The kinds kept in one table have their own wording for a number that isn't found.
        out.messages << (kind->registered.isEmpty() ? kEntryNotFound : kNotFound);
        break;
    case bill::Removed::Refused:
        out.state = Result::Refused;
        out.messages = done.refused;
        break;
    case bill::Removed::Failed:
        out.state = Result::Failed;
        // The operator gets the general message; the database's own text goes to the caller in
        // `error`.
        out.error = done.error;
        out.messages << msg::dbError();
        break;
    }
    return out;
}

Result delete1(TgrobalsForm& g, const Request& request)
{
    Result out;
    // Stays the state when the request is refused or cancelled. Only a refusal leaves a message,
    // so the caller can tell the two apart.
    out.state = Result::Unknown;
    const QString refused = refusal(g, request);
    if (!refused.isEmpty()) {
        out.messages << refused;
        plat::messageBox(refused);
        return out;
    }
    if (!msg::askDelete())
        return out;
    out = deleteBill(g, request);
    // An unknown kind brings no messages, so nothing is shown for it.
    for (const QString& m : std::as_const(out.messages))
        plat::messageBox(m);
    return out;
}

const listing::Spec& logList()
{
    // Built once and shared by all callers. The rows aren't part of it: `fill` queries the log
    // each time it is called.
    static const listing::Spec spec = [] {
        listing::Spec s;
        s.form = QStringLiteral("Tdelete_recordForm");
        s.caption = QStringLiteral("删除单据日志");
        s.dates = false;
        using K = listing::Column::Kind;
        s.columns = {{QStringLiteral("日期"), QStringLiteral("date1"), K::Date},
                     {QStringLiteral("时间"), QStringLiteral("time1")},
                     {QStringLiteral("单据名称"), QStringLiteral("function1")},
                     {QStringLiteral("单据号"), QStringLiteral("code1")},
                     {QStringLiteral("删除原因"), QStringLiteral("remarks")},
                     {QStringLiteral("操作人"), QStringLiteral("name1")}};
        // The criteria are ignored, as the list has no date range; every log row is read, in the
        // database's row order.
        s.fill = [](listing::Context& ctx, const listing::Criteria&, plat::Rows* rows) {
            plat::Db& db = ctx.g.db();
            if (!db.select(QStringLiteral("select date1, time1, function1, code1, remarks, name1 from delete_mx order by %1")
                               .arg(db.rowOrderColumn()),
                           {}, rows))
                return listing::Outcome::failed(db.lastError());
            return listing::Outcome{};
        };
        s.print.form = QStringLiteral("Tdelete_recordprintForm");
        s.print.name = QStringLiteral("删除单据列表");
        s.print.title = QStringLiteral("删除单据列表");
        s.print.titleHeight = 10;
        s.print.blackFont = false;
        s.print.headingHeight = 0;
        // The printed list leaves out the operator and heads the reason 备注 instead of 删除原因. Its
        // five widths add up to 180.
        s.print.columns = {{QStringLiteral("日期"), QStringLiteral("date1"), 25, K::Date},
                           {QStringLiteral("时间"), QStringLiteral("time1"), 20},
                           {QStringLiteral("单据名称"), QStringLiteral("function1"), 35},
                           {QStringLiteral("单据号"), QStringLiteral("code1"), 35},
                           {QStringLiteral("备注"), QStringLiteral("remarks"), 65}};
        s.print.summary = {{QStringLiteral("打印日期："), listing::PrintText::Value::PrintDate, {}, 0.6, 2, 0.4}};
        s.print.pageCaption = QStringLiteral("页码 ");
        s.noPrint = QStringLiteral("没有记录，无法打印");
        return s;
    }();
    return spec;
}

}  // namespace deletion
