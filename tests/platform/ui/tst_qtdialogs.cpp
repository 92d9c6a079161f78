// The program's dialogs: Qt's standard dialogs in Chinese, Esc on a form
// (the cancel button or nothing; a box's own use of the key comes first),
// and file dialogs that leave the database's files to SQLite.
#include "database_files.h"
#include "platform/sqldb.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"
#include "waits.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A form with a box, a drop-down and a cancel button.
struct Form {
    QDialog d;
    QLineEdit* box = new QLineEdit(&d);
    QComboBox* list = new QComboBox(&d);
    QPushButton* cancel = new QPushButton(QStringLiteral("取消"), &d);
    Form()
    {
        auto* l = new QVBoxLayout(&d);
        l->addWidget(box);
        l->addWidget(list);
        l->addWidget(cancel);
        list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    }
};

std::function<void(QDialog*)> g_operate;
int operate(QDialog* d)
{
    d->show();
    d->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(d, testwait::limitMs())); }();
    g_operate(d);
    return d->result();
}

}  // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { plat::setModalRunner(nullptr); }

    // The same routine as at the program's start.
    void standardDialogsSpeakChinese()
    {
        QVERIFY2(plat::loadQtTranslations(), "qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)");
        QVERIFY(plat::loadQtTranslations());  // a second call changes nothing
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

        QFileDialog files(nullptr, QStringLiteral("打开"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* buttons = files.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        QPrintPreviewDialog preview;
        QStringList texts;
        for (QAction* a : preview.findChildren<QAction*>())
            if (!a->text().isEmpty())
                texts << a->text();
        QVERIFY(!texts.isEmpty());
        QVERIFY2(!texts.contains(QStringLiteral("Print")) && !texts.contains(QStringLiteral("Zoom in")), qPrintable(texts.join(u',')));
        QVERIFY2(texts.contains(QCoreApplication::translate("QPrintPreviewDialog", "Print")) &&
                     QCoreApplication::translate("QPrintPreviewDialog", "Print") != QStringLiteral("Print"),
                 qPrintable(texts.join(u',')));
    }

    // Esc where a box takes the key itself, in a form shown through the
    // modal runner: the open list closes and the form stays; then Esc in
    // the box presses the cancel button, or, without one, does nothing.
    void escPressesTheCancelButtonOrNothing_data()
    {
        QTest::addColumn<bool>("named");     // the form names its cancel button
        QTest::addColumn<bool>("enabled");   // and the button can be pressed
        QTest::newRow("no cancel button") << false << true;
        QTest::newRow("cancel button") << true << true;
        QTest::newRow("disabled cancel button") << true << false;
    }
    void escPressesTheCancelButtonOrNothing()
    {
        QFETCH(bool, named);
        QFETCH(bool, enabled);
        Form f;
        f.cancel->setEnabled(enabled);
        connect(f.cancel, &QPushButton::clicked, &f.d, &QDialog::reject);
        if (named)
            plat::setEscapeButton(&f.d, f.cancel);
        QSignalSpy pressed(f.cancel, &QPushButton::clicked);
        bool openAfterListEsc = false;
        g_operate = [&](QDialog* d) {
            // An open list takes Esc for itself.
            f.list->setFocus();
            f.list->showPopup();
            QTRY_VERIFY_WITH_TIMEOUT(f.list->view()->isVisible(), testwait::limitMs());
            QTest::keyClick(f.list->view(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!f.list->view()->isVisible(), testwait::limitMs());
            openAfterListEsc = d->isVisible() && pressed.isEmpty();
            // Typed, then Esc in the box.
            QTest::mouseClick(f.box, Qt::LeftButton);
            f.box->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(f.box->hasFocus(), testwait::limitMs());
            QTest::keyClicks(f.box, QStringLiteral("12"));
            QTest::keyClick(f.box, Qt::Key_Escape);
            QTest::qWait(20);
        };
        plat::setModalRunner(&operate);
        plat::showModal(&f.d);
        QVERIFY(openAfterListEsc);
        const bool pressable = named && enabled;
        QCOMPARE(pressed.count(), pressable ? 1 : 0);
        QCOMPARE(f.d.isVisible(), !pressable);
        QCOMPARE(f.box->text(), QStringLiteral("12"));
    }

    // A file dialog on the folder of the database the program holds open
    // (the working folder) looks at every file there without opening it:
    // another program still sees SQLite's lock, so its own SQLite leaves the
    // database's log alone.  The program's open and save dialogs, and Qt's
    // own (the print dialog's) while the program's rule is in force; a
    // dialog on a folder without the database is the control.
    void fileDialogsLeaveTheDatabaseLocked_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("databaseFolder");
        QTest::newRow("open, working folder") << "open" << true;
        QTest::newRow("save, working folder") << "save" << true;
        QTest::newRow("Qt's own, working folder") << "qt" << true;
        QTest::newRow("open, another folder") << "open" << false;
    }
    void fileDialogsLeaveTheDatabaseLocked()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, databaseFolder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString work = dir.filePath(QStringLiteral("work")), other = dir.filePath(QStringLiteral("other"));
        for (const QString& folder : {work, other}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(plat::writeLines(folder + QStringLiteral("/a.csv"), {QStringLiteral("code")}));
        }
        const QString before = QDir::currentPath(), workBefore = plat::workDir();
        plat::setWorkDir(work);
        const auto back = qScopeGuard([&] {
            plat::setWorkDir(workBefore);
            QDir::setCurrent(before);
        });
        plat::Db db(QStringLiteral("locks"));
        plat::ConnectionSettings s;
        s.sqliteFile = work + QStringLiteral("/dunov.db");
        QVERIFY2(db.open(s), qPrintable(db.lastError()));
        QVERIFY(db.exec(QStringLiteral("create table t (a integer)")) && db.exec(QStringLiteral("insert into t values (1)")));
        const QString shm = s.sqliteFile + QStringLiteral("-shm");
        QVERIFY(QFileInfo::exists(s.sqliteFile + QStringLiteral("-wal")));
        QVERIFY2(dbfiles::lockedElsewhere(shm), "SQLite's lock is not seen at the start");

        const QString folder = databaseFolder ? work : other;
        dbfiles::FileDialogCanceller cancel(folder);
        plat::QtDialogs dialogs;
        plat::FileRequest r;
        r.caption = QStringLiteral("导入数据");
        r.directory = folder;
        r.filter = QStringLiteral("csv file (*.csv)");
        QString chosen;
        if (dialog == u"open") {
            chosen = dialogs.openFileName(r);
        } else if (dialog == u"save") {
            r.suggestedName = QStringLiteral("name.csv");
            chosen = dialogs.saveFileName(r);
        } else {
            plat::FileDialogsByName rule;
            chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("打印到文件"), folder, QStringLiteral("*.csv"));
        }
        QVERIFY(chosen.isEmpty());
        QVERIFY(cancel.shown);
        QVERIFY2(cancel.listedFolder, "the dialog did not list the folder");
        QVERIFY2(dbfiles::lockedElsewhere(shm), "the dialog dropped SQLite's lock on the database's files");
        QVERIFY(db.exec(QStringLiteral("insert into t values (2)")));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
