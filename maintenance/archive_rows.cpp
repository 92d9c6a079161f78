#include "maintenance/archive_rows.h"

#include "core/child_process.h"
#include "platform/pg_copy.h"

#include <QDebug>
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

// Lines checked at once on a thread of their own, and handed on together.
constexpr qsizetype kTextBatch = 1 << 19;

bool isLower(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Text in `quote`s at *at, a quote inside doubled: *out without them.
bool quoted(QByteArrayView line, qsizetype* at, char quote, QByteArray* out)
{
    out->clear();
    qsizetype i = *at;
    if (i >= line.size() || line[i] != quote)
        return false;
    for (++i;; ++i) {
        if (i >= line.size())
            return false;
        if (line[i] == quote) {
            if (i + 1 < line.size() && line[i + 1] == quote) {
                *out += quote;
                ++i;
                continue;
            }
            *at = i + 1;
            return true;
        }
        *out += line[i];
    }
}

// An identifier of a COPY header at *at: bare (lower-case letters, digits,
// "_", "$"), or in double quotes with "" for a quote inside.
bool identifier(QByteArrayView line, qsizetype* at, QByteArray* out)
{
    if (*at < line.size() && line[*at] == '"')
        return quoted(line, at, '"', out) && !out->isEmpty();
    out->clear();
    qsizetype i = *at;
    if (i >= line.size() || !isLower(line[i]))
        return false;
    while (i < line.size() && (isLower(line[i]) || isDigit(line[i]) || line[i] == '$'))
        ++i;
    *out = line.sliced(*at, i - *at).toByteArray();
    *at = i;
    return true;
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

bool isUpper(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

using Verdict = Outcome::Verdict;

QString tooLong(const QString& table, const QString& column, qint64 row)
{
    return QStringLiteral("表 %1 的列 %2 的值太长 (第 %3 行)").arg(table, column).arg(row);
}

QString wrongType(const QString& table, const QString& column, qint64 row)
{
    return QStringLiteral("表 %1 的列 %2 有不合其类型的值 (第 %3 行)").arg(table, column).arg(row);
}

QString fieldCount(const QString& table, qint64 row) { return QStringLiteral("表 %1 第 %2 行的栏数不对").arg(table).arg(row); }

// Why a row of a table's block does not fit its columns, or nothing when
// it does.
QString misfit(QByteArrayView line, const QString& table, const QList<Column>& columns, qint64 row, plat::CopyFields& fields)
{
    qsizetype from = 0;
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
        if (!fields.fits(field, columns[i].kind))
            return wrongType(table, columns[i].name, row);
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
        const QString why = misfit(QByteArrayView(lines).sliced(at, nl - at), table, columns, row, fields);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

// The start of a line, for a message.
QString shown(QByteArrayView line) { return QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 120))); }

// A field of a line too long to hold is kept while it is short (so that
// NULL, numbers and dates are read whole), and judged a piece at a time
// once it is longer than this.
constexpr qsizetype kHeldField = 1024;

class Reader {
public:
    Reader(const ColumnsOf& columnsOf, Sink* sink) : m_columnsOf(columnsOf), m_sink(sink) {}

    bool line(QByteArrayView line);
    // The start of the next line, all of it that has come so far: refused
    // once it is longer than it may be.  A line of a block longer than
    // kHeldLine is taken from here on a part at a time: *taken says how
    // much of `partial` was read and handed on (no longer to be held).
    bool pending(QByteArrayView partial, qsizetype* taken);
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
    bool row(QByteArrayView line);
    bool part(QByteArrayView part, bool ends);
    bool fieldPart(QByteArrayView bytes);
    bool fieldEnd();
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
    qint64 m_tableRows = 0;
    // The line read a part at a time (part()): its length so far, the field
    // being read, how long that is so far and, while it is short, its bytes.
    bool m_long = false;
    qsizetype m_longSize = 0;
    qsizetype m_field = 0;
    qsizetype m_fieldSize = 0;
    QByteArray m_held;
    plat::CopyFields m_fields;
    // The lines are checked a batch at a time on threads of their own, in
    // the archive's order, and handed on together.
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
    if (m_long)
        return part(line, true);
    if (m_state == State::InBlock) {
        if (line == "\\.") {
            m_state = State::Between;
            QString error;
            return drain() && (!m_sink || m_sink->end(&error) || refuse(Outcome::Failed, error));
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
        if (line.startsWith("SET client_encoding = ") && line != "SET client_encoding = 'UTF8';") {
            qWarning().noquote() << "archive:" << QString::fromUtf8(line);
            return refuse(Outcome::Failed, QStringLiteral("备份文件的字符集不是 UTF8,不能恢复"));
        }
        return true;
    }
    return refuse(Outcome::Damaged, QStringLiteral("第 %1 行不是数据: %2").arg(m_line).arg(shown(line)));
}

bool Reader::pending(QByteArrayView partial, qsizetype* taken)
{
    *taken = 0;
    if (m_state != State::InBlock) {
        if (partial.size() <= kLongestOther)
            return true;
        return drain() && refuse(Outcome::Damaged, QStringLiteral("第 %1 行太长").arg(m_line + 1));
    }
    if (!m_long) {
        if (partial.size() <= kHeldLine)
            return true;
        // The lines before it are checked and handed on first, so that the
        // first misfit is the one named and the sink has them in order.
        if (!drain())
            return false;
        ++m_tableRows;
        m_long = true;
        m_longSize = m_field = m_fieldSize = 0;
        m_held.clear();
    }
    if (!part(partial, false))
        return false;
    *taken = partial.size();
    return true;
}

// A part of the line read a part at a time: its fields checked as far as
// they have come, then the part handed on.
bool Reader::part(QByteArrayView part, bool ends)
{
    m_longSize += part.size();
    if (m_longSize > plat::kLongestLine)
        return refuse(Outcome::Damaged, QStringLiteral("表 %1 第 %2 行太长").arg(m_table).arg(m_tableRows));
    for (qsizetype from = 0;;) {
        const qsizetype tab = part.indexOf('\t', from);
        if (!fieldPart(part.sliced(from, (tab < 0 ? part.size() : tab) - from)))
            return false;
        if (tab < 0)
            break;
        if (!fieldEnd())
            return false;
        if (++m_field >= m_columns.size())
            return refuse(Outcome::Damaged, fieldCount(m_table, m_tableRows));
        from = tab + 1;
    }
    if (ends && !fieldEnd())
        return false;
    if (ends && m_field + 1 != m_columns.size())
        return refuse(Outcome::Damaged, fieldCount(m_table, m_tableRows));
    QString error;
    if (m_sink && !m_sink->linePart(part, ends, &error))
        return refuse(Outcome::Failed, error);
    if (ends)
        m_long = false;
    return true;
}

bool Reader::fieldPart(QByteArrayView bytes)
{
    const Column& c = m_columns[m_field];
    m_fieldSize += bytes.size();
    if (m_fieldSize > c.longest)
        return refuse(Outcome::Damaged, tooLong(m_table, c.name, m_tableRows));
    if (m_fieldSize <= kHeldField) {
        m_held.append(bytes.data(), bytes.size());
        return true;
    }
    // Past the field's held start: judged in pieces from here on.
    if (m_fieldSize - bytes.size() <= kHeldField) {
        m_fields.begin(c.kind);
        if (!m_fields.more(m_held))
            return refuse(Outcome::Damaged, wrongType(m_table, c.name, m_tableRows));
        m_held.clear();
    }
    return m_fields.more(bytes) || refuse(Outcome::Damaged, wrongType(m_table, c.name, m_tableRows));
}

bool Reader::fieldEnd()
{
    const Column& c = m_columns[m_field];
    const bool fits = m_fieldSize <= kHeldField ? m_fields.fits(m_held, c.kind) : m_fields.finish();
    m_fieldSize = 0;
    m_held.clear();
    return fits || refuse(Outcome::Damaged, wrongType(m_table, c.name, m_tableRows));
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
    if (m_lines.isEmpty())
        m_linesFrom = m_tableRows;
    m_lines.append(line.data(), line.size());
    m_lines += '\n';
    return m_lines.size() < kTextBatch || send();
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

std::optional<plat::Folding> foldingOfDefinition(QByteArrayView line)
{
    // "CREATE DATABASE <name> WITH" and options "<KEY> = <word or literal>",
    // each once, up to the closing semicolon.
    qsizetype at = 0;
    QByteArray name;
    if (!expect(line, &at, "CREATE DATABASE ") || !identifier(line, &at, &name) || !expect(line, &at, " WITH"))
        return std::nullopt;
    QHash<QByteArray, QByteArray> with;
    while (!expect(line, &at, ";")) {
        if (!expect(line, &at, " "))
            return std::nullopt;
        const qsizetype from = at;
        while (at < line.size() && isUpper(line[at]))
            ++at;
        const QByteArray key = line.sliced(from, at - from).toByteArray();
        if (key.isEmpty() || with.contains(key) || !expect(line, &at, " = "))
            return std::nullopt;
        QByteArray value;
        // A literal as pg_dump writes one with standard strings, or a word.
        if (!quoted(line, &at, '\'', &value)) {
            const qsizetype word = at;
            while (at < line.size() && (isLower(line[at]) || isUpper(line[at]) || isDigit(line[at])))
                ++at;
            if (at == word)
                return std::nullopt;
            value = line.sliced(word, at - word).toByteArray();
        }
        with.insert(key, value);
    }
    if (at != line.size())
        return std::nullopt;
    const QByteArray provider = with.value("LOCALE_PROVIDER", "libc");
    if (provider == "icu")
        return plat::Folding::EveryLetter;
    if (provider == "builtin") {
        const QByteArray locale = with.value("BUILTIN_LOCALE");
        if (locale == "C")
            return plat::Folding::AToZ;
        if (locale == "C.UTF-8" || locale == "PG_UNICODE_FAST")
            return plat::Folding::EveryLetter;
        return std::nullopt;
    }
    if (provider != "libc")
        return std::nullopt;
    // The character classes: LC_CTYPE, or LOCALE when both are one.
    const QByteArray ctype = with.contains("LC_CTYPE") ? with.value("LC_CTYPE") : with.value("LOCALE");
    if (ctype == "C" || ctype == "POSIX")
        return plat::Folding::AToZ;
    return std::nullopt;
}

namespace {

// pg_restore run over an archive, its output read a line at a time as it
// comes.
class Tool {
public:
    using Line = std::function<bool(QByteArrayView line)>;
    using Partial = std::function<bool(QByteArrayView partial, qsizetype* taken)>;

    // Starts it: empty when it started, else why not (the system's words
    // logged).
    QString start(const QString& archive, const QStringList& arguments)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
        if (tool.isEmpty())
            return QStringLiteral("找不到 pg_restore,请安装 postgresql-client");
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        child::start(m_process, tool, arguments + QStringList{QStringLiteral("--file=-"), archive});
        if (m_process.waitForStarted(10000))
            return {};
        qWarning().noquote() << "pg_restore:" << m_process.errorString();
        return QStringLiteral("pg_restore 未能启动");
    }

    // Every line of the output, without its line break, goes to `line`,
    // and the start of a line not yet ended to `partial` (*taken: how much
    // of it it took, no longer held), until the output ends or one says no:
    // false then, the tool stopped.
    bool read(const Line& line, const Partial& partial)
    {
        // The start of the held text known to hold no line break.
        qsizetype searched = 0;
        for (;;) {
            const bool ended = m_process.state() == QProcess::NotRunning;
            if (!ended)
                m_process.waitForReadyRead(1000);
            m_rest += m_process.readAllStandardOutput();
            bool reading = true;
            qsizetype start = 0;
            for (qsizetype nl; reading && (nl = m_rest.indexOf('\n', std::max(start, searched))) >= 0; start = nl + 1)
                reading = line(QByteArrayView(m_rest).sliced(start, nl - start));
            qsizetype taken = 0;
            if (reading && start < m_rest.size())
                reading = partial(QByteArrayView(m_rest).sliced(start), &taken);
            m_rest.remove(0, start + taken);
            searched = m_rest.size();
            if (!reading) {
                m_process.kill();
                m_process.waitForFinished(30000);
                return false;
            }
            if (ended)
                return true;
        }
    }

    // The text after the output's last line break: a line cut short.
    const QByteArray& rest() const { return m_rest; }
    // Whether the tool ended well; if not, what it said goes to the log.
    bool succeeded()
    {
        if (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0)
            return true;
        qWarning().noquote() << "pg_restore:" << QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
        return false;
    }

private:
    QProcess m_process;
    QByteArray m_rest;
};

}  // namespace

std::optional<plat::Folding> recordedFolding(const QString& archive)
{
    // The definitions before the data, the database's among them: read,
    // never run.
    Tool tool;
    if (!tool.start(archive, {QStringLiteral("--create"), QStringLiteral("--section=pre-data")}).isEmpty())
        return std::nullopt;
    std::optional<QByteArray> definition;
    // A line longer than any definition is passed over up to its end.
    bool passing = false;
    const auto look = [&](QByteArrayView line) {
        if (passing)
            passing = false;
        else if (line.startsWith("CREATE DATABASE "))
            definition = line.toByteArray();
        return !definition;
    };
    const auto partial = [&](QByteArrayView start, qsizetype* taken) {
        if (start.size() > kLongestOther) {
            passing = true;
            *taken = start.size();
        }
        return true;
    };
    if (tool.read(look, partial) && !tool.rest().isEmpty())
        look(tool.rest());
    if (!definition)
        return std::nullopt;
    return foldingOfDefinition(*definition);
}

Outcome read(const QString& archive, const ColumnsOf& columnsOf, Sink* sink)
{
    Outcome out;
    Tool tool;
    out.reason = tool.start(archive, {QStringLiteral("--data-only")});
    if (!out.reason.isEmpty())
        return out;
    Reader reader(columnsOf, sink);
    // A line not yet ended is refused once it is longer than it may be; one
    // too long to hold is taken a part at a time.
    bool reading = tool.read([&](QByteArrayView line) { return reader.line(line); },
                             [&](QByteArrayView partial, qsizetype* taken) { return reader.pending(partial, taken); });
    // A misfit among the lines read comes before the end of the output.
    if (reading)
        reading = reader.drain();
    if (reading && !tool.succeeded()) {
        // Not an archive, or one cut short.
        out.verdict = Outcome::NotOurs;
        return out;
    }
    // The output ends in a line break: text after the last one is a line cut short.
    if (reading && !tool.rest().isEmpty())
        reading = reader.line(tool.rest());
    if (reading)
        reading = reader.finish();
    out.verdict = reader.verdict;
    out.reason = reader.reason;
    out.tables = reader.tables;
    return out;
}

}  // namespace archive_rows
