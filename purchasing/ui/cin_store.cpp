/*
 * Connects the stock-in window to its bill: each routine acts on the bill first and then refreshes
 * the window.
 */
#include "purchasing/ui/cin_store.h"

#include "purchasing/stockin_bill.h"

#include <memory>

TinForm::TinForm(TgrobalsForm& g, QWidget* parent)
    : TbillForm(g, std::make_unique<billform::BillForm>(g, purchasing::stockIn()), parent)
{
}

void TinForm::toin(const QString& number)
{
    bill().tobill(number);
    refresh();
}

void TinForm::daytoalldbfirst(const QDate& date)
{
    bill().daytoalldbfirst(date);
    refresh();
}

bool TinForm::ok1()
{
    // The window's entries are collected before the save, and the refresh follows even when the
    // save is refused.
    collect();
    const bool ok = bill().ok1().ok;
    refresh();
    return ok;
}

void registerStockInForms(TgrobalsForm& g)
{
    // The bill's CSV file.  The printouts are the print forms of the registry.
    registerBillForm(purchasing::stockIn(), [&g] { return std::make_unique<TinForm>(g); });
}
