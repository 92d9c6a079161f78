/*
 * Stores a bill's receipt as one row of show_sk with a single insert and hands the database's
 * success or failure back.
 */
#include "sales/receipt.h"

#include "core/grobals.h"
#include "platform/sqldb.h"

namespace sales {

bool writeReceipt(TgrobalsForm& g, const Receipt& r)
{
    plat::Db& db = g.db();
    // The sixteen values follow the column order; a total of 120 is bound twice, to all_money and
    // sk_money.
    return db.exec(QStringLiteral("insert into %1 (code,sk_date,all_money,sk_money,sk_lx,sk_source,sk_check,remark,"
                                  "show_code,name1,input_name,sk_type,show_date,input_date,department,xfdm) "
                                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(db.tableSql(QStringLiteral("show_sk"))),
                   {r.code, r.skDate, r.total, r.total, r.skLx, r.skSource, r.skCheck, r.remark, r.code, r.name1,
                    r.inputName, r.skType, r.showDate, r.inputDate, r.department, r.xfdm});
}

}  // namespace sales
