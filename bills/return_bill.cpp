/*
 * Fills a return from a stored bill of the same partner and keeps that bill's number in the
 * header's extra values. Choosing a number first checks it and reads everything needed, and only
 * then replaces the lines on screen. The link is tied to the partner it was made for, and reading
 * it through sourceCode drops it once the header names another partner. For a limited source the
 * earlier returns are counted twice: at the import, to offer what is left, and again inside the
 * save, through the guard that prepareBill attaches.
 */
#include "bills/return_bill.h"

#include "core/grobals.h"
#include "platform/sqldb.h"

#include <QDebug>
#include <QSqlRecord>

namespace billform {

namespace {

const QString kCode = QStringLiteral("code");
const QString kGoods = QStringLiteral("wz_code");
const QString kQuantity = QStringLiteral("wz_num");

// What the source bill holds of each goods (folded case); false when the
// statement failed.
bool heldBySource(TgrobalsForm& g, const ReturnSource& source, const QString& number, QHash<QString, double>* held,
                  QHash<QString, QString>* spelled)
{
    plat::Db& db = g.db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select wz_code, wz_num from %1 where code=?").arg(db.tableSql(source.lineTable)), {number}, &rows)) {
        qWarning().noquote() << "database error on" << source.lineTable << ":" << db.lastError();
        return false;
    }
    for (const QSqlRecord& r : rows) {
        // Several lines of one goods add up under the folded code: quantities 3 and 2 are held as
        // 5.
        const QString key = plat::foldCase(r.value(0).toString().trimmed());
        (*held)[key] += r.value(1).toDouble();
        // A later line overwrites the spelling of an earlier one; it serves only the refusal
        // message.
        spelled->insert(key, r.value(0).toString().trimmed());
    }
    return true;
}

}  // namespace

ReturnBill::ReturnBill(TgrobalsForm& g, const bill::Kind& kind, ReturnSource source) : BillForm(g, kind), m_source(std::move(source)) {}

void ReturnBill::setSourceCode(const QString& number)
{
    // Number and partner are recorded together, so the header must already hold the partner the
    // link belongs to.
    header().extra.insert(m_source.linkColumn, number.isNull() ? QStringLiteral("") : number);
    m_sourcePartner = header().partnerCode;
}

QString ReturnBill::sourceCode()
{
    const QString code = header().extra.value(m_source.linkColumn).toString();
    // The link holds for the partner it was made for only.
    if (!code.isEmpty() && header().partnerCode.compare(m_sourcePartner, Qt::CaseInsensitive) != 0) {
        // Reading has a side effect here: the stale link is cleared for good, and switching back
        // to the former partner doesn't restore it.
        setSourceCode(QString());
        return {};
    }
    return code;
}

void ReturnBill::editfirst1()
{
    // The base step runs first, so the partner remembered with the empty link is the one it leaves
    // in the header.
    BillForm::editfirst1();
    setSourceCode(QString());
}

// Needs the partner code in the header already; otherwise the next sourceCode would see a
// different partner and drop the link just loaded.
void ReturnBill::loadHeader(const QVariantMap& row) { setSourceCode(row.value(m_source.linkColumn).toString()); }

bool ReturnBill::sourceBoxEnter(QStringList* numbers)
{
    numbers->clear();
    if (!editable())
        return false;
    // Called for its side effect, to drop a link left from another partner; the result isn't
    // needed.
    sourceCode();
    // Without a partner there is nothing to offer: the list stays empty, and this is no failure.
    if (header().partnerCode.isEmpty())
        return true;
    plat::Db& db = g().db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select code from %1 where %2=? order by code")
                       .arg(db.tableSql(m_source.headerTable), db.columnSql(config().partnerColumn)),
                   {header().partnerCode}, &rows)) {
        g().error_db(m_source.headerTable);
        return dbFailed();
    }
    for (const QSqlRecord& r : rows)
        numbers->append(r.value(0).toString());
    return true;
}

bool ReturnBill::returnedBefore(TgrobalsForm& g, const bill::Kind& kind, const ReturnSource& source, const QString& number,
                                QHash<QString, double>* returned)
{
    plat::Db& db = g.db();
    QList<QSqlRecord> rows;
    // The link column sits in the return's header and the quantities in its lines, hence the join
    // on code.
    if (!db.select(QStringLiteral("select l.wz_code, l.wz_num from %1 l join %2 h on h.code = l.code where h.%3=?")
                       .arg(db.tableSql(kind.lineTable), db.tableSql(kind.headerTable), db.columnSql(source.linkColumn)),
                   {number}, &rows)) {
        qWarning().noquote() << "database error on" << kind.lineTable << ":" << db.lastError();
        return false;
    }
    // Adds to what the map already holds, so callers pass an empty one.
    for (const QSqlRecord& r : rows)
        (*returned)[plat::foldCase(r.value(0).toString().trimmed())] += r.value(1).toDouble();
    return true;
}

bool ReturnBill::sourceBoxChange(const QString& text)
{
    if (!editable())
        return false;
    const QString number = text.trimmed();
    if (number.isEmpty()) {
        setSourceCode(QString());
        return true;
    }
    const Lookup found = g().seek11(m_source.headerTable, kCode, number);
    if (found.failed())
        return dbFailed();
    if (!found.found()) {
        tell(m_source.unknown);
        return false;
    }
    if (header().partnerCode.isEmpty()) {
        tell(m_source.noPartner);
        return false;
    }
    if (found.text(config().partnerColumn).compare(header().partnerCode, Qt::CaseInsensitive) != 0) {
        tell(m_source.otherPartner);
        return false;
    }
    // From here on the number is used as the source bill spells it, which may differ from the
    // typed text.
    const QString stored = found.text(kCode);
    QList<QVariantMap> values;
    if (!readStoredLines(m_source.lineTable, m_source.lineColumns, stored, &values))
        return dbFailed();
    if (m_source.limited) {
        // What is left of each line: the earlier returns take the goods'
        // first lines first.
        QHash<QString, double> taken;
        if (!returnedBefore(g(), kind(), m_source, stored, &taken)) {
            g().error_db(kind().lineTable);
            return dbFailed();
        }
        QList<QVariantMap> left;
        // For example, a source with lines of 5 and 3 of one goods, of which 6 came back: the
        // first line uses up 5 and is left out, the second uses the remaining 1 and is offered
        // with 2. Each line is a copy, so the values read stay as they were.
        for (QVariantMap v : values) {
            const QString key = plat::foldCase(v.value(kGoods).toString().trimmed());
            const double quantity = v.value(kQuantity).toDouble();
            // Both sides count as at least 0, so a negative sum of returns can't raise a line
            // above its stored quantity.
            const double used = std::min(std::max(taken.value(key), 0.0), std::max(quantity, 0.0));
            taken[key] -= used;
            if (quantity - used <= 0)
                continue;
            v.insert(kQuantity, quantity - used);
            left << v;
        }
        values = left;
    }
    // Everything read: now the lines on screen give way.
    QStringList keys;
    // The order matters: the old lines go, the new ones come in, and only then can towzdm work on
    // them in the working table.
    if (!clearLines() || !insertLines(values, &keys) || !g().towzdm(workTable(), kGoods))
        return dbFailed();
    // With no line to bring, for instance when everything was returned before, a blank line is
    // added, as keys.first() below needs an entry.
    if (keys.isEmpty()) {
        QString key;
        if (!insertBlankLine(&key))
            return dbFailed();
        keys << key;
    }
    setCurrentLine(keys.first());
    // Linked only after the lines are in place, with the partner checked above.
    setSourceCode(stored);
    // The money by the return's rule.
    return All_money11();
}

void ReturnBill::prepareBill(bill::Bill& b)
{
    // Must come before the guard is made, as overReturnGuard reads the number from b.header.
    // sourceCode gives an empty number if the partner was changed, and the guard then lets the
    // return pass.
    b.header.insert(m_source.linkColumn, sourceCode());
    if (m_source.limited)
        b.guard = overReturnGuard(g(), kind(), m_source, b);
}

void returnForm(bill::FormSpec& c, const QString& partnerLabel, const QString& partnerMissing)
{
    using bill::Check;
    c.dateLabel = QStringLiteral("退货日期");
    c.numberLabel = QStringLiteral("退货单号");
    c.handlerLabel = QStringLiteral("经手人");
    c.partnerLabel = partnerLabel;
    c.storeLabel = QStringLiteral("储存仓库");
    c.departmentLabel = QStringLiteral("部门");
    c.emptyNumber = QStringLiteral("退货退款退款单号不能为空");
    // Replaces whatever checks the form had. c.partnerColumn is read here, so it must be set
    // before this call; setting it afterwards wouldn't reach the check.
    c.checks = {
        {Check::NumberStored, QStringLiteral("此退货退款单号已经存在，不能存盘")},
        {Check::Required, QStringLiteral("部门不能为空"), true, QStringLiteral("department")},
        {Check::Required, QStringLiteral("经手人不能为空"), true, QStringLiteral("name1")},
        {Check::Required, partnerMissing, true, c.partnerColumn},
        {Check::Required, QStringLiteral("退货退款单号不能为空"), true, QStringLiteral("code")},
        {Check::Required, QStringLiteral("储存仓库不能为空"), true, QStringLiteral("store")},
    };
    // The word of both return kinds (Kind::word).
    c.checks += bill::tailChecks(QStringLiteral("退货退款单号"), false);
    c.nothingToSave = QStringLiteral("没有数据,不能存盘");
    // The settings from here down are reset explicitly, so values the form was given earlier don't
    // survive.
    c.bomPicker.clear();
    c.csv = false;
    c.storeWritesCk = false;
    c.paymentForm.clear();
    c.priceForm.clear();
    c.helpForm.clear();
}

std::function<bool(QStringList* problems)> overReturnGuard(TgrobalsForm& g, const bill::Kind& kind, const ReturnSource& source,
                                                           const bill::Bill& b)
{
    // Number and quantities are copied now, because the guard runs later; changes to the bill
    // after this point don't reach it.
    const QString number = b.header.value(source.linkColumn).toString().trimmed();
    QList<QPair<QString, double>> wanted;
    for (const QVariantMap& l : b.lines)
        wanted.append({l.value(kGoods).toString().trimmed(), l.value(kQuantity).toDouble()});
    // Only the addresses of g and kind are captured, so both must outlive the guard. The source is
    // captured by value.
    TgrobalsForm* gp = &g;
    const bill::Kind* kp = &kind;
    return [gp, kp, source, number, wanted](QStringList* problems) {
        if (number.isEmpty())
            return true;
        // Runs after the save's lock on the return's table: returns naming
        // the same source are stored one after another.
        QHash<QString, double> held;
        QHash<QString, QString> spelled;
        QHash<QString, double> taken;
        // False without a problem text means a failed statement; an over-return is false with one.
        if (!heldBySource(*gp, source, number, &held, &spelled) || !ReturnBill::returnedBefore(*gp, *kp, source, number, &taken))
            return false;
        QStringList order;
        for (const auto& [code, quantity] : wanted) {
            if (code.isEmpty())
                continue;
            const QString key = plat::foldCase(code);
            // Keeps the goods in the order of the bill's lines, so the message names the first one
            // over the limit. A goods the source doesn't hold gets the return's own spelling.
            if (!order.contains(key)) {
                order << key;
                if (!spelled.contains(key))
                    spelled.insert(key, code);
            }
            // Adds this bill to the earlier returns: with 10 held and 6 returned before, lines of
            // 3 and 2 make 11 and are refused.
            taken[key] += quantity;
        }
        // Tested after all lines are summed, since one goods may stand on several. The small
        // tolerance absorbs rounding of doubles: 0.1 + 0.2 comes out slightly above 0.3 and must
        // still pass.
        for (const QString& key : order)
            if (taken.value(key) > held.value(key) + 1e-9) {
                problems->append(QStringLiteral("代码") + spelled.value(key) + source.overMessage);
                return false;
            }
        return true;
    };
}

}  // namespace billform
