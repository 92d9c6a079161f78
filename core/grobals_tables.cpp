// Working tables and table copies.
#include "core/grobals.h"

#include <QRandomGenerator>

namespace {
// Upper bound on the tries in tonewtable(): after fifty draws that all met taken names it gives up
// with an error instead of looping on.
constexpr int kDraws = 50;
// Null means that drawNumber() uses Qt's global generator. The pointer is file-wide, so a
// replacement set through one form serves every TgrobalsForm in the process.
TgrobalsForm::NumberDraw g_draw = nullptr;

int drawNumber()
{
    // bounded() leaves out its upper limit, so the numbers run from 0 to 999999 and the names from
    // #T0 to #T999999, without leading zeros.
    return g_draw ? g_draw() : int(QRandomGenerator::global()->bounded(1000000));
}
}  // namespace

// Passing nullptr goes back to random numbers.
void TgrobalsForm::setWorkTableDraw(NumberDraw draw) { g_draw = draw; }

// Creates target with the columns of source and then copies the rows. A target that already exists
// is left as it is and still gives true, so a caller that must own the new table has to look at
// made.
bool TgrobalsForm::copyTable(const QString& source, const QString& target, bool temporary, bool* made)
{
    // Reset before any check, so that every early return leaves it false.
    if (made)
        *made = false;
    const QString s = db().tableSql(source);
    const QString t = db().tableSql(target);
    if (s.isEmpty() || t.isEmpty())
        return fail(target, QStringLiteral("not a table name: %1 / %2").arg(source, target));
    if (!db().tableExists(source))
        return fail(source, QStringLiteral("no table %1").arg(source));
    if (db().tableExists(target))
        return true;
    QString create;
    if (db().backend() == plat::Backend::Postgres) {
        // LIKE takes over column names, types and NOT NULL, but neither defaults nor indexes. The
        // rows follow with the INSERT below.
        create = QStringLiteral("CREATE %1TABLE %2 (LIKE %3)").arg(temporary ? QStringLiteral("TEMP ") : QString(), t, s);
    } else {
        // Made column by column, so that text keeps comparing without
        // regard to letter case in the copy.
        const QList<plat::ColumnInfo> cols = db().columns(source);
        if (cols.isEmpty())
            return fail(source, QStringLiteral("no columns in %1: %2").arg(source, db().lastError()));
        QStringList defs;
        for (const plat::ColumnInfo& c : cols) {
            // The name goes into the statement as plain text, so one that is not a simple
            // identifier stops the copy before anything is created.
            if (!plat::isSafeIdentifier(c.name))
                return fail(source, QStringLiteral("column name %1").arg(c.name));
            QString type = c.declaredType;
            if (c.kind == plat::ColumnKind::Text)
                type += QStringLiteral(" COLLATE NOCASE");
            defs.append(c.name.toLower() + u' ' + type);
        }
        create = QStringLiteral("CREATE %1TABLE %2 (%3)")
                     .arg(temporary ? QStringLiteral("TEMP ") : QString(), t, defs.join(QStringLiteral(", ")));
    }
    if (!run(target, create, {}))
        return false;
    // SELECT * fills the columns by position, which works because both ways of creating the table
    // keep the column order of source.
    if (!run(target, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(t, s), {})) {
        // The half-made table has to go, or the next call would find it, return true and leave it
        // without rows. The message is put aside meanwhile, so that the caller reads why the
        // INSERT failed and not how the DROP went.
        const QString e = m_lastError;
        db().exec(QStringLiteral("DROP TABLE %1").arg(t));
        m_lastError = e;
        return false;
    }
    if (made)
        *made = true;
    return true;
}

// Returns the name of a new temporary copy of the template, rows included, or an empty string on
// failure.
QString TgrobalsForm::tonewtable(const QString& templateTable)
{
    if (!db().tableExists(templateTable)) {
        fail(templateTable, QStringLiteral("no template table %1").arg(templateTable));
        return {};
    }
    for (int i = 0; i < kDraws; ++i) {
        const QString name = QStringLiteral("#T") + QString::number(drawNumber());
        if (db().tableExists(name))
            continue;  // taken on this connection: draw again
        bool made = false;
        if (!copyTable(templateTable, name, true, &made))
            return {};
        // copyTable() can succeed without making anything if the name came into use after the
        // check above. That table belongs to someone else, so another number is drawn.
        if (made)
            return name;
    }
    fail(templateTable, QStringLiteral("no free working-table name"));
    return {};
}

bool TgrobalsForm::droptable(const QString& table)
{
    const QString t = db().tableSql(table);
    if (t.isEmpty())
        return fail(table, QStringLiteral("not a table name: %1").arg(table));
    // A working table's name may come back for a new table: the count of
    // rows deleted from the old one goes with it.
    m_deletedRows.remove(table);
    return run(table, QStringLiteral("DROP TABLE %1").arg(t), {});
}

bool TgrobalsForm::db_clear(const QString& table)
{
    const QString t = db().tableSql(table);
    if (t.isEmpty())
        return fail(table, QStringLiteral("not a table name: %1").arg(table));
    // TRUNCATE makes a new file for the table: right for big stored tables,
    // too heavy for the small working tables that forms empty all the time.
    const bool pg = db().backend() == plat::Backend::Postgres;
    if (pg && !plat::isWorkTableName(table))
        return run(table, QStringLiteral("TRUNCATE TABLE %1").arg(t), {});
    if (!pg)
        return run(table, QStringLiteral("DELETE FROM %1").arg(t), {});
    // PostgreSQL never vacuums a working table: the rows deleted from it
    // stay in its file, and every later statement on it reads past them (a
    // list queried again and again would slow down query by query).  Once
    // they pile up, the table is made anew instead.
    constexpr qint64 kDeletedRowsKept = 5000;
    // A name seen for the first time starts at 0. The count is tested before the delete: two calls
    // that remove 3000 rows each bring it to 6000, and the third call truncates and starts again
    // from 0.
    qint64& deleted = m_deletedRows[table];
    if (deleted >= kDeletedRowsKept) {
        deleted = 0;
        return run(table, QStringLiteral("TRUNCATE TABLE %1").arg(t), {});
    }
    if (!run(table, QStringLiteral("DELETE FROM %1").arg(t), {}))
        return false;
    // Read straight after the DELETE, before another statement can replace the figure.
    deleted += db().lastAffected();
    return true;
}

namespace {
// number picks the substitute for NULL in copyLines(): 0 for a number column, an empty text
// otherwise.
struct CopyColumn {
    const char* name;
    bool number;
};
}  // namespace

// Appends the lines of one bill to target, which is not emptied first. Errors stay in db, from
// where the two callers below take them into m_lastError.
static bool copyLines(TgrobalsForm& g, const QString& source, const QString& target, const QString& billCode,
                      std::initializer_list<CopyColumn> columns)
{
    plat::Db& db = g.db();
    const QString s = db.tableSql(source);
    const QString t = db.tableSql(target);
    if (s.isEmpty() || t.isEmpty()) {
        db.setError(QStringLiteral("not a table name: %1 / %2").arg(source, target));
        g.error_db(source);
        return false;
    }
    QStringList names, values;
    for (const CopyColumn& c : columns) {
        const QString n = QString::fromLatin1(c.name);
        names.append(n);
        // For wz_num this gives coalesce(wz_num, 0), so the copy holds no NULL in the listed
        // columns.
        values.append(QStringLiteral("coalesce(%1, %2)").arg(n, c.number ? QStringLiteral("0") : QStringLiteral("''")));
    }
    const QString sql = QStringLiteral("insert into %1(%2) select %3 from %4 where code=?")
                            .arg(t, names.join(u','), values.join(u','), s);
    if (!db.exec(sql, {billCode})) {
        g.error_db(source);
        return false;
    }
    return true;
}

bool TgrobalsForm::alltabletotable1(const QString& source, const QString& target, const QString& billCode)
{
    const bool ok = copyLines(*this, source, target, billCode,
                              {{"code", false}, {"wz_code", false}, {"wz_num", true}, {"remark", false}});
    if (!ok)
        m_lastError = db().lastError();
    return ok;
}

bool TgrobalsForm::alltabletotable2(const QString& source, const QString& target, const QString& billCode)
{
    const bool ok = copyLines(*this, source, target, billCode,
                              {{"code", false},
                               {"wz_code", false},
                               {"wz_num", true},
                               {"wz_price", true},
                               {"wz_money", true},
                               {"remark", false}});
    if (!ok)
        m_lastError = db().lastError();
    return ok;
}

// ---- WorkTable ----------------------------------------------------------------

WorkTable::WorkTable(TgrobalsForm& g, const QString& templateTable)
    : m_g(&g), m_template(templateTable), m_name(g.tonewtable(templateTable)), m_session(g.db().sessionNumber())
{
}

WorkTable::~WorkTable() { drop(); }

// The emptied name marks other as owning nothing, so its destructor does not drop the table that
// has just moved here.
WorkTable::WorkTable(WorkTable&& other) noexcept
    : m_g(other.m_g), m_template(other.m_template), m_name(std::move(other.m_name)), m_session(other.m_session)
{
    other.m_name.clear();
}

WorkTable& WorkTable::operator=(WorkTable&& other) noexcept
{
    if (this != &other) {
        // The table held so far is dropped while m_g, m_name and m_session still describe it;
        // after the assignments below nobody would know its name.
        drop();
        m_g = other.m_g;
        m_template = other.m_template;
        m_name = std::move(other.m_name);
        m_session = other.m_session;
        other.m_name.clear();
    }
    return *this;
}

// Drops the table only in the session that made it. A temporary table ends with its session, and
// in a later one the same name could stand for a different table. The name is cleared in any case,
// so a second call does nothing.
void WorkTable::drop()
{
    if (m_g && !m_name.isEmpty() && m_g->db().isOpen() && m_g->db().sessionNumber() == m_session)
        m_g->droptable(m_name);
    m_name.clear();
}

// Keeps the present table, with its rows, if it comes from the same form and template and its
// session still stands; otherwise makes a new one. Callers tell the cases apart by Standing and
// Anew.
WorkTable::Made WorkTable::make(TgrobalsForm& g, const QString& templateTable)
{
    if (ok() && m_g == &g && m_template.compare(templateTable, Qt::CaseInsensitive) == 0) {
        plat::Db& db = g.db();
        // The session number is read after resume(), so that a change of session during that call
        // is noticed. If resume() returns false, the table is reported as standing without a
        // comparison.
        if (!db.resume() || db.sessionNumber() == m_session)
            return Made::Standing;
    }
    *this = WorkTable(g, templateTable);
    return ok() ? Made::Anew : Made::Failed;
}

// m_template goes in by reference. That works because make() builds the new WorkTable, with its
// own copy of the text, before the assignment writes to m_template.
WorkTable::Made WorkTable::renew() { return m_g ? make(*m_g, m_template) : Made::Failed; }
