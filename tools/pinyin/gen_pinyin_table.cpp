// Writes masterdata/pinyin_table.inc: the reading of every character that
// GB18030 (GBK) encodes in two bytes, keyed by Unicode code point.
//
// The readings come from ICU's "Han-Latin" transliterator, one character at a
// time (a polyphonic character keeps ICU's default reading), tone marks
// removed and "ü" written "v".  The table is generated once and committed, so
// the program's short names never change with an ICU upgrade; the program
// itself does not use ICU.
//
// Build and run: see README.md beside this file.

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Values of the table; they must match masterdata/pinyin.cpp.
constexpr unsigned kNumbered = 0x1000;   // + number (0: an unassigned position)
constexpr unsigned kFullWidth = 0x2000;  // + the ASCII character
constexpr unsigned kGreek = 0x3000;      // + 0-based letter of the alphabet
constexpr unsigned kQuiet = 0x4000;      // gives nothing, never "?"

void fail(const char* what, UErrorCode e)
{
    std::fprintf(stderr, "%s: %s\n", what, u_errorName(e));
    std::exit(1);
}

// The toneless letters of a transliteration, or "" when it is not made of
// Latin letters only.
std::string toneless(const icu::UnicodeString& latin, const icu::Normalizer2& nfd)
{
    UErrorCode e = U_ZERO_ERROR;
    const icu::UnicodeString d = nfd.normalize(latin, e);
    if (U_FAILURE(e))
        fail("normalize", e);
    std::string out;
    for (int32_t i = 0; i < d.length(); ++i) {
        const UChar c = d.charAt(i);
        if (c >= u'a' && c <= u'z') {
            out += char(c);
        } else if (c >= u'A' && c <= u'Z') {
            out += char(c - u'A' + u'a');
        } else if (c == 0x0308) {  // diaeresis: ü is written v
            if (out.empty() || out.back() != 'u')
                return {};
            out.back() = 'v';
        } else if (u_getCombiningClass(c) != 0) {
            // a tone mark or the circumflex of ê
        } else {
            return {};
        }
    }
    return out;
}

}  // namespace

int main()
{
    UErrorCode e = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> han(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, e));
    if (U_FAILURE(e))
        fail("Han-Latin", e);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(e);
    if (U_FAILURE(e))
        fail("NFD", e);
    UConverter* gb = ucnv_open("GB18030", &e);
    if (U_FAILURE(e))
        fail("GB18030", e);

    // code point -> value; syllables collected first, numbered afterwards.
    std::map<UChar32, unsigned> special;
    std::map<UChar32, std::string> reading;
    std::set<UChar32> noReading;
    int codes = 0;

    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            UChar buf[8];
            e = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(gb, buf, 8, bytes, 2, &e);
            if (U_FAILURE(e) || n != 1 || buf[0] == 0xFFFD)
                continue;
            const UChar32 cp = buf[0];
            // Only code points that also encode back to these two bytes.
            char back[8];
            e = U_ZERO_ERROR;
            const int32_t m = ucnv_fromUChars(gb, back, 8, buf, 1, &e);
            if (U_FAILURE(e) || m != 2 || back[0] != bytes[0] || back[1] != bytes[1])
                continue;
            ++codes;

            if (lead == 0xA2) {
                // Numbered symbols give the digits of their number.
                unsigned v = kQuiet;
                if (trail >= 0xA1) {
                    const double num = u_getNumericValue(cp);
                    v = kNumbered;
                    if (num != U_NO_NUMERIC_VALUE && num >= 1 && num <= 20 && num == int(num))
                        v += unsigned(num);
                } else {
                    v = 0;
                }
                special[cp] = v;
                continue;
            }
            if (lead == 0xA3) {
                special[cp] = trail >= 0xA1 ? kFullWidth + unsigned(trail - 0x80) : kQuiet;
                continue;
            }
            if (lead == 0xA6) {
                unsigned v = 0;
                if (trail >= 0xA1 && trail <= 0xB8)
                    v = kGreek + unsigned(trail - 0xA1);
                else if (trail >= 0xC1 && trail <= 0xD8)
                    v = kGreek + unsigned(trail - 0xC1);
                special[cp] = v;
                continue;
            }

            UErrorCode se = U_ZERO_ERROR;
            std::string syl;
            if (uscript_getScript(cp, &se) == USCRIPT_HAN) {
                icu::UnicodeString s(cp);
                han->transliterate(s);
                if (s != icu::UnicodeString(cp))
                    syl = toneless(s, *nfd);
            }
            if (syl.empty())
                noReading.insert(cp);
            else
                reading[cp] = syl;
        }
    }
    ucnv_close(gb);

    std::set<std::string> sylSet;
    for (const auto& [cp, s] : reading)
        sylSet.insert(s);
    const std::vector<std::string> syllables(sylSet.begin(), sylSet.end());
    auto number = [&](const std::string& s) {
        return unsigned(std::lower_bound(syllables.begin(), syllables.end(), s) - syllables.begin()) + 1;
    };

    std::map<UChar32, unsigned> value = special;
    for (const auto& [cp, s] : reading)
        value[cp] = number(s);
    for (UChar32 cp : noReading)
        value[cp] = 0;

    // Runs of consecutive code points; a run whose values are all 0 stores none.
    struct Run {
        UChar32 first, last;
        long offset;
    };
    std::vector<Run> runs;
    std::vector<unsigned> values;
    for (auto it = value.begin(); it != value.end();) {
        auto end = std::next(it);
        UChar32 last = it->first;
        bool allZero = it->second == 0;
        for (; end != value.end() && end->first == last + 1; ++end) {
            last = end->first;
            allZero = allZero && end->second == 0;
        }
        Run r{it->first, last, -1};
        if (!allZero) {
            r.offset = long(values.size());
            for (auto j = it; j != end; ++j)
                values.push_back(j->second);
        }
        runs.push_back(r);
        it = end;
    }

    std::printf("// Generated by tools/pinyin/gen_pinyin_table.cpp from ICU %s \"Han-Latin\"; do not edit.\n",
                U_ICU_VERSION);
    std::printf("// %d two-byte GB18030 characters, %zu with a reading, %zu syllables.\n\n", codes,
                reading.size(), syllables.size());
    std::printf("// Toneless syllables, numbered from 1 (\"v\" stands for \"u\" with diaeresis).\n");
    std::printf("const char* const kSyllables[] = {");
    for (size_t i = 0; i < syllables.size(); ++i)
        std::printf("%s\"%s\",", i % 12 == 0 ? "\n    " : " ", syllables[i].c_str());
    std::printf("\n};\n\n");
    std::printf("// Runs of consecutive code points: first, last, offset of their values in\n"
                "// kValues (-1: every one of them has no reading).\n");
    std::printf("const PinyinRun kRuns[] = {");
    for (size_t i = 0; i < runs.size(); ++i)
        std::printf("%s{0x%04X, 0x%04X, %ld},", i % 4 == 0 ? "\n    " : " ", unsigned(runs[i].first),
                    unsigned(runs[i].last), runs[i].offset);
    std::printf("\n};\n\n");
    std::printf("// 0: no reading; 1..0x0FFF: syllable number; 0x1000 + n: numbered symbol n\n"
                "// (0: none); 0x2000 + c: full-width form of ASCII c; 0x3000 + i: Greek letter i;\n"
                "// 0x4000: nothing at all.\n");
    std::printf("const unsigned short kValues[] = {");
    for (size_t i = 0; i < values.size(); ++i)
        std::printf("%s%u,", i % 20 == 0 ? "\n" : "", values[i]);
    std::printf("\n};\n");
    return 0;
}
