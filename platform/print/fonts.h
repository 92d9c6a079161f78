#pragma once
// The print fonts.  Layouts name the fonts of the Chinese Windows desktop
// (宋体, 黑体, 楷体 …); they are printed with the Noto CJK families, mapped
// here and nowhere else.  Text is measured on one fixed 1200 dpi device, so
// a layout comes out the same whatever screen or printer is attached.

#include <QFont>
#include <QString>

class QPaintDevice;

namespace plat::print {

inline constexpr auto kSerifFamily = "Noto Serif CJK SC";     // 宋体, 楷体, 仿宋
inline constexpr auto kSansFamily = "Noto Sans CJK SC";       // 黑体, the Latin sans faces
inline constexpr auto kMonoFamily = "Noto Sans Mono CJK SC";  // fixed-width text, slips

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
