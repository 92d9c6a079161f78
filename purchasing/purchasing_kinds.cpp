/*
 * Enters the four purchasing bills in the bill registry, each with its name, the common subsystem
 * key, a pointer to its Kind and a factory for its form. Plain stock-in runs on BillForm itself;
 * the other three have form classes of their own. A factory captures nothing and gets the globals
 * at each call, and its caller owns the form.
 */
#include "purchasing/purchasing_kinds.h"

#include "bills/registry.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"

namespace purchasing {

void registerKinds()
{
    const QString subsystem = QStringLiteral("purchasing");
    bill::registerKind({QStringLiteral("进仓单"), subsystem, &stockIn(),
                        [](TgrobalsForm& g) { return std::make_unique<billform::BillForm>(g, stockIn()); }});
    bill::registerKind({QStringLiteral("工业进仓单"), subsystem, &industrialStockIn(),
                        [](TgrobalsForm& g) { return std::make_unique<in_gy::IndustrialStockInBill>(g); }});
    bill::registerKind({QStringLiteral("采购订购单"), subsystem, &purchaseOrder(),
                        [](TgrobalsForm& g) { return std::make_unique<buy1::PurchaseOrderBill>(g); }});
    bill::registerKind({QStringLiteral("进货退货退款单"), subsystem, &purchaseReturn(),
                        [](TgrobalsForm& g) { return std::make_unique<togf::PurchaseReturnBill>(g); }});
}

}  // namespace purchasing
