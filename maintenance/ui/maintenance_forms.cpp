#include "maintenance/ui/maintenance_forms.h"

#include "core/grobals.h"

void registerMaintenanceForms(TgrobalsForm& g)
{
    // Each window registers itself here, one line a form.
    (void)g;
}
