#pragma once
// "现款销售单": the cash sale window.  The sales bill's window on the cash
// sale (sales/show_xk_bill.h): its caption without the product title, its
// print menu over the sales bill's layouts, its line editor Tshow_xk_inForm.

#include "sales/show_xk_bill.h"
#include "sales/ui/cshow.h"

class Tshow_xkForm : public TshowForm {
    Q_OBJECT
public:
    explicit Tshow_xkForm(TgrobalsForm& g, QWidget* parent = nullptr);

    sales::CashSaleBill& cash();

protected:
    void showEvent(QShowEvent* event) override;
};

// Registers "Tshow_xkForm" and its line editor "Tshow_xk_inForm", and prints
// its menu's entries on the sales bill's layouts.
void registerCashSaleForms(TgrobalsForm& g);
