#pragma once
// Starting the PostgreSQL client tools (pg_dump, pg_restore) as child
// processes of the program.  Every child makes its files readable by this
// user only and is killed when the program dies, so that no pg_dump goes on
// writing a backup nobody waits for, and no pg_restore on reading one.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace plat {
struct ConnectionSettings;
}

namespace child {

// Starts `program` with `arguments` in `process` (waitForStarted is the
// caller's).  With `server`, the child reaches that server: the password
// goes through its environment, never on the command line, and it gives up
// connecting after the program's connect timeout.
void start(QProcess& process, const QString& program, const QStringList& arguments,
           const plat::ConnectionSettings* server = nullptr);

// The one argument that names the server, port, login and database to a
// client tool: "--dbname=" and a connection string whose every value is
// quoted, so that no name from db.ini is read as an option of the tool or
// as a connection string of its own ("-f…", "dbname=…").
QString serverArgument(const plat::ConnectionSettings& server);

}  // namespace child
