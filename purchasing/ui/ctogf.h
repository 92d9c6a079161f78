#pragma once
// "进货退货退款单": the purchase return form.  The bill form window on the
// return's configuration (togf_bill.h), with two header boxes of its own:
// "由进仓单号导入" (in_codeBox), the stock-in bill whose lines the return
// takes, and "供货商代码" (gfdmEdit), a supplier chosen by its code.

#include "purchasing/togf_bill.h"
#include "bills/ui/return_form.h"

class TgrobalsForm;

class TtogfForm : public TreturnForm {
    Q_OBJECT
public:
    explicit TtogfForm(TgrobalsForm& g, QWidget* parent = nullptr);

    togf::PurchaseReturnBill& togf();

    QComboBox* in_codeBox;  // "由进仓单号导入"
    QLineEdit* gfdmEdit;    // "供货商代码"

    // Entering the import box: the supplier's stock-in numbers as its list.
    void in_codeBoxEnter() { sourceBoxEnter(); }
    // A stock-in number chosen from the list, or typed and confirmed (Enter,
    // or leaving the box with a changed text).
    void in_codeBoxChange(const QString& number) { sourceBoxChange(number); }
    // The supplier-code box changed or was entered.
    void gfdmEditChange() { partnerCodeChange(); }
    void gfdmEditEnter() { gfdmEditChange(); }

    void togf_refresh() { gridRefresh(); }
};

// Registers "TtogfForm" (a new form for each opening), its line editor
// "Ttogf_inForm" (for the bill form passed as the argument "bill") and the
// print forms "TtogfprintForm" and "Ttogfprint1Form" (a stored return by its
// "code"); the bill form prints through its own print hook.
void registerPurchaseReturnForms(TgrobalsForm& g);
