#pragma once
// "采购订购单": the purchase order form.  The bill form's window on the
// purchase order (buy1::PurchaseOrderBill) with the order's own header boxes: the
// delivery date, the order status (a list from the option list, or typed)
// and the supplier-code box.

#include "purchasing/buy1_bill.h"
#include "bills/ui/order_form.h"

class QLineEdit;
class TgrobalsForm;

class Tbuy1Form : public TorderForm {
    Q_OBJECT
public:
    explicit Tbuy1Form(TgrobalsForm& g, QWidget* parent = nullptr);

    buy1::PurchaseOrderBill& order();

    QLineEdit* gfdmEdit;          // 供货商代码: shown, not used

    // "打印": the one layout, at once.
    void printBitBtnClick();

    // The bill's routines, the window shown again after each.
    void tobuy1(const QString& number);
    void buy_refresh() { gridRefresh(); }
};

// Registers "Tbuy1Form" (a new form for each opening), its line editor
// "Tbuy1_inForm" (the bill form's line editor, shown for the form passed as
// the argument "bill") and the print form "Tbuy1printForm" (the argument
// "code" names the stored order), and the order's CSV file.
void registerPurchaseOrderForms(TgrobalsForm& g);
