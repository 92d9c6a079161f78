/*
 * Describes the warehouse transfer and its printout, and adds to the shared bill form what a
 * transfer does differently. A transfer has two warehouses instead of one, so the columns, checks,
 * stock rule and stock test name out_store and in_store. The form numbers a blank day from the
 * date alone, can fill its lines from a stock-in bill, and attaches the stock test before a save.
 * The header's number is the one the lines must carry, so both the numbering and the import write
 * it into them.
 */
#include "inventory/chg_bill.h"

#include "core/grobals.h"
#include "inventory/inventory_query.h"
#include "inventory/quantity_bill.h"

namespace inventory {

using bill::col;

namespace {

const QString kOutStore = QStringLiteral("out_store");
const QString kInStore = QStringLiteral("in_store");

}  // namespace

const bill::Kind& transfer()
{
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k;
        k.headerTable = col("chg_name");
        k.lineTable = col("chg_all");
        k.rightsKey = col("chg");
        k.word = QStringLiteral("转仓单号");
        k.headerColumns = {col("input_date"), col("name1"),   col("input_name"), col("in_store"),
                           col("out_store"),  col("explain"), col("department")};
        k.lineColumns = {col("wz_code"), col("wz_num"), col("remark"), col("in_store"), col("out_store")};
        k.lineStore = false;
        // Each line moves stock twice: 5 pieces take 5 from the warehouse in out_store and add 5
        // to the one in in_store, so the two together hold as much as before.
        k.stock = bill::StockRule::transfer(col("out_store"), {col("chg_out"), QStringLiteral("转出")}, col("in_store"),
                                            {col("chg_in"), QStringLiteral("转入")});
        k.money = quantityTotal();

        bill::FormSpec& c = k.form;
        // Works on c itself, so it comes before the lines that set this bill's own texts; called
        // after them it could write over them.
        quantityForm(c, QStringLiteral("Tchg_inForm"), QStringLiteral("Tchg_cxForm"), QStringLiteral("TchgprintForm"));
        c.formClass = QStringLiteral("Tchgform");
        c.caption = QStringLiteral("转仓单");
        c.templateTable = col("chg1");
        c.dateLabel = QStringLiteral("转仓日期");
        c.numberLabel = QStringLiteral("转仓单号");
        c.handlerLabel = QStringLiteral("经手人");
        c.storeLabel.clear();
        c.departmentLabel = QStringLiteral("转仓部门");
        c.noBills = QStringLiteral("没有转仓单");
        c.emptyNumber = QStringLiteral("转仓单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的转仓单");
        c.deleteWhenNotFound = false;
        // A stored number skips the five checks after it; of the empty
        // boxes only the first is told.
        c.checks = {
            {Check::NumberStored, QStringLiteral("此转仓单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("转仓单号不能为空"), true, col("code")},
            {Check::Required, QStringLiteral("转仓部门不能为空"), true, col("department")},
            {Check::Required, QStringLiteral("经手人不能为空"), true, col("name1")},
            {Check::Required, QStringLiteral("转入仓库不能为空"), true, kInStore},
            {Check::Required, QStringLiteral("转出仓库不能为空"), true, kOutStore},
        };
        c.checks += tailUnlessStored(k.word, true);
        c.storeWritesCk = false;
        c.pickerStoreColumn = kInStore;
        // Gets k as filled so far, so the columns and labels above are set first.
        c.fields = quantityHeader(k);

        k.query = chgQuery();
        k.print.headerColumns = {col("code"),     col("date1"),    col("name1"),      col("input_name"), col("in_store"),
                                 col("out_store"), col("explain"), col("department")};
        k.print.lineColumns = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("wz_num"), col("remark")};
        k.print.amountColumn = col("wz_num");
        return k;
    }();
    return k;
}

// In the head fields the last two numbers are the start and the width as parts of the row: 0 +
// 0.3, 0.3 + 0.25, 0.55 + 0.25 and 0.8 + 0.2 fill it exactly, so a field can only grow at the cost
// of another. The named initialisers have to stay in the order in which Layout declares its
// members.
const bill_print::Layout& transferLayout()
{
    using bill_print::Title;
    static const bill_print::Layout l = {
        .form = "TchgprintForm",
        .name = "转仓单打印",
        .title = {Title::Company::UserUnit, "转仓单", 15, 12, 10},
        .head = {13,
                 {{"转仓单号：", "code", 0, 0, 0.3},
                  {"转出仓库:", "out_store", 0, 0.3, 0.25},
                  {"转入仓库:", "in_store", 0, 0.55, 0.25},
                  {"转仓日期：", "date1", 0, 0.8, 0.2}}},
        .lines = {{{"商品代码", "wz_code", 30},
                   {"商品名称", "wz_name", 44},
                   {"商品规格", "wz_type", 30},
                   {"单位", "wz_unit", 14},
                   {"数量", "wz_num", 22, Qt::AlignRight},
                   {"备                 注", "remark", 50}},
                  7, 6},
        .summary = {13,
                    quantitySummary({{"开单人：", "input_name", 1, 0.25, 0.25},
                                     {"经手人：", "name1", 1, 0.5, 0.25},
                                     {"仓管：", "", 1, 0.75, 0.25}})},
        .sums = {{"all_num1", "wz_num"}},
    };
    return l;
}

TransferBill::TransferBill(TgrobalsForm& g) : BillForm(g, transfer()) {}

bool TransferBill::daytoalldbfirst(const QDate& date)
{
    const bool ok = BillForm::daytoalldbfirst(date);
    // The shared form loads the day first; a number is proposed only if that worked and left a
    // blank bill, so a bill already loaded keeps its own.
    if (ok && state() == State::Blank) {
        header().number = TgrobalsForm::cac_codefirst1(date);
        // The lines carry the bill's number as well, so each one, addressed by its a2 key, takes
        // over the new number; otherwise header and lines would disagree.
        for (const billform::Line& l : lines())
            updateLine(l.value(QStringLiteral("a2")).toString(), {{QStringLiteral("code"), header().number}});
    }
    return ok;
}

bool TransferBill::In_codeEditChange(const QString& text)
{
    const QString number = text.trimmed();
    // An empty box ends here without a message, so clearing it does not bring up the refusal
    // below.
    if (!editable() || storedOnScreen() || number.isEmpty())
        return false;
    const Lookup stockIn = g().seek11(QStringLiteral("in_name"), QStringLiteral("code"), number);
    if (stockIn.failed())
        return dbFailed();
    if (!stockIn.found()) {
        tell(QStringLiteral("没有此进仓单，不能导入"));
        return false;
    }
    QList<QVariantMap> values;
    // Asks with the number from the record found, not with the typed text, so that the lines are
    // looked up under the number as it is stored.
    if (!readStoredLines(QStringLiteral("in_all"), {QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("remark")},
                         stockIn.text(QStringLiteral("code")), &values))
        return dbFailed();
    QList<QVariantMap> taken;
    for (QVariantMap v : values) {
        // Quantities 5, 0, -2 and 3 leave two lines, 5 and 3. A missing quantity reads as 0 and is
        // dropped too.
        if (v.value(QStringLiteral("wz_num")).toDouble() <= 0)
            continue;
        v.insert(QStringLiteral("code"), header().number);
        taken << v;
    }
    // Everything read: now the lines on screen give way.
    if (!replaceLines(taken))
        return dbFailed();
    All_money11();
    return !taken.isEmpty();
}

std::function<bool(QStringList* problems)> transferGuard(TgrobalsForm& g, const bill::Bill& b)
{
    // The sending warehouse is the one tested.
    bill::Bill sending = b;
    // The test is given the warehouse in the bill's store, so out_store is put there, on a copy
    // that leaves the bill to be saved as it is. A transfer from A to B is tested for A alone,
    // since B only gains.
    sending.store = b.header.value(kOutStore).toString();
    return bill::stockOutGuard(g, sending);
}

// Only attaches the test; the save runs it later, so the stock is judged as it stands then and not
// as it was while the bill was typed.
void TransferBill::prepareBill(bill::Bill& b) { b.guard = transferGuard(g(), b); }

}  // namespace inventory
