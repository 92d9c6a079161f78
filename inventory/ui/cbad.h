#pragma once
// "报废单": the scrap bill's window, the bill form window on ScrapBill.

#include "bills/ui/billform.h"
#include "inventory/bad_bill.h"

class TbadForm : public TbillForm {
    Q_OBJECT
public:
    explicit TbadForm(TgrobalsForm& g, QWidget* parent = nullptr);
    inventory::ScrapBill& scrap();
};

// Registers "TbadForm", its line editor "Tbad_inForm" and its printout
// "TbadprintForm".
void registerScrapForms(TgrobalsForm& g);
