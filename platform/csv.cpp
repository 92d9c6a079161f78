#include "platform/csv.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

}  // namespace

QString csvLine(const QStringList& values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString& v : values)
        fields << csvField(v);
    return fields.join(u',');
}

bool writeCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows, QString* error)
{
    QString text = csvLine(header) + QStringLiteral("\r\n");
    for (const QStringList& row : rows)
        text += csvLine(row) + QStringLiteral("\r\n");

    QStringEncoder encoder(kEncoding);
    if (!encoder.isValid()) {
        setError(error, QStringLiteral("没有 %1 编码").arg(QLatin1String(kEncoding)));
        return false;
    }
    const QByteArray bytes = encoder.encode(text);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("不能写入文件 %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("不能写入文件 %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

QString csvDecode(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    if (hasNonAscii(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        QStringDecoder gb(kEncoding);
        if (gb.isValid())
            return gb.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

bool parseCsv(const QString& text, CsvTable* table, QString* error)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool atFieldStart = true;  // nothing of the current value read yet
    bool lineStarted = false;  // something of the current line read
    int line = 1;
    const qsizetype n = text.size();
    qsizetype i = 0;

    auto endRecord = [&] {
        record << field;
        if (!isBlank(record))
            records << record;
        record.clear();
        field.clear();
        atFieldStart = true;
        lineStarted = false;
    };

    while (i < n) {
        const QChar c = text[i];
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
                setError(error, QStringLiteral("第 %1 行的引号没有结束").arg(startLine));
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
    if (!records.isEmpty())
        result.header = records.takeFirst();
    result.rows = records;
    *table = result;
    return true;
}

bool readCsv(const QString& path, CsvTable* table, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("不能读取文件 %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("不能读取文件 %1: %2").arg(path, file.errorString()));
        return false;
    }
    QString why;
    if (!parseCsv(csvDecode(bytes), table, &why)) {
        setError(error, QStringLiteral("文件 %1 的格式不正确: %2").arg(path, why));
        return false;
    }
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
