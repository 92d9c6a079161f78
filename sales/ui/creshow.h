#pragma once
// "销售订单": the sales order form.  The order window (bills/ui/order_form.h)
// on the sales order (reshow::SalesOrderBill), with the customer-code box
// "客户代码": a code the customer table holds puts that customer in.

#include "bills/ui/order_form.h"
#include "sales/reshow_bill.h"

class QLineEdit;
class TgrobalsForm;

class TreshowForm : public TorderForm {
    Q_OBJECT
public:
    explicit TreshowForm(TgrobalsForm& g, QWidget* parent = nullptr);

    reshow::SalesOrderBill& order();

    QLineEdit* xfdmEdit = nullptr;      // 客户代码
    QLineEdit* wz_MoneyEdit = nullptr;  // 商品金额: the lines' amounts before tax
    QLineEdit* tax_moneyEdit = nullptr; // 合计税款: their tax

    // "打印": the one layout, at once.
    void printBitBtnClick();
    // The customer-code box changed.
    void xfdmEditChange();

    // The bill's routines, the window shown again after each.
    void toreshow(const QString& number);
    void reshow_refresh() { gridRefresh(); }

protected:
    void refreshExtra() override;
};

// Registers "TreshowForm" (a new form for each opening), its line editor
// "Treshow_inForm" (shown for the form passed as the argument "bill"), the
// print form "TreshowprintForm" (the argument "code" names the stored
// order) and the order query "Treshow_cxForm" with its list print.
void registerSalesOrderForms(TgrobalsForm& g);
