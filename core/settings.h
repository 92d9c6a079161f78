#pragma once
// Installation settings: program.ini in the working folder.  Every value has
// a neutral default, so the file may be missing.
//
//   [display]  title, signer, footer
//   [about]    version, credit, phone, email, chat, web
//   [login]    default_company, superuser_password
//   [backup]   folder

#include <QString>

namespace settings {

QString value(const QString& key, const QString& fallback = QString());

QString productTitle();      // caption of the main menu and suffix of form captions
QString signerText();        // signer label of bill and query forms
QString footerText();        // footer of printouts
QString version();
QString credit();
QString phone();
QString email();
QString chat();
QString web();
QString defaultCompany();    // the company name of a new installation
QString superuserInitialPassword();  // empty unless set
QString backupFolder();      // the exit backup's folder (absolute)

}  // namespace settings
