#pragma once
// The engines a benchmark runs on: SQLite in a temporary working folder, and
// PostgreSQL in a database of its own on the throw-away server that
// bench/run.sh starts (JXC_PG_CONN names its file), dropped afterwards.
//
//   bench::onEngine(plat::Backend::Postgres, "bench", [&](Tdm1& dm) { ... });

#include "core/datamodel1.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace bench {

inline plat::ConnectionSettings serverSettings(const QSettings& pg)
{
    plat::ConnectionSettings s;
    s.backend = plat::Backend::Postgres;
    s.host = pg.value(QStringLiteral("pg/host")).toString();
    s.port = pg.value(QStringLiteral("pg/port")).toInt();
    s.user = pg.value(QStringLiteral("pg/user")).toString();
    s.password = pg.value(QStringLiteral("pg/password")).toString();
    s.database = QStringLiteral("postgres");
    return s;
}

// SQLite, and PostgreSQL when the server's file is named.
inline QList<plat::Backend> engines()
{
    QList<plat::Backend> e = {plat::Backend::Sqlite};
    if (!qEnvironmentVariable("JXC_PG_CONN").isEmpty())
        e << plat::Backend::Postgres;
    return e;
}

// Connects the data module to a fresh database on the engine and runs the
// measurement on it; false when either failed.
inline bool onEngine(plat::Backend backend, const QString& name, const std::function<bool(Tdm1&)>& measure)
{
    QTemporaryDir dir;
    plat::setWorkDir(dir.path());
    QString pgDatabase;
    QSettings pg(qEnvironmentVariable("JXC_PG_CONN"), QSettings::IniFormat);
    if (backend == plat::Backend::Postgres) {
        pgDatabase = QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
        plat::Db admin(QStringLiteral("admin"));
        const plat::ConnectionSettings s = serverSettings(pg);
        if (!admin.open(s) || !admin.exec(QStringLiteral("create database %1").arg(pgDatabase))) {
            fprintf(stderr, "cannot make the database: %s\n", qPrintable(admin.lastError()));
            return false;
        }
        plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("%1:%2").arg(s.host).arg(s.port)});
        plat::writeLines(plat::workFile(QStringLiteral("db.ini")),
                         {QStringLiteral("[server]"), QStringLiteral("user=") + s.user, QStringLiteral("password=") + s.password,
                          QStringLiteral("database=") + pgDatabase});
    } else {
        plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral(".")});
    }
    bool ok = false;
    {
        Tdm1 dm(name);
        QString error;
        if (dm.connect(&error))
            ok = measure(dm);
        else
            fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
    }
    if (!pgDatabase.isEmpty()) {
        plat::Db admin(QStringLiteral("admin2"));
        if (admin.open(serverSettings(pg)))
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(pgDatabase));
    }
    return ok;
}

}  // namespace bench
