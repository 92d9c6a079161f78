/*
 * Makes the partner forms available by name, so that callers open them through plat::forms()
 * without knowing their classes. Most entries only need the form type and g; the two pickers also
 * take the caller's arguments, and the two price history forms carry a rights test. The openers
 * hold g by reference, so g must outlive their registration.
 */
#include "masterdata/ui/cpartner_forms.h"

#include "core/pick_args.h"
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

namespace {

// A party picker lists every party, or those its caller restricts it to.
template <typename Form>
int showPicker(TgrobalsForm& g, const QVariantMap& args)
{
    Form form(g);
    QString column;
    QVariant value;
    // The filter is set before the form is shown. A caller passing pick::only with "unitname" and
    // a name gets just the parties matching it; without a restriction the list stays unfiltered.
    if (pick::restriction(args, &column, &value))
        form.list().setFilter(column, value);
    return plat::showModal(&form);
}

}  // namespace

plat::FormOpener partyPicker(TgrobalsForm& g, partner::Kind kind)
{
    if (kind == partner::Kind::Supplier)
        return [&g](const QVariantMap& args) { return showPicker<TgfdmselForm>(g, args); };
    return [&g](const QVariantMap& args) { return showPicker<TxfdmselForm>(g, args); };
}

void registerPartnerForms(TgrobalsForm& g)
{
    plat::registerModalForm<TgfdmForm>(QStringLiteral("TgfdmForm"), g);
    plat::registerModalForm<TxfdmForm>(QStringLiteral("TxfdmForm"), g);
    plat::registerModalForm<TNameForm>(QStringLiteral("TNameForm"), g);
    plat::registerModalForm<Tgfdm_cxForm>(QStringLiteral("Tgfdm_cxForm"), g);
    plat::registerModalForm<Txfdm_cxForm>(QStringLiteral("Txfdm_cxForm"), g);
    plat::registerModalForm<Tgfdm_addForm>(QStringLiteral("Tgfdm_addForm"), g);
    plat::registerModalForm<Txfdm_addForm>(QStringLiteral("Txfdm_addForm"), g);
    // The pickers are added with their own openers because showPicker has to read the arguments of
    // each call.
    plat::forms().add(QStringLiteral("TgfdmselForm"), partyPicker(g, partner::Kind::Supplier));
    plat::forms().add(QStringLiteral("TxfdmselForm"), partyPicker(g, partner::Kind::Customer));
    // The right is passed as a function, not as a result, so it can be tested when the form is
    // opened instead of once at registration.
    plat::registerModalFormIf<Tgfdm_priceForm>(
        QStringLiteral("Tgfdm_priceForm"), [&g] { return price_history::allowed(g, price_history::Kind::Purchase); }, g);
    plat::registerModalFormIf<Txfdm_priceForm>(
        QStringLiteral("Txfdm_priceForm"), [&g] { return price_history::allowed(g, price_history::Kind::Sales); }, g);
}
