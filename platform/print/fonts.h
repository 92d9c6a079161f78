#pragma once
// The print fonts.  Layouts name the fonts of the Chinese Windows desktop
// (宋体, 黑体, 楷体 …); they are printed with the Noto CJK families, mapped
// here and nowhere else.  Text is measured on one fixed 1200 dpi device, so
// a layout comes out the same whatever screen or printer is attached.
//
// The Noto faces print under names of their own, made at build time
// (print_fonts.py) and loaded from the build folder: the same glyphs, with a
// character map from which the Kangxi radicals and the like are taken out.
// A PDF names the character of each glyph by the first character of the map
// that has it, and the radicals share their glyphs with the ideographs
// (⾦ and 金), so with the system's faces "金额" would read back as "⾦额".

#include <QFont>
#include <QString>

class QPaintDevice;

namespace plat::print {

inline constexpr auto kSerifFamily = "JXC Print Serif";  // 宋体, 楷体, 仿宋: Noto Serif CJK SC
inline constexpr auto kSansFamily = "JXC Print Sans";    // 黑体, the Latin sans faces: Noto Sans CJK SC
inline constexpr auto kMonoFamily = "JXC Print Mono";    // fixed-width text, slips: Noto Sans Mono CJK SC

// The print fonts are loaded into the font database (once); false, with a
// warning, when one of them could not be: the system's Noto families print
// then, the same glyphs with a PDF text that reads radicals.
bool printFontsLoaded();

// The family that prints a layout's font name; an unknown or empty name
// prints as 宋体 does.
QString printFamily(const QString& name);
// 黑体 is the bold face of the sans family.
bool printsBold(const QString& name);
// The font for a layout's font name and size in points.
QFont printFont(const QString& name, double points, bool bold = false, bool italic = false);

// The device text is measured on.
QPaintDevice* measureDevice();
// Millimetres of one line of text in this font (its line spacing).
double lineHeightMm(const QFont& font);
// Millimetres the text takes on one line.
double textWidthMm(const QFont& font, const QString& text);

// The pieces a line of text is drawn in: runs of ASCII digits apart from the
// rest.  Inside a Latin word ("M6", "JC2024") the CJK fonts swap the digits
// for alternate glyphs that have no character of their own, so a PDF's text
// would lose them; drawn on their own they keep their plain glyphs.
QStringList drawingRuns(const QString& line);

}  // namespace plat::print
