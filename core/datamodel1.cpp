/*
 * Decides which database the program talks to, opens and closes that connection, and asks the
 * operator before rows of certain tables are deleted. connect() has ADOConnection1BeforeConnect
 * fill the settings from the workstation files and then opens the connection with them. ip.txt
 * picks between the embedded database and a server, and db.ini supplies the login for a server
 * only. A folder that takes no files is remembered in m_unwritableFolder, so that the caller can
 * tell this failure from the others.
 */
#include "core/datamodel1.h"

#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/workdir.h"

#include <QFile>
#include <QSettings>
#include <QSysInfo>

Tdm1* dm1 = nullptr;

namespace {


// Makes db.ini with the default login when it is missing; it may hold a
// password, so only its owner may read it from the moment it is made.
void ensureIniFile(const QString& path)
{
    if (QFile::exists(path))
        return;
    {
        QFile f(path);
        // NewOnly makes the open fail if another process has made the file since the check above,
        // so a login already stored is not overwritten. The failure is silent: the reader of the
        // settings has defaults of its own.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        const QByteArray text =
            "; Login of the database server, used when ip.txt names a server.\n"
            "[server]\n"
            "user=dunov\n"
            "password=\n"
            "database=dunov\n"
            "workstation=" +
            QSysInfo::machineHostName().toUtf8() + "\nconnect_timeout=5\n";
        f.write(text);
    }
}

}  // namespace

Tdm1::Tdm1(const QString& connectionName) : ADOConnection1(connectionName) {}

Tdm1::~Tdm1() { disconnect(); }

QString Tdm1::ipFileName() { return QStringLiteral("ip.txt"); }

QString Tdm1::iniFileName() { return QStringLiteral("db.ini"); }

// On false *settings must not be used: it may be untouched or half filled, as with a bad port,
// where the backend is already set but the host is not.
bool Tdm1::ADOConnection1BeforeConnect(plat::ConnectionSettings* settings, QString* error)
{
    // Cleared on each call, so that a folder refused in an earlier attempt is not blamed for a
    // later failure of another kind.
    m_unwritableFolder.clear();
    // The working directory must take files: ip.txt made there, or the
    // embedded database with its journal and lock files.
    const auto folderRefuses = [&](const QString& what) {
        if (plat::canWriteIn(plat::workDir()))
            return false;
        m_unwritableFolder = plat::workDir();
        if (error)
            *error = QStringLiteral("cannot make files in the working directory %1 (%2)").arg(m_unwritableFolder, what);
        return true;
    };
    const QString ipPath = plat::workFile(ipFileName());
    QString server;
    if (QFile::exists(ipPath)) {
        if (!plat::readFirstLine(ipPath, &server)) {
            if (error)
                *error = QStringLiteral("cannot read %1").arg(ipPath);
            return false;
        }
    } else {
        server = QStringLiteral(".");
        // Tested before the write, so that an unwritable folder is reported as such and not as a
        // plain write error on ip.txt.
        if (folderRefuses(ipFileName()))
            return false;
        if (!plat::writeLines(ipPath, {server})) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(ipPath);
            return false;
        }
    }
    server = server.trimmed();
    // A db.ini of an older version, or copied in, that others could read.
    const QString iniPath = plat::workFile(iniFileName());
    QString tightening;
    // A failure here is only logged; the connection goes on.
    if (!plat::keepOwnerOnly(iniPath, &tightening))
        qWarning("%s", qPrintable(tightening));

    *settings = plat::ConnectionSettings();
    // The embedded database needs no login, so this branch returns before db.ini is made or read.
    if (server.isEmpty() || server == u".") {
        if (folderRefuses(QStringLiteral("the embedded database")))
            return false;
        settings->backend = plat::Backend::Sqlite;
        settings->sqliteFile = plat::workFile(QStringLiteral("dunov.db"));
        return true;
    }

    settings->backend = plat::Backend::Postgres;
    QString host = server;
    int port = 5432;
    const int colon = server.lastIndexOf(u':');
    // One colon, not in first place, splits host and port: srv:5433 gives srv and 5433. A bare
    // IPv6 address has several colons, so it is taken whole as the host with port 5432.
    if (colon > 0 && server.count(u':') == 1) {
        bool ok = false;
        const int p = server.mid(colon + 1).toInt(&ok);
        if (!ok || p <= 0 || p > 65535) {
            if (error)
                *error = QStringLiteral("bad port in %1: %2").arg(ipPath, server);
            return false;
        }
        host = server.left(colon);
        port = p;
    } else if (server.startsWith(u'[') && server.contains(QStringLiteral("]:"))) {
        // In [::1]:5433 the closing pair stands at index 4, so the host is the 3 characters from
        // index 1, ::1, without its brackets.
        const int close = server.indexOf(QStringLiteral("]:"));
        host = server.mid(1, close - 1);
        port = server.mid(close + 2).toInt();
    }
    settings->host = host;
    settings->port = port;

    ensureIniFile(iniPath);
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("server"));
    settings->user = ini.value(QStringLiteral("user"), QStringLiteral("dunov")).toString();
    settings->password = ini.value(QStringLiteral("password")).toString();
    settings->database = ini.value(QStringLiteral("database"), QStringLiteral("dunov")).toString();
    settings->workstation = ini.value(QStringLiteral("workstation"), QSysInfo::machineHostName()).toString();
    // Held to 1 to 60 seconds: 0 becomes 1, 300 becomes 60, and a text that is no number reads as
    // 0 and so becomes 1.
    settings->connectTimeoutSeconds = qBound(1, ini.value(QStringLiteral("connect_timeout"), 5).toInt(), 60);
    ini.endGroup();
    return true;
}

bool Tdm1::connect(QString* error)
{
    if (ADOConnection1.isOpen())
        return true;
    plat::ConnectionSettings s;
    QString e;
    if (!ADOConnection1BeforeConnect(&s, &e)) {
        if (error)
            *error = e;
        return false;
    }
    if (!ADOConnection1.open(s)) {
        if (error)
            *error = ADOConnection1.lastError();
        return false;
    }
    return true;
}

void Tdm1::disconnect() { ADOConnection1.close(); }

bool Tdm1::asksBeforeDelete(const QString& table)
{
    // The names must be in lower case here, because the argument is lowered before the search: CK
    // finds ck.
    static const QStringList asking = {QStringLiteral("rmb"), QStringLiteral("base"), QStringLiteral("sfk"),
                                       QStringLiteral("base1"), QStringLiteral("ck"), QStringLiteral("units")};
    return asking.contains(table.toLower());
}

bool Tdm1::beforeDelete(const QString& table)
{
    if (!asksBeforeDelete(table))
        return true;
    return msg::askDelete();
}

bool Tdm1::rmbADOTableBeforeDelete() { return beforeDelete(QStringLiteral("rmb")); }
bool Tdm1::baseADOTableBeforeDelete() { return beforeDelete(QStringLiteral("base")); }
bool Tdm1::sfkADOTableBeforeDelete() { return beforeDelete(QStringLiteral("sfk")); }
bool Tdm1::base1ADOTableBeforeDelete() { return beforeDelete(QStringLiteral("base1")); }
bool Tdm1::ckADOTableBeforeDelete() { return beforeDelete(QStringLiteral("ck")); }
bool Tdm1::unitsADOTableBeforeDelete() { return beforeDelete(QStringLiteral("units")); }
