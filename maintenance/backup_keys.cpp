#include "maintenance/backup_keys.h"

#include "platform/pg_copy.h"
#include "platform/sqldb.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace backup_keys {

namespace {

constexpr size_t kSeed = 0x6a09e667f3bcc908ULL;
// Keys kept for one hash, and hashes met kept for one index, while the
// archive is read again: a file of our program has none; these bound what
// a made-up one may bring.
constexpr qsizetype kKeysAHash = 8;
constexpr qsizetype kMetAnIndex = 1024;

// A value as it goes into a message: at most 40 characters.
QString shown(const QVariant& v)
{
    QString s = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString();
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("…");
    return s;
}

// Appends one field of the key as the index compares it: text folded as
// the live database folds it, a number by its value (-0 as 0), anything
// else as its value is; each with its length before it.
void appendFolded(QByteArray* key, const QVariant& value, plat::ColumnKind kind)
{
    QByteArray bytes;
    switch (kind) {
    case plat::ColumnKind::Number: {
        double d = value.toDouble();
        if (d == 0)
            d = 0;
        if (std::isnan(d))
            d = std::numeric_limits<double>::quiet_NaN();
        bytes.resize(sizeof d);
        std::memcpy(bytes.data(), &d, sizeof d);
        break;
    }
    case plat::ColumnKind::Blob: bytes = value.toByteArray(); break;
    case plat::ColumnKind::Text: bytes = plat::foldCase(value.toString()).toUtf8(); break;
    case plat::ColumnKind::Date:
    case plat::ColumnKind::Other: bytes = value.toString().toUtf8(); break;
    }
    const quint32 size = quint32(bytes.size());
    key->append(reinterpret_cast<const char*>(&size), sizeof size);
    key->append(bytes);
}

// Plain ASCII text without an escape, the most of our codes: folded in
// place of reading it into a value.
bool appendPlainText(QByteArray* key, QByteArrayView field)
{
    for (const char c : field)
        if (c == '\\' || uchar(c) >= 0x80)
            return false;
    const quint32 size = quint32(field.size());
    key->append(reinterpret_cast<const char*>(&size), sizeof size);
    const qsizetype at = key->size();
    key->append(field.data(), field.size());
    char* p = key->data() + at;
    for (qsizetype i = 0; i < field.size(); ++i)
        if (p[i] >= 'A' && p[i] <= 'Z')
            p[i] = char(p[i] + 32);
    return true;
}

// The key of a line of a block (its fields in COPY's text form, already
// checked): its folded form in *key and, when `values` is given, its
// values.  False when a field of the key is NULL: such a key equals none.
bool keyOf(QByteArrayView line, const QList<int>& fields, const QList<plat::ColumnKind>& kinds, plat::CopyFields& reader,
           QByteArray* key, QVariantList* values)
{
    const int last = *std::max_element(fields.cbegin(), fields.cend());
    QVarLengthArray<QByteArrayView, 32> at;
    for (qsizetype from = 0; at.size() <= last;) {
        qsizetype tab = line.indexOf('\t', from);
        if (tab < 0)
            tab = line.size();
        at.append(line.sliced(from, tab - from));
        if (tab == line.size())
            break;
        from = tab + 1;
    }
    key->clear();
    if (values)
        values->clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i] >= at.size())
            return false;
        const QByteArrayView field = at[fields[i]];
        if (field == "\\N")
            return false;
        if (!values && kinds[i] == plat::ColumnKind::Text && appendPlainText(key, field))
            continue;
        QVariant v;
        if (!reader.value(field, kinds[i], &v) || !v.isValid())
            return false;
        appendFolded(key, v, kinds[i]);
        if (values)
            *values << v;
    }
    return true;
}

quint64 hashOf(const QByteArray& key) { return quint64(qHashBits(key.constData(), size_t(key.size()), kSeed)); }

// The fields of the index's columns among the block's, or empty when the
// block lacks one (its rows then take NULL there: no key equals another).
bool keyFields(const Unique& u, const QList<archive_rows::Column>& columns, QList<int>* fields, QList<plat::ColumnKind>* kinds)
{
    fields->clear();
    kinds->clear();
    for (const QString& c : u.columns) {
        qsizetype i = 0;
        while (i < columns.size() && columns[i].name.compare(c, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == columns.size())
            return false;
        *fields << int(i);
        *kinds << columns[i].kind;
    }
    return !fields->isEmpty();
}

// Whether a key has a field among `fields`.
bool touches(const QList<int>& key, const QSet<int>& fields)
{
    for (const int f : key)
        if (fields.contains(f))
            return true;
    return false;
}

// Whether the live server takes the two keys for equal, each field cast to
// its column's type there.
bool serverEquals(plat::Db& live, const QList<plat::ColumnKind>& kinds, const QVariantList& a, const QVariantList& b, bool* equal,
                  QString* error)
{
    QStringList tests;
    QVariantList binds;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        QString type;
        switch (kinds[i]) {
        case plat::ColumnKind::Number: type = live.numberType(); break;
        case plat::ColumnKind::Date: type = live.dateType(); break;
        case plat::ColumnKind::Blob: type = live.blobType(); break;
        case plat::ColumnKind::Text:
        case plat::ColumnKind::Other: type = live.textType(); break;
        }
        tests << QStringLiteral("cast(? as %1) = cast(? as %1)").arg(type);
        binds << a[i] << b[i];
    }
    QVariant v;
    if (!live.scalar(QStringLiteral("select ") + tests.join(QStringLiteral(" and ")), binds, &v)) {
        *error = live.lastError();
        return false;
    }
    *equal = v.toBool();
    return true;
}

}  // namespace

bool uniquesOf(plat::Db& live, QList<Unique>* out, QString* error)
{
    out->clear();
    plat::Rows names;
    const QString sql = live.backend() == plat::Backend::Sqlite
                            ? QStringLiteral("select lower(name) from sqlite_master where type = 'index'")
                            : QStringLiteral("select lower(indexname) from pg_indexes where schemaname = current_schema()");
    if (!live.select(sql, {}, &names)) {
        *error = live.lastError();
        return false;
    }
    QSet<QString> have;
    for (qsizetype r = 0; r < names.size(); ++r)
        have.insert(names.text(r, 0));
    for (const schema::Table& t : schema::tables()) {
        if (t.isTemplate)
            continue;
        for (const schema::Index& i : t.indexes) {
            if (!i.unique || !have.contains(i.name.toLower()))
                continue;
            Unique u{&t, i.name.toLower(), {}};
            for (const QString& c : i.columns)
                u.columns << c.toLower();
            *out << u;
        }
    }
    return true;
}

QString duplicate(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList pairs;
    for (qsizetype i = 0; i < columns.size(); ++i)
        pairs << QStringLiteral("%1 = %2").arg(columns[i], shown(values.value(i)));
    return QStringLiteral("表 %1 有重复的记录 (%2)").arg(table, pairs.join(QStringLiteral(", ")));
}

QString Twins::text() const
{
    if (!apart)
        return duplicate(table, columns, first);
    QStringList a, b;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (first.value(i) != second.value(i)) {
            a << shown(first.value(i));
            b << shown(second.value(i));
        }
    return QStringLiteral("本数据库把 %1 和 %2 看作同一个编号,不能恢复此备份 (表 %3)")
        .arg(a.join(QStringLiteral(", ")), b.join(QStringLiteral(", ")), table);
}

bool sameKey(const QList<plat::ColumnKind>& kinds, const QVariantList& a, const QVariantList& b, plat::Folding folding)
{
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QVariant& x = a.value(i);
        const QVariant& y = b.value(i);
        switch (kinds[i]) {
        case plat::ColumnKind::Text:
            if (plat::foldCase(x.toString(), folding) != plat::foldCase(y.toString(), folding))
                return false;
            break;
        case plat::ColumnKind::Number:
            if (x.toDouble() != y.toDouble())
                return false;
            break;
        default:
            if (x != y)
                return false;
        }
    }
    return true;
}

bool sqliteDuplicate(plat::Db& file, const Unique& u, plat::Folding own, Twins* found, QString* error)
{
    *found = Twins();
    const schema::Table& t = *u.table;
    if (!file.tableExists(t.name))
        return true;
    QStringList columns, present, grouped;
    QList<plat::ColumnKind> kinds;
    for (const QString& c : u.columns) {
        // A column the file's table lacks takes NULL at the load.
        if (!file.columnExists(t.name, c))
            return true;
        const QString col = file.columnSql(c);
        const schema::Column* ours = schema::findColumn(t, c);
        if (col.isEmpty() || !ours)
            return true;
        columns << col;
        present << QStringLiteral("%1 is not null").arg(col);
        // Text compares as the live table's text columns do (NOCASE),
        // whatever the file's table declares.
        grouped << (ours->type == schema::Type::Text ? QStringLiteral("%1 collate nocase").arg(col) : col);
        kinds << (ours->type == schema::Type::Text     ? plat::ColumnKind::Text
                  : ours->type == schema::Type::Number ? plat::ColumnKind::Number
                                                       : plat::ColumnKind::Other);
    }
    // The table's rows themselves: an index of the file might not hold them all.
    const QString sql = QStringLiteral("select %1 from %2 not indexed where %3 group by %4 having count(*) > 1 limit 1")
                            .arg(columns.join(QStringLiteral(", ")), file.tableSql(t.name), present.join(QStringLiteral(" and ")),
                                 grouped.join(QStringLiteral(", ")));
    plat::Rows rows;
    if (!file.select(sql, {}, &rows)) {
        *error = file.lastError();
        return false;
    }
    if (rows.size() == 0)
        return true;
    // The rows of that key, as many as tell whether the file holds two of
    // them as one by its own folding.
    QStringList same;
    QVariantList binds;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        same << grouped[i] + QStringLiteral(" = ?");
        binds << rows.value(0, int(i));
    }
    plat::Rows keys;
    if (!file.select(QStringLiteral("select %1 from %2 not indexed where %3 limit 64")
                         .arg(columns.join(QStringLiteral(", ")), file.tableSql(t.name), same.join(QStringLiteral(" and "))),
                     binds, &keys)) {
        *error = file.lastError();
        return false;
    }
    QList<QVariantList> values;
    for (qsizetype r = 0; r < keys.size(); ++r) {
        QVariantList key;
        for (qsizetype i = 0; i < columns.size(); ++i)
            key << keys.value(r, int(i));
        values << key;
    }
    found->table = t.name;
    found->columns = u.columns;
    found->first = values.value(0);
    found->second = values.value(1);
    found->apart = values.size() >= 2;
    for (qsizetype a = 0; a < values.size(); ++a)
        for (qsizetype b = a + 1; b < values.size(); ++b)
            if (sameKey(kinds, values[a], values[b], own)) {
                found->first = values[a];
                found->apart = false;
                return true;
            }
    return true;
}

void KeyLine::keep(const QList<int>& fields)
{
    for (const int f : fields)
        m_keep.insert(f);
}

void KeyLine::add(QByteArrayView part)
{
    for (qsizetype from = 0;;) {
        const qsizetype tab = part.indexOf('\t', from);
        const QByteArrayView bytes = part.sliced(from, (tab < 0 ? part.size() : tab) - from);
        m_size += bytes.size();
        if (m_keep.contains(m_field)) {
            if (m_size <= archive_rows::kHeldLine)
                m_line.append(bytes.data(), bytes.size());
            else
                m_tooLong.insert(m_field);
        }
        if (tab < 0)
            return;
        m_line += '\t';
        ++m_field;
        m_size = 0;
        from = tab + 1;
    }
}

void KeyLine::clear()
{
    m_line.clear();
    m_field = 0;
    m_size = 0;
    m_tooLong.clear();
}

KeyRecord::KeyRecord(const QList<Unique>& uniques) : m_uniques(uniques) {}

bool KeyRecord::table(const schema::Table& table, const QList<archive_rows::Column>& columns, QString* error)
{
    Q_UNUSED(error);
    m_open.clear();
    m_long = KeyLine();
    for (qsizetype u = 0; u < m_uniques.size(); ++u) {
        if (m_uniques[u].table != &table)
            continue;
        Open o;
        o.unique = u;
        if (keyFields(m_uniques[u], columns, &o.fields, &o.kinds)) {
            m_long.keep(o.fields);
            m_open << std::move(o);
        }
    }
    return true;
}

bool KeyRecord::lines(QByteArrayView lines, QString* error)
{
    Q_UNUSED(error);
    record(lines, {});
    return true;
}

bool KeyRecord::linePart(QByteArrayView part, bool ends, QString* error)
{
    Q_UNUSED(error);
    if (m_open.isEmpty())
        return true;
    m_long.add(part);
    if (ends) {
        record(m_long.line() + '\n', m_long.tooLong());
        m_long.clear();
    }
    return true;
}

// The keys of the lines (each ending in a line break), but those of the
// keys with a field in `skipped`.
void KeyRecord::record(QByteArrayView lines, const QSet<int>& skipped)
{
    if (m_open.isEmpty())
        return;
    plat::CopyFields reader;
    QByteArray key;
    for (qsizetype at = 0, nl; at < lines.size(); at = nl + 1) {
        nl = lines.indexOf('\n', at);
        const QByteArrayView line = lines.sliced(at, nl - at);
        for (Open& o : m_open) {
            if (o.given_up || touches(o.fields, skipped) || !keyOf(line, o.fields, o.kinds, reader, &key, nullptr))
                continue;
            if (qsizetype(o.hashes.size()) >= kMostKeys) {
                o.given_up = true;
                std::vector<quint64>().swap(o.hashes);
                continue;
            }
            o.hashes.push_back(hashOf(key));
        }
    }
}

bool KeyRecord::end(QString* error)
{
    Q_UNUSED(error);
    for (Open& o : m_open) {
        std::sort(o.hashes.begin(), o.hashes.end());
        QSet<quint64>* met = nullptr;
        for (size_t i = 1; i < o.hashes.size(); ++i) {
            if (o.hashes[i] != o.hashes[i - 1] || (i >= 2 && o.hashes[i] == o.hashes[i - 2]))
                continue;
            if (!met)
                met = &m_met[o.unique];
            if (met->size() < kMetAnIndex)
                met->insert(o.hashes[i]);
        }
    }
    m_open.clear();
    return true;
}

// The second reading of an archive whose key hashes met: the keys behind
// those hashes kept, and each pair of a hash whose folded keys are equal put
// to the live server.  The first pair it takes for equal ends the reading.
class KeyConfirm : public archive_rows::Sink {
public:
    KeyConfirm(const KeyRecord& record, plat::Db& live, std::optional<plat::Folding> own) : m_record(record), m_live(live), m_own(own) {}

    bool table(const schema::Table& table, const QList<archive_rows::Column>& columns, QString* error) override
    {
        Q_UNUSED(error);
        m_open.clear();
        m_long = KeyLine();
        m_table = table.name;
        for (auto it = m_record.m_met.cbegin(); it != m_record.m_met.cend(); ++it) {
            const Unique& u = m_record.m_uniques[it.key()];
            Open o;
            o.unique = it.key();
            if (u.table == &table && keyFields(u, columns, &o.fields, &o.kinds)) {
                m_long.keep(o.fields);
                m_open << std::move(o);
            }
        }
        return true;
    }

    bool lines(QByteArrayView lines, QString* error) override
    {
        Q_UNUSED(error);
        keep(lines, {});
        return true;
    }

    bool linePart(QByteArrayView part, bool ends, QString* error) override
    {
        Q_UNUSED(error);
        if (m_open.isEmpty())
            return true;
        m_long.add(part);
        if (ends) {
            keep(m_long.line() + '\n', m_long.tooLong());
            m_long.clear();
        }
        return true;
    }

    // The keys behind the hashes met among the lines, but those with a
    // field in `skipped` (as the record left them).
    void keep(QByteArrayView lines, const QSet<int>& skipped)
    {
        if (m_open.isEmpty())
            return;
        QByteArray key;
        QVariantList values;
        for (qsizetype at = 0, nl; at < lines.size(); at = nl + 1) {
            nl = lines.indexOf('\n', at);
            const QByteArrayView line = lines.sliced(at, nl - at);
            for (Open& o : m_open) {
                if (touches(o.fields, skipped) || !keyOf(line, o.fields, o.kinds, m_reader, &key, &values))
                    continue;
                const quint64 h = hashOf(key);
                if (!m_record.m_met.value(o.unique).contains(h))
                    continue;
                QList<Seen>& same = o.keys[h];
                if (same.size() < kKeysAHash)
                    same << Seen{key, values};
            }
        }
    }

    bool end(QString* error) override
    {
        for (const Open& o : m_open) {
            for (const QList<Seen>& same : o.keys) {
                for (qsizetype i = 0; i < same.size(); ++i) {
                    for (qsizetype j = i + 1; j < same.size(); ++j) {
                        if (same[i].folded != same[j].folded)
                            continue;
                        bool equal = false;
                        if (!serverEquals(m_live, o.kinds, same[i].values, same[j].values, &equal, error))
                            return false;
                        if (!equal)
                            continue;
                        // Apart by the archive's own comparison; with none
                        // recorded, by the older folding's, the file not called sound.
                        const Twins twins{m_table, m_record.m_uniques[o.unique].columns, same[i].values, same[j].values,
                                          !sameKey(o.kinds, same[i].values, same[j].values, m_own.value_or(plat::Folding::AToZ)),
                                          m_own.has_value()};
                        if (!twins.apart) {
                            found = twins;
                            return false;
                        }
                        if (!apart.found())
                            apart = twins;
                    }
                }
            }
        }
        m_open.clear();
        return true;
    }

    Twins found;  // a key held twice: the reading ends there
    Twins apart;  // the first pair held apart by the archive's comparison

private:
    struct Seen {
        QByteArray folded;
        QVariantList values;
    };
    struct Open {
        qsizetype unique = 0;
        QList<int> fields;
        QList<plat::ColumnKind> kinds;
        QHash<quint64, QList<Seen>> keys;
    };

    const KeyRecord& m_record;
    plat::Db& m_live;
    const std::optional<plat::Folding> m_own;
    plat::CopyFields m_reader;
    QString m_table;
    QList<Open> m_open;
    KeyLine m_long;
};

bool KeyRecord::confirm(const QString& archive, const archive_rows::ColumnsOf& columnsOf, plat::Db& live,
                        std::optional<plat::Folding> own, Twins* found, QString* error)
{
    *found = Twins();
    if (m_met.isEmpty())
        return true;
    KeyConfirm again(*this, live, own);
    const archive_rows::Outcome o = archive_rows::read(archive, columnsOf, &again);
    if (again.found.found()) {
        *found = again.found;
        return true;
    }
    if (!o.ok()) {
        *error = o.reason;
        return false;
    }
    *found = again.apart;
    return true;
}

}  // namespace backup_keys
