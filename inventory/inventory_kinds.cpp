/*
 * Enters the six inventory bill kinds in the shared list of bill kinds. An entry joins a title,
 * the subsystem, the address of the kind's description and a function that makes a new form, so no
 * form is built until one is asked for. Taking the addresses calls the description functions here.
 */
#include "inventory/inventory_kinds.h"

#include "bills/registry.h"
#include "inventory/bad_bill.h"
#include "inventory/check_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"

namespace inventory {

void registerKinds()
{
    const QString subsystem = QStringLiteral("inventory");
    // The stocktake runs on the plain BillForm, its differences all lying in its description; the
    // other five bring a class of their own.
    bill::registerKind({QStringLiteral("仓库盘点单"), subsystem, &stocktake(),
                        [](TgrobalsForm& g) { return std::make_unique<billform::BillForm>(g, stocktake()); }});
    bill::registerKind(
        {QStringLiteral("领料单"), subsystem, &requisition(), [](TgrobalsForm& g) { return std::make_unique<RequisitionBill>(g); }});
    bill::registerKind({QStringLiteral("退料单"), subsystem, &materialReturn(),
                        [](TgrobalsForm& g) { return std::make_unique<MaterialReturnBill>(g); }});
    bill::registerKind({QStringLiteral("转仓单"), subsystem, &transfer(), [](TgrobalsForm& g) { return std::make_unique<TransferBill>(g); }});
    bill::registerKind({QStringLiteral("报废单"), subsystem, &scrap(), [](TgrobalsForm& g) { return std::make_unique<ScrapBill>(g); }});
    bill::registerKind({QStringLiteral("借出/借入"), subsystem, &loan(), [](TgrobalsForm& g) { return std::make_unique<LoanBill>(g); }});
}

}  // namespace inventory
