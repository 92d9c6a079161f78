#pragma once
// Workstations sharing one PostgreSQL database, and a restore among them.
//
// A restore first ends every other session on the database, so that nothing
// is saved while it copies and replaces the data, and keeps the program's
// workstations out until it is done: each connection of the program holds a
// shared lock of its own kind for as long as it is open, and the restore
// takes that lock alone.  A workstation that connects meanwhile waits at its
// connect (bounded) and then works on the restored data.
//
// Before it ends them, the restore writes down the sessions it ends (process
// and start, in the small table ended_sessions, which belongs to no backup).
// A workstation whose session is gone finds out at its next statement: the
// statement fails, the connection asks the server on a fresh connection
// whether its session was one of those, and tells the program once, through
// the handler below, why its session ended.  Nothing is retried.
//
// A session lost otherwise (the server restarted, the network broke, an
// administrator ended it) is made again when the operator goes on: the first
// statement after the program's event loop has turned opens the connection
// anew, with the same settings and workstation name.  A transaction the lost
// session held was rolled back by the server; until its owner ends it, the
// connection refuses statements, so that nothing of it runs on the new
// session.  The statement that failed is not run again.
//
// SQLite serves one machine (the single-instance lock): nothing happens there.

#include <QString>
#include <functional>

namespace plat {

class Db;
struct ConnectionSettings;

enum class SessionEnd {
    None,      // the session is alive
    Restored,  // another workstation restored the database and ended it
    Lost,      // it ended, or the connection broke, for another reason
};

// "数据库已被恢复,请重新登录" for Restored.
QString restoredText();
// "与服务器的连接已断开" for Lost.
QString lostText();
// Whether a connection of the program has lost its session (SessionEnd::Lost)
// and has not been made again yet: a failure is then reported as the lost
// connection, not as a fault of the database.
bool connectionLost();
// Whether a connection of the program has had its session ended by another
// workstation's restore (SessionEnd::Restored) and has not been opened
// again: a failure is then reported as the restore, "数据库已被恢复,请重新登录".
bool sessionRestored();
// A connect that waited in vain for a restore to finish: "数据库正在恢复,请稍后再登录".
QString restoringText();

// The table in which restores write down the sessions they ended; it is
// the server's bookkeeping, not the business: no backup holds it.
QString endedSessionsTable();

// Called once for each connection whose session has ended, on the thread
// that ran the failed statement.  Returns the handler it replaces.
using SessionEndHandler = std::function<void(Db& db, SessionEnd why)>;
SessionEndHandler setSessionEndHandler(SessionEndHandler handler);

// Keeps the other workstations off the database while this connection's
// workstation restores it.  On PostgreSQL it ends every other session on the
// database (the restoring connection stays), and holds the program's
// workstations off until it goes away; connections this program opens in
// the meantime are let in.  A session it may not end (the server refuses:
// another role's, a superuser's), or one that stays or comes back, refuses
// the restore: ok() is false and error() names the workstations; sessions
// already ended stay ended.  On SQLite ok() is true and nothing happens.
class RestoreFence {
public:
    explicit RestoreFence(Db& db);
    ~RestoreFence();
    RestoreFence(const RestoreFence&) = delete;
    RestoreFence& operator=(const RestoreFence&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    bool takeFence();
    void release();

    Db& m_db;
    bool m_ok = false;
    bool m_held = false;
    QString m_key;
    QString m_error;
};

// The connection's side, used by Db only.
namespace session {

// Who this session is on the server: its process and its start.
struct Identity {
    int pid = 0;
    QString started;  // the server's text of the session's start
};

// Opening a PostgreSQL session: waits (bounded) while another workstation
// restores the database, then holds the shared lock that keeps the next
// restore waiting for this session's end, and reads who the session is.
// False with *restoring set when a restore kept it out.
bool admit(Db& db, Identity* identity, bool* restoring);

// Why a PostgreSQL session whose connection broke has ended, asked on a
// connection of its own.
SessionEnd whyEnded(const ConnectionSettings& settings, const Identity& identity, const QString& connectionName);

// Hands an ended session to the program's handler.
void tell(Db& db, SessionEnd why);

// Notes how `db`'s session stands, for connectionLost() and sessionRestored().
void noteEnd(const Db* db, SessionEnd end);

}  // namespace session

}  // namespace plat
