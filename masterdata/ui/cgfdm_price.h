#pragma once
// "进货单价查询": the purchase price history over stock-in lines (rights key
// "gfdm_price").

#include "masterdata/ui/cprice_history.h"

class Tgfdm_priceForm : public TpriceHistoryForm {
    Q_OBJECT
public:
    explicit Tgfdm_priceForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpriceHistoryForm(g, price_history::Kind::Purchase, parent)
    {
    }
    QLineEdit* gfmcEdit() const { return partyEdit; }
    QCheckBox* gfmcCheckBox() const { return partyCheckBox; }
    // "选择": the supplier picker.
    void selegfdmBitBtnClick() { selePartyBitBtnClick(); }
};
