/*
 * Edits the records of one table through text boxes: an Editor holds the list of keys, the index
 * of the record shown and its boxes, and moving about reads the record at the new index afresh.
 * FormActivate settles whether the operator may change anything and loads the keys. A save runs
 * the configured checks, then writes in one transaction that compares the stored row with the copy
 * taken when it was shown and tests the unique columns again. After the commit the keys are read
 * back; if that fails, the stored key is remembered so that the next save only reads.
 */
#include "masterdata/record_editor.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"

#include <QDebug>

#include <algorithm>

namespace recedit {

QString numberBox(double value) { return money::numberText(value); }

// Text is stored as typed, untrimmed. A date or number that can't be read becomes a null, so the
// column is emptied; numbersInRange has to run first if the operator is to hear of a number out of
// range.
QVariant storedValue(const Field& f, const QString& text)
{
    if (f.kind == Field::Text)
        return text;
    if (f.kind == Field::Date) {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        // The null carries the column's type, so the bind is still a date.
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    double v = 0;
    if (f.kind == Field::Money)
        return money::enteredAmount(text, &v) == money::Entry::Number ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
    if (money::entered(text, &v) != money::Entry::Number)
        return QVariant(QMetaType(QMetaType::Double));
    // Currency keeps four decimals, 2.71828 being stored as 2.7183; a plain number is stored
    // unrounded.
    return f.kind == Field::Currency ? money::roundHalfEven(v, 4) : v;
}

// Text that is not an amount comes back unchanged, so the operator still sees what was typed.
QString enteredMoney(const QString& text)
{
    double v = 0;
    if (money::enteredAmount(text, &v) != money::Entry::Number)
        return text;
    return numberBox(v);
}

// Refuses only numbers out of range. Other text that is not a number passes here and is stored as
// null, unless a Number check refuses it. The first bad field ends the loop, so there is one
// message at most.
bool numbersInRange(const QList<Field>& fields, const Values& boxes)
{
    for (const Field& f : fields)
        if (((f.kind == Field::Number || f.kind == Field::Currency) && money::entered(boxes.value(f.column)) == money::Entry::OutOfRange) ||
            (f.kind == Field::Money && money::enteredAmount(boxes.value(f.column)) == money::Entry::OutOfRange)) {
            plat::messageBox(money::outOfRange());
            return false;
        }
    return true;
}

// A stored 0 is shown as a number; emptyShowsAs stands in only where the text comes out empty, as
// for a null.
QString shownText(const Field& f, const QVariant& value)
{
    QString text;
    if (f.kind == Field::Date)
        text = value.isNull() ? QString() : plat::toDate(value).toString(QStringLiteral("yyyy-MM-dd"));
    else if (f.kind != Field::Text && !value.isNull() && !value.toString().isEmpty())
        text = numberBox(value.toDouble());
    else
        text = value.toString();
    return text.isEmpty() ? f.emptyShowsAs : text;
}

namespace {

void logDbError(TgrobalsForm& g, const QString& table)
{
    qWarning().noquote() << "database error on" << table << ":" << g.db().lastError();
}

// Whether a record other than self holds the boxes' values in the columns
// (compared by the columns themselves, so that their letter-case-blind
// comparison holds; an empty box matches an empty column).  False when the
// lookup failed.
bool repeats(TgrobalsForm& g, const QString& table, const QString& keyColumn, const QStringList& columns, const Values& boxes,
             const QString& self, bool* repeat)
{
    *repeat = false;
    plat::Db& db = g.db();
    QStringList where;
    QVariantList binds;
    // With code filled and name empty the condition reads code=? and (name is null or name=''),
    // with one bind; an empty box adds none, which keeps binds and question marks in step.
    for (const QString& col : columns) {
        const QString cs = db.columnSql(col);
        if (boxes.value(col).isEmpty()) {
            where << QStringLiteral("(%1 is null or %1='')").arg(cs);
        } else {
            where << QStringLiteral("%1=?").arg(cs);
            binds << boxes.value(col);
        }
    }
    QString sql = QStringLiteral("select count(*) from %1 where %2").arg(db.tableSql(table), where.join(QStringLiteral(" and ")));
    if (!self.isEmpty()) {
        // The null test is needed because null<>? is not true in SQL: a row without a key would
        // otherwise never count as a repeat.
        sql += QStringLiteral(" and (%1 is null or %1<>?)").arg(db.columnSql(keyColumn));
        binds << self;
    }
    QVariant n;
    if (!db.scalar(sql, binds, &n))
        return false;
    *repeat = n.toInt() > 0;
    return true;
}

// A stored value as it compares: empty, a number, or text exactly as stored.
QString comparable(const QVariant& v)
{
    // The first character keeps the kinds apart: a null gives \x01, the number 5 gives #5 and the
    // text 5 gives '5, so a null also differs from an empty text.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: {
        // All number types go through double, so an integer 5 equals a 5.0. Minus zero is turned
        // into zero, as it would print as -0, and 17 digits are enough to tell any two doubles
        // apart.
        const double d = v.toDouble();
        return QStringLiteral("#") + QString::number(d == 0 ? 0.0 : d, 'g', 17);
    }
    default:
        return QStringLiteral("'") + v.toString();
    }
}

// The rows as they compare, in an order of their own.
QList<QStringList> comparable(const QList<QVariantList>& rows)
{
    QList<QStringList> out;
    for (const QVariantList& row : rows) {
        QStringList values;
        for (const QVariant& v : row)
            values << comparable(v);
        out << values;
    }
    // readShown asks for no order, so both sides are sorted before they are compared. Repeated
    // rows stay in, so a change in their number shows.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The values of a row stand in the order of the columns. A column the record lacks gives an
// invalid value, which compares like a null.
Shown Shown::of(const QStringList& columns, const QList<QSqlRecord>& rows)
{
    Shown s;
    for (const QString& c : columns)
        s.columns << c.toLower();
    for (const QSqlRecord& r : rows) {
        QVariantList values;
        for (const QString& c : s.columns)
            values << r.value(c);
        s.rows << values;
    }
    return s;
}

// out->columns is input and names what to read; only out->rows is filled, and it is empty after a
// failure. The where text goes into the statement as it is, so values belong in binds.
bool readShown(plat::Db& db, const QString& table, const QString& where, const QVariantList& binds, bool lock, Shown* out)
{
    out->rows.clear();
    QStringList columns;
    for (const QString& c : out->columns) {
        columns << db.columnSql(c);
        // An empty result means that the name was refused. The error is set here because no
        // statement ran that could have left one for lastError().
        if (columns.last().isEmpty()) {
            db.setError(QStringLiteral("unsafe column name"));
            return false;
        }
    }
    const QString t = db.tableSql(table);
    if (t.isEmpty() || columns.isEmpty()) {
        db.setError(QStringLiteral("unsafe table name"));
        return false;
    }
    QString sql = QStringLiteral("select %1 from %2").arg(columns.join(u','), t);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    // The rows stay locked until the transaction ends, so a caller that passes lock needs one open
    // around both this read and its write.
    if (lock && db.backend() == plat::Backend::Postgres)
        sql += QStringLiteral(" for update");
    plat::Rows rows;
    if (!db.select(sql, binds, &rows))
        return false;
    out->rows.clear();
    for (qsizetype i = 0; i < rows.size(); ++i)
        out->rows << rows.row(i);
    return true;
}

// Call it inside the transaction that will write: taking turns and locking before the read keep
// the rows from changing between comparison and write. Deleted means that rows were shown and none
// is left; two shown and one left is Changed, none shown and none found is Same.
Recheck recheck(plat::Db& db, const QString& table, const QString& where, const QVariantList& binds, const Shown& shown)
{
    Shown now;
    now.columns = shown.columns;
    if (!plat::takeTurns(db, table) || !readShown(db, table, where, binds, true, &now))
        return Recheck::Failed;
    if (!shown.rows.isEmpty() && now.rows.isEmpty())
        return Recheck::Deleted;
    return comparable(shown.rows) == comparable(now.rows) ? Recheck::Same : Recheck::Changed;
}

// Saved means here that the write may go ahead; nothing has been stored yet.
WriteOutcome refusal(Recheck recheck)
{
    switch (recheck) {
    case Recheck::Same: return WriteOutcome::Saved;
    case Recheck::Changed: return WriteOutcome::Changed;
    case Recheck::Deleted: return WriteOutcome::Missing;
    case Recheck::Failed: break;
    }
    return WriteOutcome::Failed;
}

// True when a message was shown; for other outcomes the caller has to speak.
bool tellChangedMeanwhile(WriteOutcome outcome)
{
    if (outcome == WriteOutcome::Changed)
        plat::messageBox(msg::changedMeanwhile());
    else if (outcome == WriteOutcome::Missing)
        plat::messageBox(msg::deletedMeanwhile());
    else
        return false;
    return true;
}

// Without stopAtFirst each failed check shows its own message, one after the other. An empty self
// stands for a new record. A database failure returns at once and sets dbFailed, so that the
// caller can tell it from a refused value.
bool runChecks(TgrobalsForm& g, const QString& table, const QString& keyColumn, const QList<Check>& checks, const Values& boxes,
               const QString& self, bool stopAtFirst, bool* dbFailed)
{
    if (dbFailed)
        *dbFailed = false;
    bool ok = true;
    bool stopped = false;  // stopAtFirst: a check failed; only afterFailure checks run on
    for (const Check& c : checks) {
        if (stopped && !c.afterFailure)
            continue;
        const QString first = boxes.value(c.columns.value(0));
        bool pass = true;
        switch (c.kind) {
        case Check::Required:
            pass = !first.trimmed().isEmpty();
            break;
        case Check::Number:
            pass = money::entered(first) == money::Entry::Number;
            break;
        case Check::ByteLimit:
            // The limit counts GBK bytes, two for a Chinese character: a limit of 10 holds five of
            // them.
            pass = gbkBytes(first) <= c.limit;
            break;
        case Check::Unique: {
            // Leaves the switch with pass still true, so optional columns may be empty in many
            // records.
            if (c.onlyWhenFilled && first.isEmpty())
                break;
            bool repeat = false;
            if (!repeats(g, table, keyColumn, c.columns, boxes, self, &repeat)) {
                logDbError(g, table);
                // The save stops here: nothing of it was stored.
                plat::messageBox(msg::saveFailed(g.db()));
                if (dbFailed)
                    *dbFailed = true;
                return false;
            }
            pass = !repeat;
            break;
        }
        case Check::Custom:
            // A Custom check without a test passes; the last argument tells the test whether the
            // record is new.
            pass = !c.test || c.test(g, boxes, self.isEmpty());
            // A check that could not ask the database, its session ended
            // under it, has told that itself: the save stops without the
            // check's own message, which would name another cause.
            if (!pass && g.db().sessionEnd() != plat::SessionEnd::None) {
                if (dbFailed)
                    *dbFailed = true;
                return false;
            }
            break;
        }
        if (!pass) {
            if (!c.message.isEmpty())
                plat::messageBox(c.message);
            ok = false;
            // Once set it stays set: a later afterFailure check that passes doesn't bring the
            // others back.
            stopped = stopAtFirst;
        }
    }
    return ok;
}

// Inserts when w.self is empty, otherwise updates the record with that key. It shows no messages:
// the outcome, with takenGroup or error, tells the caller what to say. Each return before the
// commit leaves the table as it was.
WriteResult writeRecord(TgrobalsForm& g, const Write& w)
{
    plat::Db& db = g.db();
    WriteResult r;
    // The error text is copied at once, before another statement can replace it.
    const auto failed = [&] {
        r.outcome = WriteOutcome::Failed;
        r.error = db.lastError();
        logDbError(g, w.table);
        return r;
    };
    const auto refused = [&](WriteOutcome outcome) {
        r.outcome = outcome;
        return r;  // the transaction rolls back as it goes
    };
    const QString t = db.tableSql(w.table);
    const QString k = db.columnSql(w.keyColumn);
    QStringList cols, marks, sets;
    QVariantList binds;
    // The lists grow together, so binds fit either statement: code and name give (code,name)
    // values (?,?) for an insert and code=?,name=? for an update. Names are resolved before the
    // transaction opens, so a refused one touches nothing.
    for (const Field& f : w.fields) {
        const QString c = db.columnSql(f.column);
        if (c.isEmpty())
            return failed();
        cols << c;
        marks << QStringLiteral("?");
        sets << c + QStringLiteral("=?");
        binds << storedValue(f, w.boxes.value(f.column));
    }
    if (t.isEmpty() || k.isEmpty())
        return failed();

    plat::Transaction tx(db);
    if (!tx.ok())
        return failed();
    // Workstations storing into this table take turns.
    if (!plat::takeTurns(db, w.table))
        return failed();
    // Without a shown copy the comparison is skipped, and only the affected count after the update
    // notices a deleted record.
    if (!w.self.isEmpty() && w.shown) {
        // The record is written over only while it is as it was shown.
        QStringList columns;
        for (const Field& f : w.fields)
            columns << f.column;
        const WriteOutcome o = refusal(recheck(db, w.table, k + QStringLiteral("=?"), {w.self}, Shown::of(columns, {*w.shown})));
        if (o == WriteOutcome::Failed)
            return failed();
        if (o != WriteOutcome::Saved)
            return refused(o);
    }
    // runChecks has tested this before, but outside the transaction; another workstation may have
    // stored the same values since. Here the turn is held until the end.
    for (int i = 0; i < w.unique.size(); ++i) {
        bool repeat = false;
        if (!repeats(g, w.table, w.keyColumn, w.unique[i], w.boxes, w.self, &repeat))
            return failed();
        if (repeat) {
            r.takenGroup = i;
            return refused(WriteOutcome::Taken);
        }
    }
    if (w.self.isEmpty()) {
        if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(t, cols.join(u','), marks.join(u',')), binds))
            return failed();
    } else {
        // The key goes last because its question mark stands in the where clause, after those of
        // the set list.
        binds << w.self;
        if (!db.exec(QStringLiteral("update %1 set %2 where %3=?").arg(t, sets.join(u','), k), binds))
            return failed();
        if (db.lastAffected() == 0)
            return refused(WriteOutcome::Missing);
    }
    // Runs after the record is written but before the commit, so what it stores stands or falls
    // with the record. Its failure leaves r.error unset.
    if (w.alongside && !w.alongside()) {
        tx.rollback();
        r.outcome = WriteOutcome::Failed;
        return r;
    }
    if (!tx.commit())
        return failed();
    r.outcome = WriteOutcome::Saved;
    return r;
}

// Columns are brought to lower case once, so the boxes can be keyed by them and later comparisons
// can use plain equality.
Editor::Editor(TgrobalsForm& g, Config config) : m_g(g), m_config(std::move(config))
{
    for (Field& f : m_config.fields)
        f.column = f.column.toLower();
    m_config.keyColumn = m_config.keyColumn.toLower();
}

// A locked column is closed only while a stored record is shown; in a new record it can be typed.
bool Editor::locked(const QString& column) const
{
    if (m_adding || m_index < 0)
        return false;
    for (const Field& f : m_config.fields)
        if (f.column == column.toLower())
            return f.keyLocked;
    return false;
}

bool Editor::canDelete() const { return m_canChange && !m_adding && m_index >= 0 && !m_inUse; }

QString Editor::allNumText() const { return m_config.countCaption + QString::number(count()); }

QString Editor::nowNumText() const { return QStringLiteral("当前记录数：") + QString::number(position()); }

bool Editor::FormActivate()
{
    const QString op = m_g.get_Operator();
    m_canChange = op == msg::superUser() || (!m_config.rightsKey.isEmpty() && m_g.seek3(op, m_config.rightsKey, QStringLiteral("录入")));
    m_adding = false;
    // Sets the boxes to their initial values before the reading, so a failed reload leaves no
    // earlier record on screen.
    editfirst();
    if (!reload())
        return false;
    return true;
}

bool Editor::reload(const QString& key)
{
    if (readKeys(key))
        return true;
    plat::messageBox(msg::dbError());
    return false;
}

// For use after a commit only. The message says that the record is stored though it could not be
// read back, and m_unread makes the next save read again instead of writing.
bool Editor::reloadStored(const QString& key)
{
    if (readKeys(key))
        return true;
    // The boxes keep the stored record as typed, where the operator left it.
    m_unread = key;
    plat::messageBox(msg::storedBut(recordName(key), msg::afterCommitCause(m_g.db())));
    return false;
}

// Names the record for a message: the label 编号： and the key 7 give 编号7. Without a field for the
// key column the key stands alone.
QString Editor::recordName(const QString& key) const
{
    for (const Field& f : m_config.fields)
        if (f.column == m_config.keyColumn) {
            QString label = f.label.trimmed();
            while (label.endsWith(u':') || label.endsWith(u'：'))
                label.chop(1);
            return label + key;
        }
    return key;
}

// Reads all keys and shows the one asked for, ignoring letter case. A failure returns before
// m_keys and m_index are touched, so the list on screen remains valid.
bool Editor::readKeys(const QString& key)
{
    QString t = m_g.db().tableSql(m_config.table);
    const QString k = m_g.db().columnSql(m_config.keyColumn);
    QList<QSqlRecord> rows;
    QString where = QStringLiteral("%1 is not null").arg(k);
    QVariantList binds;
    if (!m_config.scopeColumn.isEmpty()) {
        // The rows of the day, whatever time a date carries.
        const QString s = m_g.db().columnSql(m_config.scopeColumn);
        // Emptying t sends a refused scope column into the failure branch below, before any
        // statement runs.
        if (s.isEmpty())
            t.clear();
        where += QStringLiteral(" and %1 >= ? and %1 < ?").arg(s);
        binds << m_scope << m_scope.addDays(1);
    }
    if (t.isEmpty() || k.isEmpty() ||
        !m_g.db().select(QStringLiteral("select %1 from %2 where %3 order by %1").arg(k, t, where), binds, &rows)) {
        m_error = m_g.db().lastError();
        return false;
    }
    const int oldIndex = m_index;
    m_keys.clear();
    for (const QSqlRecord& r : rows)
        m_keys.append(r.value(0).toString());
    int index = -1;
    if (!key.isEmpty())
        for (int i = 0; i < m_keys.size(); ++i)
            if (m_keys[i].compare(key, Qt::CaseInsensitive) == 0)
                index = i;
    // Without a match the old position is kept within the list. Deleting the last of five records
    // leaves index 4 with four keys, and qBound gives 3; deleting the third leaves index 2, now
    // the record that followed it.
    if (index < 0 && !m_keys.isEmpty())
        index = qBound(0, oldIndex < 0 ? 0 : oldIndex, int(m_keys.size()) - 1);
    m_adding = false;
    show(index);
    return true;
}

// A negative index means that there is no record. Showing anything gives up the pending read-back
// of m_unread.
void Editor::show(int index)
{
    m_unread.reset();
    m_index = index;
    if (index < 0) {
        editfirst();
        m_inUse = false;
        return;
    }
    toedit();
}

// Dropping m_shown matters: a new record has no stored copy that a save could be compared with.
void Editor::editfirst()
{
    m_shown.reset();
    m_boxes.clear();
    for (const Field& f : m_config.fields)
        m_boxes[f.column] = f.initial;
}

void Editor::toedit()
{
    m_boxes.clear();
    const Lookup l = m_g.seek11(m_config.table, m_config.keyColumn, currentKey());
    // What a save of this record expects to find stored (a record that could
    // not be read expects nothing, so no save writes over it unseen).
    m_shown = l.rows.isEmpty() ? QSqlRecord() : l.rows.first();
    for (const Field& f : m_config.fields) {
        m_boxes[f.column] = shownText(f, l.rows.isEmpty() ? QVariant() : l.rows.first().value(f.column));
    }
    bool used = false;
    // Other tables may refer to the record by a column other than its key; usedByColumn then names
    // the box that holds that value.
    const QString usedValue = m_config.usedByColumn.isEmpty() ? currentKey() : m_boxes.value(m_config.usedByColumn.toLower());
    m_inUse = !inUse(usedValue, &used) || used;  // a failed lookup counts as in use
}

// The return value tells whether the lookups worked, *used what they found; *used means nothing
// after false. The search ends at the first table that refers to the key.
bool Editor::inUse(const QString& key, bool* used)
{
    *used = false;
    for (const auto& [table, column] : m_config.usedBy) {
        const Lookup l = m_g.seek11(table, column, key);
        if (l.failed())
            return false;
        if (l) {
            *used = true;
            return true;
        }
    }
    return true;
}

bool Editor::cansave1()
{
    // The range comes first, since storedValue would turn such a number into a null.
    if (!numbersInRange(m_config.fields, m_boxes))
        return false;
    bool dbFailed = false;
    const bool ok = runChecks(m_g, m_config.table, m_config.keyColumn, m_config.checks, m_boxes, editedKey(),
                              m_config.stopAtFirstFailure, &dbFailed);
    if (dbFailed)
        m_error = m_g.db().lastError();
    return ok;
}

// beforeStore works on the copy in w.boxes, so its changes reach the table but not the screen.
// groups runs parallel to w.unique, so the index of a taken group leads to the message of its
// check.
bool Editor::edittotable1()
{
    Write w;
    w.table = m_config.table;
    w.keyColumn = m_config.keyColumn;
    w.fields = m_config.fields;
    w.boxes = m_boxes;
    if (m_config.beforeStore)
        m_config.beforeStore(w.boxes);
    w.self = editedKey();
    QList<const Check*> groups;
    for (const Check& c : m_config.checks) {
        if (c.kind != Check::Unique || (c.onlyWhenFilled && box(c.columns.value(0)).isEmpty()))
            continue;
        w.unique << c.columns;
        groups << &c;
    }
    return store(w, [&](int group) { return groups[group]->message; });
}

bool Editor::store(const Write& write, const std::function<QString(int)>& repeatText)
{
    Write w = write;
    // A write over the record shown expects it as it was shown.
    if (!w.self.isEmpty() && !w.shown && showsStored() && m_shown && w.self.compare(currentKey(), Qt::CaseInsensitive) == 0)
        w.shown = m_shown;
    WriteResult r = writeRecord(m_g, w);
    // A new record whose key another workstation took meanwhile goes under
    // the next free key (a few tries: each may be taken again).
    const QString asked = w.boxes.value(w.keyColumn);
    // Renumbering applies only when the key column alone was taken. If 0007 is taken and renumber
    // offers 0008, the whole write runs again in a new transaction with 0008; a repeat in another
    // unique group ends the loop and is reported.
    for (int tries = 0; m_config.writeOnce && m_config.renumber && r.outcome == WriteOutcome::Taken &&
                        w.unique.value(r.takenGroup) == QStringList{w.keyColumn} && tries < 100;
         ++tries) {
        if (!m_config.renumber(m_g, w.boxes)) {
            r.outcome = WriteOutcome::Failed;
            r.error = m_g.db().lastError();
            break;
        }
        r = writeRecord(m_g, w);
    }
    switch (r.outcome) {
    case WriteOutcome::Saved:
        // The box takes the new key before the caller reads the record back, or the old key would
        // lead to the other workstation's record.
        if (w.boxes.value(w.keyColumn) != asked) {
            m_boxes[w.keyColumn] = w.boxes.value(w.keyColumn);
            plat::messageBox(m_config.renumberedText.arg(asked, w.boxes.value(w.keyColumn)));
        }
        return true;
    case WriteOutcome::Taken:
        plat::messageBox(repeatText(r.takenGroup));
        return false;
    case WriteOutcome::Missing:
    case WriteOutcome::Changed:
        // Nothing stored; what was typed stays on screen.
        tellChangedMeanwhile(r.outcome);
        return false;
    case WriteOutcome::Failed:
        break;
    }
    m_error = r.error;
    plat::messageBox(msg::saveFailed(m_g.db()));
    return false;
}

// The order matters: a record already stored is only read back, then come the key, the checks and
// the write. A missing right or, with saveNeedsKey, an empty key ends it without a message.
bool Editor::okBitBtnClick()
{
    if (!m_canChange)
        return false;
    // Stored already: read back, never stored a second time.
    if (m_unread)
        return reloadStored(*m_unread);
    if (m_config.saveNeedsKey && box(m_config.keyColumn).trimmed().isEmpty())
        return false;
    if (!cansave1())
        return false;
    if (!edittotable1())
        return false;
    return reloadStored(box(m_config.keyColumn));
}

// m_index is left alone, so the arrows move on from the record that was on screen before.
void Editor::addBitBtnClick()
{
    if (!m_canChange)
        return;
    m_adding = true;
    m_inUse = false;
    m_unread.reset();
    editfirst();
}

bool Editor::deleteBitBtnClick()
{
    if (!m_canChange || m_adding || m_index < 0)
        return false;
    if (!msg::askDelete())
        return false;
    bool used = false;
    const QString usedValue = m_config.usedByColumn.isEmpty() ? currentKey() : m_boxes.value(m_config.usedByColumn.toLower());
    // Asked again although m_inUse is known, because another workstation may have begun to use the
    // record since it was shown.
    if (!inUse(usedValue, &used)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (used) {
        plat::messageBox(m_config.inUseMessage);
        return false;
    }
    plat::Transaction tx(m_g.db());
    if (!tx.ok() || !m_g.deletefromtable3(m_config.table, m_config.keyColumn, currentKey()) || !tx.commit()) {
        m_error = m_g.db().lastError();
        plat::messageBox(msg::dbError());
        return false;
    }
    // No key is passed, so the record that moved into the deleted one's place is shown.
    return reload();
}

void Editor::firstBitBtnClick()
{
    m_adding = false;
    show(m_keys.isEmpty() ? -1 : 0);
}

void Editor::lastBitBtnClick()
{
    m_adding = false;
    // An empty list gives -1, which show takes as no record.
    show(int(m_keys.size()) - 1);
}

void Editor::priorSpeedButtonClick()
{
    const bool wasAdding = m_adding;
    m_adding = false;
    if (m_keys.isEmpty()) {
        show(-1);
        return;
    }
    if (m_index <= 0) {
        // At the first record nothing moves, but after adding the boxes hold the new entry, so the
        // stored record has to be shown again before the message.
        if (wasAdding)
            show(qMax(m_index, 0));
        plat::messageBox(QStringLiteral("这是第一条记录"));
        return;
    }
    show(m_index - 1);
}

void Editor::nextBitBtnClick()
{
    const bool wasAdding = m_adding;
    m_adding = false;
    if (m_keys.isEmpty()) {
        show(-1);
        return;
    }
    if (m_index >= m_keys.size() - 1) {
        // The index may be -1 when adding began without a record shown; qMax then picks the first.
        if (wasAdding)
            show(qMax(m_index, 0));
        plat::messageBox(QStringLiteral("这是最后一条记录"));
        return;
    }
    show(m_index + 1);
}

// Reads the keys anew, so records added since are found; a key that is not there keeps the
// position.
bool Editor::showKey(const QString& key) { return reload(key); }

void Editor::showIndex(int index)
{
    // An index outside the list changes nothing, and adding goes on.
    if (index < 0 || index >= m_keys.size())
        return;
    m_adding = false;
    show(index);
}

// Gives the new index, -1 for an empty list, or nothing when the end was reached and the message
// shown. From index 0 of 3 a delta of 1 gives 1. The tests look at index and not at the sum, so
// delta has to be 1 or -1 for the result to stay in the list.
std::optional<int> stepTo(int index, int count, int delta)
{
    if (count == 0)
        return -1;
    if (delta < 0 && index <= 0) {
        plat::messageBox(QStringLiteral("这是第一条记录"));
        return std::nullopt;
    }
    if (delta > 0 && index >= count - 1) {
        plat::messageBox(QStringLiteral("这是最后一条记录"));
        return std::nullopt;
    }
    return index + delta;
}

}  // namespace recedit
