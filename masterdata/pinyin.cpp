#include "masterdata/pinyin.h"

#include <algorithm>
#include <iterator>

namespace {

// Consecutive code points of the table; their values start at kValues[offset],
// or all of them have no reading when offset is -1.
struct PinyinRun {
    char16_t first;
    char16_t last;
    int offset;
};

// kSyllables, kRuns, kValues: every character that GBK encodes in two bytes.
#include "masterdata/pinyin_table.inc"

// Kinds of table values (see the table's header).
constexpr unsigned kNumbered = 0x1000;
constexpr unsigned kFullWidth = 0x2000;
constexpr unsigned kGreek = 0x3000;
constexpr unsigned kQuiet = 0x4000;
constexpr unsigned kKindMask = 0xF000;

// The Greek alphabet in Latin letters, capital and small letters alike.
const char* const kGreekLetters[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
                                       "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o"};

constexpr int kNotInGbk = -1;

// The table value of a code point, or kNotInGbk.
int tableValue(char32_t cp)
{
    if (cp > 0xFFFF)
        return kNotInGbk;
    const auto run = std::partition_point(std::begin(kRuns), std::end(kRuns),
                                          [cp](const PinyinRun& r) { return r.last < cp; });
    if (run == std::end(kRuns) || run->first > cp)
        return kNotInGbk;
    if (run->offset < 0)
        return 0;
    return kValues[run->offset + int(cp - run->first)];
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

QString chinese_to_pinyin(const QString& text, int flags)
{
    QString result;
    if (flags < 0)
        return result;
    const bool whole = flags & PinyinWholeSyllable;
    const bool mark = flags & PinyinMarkUnknown;
    const bool keepOthers = flags & PinyinKeepOthers;
    const bool blank = flags & PinyinBlankAfter;

    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(char16_t(cp), text[++i].unicode());

        if (cp < 0x80) {  // a single-byte character
            if (keepOthers || isAsciiLetterOrDigit(cp))
                result += QChar(char16_t(cp)).toUpper();
            continue;
        }

        const int value = tableValue(cp);
        if (value <= 0) {
            // Symbols, unassigned codes and characters outside GBK.
            if (mark)
                result += u'?';
        } else {
            const unsigned v = unsigned(value);
            switch (v & kKindMask) {
            case kNumbered:
                if (v != kNumbered)
                    result += QString::number(v - kNumbered);
                break;
            case kFullWidth:
                if (keepOthers || isAsciiLetterOrDigit(v - kFullWidth))
                    result += QChar(char16_t(v - kFullWidth));
                break;
            case kGreek:
                result += QString::fromLatin1(kGreekLetters[v - kGreek]).toUpper();
                break;
            case kQuiet:
                break;
            default: {
                const QString syllable = QString::fromLatin1(kSyllables[v - 1]).toUpper();
                result += whole ? syllable : syllable.left(1);
                break;
            }
            }
        }
        if (blank)
            result += u' ';
    }
    return result;
}
