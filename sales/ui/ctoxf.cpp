/*
 * Builds the sales return window on the shared return form and registers it with its print
 * layouts. A key pressed in the customer box first renews the list of source bills.
 */
#include "sales/ui/ctoxf.h"

#include "bills/ui/bill_printout.h"
#include "sales/toxf_print.h"

#include <QEvent>
#include <QLineEdit>
#include <memory>

TtoxfForm::TtoxfForm(TgrobalsForm& g, QWidget* parent)
    : TreturnForm(g, std::make_unique<sales::SalesReturnBill>(g),
                  {QStringLiteral("由销售单号导入"), QStringLiteral("show_codeBox"), QStringLiteral("客户代码"), QStringLiteral("xfdmEdit")},
                  parent),
      show_codeBox(sourceBox),
      xfdmEdit(partnerCodeEdit)
{
    partnerEdit->installEventFilter(this);
}

bool TtoxfForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == partnerEdit && event->type() == QEvent::KeyPress)
        xfmcEditKeyPress();
    // The key press is still handed on, so the base form decides what becomes of it.
    return TreturnForm::eventFilter(watched, event);
}

sales::SalesReturnBill& TtoxfForm::toxf() { return static_cast<sales::SalesReturnBill&>(bill()); }

void registerSalesReturnForms(TgrobalsForm& g)
{
    registerBillForm(sales::salesReturn(), [&g] { return std::make_unique<TtoxfForm>(g); });
    bill_print::registerPrintForms(g, sales::salesReturn(), toxf_print::layouts());
}
