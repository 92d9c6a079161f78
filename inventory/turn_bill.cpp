/*
 * Builds the 退料 kind from the shared issue kind, then replaces its stock rule, money rule, form
 * names, printouts and query. MaterialReturnBill hands that kind to BillForm and rounds the lines
 * in prepareBill.
 */
#include "inventory/turn_bill.h"

#include "core/money.h"
#include "inventory/inventory_query.h"
#include "inventory/out_bill.h"

namespace inventory {

const bill::Kind& materialReturn()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const bill::Kind k = [] {
        bill::Kind k = issueKind(QStringLiteral("turn"), QStringLiteral("退料"), QStringLiteral("Tturnform"), QStringLiteral("TURN1"));
        k.stock = bill::StockRule::store(1, QStringLiteral("turn1"), QStringLiteral("退料"));
        k.money = averagePriced(3, 2);
        bill::FormSpec& c = k.form;
        c.lineEditor = QStringLiteral("Tturn_inForm");
        c.queryForm = QStringLiteral("Tturn_cxForm");
        c.prints = {{QStringLiteral("打印(A4)"), QStringLiteral("TturnprintForm")},
                    {QStringLiteral("打印(22X14)"), QStringLiteral("Tturnprint3Form")}};
        k.query = turnQuery();
        return k;
    }();
    return k;
}

MaterialReturnBill::MaterialReturnBill(TgrobalsForm& g) : BillForm(g, materialReturn()) {}

void MaterialReturnBill::prepareBill(bill::Bill& b)
{
    const QString price = QStringLiteral("wz_price");
    const QString amount = QStringLiteral("wz_money");
    // The amount is rounded by itself, not recomputed from the rounded price. A missing value
    // converts to 0 and is stored so.
    for (QVariantMap& l : b.lines) {
        l.insert(price, money::roundHalfEven(l.value(price).toDouble(), 3));
        l.insert(amount, money::roundHalfEven(l.value(amount).toDouble(), 2));
    }
}

}  // namespace inventory
