/*
 * Supplies the industrial stock-in bill's window and its printing. The window is the plain
 * TbillForm around an IndustrialStockInBill, and the print hook sends its jobs to printStored,
 * which borrows the stock-in layouts.
 */
#include "purchasing/ui/cin_gy.h"

#include "core/grobals.h"
#include "purchasing/stockin_bill.h"
#include "bills/bill_csv.h"
#include "purchasing/ui/cinprint.h"

std::unique_ptr<TbillForm> newTin_gyForm(TgrobalsForm& g, QWidget* parent)
{
    return std::make_unique<TbillForm>(g, std::make_unique<in_gy::IndustrialStockInBill>(g), parent);
}

namespace in_gy {

// Only the name print22x14Form() selects the small sheet; any other name prints on A4.
bool printStored(TgrobalsForm& g, const QString& printForm, const QString& number, plat::print::PrintOutput& output)
{
    using stockin_print::Format;
    // Both sheets are titled with the bill's name alone.
    bill_print::Layout layout = stockin_print::layoutOf(printForm == print22x14Form() ? Format::Bill22x14 : Format::A4);
    // The change is made on a local copy, so the ordinary stock-in bill keeps the company in its
    // title.
    layout.title.company = bill_print::Title::Company::None;
    return bill_print::printStored(g, purchasing::stockIn(), layout, number, output);
}

}  // namespace in_gy

void registerIndustrialStockInForms(TgrobalsForm& g)
{
    // The bill's CSV file, read at once; a goods' first line only.
    billform::hooks(purchasing::industrialStockIn().form.formClass).printBill = [](billform::BillForm& b, const QString& printForm,
                                                                              const QString& number) {
        return in_gy::printStored(b.g(), printForm, number);
    };
    registerBillForm(purchasing::industrialStockIn(), [&g] { return newTin_gyForm(g); });
}
