#pragma once
// "销售单": the sales bill form.  Goods that leave one warehouse for one
// customer; its save lowers that warehouse's stock.  The bill form window on
// the sales bill's description (sales/show_bill.h).

#include "bills/ui/billform.h"
#include "sales/show_bill.h"

class TgrobalsForm;

class TshowForm : public TbillForm {
    Q_OBJECT
public:
    explicit TshowForm(TgrobalsForm& g, QWidget* parent = nullptr);

    sales::ShowBill& show();
    void show_refresh() { gridRefresh(); }
};

// Registers "TshowForm" (a new form for each opening).
void registerSalesForms(TgrobalsForm& g);
