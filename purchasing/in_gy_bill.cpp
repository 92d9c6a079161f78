/*
 * Runs the industrial stock-in bill, which receives goods against a purchase order and holds them
 * to the ordered quantities. prepareBill() stamps the order number on the bill and hangs two
 * callbacks on it: the guard compares the bill plus what is already stored with the order, and the
 * after-write step marks the order once its goods have arrived. Both count stored lines through
 * received(), so the guard belongs before the lines are written and the status step after. A blank
 * order number makes both return true without a query.
 */
#include "purchasing/in_gy_bill.h"

#include "core/grobals.h"
#include "core/money.h"

#include <QHash>

namespace in_gy {

namespace {

const QString kOrderLines = QStringLiteral("buy1_all");
const QString kOrderHeader = QStringLiteral("buy1_name");
const QString kReceivedLines = QStringLiteral("in_all");
// An order with this status is left as it is by cacu_buy1_status().
const QString kFinished = QStringLiteral("已完成");

// Quantities are compared to the millionth, so that sums of fractions
// (0.1 + 0.2 against 0.3) do not tip over.
bool exceeds(double quantity, double limit) { return money::roundHalfEven(quantity - limit, 6) > 0; }

// Quantities per goods, letter case ignored: the goods in the order they
// first appear, each under its first spelling.
struct PerGoods {
    QStringList keys;
    QHash<QString, double> quantity;
    QHash<QString, QString> spelled;

    void add(const QString& code, double q)
    {
        const QString key = code.toUpper();
        if (!quantity.contains(key)) {
            keys.append(key);
            spelled.insert(key, code);
        }
        // operator[] starts a new key at 0. Lines ab1 = 2 and AB1 = 3 give one key AB1 with 5,
        // spelled ab1.
        quantity[key] += q;
    }
};

// What stock-in lines of the order already hold of a goods.
bool received(TgrobalsForm& g, const QString& order, const QString& goods, double* quantity)
{
    plat::Db& db = g.db();
    QVariant v;
    // The sum is null when no line matches; that counts as 0, not as a failure.
    if (!db.scalar(QStringLiteral("select sum(wz_num) from %1 where wz_code=? and buy1_code=?").arg(db.tableSql(kReceivedLines)),
                   {goods, order}, &v)) {
        g.error_db(kReceivedLines);
        return false;
    }
    *quantity = v.isNull() ? 0.0 : v.toDouble();
    return true;
}

}  // namespace

// Starts from a copy of the stock-in configuration, so a setting not changed here follows
// stock-in.
const billform::Config& industrialStockInConfig()
{
    static const billform::Config c = [] {
        using billform::Check;
        billform::Config c = billform::stockInConfig();
        c.kind = &bill::industrialStockIn();
        c.formClass = QStringLiteral("Tin_gyForm");
        c.caption = QStringLiteral("工业进仓单");
        c.barcode = false;
        c.addGoods = false;
        c.lineEditor.clear();
        c.bomPicker.clear();
        c.gridPicker = false;
        c.codeLookup = false;
        c.storeWritesCk = false;
        // The header checks stop at the first failure; the explain and the
        // number's form are checked every time; goods names are not.
        QList<Check> checks;
        for (Check check : c.checks) {
            if (check.kind == Check::EmptyGoodsName)
                continue;
            if (check.kind == Check::TooLong)
                check.stops = false;
            checks.append(check);
        }
        c.checks = checks;
        c.columns.removeIf([](const billform::GridColumn& col) { return col.column == u"hw_code"; });
        c.prints = {{QStringLiteral("打印"), QStringLiteral("TinprintForm")}, {QStringLiteral("打印(22X14)"), print22x14Form()}};
        c.printButtons = true;
        return c;
    }();
    return c;
}

QString print22x14Form() { return QStringLiteral("Tinprint1Form"); }

// True means the order does not stand in the way of the bill. False with nothing in refused is a
// failed query; messages in refused name goods over the limit, though a query failing midway can
// leave earlier messages there too. The bill's lines must not be stored yet, or they would count
// twice.
bool cacu_can_in(TgrobalsForm& g, const QString& order, const QList<QVariantMap>& lines, QStringList* refused)
{
    refused->clear();
    if (order.trimmed().isEmpty())
        return true;
    // The bill's quantity per goods (letter case ignored), in the order the
    // goods first appear.
    PerGoods wanted;
    for (const QVariantMap& l : lines) {
        const QString code = l.value(QStringLiteral("wz_code")).toString();
        if (!code.trimmed().isEmpty())
            wanted.add(code, l.value(QStringLiteral("wz_num")).toDouble());
    }
    plat::Db& db = g.db();
    const QString orderLines = db.tableSql(kOrderLines);
    for (const QString& key : wanted.keys) {
        const QString code = wanted.spelled.value(key);
        QList<QSqlRecord> rows;
        if (!db.select(QStringLiteral("select count(*), sum(wz_num) from %1 where code=? and wz_code=?").arg(orderLines), {order, code},
                       &rows) ||
            rows.isEmpty()) {
            g.error_db(kOrderLines);
            return false;
        }
        // The count tells a goods that is not on the order from one whose quantities add up to 0.
        if (rows.first().value(0).toInt() == 0)
            continue;  // not ordered: not limited by the order
        const double ordered = rows.first().value(1).toDouble();
        double before = 0;
        if (!received(g, order, code, &before))
            return false;
        // Ordered 10, stored 7, bill lines of 2 and 2: 4 + 7 = 11 is over 10, so the goods is
        // refused and the message offers 10 - 7 = 3.
        if (exceeds(wanted.quantity.value(key) + before, ordered))
            refused->append(QStringLiteral("商品代码=") + code + QStringLiteral("已进货数超过订单数，可进仓数是") +
                            money::numberText(ordered - before) + QStringLiteral(",不能存盘"));
    }
    return refused->isEmpty();
}

// False means only that a query failed; true is returned for an order still open as well as for
// one just marked.
bool cacu_buy1_status(TgrobalsForm& g, const QString& order)
{
    if (order.trimmed().isEmpty())
        return true;
    plat::Db& db = g.db();
    QList<QSqlRecord> rows;
    if (!db.select(QStringLiteral("select wz_code, wz_num from %1 where code=?").arg(db.tableSql(kOrderLines)), {order}, &rows)) {
        g.error_db(kOrderLines);
        return false;
    }
    PerGoods ordered;
    for (const QSqlRecord& r : rows)
        ordered.add(r.value(0).toString(), r.value(1).toDouble());
    if (ordered.keys.isEmpty())
        return true;  // an order without lines is never received
    for (const QString& key : ordered.keys) {
        double got = 0;
        if (!received(g, order, ordered.spelled.value(key), &got))
            return false;
        if (exceeds(ordered.quantity.value(key), got))
            return true;  // still open
    }
    const QString shipped = industrialStockInConfig().orderShippedStatus;
    // coalesce lets an order with a null status be updated too; a plain <> on null would skip it.
    if (!db.exec(QStringLiteral("update %1 set status=? where code=? and coalesce(status,'')<>?").arg(db.tableSql(kOrderHeader)),
                 {shipped, order, kFinished})) {
        g.error_db(kOrderHeader);
        return false;
    }
    return true;
}

void receiveAgainst(TgrobalsForm& g, bill::Bill& b, const QString& order)
{
    b.header.insert(QStringLiteral("buy1_code"), order);
    for (QVariantMap& l : b.lines)
        l.insert(QStringLiteral("buy1_code"), order);
    TgrobalsForm* globals = &g;
    // Taken after the loop, so the copy has the order number. The guard does not see later changes
    // to b.lines, and g is held by pointer and has to outlive the callbacks.
    const QList<QVariantMap> lines = b.lines;
    b.guard = [globals, order, lines](QStringList* refused) { return cacu_can_in(*globals, order, lines, refused); };
    b.afterWrite = [globals, order](const QString&) { return cacu_buy1_status(*globals, order); };
}

// ---- the form ----------------------------------------------------------------------

IndustrialStockInBill::IndustrialStockInBill(TgrobalsForm& g) : BillForm(g, industrialStockInConfig()) {}

bool IndustrialStockInBill::printBill(const QString& printForm)
{
    plat::Db& db = g().db();
    QList<QSqlRecord> any;
    // Asks whether the table holds any line at all, not whether this bill has one; only the 22X14
    // form goes on to test the bill's own lines here.
    if (!db.select(QStringLiteral("select code from %1 limit 1").arg(db.tableSql(kReceivedLines)), {}, &any)) {
        g().error_db(kReceivedLines);
        return dbFailed();
    }
    if (any.isEmpty()) {
        tell(QStringLiteral("没有数据不能打印"));
        return false;
    }
    if (printForm == print22x14Form()) {
        QList<billform::Line> ls;
        if (!readLines(&ls))
            return dbFailed();
        if (ls.isEmpty()) {
            tell(QStringLiteral("没有数据,不能打印"));
            return false;
        }
    }
    return BillForm::printBill(printForm);
}

void IndustrialStockInBill::prepareBill(bill::Bill& b) { receiveAgainst(g(), b, header().orderCode); }

void IndustrialStockInBill::afterSave()
{
    // Kept before the new bill is started, so that the next number counts from the saved one.
    const QString saved = lastSave().number;
    // A new bill under the header of the one saved; the day is not reloaded.
    appendBitBtnClick();
    header().number = TgrobalsForm::codenext(saved);
    header().total.clear();
}

// Counts on from the last entry of the day's list; empty when the day has no bill, since last()
// needs an entry.
QString IndustrialStockInBill::appendNumber()
{
    const QStringList& day = dayList();
    return day.isEmpty() ? QString() : TgrobalsForm::codenext(day.last());
}

}  // namespace in_gy
