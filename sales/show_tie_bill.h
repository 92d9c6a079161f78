#pragma once
// "销售单" of goods traded by weight (the weight bill): scrap bought in by
// the ton.  Each line carries a net weight, a deduction for impurities and
// the settlement weight between them, on which price, money and tax are
// reckoned; the header adds the weighing and shipping data and two
// adjustments of the total (other charges deducted, a surcharge added).  Its
// bills are the show_name / show_all rows without type1, and a save adds the
// settlement weights to the header's warehouse.  Its printout is the
// acquisition voucher "外购废钢铁收购凭证".
//
// The bill form of billform.h on sales::weightBill(); the window is
// ui/cshow_tie.h.

#include "bills/bill_print.h"
#include "bills/billform.h"

namespace sales {

// The weight bill: into the header's warehouse (+1), rows without type1.
const bill::Kind& weightBill();

// A weighed line's money: settlement weight = net − deduction; amount =
// R(weight × price × 100) / 100; tax = R(weight × price × rate) / 100 (on the
// unrounded amount); total = amount + tax.
bill::MoneyRule weighed();

class WeightBill : public billform::BillForm {
public:
    explicit WeightBill(TgrobalsForm& g);

    // Also other charges and surcharge to "0" and the port report date to
    // today.
    void editfirst() override;
    // R(sum of the lines' totals) − 其它用款 + 其它加价, to the cent; the
    // weight totals beside it.
    double billTotal(double linesSum) override;

    // The adjustments as numbers: 0 for a text that is not one.
    double otherCharges() const;
    double otherSurcharge() const;

protected:
    void prepareBill(bill::Bill& b) override;
    void loadHeader(const QVariantMap& row) override;
};

// The voucher Tshow_tieprintForm on A4.
const bill_print::Layout& weightVoucher();
// The voucher's printout of a stored weight bill: its lines and every label
// the voucher prints (the firm, the customer's code, the sums of the
// weights and of the lines, the adjustments, the total in figures and in
// capitals, the port report date).
bill_print::Load voucherPrintout(TgrobalsForm& g, const QString& number, bill_print::Printout* out);

}  // namespace sales
