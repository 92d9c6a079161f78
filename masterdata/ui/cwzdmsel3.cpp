#include "masterdata/ui/cwzdmsel3.h"

#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"


TwzdmselForm3::TwzdmselForm3(TgrobalsForm& g, QWidget* parent) : TpickerForm(g, picker::goodsConfig(), parent) {}

void registerPickerForms(TgrobalsForm& g)
{
    // Every showing starts afresh (all goods, page 1, no ticks), so a new
    // form each time is the same as one kept for the whole session.
    plat::registerModalForm<TwzdmselForm3>(QStringLiteral("TwzdmselForm3"), g);
}
