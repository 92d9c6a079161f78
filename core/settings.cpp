/*
 * Reads installation settings from program.ini, each getter handing its key and default to
 * value(), which builds a new QSettings per call, so no state is kept here between calls.
 */
#include "core/settings.h"

#include "platform/workdir.h"

#include <QDir>
#include <QSettings>

namespace settings {

QString value(const QString& key, const QString& fallback)
{
    QSettings ini(plat::workFile(QStringLiteral("program.ini")), QSettings::IniFormat);
    // The fallback stands in only for a missing key: a key present with nothing after "=" gives an
    // empty text.
    return ini.value(key, fallback).toString();
}

QString productTitle() { return value(QStringLiteral("display/title"), QStringLiteral("进销存管理系统")); }
QString signerText() { return value(QStringLiteral("display/signer"), QStringLiteral("审核:            制单:")); }
// Without its own key the footer follows display/title, and that key's default in turn.
QString footerText() { return value(QStringLiteral("display/footer"), productTitle()); }
QString version() { return value(QStringLiteral("about/version"), QStringLiteral("版本 1.0")); }
QString credit() { return value(QStringLiteral("about/credit"), QString()); }
QString phone() { return value(QStringLiteral("about/phone"), QString()); }
QString email() { return value(QStringLiteral("about/email"), QString()); }
QString chat() { return value(QStringLiteral("about/chat"), QString()); }
QString web() { return value(QStringLiteral("about/web"), QString()); }
QString defaultCompany() { return value(QStringLiteral("login/default_company"), QStringLiteral("本公司")); }
QString superuserInitialPassword() { return value(QStringLiteral("login/superuser_password"), QString()); }

QString backupFolder()
{
    const QString folder = value(QStringLiteral("backup/folder"), QStringLiteral("database2"));
    // A relative folder is taken from the working folder, not the process's current directory; an
    // absolute one is kept as given.
    return QDir(plat::workDir()).absoluteFilePath(folder);
}

}  // namespace settings
