#pragma once
// "销售单价查询": the sales price history over sales lines (rights key
// "xfdm_price").

#include "masterdata/ui/cprice_history.h"

class Txfdm_priceForm : public TpriceHistoryForm {
    Q_OBJECT
public:
    explicit Txfdm_priceForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpriceHistoryForm(g, price_history::Kind::Sales, parent)
    {
    }
    QLineEdit* xfmcEdit() const { return partyEdit; }
    QCheckBox* xfmcCheckBox() const { return partyCheckBox; }
    // "选择": the customer picker.
    void selexfdmBitBtnClick() { selePartyBitBtnClick(); }
};
