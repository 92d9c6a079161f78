#pragma once
// The keys of our unique indexes in a backup.  Two rows of a table with the
// same key refuse the file before anything is replaced, judged as the live
// database's index judges them: text without regard to letter case (citext
// on the server, the collation NOCASE on SQLite), a key holding a NULL
// never equal to another.  Only the unique indexes of our schema that the
// live database has count: a database whose index could not be made (older
// data holding twins) takes its own backup back.
//
// A SQLite file is asked, index by index, for a key its rows hold twice.
// An archive's keys are recorded while the check reads its rows, as a
// 64-bit hash of each key's folded fields, sorted at the end of its table;
// only when two hashes meet is the archive read again for the keys behind
// them, and a duplicate is one the live server takes for equal, so that a
// sound backup is never refused for a hash that met by chance.

#include "maintenance/archive_rows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace backup_keys {

// A unique index of ours, its name and columns as the database names them.
struct Unique {
    const schema::Table* table = nullptr;
    QString name;
    QStringList columns;
};

// The unique indexes of our schema that `live` has.
bool uniquesOf(plat::Db& live, QList<Unique>* out, QString* error);

// "表 X 有重复的记录 (column = value, …)", the values shortened.
QString duplicate(const QString& table, const QStringList& columns, const QVariantList& values);

// Two rows of a table holding one key of a unique index, as the database
// that takes them compares it.
struct Twins {
    QString table;
    QStringList columns;
    QVariantList first, second;  // the two keys, field by field
    // Whether the file holds the two apart by its own comparison: a
    // database of the older folding (A to Z only) told them apart, and only
    // one that folds more letters takes them for one key; the file is sound.
    // Else the file holds one key twice: it is damaged.
    bool apart = false;
    // Whether the file records how its database compared them (a SQLite
    // file by its indexes; an archive by the definition of its database).
    // Where it does not, `apart` only says that a database of the older
    // folding would have held them apart: whether the file's did, nothing
    // tells, and the file is not called sound.
    bool recorded = true;

    bool found() const { return !table.isEmpty(); }
    // Damaged: as duplicate() words it.  Apart, naming the fields the two
    // keys differ in: "本数据库把 Ä1 和 ä1 看作同一个编号,不能恢复此备份 (表 in_name)".
    QString text() const;
};

// Whether a key's fields are one key to a database folding text so: text
// folded, numbers by value, anything else as it is.
bool sameKey(const QList<plat::ColumnKind>& kinds, const QVariantList& a, const QVariantList& b, plat::Folding folding);

// A key of the unique index that rows of the SQLite `file` hold twice as
// the connection compares text, in *found (none found: empty).  `own` is
// how the file's own indexes fold: two rows apart by it are held apart
// (Twins::apart).  The table's own rows are read, not an index of the file.
bool sqliteDuplicate(plat::Db& file, const Unique& unique, plat::Folding own, Twins* found, QString* error);

// A line too long to hold (archive_rows::Sink::linePart) as the keys need
// it: the fields of a key with their bytes, every other field empty.  A
// key's field longer than kHeldLine is not kept, and the keys it is part of
// are left to the load (the server's unique index holds a key that long
// only when it compresses to a few kilobytes).
class KeyLine {
public:
    void keep(const QList<int>& fields);
    void add(QByteArrayView part);
    // The line so far, without its line break.
    const QByteArray& line() const { return m_line; }
    // The kept fields that grew too long.
    const QSet<int>& tooLong() const { return m_tooLong; }
    void clear();

private:
    QSet<int> m_keep;
    QByteArray m_line;
    int m_field = 0;
    qsizetype m_size = 0;
    QSet<int> m_tooLong;
};

// An archive's keys, recorded while archive_rows::read checks its lines
// (the sink of the check; it takes the lines as they are).
class KeyRecord : public archive_rows::Sink {
public:
    explicit KeyRecord(const QList<Unique>& uniques);

    bool table(const schema::Table& table, const QList<archive_rows::Column>& columns, QString* error) override;
    bool lines(QByteArrayView lines, QString* error) override;
    bool linePart(QByteArrayView part, bool ends, QString* error) override;
    bool end(QString* error) override;

    // Whether the hashes of two keys met in some table.
    bool anyMet() const { return !m_met.isEmpty(); }
    // After the archive was read: the first key (in the archive's order)
    // that two of its rows hold, as the live server compares it, read
    // again from `archive`; *found empty when none.  Keys apart by `own`,
    // how the archive's database compared text as the archive records it
    // (archive_rows::recordedFolding), are Twins::apart, and told only
    // when no key is held twice; with nothing recorded, keys apart to a
    // database folding A to Z alone are apart, not Twins::recorded.  False
    // with *error when the archive or the server could not be read.
    bool confirm(const QString& archive, const archive_rows::ColumnsOf& columnsOf, plat::Db& live,
                 std::optional<plat::Folding> own, Twins* found, QString* error);

    // Keys recorded of one table's index at most; past it, that index is
    // left to the load.
    static constexpr qsizetype kMostKeys = qsizetype(1) << 23;

private:
    struct Open {
        qsizetype unique = 0;
        QList<int> fields;  // the key's fields among the block's
        QList<plat::ColumnKind> kinds;
        std::vector<quint64> hashes;
        bool given_up = false;
    };
    friend class KeyConfirm;
    void record(QByteArrayView lines, const QSet<int>& skipped);

    const QList<Unique> m_uniques;
    QList<Open> m_open;
    KeyLine m_long;
    // Per unique index (by its place in m_uniques), the hashes met.
    QHash<qsizetype, QSet<quint64>> m_met;
};

}  // namespace backup_keys
