// The helpers every form shares, through real key and mouse events: the
// operator's entry into a box told from the focus coming back, drop-down
// refills that keep the open list's choice, grid columns, and the default
// button of a confirmation.
#include "platform/dialogs.h"
#include "platform/ui/widgets.h"
#include "window_events.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A form with a box before a drop-down; the drop-down's "on entry" check
// counts its runs and refills the list, as the program's forms do.
class EntryForm : public QDialog {
public:
    // The three boxes are created in the order in which Tab should visit them, since Qt's tab
    // order follows creation. The tests step from before to box to after and back.
    EntryForm()
    {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        box = new QComboBox(this);
        box->setEditable(true);
        // Without this, Return in the editable box would add the typed text to the list, and the
        // list would no longer be just what the refill put there.
        box->setInsertPolicy(QComboBox::NoInsert);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        // The form watches the box from outside and sees its events before the box handles them,
        // so the refill is done by the time the box reacts to gaining the focus.
        box->installEventFilter(this);
    }
    QLineEdit* before;
    QComboBox* box;
    QLineEdit* after;
    // Read together with focusIns: a focus-in that raises focusIns but not this one is the focus
    // coming back, not the operator entering.
    int entries = 0;      // runs of the check
    int focusIns = 0;     // every focus-in, whatever its reason
    QStringList items{QStringLiteral("华北"), QStringLiteral("华东"), QStringLiteral("华南")};

protected:
    // Counts and refills but swallows nothing; every event goes on to the base class and then to
    // the box. The drop-down starts empty and gets its items at the first entry.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == box && e->type() == QEvent::FocusIn)
            ++focusIns;
        if (o == box && plat::isUserEntry(e)) {
            ++entries;
            plat::refillDropDown(box, items);
        }
        return QDialog::eventFilter(o, e);
    }
};

}  // namespace

// The slots share no members. Each builds its own widgets, and the objects that switch between
// real and scripted message boxes are locals, so their effect is bounded by a scope. Waits for the
// window system go through testwait::limitMs() and continue as soon as the condition holds.
class TestWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void userEntryByReason_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("entry");
        QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("click") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << true;
        // setFocus() without an argument passes this reason, so a form that moves the focus itself
        // also sets off the entry check.
        QTest::newRow("the program") << int(Qt::OtherFocusReason) << true;
        // This reason and the two below belong to the focus returning after something else had it
        // for a while. Counting them would repeat the check each time a message box or list
        // closes.
        QTest::newRow("a window closed") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("a list closed") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("a menu closed") << int(Qt::MenuBarFocusReason) << false;
    }
    void userEntryByReason()
    {
        QFETCH(int, reason);
        QFETCH(bool, entry);
        // The helper needs only the event, so it is tried without a window or a real change of
        // focus.
        QFocusEvent in(QEvent::FocusIn, Qt::FocusReason(reason));
        QCOMPARE(plat::isUserEntry(&in), entry);
        // An event filter sees focus-out as well, with the same reasons; leaving must not count,
        // even by Tab.
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QVERIFY(!plat::isUserEntry(&out));
    }

    void theEntryCheckRunsOnceForAMessageBox()
    {
        RealMessageBoxes real;
        EntryForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        // Gives Tab a known starting point, so the one entry counted below comes from the key.
        f.before->setFocus();
        QTest::keyClick(f.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.box);
        QCOMPARE(f.entries, 1);
        const int focusIns = f.focusIns;
        // A message box opened from the box, answered with Enter: the focus
        // comes back to the box, which is no entry.
        auto seen = answerNextBox(Qt::Key_Return);
        // The answer has to be arranged beforehand: this call returns only when the box has been
        // closed.
        plat::messageBox(QStringLiteral("请先选择部门"));
        QVERIFY(seen->shown);
        // The window system hands the form the activation back.
        f.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), f.box, testwait::limitMs());
        // Guards the next check. Had the focus never returned, entries would still be 1 and the
        // test would prove nothing.
        QVERIFY2(f.focusIns > focusIns, "the focus did not come back to the box");
        QCOMPARE(f.entries, 1);
        // Leaving and entering again is a second entry.
        QTest::keyClick(f.box, Qt::Key_Tab);
        // Leaving by Tab gave the box a focus-out, which adds nothing; coming back by Shift+Tab
        // takes the count from 1 to 2.
        QTest::keyClick(f.after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.box);
        QCOMPARE(f.entries, 2);
    }

    void theOpenListsChoiceStays_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("clicked in the open list") << true;
        QTest::newRow("Alt+Down, Down, Return") << false;
    }
    void theOpenListsChoiceStays()
    {
        QFETCH(bool, byMouse);
        EntryForm f;
        QString activated;
        // textActivated is sent for the user's own choice and not for changes made by code, so it
        // tells the choice apart from the refill.
        connect(f.box, &QComboBox::textActivated, &f, [&](const QString& t) { activated = t; });
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        // Entering the box refills it in the middle of this choice. If the refill dropped the
        // current item or reset the list, the text chosen would be lost.
        QVERIFY(byMouse ? chooseByMouse(f.box, QStringLiteral("华东")) : chooseByKeys(f.before, f.box, QStringLiteral("华东")));
        QCOMPARE(f.box->currentText(), QStringLiteral("华东"));
        QCOMPARE(activated, QStringLiteral("华东"));
        // Opening and closing the list moves the focus too, but with the popup reason, so only the
        // first arrival counts.
        QCOMPARE(f.entries, 1);
    }

    void aRefillKeepsWhatTheBoxShows_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        const QStringList list{QStringLiteral("男"), QStringLiteral("女")};
        // "女" moves from index 0 in the old list to 1 in the new one: the text is what is kept,
        // and the index follows it.
        QTest::newRow("an item of the new list") << true << "女" << list << 1 << "女";
        // Adding items to an empty drop-down selects the first, and setEditText() leaves that
        // index alone. The box thus shows "未知" while its index still points at "女", so the refill
        // has to go by the shown text.
        QTest::newRow("typed, not in the list") << true << "未知" << list << -1 << "未知";
        QTest::newRow("empty") << true << "" << list << -1 << "";
        // A box that is not editable can show only an item of its list, so when the item is gone
        // nothing stays selected, rather than another item moving into its place.
        QTest::newRow("choose-only, gone from the list") << false << "女" << QStringList{QStringLiteral("男")} << -1 << "";
        QTest::newRow("choose-only, still there") << false << "女" << list << 1 << "女";
    }
    void aRefillKeepsWhatTheBoxShows()
    {
        QFETCH(bool, editable);
        QFETCH(QString, shown);
        QFETCH(QStringList, items);
        QFETCH(int, index);
        QFETCH(QString, text);
        QComboBox box;
        box.setEditable(editable);
        box.addItems({QStringLiteral("女"), QStringLiteral("旧")});
        if (editable)
            box.setEditText(shown);
        else
            box.setCurrentIndex(box.findText(shown));
        int changes = 0;
        // Connected after the box is set up, so that only signals from the refill are counted.
        connect(&box, &QComboBox::currentTextChanged, &box, [&] { ++changes; });
        connect(&box, &QComboBox::currentIndexChanged, &box, [&] { ++changes; });
        plat::refillDropDown(&box, items);
        QCOMPARE(box.count(), int(items.size()));
        QCOMPARE(box.currentIndex(), index);
        QCOMPARE(box.currentText(), text);
        // This holds even where "女" is gone and both index and text really change: the form's
        // handlers are not told, so a form that depends on the value has to look at the box itself
        // after a refill.
        QCOMPARE(changes, 0);  // a refill is no choice
    }

    void gridColumnsFitContentAndCaption()
    {
        // No rows yet, so at first the captions alone decide the widths.
        QTableWidget grid(0, 3);
        grid.setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("一个很长很长的标题"), QStringLiteral("备注")});
        grid.resize(900, 300);
        plat::fitColumns(&grid);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid, testwait::limitMs()));
        QVERIFY(grid.horizontalHeader()->stretchLastSection());
        const QFontMetrics fm = grid.fontMetrics();
        // A lower bound only, since the header adds margins of its own to the text.
        QVERIFY(grid.columnWidth(1) >= fm.horizontalAdvance(QStringLiteral("一个很长很长的标题")));
        // Rows put in later are fitted too, without a further call.
        grid.setRowCount(2);
        const QString wide = QStringLiteral("C00001-供应商的全称写得很长很长很长");
        grid.setItem(0, 0, new QTableWidgetItem(wide));
        grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("x")));
        // Retried because the view may adjust its columns later, from the event loop, and not
        // within setItem().
        QTRY_VERIFY_WITH_TIMEOUT(grid.columnWidth(0) >= fm.horizontalAdvance(wide), testwait::limitMs());
        // The last column takes what is left of the grid's width.
        int sum = 0;
        for (int c = 0; c < grid.columnCount(); ++c)
            sum += grid.columnWidth(c);
        QTRY_COMPARE_WITH_TIMEOUT(sum, grid.viewport()->width(), testwait::limitMs());
    }

    void enterAnswersAConfirmationWithItsDefault_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("defaultText");
        // With Cancel as the default, Enter on a deletion declines it; confirming takes a
        // deliberate move to the other button. The saving row has Ok as default, and there the
        // same key confirms.
        QTest::newRow("delete: Enter") << int(plat::Cancel) << int(Qt::Key_Return) << false << "取消";
        QTest::newRow("delete: Esc") << int(plat::Cancel) << int(Qt::Key_Escape) << false << "取消";
        QTest::newRow("save: Enter") << int(plat::Ok) << int(Qt::Key_Return) << true << "确定";
    }
    void enterAnswersAConfirmationWithItsDefault()
    {
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(bool, confirmed);
        QFETCH(QString, defaultText);
        RealMessageBoxes real;
        // Comes before confirm(), which blocks until the box is answered. What the box showed is
        // kept in seen and can be checked after it has closed.
        auto seen = answerNextBox(Qt::Key(key));
        QCOMPARE(plat::confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示"), plat::Button(defaultButton)), confirmed);
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QStringLiteral("确定要删除吗?"));
        QCOMPARE(seen->defaultButton, defaultText);
    }

    // A box whose caller names no caption is captioned "提示", not with the
    // application's name; a caption given stays.  The real box and the
    // scripted double alike.
    void aBoxWithoutCaptionSaysHint_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message") << QString() << false << "提示";
        QTest::newRow("question") << QString() << true << "提示";
        QTest::newRow("named message") << "警告!" << false << "警告!";
        QTest::newRow("named question") << "操作提示" << true << "操作提示";
    }
    void aBoxWithoutCaptionSaysHint()
    {
        QFETCH(QString, caption);
        QFETCH(bool, question);
        QFETCH(QString, shown);
        // A recognisable name, because Qt can fall back on the application's name for a window
        // without a title; the test would then see it in place of "提示".
        QCoreApplication::setApplicationName(QStringLiteral("Program Run Once Test"));
        // One lambda for both rounds, so the real box and the double get exactly the same call.
        // The answer is of no interest here and is dropped.
        const auto raise = [&] {
            if (question)
                plat::confirm(QStringLiteral("确定要删除吗?"), caption, plat::Cancel);
            else
                plat::messageBox(QStringLiteral("没有数据，不能打印"), caption);
        };
        {
            // The inner block ends the use of real boxes before the scripted double is installed
            // below.
            RealMessageBoxes real;
            auto seen = answerNextBox(Qt::Key_Return);
            raise();
            QVERIFY(seen->shown);
            QCOMPARE(seen->caption, shown);
        }
        plat::ScriptedDialogs scripted;
        // Declared after the double it points to, so it is destroyed first and the pointer does
        // not outlive its object.
        plat::DialogsScope scope(&scripted);
        raise();
        QCOMPARE(scripted.shown().size(), 1);
        // The caption is read from the recorded request, so the default has been filled in by then
        // and is not left to the box that draws it.
        QCOMPARE(scripted.shown().first().request.caption, shown);
    }

    void theScriptedDoubleSeesTheDefault()
    {
        plat::ScriptedDialogs scripted;
        plat::DialogsScope scope(&scripted);
        // The scripted answer is Cancel, hence confirm() returns false; the default button is
        // checked separately, from the request the double recorded.
        scripted.expect(QStringLiteral("确定要删除吗?"), plat::Cancel);
        QVERIFY(!plat::confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示"), plat::Cancel));
        QCOMPARE(scripted.shown().last().request.defaultButton, plat::Cancel);
    }
};

// Unlike a guiless test this creates a full application object, which widgets, focus and real key
// events need.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
