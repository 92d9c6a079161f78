#pragma once
// Why a file, or the database, could not be written: the cause in the words
// the operator reads ("磁盘空间不足", "没有写入权限" …), one mapping for every
// road that writes.  The system's and the engine's own words go to the log;
// a message box shows the cause beside the file the operator chose or the
// working folder.

#include <QString>

class QFileDevice;

namespace plat {

class Db;

// The cause of a failed file call by the system's error number (errno).
// `writing`: the call made or wrote a file ("没有写入权限" for a refused
// access), else it read one ("没有读取权限").  Never empty: a number not
// in the mapping is "文件读写出错".  A name that is not there (ENOENT) is
// "文件不存在" to a read and "文件夹不存在" to a write.
QString systemCause(int error, bool writing = true);

// The cause of a failed call of `file`, looked at right after the call:
// `error` is errno as the call left it (0 when not known: then the device's
// own kind of error decides).
QString fileCause(const QFileDevice& file, int error, bool writing = true);

// The cause a client tool's message names ("No space left on device" and
// the like, the system's words in the C locale); empty when it names none.
QString toolCause(const QString& message);

// The cause of the database's last failure when it lies outside the data:
// a full disk or database, the server short of memory or connections, a
// disk that could not be read or written, a database file that could not
// be opened or written.  Empty for any other failure.
QString dbCause(const Db& db);

// "<lead> <path>: <cause>", the path as the system writes it: a file or
// folder the operator chose, or the working folder, and why it failed.
// Without a lead, "<path>: <cause>".
QString fileReason(const QString& lead, const QString& path, const QString& cause);

// Why a file of a SQLite database the program holds open
// (plat::isOpenDatabaseFile) is neither read nor written beside SQLite:
// "这是正在使用的数据库".
QString databaseInUse();

// The cause of a call of `file` that has just failed (errno is read first:
// call it right after the failing call); the system's words go to the log.
QString failedCause(const QFileDevice& file, bool writing = true);

// The reason of a call of `file` that has just failed (errno is read first:
// call it right after the failing call): fileReason(lead, path, fileCause),
// `path` the file the operator knows (the device's own may be a temporary
// one beside it).  The system's words go to the log.
QString fileFailure(const QFileDevice& file, const QString& lead, const QString& path, bool writing = true);

}  // namespace plat
