/*
 * Sets up the purchase return's window and registers it with its print forms. The print hook turns
 * the form name into a Format, then prints by number or from the working table.
 */
#include "purchasing/ui/ctogf.h"

#include "purchasing/togf_bill.h"

#include "core/grobals.h"
#include "platform/forms.h"
#include "bills/ui/bill_printout.h"
#include "purchasing/ui/ctogfprint.h"

#include <memory>

// The base class creates both boxes; in_codeBox and gfdmEdit are second pointers to them.
TtogfForm::TtogfForm(TgrobalsForm& g, QWidget* parent)
    : TreturnForm(g, std::make_unique<togf::PurchaseReturnBill>(g),
                  {QStringLiteral("由进仓单号导入"), QStringLiteral("in_codeBox"), QStringLiteral("供货商代码"), QStringLiteral("gfdmEdit")},
                  parent),
      in_codeBox(sourceBox),
      gfdmEdit(partnerCodeEdit)
{
}

// The cast holds because the constructor always passes a PurchaseReturnBill to the base.
togf::PurchaseReturnBill& TtogfForm::togf() { return static_cast<togf::PurchaseReturnBill&>(bill()); }

void registerPurchaseReturnForms(TgrobalsForm& g)
{
    using togf_print::Format;
    // The print menu: a stored return as stored, a return whose save was
    // refused as the screen shows it.
    billform::hooks(purchasing::purchaseReturn().form.formClass).printBill = [](billform::BillForm& b, const QString& printForm,
                                                                          const QString& number) {
        Format format;
        if (!togf_print::formatOf(printForm, &format))
            return false;
        if (!number.isEmpty())
            return togf_print::printReturn(b.g(), number, format);
        // All_money11 runs before the header is copied, so the copy includes anything it changes
        // there.
        b.All_money11();
        bill::Header h = b.header();
        // The operator's name goes into the copy only; the bill's own header stays as it was.
        h.inputName = b.g().get_Operator();
        return togf_print::printReturn(b.g(), b.workTable(), h, format);
    };
    registerBillForm(purchasing::purchaseReturn(), [&g] { return std::make_unique<TtogfForm>(g); });
    bill_print::registerPrintForms(g, purchasing::purchaseReturn(), togf_print::layouts());
}
