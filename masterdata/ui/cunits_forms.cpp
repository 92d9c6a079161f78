/*
 * Puts the dialogs for the code tables, the own company and the bills of materials into the
 * registry of forms, under the names by which they are opened. The dialog classes go in through
 * registerModalForm; the second bill picker and the bill preview are plain functions wrapped in
 * lambdas. Those lambdas hold g by reference, so g must live as long as they can be called.
 */
#include "masterdata/ui/cunits_forms.h"

#include "masterdata/ui/cbom.h"
#include "masterdata/ui/cbomprint.h"
#include "masterdata/ui/cbomsel.h"
#include "masterdata/ui/cck.h"
#include "masterdata/ui/cdepartment.h"
#include "masterdata/ui/cgridlists.h"
#include "masterdata/ui/cmycompany.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

void registerCodeForms(TgrobalsForm& g)
{
    plat::registerModalForm<TdepartmentForm>(QStringLiteral("TdepartmentForm"), g);
    plat::registerModalForm<TckForm>(QStringLiteral("TckForm"), g);
    plat::registerModalForm<TunitsForm>(QStringLiteral("TunitsForm"), g);
    plat::registerModalForm<TcolorForm>(QStringLiteral("TcolorForm"), g);
    plat::registerModalForm<TregionForm>(QStringLiteral("TregionForm"), g);
    plat::registerModalForm<TsfkForm>(QStringLiteral("TsfkForm"), g);
    plat::registerModalForm<TrmbForm>(QStringLiteral("TrmbForm"), g);
    plat::registerModalForm<TbaseForm>(QStringLiteral("TbaseForm"), g);
    plat::registerModalForm<TmycompanyForm>(QStringLiteral("TmycompanyForm"), g);
    plat::registerModalForm<TBOMForm>(QStringLiteral("TBOMForm"), g);
    // Every showing starts afresh (code.txt emptied, no product), so a new
    // form each time is the same as one kept for the whole session.
    plat::registerModalForm<TbomselForm>(QStringLiteral("TbomselForm"), g);
    plat::forms().add(QStringLiteral("TbomselForm1"), [&g](const QVariantMap&) { return openBomPicker1(g); });
    plat::forms().add(QStringLiteral("TbomprintForm"), [&g](const QVariantMap& args) {
        // Without a "code" argument the map yields an invalid variant, which toString turns into
        // an empty string.
        return printBom(g, args.value(QStringLiteral("code")).toString()) ? 1 : 0;
    });
}
