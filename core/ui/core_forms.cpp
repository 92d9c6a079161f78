#include "core/ui/core_forms.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/ui/cboxes.h"
#include "core/ui/cchg_passw.h"
#include "core/ui/cempowers.h"
#include "core/ui/cmenu_sales.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <memory>

namespace {
// A fresh dialog for every showing, freed afterwards.
template <typename Dialog, typename... Args>
void addDialog(const QString& name, Args&... args)
{
    plat::forms().add(name, [&args...](const QVariantMap&) {
        auto d = std::make_unique<Dialog>(args...);
        return plat::showModal(d.get());
    });
}
}  // namespace

void registerCoreForms(Tdm1& dm, TgrobalsForm& g)
{
    addDialog<TremarksForm>(QStringLiteral("TremarksForm"));
    addDialog<TexplainBox>(QStringLiteral("TexplainBox"));
    addDialog<TAbout_salesBox>(QStringLiteral("TAbout_salesBox"));
    addDialog<Tchg_passwForm>(QStringLiteral("Tchg_passwForm"), g);
    plat::forms().add(QStringLiteral("Tchg_passw_allForm"), [&g](const QVariantMap&) {
        // The superuser's function only.
        if (g.get_Operator() != msg::superUser()) {
            plat::messageBox(QStringLiteral("对不起,你无权使用"));
            return 0;
        }
        auto d = std::make_unique<Tchg_passw_allForm>(g);
        return plat::showModal(d.get());
    });
    registerRightsForms(g);
    plat::forms().add(QStringLiteral("Tmenu_salesForm"), [&dm, &g](const QVariantMap&) {
        auto menu = std::make_unique<Tmenu_salesForm>(dm, g);
        plat::execWindow(menu.get());
        return 1;
    });
}
