#include "masterdata/ui/cpartner_forms.h"

#include "masterdata/price_history.h"
#include "masterdata/ui/cgfdm_add.h"
#include "masterdata/ui/cgfdm_cx.h"
#include "masterdata/ui/cgfdm_price.h"
#include "masterdata/ui/cgfdmedit.h"
#include "masterdata/ui/cgfdmsel.h"
#include "masterdata/ui/cname.h"
#include "masterdata/ui/cxfdm_add.h"
#include "masterdata/ui/cxfdm_cx.h"
#include "masterdata/ui/cxfdm_price.h"
#include "masterdata/ui/cxfdmedit.h"
#include "masterdata/ui/cxfdmsel.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <memory>

namespace {

// A fresh form for each showing: every showing starts afresh anyway.
template <typename Form>
void addForm(const QString& className, TgrobalsForm& g)
{
    plat::forms().add(className, [&g](const QVariantMap&) {
        auto form = std::make_unique<Form>(g);
        return plat::showModal(form.get());
    });
}

template <typename Form>
void addPriceForm(const QString& className, TgrobalsForm& g, price_history::Kind kind)
{
    plat::forms().add(className, [&g, kind](const QVariantMap&) {
        if (!price_history::allowed(g, kind))
            return 0;
        auto form = std::make_unique<Form>(g);
        return plat::showModal(form.get());
    });
}

}  // namespace

void registerPartnerForms(TgrobalsForm& g)
{
    addForm<TgfdmForm>(QStringLiteral("TgfdmForm"), g);
    addForm<TxfdmForm>(QStringLiteral("TxfdmForm"), g);
    addForm<TNameForm>(QStringLiteral("TNameForm"), g);
    addForm<Tgfdm_cxForm>(QStringLiteral("Tgfdm_cxForm"), g);
    addForm<Txfdm_cxForm>(QStringLiteral("Txfdm_cxForm"), g);
    addForm<Tgfdm_addForm>(QStringLiteral("Tgfdm_addForm"), g);
    addForm<Txfdm_addForm>(QStringLiteral("Txfdm_addForm"), g);
    addForm<TgfdmselForm>(QStringLiteral("TgfdmselForm"), g);
    addForm<TxfdmselForm>(QStringLiteral("TxfdmselForm"), g);
    addPriceForm<Tgfdm_priceForm>(QStringLiteral("Tgfdm_priceForm"), g, price_history::Kind::Purchase);
    addPriceForm<Txfdm_priceForm>(QStringLiteral("Txfdm_priceForm"), g, price_history::Kind::Sales);
}
