#include "maintenance/archive_rows.h"

#include "core/child_process.h"
#include "platform/pg_copy.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <deque>
#include <future>
#include <thread>

namespace archive_rows {

namespace {

constexpr qsizetype kBatch = 5000;
// Lines checked at once on a thread of their own, and handed on together to
// a sink that takes them as they are.
constexpr qsizetype kTextBatch = 1 << 19;

bool isLower(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An identifier of a COPY header at *at: bare (lower-case letters, digits,
// "_", "$"), or in double quotes with "" for a quote inside.
bool identifier(QByteArrayView line, qsizetype* at, QByteArray* out)
{
    out->clear();
    qsizetype i = *at;
    if (i < line.size() && line[i] == '"') {
        for (++i;; ++i) {
            if (i >= line.size())
                return false;
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    *out += '"';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            *out += line[i];
        }
    } else {
        const qsizetype from = i;
        if (i >= line.size() || !isLower(line[i]))
            return false;
        while (i < line.size() && (isLower(line[i]) || isDigit(line[i]) || line[i] == '$'))
            ++i;
        *out = line.sliced(from, i - from).toByteArray();
    }
    *at = i;
    return !out->isEmpty();
}

bool expect(QByteArrayView line, qsizetype* at, QByteArrayView text)
{
    if (*at > line.size() || !line.sliced(*at).startsWith(text))
        return false;
    *at += text.size();
    return true;
}

// "COPY <schema>.<table> (<column>, <column>, …) FROM stdin;", and nothing
// else on the line.
bool copyHeader(QByteArrayView line, QByteArray* table, QList<QByteArray>* columns)
{
    qsizetype at = 0;
    QByteArray schemaName;
    if (!expect(line, &at, "COPY ") || !identifier(line, &at, &schemaName) || !expect(line, &at, ".") ||
        !identifier(line, &at, table) || !expect(line, &at, " ("))
        return false;
    columns->clear();
    for (;;) {
        QByteArray c;
        if (!identifier(line, &at, &c))
            return false;
        *columns << c;
        if (!expect(line, &at, ", "))
            break;
    }
    return expect(line, &at, ") FROM stdin;") && at == line.size();
}

// The settings pg_restore writes before the data ("SET name = value;" and
// the search path); never run, only let by.
bool isSetting(QByteArrayView line)
{
    if (line == "SELECT pg_catalog.set_config('search_path', '', false);")
        return true;
    qsizetype at = 0;
    QByteArray name;
    return expect(line, &at, "SET ") && identifier(line, &at, &name) && expect(line, &at, " = ") && line.endsWith(';');
}

// "\restrict <key>" / "\unrestrict <key>": the key, letters and digits.
bool restrictKey(QByteArrayView line, QByteArrayView command, QByteArray* key)
{
    if (!line.startsWith(command) || line.size() == command.size())
        return false;
    const QByteArrayView k = line.sliced(command.size());
    for (const char c : k)
        if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z'))
            return false;
    *key = k.toByteArray();
    return true;
}

using Verdict = Outcome::Verdict;

QString tooLong(const QString& table, const QString& column, qint64 row)
{
    return QStringLiteral("表 %1 的列 %2 的值太长 (第 %3 行)").arg(table, column).arg(row);
}

QString fieldCount(const QString& table, qint64 row) { return QStringLiteral("表 %1 第 %2 行的栏数不对").arg(table).arg(row); }

// Why a row of a table's block does not fit its columns (its fields read
// into `values` when given), or nothing when it does.
QString misfit(QByteArrayView line, const QString& table, const QList<Column>& columns, qint64 row, plat::CopyFields& fields,
               QVariantList* values)
{
    qsizetype from = 0;
    QVariant value;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        qsizetype tab = line.indexOf('\t', from);
        const bool last = i + 1 == columns.size();
        if (last ? tab >= 0 : tab < 0)
            return fieldCount(table, row);
        if (last)
            tab = line.size();
        const QByteArrayView field = line.sliced(from, tab - from);
        if (field.size() > columns[i].longest)
            return tooLong(table, columns[i].name, row);
        if (!(values ? fields.value(field, columns[i].kind, &value) : fields.fits(field, columns[i].kind)))
            return QStringLiteral("表 %1 的列 %2 有不合其类型的值 (第 %3 行)").arg(table, columns[i].name).arg(row);
        if (values)
            *values << value;
        from = tab + 1;
    }
    return {};
}

// Lines of a block checked together: each ending in a line break, the first
// the table's row `firstRow`.  The first misfit among them, or nothing.
QString misfitAmong(const QByteArray& lines, const QString& table, const QList<Column>& columns, qint64 firstRow)
{
    plat::CopyFields fields;
    qint64 row = firstRow;
    for (qsizetype at = 0, nl; at < lines.size(); at = nl + 1, ++row) {
        nl = lines.indexOf('\n', at);
        const QString why = misfit(QByteArrayView(lines).sliced(at, nl - at), table, columns, row, fields, nullptr);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

// The start of a line, for a message.
QString shown(QByteArrayView line) { return QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 120))); }

class Reader {
public:
    Reader(const ColumnsOf& columnsOf, Sink* sink) : m_columnsOf(columnsOf), m_sink(sink) {}

    bool line(QByteArrayView line);
    // The start of the next line, all of it that has come so far.
    bool pending(QByteArrayView partial);
    // Every line read so far checked (and handed on).
    bool drain() { return send() && settle(0); }
    bool finish();

    Verdict verdict = Outcome::Fits;
    QString reason;
    QStringList tables;

private:
    bool refuse(Verdict v, const QString& why)
    {
        verdict = v;
        reason = why;
        return false;
    }
    bool begin(QByteArrayView line);
    bool fieldFits(qsizetype size);
    bool row(QByteArrayView line);
    bool flush();
    bool send();
    bool settle(qsizetype keep);

    const ColumnsOf& m_columnsOf;
    Sink* m_sink;
    enum class State { Start, Between, InBlock, Finished } m_state = State::Start;
    QByteArray m_key;
    qint64 m_line = 0;
    QString m_table;
    QList<Column> m_columns;
    QSet<QString> m_seen;
    QList<QVariantList> m_rows;
    qint64 m_tableRows = 0;
    plat::CopyFields m_fields;
    // How far pending() has read the line not yet ended: up to m_scanned,
    // its field m_field beginning at m_fieldFrom.
    qsizetype m_scanned = 0;
    qsizetype m_field = 0;
    qsizetype m_fieldFrom = 0;
    // The lines are checked a batch at a time on threads of their own, in
    // the archive's order, when no rows are made of them: the archive only
    // checked, or a sink that takes the checked lines as they are
    // (Sink::takesLines).
    bool m_asLines = false;
    QByteArray m_lines;
    qint64 m_linesFrom = 0;
    struct Batch {
        QByteArray lines;
        std::future<QString> misfit;
    };
    std::deque<Batch> m_checking;
    const qsizetype m_threads = std::max<qsizetype>(2, std::thread::hardware_concurrency());
};

bool Reader::line(QByteArrayView line)
{
    ++m_line;
    m_scanned = m_field = m_fieldFrom = 0;
    if (m_state == State::InBlock) {
        if (line == "\\.") {
            m_state = State::Between;
            QString error;
            return flush() && settle(0) && (!m_sink || m_sink->end(&error) || refuse(Outcome::Failed, error));
        }
        return row(line);
    }
    if (line.isEmpty() || line.startsWith("--"))
        return true;
    if (m_state == State::Finished)
        return refuse(Outcome::Damaged, QStringLiteral("第 %1 行不是数据: %2").arg(m_line).arg(shown(line)));
    // pg_restore fences its output for psql: "\restrict <key>" before the
    // settings, "\unrestrict <key>" at the very end.
    if (m_state == State::Start && m_key.isEmpty() && restrictKey(line, "\\restrict ", &m_key))
        return true;
    if (m_state == State::Between && !m_key.isEmpty()) {
        QByteArray key;
        if (restrictKey(line, "\\unrestrict ", &key) && key == m_key) {
            m_state = State::Finished;
            return true;
        }
    }
    if (line.startsWith("COPY "))
        return begin(line);
    if (m_state == State::Start && isSetting(line)) {
        if (line.startsWith("SET client_encoding = ") && line != "SET client_encoding = 'UTF8';")
            return refuse(Outcome::Failed, QStringLiteral("备份文件的字符集不是 UTF8,不能恢复\n") + QString::fromUtf8(line));
        return true;
    }
    return refuse(Outcome::Damaged, QStringLiteral("第 %1 行不是数据: %2").arg(m_line).arg(shown(line)));
}

// A line read so far: each of its fields no longer than its column's
// longest, no more fields than the table's columns (in a block); a line
// around the blocks no longer than kLongestOther.  The lines before it
// are checked first, so that the first misfit is the one named.
bool Reader::pending(QByteArrayView partial)
{
    if (m_state != State::InBlock) {
        if (partial.size() <= kLongestOther)
            return true;
        return drain() && refuse(Outcome::Damaged, QStringLiteral("第 %1 行太长").arg(m_line + 1));
    }
    for (qsizetype tab; (tab = partial.indexOf('\t', m_scanned)) >= 0;) {
        if (!fieldFits(tab - m_fieldFrom))
            return false;
        ++m_field;
        m_fieldFrom = m_scanned = tab + 1;
    }
    m_scanned = partial.size();
    return fieldFits(partial.size() - m_fieldFrom);
}

bool Reader::fieldFits(qsizetype size)
{
    if (m_field < m_columns.size() && size <= m_columns[m_field].longest)
        return true;
    if (!drain())
        return false;
    const qint64 row = m_tableRows + 1;
    return refuse(Outcome::Damaged, m_field < m_columns.size() ? tooLong(m_table, m_columns[m_field].name, row) : fieldCount(m_table, row));
}

bool Reader::begin(QByteArrayView line)
{
    QByteArray name;
    QList<QByteArray> names;
    if (!copyHeader(line, &name, &names))
        return refuse(Outcome::Damaged, QStringLiteral("第 %1 行不是数据: %2").arg(m_line).arg(shown(line)));
    const schema::Table* t = schema::find(QString::fromUtf8(name));
    if (!t)
        return refuse(Outcome::NotOurs, QStringLiteral("表 %1").arg(QString::fromUtf8(name)));
    if (m_seen.contains(t->name))
        return refuse(Outcome::Damaged, QStringLiteral("表 %1 的数据出现两次").arg(t->name));
    m_seen.insert(t->name);
    QHash<QString, plat::ColumnKind> ours;
    for (const Column& c : m_columnsOf(*t))
        ours.insert(c.name.toLower(), c.kind);
    m_columns.clear();
    QSet<QString> named;
    for (const QByteArray& n : names) {
        const QString c = QString::fromUtf8(n);
        const auto it = ours.constFind(c.toLower());
        if (it == ours.constEnd())
            return refuse(Outcome::NotOurs, QStringLiteral("列 %1.%2").arg(t->name, c));
        if (named.contains(c.toLower()))
            return refuse(Outcome::Damaged, QStringLiteral("表 %1 的列 %2 出现两次").arg(t->name, c));
        named.insert(c.toLower());
        m_columns << Column{c.toLower(), *it, plat::longestField(*it)};
    }
    m_table = t->name;
    m_tableRows = 0;
    m_asLines = !m_sink || m_sink->takesLines();
    m_state = State::InBlock;
    tables << t->name;
    QString error;
    if (m_sink && !m_sink->table(*t, m_columns, &error))
        return refuse(Outcome::Failed, error);
    return true;
}

bool Reader::row(QByteArrayView line)
{
    ++m_tableRows;
    if (m_asLines) {
        if (m_lines.isEmpty())
            m_linesFrom = m_tableRows;
        m_lines.append(line.data(), line.size());
        m_lines += '\n';
        return m_lines.size() < kTextBatch || send();
    }
    QVariantList values;
    values.reserve(m_columns.size());
    const QString why = misfit(line, m_table, m_columns, m_tableRows, m_fields, &values);
    if (!why.isEmpty())
        return refuse(Outcome::Damaged, why);
    m_rows << values;
    return m_rows.size() < kBatch || flush();
}

// The gathered lines go to be checked on a thread of their own; the oldest
// batches are waited for while as many as the machine has cores are being
// checked.
bool Reader::send()
{
    if (m_lines.isEmpty())
        return true;
    Batch b;
    b.lines = std::move(m_lines);
    m_lines = QByteArray();
    b.misfit = std::async(std::launch::async, [lines = b.lines, table = m_table, columns = m_columns, from = m_linesFrom] {
        return misfitAmong(lines, table, columns, from);
    });
    m_checking.push_back(std::move(b));
    return settle(m_threads);
}

// The batches checked, oldest first, until at most `keep` are left: the
// first misfit refuses the archive (every line before it fitted), and the
// lines of each batch that fitted go on to the sink.
bool Reader::settle(qsizetype keep)
{
    while (qsizetype(m_checking.size()) > keep) {
        Batch b = std::move(m_checking.front());
        m_checking.pop_front();
        // On a refusal the later batches' verdicts no longer count: going
        // away, each waits for its check to end.
        const QString why = b.misfit.get();
        if (!why.isEmpty()) {
            m_checking.clear();
            return refuse(Outcome::Damaged, why);
        }
        QString error;
        if (m_sink && !m_sink->lines(b.lines, &error)) {
            m_checking.clear();
            return refuse(Outcome::Failed, error);
        }
    }
    return true;
}

bool Reader::flush()
{
    if (m_asLines)
        return send();
    if (m_rows.isEmpty())
        return true;
    QString error;
    const bool ok = !m_sink || m_sink->rows(m_rows, &error);
    m_rows.clear();
    return ok || refuse(Outcome::Failed, error);
}

bool Reader::finish()
{
    // A misfit among the lines read comes before the end of the archive.
    if (!drain())
        return false;
    if (m_state == State::InBlock)
        return refuse(Outcome::Damaged, QStringLiteral("表 %1 的数据不完整").arg(m_table));
    if (tables.isEmpty())
        return refuse(Outcome::NotOurs, QString());
    return true;
}

}  // namespace

Outcome read(const QString& archive, const ColumnsOf& columnsOf, Sink* sink)
{
    Outcome out;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    if (tool.isEmpty()) {
        out.reason = QStringLiteral("找不到 pg_restore,请安装 postgresql-client");
        return out;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    child::start(p, tool, {QStringLiteral("--data-only"), QStringLiteral("--file=-"), archive});
    if (!p.waitForStarted(10000)) {
        out.reason = QStringLiteral("pg_restore 未能启动\n") + p.errorString();
        return out;
    }
    Reader reader(columnsOf, sink);
    QByteArray buffer;
    // The start of `buffer` known to hold no line break.
    qsizetype searched = 0;
    bool reading = true;
    for (;;) {
        const bool ended = p.state() == QProcess::NotRunning;
        if (!ended)
            p.waitForReadyRead(1000);
        buffer += p.readAllStandardOutput();
        qsizetype start = 0;
        for (qsizetype nl; reading && (nl = buffer.indexOf('\n', std::max(start, searched))) >= 0; start = nl + 1)
            reading = reader.line(QByteArrayView(buffer).sliced(start, nl - start));
        buffer.remove(0, start);
        searched = buffer.size();
        // A line not yet ended is refused once it is longer than it may be.
        if (reading && !buffer.isEmpty())
            reading = reader.pending(buffer);
        if (!reading) {
            p.kill();
            p.waitForFinished(30000);
            break;
        }
        if (ended)
            break;
    }
    // A misfit among the lines read comes before the end of the output.
    if (reading)
        reading = reader.drain();
    if (reading && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)) {
        // Not an archive, or one cut short.
        out.verdict = Outcome::NotOurs;
        out.reason = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return out;
    }
    // The output ends in a line break: text after the last one is a line cut short.
    if (reading && !buffer.isEmpty())
        reading = reader.line(buffer);
    if (reading)
        reading = reader.finish();
    out.verdict = reader.verdict;
    out.reason = reader.reason;
    out.tables = reader.tables;
    return out;
}

}  // namespace archive_rows
