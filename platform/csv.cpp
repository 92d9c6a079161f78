#include "platform/csv.h"

#include "platform/sqldb.h"
#include "platform/file_cause.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>

namespace plat {

namespace {

const char kEncoding[] = "GB18030";

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString csvField(const QString& value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool hasNonAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// A line with no value or a single empty one.
bool isBlank(const QStringList& record)
{
    return record.isEmpty() || (record.size() == 1 && record.first().isEmpty());
}

// The first characters by which a spreadsheet takes a cell for a formula.
bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether the text is apostrophes (at least `apostrophes` of them) followed
// by a character that starts a formula.
bool guarded(const QString& text, qsizetype apostrophes)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i >= apostrophes && i < text.size() && startsFormula(text[i]);
}

QList<CsvRow> textRows(const QList<QStringList>& rows)
{
    QList<CsvRow> typed;
    typed.reserve(rows.size());
    for (const QStringList& row : rows) {
        CsvRow r;
        r.reserve(row.size());
        for (const QString& v : row)
            r << CsvValue(v);
        typed << r;
    }
    return typed;
}

}  // namespace

CsvValue CsvValue::number(const QString& text)
{
    CsvValue v(text);
    v.m_number = true;
    return v;
}

QStringList csvTexts(const CsvRow& row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const CsvValue& v : row)
        texts << v.text();
    return texts;
}

QString csvGuard(const QString& text) { return guarded(text, 0) ? u'\'' + text : text; }

QString csvUnguard(const QString& value) { return guarded(value, 1) ? value.mid(1) : value; }

QString csvLine(const CsvRow& values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const CsvValue& v : values)
        fields << csvField(v.isNumber() ? v.text() : csvGuard(v.text()));
    return fields.join(u',');
}

QString csvLine(const QStringList& values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString& v : values)
        fields << csvField(csvGuard(v));
    return fields.join(u',');
}

QStringList CsvResult::skippedNames(CsvSkip::Reason reason) const
{
    QStringList names;
    for (const CsvSkip& s : skipped)
        if (s.reason == reason && !names.contains(s.name))
            names << s.name;
    return names;
}

QList<int> CsvResult::skippedLines(CsvSkip::Reason reason) const
{
    QList<int> lines;
    for (const CsvSkip& s : skipped)
        if (s.reason == reason)
            lines << s.line;
    return lines;
}

CsvResult& CsvResult::fail(Outcome o, const QString& why)
{
    outcome = o;
    error = why;
    rows = 0;
    return *this;
}

CsvResult exportCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows)
{
    return exportCsv(path, header, textRows(rows));
}

CsvResult exportCsv(const QString& path, const QStringList& header, const QList<CsvRow>& rows)
{
    return exportCsv(path, header, rows.size(), [&](qsizetype i) { return rows.at(i); });
}

CsvResult exportCsv(const QString& path, const QStringList& header, qsizetype count, const CsvRowSource& row)
{
    CsvResult r;
    if (count <= 0) {
        r.outcome = CsvResult::Empty;
        return r;
    }
    QString why;
    if (!writeCsv(path, header, count, row, &why))
        return r.fail(CsvResult::FileError, why);
    r.rows = int(count);
    return r;
}

bool writeCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows, QString* error)
{
    return writeCsv(path, header, textRows(rows), error);
}

bool writeCsv(const QString& path, const QStringList& header, const QList<CsvRow>& rows, QString* error)
{
    return writeCsv(path, header, rows.size(), [&](qsizetype i) { return rows.at(i); }, error);
}

bool writeCsv(const QString& path, const QStringList& header, qsizetype count, const CsvRowSource& row, QString* error)
{
    QStringEncoder encoder(kEncoding);
    if (!encoder.isValid()) {
        setError(error, QStringLiteral("没有 %1 编码").arg(QLatin1String(kEncoding)));
        return false;
    }
    if (isOpenDatabaseFile(path)) {
        setError(error, fileReason(QStringLiteral("不能写入文件"), path, databaseInUse()));
        return false;
    }
    // A folder is refused by Qt before the system is asked: no error number says so.
    if (QFileInfo(path).isDir()) {
        setError(error, fileReason(QStringLiteral("不能写入文件"), path, systemCause(EISDIR)));
        return false;
    }
    // Why it failed is read at the call that failed (the system's number
    // of it is gone by the next call; none left from an earlier one).
    const auto failed = [&](QSaveFile& f) {
        setError(error, fileFailure(f, QStringLiteral("不能写入文件"), path));
        return false;
    };
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(file);
    // Whole lines go out a megabyte of text at a time.
    QString text = csvLine(header) + QStringLiteral("\r\n");
    bool written = true;
    const auto flush = [&] {
        const QByteArray bytes = encoder.encode(text);
        written = file.write(bytes) == bytes.size();
        text.clear();
    };
    for (qsizetype i = 0; i < count && written; ++i) {
        text += csvLine(row(i)) + QStringLiteral("\r\n");
        if (text.size() >= (1 << 20))
            flush();
    }
    if (written)
        flush();
    // What the device still holds goes out here, where its failure is seen.
    if (!written || !file.flush() || !file.commit()) {
        failed(file);
        file.cancelWriting();
        return false;
    }
    return true;
}

namespace {

// The offset of the first byte that the encoding does not read back as it
// was written: decoded and encoded again, valid text gives the same bytes,
// and an invalid byte or a character cut off does not.  -1 when valid.
qsizetype firstInvalid(const QByteArray& bytes, const char* encoding, QString* text)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    if (!decoder.isValid() || !encoder.isValid())
        return 0;
    *text = decoder.decode(bytes);
    const QByteArray again = encoder.encode(*text);
    if (!decoder.hasError() && again == bytes)
        return -1;
    qsizetype i = 0;
    while (i < bytes.size() && i < again.size() && bytes[i] == again[i])
        ++i;
    i = qMin(i, bytes.size() - 1);
    // Back to the first byte of the character (a UTF-8 one shares its lead
    // byte with the replacement character).
    for (int back = 0; back < 3 && i > 0 && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80 &&
                       (static_cast<unsigned char>(bytes[i - 1]) & 0x80) != 0;
         ++back)
        --i;
    return i;
}

// Whether the bytes from `at` on are the start of a UTF-8 character that the
// end of the file cut off.
bool cutUtf8(const QByteArray& bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = b(at);
    const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || bytes.size() - at >= length)
        return false;
    for (qsizetype i = at + 1; i < bytes.size(); ++i)
        if (b(i) < 0x80 || b(i) > 0xBF)
            return false;
    return true;
}

// The first value holding U+0000, or -1.
qsizetype indexOfNul(const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].contains(QChar(0)))
            return i;
    return -1;
}

int lineOf(const QByteArray& bytes, qsizetype offset)
{
    return int(bytes.left(offset).count('\n')) + 1;
}

}  // namespace

bool csvDecode(const QByteArray& bytes, QString* text, int* line, QString* error)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const auto damaged = [&](const QByteArray& b, qsizetype at, const char* encoding) {
        if (line)
            *line = lineOf(b, at);
        setError(error, QStringLiteral("有不是 %1 编码的字节").arg(QLatin1String(encoding)));
        return false;
    };
    if (bytes.startsWith(bom)) {
        const QByteArray body = bytes.mid(bom.size());
        const qsizetype at = firstInvalid(body, "UTF-8", text);
        return at < 0 || damaged(body, at, "UTF-8");
    }
    if (!hasNonAscii(bytes)) {
        *text = QString::fromLatin1(bytes);
        return true;
    }
    QString utf8Text, gbText;
    const qsizetype utf8At = firstInvalid(bytes, "UTF-8", &utf8Text);
    if (utf8At < 0) {
        *text = utf8Text;
        return true;
    }
    // UTF-8 up to a character cut off at the end: a UTF-8 file cut short
    // (read as GB18030 it may well be valid, and all wrong).
    if (cutUtf8(bytes, utf8At))
        return damaged(bytes, utf8At, "UTF-8");
    const qsizetype gbAt = firstInvalid(bytes, kEncoding, &gbText);
    if (gbAt < 0) {
        *text = gbText;
        return true;
    }
    // Valid in neither: the file is taken to be in the one it holds the more of.
    return utf8At >= gbAt ? damaged(bytes, utf8At, "UTF-8") : damaged(bytes, gbAt, kEncoding);
}

bool parseCsv(const QString& text, CsvTable* table, QString* error, int* errorLine)
{
    QList<QStringList> records;
    QList<int> starts;
    QStringList record;
    QString field;
    bool atFieldStart = true;  // nothing of the current value read yet
    bool lineStarted = false;  // something of the current line read
    int line = 1;
    int recordLine = 1;  // the line the current record starts on
    const qsizetype n = text.size();
    qsizetype i = 0;

    auto endRecord = [&] {
        record << field;
        if (!isBlank(record)) {
            records << record;
            starts << recordLine;
        }
        record.clear();
        field.clear();
        atFieldStart = true;
        lineStarted = false;
    };

    while (i < n) {
        const QChar c = text[i];
        if (!lineStarted)
            recordLine = line;
        if (c == u'"' && atFieldStart) {
            // A quoted value, up to the quote that is not doubled.
            const int startLine = line;
            bool closed = false;
            for (++i; i < n; ++i) {
                const QChar q = text[i];
                if (q == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (q == u'\n')
                    ++line;
                field += q;
            }
            if (!closed) {
                setError(error, QStringLiteral("引号没有结束"));
                if (errorLine)
                    *errorLine = startLine;
                return false;
            }
            atFieldStart = false;
            lineStarted = true;
            continue;
        }
        if (c == u',') {
            record << field;
            field.clear();
            atFieldStart = true;
            lineStarted = true;
            ++i;
            continue;
        }
        if (c == u'\n' || (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')) {
            endRecord();
            i += c == u'\r' ? 2 : 1;
            ++line;
            continue;
        }
        // Text after a closing quote and a quote inside a bare value are kept.
        field += c;
        atFieldStart = false;
        lineStarted = true;
        ++i;
    }
    if (lineStarted)
        endRecord();

    CsvTable result;
    if (!records.isEmpty()) {
        result.header = records.takeFirst();
        starts.removeFirst();
    }
    // A spreadsheet may add empty cells after the last caption.
    while (!result.header.isEmpty() && result.header.last().trimmed().isEmpty())
        result.header.removeLast();
    result.rows = records;
    result.lines = starts;
    *table = result;
    return true;
}

bool readCsv(const QString& path, CsvTable* table, CsvResult* result)
{
    CsvResult none;
    CsvResult& r = result ? *result : none;
    if (isOpenDatabaseFile(path)) {
        r.fail(CsvResult::FileError, fileReason(QStringLiteral("不能读取文件"), path, databaseInUse()));
        return false;
    }
    const QString lead = QStringLiteral("不能读取文件");
    if (QFileInfo(path).isDir()) {
        r.fail(CsvResult::FileError, fileReason(lead, path, systemCause(EISDIR, false)));
        return false;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        r.fail(CsvResult::FileError, fileFailure(file, lead, path, false));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        r.fail(CsvResult::FileError, fileFailure(file, lead, path, false));
        return false;
    }
    QString text, why;
    int line = 0;
    if (!csvDecode(bytes, &text, &line, &why) || !parseCsv(text, table, &why, &line)) {
        r.fail(CsvResult::Damaged, why);
        r.line = line;
        *table = CsvTable();
        return false;
    }
    return true;
}

bool readCsv(const QString& path, const QStringList& captions, CsvTable* table, CsvResult* result, bool wholeFile)
{
    CsvResult none;
    if (!result)
        result = &none;
    CsvTable file;
    if (!readCsv(path, &file, result))
        return false;
    if (!csvHeaderMatches(file.header, captions)) {
        result->fail(CsvResult::WrongFormat);
        return false;
    }
    CsvTable whole;
    whole.header = file.header;
    const qsizetype width = captions.size();
    for (qsizetype i = 0; i < file.rows.size(); ++i) {
        QStringList values = file.rows[i];
        while (values.size() > width && values.last().trimmed().isEmpty())
            values.removeLast();
        if (values.size() != width && wholeFile) {
            result->fail(CsvResult::Damaged, QStringLiteral("数据个数与标题行不同"));
            result->line = file.lines.value(i);
            return false;
        }
        if (values.size() != width) {
            result->skip(file.lines.value(i), QString(), CsvSkip::Damaged);
            continue;
        }
        // No database of ours stores U+0000 in a text (the server refuses
        // the statement): the row is left out, named by its first value
        // (the code in every file we import) and the caption.
        const qsizetype nul = indexOfNul(values);
        if (nul >= 0) {
            QString name = values.first();
            result->skip(file.lines.value(i), name.remove(QChar(0)), CsvSkip::Unstorable,
                         QStringLiteral("%1中有空字符(U+0000),数据库不能保存").arg(captions.value(nul).trimmed()));
            continue;
        }
        for (QString& v : values)
            v = csvUnguard(v);
        whole.rows << values;
        whole.lines << file.lines.value(i);
    }
    *table = whole;
    return true;
}

bool csvHeaderMatches(const QStringList& header, const QStringList& expected)
{
    if (header.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < header.size(); ++i)
        if (header[i].trimmed() != expected[i].trimmed())
            return false;
    return true;
}

}  // namespace plat
