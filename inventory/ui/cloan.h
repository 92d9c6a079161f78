#pragma once
// "借出/借入": the loan bill form.  The bill form window on the loan bill
// (inventory/loan_bill.h), with its two radio buttons 借出 and 借入.

#include "bills/ui/billform.h"
#include "inventory/loan_bill.h"

class QRadioButton;
class TgrobalsForm;

class TloanForm : public TbillForm {
    Q_OBJECT
public:
    explicit TloanForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QRadioButton* loan_outButton = nullptr;  // 借出
    QRadioButton* loan_inButton = nullptr;   // 借入
};

// Registers "TloanForm", its line editor "Tloan_inForm" and its printouts
// "Tloan_outprintForm" and "Tloan_inprintForm".
void registerLoanForms(TgrobalsForm& g);
