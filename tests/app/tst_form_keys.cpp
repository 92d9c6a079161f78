// Esc on every form the program registers, by real key events: a form with
// a cancel button presses it (asking first where the button deletes); every
// other form stays open with what was typed in it.  A registered form shown
// outside the one modal runner would escape the rule, and is named.
#include "app/app_forms.h"
#include "bill_fixture.h"
#include "bills/ui/billform.h"
#include "bills/ui/line_editor_form.h"
#include "masterdata/ui/cpartner_editor.h"
#include "masterdata/ui/cwzdml.h"
#include "masterdata/ui/picker_form.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"
#include "waits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

struct Walk {
    TestDb* t = nullptr;
    QString name;           // the registered name being walked
    bool testNext = false;  // the runner tests the next form it is given
    QStringList failures;
    QSet<QString> walked;   // names whose form was tested
};

Walk& walk()
{
    static Walk w;
    return w;
}

void fail(const QString& what) { walk().failures << walk().name + QStringLiteral(": ") + what; }

// The first box of the form the operator can type into, a plain line box
// before the text box of a drop-down.
QLineEdit* typeableBox(QDialog* d)
{
    QLineEdit* inList = nullptr;
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->window() != d)
            continue;
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            return e;
        if (!inList)
            inList = e;
    }
    return inList;
}

void pressEsc(QWidget* at)
{
    QTRY_VERIFY_WITH_TIMEOUT(at->hasFocus(), testwait::limitMs());
    QTest::keyClick(at, Qt::Key_Escape);
    QTest::qWait(20);
}

// Types into a box of the form and presses Esc there.  `button`: the cancel
// button Esc must press (nullptr: Esc must do nothing); `question`: the
// question it asks first, answered with `answer`.
void escInABox(QDialog* d, QAbstractButton* button, const QString& question = {}, plat::Button answer = plat::Cancel)
{
    plat::ScriptedDialogs& boxes = walk().t->dialogs();
    QLineEdit* box = typeableBox(d);
    QWidget* at = box;
    QString typed;
    if (box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        box->setFocus(Qt::MouseFocusReason);
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("12"));
        typed = box->text();
    } else {
        at = d->focusWidget() ? d->focusWidget() : d;
        at->setFocus();
    }
    const bool pressable = button && button->isEnabled();
    QSignalSpy pressed(button ? static_cast<QObject*>(button) : d, button ? SIGNAL(clicked(bool)) : SIGNAL(finished(int)));
    boxes.reset();
    if (pressable && !question.isEmpty())
        boxes.expect(question, answer);
    pressEsc(at);
    if (button) {
        if (pressed.count() != (pressable ? 1 : 0))
            fail(QStringLiteral("Esc pressed \"%1\" %2 times").arg(button->text()).arg(pressed.count()));
    } else {
        if (!d->isVisible())
            fail(QStringLiteral("Esc closed the form"));
        if (box && box->text() != typed)
            fail(QStringLiteral("Esc changed the typed \"%1\" to \"%2\"").arg(typed, box->text()));
    }
    if (!boxes.allMet())
        fail(boxes.problems().join(u'\n'));
}

void escOnTheLines(TbillForm* f)
{
    QTableView* grid = f->DBGrid1;
    if (grid->model()->rowCount() == 0 || !grid->isVisible())
        return;
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    grid->setFocus(Qt::MouseFocusReason);
    const bool enabled = f->deleteBitBtn->isEnabled();
    QSignalSpy pressed(f->deleteBitBtn, &QPushButton::clicked);
    plat::ScriptedDialogs& boxes = walk().t->dialogs();
    boxes.reset();
    // One question, the button's own where it asks.
    if (enabled)
        boxes.expect(f->bill().deleteGoodsAsks() ? QStringLiteral("确定要删除吗?") : QStringLiteral("确定要删除这一行商品吗?"), plat::Ok);
    pressEsc(grid);
    if (pressed.count() != (enabled ? 1 : 0))
        fail(QStringLiteral("Esc on the lines pressed 删除商品 %1 times").arg(pressed.count()));
    if (!boxes.allMet())
        fail(boxes.problems().join(u'\n'));
    if (!f->isVisible())
        fail(QStringLiteral("Esc on the lines closed the form"));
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
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d, testwait::limitMs()))
        fail(QStringLiteral("the form did not become active"));

    if (auto* f = qobject_cast<TbillForm*>(d)) {
        // "删除商品", on the lines only and after a question; in a header box
        // Esc does nothing.
        escInABox(d, nullptr);
        escOnTheLines(f);
        const QString editor = f->bill().config().lineEditor;
        if (!editor.isEmpty()) {
            const QString name = w.name;
            w.name = editor;
            w.testNext = true;
            plat::forms().showModal(editor, {{QStringLiteral("bill"), QVariant::fromValue<QObject*>(f)}});
            if (!w.walked.contains(editor))
                fail(QStringLiteral("the line editor did not open"));
            w.name = name;
        }
    } else if (auto* e = qobject_cast<TlineEditorForm*>(d)) {
        escInABox(d, e->deleteBitBtn);  // "取消" clears the boxes; the editor stays
        if (!d->isVisible())
            fail(QStringLiteral("Esc closed the line editor"));
    } else if (auto* p = qobject_cast<TpickerForm*>(d)) {
        escInABox(d, p->cancelBitBtn);  // "取消" closes the picker
        if (d->isVisible())
            fail(QStringLiteral("取消 left the picker open"));
    } else if (auto* r = qobject_cast<TpartnerEditorForm*>(d)) {
        escInABox(d, r->deleteBitBtn, QStringLiteral("确定要删除吗?"), plat::Cancel);
    } else if (auto* c = qobject_cast<TwzdmlForm*>(d)) {
        escInABox(d, c->deleteBitBtn, QStringLiteral("确定要删除吗?"), plat::Cancel);
    } else {
        escInABox(d, nullptr);
    }
    walk().t->dialogs().reset();
    const int result = d->result();
    if (d->isVisible())
        d->close();
    return result;
}

}  // namespace

class TestFormKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escOnEveryRegisteredForm()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        ptest::logInAsSuperuser(t);
        QVERIFY(fillMasterData(t));
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        registerAllForms(t.dm(), t.g());
        walk() = Walk{};
        walk().t = &t;

        // Windows that show without the runner: a dialog among them escapes
        // the rule; the main menu's window never closes on Esc.
        QStringList outside;
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            watcher.stop();
            outside << walk().name + QStringLiteral(" (") + QString::fromLatin1(modal->metaObject()->className()) + u')';
            if (!qobject_cast<QDialog*>(modal)) {
                modal->activateWindow();
                if (!QTest::qWaitForWindowActive(modal, testwait::limitMs()))
                    fail(QStringLiteral("the window did not become active"));
                QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
                QTest::qWait(20);
                if (!modal->isVisible())
                    fail(QStringLiteral("Esc closed the window"));
            }
            modal->hide();
            watcher.start();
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
        // Only the main menu, a window rather than a dialog, shows outside
        // the runner.
        QCOMPARE(outside, QStringList{QStringLiteral("Tmenu_salesForm (Tmenu_salesForm)")});
        // The walk reached the forms of every kind the rule distinguishes.
        for (const char* name : {"TinForm", "Tin_inForm", "TshowForm", "Tshow_lsForm", "TwzdmselForm3", "TxfdmselForm", "TgfdmForm",
                                 "TwzdmlForm", "TWzdm_addform", "Tkc_nameForm"})
            QVERIFY2(walk().walked.contains(QString::fromLatin1(name)), name);
        // What showed no form prints (a printout's name holds "print") or is
        // the main menu.
        QStringList notShown;
        for (const QString& name : plat::forms().names())
            if (!walk().walked.contains(name) && !name.contains(QStringLiteral("print")) && name != u"Tmenu_salesForm")
                notShown << name;
        QVERIFY2(notShown.isEmpty(), qPrintable(notShown.join(u' ')));
    }
};

QTEST_MAIN(TestFormKeys)
#include "tst_form_keys.moc"
