/*
 * Creates the return window around a new return bill and gives that bill back under its own type.
 */
#include "inventory/ui/cturn.h"

#include <memory>

Tturnform::Tturnform(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<inventory::MaterialReturnBill>(g), parent) {}

inventory::MaterialReturnBill& Tturnform::materialReturn() { return static_cast<inventory::MaterialReturnBill&>(bill()); }
