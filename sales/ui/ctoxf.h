#pragma once
// "销售退货退款单": the sales return form.  The return window on the sales
// return's description (sales/toxf_bill.h), with two header boxes of its
// own: "由销售单号导入" (show_codeBox), the sales bill whose lines the return
// takes, and "客户代码" (xfdmEdit), a customer chosen by its code.

#include "bills/ui/return_form.h"
#include "sales/toxf_bill.h"

class TgrobalsForm;

class TtoxfForm : public TreturnForm {
    Q_OBJECT
public:
    explicit TtoxfForm(TgrobalsForm& g, QWidget* parent = nullptr);

    sales::SalesReturnBill& toxf();

    QComboBox* show_codeBox;  // "由销售单号导入"
    QLineEdit* xfdmEdit;      // "客户代码"

    // Entering "由销售单号导入", and any key pressed in the customer box:
    // the customer's sales bills as its list.
    void show_codeBoxEnter() { sourceBoxEnter(); }
    void xfmcEditKeyPress() { sourceBoxEnter(); }
    void show_codeBoxChange(const QString& number) { sourceBoxChange(number); }
    void xfdmEditChange() { partnerCodeChange(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Registers "TtoxfForm" (a new form for each opening), its line editor
// "Ttoxf_inForm" and the print form "Ttoxfprint1Form" (a stored return by
// its "code"; the return on screen is saved first).
void registerSalesReturnForms(TgrobalsForm& g);
