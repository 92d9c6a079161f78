#include "sales/ui/cshow_xk.h"

#include "bills/ui/bill_printout.h"
#include "sales/show_print.h"

#include <QHBoxLayout>
#include <QLabel>
#include <memory>

Tshow_xkForm::Tshow_xkForm(TgrobalsForm& g, QWidget* parent) : TshowForm(g, std::make_unique<sales::CashSaleBill>(g), parent)
{
    // No status line (software, operator and date) under the buttons.
    for (QHBoxLayout* row : findChildren<QHBoxLayout*>()) {
        if (row->indexOf(signer) < 0)
            continue;
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* w = row->itemAt(i)->widget())
                w->hide();
    }
}

sales::CashSaleBill& Tshow_xkForm::cash() { return static_cast<sales::CashSaleBill&>(bill()); }

void Tshow_xkForm::showEvent(QShowEvent* event)
{
    TshowForm::showEvent(event);
    // The caption is the bill's own, without the product title.
    setWindowTitle(bill().config().caption);
}

void registerCashSaleForms(TgrobalsForm& g)
{
    const bill::Kind& kind = sales::cashSale();
    registerBillForm(kind, [&g] { return std::make_unique<Tshow_xkForm>(g); });
    // Each entry prints the stored bill on the sales bill's layout of that
    // name; the delivery note is titled as one.
    billform::hooks(kind.form.formClass).printBill = [&g](billform::BillForm& f, const QString& form, const QString& number) {
        for (bill_print::Layout l : show_print::layouts()) {
            if (l.form != form)
                continue;
            if (l.form == show_print::layoutOf(show_print::Format::Bill22x14Md).form)
                l.title = {bill_print::Title::Company::UserUnit, QStringLiteral("送货清单"), l.title.points, l.title.band,
                           l.title.height};
            return bill_print::printStored(g, f.kind(), l, number);
        }
        return false;
    };
}
