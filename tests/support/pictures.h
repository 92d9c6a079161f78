#pragma once
// Pictures of windows and printed pages a test has made, kept for a person
// to look at when JXC_TEST_PICTURES names a folder; otherwise dropped.  The
// file name carries the engine so the two runs of a test do not meet.

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace ptest {

inline bool keepPicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("JXC_TEST_PICTURES");
    if (folder.isEmpty())
        return !image.isNull();
    return QDir().mkpath(folder) && image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline bool keepPicture(const QPixmap& pixmap, const QString& name) { return keepPicture(pixmap.toImage(), name); }

// The folder for the files a test always leaves to be looked at (a printout
// as PDF, a picture of the menu): the build folder of the test, which the
// test's environment names in JXC_TEST_OUTPUT; else the working folder.
inline QString outputFolder()
{
    const QString folder = qEnvironmentVariable("JXC_TEST_OUTPUT");
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

}  // namespace ptest
