#pragma once
// "销售单": the sales bill form.  Goods that leave one warehouse for one
// customer; its save lowers that warehouse's stock.  The bill form window on
// the sales bill's description (sales/show_bill.h), with "算折扣" and, beside
// 合计金额, the lines' amounts before tax and their tax.

#include "bills/ui/billform.h"
#include "sales/show_bill.h"

#include <memory>

class QLineEdit;
class QPushButton;
class TgrobalsForm;

class TshowForm : public TbillForm {
    Q_OBJECT
public:
    explicit TshowForm(TgrobalsForm& g, QWidget* parent = nullptr);

    sales::SalesBill& sale();
    void show_refresh() { gridRefresh(); }

    QPushButton* cacu_rateBitBtn = nullptr;  // "算折扣"
    QLineEdit* wz_MoneyEdit = nullptr;       // 商品金额: the lines' amounts before tax
    QLineEdit* tax_moneyEdit = nullptr;      // 合计税款: their tax
    void cacu_rateBitBtnClick();

protected:
    // A window of a kind made on the sales bill.
    TshowForm(TgrobalsForm& g, std::unique_ptr<sales::SalesBill> bill, QWidget* parent);

    void refreshExtra() override;
};

// Registers "TshowForm" (a new form for each opening).
void registerSaleForms(TgrobalsForm& g);
