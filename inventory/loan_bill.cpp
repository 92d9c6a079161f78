/*
 * Describes the bill for goods lent out and borrowed in, and adds the one thing its form does
 * differently at a save. A single description serves both directions: the sub-kind chosen decides
 * the captions, the messages, the printout and the sign of the stock change. The checks are put
 * together in a fixed order, the shared number checks after the bill's own. When a bill is about
 * to be saved, prepareBill() looks at the same sub-kind to decide whether the stock is tested.
 */
#include "inventory/loan_bill.h"

#include "bills/bill.h"
#include "inventory/inventory_query.h"
#include "inventory/typed_bill.h"

namespace inventory {

using bill::col;

namespace {

// Used as keys in the choices, the stock rule and prepareBill(), and spelled again in loanQuery().
// The texts have to agree in all of them, or a bill would miss its rule or its filter.
const QString kOut = QStringLiteral("借出");
const QString kIn = QStringLiteral("借入");

}  // namespace

const bill::Kind& loan()
{
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k = typedKind(col("loan_name"), col("loan_all"), col("loan"), QStringLiteral("TloanForm"), QStringLiteral("借出/借入"),
                                 col("LOAN1"), QStringLiteral("Tloan_cxForm"),
                                 {QStringLiteral("借出日期"), QStringLiteral("借出单号"), QStringLiteral("存储仓库"), QStringLiteral("经手部门")}, false);
        k.word = QStringLiteral("单号");
        k.lineColumns = {col("wz_code"), col("wz_num"), col("remark")};
        k.subKind.value = kOut;
        // Each entry carries its own date and number captions, messages and printout, so that they
        // can follow the sub-kind chosen. The entry for 借出 repeats the texts the form starts with.
        k.subKind.choices = {
            {kOut, col("loan_outButton"), QStringLiteral("借出日期"), QStringLiteral("借出单号"), QStringLiteral("借出单号不能为空"),
             QStringLiteral("没有你要查找的借出单号"), col("Tloan_outprintForm")},
            {kIn, col("loan_inButton"), QStringLiteral("借入日期"), QStringLiteral("借入单号"), QStringLiteral("借入单号不能为空"),
             QStringLiteral("没有你要查找的借入单号"), col("Tloan_inprintForm")},
        };
        // The sign goes with the sub-kind: lending 4 pieces takes 4 from the warehouse, borrowing
        // 4 adds 4. The rule for 借入 is found by that key, although its wording is 归还.
        k.stock = bill::StockRule::bySubKind(
            {{kOut, -1, col("loan_out"), QStringLiteral("借出")}, {kIn, 1, col("loan_in"), QStringLiteral("归还")}});
        // No price and no money: the lines carry quantities only.
        k.money.apply = [](QVariantMap&) {};

        bill::FormSpec& c = k.form;
        c.noBills = QStringLiteral("没有借出/归还单");
        c.emptyNumber = QStringLiteral("借出单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的借出单号");
        c.deleteWhenNotFound = false;
        // A stored number (of either type) skips the next four; the four
        // stop at the first that fails; the rest run whatever came before.
        Check emptyNumber{Check::Required, QString(), true, col("code")};
        // Put together when the text is asked for, because the operator may have switched the
        // sub-kind by then: 借出 gives 借出单号不能为空, 借入 gives 借入单号不能为空.
        emptyNumber.text = [](const billform::BillForm& f) { return f.subKind() + QStringLiteral("单号不能为空"); };
        // The number's length has an upper bound too (the word is "单号",
        // whichever sub-kind is chosen).
        QList<Check> number = bill::numberChecks(k.word);
        // A reference into the list, so the assignment below replaces the first number check in
        // place and keeps the others. The list must not be empty, and the change has to come
        // before the list is added to c.checks, which takes copies.
        Check& length = number.first();
        length = {Check::Custom, k.word + QStringLiteral("长度必须大于4位,小于11位"), false};
        length.test = [](billform::BillForm& f) {
            const qsizetype n = f.header().number.size();
            return n >= 5 && n <= 20;
        };
        c.checks = {
            {Check::NumberStored, QStringLiteral("此单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("存储仓库空，不能存盘"), true, col("store")},
            emptyNumber,
            {Check::Required, QStringLiteral("经手人空，不能存盘"), true, col("name1")},
            {Check::Required, QStringLiteral("经手部门空，不能存盘"), true, col("department")},
            {Check::TooLong, QStringLiteral("说明超过80个字符，不能存盘"), false, col("explain"), 80},
        };
        c.checks += number;
        c.checks << Check{Check::EmptyGoodsName, QStringLiteral("商品名称不能为空"), false};
        c.columns = {
            {col("wz_code"), QStringLiteral("商品代码"), 18},
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_type"), QStringLiteral("商品规格"), 18},
            {col("wz_unit"), QStringLiteral("计量单位"), 8},
            {col("wz_num"), QStringLiteral("数量")},
            {col("remark"), QStringLiteral("备注"), 30},
            {col("code"), QStringLiteral("单号"), 18},
            {col("all_num"), QStringLiteral("数量合计"), 0, true},
        };
        c.lineEditor = QStringLiteral("Tloan_inForm");
        c.editorBoxes = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("hw_code"), col("wz_num"), col("remark")};
        // Names the printout of 借出, the sub-kind a new form starts with; the choices above name
        // one for each sub-kind.
        c.prints = {{QStringLiteral("打印"), col("Tloan_outprintForm")}};
        c.blankDayNumbered = true;

        k.print.lineColumns = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("wz_num"), col("remark")};
        k.query = loanQuery();
        return k;
    }();
    return k;
}

LoanBill::LoanBill(TgrobalsForm& g) : BillForm(g, loan()) {}

// Sets the guard for goods lent out only; for 借入 it leaves b as it came. A borrowed quantity of 4
// can only raise the stock, so there is no shortage to look for.
void LoanBill::prepareBill(bill::Bill& b)
{
    // Goods lent out leave the warehouse as the stock-out setting allows;
    // goods borrowed in are never tested.
    if (b.subKind == kOut)
        b.guard = bill::stockOutGuard(g(), b);
}

}  // namespace inventory
