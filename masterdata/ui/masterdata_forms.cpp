/*
 * Runs the five registration functions of the master-data forms in turn on the same TgrobalsForm,
 * so callers need one call.
 */
#include "masterdata/ui/masterdata_forms.h"

#include "masterdata/ui/cpartner_forms.h"
#include "masterdata/ui/cunits_forms.h"
#include "masterdata/ui/cwzdm.h"
#include "masterdata/ui/cwzdml.h"
#include "masterdata/ui/cwzdmsel3.h"

void registerMasterdataForms(TgrobalsForm& g)
{
    registerCategoryForms(g);
    registerPickerForms(g);
    registerPartnerForms(g);
    registerCodeForms(g);
    registerGoodsForms(g);
}
