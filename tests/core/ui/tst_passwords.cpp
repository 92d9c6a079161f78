// Passwords: stored hashes, the change form and the set-all form.
#include "core/login.h"
#include "core/passwords.h"
#include "core/ui/cchg_passw.h"
#include "testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

class TestPasswords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hashesAndLegacyValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        const QString h = passwords::hash(QStringLiteral("秘密1"));
        QTest::newRow("hash right") << h << QStringLiteral("秘密1") << int(passwords::Check::Right);
        QTest::newRow("hash wrong") << h << QStringLiteral("秘密2") << int(passwords::Check::Wrong);
        QTest::newRow("hash empty typed") << h << QString() << int(passwords::Check::Wrong);
        QTest::newRow("plain right") << QStringLiteral("abc") << QStringLiteral("abc") << int(passwords::Check::RightLegacy);
        QTest::newRow("plain case") << QStringLiteral("abc") << QStringLiteral("ABC") << int(passwords::Check::Wrong);
        QTest::newRow("plain prefix") << QStringLiteral("abc") << QStringLiteral("ab") << int(passwords::Check::Wrong);
        QTest::newRow("empty initial") << QString() << QString() << int(passwords::Check::RightLegacy);
        QTest::newRow("empty, typed") << QString() << QStringLiteral("x") << int(passwords::Check::Wrong);
    }
    void hashesAndLegacyValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QCOMPARE(int(passwords::check(stored, typed)), result);
    }

    void eachHashHasItsOwnSalt()
    {
        const QString a = passwords::hash(QStringLiteral("pw"));
        const QString b = passwords::hash(QStringLiteral("pw"));
        QVERIFY(passwords::isHashed(a));
        QVERIFY(a.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(a != b);
        QVERIFY(!a.contains(QStringLiteral("pw$")));
    }

    void changingOnesOwnPassword()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into name (name, code, empowers, secu) values ('张三', '001', '是', 'old')")));
        t.g().setOperator(QStringLiteral("张三"));
        Tchg_passwForm f(t.g());
        QCOMPARE(f.userLabel->text(), QStringLiteral("张三"));
        // Mismatch first, before the old password is looked at.
        f.oldEdit->setText(QStringLiteral("wrong"));
        f.newEdit->setText(QStringLiteral("n1"));
        f.confirmEdit->setText(QStringLiteral("n2"));
        t.dialogs().expect(QStringLiteral("新口令确定不一致"));
        f.yesBitBtnClick();
        // A wrong old password: the form stays for another try.
        f.confirmEdit->setText(QStringLiteral("n1"));
        t.dialogs().expect(QStringLiteral("口令不对，请检查"));
        f.yesBitBtnClick();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(t.scalar(QStringLiteral("select secu from name")).toString(), QStringLiteral("old"));
        f.oldEdit->setText(QStringLiteral("old"));
        t.dialogs().expect(QStringLiteral("口令修改成功"));
        f.yesBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const QString stored = t.scalar(QStringLiteral("select secu from name")).toString();
        QCOMPARE(passwords::check(stored, QStringLiteral("n1")), passwords::Check::Right);
        // An empty new password is a password too.
        QCOMPARE(login::changePassword(t.g(), QStringLiteral("张三"), QStringLiteral("n1"), QString(), QString()), login::Change::Changed);
        QCOMPARE(login::testPassword(t.g(), QStringLiteral("张三"), QString()), login::PasswordTest::Right);
    }

    void theSuperuserChangesHisToo()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into userunit (userunit, superuser) values ('本公司', '超级用户')")));
        QCOMPARE(login::changePassword(t.g(), QStringLiteral("超级用户"), QString(), QStringLiteral("s"), QStringLiteral("s")),
                 login::Change::Changed);
        QCOMPARE(login::testPassword(t.g(), QStringLiteral("超级用户"), QStringLiteral("s")), login::PasswordTest::Right);
        QCOMPARE(login::testPassword(t.g(), QStringLiteral("超级用户"), QString()), login::PasswordTest::Wrong);
    }

    void theSuperuserSetsStaffPasswords()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const QString ins = QStringLiteral("insert into name (name, code, secu) values (?, ?, ?)");
        QVERIFY(t.exec(ins, {QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("keep")}));
        QVERIFY(t.exec(ins, {QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("old")}));
        t.g().setOperator(QStringLiteral("超级用户"));
        Tchg_passw_allForm f(t.g());
        QCOMPARE(f.grid->rowCount(), 2);
        // No stored password is shown.
        for (int i = 0; i < 2; ++i)
            QVERIFY(f.grid->item(i, 2)->text().isEmpty());
        f.grid->item(1, 2)->setText(QStringLiteral("new2"));
        f.okBitBtnClick();
        QVERIFY(f.grid->item(1, 2)->text().isEmpty());
        QCOMPARE(t.scalar(QStringLiteral("select secu from name where code='001'")).toString(), QStringLiteral("keep"));
        QCOMPARE(login::testPassword(t.g(), QStringLiteral("李四"), QStringLiteral("new2")), login::PasswordTest::Right);
        // Anyone else is refused.
        t.g().setOperator(QStringLiteral("张三"));
        QVERIFY(!login::setStaffPasswords(t.g(), {{QStringLiteral("002"), QStringLiteral("hack")}}));
        QCOMPARE(login::testPassword(t.g(), QStringLiteral("李四"), QStringLiteral("new2")), login::PasswordTest::Right);
    }
};

QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
