#include "core/backup.h"

#include "core/child_process.h"
#include "core/datamodel1.h"
#include "platform/sessions.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace backup {

QString fileName(const QDate& day)
{
    return QStringLiteral("dunov%1%2").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
}

namespace {

bool dumpPostgres(const plat::ConnectionSettings& s, const QString& target, QString* error)
{
    const QString pgDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (pgDump.isEmpty()) {
        *error = QStringLiteral("pg_dump is not installed (package postgresql-client)");
        return false;
    }
    QProcess p;
    child::start(p, pgDump,
                 {QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port), QStringLiteral("--username"), s.user,
                  QStringLiteral("--no-password"), QStringLiteral("--format=custom"),
                  // The sessions restores ended belong to the server, not to a copy.
                  QStringLiteral("--exclude-table=") + plat::endedSessionsTable(), QStringLiteral("--file"), target, s.database},
                 &s);
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("pg_dump did not start: %1").arg(p.errorString());
        return false;
    }
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("pg_dump failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

}  // namespace

bool writeCopy(Tdm1& dm, const QString& target, QString* error)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    plat::Db& db = dm.ADOConnection1;
    if (!db.isOpen() && !dm.connect(error))
        return false;
    // The copy holds the whole business and the password hashes: the file
    // is readable by its owner only before a byte is written into it (VACUUM
    // INTO and pg_dump both write into an existing empty file and keep its
    // permissions).  Every backup file starts here.
    if (!plat::createOwnerOnly(temporary, error))
        return false;
    bool ok;
    if (db.backend() == plat::Backend::Sqlite) {
        ok = db.exec(QStringLiteral("VACUUM INTO ?"), {temporary});
        if (!ok)
            *error = db.lastError();
    } else {
        ok = dumpPostgres(db.settings(), temporary, error);
    }
    if (!ok) {
        QFile::remove(temporary);
        return false;
    }
    // An earlier file of that name is replaced, in one step, only by a complete one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(temporary, target);
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool backup2(Tdm1& dm, const QString& folder, const QDate& day, QString* path, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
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
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    const QDir dir(folder);
    const QString base = dir.absoluteFilePath(safetyName(QDateTime::currentDateTime(), purpose));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    if (!writeCopy(dm, target, error))
        return false;
    if (path)
        *path = target;
    return true;
}

}  // namespace backup
