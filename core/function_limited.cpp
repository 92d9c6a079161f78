#include "core/function_limited.h"

#include "core/grobals.h"
#include "platform/sqldb.h"

#include <QDebug>

namespace function_limited {

namespace {
const QString kTable = QStringLiteral("function_limited");

rights::Outcome failed(TgrobalsForm& g)
{
    qWarning().noquote() << "database error on" << kTable << ":" << g.db().lastError();
    return rights::Outcome::Failed;
}
}  // namespace

QString canOut() { return QStringLiteral("can_out"); }

Setting readSetting(TgrobalsForm& g)
{
    Setting s;
    QVariant rows;
    if (!g.db().scalar(QStringLiteral("select count(*) from (select 1 from function_limited limit 1) x"), {}, &rows)) {
        failed(g);
        return s;
    }
    if (rows.toInt() == 0) {
        s.state = Setting::Empty;
        return s;
    }
    const Lookup l = g.seek11(kTable, QStringLiteral("function1"), canOut());
    if (l.failed())
        return s;
    if (!l) {
        s.state = Setting::NotStored;
        return s;
    }
    s.state = Setting::Stored;
    // Read as the stock-out guard reads it.
    s.canExceed = l.text(QStringLiteral("yes1")).trimmed() == QStringLiteral("Y");
    return s;
}

rights::Outcome storeSetting(TgrobalsForm& g, bool canExceed)
{
    if (!rights::isSuperUser(g.get_Operator()))
        return rights::Outcome::Refused;
    const QString value = canExceed ? QStringLiteral("Y") : QStringLiteral("N");
    plat::Transaction tx(g.db());
    if (!tx.ok())
        return failed(g);
    if (!g.db().exec(QStringLiteral("update function_limited set yes1=? where function1=?"), {value, canOut()}))
        return failed(g);
    // A table that holds other rows only (made as a copy of another table)
    // gets its "can_out" row as well, so that the choice is never lost.
    if (g.db().lastAffected() == 0
        && !g.db().exec(QStringLiteral("insert into function_limited (function1, yes1) values (?, ?)"), {canOut(), value}))
        return failed(g);
    if (!tx.commit())
        return failed(g);
    return rights::Outcome::Saved;
}

}  // namespace function_limited
