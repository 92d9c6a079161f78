/*
 * Opens the bill window on a LoanBill, names its two sub-kind buttons and registers it with its
 * printouts.
 */
#include "inventory/ui/cloan.h"

#include "inventory/typed_print.h"
#include "inventory/ui/typed_printout.h"

#include <QPushButton>
#include <QRadioButton>
#include <memory>

TloanForm::TloanForm(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<inventory::LoanBill>(g), parent)
{
    loan_outButton = subKindButtons.value(0);
    loan_inButton = subKindButtons.value(1);
    // The loan form has no 刷新: a date change shows the day.
    refreshBitBtn->hide();
}

void registerLoanForms(TgrobalsForm& g)
{
    // The factory holds g by reference, so g must outlive the registration.
    registerBillForm(inventory::loan(), [&g] { return std::make_unique<TloanForm>(g); });
    typed_print::registerPrints(g, inventory::loan(), typed_print::loanLayouts());
}
