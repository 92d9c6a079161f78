#include "masterdata/record_editor.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

namespace recedit {

QString numberBox(double value) { return money::numberText(value); }

Editor::Editor(TgrobalsForm& g, Config config) : m_g(g), m_config(std::move(config))
{
    for (Field& f : m_config.fields)
        f.column = f.column.toLower();
    m_config.keyColumn = m_config.keyColumn.toLower();
}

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
    editfirst();
    if (!reload())
        return false;
    return true;
}

bool Editor::reload(const QString& key)
{
    const QString t = m_g.db().tableSql(m_config.table);
    const QString k = m_g.db().columnSql(m_config.keyColumn);
    QList<QSqlRecord> rows;
    if (t.isEmpty() || k.isEmpty() ||
        !m_g.db().select(QStringLiteral("select %1 from %2 where %1 is not null order by %1").arg(k, t), {}, &rows)) {
        m_error = m_g.db().lastError();
        plat::messageBox(msg::dbError());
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
    if (index < 0 && !m_keys.isEmpty())
        index = qBound(0, oldIndex < 0 ? 0 : oldIndex, int(m_keys.size()) - 1);
    m_adding = false;
    show(index);
    return true;
}

void Editor::show(int index)
{
    m_index = index;
    if (index < 0) {
        editfirst();
        m_inUse = false;
        return;
    }
    toedit();
}

void Editor::editfirst()
{
    m_boxes.clear();
    for (const Field& f : m_config.fields)
        m_boxes[f.column] = f.initial;
}

void Editor::toedit()
{
    m_boxes.clear();
    const Lookup l = m_g.seek11(m_config.table, m_config.keyColumn, currentKey());
    for (const Field& f : m_config.fields) {
        const QVariant v = l.rows.isEmpty() ? QVariant() : l.rows.first().value(f.column);
        QString text;
        if (f.kind != Field::Text && !v.isNull() && !v.toString().isEmpty())
            text = numberBox(v.toDouble());
        else
            text = v.toString();
        if (text.isEmpty())
            text = f.emptyShowsAs;
        m_boxes[f.column] = text;
    }
    bool used = false;
    const QString usedValue = m_config.usedByColumn.isEmpty() ? currentKey() : m_boxes.value(m_config.usedByColumn.toLower());
    m_inUse = !inUse(usedValue, &used) || used;  // a failed lookup counts as in use
}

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

bool Editor::uniqueRepeat(const Check& c, const QString& self, bool* repeat)
{
    *repeat = false;
    if (c.onlyWhenFilled && box(c.columns.value(0)).isEmpty())
        return true;
    // Letter case ignored (the columns compare so), the record being edited
    // left out, any number of earlier repeats counted.
    QStringList where;
    QVariantList binds;
    for (const QString& col : c.columns) {
        // The column itself is compared, so that its letter-case-blind
        // comparison holds; an empty box matches an empty column.
        const QString cs = m_g.db().columnSql(col);
        if (box(col).isEmpty()) {
            where << QStringLiteral("(%1 is null or %1='')").arg(cs);
        } else {
            where << QStringLiteral("%1=?").arg(cs);
            binds << box(col);
        }
    }
    QString sql = QStringLiteral("select count(*) from %1 where %2").arg(m_g.db().tableSql(m_config.table), where.join(QStringLiteral(" and ")));
    if (!self.isEmpty()) {
        sql += QStringLiteral(" and %1<>?").arg(m_g.db().columnSql(m_config.keyColumn));
        binds << self;
    }
    QVariant n;
    if (!m_g.db().scalar(sql, binds, &n)) {
        m_error = m_g.db().lastError();
        return false;
    }
    *repeat = n.toInt() > 0;
    return true;
}

bool Editor::cansave1()
{
    const bool adding = storesNew();
    const QString self = editedKey();
    bool ok = true;
    for (const Check& c : m_config.checks) {
        bool pass = true;
        switch (c.kind) {
        case Check::Required:
            pass = !box(c.columns.value(0)).trimmed().isEmpty();
            break;
        case Check::Number: {
            const QString v = box(c.columns.value(0));
            pass = v.trimmed().isEmpty() ? false : TgrobalsForm::isfloat(v);
            break;
        }
        case Check::ByteLimit:
            pass = gbkBytes(box(c.columns.value(0))) <= c.limit;
            break;
        case Check::Unique: {
            bool repeat = false;
            if (!uniqueRepeat(c, self, &repeat)) {
                plat::messageBox(msg::dbError());
                return false;
            }
            pass = !repeat;
            break;
        }
        case Check::Custom:
            pass = !c.test || c.test(m_g, m_boxes, adding);
            break;
        }
        if (!pass) {
            if (!c.message.isEmpty())
                plat::messageBox(c.message);
            ok = false;
            if (m_config.stopAtFirstFailure)
                return false;
        }
    }
    return ok;
}

bool Editor::edittotable1()
{
    Values values = m_boxes;
    if (m_config.beforeStore)
        m_config.beforeStore(values);
    const bool adding = storesNew();
    QStringList cols, marks, sets;
    QVariantList binds;
    for (const Field& f : m_config.fields) {
        const QString text = values.value(f.column);
        QVariant v;
        if (f.kind == Field::Text)
            v = text;
        else if (!text.trimmed().isEmpty())
            v = f.kind == Field::Currency ? money::roundHalfEven(text.trimmed().toDouble(), 4) : text.trimmed().toDouble();
        else
            v = QVariant(QMetaType(QMetaType::Double));
        const QString c = m_g.db().columnSql(f.column);
        cols << c;
        marks << QStringLiteral("?");
        sets << c + QStringLiteral("=?");
        binds << v;
    }
    const QString t = m_g.db().tableSql(m_config.table);
    plat::Transaction tx(m_g.db());
    bool ok = tx.ok();
    // Another workstation may have stored a repeat since the checks ran:
    // workstations storing into this table take turns, and the uniqueness
    // rules are tested again inside the transaction.
    if (ok && m_g.db().backend() == plat::Backend::Postgres)
        ok = m_g.db().exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {m_config.table});
    const QString self = editedKey();
    for (const Check& c : m_config.checks) {
        if (!ok || c.kind != Check::Unique)
            continue;
        bool repeat = false;
        ok = uniqueRepeat(c, self, &repeat);
        if (ok && repeat) {
            tx.rollback();
            plat::messageBox(c.message);
            return false;
        }
    }
    if (ok && adding) {
        ok = m_g.db().exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(t, cols.join(u','), marks.join(u',')), binds);
    } else if (ok) {
        binds << currentKey();
        ok = m_g.db().exec(QStringLiteral("update %1 set %2 where %3=?").arg(t, sets.join(u','), m_g.db().columnSql(m_config.keyColumn)),
                           binds);
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        m_error = m_g.db().lastError();
        plat::messageBox(msg::dbError());
        return false;
    }
    return true;
}

bool Editor::okBitBtnClick()
{
    if (!m_canChange)
        return false;
    if (m_config.saveNeedsKey && box(m_config.keyColumn).trimmed().isEmpty())
        return false;
    if (!cansave1())
        return false;
    if (!edittotable1())
        return false;
    return reload(box(m_config.keyColumn));
}

void Editor::addBitBtnClick()
{
    if (!m_canChange)
        return;
    m_adding = true;
    m_inUse = false;
    editfirst();
}

bool Editor::deleteBitBtnClick()
{
    if (!m_canChange || m_adding || m_index < 0)
        return false;
    if (!plat::confirm(msg::confirmDelete(), msg::hintCaption()))
        return false;
    bool used = false;
    const QString usedValue = m_config.usedByColumn.isEmpty() ? currentKey() : m_boxes.value(m_config.usedByColumn.toLower());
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
        if (wasAdding)
            show(qMax(m_index, 0));
        plat::messageBox(QStringLiteral("这是最后一条记录"));
        return;
    }
    show(m_index + 1);
}

bool Editor::showKey(const QString& key) { return reload(key); }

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
