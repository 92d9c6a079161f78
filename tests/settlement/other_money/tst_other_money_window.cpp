// The other income and expense windows as a person uses them: opened from
// the main menu, the boxes filled by mouse and keys, the real message boxes
// answered, the slip and the list printed; an operator who may only look;
// amounts taken in whole cents and numbers typed with blanks after them;
// "增加" as the server's session has ended.
#include "other_money_world.h"

#include "after_commit.h"
#include "lost_session.h"

#include "core/menu.h"
#include "core/ui/cmenu_sales.h"
#include "listing/ui/grid.h"
#include "listing/ui/listform.h"
#include "pictures.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "settlement/ui/other_money_form.h"
#include "settlement/ui/settlement_forms.h"
#include "window_events.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace omtest;

namespace {

QStringList gridColumn(const listing::Grid* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, column);
    return out;
}

// What a window test does inside the modal window the menu opened.
std::function<void(QDialog*)> g_inWindow;
QString g_opened;

int runWindow(QDialog* d)
{
    g_opened = d->objectName();
    d->show();
    if (QTest::qWaitForWindowActive(d, testwait::limitMs()) && g_inWindow)
        g_inWindow(d);
    d->hide();
    return 0;
}

const QStringList kForms = {"Tzj2_inForm", "Tzj2_outForm", "Tzj2_inprintForm", "Tzj2_outprintForm",
                            "Tzj2_in_cxForm", "Tzj2_out_cxForm", "Tzj2_in_cxprintForm", "Tzj2_out_cxprintForm"};

// The entry window of a side over the world, the superuser at work, shown on
// today with 部门 chosen by mouse and 摘要 typed.  Empty when all went so;
// else what did not.
QString openEntry(TestDb& t, OtherMoneyForm& f)
{
    if (!seedWorld(t))
        return QStringLiteral("the world not stored");
    t.g().setOperator(kSuper);
    f.show();
    if (!QTest::qWaitForWindowActive(&f, testwait::limitMs()))
        return QStringLiteral("the window not active");
    if (!chooseByMouse(f.combo(QStringLiteral("department")), QStringLiteral("财务部")))
        return QStringLiteral("部门 not chosen");
    f.activateWindow();
    if (!QTest::qWaitForWindowActive(&f, testwait::limitMs()))
        return QStringLiteral("active again after the list");
    typeOverByKeys(f.edit(QStringLiteral("brief")), QStringLiteral("Rent"));
    return {};
}

struct MenuWorld {
    explicit MenuWorld(TestDb& t, const QString& op)
    {
        // The menu offers what is registered when it is made.
        registerSettlementForms(t.g());
        t.g().setOperator(op);
        menu = std::make_unique<Tmenu_salesForm>(t.dm(), t.g());
        plat::setModalRunner(&runWindow);
        g_opened.clear();
    }
    ~MenuWorld()
    {
        plat::setModalRunner(nullptr);
        g_inWindow = nullptr;
        for (const QString& f : kForms)
            plat::forms().remove(f);
    }
    std::unique_ptr<Tmenu_salesForm> menu;
};

}  // namespace

class TestOtherMoneyWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    // From the menu: the day typed, 部门 chosen by mouse, 摘要 and 单号
    // passed with Enter, "abc" as amount refused by a real message box,
    // the amount put right, 经手人 chosen by keys, 存盘; the entry listed and
    // shown, 打印 previewing its slip; 增加 proposing the next number; Esc
    // leaving the window open.
    void entryByMouseAndKeys_data()
    {
        QTest::addColumn<QString>("side");
        for (const QString& side : kSides)
            QTest::newRow(qPrintable(side)) << side;
    }
    void entryByMouseAndKeys()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        RealMessageBoxes boxes;
        MenuWorld w(t, kSuper);
        w.menu->show();
        QVERIFY(QTest::qWaitForWindowActive(w.menu.get(), testwait::limitMs()));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        QString failure;
        QString refused, stored, shownAfterSave, proposed, title;
        QStringList listed;
        bool stillOpen = false;
        g_inWindow = [&](QDialog* d) {
            auto* f = qobject_cast<OtherMoneyForm*>(d);
            if (!f) {
                failure = QStringLiteral("not the entry window");
                return;
            }
            title = f->windowTitle();
            if (!typeDate(f->DateTimePicker1, kDay)) {
                failure = QStringLiteral("the day was not typed: ") + f->DateTimePicker1->date().toString();
                return;
            }
            if (!chooseByMouse(f->combo(QStringLiteral("department")), QStringLiteral("财务部"))) {
                failure = QStringLiteral("部门 not chosen");
                return;
            }
            QLineEdit* brief = f->edit(QStringLiteral("brief"));
            QTest::mouseClick(brief, Qt::LeftButton);
            QTest::keyClicks(brief, QStringLiteral("Rent"));
            QTest::keyClick(brief, Qt::Key_Return);  // on to 单号
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on to the amount
            QLineEdit* amount = f->edit(s.amount);
            if (QApplication::focusWidget() != amount) {
                failure = QStringLiteral("Enter did not move on to the amount");
                return;
            }
            QTest::keyClicks(amount, QStringLiteral("abc"));
            auto box = answerNextBox(Qt::Key_Return);
            QTest::mouseClick(f->okBitBtn, Qt::LeftButton);
            if (!QTest::qWaitFor([box] { return box->shown; }, testwait::limitMs()))
                failure = QStringLiteral("no message box");
            refused = box->text;
            // The window system gives the window back its activation.
            f->activateWindow();
            if (!QTest::qWaitForWindowActive(f, testwait::limitMs()))
                failure = QStringLiteral("the window did not come back");
            typeOverByKeys(amount, QStringLiteral("1200.5"));
            if (!chooseByKeys(nullptr, f->combo(QStringLiteral("name1")), QStringLiteral("李四"))) {
                failure = QStringLiteral("经手人 not chosen");
                return;
            }
            QTest::mouseClick(f->okBitBtn, Qt::LeftButton);
            stored = storedRows(t, s).join(u';');
            shownAfterSave = f->edit(QStringLiteral("code1"))->text();
            listed = gridColumn(f->DBGrid1, 3);
            QTest::mouseClick(f->printBitBtn, Qt::LeftButton);
            QTest::qWait(20);  // the grid's columns fitted
            keepPicture(f->grab(), s.side().form + u'_' + TestDb::backendName());
            QTest::mouseClick(f->addBitBtn, Qt::LeftButton);
            proposed = f->edit(QStringLiteral("code1"))->text();
            QTest::keyClick(f, Qt::Key_Escape);
            stillOpen = f->isVisible();
        };
        QVERIFY(clickMenu(*w.menu, s.entryMenu));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(g_opened, s.side().form);
        QCOMPARE(title, s.side().caption + u'-' + TgrobalsForm::get_software_name());
        QCOMPARE(refused, s.badAmount);
        QCOMPARE(stored, QStringLiteral("2612140001 2026-12-14 Rent 1200.5"));
        QCOMPARE(shownAfterSave, QStringLiteral("2612140001"));
        QCOMPARE(listed, QStringList{"2612140001"});
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(out.last().doc.name, s.side().printCaption);
        QCOMPARE(proposed, QStringLiteral("2612140002"));
        QVERIFY(stillOpen);
    }

    // An operator with the query right only, through the menu: "存盘" and
    // "增加" stay off and the text boxes read-only; the day is walked (the
    // real "这是最后一条记录" at its end) and the entry shown printed.
    void queryOnlyOperator_data() { entryByMouseAndKeys_data(); }
    void queryOnlyOperator()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        const QDate today = QDate::currentDate();
        QVERIFY(store(t, s, {QStringLiteral("A-1"), today, QStringLiteral("房租")}));
        QVERIFY(store(t, s, {QStringLiteral("A-2"), today, QStringLiteral("电费")}));
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('赵七', ?, '查询')"), {s.entryKey}));
        RealMessageBoxes boxes;
        MenuWorld w(t, QStringLiteral("赵七"));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        QString failure, atEnd, shown, typed;
        bool saveOn = true, addOn = true, writable = true;
        g_inWindow = [&](QDialog* d) {
            auto* f = qobject_cast<OtherMoneyForm*>(d);
            if (!f) {
                failure = QStringLiteral("not the entry window");
                return;
            }
            saveOn = f->okBitBtn->isEnabled();
            addOn = f->addBitBtn->isEnabled();
            writable = !f->edit(QStringLiteral("brief"))->isReadOnly() || !f->edit(QStringLiteral("code1"))->isReadOnly();
            QTest::mouseClick(f->nextBitBtn, Qt::LeftButton);
            auto box = answerNextBox(Qt::Key_Return);
            QTest::mouseClick(f->nextBitBtn, Qt::LeftButton);
            if (!QTest::qWaitFor([box] { return box->shown; }, testwait::limitMs()))
                failure = QStringLiteral("no message box");
            atEnd = box->text;
            QTest::mouseClick(f->edit(QStringLiteral("brief")), Qt::LeftButton);
            QTest::keyClicks(f->edit(QStringLiteral("brief")), QStringLiteral("x"));
            typed = f->edit(QStringLiteral("brief"))->text();
            QTest::mouseClick(f->okBitBtn, Qt::LeftButton);
            shown = f->edit(QStringLiteral("code1"))->text();
            QTest::mouseClick(f->printBitBtn, Qt::LeftButton);
        };
        QCOMPARE(menu::open(t.g(), s.entryOpener), menu::Opened::Shown);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!saveOn);
        QVERIFY(!addOn);
        QVERIFY(!writable);
        QCOMPARE(atEnd, QStringLiteral("这是最后一条记录"));
        QCOMPARE(typed, QStringLiteral("电费"));
        QCOMPARE(shown, QStringLiteral("A-2"));
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(storedRows(t, s).size(), 2);
    }

    // The query from the menu: today's entries listed at opening with their
    // total, the other box empty; the dates typed refill the list at once;
    // a keyword typed and 查找; the list printed; no 退出 and no product
    // title.
    void queryByMouseAndKeys_data() { entryByMouseAndKeys_data(); }
    void queryByMouseAndKeys()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        const QDate today = QDate::currentDate();
        QVERIFY(store(t, s, {QStringLiteral("T-1"), today, QStringLiteral("今天的"), 7.5}));
        // A range of two days well before today.
        const QDate from = today.addDays(-10), to = today.addDays(-9);
        QVERIFY(store(t, s, {QStringLiteral("AB-7"), from, QStringLiteral("水费"), 20}));
        QVERIFY(store(t, s, {QStringLiteral("C-3"), to, QStringLiteral("Cab费"), 40}));
        QVERIFY(store(t, s, {QStringLiteral("D-4"), to, QStringLiteral("电费"), 1}));
        QVERIFY(store(t, s, {QStringLiteral("E-5"), from.addDays(-1), QStringLiteral("前一天"), 2}));
        MenuWorld w(t, kSuper);
        w.menu->show();
        QVERIFY(QTest::qWaitForWindowActive(w.menu.get(), testwait::limitMs()));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        QString failure, title, openTotal, otherTotal, rangeTotal, foundTotal;
        QStringList atOpening, afterDates, found;
        bool quitShown = true;
        g_inWindow = [&](QDialog* d) {
            auto* f = qobject_cast<listing::ListForm*>(d);
            if (!f) {
                failure = QStringLiteral("not the query window");
                return;
            }
            title = f->windowTitle();
            quitShown = f->quitBitBtn->isVisible();
            if (!QTest::qWaitFor([f] { return f->DBGrid1->rowCount() > 0; }, testwait::limitMs()))
                failure = QStringLiteral("nothing listed at opening");
            atOpening = gridColumn(f->DBGrid1, 3);
            openTotal = f->findChild<QLineEdit*>(s.totalBox)->text();
            otherTotal = f->findChild<QLineEdit*>(s.otherBox)->text();
            if (!typeDate(f->DateTimePicker1, from) || !typeDate(f->DateTimePicker2, to)) {
                failure = QStringLiteral("dates not typed");
                return;
            }
            afterDates = gridColumn(f->DBGrid1, 3);
            rangeTotal = f->findChild<QLineEdit*>(s.totalBox)->text();
            QLineEdit* key = f->editBox(QString::fromLatin1(other_money::kKeyword));
            QTest::mouseClick(key, Qt::LeftButton);
            QTest::keyClicks(key, QStringLiteral("ab"));
            QTest::mouseClick(f->findBitBtn, Qt::LeftButton);
            found = gridColumn(f->DBGrid1, 3);
            foundTotal = f->findChild<QLineEdit*>(s.totalBox)->text();
            QTest::mouseClick(f->printBitBtn, Qt::LeftButton);
            QTest::qWait(20);
            keepPicture(f->grab(), s.query().form + u'_' + TestDb::backendName());
        };
        QVERIFY(clickMenu(*w.menu, s.queryMenu));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(g_opened, s.query().form);
        QCOMPARE(title, s.side().queryCaption);
        QVERIFY(!quitShown);
        QCOMPARE(atOpening, QStringList{"T-1"});
        QCOMPARE(openTotal, QStringLiteral("7.5"));
        QCOMPARE(otherTotal, QString());
        QCOMPARE(afterDates, (QStringList{"AB-7", "C-3", "D-4"}));
        QCOMPARE(rangeTotal, QStringLiteral("61"));
        QCOMPARE(found, (QStringList{"AB-7", "C-3"}));
        QCOMPARE(foundTotal, QStringLiteral("60"));
        QCOMPARE(out.jobs().size(), 1);
    }

    // An amount typed is taken in whole cents, half to even: leaving its box
    // shows what the save stores, and the day's list shows what was stored.
    void amountsInWholeCents_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        const QList<std::pair<const char*, const char*>> cases = {
            {"5.005", "5"}, {"5.015", "5.02"}, {"-0.004", "0"}, {"10", "10"}, {"1200.125", "1200.12"}};
        for (const QString& side : kSides)
            for (const auto& [typed, taken] : cases)
                QTest::addRow("%s: %s", qPrintable(side), typed) << side << QString::fromLatin1(typed) << QString::fromLatin1(taken);
    }
    void amountsInWholeCents()
    {
        QFETCH(QString, side);
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        OtherMoneyForm f(t.g(), s.side());
        const QString opened = openEntry(t, f);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QLineEdit* amount = f.edit(s.amount);
        typeOverByKeys(amount, typed);
        QTest::keyClick(amount, Qt::Key_Tab);
        QCOMPARE(amount->text(), taken);
        const QString number = f.edit(QStringLiteral("code1"))->text();
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2 where code1=?").arg(s.amount, s.table), {number}).toDouble(), taken.toDouble());
        QCOMPARE(gridColumn(f.DBGrid1, 4), QStringList{taken});
        QCOMPARE(amount->text(), taken);
    }

    // A number typed with blanks after it is the number without them: the
    // entry is stored under the number alone; typed again with blanks it is
    // a stored number (income: refused by the save; expense: "存盘" off at
    // once).
    void blanksAfterTheNumber_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("blanks");
        for (const QString& side : kSides)
            for (const QString& blanks : {QStringLiteral(" "), QStringLiteral("   ")})
                QTest::addRow("%s, %d blank(s)", qPrintable(side), int(blanks.size())) << side << blanks;
    }
    void blanksAfterTheNumber()
    {
        QFETCH(QString, side);
        QFETCH(QString, blanks);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        OtherMoneyForm f(t.g(), s.side());
        const QString opened = openEntry(t, f);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        const QString number = QStringLiteral("QT-7");
        const auto stored = [&](const QString& code) {
            return t.scalar(QStringLiteral("select count(*) from %1 where code1=?").arg(s.table), {code}).toInt();
        };
        QLineEdit* code = f.edit(QStringLiteral("code1"));
        typeOverByKeys(code, number + blanks);
        typeOverByKeys(f.edit(s.amount), QStringLiteral("12"));
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(stored(number), 1);
        QCOMPARE(stored(number + blanks), 0);
        QCOMPARE(code->text(), number);
        QCOMPARE(gridColumn(f.DBGrid1, 3), QStringList{number});

        QTest::mouseClick(f.addBitBtn, Qt::LeftButton);
        QVERIFY(chooseByMouse(f.combo(QStringLiteral("department")), QStringLiteral("财务部")));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        typeOverByKeys(f.edit(QStringLiteral("brief")), QStringLiteral("Again"));
        typeOverByKeys(code, number + blanks);
        if (s.side().watchesNumber) {
            QVERIFY(!f.okBitBtn->isEnabled());
        } else {
            t.dialogs().reset();
            t.dialogs().expect(QStringLiteral("单号重复,请重新输入一个单号"));
            QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
            QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        }
        QCOMPARE(stored(number), 1);
        QCOMPARE(stored(number + blanks), 0);
        QCOMPARE(storedRows(t, s).size(), 1);
    }

    // The entry is stored, and what comes after the commit fails: reading
    // the day back finds the session ended, or the disk full (the server),
    // or a fault of the database (SQLite).  The real box says the entry is
    // stored, naming it, and what failed after; it is stored once, and
    // "存盘" clicked again reads it back instead of storing a second one.
    void storedButNotReadBack_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cause");
        for (const QString& side : kSides)
            for (const auto& [failure, cause] : aftercommit::failures())
                QTest::addRow("%s, %s", qPrintable(side), qPrintable(failure)) << side << failure << cause;
    }
    void storedButNotReadBack()
    {
        QFETCH(QString, side);
        QFETCH(QString, failure);
        QFETCH(QString, cause);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        OtherMoneyForm f(t.g(), s.side());
        const QString opened = openEntry(t, f);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QLineEdit* code = f.edit(QStringLiteral("code1"));
        const QString number = code->text();
        QVERIFY(!number.isEmpty());
        typeOverByKeys(f.edit(s.amount), QStringLiteral("12"));

        aftercommit::Save save(t, s.table, failure);
        QVERIFY(save.ok());
        QVERIFY2(save.click(f.okBitBtn), qPrintable(save.texts().join(u'\n')));
        QCOMPARE(save.texts(), QStringList{aftercommit::storedBut(QStringLiteral("单号") + number, cause)});
        QCOMPARE(save.stored(), 1);
        QCOMPARE(code->text(), number);

        QVERIFY(save.readsAgain());
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QVERIFY2(save.texts().size() == 1, qPrintable(save.texts().join(u'\n')));
        QCOMPARE(save.stored(), 1);
        QCOMPARE(gridColumn(f.DBGrid1, 3), QStringList{number});
        QCOMPARE(code->text(), number);
        // The expense's number is a stored one now: "存盘" goes off.
        QCOMPARE(f.okBitBtn->isEnabled(), !s.side().watchesNumber);
    }

    // An entry stored (…0001), a new one whose number is typed (…0003):
    // "增加" without a cut proposes the next one (…0004, the control); from
    // the same number typed again with the session ended, one box, and the
    // same number proposed once the connection is made again; 存盘 stores
    // the new entry under it.
    void addAsTheSessionEnded_data() { entryByMouseAndKeys_data(); }
    void addAsTheSessionEnded()
    {
        QFETCH(QString, side);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        RealMessageBoxes real;
        OtherMoneyForm f(t.g(), s.side());
        const QString opened = openEntry(t, f);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        EveryBoxAnswered boxes;
        QLineEdit* code = f.edit(QStringLiteral("code1"));
        const QString first = code->text();
        QVERIFY(!first.isEmpty());
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QCOMPARE(storedRows(t, s).size(), 1);
        const QString third = first.chopped(1) + u'3';
        QTest::mouseClick(f.addBitBtn, Qt::LeftButton);
        typeOverByKeys(code, third);

        QTest::mouseClick(f.addBitBtn, Qt::LeftButton);
        const QString control = code->text();
        QCOMPARE(control, first.chopped(1) + u'4');
        QCOMPARE(boxes.texts(), QStringList());

        typeOverByKeys(code, third);
        QVERIFY(endSessionOnServer(t));
        QTest::mouseClick(f.addBitBtn, Qt::LeftButton);
        QVERIFY(boxes.waitFor(1));
        QVERIFY(lostsession::settled(t));
        QCOMPARE(boxes.texts(), QStringList{plat::lostText()});
        QCOMPARE(code->text(), control);

        boxes.clear();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        // The pointer left where the list's item shows (a move onto the
        // spot it is at is no move).
        QTest::mouseMove(f.edit(QStringLiteral("brief")));
        QVERIFY(chooseByMouse(f.combo(QStringLiteral("department")), QStringLiteral("财务部")));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        typeOverByKeys(f.edit(QStringLiteral("brief")), QStringLiteral("Again"));
        typeOverByKeys(f.edit(s.amount), QStringLiteral("7"));
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QVERIFY(lostsession::settled(t));
        QCOMPARE(boxes.texts(), QStringList());
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(storedRows(t, s), (QStringList{first + u' ' + today + QStringLiteral(" Rent 0"), control + u' ' + today + QStringLiteral(" Again 7")}));
    }
};

QTEST_MAIN(TestOtherMoneyWindow)
#include "tst_other_money_window.moc"
