#pragma once
// Pinyin initials: the short name (简称) the master-data editors fill in while
// the operator types a name, so that records can be found by typing initials.

#include <QString>

// Flags of chinese_to_pinyin; every editor passes 0.
enum PinyinFlag {
    PinyinWholeSyllable = 1,  // a Chinese character gives its whole syllable, not its first letter
    PinyinMarkUnknown = 2,    // a double-byte character without a reading gives "?"
    PinyinKeepOthers = 4,     // characters other than letters and digits are kept too
    PinyinBlankAfter = 8,     // a blank after each double-byte character
};

// The text as upper-case Latin letters: the first letter of the Mandarin
// syllable of each Chinese character, with the ASCII letters (upper-cased) and
// digits of the text in place; anything else is dropped.  Numbered symbols
// give the digits of their number ("⑩" -> "10"), Greek letters their Latin
// transcription ("θ" -> "TH"), full-width letters and digits the ASCII ones,
// keeping their case.  A polyphonic character has one reading.  Covers every
// character of GBK; a character outside GBK counts as one without a reading.
// Negative flags give an empty result.
QString chinese_to_pinyin(const QString& text, int flags = 0);
