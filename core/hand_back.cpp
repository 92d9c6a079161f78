/*
 * Passes short lists of text between forms through two small files in the working directory.
 * Writers turn lines into bytes with encodeLines() and replace the file through writeFile();
 * readers go through readFileLines(), which decodes the bytes and splits them again.
 * clearHandBack() works apart from these and truncates the file in place. The functions share no
 * state but the files, so what is read is what was last written there.
 */
#include "core/hand_back.h"

#include "core/messages.h"
#include "platform/workdir.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace picker {

// ---- the hand-back files ------------------------------------------------------

QString handBackFile() { return plat::workFile(QStringLiteral("code.txt")); }

QString warehouseFile() { return plat::workFile(QStringLiteral("code1.txt")); }

QString fileErrorText(const QString& detail) { return msg::fileError(detail); }

QByteArray encodeLines(const QStringList& lines)
{
    // Qt may be built without a GB18030 converter, so validity is asked at run time and UTF-8
    // takes its place.
    QStringEncoder encoder("GB18030");
    QByteArray out;
    for (const QString& line : lines) {
        out += encoder.isValid() ? QByteArray(encoder.encode(line)) : line.toUtf8();
        // The last line gets its CR LF too: no lines give zero bytes, while one empty line gives
        // just CR LF.
        out += "\r\n";
    }
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));

    QStringDecoder utf8(QStringConverter::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    const bool utf8Valid = !utf8.hasError();
    // Chinese text written as UTF-8 consists of three-byte sequences; GBK
    // text almost never forms only such sequences, while it often forms the
    // two-byte ones by chance.  Such a file comes from an older version.
    if (utf8Valid) {
        // U+0800 and above takes three or more bytes in UTF-8, U+0080 to U+07FF two. 中 (U+4E2D)
        // sets wide, é (U+00E9) sets narrow. Plain ASCII sets neither and goes on to GB18030,
        // which reads it the same.
        bool wide = false;
        bool narrow = false;
        for (QChar c : asUtf8) {
            if (c.unicode() >= 0x800)
                wide = true;
            else if (c.unicode() >= 0x80)
                narrow = true;
        }
        if (wide && !narrow)
            return asUtf8;
    }
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        return asUtf8;
    const QString asGb = gb.decode(bytes);
    // When both decodings succeed, GB18030 wins; when both fail, its text is returned with
    // replacement characters.
    if (gb.hasError() && utf8Valid)
        return asUtf8;
    return asGb;
}

namespace {

bool writeFile(const QString& path, const QByteArray& data, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failure
    // before that leaves the old content whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

// The lines of a hand-back file; false when it is missing or unreadable.
bool readFileLines(const QString& path, QStringList* lines, QString* error)
{
    lines->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    const QByteArray data = f.readAll();
    // readAll() reports no failure itself and may return part of the data, hence the separate
    // test.
    if (f.error() != QFile::NoError) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QString text = decodeText(data);
    *lines = text.split(u'\n');
    // "A\r\nB\r\n" splits into "A\r", "B\r" and "", and the last is dropped. An empty file splits
    // into one "" and so ends as no lines.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    for (QString& l : *lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return true;
}

}  // namespace

bool clearHandBack(QString* error)
{
    const QString path = handBackFile();
    if (!QFile::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

bool writeHandBack(const QStringList& codes, QString* error)
{
    return writeFile(handBackFile(), encodeLines(codes), error);
}

QStringList readHandBack()
{
    QStringList lines;
    if (!readFileLines(handBackFile(), &lines, nullptr))
        return {};
    // Lines of blanks go too, but the kept lines are not trimmed.
    lines.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
    return lines;
}

bool writeCodeFile1(const QString& warehouse)
{
    return writeFile(warehouseFile(), encodeLines({warehouse}), nullptr);
}

bool readCodeFile1(QString* warehouse, QString* error)
{
    warehouse->clear();
    const QString path = warehouseFile();
    // The new file has zero bytes, and *warehouse stays empty as cleared above.
    if (!QFile::exists(path))
        return writeFile(path, QByteArray(), error);
    QStringList lines;
    if (!readFileLines(path, &lines, error))
        return false;
    if (!lines.isEmpty())
        *warehouse = lines.first();
    return true;
}

}  // namespace picker
