/*
 * Registers the payment and the receipt slip under the subsystem "settlement", each with its kind
 * and a factory that builds a SlipBill over the side belonging to that kind.
 */
#include "settlement/settlement_kinds.h"

#include "bills/registry.h"
#include "settlement/slip.h"

namespace settlement {

void registerKinds()
{
    const QString subsystem = QStringLiteral("settlement");
    bill::registerKind({QStringLiteral("进仓付款单"), subsystem, &paymentSlip(),
                        [](TgrobalsForm& g) { return std::make_unique<SlipBill>(g, paymentSide()); }});
    bill::registerKind({QStringLiteral("销售收款单"), subsystem, &receiptSlip(),
                        [](TgrobalsForm& g) { return std::make_unique<SlipBill>(g, receiptSide()); }});
}

}  // namespace settlement
