#include "platform/file_cause.h"

#include "platform/sqldb.h"

#include <QDebug>
#include <QDir>
#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace plat {

namespace {

const QString kFull = QStringLiteral("磁盘空间不足");

struct SystemCause {
    int error;
    const char* text;  // UTF-8
};

// The causes an operator can act on; the access refused is told apart from
// reading and writing below.
constexpr SystemCause kCauses[] = {
    {ENOSPC, "磁盘空间不足"},
    {EDQUOT, "磁盘空间不足(超出磁盘配额)"},
    {EFBIG, "文件超出磁盘或系统允许的大小"},
    {EROFS, "磁盘是只读的"},
    {ENOTDIR, "路径中有一项不是文件夹"},
    {EISDIR, "这是一个文件夹"},
    {EEXIST, "已有同名的文件"},
    {ENAMETOOLONG, "文件名太长"},
    {EIO, "磁盘读写出错"},
    {EMFILE, "打开的文件太多"},
    {ENFILE, "打开的文件太多"},
    {ENOMEM, "内存不足"},
    {EBUSY, "文件正在使用"},
    {ETXTBSY, "文件正在使用"},
};

QString accessRefused(bool writing) { return writing ? QStringLiteral("没有写入权限") : QStringLiteral("没有读取权限"); }

// A name that is not there: a file read is missing; a file written (made
// when missing) has no folder to go in.
QString missing(bool writing) { return writing ? QStringLiteral("文件夹不存在") : QStringLiteral("文件不存在"); }

QString ioFailed() { return QStringLiteral("文件读写出错"); }

}  // namespace

QString systemCause(int error, bool writing)
{
    if (error == EACCES || error == EPERM)
        return accessRefused(writing);
    if (error == ENOENT)
        return missing(writing);
    for (const SystemCause& c : kCauses)
        if (c.error == error)
            return QString::fromUtf8(c.text);
    return ioFailed();
}

QString fileCause(const QFileDevice& file, int error, bool writing)
{
    if (error != 0)
        return systemCause(error, writing);
    switch (file.error()) {
    case QFileDevice::ResourceError:  // Qt's word for a write that found no room
        return kFull;
    case QFileDevice::PermissionsError:
        return accessRefused(writing);
    default:
        return ioFailed();
    }
}

QString toolCause(const QString& message)
{
    // The tool's words end in the system's own: strerror's, in the C locale
    // or in this program's (which the tool shares).
    // (Not ENOENT: a socket that is missing says so too.)
    const int errors[] = {EACCES, EPERM, ENOSPC, EDQUOT, EFBIG, EROFS, ENOTDIR, EISDIR, EIO};
    for (int e : errors) {
        const char* plain = strerrordesc_np(e);
        const QString local = QString::fromLocal8Bit(std::strerror(e));
        if ((plain && message.contains(QLatin1String(plain))) || (!local.isEmpty() && message.contains(local)))
            return systemCause(e);
    }
    return {};
}

QString dbCause(const Db& db)
{
    const QString code = db.lastErrorCode();
    if (db.backend() == Backend::Postgres) {
        if (code == u"53100")
            return kFull;
        if (code == u"53200")
            return QStringLiteral("数据库服务器内存不足");
        if (code == u"53300")
            return QStringLiteral("数据库服务器的连接已满");
        if (code.startsWith(QStringLiteral("53")))
            return QStringLiteral("数据库服务器资源不足");
        if (code == u"58030")  // io_error
            return QStringLiteral("数据库服务器磁盘读写出错");
        return {};
    }
    bool number = false;
    const int c = code.toInt(&number);
    if (!number)
        return {};
    const int system = db.lastSystemError();
    switch (c & 0xff) {
    case 13:  // SQLITE_FULL
        return kFull;
    case 7:  // SQLITE_NOMEM
        return systemCause(ENOMEM);
    case 8:  // SQLITE_READONLY
        return accessRefused(true);
    case 10:  // SQLITE_IOERR
        return system != 0 ? systemCause(system) : systemCause(EIO);
    case 14:  // SQLITE_CANTOPEN
        return system != 0 ? systemCause(system) : QStringLiteral("不能打开数据库文件");
    default:
        return {};
    }
}

QString fileReason(const QString& lead, const QString& path, const QString& cause)
{
    const QString named = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), cause);
    return lead.isEmpty() ? named : lead + u' ' + named;
}

QString databaseInUse() { return QStringLiteral("这是正在使用的数据库"); }

QString failedCause(const QFileDevice& file, bool writing)
{
    const int error = errno;
    qWarning().noquote() << file.fileName() << ":" << file.errorString() << "errno" << error;
    return fileCause(file, error, writing);
}

QString fileFailure(const QFileDevice& file, const QString& lead, const QString& path, bool writing)
{
    return fileReason(lead, path, failedCause(file, writing));
}

}  // namespace plat
