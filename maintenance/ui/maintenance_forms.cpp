#include "maintenance/ui/maintenance_forms.h"

#include "core/grobals.h"
#include "maintenance/ui/cclear_db_all.h"
#include "maintenance/ui/cdatabase_check.h"
#include "maintenance/ui/cdelete_code.h"
#include "maintenance/ui/cdelete_record.h"

void registerMaintenanceForms(TgrobalsForm& g)
{
    // Each window registers itself here, one line a form.
    registerDeleteCodeForm(g);
    registerDeleteRecordForm(g);
    registerDatabaseCheckForm(g);
    registerClearDbAllForm(g);
}
