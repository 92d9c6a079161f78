#pragma once
// The data module: the program's one database connection, found through the
// workstation files ip.txt and db.ini, and the delete confirmations of the
// tables edited in grids.

#include "platform/sqldb.h"

#include <QString>

class Tdm1 {
public:
    // Each data module needs its own connection name (one per thread).
    explicit Tdm1(const QString& connectionName = QStringLiteral("ADOConnection1"));
    ~Tdm1();

    // The connection.  Closed until connect() opens it.
    plat::Db ADOConnection1;

    // Works out where to connect: reads the first line of ip.txt (creating
    // the file with "." when it is missing) and the login of db.ini
    // (created, readable by its owner only, when missing).  "." or an empty
    // line means the embedded database dunov.db in the working directory;
    // anything else is a PostgreSQL server, "host" or "host:port".
    // False when ip.txt exists but cannot be read, and when the working
    // directory cannot be written while ip.txt is to be made there or the
    // embedded database lives there (unwritableFolder() names it then).
    bool ADOConnection1BeforeConnect(plat::ConnectionSettings* settings, QString* error);

    // Opens the connection (a no-op when it is open).  On failure *error
    // says why and the connection stays closed.
    bool connect(QString* error = nullptr);
    // The working directory when the last connect failed because files
    // cannot be made there; empty otherwise.
    QString unwritableFolder() const { return m_unwritableFolder; }
    void disconnect();
    bool connected() const { return ADOConnection1.isOpen(); }

    // Asked before a row is deleted from a table that an editor shows in a
    // grid.  True: the delete goes ahead.  The currency, option-list,
    // payment-method, weight-bill option, warehouse and unit tables ask the
    // operator "确定要删除吗?" first; other tables ask nothing.
    bool beforeDelete(const QString& table);
    static bool asksBeforeDelete(const QString& table);

    bool rmbADOTableBeforeDelete();
    bool baseADOTableBeforeDelete();
    bool sfkADOTableBeforeDelete();
    bool base1ADOTableBeforeDelete();
    bool ckADOTableBeforeDelete();
    bool unitsADOTableBeforeDelete();

    static QString ipFileName();   // "ip.txt"
    static QString iniFileName();  // "db.ini"

private:
    QString m_unwritableFolder;
};

// The program's data module (one instance, made at start-up).
extern Tdm1* dm1;
