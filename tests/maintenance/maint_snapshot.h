#pragma once
// What the maintenance tests share: a row in every stored table, the whole
// database read back as sorted text per table, the throw-away merge
// source's clean-up, the process's peak memory.  Header only.

#include "core/schema.h"
#include "maintenance/backup_restore.h"
#include "maintenance/merge.h"
#include "platform/sqldb.h"
#include "testdb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <sys/resource.h>

namespace mtest {

// The process's largest resident size so far, in kilobytes: its own since
// it started its program (getrusage() counts on from what its parent held
// when it was forked).
inline long peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Starts the process's peak over from its present resident size (Linux's
// clear_refs), so that peakMemory() from now on tells the peak of what
// comes after; false where it cannot be started over.
inline bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Our stored tables (templates aside) that the database has.
inline QStringList storedTables(plat::Db& db)
{
    QStringList out;
    for (const schema::Table& t : schema::tables())
        if (!t.isTemplate && db.tableExists(t.name))
            out << t.name;
    return out;
}

// A text or an image longer than this (characters or bytes) shows in a
// snapshot as its length and digest (the text of a photo of tens of
// megabytes would take longer to make and compare than the rest of a
// snapshot).
constexpr qsizetype kLongCell = 1024 * 1024;

// A value as text; a long one as its length and digest.
inline QString cellText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("<null>");
    const auto digest = [](const QByteArray& content, const QString& what) {
        return QStringLiteral("<%1 %2, SHA-256 %3>")
            .arg(content.size())
            .arg(what, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    };
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().size() > kLongCell)
        return digest(v.toByteArray(), QStringLiteral("bytes"));
    if (v.typeId() == QMetaType::QString && v.toString().size() > kLongCell)
        return digest(v.toString().toUtf8(), QStringLiteral("bytes of text"));
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return plat::toDate(v).toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

// Every stored table's rows, all columns by name, sorted.
using Snapshot = QMap<QString, QStringList>;

// The columns a snapshot reads of `table`.  On the server a text or an
// image longer than a million characters or bytes is told there, as the
// text cellText() makes of it: reading tens of megabytes to be digested
// here would take most of a snapshot's time.
inline QString snapshotColumns(plat::Db& db, const QString& table)
{
    if (db.backend() != plat::Backend::Postgres)
        return QStringLiteral("*");
    QStringList out;
    for (const plat::ColumnInfo& c : db.columns(table)) {
        const QString n = u'"' + QString(c.name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        if (c.kind == plat::ColumnKind::Text)
            out << QStringLiteral("case when length(%1) > %2 then '<' || octet_length(convert_to(%1, 'UTF8')) || "
                                  "' bytes of text, SHA-256 ' || encode(sha256(convert_to(%1, 'UTF8')), 'hex') || '>' "
                                  "else %1::text end as %1")
                       .arg(n)
                       .arg(kLongCell);
        else if (c.kind == plat::ColumnKind::Blob)
            out << QStringLiteral("case when octet_length(%1) > %2 then '<' || octet_length(%1) || ' bytes, SHA-256 ' || "
                                  "encode(sha256(%1), 'hex') || '>' else encode(%1, 'hex') end as %1")
                       .arg(n)
                       .arg(kLongCell);
        else
            out << n;
    }
    return out.isEmpty() ? QStringLiteral("*") : out.join(QStringLiteral(", "));
}

inline Snapshot snapshot(plat::Db& db)
{
    Snapshot s;
    for (const QString& table : storedTables(db)) {
        plat::Rows rows;
        if (!db.select(QStringLiteral("select %1 from %2").arg(snapshotColumns(db, table), db.tableSql(table)), {}, &rows)) {
            s[table] << QStringLiteral("<failed: %1>").arg(db.lastError());
            continue;
        }
        QStringList lines;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columns.size(); ++c)
                cells << rows.columns[c].toLower() + u'=' + cellText(rows.value(r, c));
            cells.sort();
            lines << cells.join(u'|');
        }
        lines.sort();
        s[table] = lines;
    }
    return s;
}

// The first table whose rows differ, with both sides; empty when equal.
inline QString difference(const Snapshot& a, const Snapshot& b)
{
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        if (b.value(it.key()) != it.value())
            return QStringLiteral("%1:\n  %2\n  vs\n  %3").arg(it.key(), it.value().join(QStringLiteral("\n  ")),
                                                             b.value(it.key()).join(QStringLiteral("\n  ")));
    for (auto it = b.constBegin(); it != b.constEnd(); ++it)
        if (!a.contains(it.key()))
            return it.key() + QStringLiteral(" only on one side");
    return {};
}

// The file checked for the merge source and restored as it, then read
// back on a connection of its own into *there.  Empty when all went; else
// what did not.
inline QString restoredAsMergeSource(TestDb& t, const QString& file, Snapshot* there)
{
    backup_restore::FileCheck check;
    QString error;
    if (!backup_restore::checkFile(t.db(), file, &check, true))
        return check.reason;
    if (!backup_restore::restoreMergeSource(t.g(), file, check, &error))
        return error;
    plat::ConnectionSettings source;
    if (!merge::findSource(t.db(), &source))
        return QStringLiteral("no merge source");
    plat::Db src(QStringLiteral("restored_source"));
    if (!src.open(source))
        return src.lastError();
    *there = snapshot(src);
    return {};
}

// One row in every stored table, each column holding a value of its type
// that carries `tag`.  False (with the statement's error) on a failure.
inline bool fillEveryTable(plat::Db& db, const QString& tag, QString* error)
{
    for (const QString& name : storedTables(db)) {
        const schema::Table* t = schema::find(name);
        QStringList columns, marks;
        QVariantList values;
        for (const plat::ColumnInfo& c : db.columns(name)) {
            const schema::Column* sc = schema::findColumn(*t, c.name);
            const schema::Type type = sc ? sc->type : schema::Type::Text;
            QVariant v;
            switch (type) {
            case schema::Type::Text: {
                QString text = tag + u'-' + c.name.toLower();
                if (sc && sc->width > 0)
                    text = text.left(sc->width);
                v = text;
                break;
            }
            case schema::Type::Number: v = 7.25; break;
            case schema::Type::Date: v = QDate(2024, 3, 5); break;
            case schema::Type::Blob: v = QByteArray("\x01\x02\x03", 3); break;
            }
            columns << db.columnSql(c.name);
            marks << QStringLiteral("?");
            values << v;
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(db.tableSql(name), columns.join(u','), marks.join(u',')),
                     values)) {
            *error = name + QStringLiteral(": ") + db.lastError();
            return false;
        }
    }
    return true;
}

// Drops a PostgreSQL test database's merge source ("<name>_temp").
inline void dropMergeSource(plat::Db& live)
{
    if (live.backend() != plat::Backend::Postgres)
        return;
    PgServer s;
    QString e;
    if (!PgServer::load(&s, &e))
        return;
    const QString name = live.settings().database + QStringLiteral("_temp");
    if (!plat::isSafeIdentifier(name))
        return;
    plat::Db admin(QStringLiteral("dropsource"));
    if (admin.open(s.settings(QStringLiteral("postgres"))))
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

}  // namespace mtest
