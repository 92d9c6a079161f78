#pragma once
// The weight bill's window "销售单" (sales/show_tie_bill.h): the bill form
// with the weighing and shipping boxes, the two adjustments of the total and
// the weight totals; "打印" prints the acquisition voucher at once.  No menu
// entry opens it: it is registered under its class name.

#include "bills/ui/billform.h"
#include "sales/show_tie_bill.h"

class TgrobalsForm;

class Tshow_tieForm : public TbillForm {
    Q_OBJECT
public:
    explicit Tshow_tieForm(TgrobalsForm& g, QWidget* parent = nullptr);

    sales::WeightBill& weight();

    QLineEdit* qt_moneyEdit = nullptr;      // 其它用款; Enter: the customer picker
    QLineEdit* qt_add_moneyEdit = nullptr;  // 其它加价
    // A change of an adjustment: the total again, or, for a text that is not
    // a number, "请重新输入其它用款" / "请重新输入其它加款".
    void qt_moneyEditChange();
    void qt_add_moneyEditChange();

private:
    void adjustmentChanged(QLineEdit* box, const QString& message);
};

// Registers "Tshow_tieForm" and prints its voucher "Tshow_tieprintForm".
void registerWeightBillForms(TgrobalsForm& g);
