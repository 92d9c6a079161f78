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

#include <memory>

namespace {

template <class Form>
void add(TgrobalsForm& g, const char* className)
{
    plat::forms().add(QString::fromLatin1(className), [&g](const QVariantMap&) {
        auto form = std::make_unique<Form>(g);
        return plat::showModal(form.get());
    });
}

}  // namespace

void registerCodeForms(TgrobalsForm& g)
{
    add<TdepartmentForm>(g, "TdepartmentForm");
    add<TckForm>(g, "TckForm");
    add<TunitsForm>(g, "TunitsForm");
    add<TcolorForm>(g, "TcolorForm");
    add<TregionForm>(g, "TregionForm");
    add<TsfkForm>(g, "TsfkForm");
    add<TrmbForm>(g, "TrmbForm");
    add<TbaseForm>(g, "TbaseForm");
    add<TmycompanyForm>(g, "TmycompanyForm");
    add<TBOMForm>(g, "TBOMForm");
    // Every showing starts afresh (code.txt emptied, no product), so a new
    // form each time is the same as one kept for the whole session.
    add<TbomselForm>(g, "TbomselForm");
    plat::forms().add(QStringLiteral("TbomselForm1"), [&g](const QVariantMap&) { return openBomPicker1(g); });
    plat::forms().add(QStringLiteral("TbomprintForm"), [&g](const QVariantMap& args) {
        return printBom(g, args.value(QStringLiteral("code")).toString()) ? 1 : 0;
    });
}
