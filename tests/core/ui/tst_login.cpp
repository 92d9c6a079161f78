// The login form: first start on an empty database, the operator list, the
// password test and what a login records.
#include "core/passwords.h"
#include "core/ui/csecu_sales.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "testdb.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace {

QString firstLine(const QString& file)
{
    QString line;
    plat::readFirstLine(plat::workFile(file), &line);
    return line;
}

struct Login {
    TestDb t{false};  // the form installs the database itself
    int menus = 0;
    plat::FormStandIn menu{QStringLiteral("Tmenu_salesForm"), [this](const QVariantMap&) {
                               ++menus;
                               return 1;
                           }};
    std::unique_ptr<Tsecu_salesForm> form;

    void open()
    {
        form = std::make_unique<Tsecu_salesForm>(t.dm(), t.g());
        t.dm().disconnect();
        form->FormActivate();
    }
    void enter(const QString& ime, const QString& name, const QString& password)
    {
        form->ComboBox1->setEditText(ime);
        form->nameBoxEnter();
        form->nameBox->setCurrentIndex(form->nameBox->findText(name));
        form->SecuEdit->setText(password);
        form->yesBitBtnClick();
    }
};

}  // namespace

class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartLogsTheSuperuserIn()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        QVERIFY(l.form->databaseReady());
        QCOMPARE(l.t.scalar(QStringLiteral("select count(*) from userunit")).toInt(), 1);
        QCOMPARE(l.t.scalar(QStringLiteral("select superuser from userunit")).toString(), QStringLiteral("超级用户"));
        QVERIFY(!l.t.scalar(QStringLiteral("select userunit from userunit")).toString().isEmpty());
        QCOMPARE(l.form->nameBox->count(), 1);
        QCOMPARE(l.form->nameBox->itemText(0), QStringLiteral("超级用户"));

        l.enter(QStringLiteral("系统默认"), QStringLiteral("超级用户"), QString());
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 1);
        QCOMPARE(l.t.g().get_Operator(), QStringLiteral("超级用户"));
        QCOMPARE(l.t.scalar(QStringLiteral("select username from userunit")).toString(), QStringLiteral("超级用户"));
        QCOMPARE(firstLine(QStringLiteral("name.txt")), QStringLiteral("超级用户"));
        QCOMPARE(firstLine(QStringLiteral("ime.txt")), QStringLiteral("系统默认"));
        QVERIFY(QFile::exists(plat::workFile(QStringLiteral("code.txt"))));
        QVERIFY(QFile::exists(plat::workFile(QStringLiteral("function.txt"))));
        // The empty initial password was replaced by its hash.
        const QString stored = l.t.scalar(QStringLiteral("select secu from userunit")).toString();
        QVERIFY(passwords::isHashed(stored));
        QCOMPARE(passwords::check(stored, QString()), passwords::Check::Right);
        QVERIFY(l.form->ending());
    }

    void boxesAreCheckedInOrder()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        l.t.dialogs().expect(QStringLiteral("请选择输入法"));
        l.enter(QString(), QString(), QString());
        l.t.dialogs().expect(QStringLiteral("请选择操作员"));
        l.enter(QStringLiteral("系统默认"), QString(), QString());
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 0);
        QVERIFY(!QFile::exists(plat::workFile(QStringLiteral("name.txt"))));
    }

    void onlyAuthorisedUniqueStaffLogIn()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        const QString ins = QStringLiteral("insert into name (name, code, empowers, secu) values (?, ?, ?, ?)");
        QVERIFY(l.t.exec(ins, {QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是"), QStringLiteral("abc")}));
        QVERIFY(l.t.exec(ins, {QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("否"), QStringLiteral("abc")}));
        QVERIFY(l.t.exec(ins, {QStringLiteral("王五"), QStringLiteral("003"), QStringLiteral("是"), QStringLiteral("x")}));
        QVERIFY(l.t.exec(ins, {QStringLiteral("王五"), QStringLiteral("004"), QStringLiteral("是"), QStringLiteral("x")}));
        l.form->nameBoxEnter();
        QStringList offered;
        for (int i = 0; i < l.form->nameBox->count(); ++i)
            offered << l.form->nameBox->itemText(i);
        QCOMPARE(offered, (QStringList{QStringLiteral("超级用户"), QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("王五")}));

        // Two rows with one name never log in; nothing is recorded for them.
        l.t.dialogs().expect(QStringLiteral("密码错误,无权使用"));
        l.enter(QStringLiteral("系统默认"), QStringLiteral("王五"), QStringLiteral("x"));
        QCOMPARE(l.menus, 0);
        QVERIFY(!QFile::exists(plat::workFile(QStringLiteral("name.txt"))));
        QVERIFY(l.t.scalar(QStringLiteral("select username from userunit")).toString().isEmpty());

        // A legacy plain password works once and is replaced by its hash.
        l.enter(QStringLiteral("系统默认"), QStringLiteral("张三"), QStringLiteral("abc"));
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 1);
        QCOMPARE(l.t.g().get_Operator(), QStringLiteral("张三"));
        const QString stored = l.t.scalar(QStringLiteral("select secu from name where code='001'")).toString();
        QVERIFY(passwords::isHashed(stored));
        QVERIFY(!stored.contains(QStringLiteral("abc")));
        // The unauthorised one's row is untouched.
        QCOMPARE(l.t.scalar(QStringLiteral("select secu from name where code='002'")).toString(), QStringLiteral("abc"));
    }

    void theThirdWrongPasswordEndsTheProgram()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        for (int i = 0; i < 2; ++i) {
            l.t.dialogs().expect(QStringLiteral("密码错误,无权使用"));
            l.enter(QStringLiteral("系统默认"), QStringLiteral("超级用户"), QStringLiteral("wrong"));
            QVERIFY(!l.form->ending());
        }
        l.t.dialogs().expect(QStringLiteral("密码错误,无权使用"));
        l.enter(QStringLiteral("系统默认"), QStringLiteral("超级用户"), QStringLiteral("wrong"));
        QVERIFY(l.form->ending());
        QVERIFY(l.t.dialogs().allMet());
        QCOMPARE(l.menus, 0);
        QVERIFY(l.t.g().get_Operator().isEmpty());
    }

    void unreachableServerDisablesTheLogin()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("127.0.0.1:1")}));
        l.t.dialogs().expect(QStringLiteral("请输入正确的服务器ip地址"));
        l.open();
        QVERIFY(l.t.dialogs().allMet());
        QVERIFY(!l.form->databaseReady());
        QVERIFY(!l.form->nameBox->isEnabled());
        QVERIFY(!l.form->SecuEdit->isEnabled());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
