#include "purchasing/ui/cin_store.h"

#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "purchasing/stockin_csv.h"
#include "purchasing/ui/cin_in.h"

#include <memory>

TinForm::TinForm(TgrobalsForm& g, QWidget* parent)
    : TbillForm(g, std::make_unique<billform::BillForm>(g, billform::stockInConfig()), parent)
{
}

void TinForm::toin(const QString& number)
{
    bill().tobill(number);
    refresh();
}

void TinForm::daytoalldbfirst(const QDate& date)
{
    bill().daytoalldbfirst(date);
    refresh();
}

void TinForm::All_money11()
{
    bill().All_money11();
    refresh();
}

bool TinForm::ok1()
{
    collect();
    const bool ok = bill().ok1().ok;
    refresh();
    return ok;
}

void registerStockInForms(TgrobalsForm& g)
{
    // The bill's CSV file.  The printouts are the print forms of the registry.
    billform::Hooks& hooks = billform::hooks(billform::stockInConfig().formClass);
    hooks.exportLines = [](billform::BillForm& b) { return stockin_csv::out_dataBitBtnClick(b.g(), b.workTable()); };
    hooks.importLines = [](billform::BillForm& b) {
        return stockin_csv::in_dataBitBtnClick(b.g(), b.workTable(), b.header().number);
    };
    plat::forms().add(QStringLiteral("TinForm"), [&g](const QVariantMap&) {
        auto form = std::make_unique<TinForm>(g);
        return plat::showModal(form.get());
    });
    plat::forms().add(QStringLiteral("Tin_inForm"), [](const QVariantMap& args) {
        auto* bill = qobject_cast<TbillForm*>(args.value(QStringLiteral("bill")).value<QObject*>());
        if (!bill)
            return 0;
        auto editor = std::make_unique<Tin_inForm>(*bill, bill);
        return plat::showModal(editor.get());
    });
}
