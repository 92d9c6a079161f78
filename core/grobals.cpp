/*
 * Runs updates, inserts, deletes and look-ups on tables named by the caller, over the data
 * module's connection. A method that takes names has them turned into SQL identifiers by names()
 * first, then binds the values as parameters and goes through run() for a change or lookup() for a
 * read. A refused name or a failed statement ends in fail(), which keeps the reason and the table,
 * logs both and returns false. Look-ups also carry the reason in their result, so that a failure
 * can be told from no match. select3 alone groups its statements in a transaction.
 */
#include "core/grobals.h"

#include "core/datamodel1.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

#include <QDebug>

TgrobalsForm* grobalsForm = nullptr;

QVariant Lookup::value(const QString& column) const
{
    // Without rows the result is an invalid QVariant, which reads as an empty text or 0, so a
    // caller that needs to tell a missing row from an empty value must look at the state.
    if (rows.isEmpty())
        return {};
    return rows.first().value(column);
}

TgrobalsForm::TgrobalsForm(Tdm1& dm) : m_dm(dm) {}

plat::Db& TgrobalsForm::db() { return m_dm.ADOConnection1; }

// The reason is stored before error_db runs, because error_db logs m_lastError. The result is
// false so that a caller can return it directly.
bool TgrobalsForm::fail(const QString& table, const QString& reason)
{
    m_lastError = reason;
    error_db(table);
    return false;
}

void TgrobalsForm::error_db(const QString& table)
{
    m_lastErrorTable = table;
    qWarning().noquote() << "database error on" << table << ":" << m_lastError;
}

// Takes the reason from the connection, so it belongs directly after the statement that failed.
bool TgrobalsForm::statementFailed(const QString& table) { return fail(table, db().lastError()); }

// Identifiers cannot be bound as parameters, so they are checked and written into the SQL text; an
// empty result from the database layer means the name is refused, and the caller then runs
// nothing. The columns come back in the order given, which is why callers can use c[0], c[1] and
// so on.
bool TgrobalsForm::names(const QString& table, const QStringList& columns, QString* tableSql, QStringList* columnSql)
{
    *tableSql = db().tableSql(table);
    if (tableSql->isEmpty())
        return fail(table, QStringLiteral("not a table name: %1").arg(table));
    columnSql->clear();
    for (const QString& c : columns) {
        const QString s = db().columnSql(c);
        if (s.isEmpty())
            return fail(table, QStringLiteral("not a column name: %1").arg(c));
        columnSql->append(s);
    }
    return true;
}

// True means that the statement ran, not that it touched a row: an update or delete that matches
// nothing succeeds too.
bool TgrobalsForm::run(const QString& table, const QString& sql, const QVariantList& binds)
{
    if (!db().exec(sql, binds))
        return fail(table, db().lastError());
    return true;
}

// For the name ABC, rows ABC and abc give ABC alone; for Abc neither is equal, so both come back.
// The order of the rows is kept, and the result is empty only when the input is.
QList<QSqlRecord> exactFirst(const QList<QSqlRecord>& rows, const QString& column, const QString& name)
{
    QList<QSqlRecord> exact;
    for (const QSqlRecord& r : rows)
        if (r.value(column).toString() == name)
            exact << r;
    return exact.isEmpty() ? rows : exact;
}

Lookup TgrobalsForm::lookup(const QString& table, const QString& sql, const QVariantList& binds, bool exactlyOne)
{
    Lookup l;
    if (!db().select(sql, binds, &l.rows)) {
        l.state = Lookup::Failed;
        // Copied into the result, because m_lastError is overwritten by the next failure.
        l.error = db().lastError();
        fail(table, l.error);
        return l;
    }
    // With exactlyOne, two matching rows count as NotFound, although l.rows still holds them.
    const bool found = exactlyOne ? l.rows.size() == 1 : !l.rows.isEmpty();
    l.state = found ? Lookup::Found : Lookup::NotFound;
    return l;
}

namespace {
// names() has already logged the refusal; this only carries it into a look-up result, so that a
// bad name is not taken for a value that was not found.
Lookup badName(const QString& error)
{
    Lookup l;
    l.state = Lookup::Failed;
    l.error = error;
    return l;
}
}  // namespace

// ---- statements that change data --------------------------------------------

bool TgrobalsForm::update1(const QString& table, const QString& column, const QVariant& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return false;
    // There is no where clause, so every row of the table gets the value. The arg() with several
    // arguments fills all places in one pass, so a percent sign inside a name is not taken for
    // another place.
    return run(table, QStringLiteral("update %1 SET %2=?").arg(t, c[0]), {value});
}

bool TgrobalsForm::update11(const QString& table, const QString& column, const QDate& value)
{
    return update1(table, column, value);
}

bool TgrobalsForm::update_int(const QString& table, const QString& column, int value)
{
    return update1(table, column, value);
}

bool TgrobalsForm::update2(const QString& table, const QString& column, const QVariant& value, const QString& key,
                           const QVariant& keyValue)
{
    QString t;
    QStringList c;
    if (!names(table, {column, key}, &t, &c))
        return false;
    // A null keyValue matches no row, since = is not true for null in SQL; the update then
    // succeeds and changes nothing.
    return run(table, QStringLiteral("update %1 SET %2=? where %3=?").arg(t, c[0], c[1]), {value, keyValue});
}

bool TgrobalsForm::update21(const QString& table, const QString& column, double currency, const QString& key,
                            const QVariant& keyValue)
{
    // Rounded to 4 decimal places before it is bound; update22 passes its double on as it is.
    return update2(table, column, money::roundHalfEven(currency, 4), key, keyValue);
}

bool TgrobalsForm::update22(const QString& table, const QString& column, double value, const QString& key,
                            const QVariant& keyValue)
{
    return update2(table, column, value, key, keyValue);
}

bool TgrobalsForm::update23(const QString& table, const QString& column, const QDate& value, const QString& key,
                            const QVariant& keyValue)
{
    return update2(table, column, value, key, keyValue);
}

bool TgrobalsForm::update31(const QString& table, const QString& column, const QVariant& value, const QString& key1,
                            const QVariant& v1, const QString& key2, const QVariant& v2)
{
    QString t;
    QStringList c;
    if (!names(table, {column, key1, key2}, &t, &c))
        return false;
    return run(table, QStringLiteral("update %1 SET %2=? where (%3=?) and (%4=?)").arg(t, c[0], c[1], c[2]),
               {value, v1, v2});
}

bool TgrobalsForm::update33(const QString& table, const QString& column, double value, const QString& key1,
                            const QVariant& v1, const QString& key2, const QVariant& v2)
{
    return update31(table, column, value, key1, v1, key2, v2);
}

bool TgrobalsForm::update34(const QString& table, const QString& column, double value, const QString& key1,
                            const QVariant& v1, const QString& key2, const QVariant& v2, const QString& key3,
                            double number)
{
    QString t;
    QStringList c;
    if (!names(table, {column, key1, key2, key3}, &t, &c))
        return false;
    // The third key is a double compared for equality, so number has to be the value as the row
    // holds it, not one rounded for display.
    return run(table,
               QStringLiteral("update %1 SET %2=? where (%3=?) and (%4=?) and (%5=?)").arg(t, c[0], c[1], c[2], c[3]),
               {value, v1, v2, number});
}

bool TgrobalsForm::inserttocode(const QString& table, const QString& column, const QVariant& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return false;
    // The other columns take their defaults; the insert fails where one of them is required and
    // has none.
    return run(table, QStringLiteral("insert into %1(%2) values(?)").arg(t, c[0]), {value});
}

bool TgrobalsForm::deletefromtable3(const QString& table, const QString& column, const QVariant& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return false;
    return run(table, QStringLiteral("delete from %1 where %2=?").arg(t, c[0]), {value});
}

bool TgrobalsForm::deletefromtable4(const QString& table, const QString& column1, const QVariant& value1,
                                    const QString& column2, double number)
{
    // The double is wrapped in a QVariant and compared for equality, as in update34.
    return deletefromtable42(table, column1, value1, column2, number);
}

bool TgrobalsForm::deletefromtable42(const QString& table, const QString& column1, const QVariant& value1,
                                     const QString& column2, const QVariant& value2)
{
    QString t;
    QStringList c;
    if (!names(table, {column1, column2}, &t, &c))
        return false;
    return run(table, QStringLiteral("delete from %1 where (%2=?) and (%3=?)").arg(t, c[0], c[1]), {value1, value2});
}

bool TgrobalsForm::deletefromtable43(const QString& table, const QString& column1, const QVariant& value1,
                                     const QString& column2, const QVariant& value2, const QString& column3,
                                     const QVariant& value3)
{
    QString t;
    QStringList c;
    if (!names(table, {column1, column2, column3}, &t, &c))
        return false;
    return run(table, QStringLiteral("delete from %1 where (%2=?) and (%3=?) and (%4=?)").arg(t, c[0], c[1], c[2]),
               {value1, value2, value3});
}

// Deletes the rows whose two columns hold the same value. A row with a null in either column
// stays, because the comparison is then not true.
bool TgrobalsForm::deletefromtable5(const QString& table, const QString& column, const QString& otherColumn)
{
    QString t;
    QStringList c;
    if (!names(table, {column, otherColumn}, &t, &c))
        return false;
    if (run(table, QStringLiteral("delete from %1 where %2=%3").arg(t, c[0], c[1]), {}))
        return true;
    // The other deletes leave telling the operator to their caller; this one shows a box itself
    // when the statement fails, though not when a name is refused.
    plat::messageBox(msg::restored());
    return false;
}

// ---- lookups --------------------------------------------------------------

Lookup TgrobalsForm::seek11(const QString& table, const QString& column, const QVariant& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return badName(m_lastError);
    // One match or many count as found; value() then reads the first row, and which row that is
    // the query does not fix.
    return lookup(table, QStringLiteral("select * from %1 where %2=?").arg(t, c[0]), {value}, false);
}

// The query is that of seek11, but a value held by two rows gives NotFound, so this suits columns
// where a value should stand once.
Lookup TgrobalsForm::seek21(const QString& table, const QString& column, const QVariant& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return badName(m_lastError);
    return lookup(table, QStringLiteral("select * from %1 where %2=?").arg(t, c[0]), {value}, true);
}

Lookup TgrobalsForm::seek12(const QString& table, const QString& column, const QString& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return badName(m_lastError);
    // upper() of a case-insensitive column gives plain text, so the
    // comparison is exact: a lower-case value never matches.
    return lookup(table, QStringLiteral("select * from %1 where upper(%2)=?").arg(t, c[0]), {value}, false);
}

Lookup TgrobalsForm::seek22(const QString& table, const QString& column1, const QVariant& value1,
                            const QString& column2, const QVariant& value2)
{
    QString t;
    QStringList c;
    if (!names(table, {column1, column2}, &t, &c))
        return badName(m_lastError);
    return lookup(table, QStringLiteral("select * from %1 where (%2=?) and (%3=?)").arg(t, c[0], c[1]),
                  {value1, value2}, true);
}

// A single row that matches on both columns is found; two rows that match on one column each give
// NotFound.
Lookup TgrobalsForm::seek221(const QString& table, const QString& column1, const QVariant& value1,
                             const QString& column2, const QVariant& value2)
{
    QString t;
    QStringList c;
    if (!names(table, {column1, column2}, &t, &c))
        return badName(m_lastError);
    return lookup(table, QStringLiteral("select * from %1 where (%2=?) or (%3=?)").arg(t, c[0], c[1]),
                  {value1, value2}, true);
}

Lookup TgrobalsForm::seek23(const QString& table, const QString& column1, const QVariant& value1,
                            const QString& column2, const QDate& date)
{
    return seek22(table, column1, value1, column2, date);
}

Lookup TgrobalsForm::seek1(const QString& table, const QString& column, const QString& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return badName(m_lastError);
    // containsSql supplies the condition with its placeholder and containsPattern the value that
    // fits it, so the two must be used together. The condition is appended after arg() has run, so
    // its text is not searched for places to fill.
    return lookup(table, QStringLiteral("select * from %1 where ").arg(t) + plat::containsSql(c[0]), {plat::containsPattern(value)},
                  false);
}

Lookup TgrobalsForm::seekName(const QString& table, const QString& column, const QString& name)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return badName(m_lastError);
    // The database finds the rows with letter case folded; the exact ones
    // are told apart here, alike on both engines.
    Lookup l = lookup(table, QStringLiteral("select * from %1 where %2=? order by %3").arg(t, c[0], db().rowOrderColumn()), {name},
                      false);
    // The state set by lookup() stays right, because exactFirst returns no rows only when it was
    // given none.
    l.rows = exactFirst(l.rows, column, name);
    return l;
}

// Finds the code that stands behind a name. An empty name, or one whose rows hold no code, returns
// the state PartyNamed starts with. If Acme is asked for and only ACME and acme exist, each with a
// code, the answer is Twins with both codes listed and none chosen.
PartyNamed TgrobalsForm::partyNamed(const QString& table, const QString& name)
{
    PartyNamed p;
    if (name.isEmpty())
        return p;
    const QString unitname = QStringLiteral("unitname");
    const Lookup l = seekName(table, unitname, name);
    if (l.failed()) {
        p.state = PartyNamed::Failed;
        return p;
    }
    QStringList codes;
    // Rows without a code are passed over, so two rows of which one has a code still lead to a
    // single answer.
    for (const QSqlRecord& r : l.rows)
        if (const QString c = r.value(QStringLiteral("code")).toString(); !c.isEmpty())
            codes << c;
    // numberOrder returns positions in codes, not the codes themselves.
    for (const int i : numberOrder(codes))
        p.codes << codes.at(i);
    if (p.codes.isEmpty())
        return p;
    // seekName keeps the exact ones where there are any: those count, the
    // least code first.
    const bool exact = l.rows.first().value(unitname).toString() == name;
    // Looking at the first row is enough for exact, since seekName returns either exact rows only
    // or none that are exact. A single code is accepted even when the letter case differs.
    if (!exact && p.codes.size() > 1) {
        p.state = PartyNamed::Twins;
        return p;
    }
    p.state = PartyNamed::One;
    p.code = p.codes.first();
    return p;
}

// The table and columns are fixed here, so names() is not needed; empowers is the name of both the
// table and one of its columns.
Lookup TgrobalsForm::seek3(const QString& operatorName, const QString& rightsKey, const QString& level)
{
    // A unique index keeps (name, menu2, empowers) from being stored twice,
    // so one matching row is the right.
    return lookup(QStringLiteral("empowers"),
                  QStringLiteral("select * from empowers where (name=?) and (menu2=?) and (empowers=?)"),
                  {operatorName, rightsKey, level}, false);
}

Lookup TgrobalsForm::orderby1(const QString& table, const QString& column)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return badName(m_lastError);
    // Reads the whole table; NotFound means that it has no rows.
    return lookup(table, QStringLiteral("select * from %1 order by %2").arg(t, c[0]), {}, false);
}

bool TgrobalsForm::select11(const QString& table, const QString& column, QStringList* values)
{
    // Emptied before anything can fail, so a caller does not go on with values from an earlier
    // call.
    values->clear();
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return false;
    // Row order of the table: SQLite's rowid, PostgreSQL's physical order.
    const QString order = db().backend() == plat::Backend::Sqlite ? QStringLiteral(" order by rowid") : QString();
    QList<QSqlRecord> rows;
    if (!db().select(QStringLiteral("select %2 from %1").arg(t, c[0]) + order, {}, &rows))
        return fail(table, db().lastError());
    for (const QSqlRecord& r : rows) {
        const QString v = r.value(0).toString();
        // Nulls and empty texts are left out and duplicates kept, so a position in the list is not
        // a row number of the table.
        if (!r.value(0).isNull() && !v.isEmpty())
            values->append(v);
    }
    return true;
}

// Narrows the table to the rows whose column contains the value: the matches are copied to a work
// table, the table is emptied, and the matches are copied back. All other rows are gone once it
// commits.
bool TgrobalsForm::select3(const QString& templateTable, const QString& table, const QString& column,
                           const QString& value)
{
    QString t;
    QStringList c;
    if (!names(table, {column}, &t, &c))
        return false;
    // Declared before the work table, so on an early return the work table is destroyed first,
    // while the transaction object still exists.
    plat::Transaction tx(db());
    if (!tx.ok())
        return fail(table, db().lastError());
    // The copies use select * and so match columns by position: the template has to give the work
    // table the same columns in the same order as the table.
    WorkTable work(*this, templateTable);
    if (!work.ok())
        return false;
    const auto failed = [] {
        plat::messageBox(msg::restored());
        return false;
    };
    const QString w = db().tableSql(work.name());
    // The || stops at the first failure, so the table is not emptied unless the copy of its
    // matching rows has succeeded.
    if (!run(table, QStringLiteral("insert into %1 select * from %2 where ").arg(w, t) + plat::containsSql(c[0]),
             {plat::containsPattern(value)}) ||
        !run(table, QStringLiteral("delete from %1").arg(t), {}) ||
        !run(table, QStringLiteral("insert into %1 select * from %2").arg(t, w), {}))
        return failed();
    // Dropped before the commit, so that the drop belongs to the same transaction as the copies.
    work.drop();
    if (!tx.commit())
        return fail(table, db().lastError());
    return true;
}
