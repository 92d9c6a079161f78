#pragma once
// "仓库盘点单": the stocktake bill form.  The bill form window on the
// stocktake bill (inventory/check_bill.h), with its two radio buttons 盘赢
// and 盘亏.

#include "bills/ui/billform.h"
#include "inventory/check_bill.h"

class QRadioButton;
class TgrobalsForm;

class TcheckForm : public TbillForm {
    Q_OBJECT
public:
    explicit TcheckForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QRadioButton* check_winButton = nullptr;   // 盘赢
    QRadioButton* check_lossButton = nullptr;  // 盘亏
};

// Registers "TcheckForm", its line editor "Tcheck_inForm" and its printouts
// "Tcheck_winprintForm" and "Tcheck_lossprintForm".
void registerStocktakeForms(TgrobalsForm& g);
