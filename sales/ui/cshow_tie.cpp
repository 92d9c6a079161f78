#include "sales/ui/cshow_tie.h"

#include "bills/ui/bill_printout.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

#include <QLineEdit>
#include <memory>

Tshow_tieForm::Tshow_tieForm(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<sales::WeightBill>(g), parent)
{
    qt_moneyEdit = lineBox(QStringLiteral("qt_money"));
    qt_add_moneyEdit = lineBox(QStringLiteral("qt_add_money"));
    connect(qt_moneyEdit, &QLineEdit::textEdited, this, &Tshow_tieForm::qt_moneyEditChange);
    connect(qt_add_moneyEdit, &QLineEdit::textEdited, this, &Tshow_tieForm::qt_add_moneyEditChange);
    // Enter in 其它用款 opens the customer picker, as in the customer box.
    connect(qt_moneyEdit, &QLineEdit::returnPressed, this, &TbillForm::partnerBitBtnClick);
    // A weight typed into the grid: the weight totals with the total.
    connect(linesModel(), &BillLinesModel::edited, this, [this] {
        for (const char* c : {"all_jz_num", "all_kz_num", "all_wz_num"})
            if (QLineEdit* e = lineBox(QString::fromLatin1(c)))
                e->setText(bill().header().extra.value(QString::fromLatin1(c)).toString());
    });
}

sales::WeightBill& Tshow_tieForm::weight() { return static_cast<sales::WeightBill&>(bill()); }

void Tshow_tieForm::qt_moneyEditChange() { adjustmentChanged(qt_moneyEdit, QStringLiteral("请重新输入其它用款")); }

void Tshow_tieForm::qt_add_moneyEditChange() { adjustmentChanged(qt_add_moneyEdit, QStringLiteral("请重新输入其它加款")); }

void Tshow_tieForm::adjustmentChanged(QLineEdit* box, const QString& message)
{
    const QString text = box->text().trimmed();
    // A box being typed (empty, a sign) is not answered yet.
    if (text != u"-" && text != u"+" && !msg::typedNumber(text, message))
        return;
    collect();
    All_money11();
}

void registerWeightBillForms(TgrobalsForm& g)
{
    const bill::Kind& kind = sales::weightBill();
    registerBillForm(kind, [&g] { return std::make_unique<Tshow_tieForm>(g); });
    // "打印": the voucher of the bill, saved first when it is not stored.
    billform::hooks(kind.form.formClass).printBill = [&g](billform::BillForm&, const QString&, const QString& number) {
        bill_print::Printout p;
        const bill_print::Load l = sales::voucherPrintout(g, number, &p);
        if (l != bill_print::Load::Found) {
            bill_print::tellNotLoaded(l);
            return false;
        }
        return bill_print::preview(p, bill_print::report(sales::weightVoucher(), p), plat::print::printOutput());
    };
}
