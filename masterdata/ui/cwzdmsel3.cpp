#include "masterdata/ui/cwzdmsel3.h"

#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <memory>

TwzdmselForm3::TwzdmselForm3(TgrobalsForm& g, QWidget* parent) : TpickerForm(g, picker::goodsConfig(), parent) {}

void registerPickerForms(TgrobalsForm& g)
{
    // Every showing starts afresh (all goods, page 1, no ticks), so a new
    // form each time is the same as one kept for the whole session.
    plat::forms().add(QStringLiteral("TwzdmselForm3"), [&g](const QVariantMap&) {
        auto form = std::make_unique<TwzdmselForm3>(g);
        return plat::showModal(form.get());
    });
}
