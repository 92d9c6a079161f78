/*
 * Enters the sales kinds in the bill registry, each with its caption, the shared subsystem name,
 * the address of its description and a factory for its form. Because an address is passed, a
 * description has to outlive the call, as the function-local statics of sale() and retail() do.
 */
#include "sales/sales_kinds.h"

#include "bills/registry.h"
#include "sales/reshow_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"

namespace sales {

void registerKinds()
{
    const QString subsystem = QStringLiteral("sales");
    // The factory captures nothing: each call makes a new form on the TgrobalsForm given and
    // leaves its ownership to the caller.
    bill::registerKind({QStringLiteral("销售单"), subsystem, &sale(), [](TgrobalsForm& g) { return std::make_unique<SalesBill>(g); }});
    bill::registerKind(
        {QStringLiteral("现款销售单"), subsystem, &cashSale(), [](TgrobalsForm& g) { return std::make_unique<CashSaleBill>(g); }});
    // Its window is captioned 销售单 too.
    bill::registerKind({QStringLiteral("磅单"), subsystem, &weightBill(), [](TgrobalsForm& g) { return std::make_unique<WeightBill>(g); }});
    bill::registerKind({QStringLiteral("销售订单"), subsystem, &salesOrder(),
                        [](TgrobalsForm& g) { return std::make_unique<reshow::SalesOrderBill>(g); }});
    bill::registerKind({QStringLiteral("前台零售"), subsystem, &retail(), [](TgrobalsForm& g) { return std::make_unique<RetailBill>(g); }});
    bill::registerKind({QStringLiteral("销售退货退款单"), subsystem, &salesReturn(),
                        [](TgrobalsForm& g) { return std::make_unique<SalesReturnBill>(g); }});
}

}  // namespace sales
