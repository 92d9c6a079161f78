/*
 * Files the core's modal forms under fixed names, so that callers such as the login open them by
 * string. The references to the data module and the globals are captured, not copied, so both
 * objects must outlive the registered entries.
 */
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

void registerCoreForms(Tdm1& dm, TgrobalsForm& g)
{
    plat::registerModalForm<TremarksForm>(QStringLiteral("TremarksForm"));
    plat::registerModalForm<TexplainBox>(QStringLiteral("TexplainBox"));
    plat::registerModalForm<TAbout_salesBox>(QStringLiteral("TAbout_salesBox"));
    plat::registerModalForm<Tchg_passwForm>(QStringLiteral("Tchg_passwForm"), g);
    // The superuser's function only.
    plat::registerModalFormIf<Tchg_passw_allForm>(QStringLiteral("Tchg_passw_allForm"), [&g] {
        if (g.get_Operator() == msg::superUser())
            return true;
        plat::messageBox(QStringLiteral("对不起,你无权使用"));
        return false;
    }, g);
    registerRightsForms(g);
    // The menu is a window, not a dialog, so it gets its own factory: each opening builds a new
    // one, which is destroyed after execWindow returns. The result is 1 however the menu was
    // closed.
    plat::forms().add(QStringLiteral("Tmenu_salesForm"), [&dm, &g](const QVariantMap&) {
        auto menu = std::make_unique<Tmenu_salesForm>(dm, g);
        plat::execWindow(menu.get());
        return 1;
    });
}
