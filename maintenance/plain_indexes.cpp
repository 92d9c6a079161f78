#include "maintenance/plain_indexes.h"

#include <algorithm>

namespace plain_indexes {

bool of(plat::Db& db, const QStringList& tables, Set* out, QString* error)
{
    *out = {};
    if (tables.isEmpty() || db.backend() != plat::Backend::Postgres)
        return true;
    plat::Rows indexes;
    if (!db.select(QStringLiteral("select i.indexrelid::regclass::text, pg_catalog.pg_get_indexdef(i.indexrelid) "
                                  "from pg_catalog.pg_index i join pg_catalog.pg_class c on c.oid = i.indrelid "
                                  "where c.relnamespace = current_schema()::regnamespace and c.relname = any(cast(? as text[])) "
                                  "and not exists (select 1 from pg_catalog.pg_constraint k where k.conindid = i.indexrelid) "
                                  "order by 1"),
                   {u'{' + tables.join(u',') + u'}'}, &indexes)) {
        *error = db.lastError();
        return false;
    }
    for (qsizetype r = 0; r < indexes.size(); ++r) {
        out->names << indexes.value(r, 0).toString();
        out->definitions << indexes.value(r, 1).toString();
    }
    return true;
}

bool drop(plat::Db& db, const Set& set, QString* error)
{
    if (set.isEmpty())
        return true;
    if (!db.exec(QStringLiteral("drop index ") + set.names.join(QStringLiteral(", ")))) {
        *error = db.lastError();
        return false;
    }
    return true;
}

bool build(plat::Db& db, const Set& set, QString* error)
{
    if (set.isEmpty())
        return true;
    for (const QString& s : kBuildSettings)
        if (!db.exec(s)) {
            *error = db.lastError();
            return false;
        }
    for (const QString& d : set.definitions)
        if (!db.exec(d)) {
            *error = db.lastError();
            return false;
        }
    return true;
}

double estimatedRows(plat::Db& db, const QString& table)
{
    if (db.backend() != plat::Backend::Postgres)
        return 0;
    // reltuples is -1 for a table the server has not counted yet.
    QVariant n;
    if (!db.scalar(QStringLiteral("select c.reltuples from pg_catalog.pg_class c "
                                  "where c.relnamespace = current_schema()::regnamespace and c.relname = ?"),
                   {table.toLower()}, &n))
        return 0;
    if (!n.isNull() && n.toDouble() >= 0)
        return n.toDouble();
    const QString t = db.tableSql(table);
    if (t.isEmpty() || !db.scalar(QStringLiteral("select count(*) from %1").arg(t), {}, &n))
        return 0;
    return std::max(0.0, n.toDouble());
}

}  // namespace plain_indexes
