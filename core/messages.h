#pragma once
// Texts that many forms share.

#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/file_cause.h"
#include "platform/sessions.h"
#include "platform/sqldb.h"

#include <QDebug>
#include <QString>
#include <QThread>

namespace msg {

// A failure as the forms report it: their own text; "数据库已被恢复,请重新登录"
// when another workstation's restore ended the session (the program goes
// back to its login); "与服务器的连接已断开" when the connection to the server
// was lost with it (it is made again when the operator goes on); the cause
// and "数据未存盘" when a statement has just failed for want of room
// ("磁盘空间不足,数据未存盘": the operator frees room and saves again; the
// saved data stays as it is).
inline QString notStored(const QString& cause) { return cause + QStringLiteral(",数据未存盘"); }
// The session's end, when it has ended, else the text.
inline QString sessionFailed(const QString& text)
{
    if (plat::sessionRestored())
        return plat::restoredText();
    return plat::connectionLost() ? plat::lostText() : text;
}
inline QString failed(const QString& text)
{
    if (plat::sessionRestored() || plat::connectionLost())
        return sessionFailed(text);
    // A statement that just failed for want of room says so.
    const QString shortage = plat::shortageNow();
    return shortage.isEmpty() ? text : notStored(shortage);
}
// The same, with what the database said of it (its message, the statement)
// kept in the log: the operator reads only the form's own text.
inline QString failed(const QString& text, const QString& detail)
{
    const QString shown = failed(text);
    if (!detail.isEmpty())
        qWarning().noquote() << shown << "|" << detail;
    return shown;
}
// A form's text followed by the reason a routine gave.  A reason that is the
// database's own (its message with the statement, as the database layer
// words it) goes to the log instead: the operator reads no SQL.  A reason
// of the routine's own words stands as it is (it names a full disk itself).
inline QString withReason(const QString& text, const QString& reason)
{
    const qsizetype at = reason.lastIndexOf(QStringLiteral(" ["));
    if (at >= 0 && reason.endsWith(u']'))
        return failed(text, reason);
    return reason.isEmpty() ? failed(text) : sessionFailed(text) + u'\n' + reason;
}
// A failed statement, as the forms report it.
inline QString dbError() { return failed(QStringLiteral("数据库出错,恢复原来数据库")); }

// One action of the operator (a click, a key, a box entered) tells one
// failure.  A statement that finds the session ended is followed by others
// of the same action that fail for the same reason, and each routine would
// report its own: while an Action lives, the first failure told shows its
// box and the later ones go to the log only.  An Action begun inside
// another at the same level of the event loop is part of it; one begun in
// a window the outer action shows (a deeper level) is an action of its own.
inline void tellFailure(const QString& text);
class Action {
public:
    Action() : m_outer(state())
    {
        State& s = state();
        const int level = QThread::currentThread()->loopLevel();
        if (s.depth == 0 || s.level != level)
            s = State{level, 0, false};
        ++s.depth;
    }
    ~Action()
    {
        if (--state().depth == 0)
            state() = m_outer;
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    friend void tellFailure(const QString& text);

private:
    struct State {
        int level = 0;  // the event loop's level the action runs at
        int depth = 0;  // actions begun and not ended at that level
        bool told = false;
    };
    static State& state()
    {
        static thread_local State s;
        return s;
    }
    State m_outer;
};
// A failure's box (a text of failed(), dbError(), saveFailed()), unless the
// action running has told one already; outside an action, always.
inline void tellFailure(const QString& text)
{
    Action::State& s = Action::state();
    const bool inAction = s.depth > 0 && s.level == QThread::currentThread()->loopLevel();
    if (inAction && s.told) {
        qWarning().noquote() << "told once in this action already:" << text;
        return;
    }
    s.told = inAction;
    plat::messageBox(text);
}
// The shorter form some routines show.
inline QString restored() { return failed(QStringLiteral("恢复原来数据库")); }
// A save that timed out waiting for another workstation's lock.
inline QString busyElsewhere() { return QStringLiteral("其他工作站正在使用这些数据,请稍后再存盘"); }
// A save that failed on `db`: nothing of it was stored, what was typed stays
// on screen.  A session ended by another workstation's restore, or a lost
// connection, says so and that the save was not stored; a lock that another
// workstation held too long says so; a database out of room says why
// ("磁盘空间不足,数据未存盘"); any other failure is told `otherwise`.
inline QString saveFailed(const plat::Db& db, const QString& otherwise = dbError())
{
    if (db.sessionEnd() == plat::SessionEnd::Restored || plat::sessionRestored())
        return notStored(plat::restoredText());
    if (db.lockTimedOut())
        return busyElsewhere();
    if (db.sessionEnd() == plat::SessionEnd::Lost)
        return notStored(plat::lostText());
    if (db.resourcesShort())
        return notStored(plat::dbCause(db));
    return otherwise;
}
// What failed on `db` after a save's commit went through, worded without
// "数据未存盘" (the save is stored): the restore or the lost connection,
// the database's want of room, or "数据库出错".
inline QString afterCommitCause(const plat::Db& db)
{
    if (db.sessionEnd() == plat::SessionEnd::Restored || plat::sessionRestored())
        return plat::restoredText();
    if (db.sessionEnd() == plat::SessionEnd::Lost || plat::connectionLost())
        return plat::lostText();
    if (db.resourcesShort())
        return plat::dbCause(db);
    return QStringLiteral("数据库出错");
}
// A save that was stored (`what` names it) while the work after it, reading
// it back for the screen, failed for `cause` (afterCommitCause): the operator
// must not type it again.
inline QString storedBut(const QString& what, const QString& cause)
{
    return QStringLiteral("%1已存盘,但存盘后重新读出时出错: %2").arg(what, cause);
}
// A read on `db` that failed: right after a save of what `stored` names,
// told as a failure after that save; else (stored empty) as dbError().
inline QString readFailed(const plat::Db& db, const QString& stored)
{
    return stored.isEmpty() ? dbError() : storedBut(stored, afterCommitCause(db));
}
// A save refused because another workstation changed, or deleted, the
// record shown since it was read.
inline QString changedMeanwhile() { return QStringLiteral("此记录已被其他工作站修改,请重新打开"); }
inline QString deletedMeanwhile() { return QStringLiteral("此记录已被其他工作站删除"); }
// A file that could not be read or written, and why.
inline QString fileError(const QString& detail) { return QStringLiteral("文件读写出错: ") + detail; }
// The confirmation of every delete.
inline QString confirmDelete() { return QStringLiteral("确定要删除吗?"); }
inline QString hintCaption() { return QStringLiteral("操作提示"); }
// Asks "确定要删除吗?" / "操作提示" with "取消" as the default button (Enter,
// or Esc then Enter, never deletes); true when the operator chose "确定".
inline bool askDelete() { return plat::confirm(confirmDelete(), hintCaption(), plat::Cancel); }
// A number typed where one goes: true when the text is empty or a number
// within range, the number in *value (0 for an empty text); otherwise the
// operator is told `notNumber`, or "数值超出范围" for a number out of range.
// typedAmount: the same for an amount, taken in whole cents and its range
// checked on them (money::enteredAmount).
inline bool typedEntry(money::Entry entry, const QString& notNumber)
{
    switch (entry) {
    case money::Entry::Empty:
    case money::Entry::Number:
        return true;
    case money::Entry::NotNumber:
        plat::messageBox(notNumber);
        return false;
    case money::Entry::OutOfRange:
        plat::messageBox(money::outOfRange());
        return false;
    }
    return false;
}
inline bool typedNumber(const QString& text, const QString& notNumber, double* value = nullptr)
{
    double v = 0;
    if (!typedEntry(money::entered(text, &v), notNumber))
        return false;
    if (value)
        *value = v;
    return true;
}
inline bool typedAmount(const QString& text, const QString& notNumber, double* value = nullptr)
{
    double v = 0;
    if (!typedEntry(money::enteredAmount(text, &v), notNumber))
        return false;
    if (value)
        *value = v;
    return true;
}
// The built-in operator that holds every right.
inline QString superUser() { return QStringLiteral("超级用户"); }

}  // namespace msg
