#include "core/backup.h"

#include "core/child_process.h"
#include "core/datamodel1.h"
#include "platform/file_cause.h"
#include "platform/sessions.h"
#include "platform/workdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sodium.h>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace backup {

QString fileName(const QDate& day)
{
    return QStringLiteral("dunov%1%2").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
}

namespace {

const QString kNotWritten = QStringLiteral("不能写入备份文件");

// What the reasons of a copy's failures name: the file the operator knows
// ("<lead> <file>: <cause>"), or, for a copy whose name is the program's
// own, the folder it goes in ("文件夹 <folder>: <cause>").  Never the
// temporary file beside it.
struct Named {
    QString target;
    bool folder = false;

    QString reason(const QString& lead, const QString& cause) const
    {
        return folder ? plat::fileReason(QStringLiteral("文件夹"), QFileInfo(target).absolutePath(), cause)
                      : plat::fileReason(lead, target, cause);
    }
    // A call of `f` has just failed (errno is read first).
    QString failure(const QFileDevice& f, const QString& lead) const { return reason(lead, plat::failedCause(f)); }
};

// `target`: the backup as the reasons name it (pg_dump writes beside it).
bool dumpPostgres(const plat::ConnectionSettings& s, const QString& written, const Named& target, QString* error)
{
    const QString pgDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (pgDump.isEmpty()) {
        *error = QStringLiteral("找不到 pg_dump,请安装 postgresql-client");
        return false;
    }
    QProcess p;
    child::start(p, pgDump,
                 {child::serverArgument(s), QStringLiteral("--no-password"), QStringLiteral("--format=custom"),
                  // The sessions restores ended belong to the server, not to a copy.
                  QStringLiteral("--exclude-table=") + plat::endedSessionsTable(), QStringLiteral("--file=") + written},
                 &s);
    if (!p.waitForStarted(10000)) {
        qWarning().noquote() << "pg_dump:" << p.errorString();
        *error = QStringLiteral("pg_dump 未能启动");
        return false;
    }
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The tool's words go to the log; the operator reads the cause when
        // they name one (a full disk, a folder not writable).
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        qWarning().noquote() << "pg_dump:" << said;
        const QString cause = plat::toolCause(said);
        *error = cause.isEmpty() ? QStringLiteral("pg_dump 出错") : target.reason(kNotWritten, cause);
        return false;
    }
    return true;
}

constexpr char kMark[] = "JXCBKSUM";
constexpr qsizetype kMarkSize = 8;
constexpr quint32 kSealVersion = 1;
constexpr qsizetype kHashSize = crypto_generichash_BYTES;  // 32
constexpr qsizetype kSealSize = kHashSize + 8 + 4 + kMarkSize;
constexpr qint64 kBlock = 1 << 20;

bool sodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Reading or writing `f` has just failed.
QString readFailed(const QFile& f) { return plat::fileFailure(f, QStringLiteral("不能读取文件"), f.fileName(), false); }
QString writeFailed(const QFile& f) { return plat::fileFailure(f, QStringLiteral("不能写入文件"), f.fileName()); }

// Appends the seal of the file's content to it; `target` names it to the
// operator.
bool seal(const QString& path, const Named& target, QString* error)
{
    if (!sodiumReady()) {
        *error = QStringLiteral("libsodium 未能初始化");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = target.failure(f, kNotWritten);
        return false;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kHashSize);
    qint64 length = 0;
    while (!f.atEnd()) {
        const QByteArray block = f.read(kBlock);
        if (block.isEmpty()) {
            *error = target.failure(f, kNotWritten);
            return false;
        }
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.constData()), quint64(block.size()));
        length += block.size();
    }
    QByteArray trailer(kSealSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(trailer.data());
    crypto_generichash_final(&state, out, kHashSize);
    qToLittleEndian<quint64>(quint64(length), out + kHashSize);
    qToLittleEndian<quint32>(kSealVersion, out + kHashSize + 8);
    memcpy(out + kHashSize + 12, kMark, kMarkSize);
    if (!f.seek(length) || f.write(trailer) != trailer.size() || !f.flush()) {
        *error = target.failure(f, kNotWritten);
        return false;
    }
    return true;
}

bool writeCopy(Tdm1& dm, const Named& named, QString* error)
{
    const QString& target = named.target;
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    plat::Db& db = dm.ADOConnection1;
    if (!db.isOpen() && !dm.connect(error))
        return false;
    // The copy holds the whole business and the password hashes: the file
    // is readable by its owner only before a byte is written into it (VACUUM
    // INTO and pg_dump both write into an existing empty file and keep its
    // permissions).  Every backup file starts here.
    // Every reason names what `named` says, never the temporary file.
    if (!plat::createOwnerOnly(temporary, error)) {
        *error = named.reason(QStringLiteral("不能建立备份文件"), *error);
        return false;
    }
    bool ok;
    if (db.backend() == plat::Backend::Sqlite) {
        ok = db.exec(QStringLiteral("VACUUM INTO ?"), {temporary});
        if (!ok) {
            // SQLite's words and the statement go to the log.
            qWarning().noquote() << "backup:" << db.lastError();
            const QString cause = plat::dbCause(db);
            *error = named.reason(kNotWritten, cause.isEmpty() ? QStringLiteral("数据库出错") : cause);
        }
    } else {
        ok = dumpPostgres(db.settings(), temporary, named, error);
    }
    if (ok)
        ok = seal(temporary, named, error);
    if (!ok) {
        QFile::remove(temporary);
        return false;
    }
    // An earlier file of that name is replaced, in one step, only by a complete one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = named.reason(kNotWritten, plat::systemCause(errno));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

}  // namespace

bool writeCopy(Tdm1& dm, const QString& target, QString* error) { return writeCopy(dm, Named{target}, error); }

namespace {

// Makes the backup folder when missing; false with the reason.
bool makeFolder(const QString& folder, QString* error)
{
    if (QDir().mkpath(folder))
        return true;
    *error = plat::fileReason(QStringLiteral("不能建立文件夹"), folder, plat::systemCause(errno));
    return false;
}

}  // namespace

bool backup2(Tdm1& dm, const QString& folder, const QDate& day, QString* path, QString* error)
{
    if (!makeFolder(folder, error))
        return false;
    const QString final = QDir(folder).absoluteFilePath(fileName(day));
    if (!writeCopy(dm, final, error))
        return false;
    if (path)
        *path = final;
    return true;
}

QString safetyName(const QDateTime& at, const QString& purpose)
{
    return QStringLiteral("dunov") + at.toString(QStringLiteral("yyyyMMdd-HHmmss")) + purpose;
}

bool safetyCopy(Tdm1& dm, const QString& folder, const QString& purpose, QString* path, QString* error)
{
    if (!makeFolder(folder, error))
        return false;
    const QDir dir(folder);
    const QString base = dir.absoluteFilePath(safetyName(QDateTime::currentDateTime(), purpose));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    // The copy's name is the program's own: a failure names its folder.
    if (!writeCopy(dm, Named{target, true}, error))
        return false;
    if (path)
        *path = target;
    return true;
}

namespace {

// The last kSealSize bytes of the open file when they end in the seal's
// mark; none when they do not.  False when the file could not be read.
bool trailerOf(QFile& in, QByteArray* trailer)
{
    trailer->clear();
    const qint64 size = in.size();
    if (size < kSealSize)
        return true;
    if (!in.seek(size - kSealSize) || (*trailer = in.read(kSealSize)).size() != kSealSize)
        return false;
    if (!trailer->endsWith(QByteArrayView(kMark, kMarkSize)))
        trailer->clear();
    return true;
}

}  // namespace

qint64 contentLength(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    QByteArray trailer;
    if (!trailerOf(in, &trailer))
        return -1;
    if (trailer.isEmpty())
        return in.size();
    const qint64 length = qint64(qFromLittleEndian<quint64>(trailer.constData() + kHashSize));
    return length == in.size() - kSealSize ? length : in.size();
}

bool unseal(const QString& file, const QString& target, Seal* seal, QString* error, const std::function<void(bool sealed)>& meanwhile)
{
    if (!sodiumReady()) {
        *error = QStringLiteral("libsodium 未能初始化");
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = readFailed(in);
        return false;
    }
    // The seal, when the file ends in one.
    const qint64 size = in.size();
    QByteArray trailer;
    if (!trailerOf(in, &trailer) || !in.seek(0)) {
        *error = readFailed(in);
        return false;
    }
    *seal = trailer.isEmpty() ? Seal::Missing : Seal::Sound;
    qint64 length = size;
    if (!trailer.isEmpty()) {
        const auto* t = reinterpret_cast<const unsigned char*>(trailer.constData());
        length = qint64(qFromLittleEndian<quint64>(t + kHashSize));
        if (qFromLittleEndian<quint32>(t + kHashSize + 8) != kSealVersion || length != size - kSealSize) {
            *seal = Seal::Broken;
            return true;
        }
    }
    if (!plat::createOwnerOnly(target, error)) {
        *error = plat::fileReason(QStringLiteral("不能建立文件"), target, *error);
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = writeFailed(out);
        QFile::remove(target);
        return false;
    }
    // The checksum is taken of the copy (what the caller goes on with), on a
    // thread of its own that reads it as far as it is written, and while the
    // caller looks at it.
    struct Progress {
        std::mutex mutex;
        std::condition_variable changed;
        qint64 written = 0;
        bool ended = false;  // written whole, or given up
    } progress;
    const auto advance = [&](qint64 written, bool ended) {
        {
            std::lock_guard lock(progress.mutex);
            progress.written = written;
            progress.ended = ended;
        }
        progress.changed.notify_all();
    };
    bool matches = true;
    QString hashError;
    std::thread hashing;
    if (*seal == Seal::Sound) {
        hashing = std::thread([&] {
            QFile copy(target);
            if (!copy.open(QIODevice::ReadOnly)) {
                hashError = readFailed(copy);
                return;
            }
            crypto_generichash_state state;
            crypto_generichash_init(&state, nullptr, 0, kHashSize);
            QByteArray block(kBlock, Qt::Uninitialized);
            for (qint64 hashed = 0; hashed < length;) {
                qint64 ready = 0;
                {
                    std::unique_lock lock(progress.mutex);
                    progress.changed.wait(lock, [&] { return progress.ended || progress.written > hashed; });
                    if (progress.written <= hashed)
                        return;  // given up
                    ready = progress.written;
                }
                const qint64 n = copy.read(block.data(), std::min(ready - hashed, kBlock));
                if (n <= 0) {
                    hashError = readFailed(copy);
                    return;
                }
                crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.constData()), quint64(n));
                hashed += n;
            }
            unsigned char hash[kHashSize];
            crypto_generichash_final(&state, hash, kHashSize);
            matches = sodium_memcmp(hash, trailer.constData(), kHashSize) == 0;
        });
    }
    const auto giveUp = [&](const QString& why) {
        *error = why;
        advance(0, true);
        if (hashing.joinable())
            hashing.join();
        out.close();
        QFile::remove(target);
        return false;
    };
    // Each block is in the file (flushed) before the checksum reads it.
    for (qint64 left = length, written = 0; left > 0;) {
        const QByteArray block = in.read(std::min(left, kBlock));
        if (block.isEmpty() || out.write(block) != block.size() || !out.flush())
            return giveUp(block.isEmpty() ? readFailed(in) : writeFailed(out));
        left -= block.size();
        written += block.size();
        advance(written, left == 0);
    }
    out.close();
    in.close();
    if (meanwhile)
        meanwhile(*seal == Seal::Sound);
    if (hashing.joinable())
        hashing.join();
    if (!hashError.isEmpty()) {
        *error = hashError;
        QFile::remove(target);
        return false;
    }
    if (!matches) {
        *seal = Seal::Broken;
        QFile::remove(target);
    }
    return true;
}

}  // namespace backup
