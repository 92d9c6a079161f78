#include "core/database.h"

#include "core/datamodel1.h"
#include "core/schema.h"

DatabaseStart openDatabase(Tdm1& dm, TgrobalsForm& g)
{
    DatabaseStart r;
    if (!dm.connect(&r.error))
        return r;
    r.connected = true;
    const schema::InstallReport inst = schema::install(dm.ADOConnection1);
    if (!inst.ok()) {
        r.error = inst.error;
        return r;
    }
    r.installed = inst.created;
    r.upgrade = g.addfield();
    return r;
}
