/*
 * Builds the database from the table descriptions in tables(): the SQL for tables, indexes and
 * first rows is derived from them, and install() runs it. New tables are made and seeded in one
 * transaction, so either all of them appear or none. Tables that already exist are given only
 * their indexes, after the commit. The lookups serve other code that needs a description by name.
 */
#include "core/schema.h"

#include "platform/sqldb.h"

#include <QHash>

namespace schema {

// text() and varchar() give the same Type::Text and differ only in the fourth field; sqlType()
// sees the type alone, so both become the same column type.
Column text(const QString& name, int width, const QString& caption) { return {name, Type::Text, width, false, caption}; }
Column varchar(const QString& name, int width, const QString& caption) { return {name, Type::Text, width, true, caption}; }
Column number(const QString& name, const QString& caption) { return {name, Type::Number, 0, false, caption}; }
Column date(const QString& name, const QString& caption) { return {name, Type::Date, 0, false, caption}; }
Column blob(const QString& name, const QString& caption) { return {name, Type::Blob, 0, false, caption}; }

const Table* find(const QString& name)
{
    // Keys are lower-cased on both sides, so the spelling of case does not matter. The map holds
    // pointers into tables(), whose list must therefore stay in place.
    static const QHash<QString, const Table*> byName = [] {
        QHash<QString, const Table*> h;
        for (const Table& t : tables())
            h.insert(t.name.toLower(), &t);
        return h;
    }();
    return byName.value(name.toLower(), nullptr);
}

const Column* findColumn(const Table& table, const QString& column)
{
    for (const Column& c : table.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString lineNumberColumn() { return QStringLiteral("line_no"); }

QStringList lineTables()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Table& t : tables())
            if (t.isLines)
                n.append(t.name);
        return n;
    }();
    return names;
}

bool isLineTable(const QString& table)
{
    const Table* t = find(table);
    return t && t->isLines;
}

QString lineOrder(const plat::Db& db, const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    // Lines without a number come last, in row order, which also settles equal numbers. Alias "a"
    // gives "a.line_no nulls last, a." followed by the row order column.
    return QStringLiteral("%1%2 nulls last, %1%3").arg(a, lineNumberColumn(), db.rowOrderColumn());
}

QString sqlType(const plat::Db& db, Type type)
{
    switch (type) {
    case Type::Text: return db.textType();
    case Type::Number: return db.numberType();
    case Type::Date: return db.dateType();
    case Type::Blob: return db.blobType();
    }
    // Reached only by a value outside the enum.
    return db.textType();
}

QString createStatement(const plat::Db& db, const Table& table)
{
    QStringList cols;
    for (const Column& c : table.columns)
        cols.append(c.name.toLower() + u' ' + sqlType(db, c.type));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name.toLower(), cols.join(QStringLiteral(", ")));
}

namespace {

QString indexStatement(const Table& table, const Index& index)
{
    QStringList cols;
    for (const QString& c : index.columns)
        cols.append(c.toLower());
    // IF NOT EXISTS lets install() run this on every start for tables that have the index already.
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name.toLower(), table.name.toLower(),
             cols.join(QStringLiteral(", ")));
}

bool seed(plat::Db& db, const Table& table)
{
    if (table.seedRows.isEmpty())
        return true;
    QStringList cols, marks;
    for (const QString& c : table.seedColumns) {
        cols.append(c.toLower());
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.name.toLower(), cols.join(u','), marks.join(u','));
    // Values are bound by position, so each row must follow the order of seedColumns.
    for (const QVariantList& row : table.seedRows)
        if (!db.exec(sql, row))
            return false;
    return true;
}

}  // namespace

InstallReport install(plat::Db& db)
{
    InstallReport report;
    if (db.backend() == plat::Backend::Postgres) {
        // Case-insensitive text; a trusted extension since PostgreSQL 13.
        QVariant have;
        if (!db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_extension WHERE extname = 'citext'"), {}, &have)) {
            report.error = db.lastError();
            return report;
        }
        if (have.toInt() == 0 && !db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"))) {
            report.error = db.lastError();
            return report;
        }
    }
    plat::Transaction tx(db);
    if (!tx.ok()) {
        report.error = db.lastError();
        return report;
    }
    for (const Table& t : tables()) {
        // An existing table is left alone: no seeding, no comparison of its columns.
        if (db.tableExists(t.name))
            continue;
        if (!db.exec(createStatement(db, t)) || !seed(db, t)) {
            report.error = db.lastError();
            // The rollback takes back the tables made earlier in this loop too, so the report must
            // not name them.
            report.created.clear();
            return report;  // rolled back
        }
        for (const Index& i : t.indexes)
            if (!db.exec(indexStatement(t, i))) {
                report.error = db.lastError();
                report.created.clear();
                return report;
            }
        report.created.append(t.name);
    }
    if (!tx.commit()) {
        report.error = db.lastError();
        report.created.clear();
        return report;
    }
    // Tables made by an earlier version get the indexes added since, each on
    // its own: one that the data refuses (repeats under a unique index) is
    // reported and the others still come.
    for (const Table& t : tables()) {
        // Tables made just now got their indexes inside the transaction.
        if (report.created.contains(t.name))
            continue;
        // Run after the commit because in PostgreSQL one failed statement makes the rest of its
        // transaction fail too.
        for (const Index& i : t.indexes)
            if (!db.exec(indexStatement(t, i)))
                report.warnings.append(db.lastError());
    }
    return report;
}

}  // namespace schema
