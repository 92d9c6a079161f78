/*
 * Brings the registration of the maintenance windows together in one call, which needs the globals
 * that the windows will work with.
 */
#include "maintenance/ui/maintenance_forms.h"

#include "core/grobals.h"
#include "maintenance/ui/cbackup_sales.h"
#include "maintenance/ui/ccombime_database.h"
#include "platform/ui/qtdialogs.h"
#include "maintenance/ui/cclear_db_all.h"
#include "maintenance/ui/cdatabase_check.h"
#include "maintenance/ui/cdelete_code.h"
#include "maintenance/ui/cdelete_record.h"

void registerMaintenanceForms(TgrobalsForm& g)
{
    // Each window registers itself here, one line a form.
    plat::registerModalForm<Tbackup_salesForm>(QStringLiteral("Tbackup_salesForm"), g);
    plat::registerModalForm<Trestore_salesForm>(QStringLiteral("Trestore_salesForm"), g);
    plat::registerModalForm<Tcombime_databaseForm>(QStringLiteral("Tcombime_databaseForm"), g);
    // These four windows have a registering function beside their class; the three above have
    // their class and name given here. A new window can follow either way.
    registerDeleteCodeForm(g);
    registerDeleteRecordForm(g);
    registerDatabaseCheckForm(g);
    registerClearDbAllForm(g);
}
