/*
 * Turns a layout's font name into a QFont and measures text with it in millimetres. A name is
 * normalised and looked up in two fixed lists, with the serif family for the rest; the face behind
 * a family depends on whether the print fonts loaded, which is settled once, at the first
 * question. Widths are added up over the same runs that drawingRuns() hands out, on a one-pixel
 * image of fixed resolution.
 */
#include "platform/print/fonts.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

namespace plat::print {

namespace {

constexpr int kMeasureDpi = 1200;

// Names in the lists below must be written in this form, without blanks and in lower case:
// "Courier New" is looked up as "couriernew".
QString key(const QString& name)
{
    return name.trimmed().toLower().remove(u' ');
}

// The faces the print fonts are made from, for a build without them.
struct Family {
    const char* print;
    const char* system;
};
constexpr Family kSerif{kSerifFamily, "Noto Serif CJK SC"};
constexpr Family kSans{kSansFamily, "Noto Sans CJK SC"};
constexpr Family kMono{kMonoFamily, "Noto Sans Mono CJK SC"};

// All families switch together: one file that fails to load sends every one of them to the
// system's faces.
QString family(const Family& f)
{
    return QString::fromLatin1(printFontsLoaded() ? f.print : f.system);
}

}  // namespace

bool printFontsLoaded()
{
    // The result is kept for the life of the program, so a failed load is not tried again.
    static const bool loaded = [] {
        const QDir dir(QStringLiteral(JXC_PRINT_FONT_DIR));
        bool all = true;
        for (const char* file : {"print-serif-regular.ttc", "print-serif-bold.ttc", "print-sans-regular.ttc", "print-sans-bold.ttc"}) {
            const QString path = dir.filePath(QLatin1String(file));
            if (QFontDatabase::addApplicationFont(path) < 0) {
                qWarning().noquote() << "print font not loaded:" << path;
                all = false;
            }
        }
        return all;
    }();
    return loaded;
}

QString printFamily(const QString& name)
{
    const QString k = key(name);
    if (k.isEmpty())
        return family(kSerif);
    static const QStringList sans = {
        QStringLiteral("黑体"), QStringLiteral("simhei"), QStringLiteral("微软雅黑"), QStringLiteral("microsoftyahei"),
        QStringLiteral("mssansserif"), QStringLiteral("arial"), QStringLiteral("tahoma"), QStringLiteral("verdana"),
        QStringLiteral("sans"), QStringLiteral("sansserif"), QString::fromLatin1(kSansFamily).toLower().remove(u' '),
    };
    static const QStringList mono = {
        QStringLiteral("couriernew"), QStringLiteral("courier"), QStringLiteral("fixedsys"),
        QStringLiteral("terminal"), QStringLiteral("monospace"), QStringLiteral("mono"),
        QString::fromLatin1(kMonoFamily).toLower().remove(u' '),
    };
    if (sans.contains(k))
        return family(kSans);
    if (mono.contains(k))
        return family(kMono);
    // 宋体, 新宋体, 楷体, 仿宋, Times New Roman and everything else.
    return family(kSerif);
}

bool printsBold(const QString& name)
{
    const QString k = key(name);
    return k == QStringLiteral("黑体") || k == QStringLiteral("simhei");
}

QFont printFont(const QString& name, double points, bool bold, bool italic)
{
    QFont f(printFamily(name));
    // Qt takes no point size of zero or less, so such a size prints at 9 points.
    f.setPointSizeF(points > 0 ? points : 9);
    f.setBold(bold || printsBold(name));
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferOutline);
    // Unhinted outlines scale evenly, so measurements at one resolution hold
    // at every other.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPaintDevice* measureDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // QImage keeps its resolution in whole dots per metre: 1200 / 0.0254 rounds to 47244,
        // which Qt turns back into 1200 dpi.
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

double lineHeightMm(const QFont& font)
{
    const QFontMetricsF fm(font, measureDevice());
    // Device pixels to millimetres: 200 pixels are 200 * 25.4 / 1200, about 4.23 mm.
    return fm.lineSpacing() * 25.4 / kMeasureDpi;
}

double textWidthMm(const QFont& font, const QString& text)
{
    const QFontMetricsF fm(font, measureDevice());
    double width = 0;
    for (const QString& run : drawingRuns(text))
        width += fm.horizontalAdvance(run);
    return width * 25.4 / kMeasureDpi;
}

QStringList drawingRuns(const QString& line)
{
    QStringList runs;
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype start = 0;
    // Runs one past the end so that the last run is closed too: "JC2024A" gives "JC", "2024" and
    // "A", and an empty line gives no runs.
    for (qsizetype i = 1; i <= line.size(); ++i) {
        if (i == line.size() || isDigit(line[i]) != isDigit(line[i - 1])) {
            runs.append(line.mid(start, i - start));
            start = i;
        }
    }
    return runs;
}

}  // namespace plat::print
