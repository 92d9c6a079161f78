/*
 * Measures and trims text by whole-string passes that keep no state between calls.
 */
#include "platform/text.h"

#include <QStringEncoder>

namespace plat {

int gbkBytes(const QString& text)
{
    QStringEncoder e("GB18030");
    if (!e.isValid()) {
        // Without the converter, each UTF-16 unit from 0x80 up counts 2, so "A中" gives 3.
        int n = 0;
        for (QChar c : text)
            n += c.unicode() < 0x80 ? 1 : 2;
        return n;
    }
    const QByteArray bytes = e.encode(text);
    return int(bytes.size());
}

QString typedNumber(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return end == 0 || end == text.size() ? text : text.left(end);
}

}  // namespace plat
