#pragma once
// "报废单": the scrap bill.  Goods written off out of one warehouse: the save
// lowers that warehouse's stock.  No price and no money; its total is the
// quantity.  The stock-out setting decides whether a scrap bill may take
// more than the warehouse holds, tested inside the save.
//
// The bill form of billform.h on inventory::scrap(); the window is
// ui/cbad.h.

#include "bills/bill_print.h"
#include "bills/billform.h"

namespace inventory {

// The scrap bill 报废单 (bad_name / bad_all): out of the header's warehouse.
const bill::Kind& scrap();
// Its printout TbadprintForm.
const bill_print::Layout& scrapLayout();

class ScrapBill : public billform::BillForm {
public:
    explicit ScrapBill(TgrobalsForm& g);

    // A department chosen proposes the day's first number only while the
    // number box is empty.
    void departmentBoxChange() override;
    // "增加商品": a blank line; then the next number after the day's last
    // scrap bill of the department, where it has one that day (the number
    // box is never emptied).
    bool addBitBtnClick() override;
    // "删除商品" asks "确定要删除吗?" first; Cancel keeps the line.
    bool deleteBitBtnClick() override;
    bool deleteGoodsAsks() const override { return true; }

protected:
    // The stock-out test inside the save's transaction, as the setting says.
    void prepareBill(bill::Bill& b) override;
};

}  // namespace inventory
