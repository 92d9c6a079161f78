/*
 * Supplies the shared parts of bills that count goods without pricing them. quantityTotal,
 * quantityForm and quantityHeader shape the rule, the form and the header so that the quantity
 * takes the place of the money. The checks built through unlessStored look up the number on screen
 * first, so that a stored number brings no further messages from them.
 */
#include "inventory/quantity_bill.h"

#include "core/grobals.h"
#include "platform/text.h"

namespace inventory {

bill::MoneyRule quantityTotal()
{
    bill::MoneyRule r;
    r.total = QStringLiteral("wz_num");
    // Lines have no amount to work out, so the rule changes nothing in them; lines of 3 and 5 give
    // the total 8.
    r.apply = [](QVariantMap&) {};
    return r;
}

QList<bill::GridColumn> quantityGrid()
{
    return {
        {QStringLiteral("wz_code"), QStringLiteral("商品代码"), 18}, {QStringLiteral("wz_name"), QStringLiteral("商品名称"), 16},
        {QStringLiteral("wz_type"), QStringLiteral("规格/型号"), 18}, {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), 8},
        {QStringLiteral("wz_num"), QStringLiteral("数量")},           {QStringLiteral("remark"), QStringLiteral("备注"), 30},
        {QStringLiteral("code"), QStringLiteral("单号"), 18},
    };
}

QStringList quantityEditorBoxes()
{
    return {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
            QStringLiteral("hw_code"), QStringLiteral("wz_num"),  QStringLiteral("remark")};
}

void quantityForm(bill::FormSpec& c, const QString& lineEditor, const QString& queryForm, const QString& printForm)
{
    c.nothingToSave = QStringLiteral("没有数据,不能存盘");
    c.columns = quantityGrid();
    c.scanQuantity = 0;
    c.bomPicker.clear();
    c.csv = false;
    c.lineEditor = lineEditor;
    c.editorBoxes = quantityEditorBoxes();
    c.queryForm = queryForm;
    c.helpForm.clear();
    c.prints = {{QStringLiteral("打印"), printForm}};
}

QList<bill::HeaderField> quantityHeader(const bill::Kind& kind)
{
    QList<bill::HeaderField> fields = bill::headerFields(kind);
    // The loop takes references so that the change stays in the list. The box keeps its column
    // all_money; just its caption and box type change.
    for (bill::HeaderField& f : fields)
        if (f.column == u"all_money") {
            f.label = QStringLiteral("合计数量");
            f.box = bill::HeaderField::Box::ReadOnly;
        }
    return fields;
}

bill::Check unlessStored(const QString& message, std::function<bool(billform::BillForm&)> test)
{
    bill::Check c{bill::Check::Custom, message, false};
    c.test = [test = std::move(test)](billform::BillForm& f) {
        const QString number = f.header().number;
        // An empty number is not looked up and the test decides at once. It also decides when the
        // lookup finds no row.
        if (!number.isEmpty()) {
            const Lookup l = f.g().seek11(f.kind().headerTable, QStringLiteral("code"), number);
            if (l.found())
                return true;
        }
        return test(f);
    };
    return c;
}

QList<bill::Check> tailUnlessStored(const QString& word, bool explainFirst)
{
    // Counted in GBK bytes, where a Chinese character takes two: 40 of them pass, 41 make 82 and
    // fail.
    const bill::Check explain = unlessStored(QStringLiteral("说明超过80个字符，不能存盘"), [](billform::BillForm& f) {
        return plat::gbkBytes(f.header().explain) <= 80;
    });
    // The messages are taken by position: the first for the length, the second for the digits.
    const QList<bill::Check> number = bill::numberChecks(word);
    QList<bill::Check> checks = {
        unlessStored(number.at(0).message, [](billform::BillForm& f) { return f.header().number.size() >= 5; }),
        unlessStored(number.at(1).message, [](billform::BillForm& f) { return TgrobalsForm::isint(f.header().number.right(4)); }),
    };
    if (explainFirst)
        checks.prepend(explain);
    else
        checks.append(explain);
    checks << unlessStored(QStringLiteral("商品名称不能为空"), [](billform::BillForm& f) {
        // A failed lookup fails the check just as a found row does, so a database error cannot
        // pass for a good answer.
        const Lookup l = f.g().seek11(f.workTable(), QStringLiteral("wz_name"), QStringLiteral(""));
        return !l.failed() && !l.found();
    });
    return checks;
}

// The signers bring their own positions and must keep clear of the sum at y 1 and the date at y 7.
QList<bill::PrintField> quantitySummary(const QList<bill::PrintField>& signers)
{
    QList<bill::PrintField> fields = {{QStringLiteral("数量合计："), QStringLiteral("all_num1"), 1, 0, 0.25}};
    fields += signers;
    fields << bill::PrintField{QStringLiteral("打印日期："), QStringLiteral("print_daylabel"), 7, 0, 0.4};
    return fields;
}

}  // namespace inventory
