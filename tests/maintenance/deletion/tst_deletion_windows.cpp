// The deletion tool and the delete log as a person uses them: opened from
// the main menu, the kind chosen by mouse, number and reason typed, the real
// message boxes answered; the log listed and printed; an operator who may
// open the log but not read it; a number typed with blanks after it.

#include "app/app_forms.h"
#include "app/kinds/all_kinds.h"
#include "bills/registry.h"
#include "core/ui/cmenu_sales.h"
#include "listing/ui/grid.h"
#include "maint_fixture.h"
#include "maintenance/ui/cdelete_code.h"
#include "maintenance/ui/cdelete_record.h"
#include "pictures.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/print/render.h"
#include "platform/ui/qtdialogs.h"
#include "window_events.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace mtest;

namespace {

// What a test does inside the modal window the menu or the registry opened.
std::function<void(QDialog*)> g_inWindow;

int runWindow(QDialog* d)
{
    d->show();
    if (QTest::qWaitForWindowActive(d, testwait::limitMs()) && g_inWindow)
        g_inWindow(d);
    d->hide();
    return 0;
}

struct Boxes {
    QStringList texts;
    QList<bool> cancelDefault;  // each: its default button is the cancelling one
};

// Answers the next message boxes in order, each by a mouse click on its
// button of that role, as they open.
std::shared_ptr<Boxes> clickBoxes(QList<QMessageBox::StandardButton> answers)
{
    auto seen = std::make_shared<Boxes>();
    const QDeadlineTimer until(testwait::limitMs());
    auto last = std::make_shared<QPointer<QMessageBox>>();
    auto left = std::make_shared<QList<QMessageBox::StandardButton>>(std::move(answers));
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, until, last, left, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box != last->data() && !left->isEmpty()) {
            *last = box;
            seen->texts << box->text();
            seen->cancelDefault << (box->defaultButton() && box->defaultButton() == box->button(QMessageBox::Cancel));
            box->activateWindow();
            QApplication::processEvents();
            QAbstractButton* b = box->button(left->takeFirst());
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
        }
        if (!left->isEmpty() && !until.hasExpired())
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

// Clicks into a line box, selects what it holds and types over it: Latin
// text by keys, Chinese as the input method commits it.
void typeOver(QLineEdit* e, const QString& text)
{
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    bool latin = true;
    for (const QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin) {
        QTest::keyClicks(e, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(e, &commit);
}

}  // namespace

class TestDeletionWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }
    void cleanup()
    {
        plat::setModalRunner(nullptr);
        g_inWindow = nullptr;
    }

    // Log in, "系统维护工具" from the menu, a stock-in bill saved through its
    // form deleted; its stock gone again; "系统维护日志" lists it and prints
    // it.
    void deleteFromTheMenuAndPrintTheLog()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        ptest::logInAsSuperuser(t);
        QVERIFY(seedWorld(t));
        QVERIFY(ptest::seedRoad(t, QStringLiteral("销售部"), QStringLiteral("xs")));
        registerAllForms(t.dm(), t.g());
        bool saved = false;
        const auto form = ptest::savedBill(t, bill::findKind(QStringLiteral("进仓单"))->makeForm, {{QStringLiteral("G1"), 5}}, &saved);
        QVERIFY2(saved, qPrintable(form->lastSave().error + form->lastSave().refused.join(u',')));
        const QString number = form->lastSave().number;
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 5.0);

        RealMessageBoxes real;
        Tmenu_salesForm m(t.dm(), t.g());
        m.show();
        QVERIFY(QTest::qWaitForWindowActive(&m, testwait::limitMs()));
        plat::setModalRunner(&runWindow);
        QString failure;
        std::shared_ptr<Boxes> boxes;
        QString kindFirstShown;
        g_inWindow = [&](QDialog* d) {
            auto* f = qobject_cast<Tdelete_codeForm*>(d);
            if (!f) {
                failure = QStringLiteral("not the tool: ") + d->metaObject()->className();
                return;
            }
            kindFirstShown = f->functionBox->currentText();
            if (!chooseByMouse(f->functionBox, QStringLiteral("进仓单"))) {
                failure = QStringLiteral("进仓单 not offered");
                return;
            }
            typeOver(f->codeEdit, number);
            typeOver(f->remarksEdit, QStringLiteral("重复录入"));
            // Back into the kind box: the kind chosen stays.
            QTest::mouseClick(f->functionBox->lineEdit(), Qt::LeftButton);
            if (f->functionBox->currentText() != QStringLiteral("进仓单"))
                failure = QStringLiteral("the kind became ") + f->functionBox->currentText();
            ptest::keepPicture(f->grab(), QStringLiteral("delete_code_") + TestDb::backendName());
            boxes = clickBoxes({QMessageBox::Ok, QMessageBox::Ok});
            QTest::mouseClick(f->okBitBtn, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(boxes->texts.size(), 2, testwait::limitMs());
            QTest::mouseClick(f->quitBitBtn, Qt::LeftButton);
        };
        QVERIFY(clickMenu(m, QStringLiteral("系统维护|系统维护工具")));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(kindFirstShown, QStringLiteral("进仓单"));
        QVERIFY(boxes);
        QCOMPARE(boxes->texts, (QStringList{QStringLiteral("确定要删除吗?"), QStringLiteral("已经删除此单")}));
        QCOMPARE(boxes->cancelDefault, (QList<bool>{true, false}));
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 0.0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name where code=?"), {number}).toInt(), 0);

        // The log lists the deletion and prints it.
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        QStringList row;
        g_inWindow = [&](QDialog* d) {
            auto* f = qobject_cast<Tdelete_recordForm*>(d);
            if (!f) {
                failure = QStringLiteral("not the log: ") + d->metaObject()->className();
                return;
            }
            for (int c = 0; c < f->DBGrid1->columnCount(); ++c)
                row << f->DBGrid1->text(0, c);
            ptest::keepPicture(f->grab(), QStringLiteral("delete_record_") + TestDb::backendName());
            QTest::mouseClick(f->printBitBtn, Qt::LeftButton);
            QTest::mouseClick(f->QuitBitBtn, Qt::LeftButton);
        };
        QVERIFY(clickMenu(m, QStringLiteral("系统维护|系统维护日志")));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(row.size(), 6);
        QCOMPARE(row[0], QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(row[1]).hasMatch(), qPrintable(row[1]));
        QCOMPARE(row.mid(2), (QStringList{QStringLiteral("进仓单"), number, QStringLiteral("重复录入"), ptest::kSuper}));
        QCOMPARE(printed.jobs().size(), 1);
        QVERIFY(ptest::keepPicture(plat::print::renderPage(printed.last().doc, 0, 100), QStringLiteral("delete_recordprint_") + TestDb::backendName()));
        const pdftext::Pdf pdf = pdftext::read(printed.last().doc, QDir(t.dir()).filePath(QStringLiteral("delete_record.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, {210, 297}));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("删除单据列表"), QStringLiteral("单据名称"), QStringLiteral("备注"),
                                                 QStringLiteral("进仓单"), number, QStringLiteral("重复录入"), QStringLiteral("打印日期："),
                                                 QStringLiteral("页码 1")}));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, {ptest::kSuper}));
    }

    // An operator with the log's right opens it but reads nothing: "你无权查看"
    // in a real box, an empty grid, then 打印: "没有记录，无法打印".
    void anotherOperatorReadsNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into delete_mx (date1, time1, function1, code1, remarks, name1) values (?, '10:00:00', "
                                      "'进仓单', 'X1', '错', '超级用户')"),
                       {ptest::kDay}));
        registerAllForms(t.dm(), t.g());
        t.g().setOperator(QStringLiteral("张三"));
        RealMessageBoxes real;
        plat::setModalRunner(&runWindow);
        auto first = answerNextBox(Qt::Key_Return);
        int rows = -1;
        std::shared_ptr<BoxSeen> second;
        g_inWindow = [&](QDialog* d) {
            auto* f = qobject_cast<Tdelete_recordForm*>(d);
            if (!f)
                return;
            rows = f->DBGrid1->rowCount();
            second = answerNextBox(Qt::Key_Return);
            QTest::mouseClick(f->printBitBtn, Qt::LeftButton);
            QTest::mouseClick(f->QuitBitBtn, Qt::LeftButton);
        };
        plat::forms().showModal(QStringLiteral("Tdelete_recordForm"));
        QCOMPARE(first->text, QStringLiteral("你无权查看"));
        QCOMPARE(rows, 0);
        QVERIFY(second);
        QCOMPARE(second->text, QStringLiteral("没有记录，无法打印"));
    }

    // A number typed with blanks after it names the bill without them: the
    // bill of that number is deleted and logged under it.
    void aNumberWithBlanksAfterIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("blanks");
        QTest::newRow("进仓单, a blank") << QStringLiteral("进仓单") << QStringLiteral("in") << QStringLiteral(" ");
        QTest::newRow("销售单, three blanks") << QStringLiteral("销售单") << QStringLiteral("show") << QStringLiteral("   ");
    }
    void aNumberWithBlanksAfterIt()
    {
        QFETCH(QString, kind);
        QFETCH(QString, tag);
        QFETCH(QString, blanks);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        const Stored bill = billOf(tag, QStringLiteral("XS-2612140007"));
        QVERIFY(save(t, bill));
        t.g().setOperator(ptest::kSuper);
        Tdelete_codeForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QVERIFY(chooseByMouse(f.functionBox, kind));
        typeOver(f.codeEdit, bill.number + blanks);
        typeOver(f.remarksEdit, QStringLiteral("重复录入"));
        t.dialogs().reset();
        t.dialogs().expect(QStringLiteral("确定要删除吗?")).expect(QStringLiteral("已经删除此单"));
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(bill.kind->headerTable), {bill.number}).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select code1 from delete_mx")).toString(), bill.number);
    }
};

QTEST_MAIN(TestDeletionWindows)
#include "tst_deletion_windows.moc"
