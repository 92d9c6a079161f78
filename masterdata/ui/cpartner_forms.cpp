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

void registerPartnerForms(TgrobalsForm& g)
{
    plat::registerModalForm<TgfdmForm>(QStringLiteral("TgfdmForm"), g);
    plat::registerModalForm<TxfdmForm>(QStringLiteral("TxfdmForm"), g);
    plat::registerModalForm<TNameForm>(QStringLiteral("TNameForm"), g);
    plat::registerModalForm<Tgfdm_cxForm>(QStringLiteral("Tgfdm_cxForm"), g);
    plat::registerModalForm<Txfdm_cxForm>(QStringLiteral("Txfdm_cxForm"), g);
    plat::registerModalForm<Tgfdm_addForm>(QStringLiteral("Tgfdm_addForm"), g);
    plat::registerModalForm<Txfdm_addForm>(QStringLiteral("Txfdm_addForm"), g);
    plat::registerModalForm<TgfdmselForm>(QStringLiteral("TgfdmselForm"), g);
    plat::registerModalForm<TxfdmselForm>(QStringLiteral("TxfdmselForm"), g);
    plat::registerModalFormIf<Tgfdm_priceForm>(
        QStringLiteral("Tgfdm_priceForm"), [&g] { return price_history::allowed(g, price_history::Kind::Purchase); }, g);
    plat::registerModalFormIf<Txfdm_priceForm>(
        QStringLiteral("Txfdm_priceForm"), [&g] { return price_history::allowed(g, price_history::Kind::Sales); }, g);
}
