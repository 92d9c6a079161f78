// Every window the program registers fits a 1366×768 screen: each form is
// opened as the menu opens it, on a screen of that size, and its frame,
// with the title bar and borders a desktop draws, stays on the screen.
#include "app/app_forms.h"
#include "bill_fixture.h"
#include "bills/ui/billform.h"
#include "bills/ui/line_editor_form.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"
#include "waits.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QRect kScreen(0, 0, 1366, 768);
// The frame a desktop draws around a window: a title bar and borders.
const QSize kDesktopFrame(16, 40);

struct Walk {
    QString name;           // the registered name being walked
    bool testNext = false;  // the runner tests the next form it is given
    QStringList failures;
    QSet<QString> walked;
    QStringList pickersFromLines;  // line editors whose goods picker was opened
};

Walk& walk()
{
    static Walk w;
    return w;
}

// What does not fit of a shown window; empty when it fits.
QString misfit(QWidget* w)
{
    const QRect frame = w->frameGeometry();
    QStringList wrong;
    if (!kScreen.contains(frame))
        wrong << QStringLiteral("its frame %1,%2 %3×%4 leaves the screen")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height());
    const QSize framed = w->size() + kDesktopFrame;
    if (framed.width() > kScreen.width() || framed.height() > kScreen.height())
        wrong << QStringLiteral("%1×%2 with a desktop's frame is larger than the screen").arg(framed.width()).arg(framed.height());
    return wrong.join(QStringLiteral("; "));
}

void check(QWidget* w, const QString& name)
{
    const QString wrong = misfit(w);
    if (!wrong.isEmpty())
        walk().failures << name + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + QStringLiteral("): ") + wrong;
}

int runner(QDialog* d)
{
    Walk& w = walk();
    // A form that another opens on its way (a picker at activation): as
    // though the operator cancelled it.
    if (!w.testNext)
        return 0;
    w.testNext = false;
    w.walked.insert(w.name);
    d->show();
    if (!QTest::qWaitForWindowExposed(d, testwait::limitMs()))
        w.failures << w.name + QStringLiteral(": the form did not show");
    check(d, w.name);
    // A bill line's goods picker, opened as the operator opens it: by the
    // line editor's "查找".
    if (auto* e = qobject_cast<TlineEditorForm*>(d)) {
        const QString name = w.name;
        w.name = name + QStringLiteral(" 查找");
        w.testNext = true;
        QTest::mouseClick(e->seek_cxBitBtn, Qt::LeftButton);
        if (w.testNext)
            w.failures << w.name + QStringLiteral(": no picker was opened");
        w.testNext = false;
        w.pickersFromLines << name;
        w.name = name;
    }
    if (auto* f = qobject_cast<TbillForm*>(d)) {
        const QString editor = f->bill().config().lineEditor;
        if (!editor.isEmpty()) {
            const QString name = w.name;
            w.name = editor;
            w.testNext = true;
            plat::forms().showModal(editor, {{QStringLiteral("bill"), QVariant::fromValue<QObject*>(f)}});
            w.name = name;
        }
    }
    const int result = d->result();
    d->close();
    return result;
}

}  // namespace

class TestFormFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theScreenIs1366x768()
    {
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), kScreen);
    }

    void everyRegisteredFormFitsTheScreen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        ptest::logInAsSuperuser(t);
        QVERIFY(fillMasterData(t));
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        registerAllForms(t.dm(), t.g());
        walk() = Walk{};

        // A window shown outside the runner (the main menu) is checked and
        // closed where it shows.
        QSet<QWidget*> seen;
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || seen.contains(modal))
                return;
            seen.insert(modal);
            if (QTest::qWaitForWindowExposed(modal, testwait::limitMs()))
                check(modal, walk().name);
            modal->hide();
        });
        watcher.start();

        plat::setModalRunner(&runner);
        for (const QString& name : plat::forms().names()) {
            if (walk().walked.contains(name))
                continue;  // a line editor, walked with its bill form
            walk().name = name;
            walk().testNext = true;
            plat::forms().showModal(name);
            t.dialogs().reset();
        }
        plat::setModalRunner(nullptr);
        watcher.stop();

        QVERIFY2(walk().failures.isEmpty(), qPrintable(walk().failures.join(u'\n')));
        // The walk reached the tall forms.
        for (const char* name : {"TinForm", "TwzdmselForm3", "TxfdmselForm", "Tshow_lsForm", "Tkc_nameForm"})
            QVERIFY2(walk().walked.contains(QString::fromLatin1(name)), name);
        QVERIFY(!walk().pickersFromLines.isEmpty());
    }
};

// The windows are shown on an offscreen screen of 1366×768.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestFormFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form_fit.moc"
