#include "platform/bound_rows.h"
#include "platform/sqlite_text.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace plat {

namespace {

// The table's and columns' names as SQL; false for a name that is not one.
bool names(plat::Db& db, const QString& table, const QStringList& columns, QString* t, QStringList* cols, QString* error)
{
    *t = db.tableSql(table);
    for (const QString& c : columns)
        *cols << db.columnSql(c);
    if (t->isEmpty() || cols->contains(QString())) {
        *error = QStringLiteral("not a table or column name: %1").arg(table);
        return false;
    }
    return true;
}

enum class Kind { Text, Number, Date };

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return std::isfinite(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

bool fits(const QVariant& v, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return v.typeId() == QMetaType::QString;
    case Kind::Number:
        return isNumber(v);
    case Kind::Date:
        return v.typeId() == QMetaType::QString || (v.typeId() == QMetaType::QDate && v.toDate().isValid()) ||
               (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid());
    }
    return false;
}

// A date as the text of a timestamp: the day and the clock time as this
// workstation reads them, which is what a bound date or time stores.
QString timestampText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return v.toString();
}

// Each column's kind, when the table's column holds text or numbers and
// every value of the rows is null or of that kind.
bool columnKinds(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                 QList<Kind>* kinds)
{
    const QList<plat::ColumnInfo> info = db.columns(table);
    // SQLite keeps dates as text: a date column given text values stores
    // that text as a bound value would.  PostgreSQL reads a date column's
    // values from an array of timestamps.
    const bool textDates = db.backend() == plat::Backend::Sqlite;
    for (const QString& c : columns) {
        const auto it = std::find_if(info.cbegin(), info.cend(),
                                     [&](const plat::ColumnInfo& i) { return i.name.compare(c, Qt::CaseInsensitive) == 0; });
        if (it == info.cend())
            return false;
        if (it->kind == plat::ColumnKind::Text || (textDates && it->kind == plat::ColumnKind::Date))
            *kinds << Kind::Text;
        else if (it->kind == plat::ColumnKind::Number)
            *kinds << Kind::Number;
        else if (it->kind == plat::ColumnKind::Date)
            *kinds << Kind::Date;
        else
            return false;
    }
    for (const QVariantList& r : rows) {
        if (r.size() != columns.size())
            return false;
        for (qsizetype i = 0; i < r.size(); ++i)
            if (!r[i].isNull() && !fits(r[i], (*kinds)[i]))
                return false;
    }
    return true;
}

// A number as the shortest text that reads back as the same double.
void appendNumber(QString& out, double d)
{
    if (!std::isfinite(d)) {
        out += QString::number(d, 'g', 17);
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out += QLatin1StringView(buf, r.ptr - buf);
}

// The text between double quotes, `"` and `\` escaped by a backslash; in
// JSON the control characters too.
void appendQuoted(QString& out, QStringView text, bool json)
{
    out += u'"';
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u != u'"' && u != u'\\' && !(json && u < 0x20))
            continue;
        out += text.mid(from, i - from);
        if (u < 0x20 && json) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += u'\\';
            out += QChar(u);
        }
        from = i + 1;
    }
    out += text.mid(from);
    out += u'"';
}

// A column's values as the text of a PostgreSQL array.
QString pgArray(const QList<QVariantList>& rows, qsizetype from, qsizetype to, qsizetype column, Kind kind)
{
    QString out = QStringLiteral("{");
    out.reserve((to - from) * 12 + 2);
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            out += u',';
        const QVariant& v = rows[i][column];
        if (v.isNull()) {
            out += QStringLiteral("NULL");
        } else if (kind == Kind::Number) {
            appendNumber(out, v.toDouble());
        } else {
            appendQuoted(out, kind == Kind::Date ? timestampText(v) : v.toString(), false);
        }
    }
    return out + u'}';
}

// The rows as the text of a JSON array of arrays, written straight out (a
// document of JSON values would cost several allocations a value).
QString jsonRows(const QList<QVariantList>& rows, qsizetype from, qsizetype to, const QList<Kind>& kinds)
{
    QString out;
    out.reserve((to - from) * kinds.size() * 12 + 2);
    out += u'[';
    for (qsizetype i = from; i < to; ++i) {
        out += i > from ? QStringLiteral(",[") : QStringLiteral("[");
        for (qsizetype c = 0; c < kinds.size(); ++c) {
            if (c > 0)
                out += u',';
            const QVariant& v = rows[i][c];
            if (v.isNull()) {
                out += QStringLiteral("null");
            } else if (kinds[c] == Kind::Number) {
                const double d = v.toDouble();
                if (std::isfinite(d))
                    appendNumber(out, d);
                else
                    out += QStringLiteral("null");
            } else {
                appendQuoted(out, v.toString(), true);
            }
        }
        out += u']';
    }
    out += u']';
    return out;
}

// Every value bound on its own (any kind of value).
bool insertBound(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                 QString* error)
{
    QString t;
    QStringList cols;
    if (!names(db, table, columns, &t, &cols, error))
        return false;
    const QString one = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    // A few dozen rows a statement, prepared once and run for every batch:
    // the SQLite driver looks every bound value up among the statement's
    // values, so that very long statements cost more than they save.
    const int perStatement =
        std::max<int>(1, (db.backend() == plat::Backend::Postgres ? 6000 : 240) / std::max<int>(1, int(columns.size())));
    QSqlQuery q(db.handle());
    qsizetype prepared = 0;
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype n = std::min<qsizetype>(perStatement, rows.size() - from);
        if (n != prepared) {
            const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                    .arg(t, cols.join(QStringLiteral(", ")), QStringList(n, one).join(u','));
            if (!q.prepare(sql)) {
                *error = q.lastError().text();
                db.setError(*error);
                return false;
            }
            prepared = n;
        }
        int at = 0;
        for (qsizetype i = from; i < from + n; ++i)
            for (const QVariant& v : rows[i])
                q.bindValue(at++, v);
        if (!q.exec()) {
            *error = q.lastError().text();
            db.setError(*error);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The rows from `from` to `to` as a derived table of the columns `cols`
// (names as SQL) and "n_", the rows' order, read from bound values appended
// to `binds`: one array a column on PostgreSQL, one JSON text on SQLite.
QString boundTable(bool pg, const QStringList& cols, const QList<Kind>& kinds, const QList<QVariantList>& rows, qsizetype from,
                   qsizetype to, QVariantList* binds)
{
    if (pg) {
        QStringList arrays;
        for (qsizetype c = 0; c < kinds.size(); ++c) {
            arrays << (kinds[c] == Kind::Text   ? QStringLiteral("cast(? as text[])")
                       : kinds[c] == Kind::Date ? QStringLiteral("cast(? as timestamp[])")
                                                : QStringLiteral("cast(? as double precision[])"));
            *binds << pgArray(rows, from, to, c, kinds[c]);
        }
        return QStringLiteral("select * from unnest(%1) with ordinality as u (%2, n_)")
            .arg(arrays.join(QStringLiteral(", ")), cols.join(QStringLiteral(", ")));
    }
    QStringList values;
    for (qsizetype c = 0; c < kinds.size(); ++c)
        values << QStringLiteral("json_extract(value, '$[%1]') as %2").arg(c).arg(cols[c]);
    *binds << jsonRows(rows, from, to, kinds);
    return QStringLiteral("select %1, key as n_ from json_each(?)").arg(values.join(QStringLiteral(", ")));
}

// Numbers where `numbers`, else text.
QList<Kind> kindsOf(const QList<bool>& numbers)
{
    QList<Kind> kinds;
    for (const bool n : numbers)
        kinds << (n ? Kind::Number : Kind::Text);
    return kinds;
}

// The rows, their columns' kinds known, many thousands a statement (at most
// `perStatement`), in their order.
bool insertKnown(plat::Db& db, const QString& table, const QStringList& columns, const QList<Kind>& kinds,
                 const QList<QVariantList>& rows, qsizetype perStatement, QString* error)
{
    QString t;
    QStringList cols;
    if (!names(db, table, columns, &t, &cols, error))
        return false;
    const bool pg = db.backend() == plat::Backend::Postgres;
    if (!pg) {
        // SQLite: one prepared insert run for every row on the connection's
        // own handle, with none of a driver's or a JSON text's work a value.
        QList<bool> numbers;
        for (const Kind k : kinds)
            numbers << (k == Kind::Number);
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(t, cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(u','));
        if (plat::sqliteInsertEach(db.handle(), sql, numbers, rows, 0, rows.size(), error))
            return true;
        db.setError(*error);
        return false;
    }
    // More statements than one go in all or none: in the caller's
    // transaction, or in one of their own.
    const bool own = rows.size() > perStatement && !db.inTransaction();
    if (own && !db.begin()) {
        *error = db.lastError();
        return false;
    }
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype to = std::min(rows.size(), from + perStatement);
        QVariantList binds;
        const QString source = boundTable(pg, cols, kinds, rows, from, to, &binds);
        if (!db.exec(QStringLiteral("insert into %1 (%2) select %2 from (%3) r order by n_").arg(t, cols.join(QStringLiteral(", ")), source),
                     binds)) {
            *error = db.lastError();
            if (own)
                db.rollback();
            return false;
        }
    }
    if (own && !db.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

}  // namespace

bool insertRows(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                QString* error)
{
    if (rows.isEmpty())
        return true;
    // Text and numbers travel a column (PostgreSQL) or the rows (SQLite) in
    // one bound value, many thousands of rows a statement, in their order.
    QList<Kind> kinds;
    if (!columnKinds(db, table, columns, rows, &kinds))
        return insertBound(db, table, columns, rows, error);
    return insertKnown(db, table, columns, kinds, rows, 10000, error);
}

QString boundRows(plat::Db& db, const QStringList& names, const QList<bool>& numbers, const QList<QVariantList>& rows,
                  QVariantList* binds)
{
    return boundTable(db.backend() == plat::Backend::Postgres, names, kindsOf(numbers), rows, 0, rows.size(), binds);
}

}  // namespace plat
