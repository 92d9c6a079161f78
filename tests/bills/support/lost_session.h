#pragma once
// A bill form's window when the server's session ends under it, or when its
// working table takes no more writes after a save's commit: the message
// boxes answered as they show (their texts kept), the wait until the
// connection is made again, and the trigger that cuts the working table's
// writes.

#include "bills/billform.h"
#include "core/messages.h"
#include "platform/sessions.h"
#include "testdb.h"
#include "waits.h"
#include "window_events.h"

#include <QApplication>
#include <QtTest>

namespace lostsession {

// Every message box answered as it shows, its text kept: "确定要删除吗?" with
// 确定, every other one with Enter.
class Boxes : public EveryBoxAnswered {
public:
    Boxes() : EveryBoxAnswered({msg::confirmDelete()}) {}
    // The boxes that tell of a failure: every box but the questions.
    QStringList failures(const billform::BillForm& f) const
    {
        QStringList out;
        for (const QString& t : texts())
            if (t != msg::confirmDelete() && t != f.config().confirmSave)
                out << t;
        return out;
    }
    // Waits for the first box telling of a failure.
    bool failureShown(const billform::BillForm& f) const
    {
        return QTest::qWaitFor([&] { return !failures(f).isEmpty(); }, testwait::limitMs());
    }
};

// The connection is made again and no box is up.
inline bool settled(TestDb& t)
{
    return QTest::qWaitFor([&] { return t.db().sessionEnd() == plat::SessionEnd::None && !QApplication::activeModalWidget(); },
                           testwait::limitMs());
}

// The working-table statement the cut meets: the rows written into it (a
// bill read back after its save) or the rows emptied from it (a new bill
// started after the save).
enum class Meets { Insert, Delete };

// A trigger on the form's working table that runs before each `meets`
// statement: the server ends the session (endSession, PostgreSQL) or
// refuses the write as on a full disk ("磁盘空间不足" on the server, a
// failed statement on SQLite).
inline bool failWorkingWrites(TestDb& t, const billform::BillForm& f, bool endSession, Meets meets = Meets::Insert)
{
    plat::Db& db = t.db();
    const QString table = db.tableSql(f.workTable());
    const QString statement = meets == Meets::Insert ? QStringLiteral("insert") : QStringLiteral("delete");
    if (db.backend() == plat::Backend::Sqlite)
        return t.exec(QStringLiteral("create temp trigger cut_working before %1 on %2 begin select raise(abort, 'no room'); end")
                          .arg(statement, table));
    const QString body = endSession ? QStringLiteral("perform pg_terminate_backend(pg_backend_pid());")
                                    : QStringLiteral("raise exception 'no room' using errcode = 'disk_full';");
    return t.exec(QStringLiteral("create or replace function cut_working() returns trigger language plpgsql as $$ begin %1 return null; end $$")
                      .arg(body)) &&
           t.exec(QStringLiteral("create trigger cut_working before %1 on %2 for each statement execute function cut_working()")
                      .arg(statement, table));
}

// Room again: the trigger of failWorkingWrites gone.
inline bool roomAgain(TestDb& t, const billform::BillForm& f)
{
    const bool pg = t.db().backend() == plat::Backend::Postgres;
    return t.exec(QStringLiteral("drop trigger cut_working") + (pg ? QStringLiteral(" on ") + t.db().tableSql(f.workTable()) : QString()));
}

// What the operator is told when the work after a save's commit failed:
// the session's end, or the want of room ("磁盘空间不足" from the server, a
// failed statement on SQLite).
inline QString afterCommitCause(bool endSession)
{
    if (endSession)
        return plat::lostText();
    return TestDb::backend() == plat::Backend::Postgres ? QStringLiteral("磁盘空间不足") : QStringLiteral("数据库出错");
}

}  // namespace lostsession
