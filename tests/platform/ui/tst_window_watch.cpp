// What a window test leaves open when it fails: the test itself, run as a
// child, fails at once with what it left open closed, instead of waiting in
// a modal loop until its time runs out.  Each case is a child run of this
// program over one of the visits below, each of which ends with something
// open and nobody to answer it.
#include "platform/dialogs.h"
#include "platform/ui/qtdialogs.h"
#include "waits.h"
#include "window_driver.h"
#include "window_events.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A form whose 退出 asks first, as a bill form with unsaved lines does.
class AskingForm : public QDialog {
public:
    QPushButton* ask = new QPushButton(QStringLiteral("问"), this);
    QPushButton* quitBitBtn = new QPushButton(QStringLiteral("退出"), this);
    AskingForm()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(ask);
        l->addWidget(quitBitBtn);
        connect(ask, &QPushButton::clicked, this, [] {
            plat::dialogs().message({QStringLiteral("要继续吗?"), QStringLiteral("操作提示"), plat::Ok | plat::Cancel});
        });
        connect(quitBitBtn, &QPushButton::clicked, this, [this] {
            if (plat::dialogs().message({QStringLiteral("数据已修改,是否退出?"), QStringLiteral("操作提示"), plat::Ok | plat::Cancel}) ==
                plat::Ok)
                reject();
        });
    }
};

}  // namespace

// The visits run in the child; each fails.
class FailingVisits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A check fails while the form is shown modally: the form closes.
    void checkFailsInTheForm()
    {
        RealMessageBoxes real;
        AskingForm f;
        QTimer::singleShot(0, &f, [] { QVERIFY2(false, "the visit's check"); });
        plat::showModal(&f);
    }

    // A check fails while a message box is open over the form, shown by a
    // click the visit made and nobody answering it: the box and the form close.
    void checkFailsUnderAnOpenBox()
    {
        RealMessageBoxes real;
        AskingForm f;
        QTimer::singleShot(0, &f, [&f] {
            QTimer::singleShot(0, &f, [] { QVERIFY2(false, "the visit's check"); });
            QTest::mouseClick(f.ask, Qt::LeftButton);
        });
        plat::showModal(&f);
    }

    // A check fails in a driven window whose 退出 asks a question.
    void checkFailsInADrivenWindow()
    {
        RealMessageBoxes real;
        AskingForm f;
        WindowDriver<QDialog>::during([](QDialog&) { QVERIFY2(false, "the visit's check"); }, [&f] { return plat::showModal(&f); });
    }

    // A check fails while a popup menu is open over the form.
    void checkFailsUnderAPopup()
    {
        AskingForm f;
        QMenu menu(&f);
        menu.addAction(QStringLiteral("甲"));
        QTimer::singleShot(0, &f, [&menu] {
            QTimer::singleShot(0, &menu, [] { QVERIFY2(false, "the visit's check"); });
            menu.exec(QPoint(10, 10));
        });
        plat::showModal(&f);
    }

    // No check fails, but the box is never answered: the test fails once
    // the wait's limit has passed.
    void boxNeverAnswered()
    {
        RealMessageBoxes real;
        plat::dialogs().message({QStringLiteral("没有人回答"), QStringLiteral("操作提示"), plat::Ok});
    }
};

class TestWindowWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedVisitsEndAtOnce_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("failure");  // the child's report of it
        QTest::newRow("a modal form") << "checkFailsInTheForm" << "the visit's check";
        QTest::newRow("a box open over the form") << "checkFailsUnderAnOpenBox" << "the visit's check";
        QTest::newRow("a driven window that asks on 退出") << "checkFailsInADrivenWindow" << "the visit's check";
        QTest::newRow("a popup menu") << "checkFailsUnderAPopup" << "the visit's check";
        QTest::newRow("a box nobody answers") << "boxNeverAnswered" << "a message box was left unanswered: 没有人回答";
    }

    void failedVisitsEndAtOnce()
    {
        QFETCH(QString, visit);
        QFETCH(QString, failure);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_WATCH_CHILD"), QStringLiteral("1"));
        // The child's limit of a wait: a twentieth of this run's.
        const double scale = testwait::limitMs() / double(testwait::kBaseMs) / 20;
        env.insert(QStringLiteral("JXC_TEST_WAIT_SCALE"), QString::number(scale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer took;
        took.start();
        child.start(QCoreApplication::applicationFilePath(), {visit});
        QVERIFY(child.waitForStarted(testwait::limitMs()));
        const bool finished = child.waitForFinished(testwait::limitMs());
        if (!finished)
            child.kill();
        const QString out = QString::fromUtf8(child.readAll());
        QVERIFY2(finished, qPrintable(QStringLiteral("the child was still running after %1 ms:\n").arg(took.elapsed()) + out));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 1, qPrintable(out));  // one test function failed
        QVERIFY2(out.contains(QStringLiteral("FAIL!  : FailingVisits::") + visit), qPrintable(out));
        QVERIFY2(out.contains(failure), qPrintable(out));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet("JXC_WATCH_CHILD")) {
        FailingVisits visits;
        return QTest::qExec(&visits, argc, argv);
    }
    TestWindowWatch t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_window_watch.moc"
