#pragma once
// The login: bringing the database up, the operator list, the password test
// and what a successful login records.  The login form calls these.

#include "core/database.h"

#include <QString>
#include <QStringList>

class Tdm1;
class TgrobalsForm;

namespace login {

// Connects (a failure is reported within the connect timeout, before any
// schema work), installs an empty database, runs the upgrade and makes the
// settings row with the superuser on the first run; workstations starting
// together take turns at all but the connection.
DatabaseStart startup(Tdm1& dm, TgrobalsForm& g);

// The operators that may log in: the superuser, then the staff whose
// empowers is "是", in table order.
bool operatorList(TgrobalsForm& g, QStringList* names);

// Writes ime.txt (the input method chosen in the box).
bool writeIme(const QString& ime);
// The input-method box's list: "系统默认" (the system's own), then the
// module Qt was told to use (QT_IM_MODULE), if any.
QStringList inputMethods();
// What the box shows when the login opens: the workstation's last choice
// (ime.txt), else "系统默认", so that the first login needs no choice.
QString preselectedIme();

// Where an operator's password lives: userunit.secu of the superuser row,
// or name.secu of the staff row.
struct PasswordRow {
    QString table;
    QString keyColumn;
    QString key;
};
PasswordRow passwordRow(const QString& operatorName);

enum class PasswordTest { Right, Wrong, Failed };
// Tests a typed password against the operator's one stored row (none or
// several rows fail); a plain stored value that matches is replaced by its
// hash at once.
PasswordTest testPassword(TgrobalsForm& g, const QString& operatorName, const QString& typed);
// Stores a password's hash for the operator.
bool storePassword(TgrobalsForm& g, const QString& operatorName, const QString& password);

enum class Outcome {
    NeedIme,       // "请选择输入法"
    NeedOperator,  // "请选择操作员"
    Wrong,         // "密码错误,无权使用"
    WrongEnd,      // the same, then the program ends
    Failed,        // a statement failed
    FileFailed,    // a workstation file could not be written: error() says which and why
    Success,
};

// The login form's state: the failed-attempt counter.
class Session {
public:
    // The press of "确定": checks the boxes and the password and, on success
    // only, records the operator: the session operator, userunit.username,
    // name.txt, an empty code.txt and ck.txt, and function.txt when missing.
    Outcome ok1(TgrobalsForm& g, const QString& ime, const QString& operatorName, const QString& password);
    int failures() const { return m_failures; }
    QString error() const { return m_error; }

private:
    int m_failures = 1;
    QString m_error;
};

}  // namespace login

namespace login {

enum class Change {
    Mismatch,  // "新口令确定不一致"
    WrongOld,  // "口令不对，请检查"
    Failed,    // "数据库出错,恢复原来数据库"
    Changed,   // "口令修改成功"
};
// An operator changes his own password.
Change changePassword(TgrobalsForm& g, const QString& operatorName, const QString& oldPassword, const QString& newPassword,
                      const QString& confirmation);

struct StaffPassword {
    QString code;      // name.code
    QString password;  // empty: keep the stored one
};
// The superuser sets employees' passwords, all in one transaction.  Anyone
// else is refused (false, nothing stored).
bool setStaffPasswords(TgrobalsForm& g, const QList<StaffPassword>& entries);

}  // namespace login
