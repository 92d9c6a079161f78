/*
 * Keeps one working directory for the whole process and does small file work on plain paths:
 * cleaning names, resolving paths, reading and writing lines, and restricting rights. The
 * directory sits in one static string that workDir() and setWorkDir() share. Files are read whole
 * and then split, so even the first line alone costs a full read. Failures come back as false,
 * with a text where the function takes one.
 */
#include "platform/workdir.h"

#include "platform/file_cause.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace plat {

namespace {
QString& storedDir()
{
    static QString dir;
    return dir;
}
}  // namespace

QString workDir()
{
    QString& d = storedDir();
    // The current directory is taken on the first call and kept, so a later change of it has no
    // effect here.
    if (d.isEmpty())
        d = QDir::currentPath();
    return d;
}

void setWorkDir(const QString& dir)
{
    QString d = QDir(dir).absolutePath();
    // The size test keeps the root "/" from becoming empty.
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    storedDir() = d;
}

QString workFile(const QString& name) { return workDir() + u'/' + name; }

bool canWriteIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
    return probe.open();
}

QString fileNamePart(const QString& value)
{
    QString part = value;
    for (QChar& c : part)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    // Only leading dots change, and separators are gone by now: "../a.b" became ".._a.b" above and
    // ends as "___a.b".
    for (QChar& c : part) {
        if (c != u'.')
            break;
        c = u'_';
    }
    return part;
}

QString canonicalPath(const QString& path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    if (!c.isEmpty())
        return c;
    const QString folder = fi.absoluteDir().canonicalPath();
    // With the folder missing too, the path is only tidied as text; no link is resolved.
    if (folder.isEmpty())
        return QDir::cleanPath(fi.absoluteFilePath());
    return folder == u"/" ? folder + fi.fileName() : folder + u'/' + fi.fileName();
}

QStringList databaseFiles(const QString& database)
{
    const QString base = canonicalPath(database);
    return {base, base + QStringLiteral("-wal"), base + QStringLiteral("-shm"), base + QStringLiteral("-journal")};
}

bool readLines(const QString& path, QStringList* lines)
{
    lines->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    // readAll() gives what it got before an error, so a part must not pass for the whole file.
    if (f.error() != QFile::NoError)
        return false;
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    *lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and "": the last is no line. An empty file thus gives no
    // lines.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    for (QString& l : *lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return true;
}

bool readFirstLine(const QString& path, QString* line)
{
    QStringList lines;
    if (!readLines(path, &lines))
        return false;
    *line = lines.isEmpty() ? QString() : lines.first();
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile f(path);
    const auto failed = [&] {
        if (error)
            *error = fileFailure(f, QStringLiteral("不能写入文件"), path);
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return failed();
    QByteArray data;
    for (const QString& l : lines) {
        data += l.toUtf8();
        data += '\n';
    }
    // The old file stays until commit(); a failure before that leaves it as it was.
    if (f.write(data) != data.size() || !f.commit())
        return failed();
    return true;
}

bool createOwnerOnly(const QString& path, QString* error)
{
    QFile f(path);
    // O_CREAT | O_EXCL with mode 0600: an existing file is never reused.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Taken at once, before the logging below can change errno.
        const int e = errno;
        qWarning().noquote() << "cannot make" << path << ":" << f.errorString();
        *error = fileCause(f, e);
        return false;
    }
    f.close();
    return true;
}

bool keepOwnerOnly(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return true;  // missing: nothing to tighten
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    // Keeps just the owner's bits: 0644 becomes 0600, 0755 becomes 0700.
    if (::chmod(name.constData(), st.st_mode & S_IRWXU) != 0) {
        *error = QStringLiteral("cannot make %1 readable by its owner only: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

}  // namespace plat
