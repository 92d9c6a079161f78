#include "core/database.h"

#include "core/datamodel1.h"
#include "core/schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDebug>
#include <QLockFile>
#include <QThread>

#include <memory>

namespace {

// The advisory lock of a database's tables being made or upgraded (a pair
// of keys, apart from the one-key locks that writers of a table take, and
// from ("jxc", 1), which every open connection holds shared against a
// restore: taken alone, that one would wait for every other workstation).
constexpr int kSchemaLockClass = 0x6A7863;  // "jxc"
constexpr int kSchemaLockKey = 2;

// A workstation's turn at making and upgrading the tables.  On PostgreSQL an
// advisory lock of the database, held by the session; on SQLite a lock file
// beside the database file (SQLite's own lock lasts one transaction, and the
// installation and the upgrade are several).  A workstation that ends
// without giving its turn back frees it as its session ends, or, on SQLite,
// as the lock file is found left by a process that has gone.
class SchemaTurn {
public:
    explicit SchemaTurn(plat::Db& db) : m_db(db)
    {
        const QDeadlineTimer deadline{std::chrono::seconds(schemaWaitSeconds())};
        if (db.backend() == plat::Backend::Postgres) {
            // Polled, so that the wait has its own bound, whatever lock
            // timeout the session has.
            for (;;) {
                QVariant got;
                if (!db.scalar(QStringLiteral("select pg_try_advisory_lock(?, ?)"), {kSchemaLockClass, kSchemaLockKey}, &got)) {
                    m_error = db.lastError();
                    return;
                }
                if (got.toBool()) {
                    m_held = true;
                    return;
                }
                if (deadline.hasExpired())
                    break;
                QThread::msleep(100);
            }
        } else {
            m_file = std::make_unique<QLockFile>(db.settings().sqliteFile + QStringLiteral("-schema.lock"));
            // A lock file far older than any upgrade was left by a workstation
            // on another computer that did not end properly.
            m_file->setStaleLockTime(std::chrono::minutes(30));
            if (m_file->tryLock(std::chrono::milliseconds(deadline.remainingTime()))) {
                m_held = true;
                return;
            }
            if (m_file->error() != QLockFile::LockFailedError) {
                m_error = QStringLiteral("cannot make the lock file %1").arg(m_file->fileName());
                return;
            }
        }
        m_error = QStringLiteral("another workstation has been making the tables for more than %1 seconds").arg(schemaWaitSeconds());
    }
    ~SchemaTurn()
    {
        if (!m_held)
            return;
        if (m_file)
            m_file->unlock();
        else if (m_db.isOpen() && !m_db.exec(QStringLiteral("select pg_advisory_unlock(?, ?)"), {kSchemaLockClass, kSchemaLockKey}))
            qWarning().noquote() << "the tables' lock was not given back (it goes with the session):" << m_db.lastError();
    }
    SchemaTurn(const SchemaTurn&) = delete;
    SchemaTurn& operator=(const SchemaTurn&) = delete;

    bool held() const { return m_held; }
    QString error() const { return m_error; }

private:
    plat::Db& m_db;
    std::unique_ptr<QLockFile> m_file;
    bool m_held = false;
    QString m_error;
};

}  // namespace

int schemaWaitSeconds() { return 300; }

QString DatabaseStart::message() const
{
    if (!unwritableFolder.isEmpty())
        return QStringLiteral("工作文件夹 %1 不能写入,本程序的数据库和工作站文件都存放在这里。请在可以写入的文件夹中运行本程序")
            .arg(QDir::toNativeSeparators(unwritableFolder));
    if (!connected)
        return QStringLiteral("请输入正确的服务器ip地址");
    return QStringLiteral("建立数据表失败:\n") + error;
}

DatabaseStart openDatabase(Tdm1& dm, TgrobalsForm& g, const std::function<bool()>& seed)
{
    DatabaseStart r;
    if (!dm.connect(&r.error)) {
        r.unwritableFolder = dm.unwritableFolder();
        return r;
    }
    r.connected = true;
    plat::Db& db = dm.ADOConnection1;
    const SchemaTurn turn(db);
    if (!turn.held()) {
        r.error = turn.error();
        return r;
    }
    const schema::InstallReport inst = schema::install(db);
    if (!inst.ok()) {
        r.error = inst.error;
        return r;
    }
    r.installed = inst.created;
    r.upgrade = g.addfield();
    if (seed && !seed()) {
        r.error = db.lastError();
        if (r.error.isEmpty())
            r.error = QStringLiteral("the first rows could not be written");
    }
    return r;
}
