#pragma once
// Text measures the forms check against the database's limits, and the
// form in which a typed number is taken.

#include <QString>

namespace plat {

// The bytes a text takes in GBK (GB18030): a Chinese character counts 2.
int gbkBytes(const QString& text);

// A bill's, slip's or entry's number as typed or pasted into a box, taken as
// the program stores and looks it up: without the white space of any kind
// after it (spaces, tabs, line breaks, no-break and full-width spaces), so
// that "CG-2612140001 " or "CG-2612140001\t" names the bill CG-2612140001.
// Leading blanks stay, and so does a text of white space alone, which holds
// no number: the forms that refuse a blank number say so.
QString typedNumber(const QString& text);

}  // namespace plat
