#pragma once
// The engines a benchmark runs on: SQLite in a temporary working folder, and
// PostgreSQL in a database of its own on the throw-away server that
// bench/run.sh starts (JXC_PG_CONN names its file), dropped afterwards.
//
//   bench::onEngine(plat::Backend::Postgres, "bench", [&](Tdm1& dm) { ... });

#include "core/datamodel1.h"
#include "platform/memory.h"
#include "platform/sqldb.h"
#include "platform/workdir.h"

#include <QCoreApplication>
#include <QFileInfo>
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

// The C library's allocator as the program sets it; with
// JXC_BENCH_DEFAULT_ALLOCATOR set, as the library leaves it (for
// comparison).  Called first thing in main().
inline void allocatorAsTheProgram()
{
    if (!qEnvironmentVariableIsSet("JXC_BENCH_DEFAULT_ALLOCATOR"))
        plat::giveBackLargeBlocks();
}

// SQLite, and PostgreSQL when the server's file is named; JXC_BENCH_ENGINE
// (sqlite or postgres) keeps one of them.
inline QList<plat::Backend> engines()
{
    const QString only = qEnvironmentVariable("JXC_BENCH_ENGINE");
    QList<plat::Backend> e;
    if (only.isEmpty() || only == QStringLiteral("sqlite"))
        e << plat::Backend::Sqlite;
    if (!qEnvironmentVariable("JXC_PG_CONN").isEmpty() && (only.isEmpty() || only == QStringLiteral("postgres")))
        e << plat::Backend::Postgres;
    return e;
}

// JXC_BENCH_REUSE names a database kept by JXC_BENCH_KEEP (on the server
// its name, for SQLite its working folder): the measurements run on it
// again without writing the data anew.
inline QString reusedDatabase() { return qEnvironmentVariable("JXC_BENCH_REUSE"); }

// Whether the engine measures a kept database again.
inline bool reusing(plat::Backend backend)
{
    const QString reused = reusedDatabase();
    if (reused.isEmpty())
        return false;
    return QFileInfo(reused).isDir() == (backend == plat::Backend::Sqlite);
}

// A fresh database on the engine for as long as this lives: a temporary
// working folder whose ip.txt (and db.ini) point the program at a new SQLite
// file, or at a new database on the throw-away PostgreSQL server, dropped
// again when this goes away.
class Database {
public:
    explicit Database(plat::Backend backend, const QString& name)
        : m_pg(qEnvironmentVariable("JXC_PG_CONN"), QSettings::IniFormat)
    {
        if (backend == plat::Backend::Sqlite && reusing(backend)) {
            plat::setWorkDir(reusedDatabase());
        } else {
            plat::setWorkDir(m_dir.path());
            // JXC_BENCH_KEEP keeps SQLite's folder for a look afterwards.
            if (backend == plat::Backend::Sqlite && !qEnvironmentVariable("JXC_BENCH_KEEP").isEmpty()) {
                m_dir.setAutoRemove(false);
                fprintf(stderr, "keeping the folder %s\n", qPrintable(m_dir.path()));
            }
        }
        if (backend == plat::Backend::Postgres) {
            m_reused = reusing(backend);
            m_pgDatabase = m_reused ? reusedDatabase() : QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
            plat::Db admin(QStringLiteral("admin"));
            const plat::ConnectionSettings s = serverSettings(m_pg);
            if (!admin.open(s) || (!m_reused && !admin.exec(QStringLiteral("create database %1").arg(m_pgDatabase)))) {
                fprintf(stderr, "cannot make the database: %s\n", qPrintable(admin.lastError()));
                m_pgDatabase.clear();
                return;
            }
            plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("%1:%2").arg(s.host).arg(s.port)});
            plat::writeLines(plat::workFile(QStringLiteral("db.ini")),
                             {QStringLiteral("[server]"), QStringLiteral("user=") + s.user, QStringLiteral("password=") + s.password,
                              QStringLiteral("database=") + m_pgDatabase});
        } else {
            plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral(".")});
        }
        m_ok = true;
    }
    ~Database()
    {
        if (m_pgDatabase.isEmpty())
            return;
        // JXC_BENCH_KEEP keeps the server's database for a look afterwards.
        if (m_reused || !qEnvironmentVariable("JXC_BENCH_KEEP").isEmpty()) {
            fprintf(stderr, "kept the database %s\n", qPrintable(m_pgDatabase));
            return;
        }
        plat::Db admin(QStringLiteral("admin2"));
        if (admin.open(serverSettings(m_pg)))
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgDatabase));
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    QSettings m_pg;
    QString m_pgDatabase;
    bool m_reused = false;
    bool m_ok = false;
};

// Connects the data module to a fresh database on the engine and runs the
// measurement on it; false when either failed.
inline bool onEngine(plat::Backend backend, const QString& name, const std::function<bool(Tdm1&)>& measure)
{
    Database database(backend, name);
    if (!database.ok())
        return false;
    Tdm1 dm(name);
    QString error;
    if (!dm.connect(&error)) {
        fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
        return false;
    }
    return measure(dm);
}

}  // namespace bench
