// The login form: first start on an empty database, the operator list, the
// password test and what a login records; a working folder that takes no
// file.
#include "core/login.h"
#include "core/passwords.h"
#include "core/ui/csecu_sales.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "file_modes.h"
#include "testdb.h"
#include "window_events.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The outcome of the read is not looked at. The callers compare the text with a name that is not
// empty, so a file that gives no line fails there.
QString firstLine(const QString& file)
{
    QString line;
    plat::readFirstLine(plat::workFile(file), &line);
    return line;
}

struct Login {
    TestDb t{false};  // the form installs the database itself
    int menus = 0;
    // Takes the place of the main menu under its form name, so a login that gets through is
    // counted in menus instead of opening the real window.
    plat::FormStandIn menu{QStringLiteral("Tmenu_salesForm"), [this](const QVariantMap&) {
                               ++menus;
                               return 1;
                           }};
    // Null until open(), show() or the test itself makes the form.
    std::unique_ptr<Tsecu_salesForm> form;

    // Starts the form without a window, by calling its activation handler directly. The connection
    // is dropped first, so the form's own start has to bring the database up.
    void open()
    {
        form = std::make_unique<Tsecu_salesForm>(t.dm(), t.g());
        t.dm().disconnect();
        form->FormActivate();
    }
    // Shown as the program shows it: the first activation starts it up.
    bool show()
    {
        form = std::make_unique<Tsecu_salesForm>(t.dm(), t.g());
        t.dm().disconnect();
        form->show();
        // Two waits, as an active window does not yet mean a finished start. False when either
        // runs out of time, so the caller has to test the result before it touches the boxes.
        return QTest::qWaitForWindowActive(form.get(), testwait::limitMs()) && QTest::qWaitFor([this] { return form->databaseReady(); }, testwait::limitMs());
    }
    // Fills the boxes and presses the login button through the form's own handlers. nameBoxEnter()
    // comes before the choice because it reads the operators anew, and findText() can only find
    // what is listed.
    void enter(const QString& ime, const QString& name, const QString& password)
    {
        form->ComboBox1->setEditText(ime);
        form->nameBoxEnter();
        // A name not in the list gives -1, which leaves no operator chosen. Of two equal names the
        // first is taken.
        form->nameBox->setCurrentIndex(form->nameBox->findText(name));
        form->SecuEdit->setText(password);
        form->yesBitBtnClick();
    }
};

}  // namespace

// Qt Test runs each private slot as a test, except the _data ones, which supply rows. Each test
// makes its own Login, so no operator, count or form carries over to the next.
class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartLogsTheSuperuserIn()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        QVERIFY(l.form->databaseReady());
        // One row only: the queries on userunit below have no where clause and rely on it.
        QCOMPARE(l.t.scalar(QStringLiteral("select count(*) from userunit")).toInt(), 1);
        QCOMPARE(l.t.scalar(QStringLiteral("select superuser from userunit")).toString(), QStringLiteral("超级用户"));
        QVERIFY(!l.t.scalar(QStringLiteral("select userunit from userunit")).toString().isEmpty());
        // The list is already filled by the start, before enter() asks for it again.
        QCOMPARE(l.form->nameBox->count(), 1);
        QCOMPARE(l.form->nameBox->itemText(0), QStringLiteral("超级用户"));

        l.enter(QStringLiteral("系统默认"), QStringLiteral("超级用户"), QString());
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 1);
        QCOMPARE(l.t.g().get_Operator(), QStringLiteral("超级用户"));
        // The login is recorded twice: the name in the database, and the name and input method in
        // files of the working folder.
        QCOMPARE(l.t.scalar(QStringLiteral("select username from userunit")).toString(), QStringLiteral("超级用户"));
        QCOMPARE(firstLine(QStringLiteral("name.txt")), QStringLiteral("超级用户"));
        QCOMPARE(firstLine(QStringLiteral("ime.txt")), QStringLiteral("系统默认"));
        // Only the presence of these two files is checked, not what is in them.
        QVERIFY(QFile::exists(plat::workFile(QStringLiteral("code.txt"))));
        QVERIFY(QFile::exists(plat::workFile(QStringLiteral("function.txt"))));
        // The empty initial password was replaced by its hash.
        const QString stored = l.t.scalar(QStringLiteral("select secu from userunit")).toString();
        QVERIFY(passwords::isHashed(stored));
        // The hash must still accept the empty password, or the superuser could not log in a
        // second time.
        QCOMPARE(passwords::check(stored, QString()), passwords::Check::Right);
        // After the menu has returned, the login form is on its way out as well.
        QVERIFY(l.form->ending());
    }

    void boxesAreCheckedInOrder()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        // Both boxes are empty, yet only the input method is asked for: the first failed check
        // ends the attempt. With that box filled, the second attempt gets as far as the operator.
        l.t.dialogs().expect(QStringLiteral("请选择输入法"));
        l.enter(QString(), QString(), QString());
        l.t.dialogs().expect(QStringLiteral("请选择操作员"));
        l.enter(QStringLiteral("系统默认"), QString(), QString());
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 0);
        // A refused attempt must not note an operator for the next start.
        QVERIFY(!QFile::exists(plat::workFile(QStringLiteral("name.txt"))));
    }

    void onlyAuthorisedUniqueStaffLogIn()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        l.open();
        // The third column decides whether a name is offered: 是 lists the person, 否 leaves them
        // out.
        const QString ins = QStringLiteral("insert into name (name, code, empowers, secu) values (?, ?, ?, ?)");
        QVERIFY(l.t.exec(ins, {QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是"), QStringLiteral("abc")}));
        QVERIFY(l.t.exec(ins, {QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("否"), QStringLiteral("abc")}));
        QVERIFY(l.t.exec(ins, {QStringLiteral("王五"), QStringLiteral("003"), QStringLiteral("是"), QStringLiteral("x")}));
        QVERIFY(l.t.exec(ins, {QStringLiteral("王五"), QStringLiteral("004"), QStringLiteral("是"), QStringLiteral("x")}));
        // The rows were added after the start, so the list has to be read again. The superuser
        // comes first, 李四 is missing, and 王五 appears once for each row.
        l.form->nameBoxEnter();
        QStringList offered;
        for (int i = 0; i < l.form->nameBox->count(); ++i)
            offered << l.form->nameBox->itemText(i);
        QCOMPARE(offered, (QStringList{QStringLiteral("超级用户"), QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("王五")}));

        // Two rows with one name never log in; nothing is recorded for them.
        l.t.dialogs().expect(QStringLiteral("密码错误,无权使用"));
        // The password is right for both rows, so it is the doubled name that is refused here, not
        // the password.
        l.enter(QStringLiteral("系统默认"), QStringLiteral("王五"), QStringLiteral("x"));
        QCOMPARE(l.menus, 0);
        QVERIFY(!QFile::exists(plat::workFile(QStringLiteral("name.txt"))));
        QVERIFY(l.t.scalar(QStringLiteral("select username from userunit")).toString().isEmpty());

        // A legacy plain password works once and is replaced by its hash.
        l.enter(QStringLiteral("系统默认"), QStringLiteral("张三"), QStringLiteral("abc"));
        // This login comes after one refusal on the same form, which shows that a single failure
        // does not block the next attempt.
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 1);
        QCOMPARE(l.t.g().get_Operator(), QStringLiteral("张三"));
        // Read by code rather than by name, so the query is sure to hit the row that was logged
        // in.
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
        // The first two failures leave the form open; the third, below, ends it. Each message is
        // announced before enter(), because the dialog is answered inside that call.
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
        // No failed attempt may leave an operator behind in the globals.
        QVERIFY(l.t.g().get_Operator().isEmpty());
    }

    void unreachableServerDisablesTheLogin()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        // Written before open(), as the start takes the server's address from this file. Nothing
        // is expected to listen on port 1 of this machine, so the connection fails.
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {QStringLiteral("127.0.0.1:1")}));
        l.t.dialogs().expect(QStringLiteral("请输入正确的服务器ip地址"));
        l.open();
        QVERIFY(l.t.dialogs().allMet());
        // The form survives the failed start, but offers neither a name nor a password to type.
        QVERIFY(!l.form->databaseReady());
        QVERIFY(!l.form->nameBox->isEnabled());
        QVERIFY(!l.form->SecuEdit->isEnabled());
    }

    void tablesThatCannotBeMadeAreNamedNotTheAddress()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        // An object holds the name of a table to be made.
        if (TestDb::backend() == plat::Backend::Postgres) {
            // PostgreSQL keeps sequences and tables in one name space, so a later table of this
            // name cannot be created.
            QVERIFY(l.t.exec(QStringLiteral("create sequence units")));
        } else {
            QVERIFY(l.t.exec(QStringLiteral("create table zz (x)")));
            // Here an index takes the name instead; the table zz exists only to carry it.
            QVERIFY(l.t.exec(QStringLiteral("create index units on zz (x)")));
        }
        // The text is left open here and checked in parts below, since only its beginning and the
        // name of the table are fixed.
        l.t.dialogs().expect(QString());
        l.open();
        QVERIFY(l.t.dialogs().allMet());
        // value(0) yields an empty string when no dialog was shown, so the next check fails
        // cleanly instead of reading past the end.
        const QString shown = l.t.dialogs().shownTexts().value(0);
        QVERIFY2(shown.startsWith(QStringLiteral("建立数据表失败:\n")) && shown.contains(QStringLiteral("units")), qPrintable(shown));
        QVERIFY(!l.form->databaseReady());
        QVERIFY(!l.form->nameBox->isEnabled());
        QVERIFY(!l.form->SecuEdit->isEnabled());
    }

    // Qt Test pairs this with the test of the same name and runs that test once for each row.
    void theFirstLoginIsTheSuperuserAnEmptyPasswordAndEnter_data()
    {
        QTest::addColumn<bool>("byMouse");   // the operator chosen by mouse, else by Alt+Down, Return
        QTest::addColumn<int>("enterIn");    // 0 the password box (after Tab), 1 the operator box, 2 the input-method box
        QTest::newRow("click, Tab, Enter") << true << 0;
        QTest::newRow("Alt+Down, Return, Tab, Enter") << false << 0;
        QTest::newRow("click, Enter in the operator box") << true << 1;
        QTest::newRow("click, Enter in the input-method box") << true << 2;
    }
    void theFirstLoginIsTheSuperuserAnEmptyPasswordAndEnter()
    {
        QFETCH(bool, byMouse);
        QFETCH(int, enterIn);
        Login l;
        TESTDB_VERIFY(l.t);
        // Real focus changes and key presses need an active window, so open() would not do here.
        QVERIFY(l.show());
        // The input method needs no choice at the first login.
        QCOMPARE(l.form->ComboBox1->currentText(), QStringLiteral("系统默认"));
        QComboBox* names = l.form->nameBox;
        QVERIFY(byMouse ? chooseByMouse(names, QStringLiteral("超级用户"))
                        : chooseByKeys(l.form->aboutBitBtn, names, QStringLiteral("超级用户")));
        // The list is not rebuilt when the focus comes back from it.
        QCOMPARE(names->currentText(), QStringLiteral("超级用户"));
        QWidget* box = names;
        // For 0 the Tab key itself has to lead from the operator to the password box. For 1 the
        // focus stays where the choice left it, and for 2 it is set directly.
        if (enterIn == 0) {
            QTest::keyClick(names, Qt::Key_Tab);
            box = l.form->SecuEdit;
        } else if (enterIn == 2) {
            box = l.form->ComboBox1;
            box->setFocus(Qt::TabFocusReason);
        }
        // Makes sure the key press goes to the box the row is about, and that Tab went where a
        // user would expect.
        QCOMPARE(QApplication::focusWidget(), box);
        // No password is typed and no button is clicked in any row; Return alone has to log in
        // from each of the three boxes.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY2(l.t.dialogs().allMet(), qPrintable(l.t.dialogs().problems().join(u'\n')));
        QCOMPARE(l.menus, 1);
        QCOMPARE(l.t.g().get_Operator(), QStringLiteral("超级用户"));
        // The preselected input method is recorded although nobody touched its box.
        QCOMPARE(firstLine(QStringLiteral("ime.txt")), QStringLiteral("系统默认"));
    }

    void theLastInputMethodIsPreselected()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        // Has to be there before open(), which reads the last choice at the start.
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ime.txt")), {QStringLiteral("fcitx")}));
        l.open();
        QCOMPARE(l.form->ComboBox1->currentText(), QStringLiteral("fcitx"));
        // The default keeps the first place, so fcitx was selected because of the file and not
        // because of its position.
        QCOMPARE(l.form->ComboBox1->itemText(0), QStringLiteral("系统默认"));
        QCOMPARE(firstLine(QStringLiteral("ime.txt")), QStringLiteral("fcitx"));
    }

    void aWrongPasswordKeepsTheChosenOperator()
    {
        Login l;
        TESTDB_VERIFY(l.t);
        QVERIFY(l.show());
        RealMessageBoxes real;
        QVERIFY(chooseByMouse(l.form->nameBox, QStringLiteral("超级用户")));
        QTest::keyClick(l.form->nameBox, Qt::Key_Tab);
        QTest::keyClicks(l.form->SecuEdit, QStringLiteral("wrong"));
        // Arranged before the key press, because the message box is shown and answered while that
        // press is still being handled.
        auto seen = answerNextBox(Qt::Key_Return);
        QTest::keyClick(l.form->SecuEdit, Qt::Key_Return);
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QStringLiteral("密码错误,无权使用"));
        // The focus comes back from the message box: no new list, the choice stays.
        l.form->activateWindow();
        // The window system activates windows in its own time, so this waits instead of testing
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(l.form->isActiveWindow(), testwait::limitMs());
        // This reason marks focus that returns with the window, unlike a user entering the box,
        // which would be the moment to read the list again.
        l.form->nameBox->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(l.form->nameBox->currentText(), QStringLiteral("超级用户"));
        QCOMPARE(l.menus, 0);
    }

    // A working folder in which no file can be made, at the start as the
    // program shows its login: where the embedded database lives there, or
    // ip.txt is still to be made there, the message names the folder (not
    // the server's address), the operator and password boxes are greyed
    // out, the login stays open and nothing is written.  With a server
    // named, the start goes on.
    void aWorkingFolderThatTakesNoFileIsNamed_data()
    {
        QTest::addColumn<QString>("ip");     // ip.txt: "." or "server"; empty: none yet
        QTest::addColumn<bool>("earlier");   // the embedded database made by an earlier start
        QTest::newRow("embedded, first start") << "." << false;
        QTest::newRow("embedded, its database made before") << "." << true;
        QTest::newRow("no ip.txt yet") << "" << false;
        QTest::newRow("a server named") << "server" << false;
    }
    void aWorkingFolderThatTakesNoFileIsNamed()
    {
        QFETCH(QString, ip);
        QFETCH(bool, earlier);
        if (ip == u"server" && TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded run has no server to name");
        Login l;
        TESTDB_VERIFY(l.t);
        // A subfolder of its own, so that it alone becomes read-only and the rest of the test's
        // folder stays writable.
        const QString work = l.t.dir() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(work));
        // Copied before setWorkDir(), while workFile() still points to the old folder; afterwards
        // source and target would be the same. The other rows copy nothing.
        for (const QString& file : ip == u"server" ? QStringList{QStringLiteral("ip.txt"), QStringLiteral("db.ini")} : QStringList{})
            QVERIFY(QFile::copy(plat::workFile(file), work + u'/' + file));
        plat::setWorkDir(work);
        if (ip == u".")
            QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("ip.txt")), {ip}));
        if (earlier) {
            // Plays the earlier start with a data module and globals of its own. The block ends
            // their life before the folder is closed to writing and the form under test starts.
            Tdm1 dm(QStringLiteral("earlier"));
            TgrobalsForm g(dm);
            const DatabaseStart start = login::startup(dm, g);
            QVERIFY2(start.ok(), qPrintable(start.message()));
        }
        const auto files = [&] { return QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); };
        // Taken after all preparation and compared at the very end. Hidden files count too, and
        // with an earlier start its database is already in the list.
        const QStringList before = files();
        ReadOnlyFolder readOnly(work);
        if (!readOnly.refuses())
            QSKIP("this process makes files in a read-only folder and cannot be kept from it");

        RealMessageBoxes real;
        EveryBoxAnswered boxes;
        // Built by hand instead of through Login::show(), which waits for a ready database and
        // would run out of time in the rows that must fail.
        l.form = std::make_unique<Tsecu_salesForm>(l.t.dm(), l.t.g());
        l.t.dm().disconnect();
        l.form->show();
        const bool server = ip == u"server";
        if (server) {
            QVERIFY(QTest::qWaitForWindowActive(l.form.get(), testwait::limitMs()));
            QVERIFY(QTest::qWaitFor([&] { return l.form->databaseReady(); }, testwait::limitMs()));
            QCOMPARE(boxes.texts(), QStringList());
        } else {
            QVERIFY(boxes.waitFor(1));
            // Exactly one message: the failure must not be followed by a second one about the
            // connection.
            QCOMPARE(boxes.texts().size(), 1);
            const QString shown = boxes.texts().first();
            QVERIFY2(shown.startsWith(QStringLiteral("工作文件夹 %1 不能写入").arg(QDir::toNativeSeparators(work))), qPrintable(shown));
            QVERIFY2(!shown.contains(QStringLiteral("服务器")), qPrintable(shown));
        }
        // One flag covers both outcomes: with a server all three are true, otherwise all three are
        // false.
        QCOMPARE(l.form->databaseReady(), server);
        QCOMPARE(l.form->nameBox->isEnabled(), server);
        QCOMPARE(l.form->SecuEdit->isEnabled(), server);
        if (server) {
            // The operator cannot be noted in name.txt: the login says so,
            // naming the file, and stays.
            QVERIFY(chooseByMouse(l.form->nameBox, QStringLiteral("超级用户")));
            QTest::keyClick(l.form->nameBox, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), l.form->SecuEdit);
            QTest::keyClick(l.form->SecuEdit, Qt::Key_Return);
            // No box had appeared up to here, so the first one is the login's complaint about
            // name.txt.
            QVERIFY(boxes.waitFor(1));
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("不能写入文件 %1: 没有写入权限")
                                                    .arg(QDir::toNativeSeparators(work + QStringLiteral("/name.txt")))});
            // The name is noted before the menu opens, so a failed write stops the login there.
            QCOMPARE(l.menus, 0);
        }
        QVERIFY(l.form->isVisible());
        QVERIFY(!l.form->ending());
        // Neither the start nor the attempted login may have left a new file or removed one.
        QCOMPARE(files(), before);
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the test class is declared in this source file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
