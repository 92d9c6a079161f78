/*
 * Checks an operator's password against the database and records a successful login there and in
 * workstation files. Session::ok1() leads: it takes the permitted names from operatorList(), has
 * testPassword() judge the typed text, and then writes the results. passwordRow() decides which
 * table holds an operator's hash, and both testing and storing go through it, so they meet the
 * same row. changePassword() reuses the same test and store, while setStaffPasswords() writes
 * staff rows directly by their code.
 */
#include "core/login.h"

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/settings.h"
#include "platform/workdir.h"

#include <QFile>

namespace login {

DatabaseStart startup(Tdm1& dm, TgrobalsForm& g)
{
    plat::Db& db = dm.ADOConnection1;
    // The settings row is made in the same turn as the tables, so that two
    // first starts make one row.
    const auto firstRun = [&db] {
        QVariant rows;
        if (!db.scalar(QStringLiteral("select count(*) from userunit"), {}, &rows))
            return false;
        // An existing settings row ends the step with success, so later starts insert nothing.
        if (rows.toInt() > 0)
            return true;
        // First run: the settings row with the built-in superuser.
        const QString initial = settings::superuserInitialPassword();
        plat::Transaction tx(db);
        // The chain stops at the first failure, so commit() is reached only after the insert has
        // succeeded.
        return tx.ok() &&
               db.exec(QStringLiteral("insert into userunit (userunit, superuser, secu) values (?, ?, ?)"),
                       {settings::defaultCompany(), msg::superUser(), initial.isEmpty() ? QString() : passwords::hash(initial)}) &&
               tx.commit();
    };
    return openDatabase(dm, g, firstRun);
}

bool operatorList(TgrobalsForm& g, QStringList* names)
{
    names->clear();
    QList<QSqlRecord> rows;
    if (!g.db().select(QStringLiteral("select superuser from userunit"), {}, &rows))
        return false;
    // With no settings row, or a blank name in it, the built-in superuser name stands in, so the
    // list has a first entry even then.
    names->append(rows.isEmpty() || rows.first().value(0).toString().isEmpty() ? msg::superUser()
                                                                                 : rows.first().value(0).toString());
    // The order column's name is put into the text because a column cannot be bound; the value of
    // empowers is bound.
    if (!g.db().select(QStringLiteral("select name from name where empowers=? order by %1").arg(g.db().rowOrderColumn()),
                       {QStringLiteral("是")}, &rows))
        return false;
    for (const QSqlRecord& r : rows)
        names->append(r.value(0).toString());
    return true;
}

bool writeIme(const QString& ime) { return plat::writeLines(plat::workFile(QStringLiteral("ime.txt")), {ime}); }

QStringList inputMethods()
{
    QStringList list{QStringLiteral("系统默认")};
    const QString module = qEnvironmentVariable("QT_IM_MODULE");
    // The test for a duplicate keeps a module named like the default from being listed twice.
    if (!module.isEmpty() && !list.contains(module))
        list << module;
    return list;
}

QString preselectedIme()
{
    const QString last = TgrobalsForm::imename().trimmed();
    return last.isEmpty() ? inputMethods().first() : last;
}

PasswordRow passwordRow(const QString& operatorName)
{
    if (operatorName == msg::superUser())
        return {QStringLiteral("userunit"), QStringLiteral("superuser"), operatorName};
    return {QStringLiteral("name"), QStringLiteral("name"), operatorName};
}

PasswordTest testPassword(TgrobalsForm& g, const QString& operatorName, const QString& typed)
{
    const PasswordRow row = passwordRow(operatorName);
    const Lookup l = g.seek21(row.table, row.keyColumn, row.key);
    // Asked before the test for a missing row, so that a database error comes back as Failed and
    // is not counted as a wrong password.
    if (l.failed())
        return PasswordTest::Failed;
    if (!l)
        return PasswordTest::Wrong;  // no row, or several with that name
    const passwords::Check c = passwords::check(l.text(QStringLiteral("secu")), typed);
    if (c == passwords::Check::Wrong)
        return PasswordTest::Wrong;
    // A right password whose stored value is still in the old form is saved again as a hash. If
    // that fails, the result is Failed although the password matched.
    if (c == passwords::Check::RightLegacy && !storePassword(g, operatorName, typed))
        return PasswordTest::Failed;
    return PasswordTest::Right;
}

bool storePassword(TgrobalsForm& g, const QString& operatorName, const QString& password)
{
    const QString h = passwords::hash(password);
    // An empty hash means hashing failed; returning here keeps the stored value as it was.
    if (h.isEmpty())
        return false;
    const PasswordRow row = passwordRow(operatorName);
    return g.update2(row.table, QStringLiteral("secu"), h, row.keyColumn, row.key);
}

Outcome Session::ok1(TgrobalsForm& g, const QString& ime, const QString& operatorName, const QString& password)
{
    m_error.clear();
    if (ime.isEmpty())
        return Outcome::NeedIme;
    if (operatorName.isEmpty())
        return Outcome::NeedOperator;
    QStringList allowed;
    if (!operatorList(g, &allowed)) {
        m_error = g.db().lastError();
        return Outcome::Failed;
    }
    PasswordTest test = PasswordTest::Wrong;
    // A name outside the list keeps the preset Wrong without its password being looked up, and
    // counts as a failed attempt.
    if (allowed.contains(operatorName))
        test = testPassword(g, operatorName, password);
    if (test == PasswordTest::Failed) {
        m_error = g.lastError();
        return Outcome::Failed;
    }
    if (test == PasswordTest::Wrong) {
        // The counter starts at 1 and is not reset here: the first two wrong passwords make it 2
        // and 3 and give Wrong, the third makes it 4 and gives WrongEnd.
        ++m_failures;
        return m_failures > 3 ? Outcome::WrongEnd : Outcome::Wrong;
    }
    // Recorded only now that the password is right.
    g.setOperator(operatorName);
    if (!g.update1(QStringLiteral("userunit"), QStringLiteral("username"), operatorName)) {
        m_error = g.lastError();
        return Outcome::Failed;
    }
    const QString functionFile = plat::workFile(QStringLiteral("function.txt"));
    // The writes run in order and stop at the first failure, so m_error speaks of that file. An
    // existing function.txt is left alone, which keeps the workstation's own settings; the three
    // "=0" lines are just its starting content.
    if (!plat::writeLines(plat::workFile(QStringLiteral("name.txt")), {operatorName}, &m_error) ||
        !plat::writeLines(plat::workFile(QStringLiteral("code.txt")), {QString()}, &m_error) ||
        !plat::writeLines(plat::workFile(QStringLiteral("ck.txt")), {QString()}, &m_error) ||
        (!QFile::exists(functionFile) &&
         !plat::writeLines(functionFile, {QStringLiteral("in_fk=0"), QStringLiteral("show=0"), QStringLiteral("show_sk=0")},
                           &m_error)))
        return Outcome::FileFailed;
    return Outcome::Success;
}

}  // namespace login

namespace login {

Change changePassword(TgrobalsForm& g, const QString& operatorName, const QString& oldPassword, const QString& newPassword,
                      const QString& confirmation)
{
    // Compared first, so a mistyped confirmation costs no database access.
    if (newPassword != confirmation)
        return Change::Mismatch;
    switch (testPassword(g, operatorName, oldPassword)) {
    case PasswordTest::Failed: return Change::Failed;
    case PasswordTest::Wrong: return Change::WrongOld;
    case PasswordTest::Right: break;
    }
    return storePassword(g, operatorName, newPassword) ? Change::Changed : Change::Failed;
}

bool setStaffPasswords(TgrobalsForm& g, const QList<StaffPassword>& entries)
{
    // The refusal is set as the database's error text, where a caller looks for the reason of any
    // other failure.
    if (g.get_Operator() != msg::superUser()) {
        g.db().setError(QStringLiteral("only the superuser sets passwords"));
        return false;
    }
    plat::Transaction tx(g.db());
    if (!tx.ok())
        return false;
    for (const StaffPassword& e : entries) {
        // An empty entry is skipped before hashing, so an untouched field does not replace a
        // stored password.
        if (e.password.isEmpty())
            continue;
        const QString h = passwords::hash(e.password);
        // Returning here leaves commit() uncalled for the entries already updated.
        if (h.isEmpty() || !g.update2(QStringLiteral("name"), QStringLiteral("secu"), h, QStringLiteral("code"), e.code))
            return false;
    }
    return tx.commit();
}

}  // namespace login
