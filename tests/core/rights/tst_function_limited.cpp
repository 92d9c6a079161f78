// The stock-out setting and its form "功能限制".
#include "core/function_limited.h"
#include "core/messages.h"
#include "core/ui/cfunction_limited.h"
#include "testdb.h"

#include <QRadioButton>
#include <QtTest>

namespace {

// Rows of function_limited as "function1=yes1", in table order.
QStringList settingRows(TestDb& t)
{
    // The sort by the row-order column keeps the result in table order, which matters because the
    // tests compare whole lists and a QStringList comparison depends on order.
    QList<QSqlRecord> rows;
    // A failed select comes back as one "<failed: ...>" entry, so the comparison fails and shows
    // the database error instead of passing for an empty table.
    if (!t.db().select(QStringLiteral("select function1, yes1 from function_limited order by %1").arg(t.db().rowOrderColumn()),
                       {}, &rows))
        return {QStringLiteral("<failed: %1>").arg(t.db().lastError())};
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(0).toString() + u'=' + r.value(1).toString();
    return out;
}

// Each entry is split at "=": "can_out=Y" stores function1 "can_out" and yes1 "Y". An entry must
// contain "=", since parts[1] is read without a check. The first refused insert ends the loop, and
// rows added before it stay.
bool addRows(TestDb& t, const QStringList& rows)
{
    for (const QString& r : rows) {
        const QStringList parts = r.split(u'=');
        if (!t.exec(QStringLiteral("insert into function_limited (function1, yes1) values (?, ?)"), {parts[0], parts[1]}))
            return false;
    }
    return true;
}

}  // namespace

class TestFunctionLimited : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opening_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("canExceed");  // the button ticked after opening
        // The form starts each case with "不可以出仓" ticked, to see what opening changes.
        QTest::newRow("empty table") << QStringList{} << true;
        QTest::newRow("Y") << QStringList{QStringLiteral("can_out=Y")} << true;
        QTest::newRow("N") << QStringList{QStringLiteral("can_out=N")} << false;
        // The comparison is case-sensitive: a lower-case "y" counts as not allowed.
        QTest::newRow("anything but Y") << QStringList{QStringLiteral("can_out=y")} << false;
        // The other row's "Y" must not be taken for the setting. With no can_out row the buttons
        // stay as the test set them, so the expected value is false.
        QTest::newRow("no can_out row: unchanged") << QStringList{QStringLiteral("other=Y")} << false;
    }
    void opening()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, canExceed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addRows(t, rows));
        t.g().setOperator(msg::superUser());
        Tfunction_limitedForm f(t.g());
        // A new form has RadioButton1 ticked before it is activated.
        QVERIFY(f.RadioButton1->isChecked());
        // Ticking the other button first makes the "empty table" and "Y" cases meaningful: without
        // it the default tick would pass even if FormActivate did nothing.
        f.RadioButton2->setChecked(true);
        f.FormActivate();
        QCOMPARE(f.RadioButton1->isChecked(), canExceed);
        QCOMPARE(f.RadioButton2->isChecked(), !canExceed);
        // Opening only reads. An empty table must still be empty here, although the form now shows
        // a choice.
        QCOMPARE(settingRows(t), rows);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
    }

    void closing_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("tickNotAllowed");
        QTest::addColumn<QStringList>("after");
        // Closing a form opened on an empty table stores the ticked button, so the default becomes
        // "can_out=Y" without any save.
        QTest::newRow("empty, untouched") << QStringList{} << false << QStringList{QStringLiteral("can_out=Y")};
        QTest::newRow("empty, not allowed") << QStringList{} << true << QStringList{QStringLiteral("can_out=N")};
        // Once the table has rows, closing stores nothing.
        QTest::newRow("stored Y, changed") << QStringList{QStringLiteral("can_out=Y")} << true
                                           << QStringList{QStringLiteral("can_out=Y")};
        // Any row counts here, not just can_out: the table is not empty, so no setting is added on
        // closing.
        QTest::newRow("other rows only") << QStringList{QStringLiteral("other=Y")} << true
                                         << QStringList{QStringLiteral("other=Y")};
    }
    void closing()
    {
        QFETCH(QStringList, before);
        QFETCH(bool, tickNotAllowed);
        QFETCH(QStringList, after);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addRows(t, before));
        t.g().setOperator(msg::superUser());
        Tfunction_limitedForm f(t.g());
        // Activation comes before the tick because it sets the buttons from the table and could
        // undo the choice.
        f.FormActivate();
        if (tickNotAllowed)
            f.RadioButton2->setChecked(true);
        f.reject();  // "退出", Esc and the window's close all end here
        QCOMPARE(settingRows(t), after);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
    }

    // "存盘" stores the choice, and the issuing bills read it.
    void saving_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("canExceed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("empty, N") << QStringList{} << false << QStringList{QStringLiteral("can_out=N")};
        QTest::newRow("Y to N") << QStringList{QStringLiteral("can_out=Y")} << false << QStringList{QStringLiteral("can_out=N")};
        // Both directions are covered, and each expects one row afterwards: an existing can_out
        // row is changed, not joined by a second one.
        QTest::newRow("N to Y") << QStringList{QStringLiteral("can_out=N")} << true << QStringList{QStringLiteral("can_out=Y")};
        // A table made as a copy of another one holds rows but no setting:
        // the setting is added beside them.
        QTest::newRow("other rows only")
            << QStringList{QStringLiteral("x=1"), QStringLiteral("y=2")} << false
            << QStringList{QStringLiteral("x=1"), QStringLiteral("y=2"), QStringLiteral("can_out=N")};
    }
    void saving()
    {
        QFETCH(QStringList, before);
        QFETCH(bool, canExceed);
        QFETCH(QStringList, after);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addRows(t, before));
        t.g().setOperator(msg::superUser());
        Tfunction_limitedForm f(t.g());
        f.FormActivate();
        (canExceed ? f.RadioButton1 : f.RadioButton2)->setChecked(true);
        // ok1 returns true when the choice was stored; the refused and failed saves further down
        // expect false.
        QVERIFY(f.ok1());
        QCOMPARE(settingRows(t), after);
        // The two flags are opposites: with canExceed false, "N" is stored and stock_out_checked
        // gives true. Comparing with a filled optional also fails if no value comes back.
        QCOMPARE(t.g().stock_out_checked(), std::optional<bool>(!canExceed));
        // Opening again shows what was stored.
        Tfunction_limitedForm again(t.g());
        (canExceed ? again.RadioButton2 : again.RadioButton1)->setChecked(true);
        // The second form starts with the wrong button ticked, so only reading the stored row can
        // bring the expected one back.
        again.FormActivate();
        QCOMPARE(again.RadioButton1->isChecked(), canExceed);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
    }

    void onlyTheSuperuserChangesIt()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("张三"));
        Tfunction_limitedForm f(t.g());
        f.FormActivate();
        f.RadioButton2->setChecked(true);
        // The expected message is announced before the call that raises it; allMet then checks
        // that it really appeared.
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        QVERIFY(!f.ok1());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
        // The refusal leaves the table empty: not even the default is stored. The form is not
        // closed through reject, which would be a separate path to a write.
        QCOMPARE(settingRows(t), QStringList{});
    }

    void aFailedReadIsReported()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        // Without the table both the read on opening and the save must fail. Each reports once, so
        // the message is expected two times, each time just before its call.
        QVERIFY(t.exec(QStringLiteral("drop table function_limited")));
        Tfunction_limitedForm f(t.g());
        t.dialogs().expect(msg::dbError());
        f.FormActivate();
        t.dialogs().expect(msg::dbError());
        QVERIFY(!f.ok1());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestFunctionLimited)
#include "tst_function_limited.moc"
