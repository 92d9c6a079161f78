/*
 * Builds, once, the description that turns the shared bill form into the stocktake bill. It starts
 * from the general typed bill and then sets its own sub-kinds, stock rule, money rule, checks,
 * grid and printout. What sets this bill apart is held in these values and in the small functions
 * stored among them, to be called back later. The texts of the two sub-kinds tie the choices, the
 * stock rule and the query together.
 */
#include "inventory/check_bill.h"

#include "bills/billform.h"
#include "core/grobals.h"
#include "inventory/inventory_query.h"
#include "inventory/typed_bill.h"

namespace inventory {

using bill::col;

namespace {

// The text itself is the key: the choices and the stock rule both use it, and checkQuery() spells
// the same two words again for its filter. A change here has to be made there too, and bills
// stored under the old word would no longer match.
const QString kGain = QStringLiteral("盘赢");
const QString kLoss = QStringLiteral("盘亏");

// A missing value counts as 0, so a line without a price or a quantity gets the amount 0.
double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

const bill::Kind& stocktake()
{
    // Built at the first call and kept for the rest of the run; later calls return the same
    // object, so its address may be held.
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k = typedKind(col("check_name"), col("check_all"), col("check"), QStringLiteral("TcheckForm"),
                                 QStringLiteral("仓库盘点单"), col("check1"), QStringLiteral("Tcheck_cxForm"),
                                 {QStringLiteral("盘点日期"), QStringLiteral("盘赢单号"), QStringLiteral("盘点仓库"), QStringLiteral("盘点部门")}, true);
        k.word = QStringLiteral("盘点单号");
        k.lineColumns = {col("wz_code"), col("wz_price"), col("wz_num"), col("wz_money"), col("remark")};
        k.subKind.value = kGain;
        k.subKind.choices = {
            {kGain, col("check_winButton"), QString(), QStringLiteral("盘赢单号"), QString(), QStringLiteral("没有你要查找的盘赢单号"),
             col("Tcheck_winprintForm")},
            {kLoss, col("check_lossButton"), QString(), QStringLiteral("盘亏单号"), QString(), QStringLiteral("没有你要查找的盘亏单号"),
             col("Tcheck_lossprintForm")},
        };
        // The number after the sub-kind is the sign put on a line's quantity: a gain of 3 adds 3
        // to the warehouse, a loss of 3 takes 3 away.
        k.stock = bill::StockRule::bySubKind(
            {{kGain, 1, col("check_in"), QStringLiteral("盘赢")}, {kLoss, -1, col("check_out"), QStringLiteral("盘亏")}});
        // A line's amount is its price x quantity as it comes (the line
        // editor's to the cent); the bill's total is their sum.
        k.money.computed = {col("wz_money")};
        k.money.total = col("wz_money");
        // Price 2.5 and quantity 3 write 7.5 into the line, over whatever amount it had.
        k.money.apply = [](QVariantMap& line) {
            line.insert(QStringLiteral("wz_money"), number(line.value(QStringLiteral("wz_price"))) * number(line.value(QStringLiteral("wz_num"))));
        };
        // The line editor's amount, to the cent, stays as it gave it.
        k.money.fromAmount = [](QVariantMap&) {};

        bill::FormSpec& c = k.form;
        c.noBills = QStringLiteral("没有盘点单");
        c.emptyNumber = QStringLiteral("盘点单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的盘赢单号");
        c.deleteWhenNotFound = false;
        // A typed warehouse that the warehouse list does not hold is
        // refused: its stock would go at the next stock verification.
        Check knownStore{Check::Custom, QStringLiteral("盘点仓库不在仓库列表中，不能存盘"), true};
        // A lookup that fails counts like a warehouse that is not listed, so the bill is refused
        // then too. The check stands after the Required one on store, so that an empty box gets
        // its own message.
        knownStore.test = [](billform::BillForm& f) {
            const Lookup l = f.g().seek11(QStringLiteral("ck"), QStringLiteral("storename"), f.header().store);
            return !l.failed() && l.found();
        };
        c.checks = {
            {Check::Required, QStringLiteral("盘点部门空，不能存盘"), true, col("department")},
            {Check::Required, QStringLiteral("盘点仓库空，不能存盘"), true, col("store")},
            knownStore,
            {Check::Required, QStringLiteral("盘点单号空，不能存盘"), true, col("code")},
            {Check::NumberStored, QStringLiteral("此盘点单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("经手人空，不能存盘"), true, col("name1")},
        };
        // Has to follow the assignment above, which would drop anything added earlier.
        c.checks += bill::tailChecks(k.word, false);
        c.columns = {
            {col("wz_code"), QStringLiteral("商品代码"), 18},
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_type"), QStringLiteral("规格/型号"), 18},
            {col("wz_unit"), QStringLiteral("计量单位"), 8},
            {col("wz_price"), QStringLiteral("价格")},
            {col("wz_num"), QStringLiteral("数量")},
            {col("wz_money"), QStringLiteral("金额"), 0, true},
            {col("remark"), QStringLiteral("备注"), 30},
            {col("code"), QStringLiteral("单号"), 12},
        };
        c.lineEditor = QStringLiteral("Tcheck_inForm");
        c.editorAmountDecimals = 2;
        c.editorBoxes = {col("wz_code"), col("wz_name"), col("wz_type"),  col("wz_unit"), col("hw_code"),
                         col("wz_num"),  col("wz_price"), col("wz_money"), col("remark")};
        c.prints = {{QStringLiteral("打印"), col("Tcheck_winprintForm")}};

        k.print.lineColumns = {col("wz_code"),  col("wz_name"),  col("wz_type"), col("wz_unit"),
                               col("wz_num"),   col("wz_price"), col("wz_money"), col("remark")};
        k.print.amountColumn = col("wz_money");
        k.query = checkQuery();
        return k;
    }();
    return k;
}

}  // namespace inventory
