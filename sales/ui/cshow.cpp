#include "sales/ui/cshow.h"

#include <memory>

TshowForm::TshowForm(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<sales::ShowBill>(g), parent) {}

sales::ShowBill& TshowForm::show() { return static_cast<sales::ShowBill&>(bill()); }

void registerSalesForms(TgrobalsForm& g)
{
    registerBillForm(sales::show(), [&g] { return std::make_unique<TshowForm>(g); });
}
