// Dialog double, registry of forms, workstation files, name checks and the
// form in which a typed number is taken.
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/sqldb.h"
#include "platform/text.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the plat helpers through their public functions, each slot on its own small setup. Qt
// Test calls a slot ending in _data first and then its partner once for each row, so a new case is
// a new row, and the names given to addColumn must match those in QFETCH. Doubles for dialogs and
// forms last as long as the scope object that installs them. The work folder is different:
// setWorkDir changes a setting outside the slot, so a slot that calls workFile sets the folder
// first.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scriptedDialogsAnswerInOrderAndRecord()
    {
        plat::ScriptedDialogs d;
        // The scope is given a pointer to d, so it is declared after d: locals are destroyed in
        // reverse order, and d is still there when the scope ends.
        plat::DialogsScope scope(&d);
        d.expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"))
            .expect(QStringLiteral("数据导出完毕"), plat::Ok);
        // confirm reduces the button to a bool, so the scripted Cancel arrives here as false.
        QVERIFY(!plat::confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")));
        QCOMPARE(plat::messageBox(QStringLiteral("数据导出完毕")), plat::Ok);
        QVERIFY2(d.allMet(), qPrintable(d.problems().join(u'\n')));
        QCOMPARE(d.shown().size(), 2);
        QCOMPARE(d.shown()[0].request.caption, QStringLiteral("操作提示"));
        // confirm offers Ok and Cancel by itself; the call above named no buttons.
        QCOMPARE(d.shown()[0].request.buttons, plat::Ok | plat::Cancel);
    }

    void scriptedDialogsReportWhatWasNotExpected()
    {
        plat::ScriptedDialogs d;
        plat::DialogsScope scope(&d);
        // A box nobody expected is answered with Cancel and reported.
        QVERIFY(!plat::confirm(QStringLiteral("确定要退出菜单吗?"), QStringLiteral("操作提示")));
        QCOMPARE(d.problems().size(), 1);
        // The same double serves all the cases of this slot. Without a reset between them the
        // problems would add up and the next count would not be 1.
        d.reset();
        // A box with another text than expected is reported too.
        d.expect(QStringLiteral("a"));
        plat::messageBox(QStringLiteral("b"));
        // One wrong box counts as one problem: the box "b" is reported, and the expectation "a" is
        // not counted again as unmet.
        QCOMPARE(d.problems().size(), 1);
        d.reset();
        // An expectation never met is reported.
        d.expect(QStringLiteral("never"));
        // No box is shown here. Asking for problems() is enough to have the waiting expectation
        // counted.
        QCOMPARE(d.problems().size(), 1);
        d.reset();
        // An empty name is a valid scripted answer: the caller gets it back and nothing is
        // reported.
        d.expectSaveFile(QString());
        QVERIFY(plat::dialogs().saveFileName({}).isEmpty());
        QVERIFY(d.allMet());
    }

    void withoutDialogsEveryConfirmationIsCancelled()
    {
        // No DialogsScope is set up in this slot, so the default dialogs answer. This also relies
        // on the scopes of earlier slots having ended with them.
        QVERIFY(!plat::confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")));
        QVERIFY(plat::dialogs().openFileName({}).isEmpty());
    }

    void registryShowsRegisteredFormsOnly()
    {
        // showModal returns an optional, so a caller can tell a form that is not registered from
        // one whose result is 0.
        QVERIFY(!plat::forms().showModal(QStringLiteral("TnoSuchForm")).has_value());
        QVariantMap seen;
        {
            plat::FormStandIn standIn(QStringLiteral("TWzdmform"), [&](const QVariantMap& a) {
                seen = a;
                return 1;
            });
            const auto r = plat::forms().showModal(QStringLiteral("TWzdmform"), {{QStringLiteral("k"), 7}});
            QVERIFY(r.has_value());
            QCOMPARE(*r, 1);
            QCOMPARE(seen.value(QStringLiteral("k")).toInt(), 7);
        }
        // The stand-in is gone again.
        QVERIFY(!plat::forms().has(QStringLiteral("TWzdmform")));

        plat::forms().add(QStringLiteral("TckForm"), [](const QVariantMap&) { return 5; });
        {
            plat::FormStandIn standIn(QStringLiteral("TckForm"), [](const QVariantMap&) { return 9; });
            QCOMPARE(*plat::forms().showModal(QStringLiteral("TckForm")), 9);
        }
        // The real form is back after the stand-in.
        QCOMPARE(*plat::forms().showModal(QStringLiteral("TckForm")), 5);
        // The registry is shared by the whole process, so a form left in it would still be found
        // by later slots.
        plat::forms().remove(QStringLiteral("TckForm"));
    }

    void firstLineOfWorkstationFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("first");
        QTest::newRow("plain") << QByteArray("server1\n") << QStringLiteral("server1");
        QTest::newRow("crlf") << QByteArray("server1\r\nignored\r\n") << QStringLiteral("server1");
        QTest::newRow("no line end") << QByteArray("10.0.0.5:5433") << QStringLiteral("10.0.0.5:5433");
        // An empty file counts as read, with an empty line as its result; a missing file is what
        // makes the call fail.
        QTest::newRow("empty") << QByteArray("") << QString();
        // The three bytes EF BB BF are the UTF-8 byte order mark. It must be dropped, which leaves
        // the single dot.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF.\n") << QStringLiteral(".");
        QTest::newRow("chinese") << QByteArray("超级用户\n") << QStringLiteral("超级用户");
    }
    void firstLineOfWorkstationFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, first);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes; before that the reader could find the file empty.
        f.close();
        // The preset "x" makes the empty row meaningful: the line must be overwritten with
        // nothing, not just left alone.
        QString line = QStringLiteral("x");
        QVERIFY(plat::readFirstLine(path, &line));
        QCOMPARE(line, first);
        QVERIFY(!plat::readFirstLine(dir.filePath(QStringLiteral("missing.txt")), &line));
    }

    void writtenLinesReadBack()
    {
        QTemporaryDir dir;
        // The folder is given with a slash at its end, and workFile must still put one slash, not
        // two, before the name.
        plat::setWorkDir(dir.path() + u'/');
        QCOMPARE(plat::workFile(QStringLiteral("code.txt")), dir.path() + QStringLiteral("/code.txt"));
        // The empty entry in the middle must survive, and the last line end must not come back as
        // a fourth entry.
        const QStringList lines = {QStringLiteral("C00001-00001"), QString(), QStringLiteral("仓库")};
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("code.txt")), lines));
        QStringList back;
        QVERIFY(plat::readLines(plat::workFile(QStringLiteral("code.txt")), &back));
        QCOMPARE(back, lines);
        // writeLines does not create missing folders; it returns false.
        QVERIFY(!plat::writeLines(dir.filePath(QStringLiteral("no/such/dir/x.txt")), lines));
    }

    // A value made part of a file name names a file of the folder it is
    // put in, never another folder or a hidden file; a plain name stays.
    void valuesMadeFileNames_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << QStringLiteral("dunov") << QStringLiteral("dunov");
        QTest::newRow("chinese and blanks") << QStringLiteral("东方 商行") << QStringLiteral("东方 商行");
        QTest::newRow("up a folder") << QStringLiteral("../x") << QStringLiteral("___x");
        QTest::newRow("a folder below") << QStringLiteral("a/b") << QStringLiteral("a_b");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("_etc_passwd");
        // Both leading dots and each backslash become underscores, while the second pair of dots,
        // no longer leading, stays: ..\..\x gives ___.._x.
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\x") << QStringLiteral("___.._x");
        QTest::newRow("hidden") << QStringLiteral(".hidden") << QStringLiteral("_hidden");
        QTest::newRow("dots alone") << QStringLiteral("..") << QStringLiteral("__");
        QTest::newRow("a dot inside stays") << QStringLiteral("a.b.") << QStringLiteral("a.b.");
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc") + QChar(0) << QStringLiteral("a_b_c_");
        QTest::newRow("empty") << QString() << QString();
    }

    void valuesMadeFileNames()
    {
        QFETCH(QString, value);
        QFETCH(QString, part);
        QCOMPARE(plat::fileNamePart(value), part);
        QTemporaryDir dir;
        plat::setWorkDir(dir.path());
        const QString file = plat::workFile(plat::fileNamePart(value) + QStringLiteral("_temp.db"));
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(!QFileInfo(file).fileName().startsWith(u'.'));
    }

    // Two paths to one file have one canonical path, whether the file is
    // there or not yet.
    void canonicalPathsOfOneFile()
    {
        QTemporaryDir dir;
        // The temporary folder may itself be reached through a symbolic link, so the expected
        // paths are built from its canonical form.
        const QString real = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir().mkpath(real + QStringLiteral("/sub")));
        // The link points to the folder that contains it, so link/there.db is there.db and
        // link/sub is sub.
        QVERIFY(QFile::link(real, real + QStringLiteral("/link")));
        QFile made(real + QStringLiteral("/there.db"));
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        for (const QString& name : {QStringLiteral("there.db"), QStringLiteral("missing.db-wal")}) {
            const QString plain = real + u'/' + name;
            QCOMPARE(plat::canonicalPath(plain), plain);
            QCOMPARE(plat::canonicalPath(real + QStringLiteral("/sub/../") + name), plain);
            QCOMPARE(plat::canonicalPath(real + QStringLiteral("/link/") + name), plain);
            QCOMPARE(plat::canonicalPath(real + QStringLiteral("/link/sub/../") + name), plain);
        }
        // The counterpart: files of one name in two folders must keep different canonical paths.
        QVERIFY(plat::canonicalPath(real + QStringLiteral("/sub/x")) != plat::canonicalPath(real + QStringLiteral("/x")));
    }

    void identifiersThatMayEnterSql_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<bool>("work");
        QTest::newRow("table") << QStringLiteral("kc_name_all") << true << false;
        QTest::newRow("mixed case") << QStringLiteral("Wz_code") << true << false;
        QTest::newRow("work table") << QStringLiteral("#T48213") << true << true;
        QTest::newRow("work table 0") << QStringLiteral("#T0") << true << true;
        // Seven digits after #T are refused where five pass, and the name is then not a safe
        // identifier either: the # is accepted only in a work table's name.
        QTest::newRow("work table too long") << QStringLiteral("#T1234567") << false << false;
        QTest::newRow("work table letters") << QStringLiteral("#Tx") << false << false;
        QTest::newRow("space") << QStringLiteral("in_name where 1=1") << false << false;
        QTest::newRow("quote") << QStringLiteral("a'b") << false << false;
        QTest::newRow("semicolon") << QStringLiteral("a;drop") << false << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("digit first") << QStringLiteral("1abc") << false << false;
        QTest::newRow("chinese") << QStringLiteral("商品") << false << false;
    }
    void identifiersThatMayEnterSql()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QFETCH(bool, work);
        QCOMPARE(plat::isSafeIdentifier(name), safe);
        QCOMPARE(plat::isWorkTableName(name), work);
    }

    void likePatternsEscapeOperatorText()
    {
        // The backslash is doubled too; left single, it would act as the escape of the character
        // after it.
        QCOMPARE(plat::likeEscape(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
        QCOMPARE(plat::likeEscape(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    // A number typed or pasted with white space of any kind after it is the
    // number alone; white space before it, inside it, or alone stays.
    void typedNumberWithoutWhiteSpaceAfterIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        const QString n = QStringLiteral("PAY-2612200009");
        QTest::newRow("as it is") << n << n;
        QTest::newRow("blank") << n + u' ' << n;
        QTest::newRow("tab") << n + u'\t' << n;
        QTest::newRow("carriage return") << n + u'\r' << n;
        QTest::newRow("line feed") << n + u'\n' << n;
        QTest::newRow("CR LF") << n + QStringLiteral("\r\n") << n;
        QTest::newRow("full-width space") << n + QChar(0x3000) << n;
        // Like the full-width space above, this lies outside ASCII, so a check for blanks, tabs
        // and line ends alone would leave it in place.
        QTest::newRow("no-break space") << n + QChar(0x00A0) << n;
        QTest::newRow("vertical tab, form feed") << n + QStringLiteral("\v\f") << n;
        QTest::newRow("mixed") << n + QStringLiteral(" \t") + QChar(0x3000) + QStringLiteral("\r\n") << n;
        QTest::newRow("leading stays") << u'\t' + n + u'\t' << u'\t' + n;
        QTest::newRow("inside stays") << QStringLiteral("PAY 1\t2") << QStringLiteral("PAY 1\t2");
        // Here the result differs from plain trimming, which would give an empty text.
        QTest::newRow("white space alone stays") << QStringLiteral(" \t") << QStringLiteral(" \t");
        QTest::newRow("empty") << QString() << QString();
    }
    void typedNumberWithoutWhiteSpaceAfterIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QCOMPARE(plat::typedNumber(typed), taken);
    }
};

// The guiless main creates a QCoreApplication, so no slot may open a real window. The .moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
