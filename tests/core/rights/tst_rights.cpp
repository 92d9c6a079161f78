// Operators and rights: the rights-key table, the authorised-employees form
// and the rights form.
#include "core/function_limited.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/ui/cempowers.h"
#include "core/ui/cempowers1.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"

#include <QCheckBox>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// These two texts are the levels as stored in empowers.empowers. Each right belongs to one level,
// so the same key can be held at one and not at the other.
const QString kEntry = QStringLiteral("录入");
const QString kQuery = QStringLiteral("查询");

// The flag is a QVariant so that a test can pass QVariant() for an employee whose empowers column
// is null.
bool addEmployee(TestDb& t, const QString& name, const QString& code, const QVariant& empowers)
{
    return t.exec(QStringLiteral("insert into name (name, code, empowers) values (?, ?, ?)"), {name, code, empowers});
}

// The (menu1, menu2) of an employee's rows at a level, sorted by key.
QStringList storedRights(TestDb& t, const QString& name, const QString& level)
{
    // The filter uses the name and not the code, so rows stored under another code show up too,
    // with that code in front. One row reads "001/base/color". A failed select gives a "<failed:
    // ...>" entry that matches no expected list.
    QList<QSqlRecord> rows;
    if (!t.db().select(QStringLiteral("select code, menu1, menu2 from empowers where name=? and empowers=? order by menu2"),
                       {name, level}, &rows))
        return {QStringLiteral("<failed: %1>").arg(t.db().lastError())};
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(0).toString() + u'/' + r.value(1).toString() + u'/' + r.value(2).toString();
    return out;
}

// Writes a right straight into the table, without the operator check of the forms. The key must be
// in the rights table: rightsKey gives nullptr for an unknown one and the result is dereferenced.
// "color" is stored with its group "base" in menu1.
bool grant(TestDb& t, const QString& code, const QString& name, const QString& key, const QString& level)
{
    return t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values (?, ?, ?, ?, ?)"),
                  {code, name, rights::rightsKey(key)->group, key, level});
}

// The check box of the rights form that carries a caption.
QCheckBox* boxCaptioned(Tempower1Form& f, const QString& caption)
{
    // Searches the boxes of all sheets under PageControl1. The result is nullptr both when no box
    // has the caption and when two have it, so callers check it before use.
    QCheckBox* found = nullptr;
    for (QCheckBox* b : f.PageControl1->findChildren<QCheckBox*>())
        if (b->text() == caption) {
            if (found)
                return nullptr;  // a caption must name one box
            found = b;
        }
    return found;
}

// The index in listRows is used as the grid row as well, so the two must keep the same order. A
// missing employee or level gives -1.
int rowOf(Tempower1Form& f, const QString& name, const QString& level)
{
    for (int i = 0; i < f.listRows().size(); ++i)
        if (f.listRows()[i].name == name && f.listRows()[i].level == level)
            return i;
    return -1;
}

// The modal runner is a plain function that cannot carry state, so the title it sees is passed on
// through this global.
QString g_shownTitle;
// Takes the place of running the dialog, so nothing waits for a user. The 7 differs from QDialog's
// Rejected (0) and Accepted (1), which shows that the result came from here.
int recordTitle(QDialog* d)
{
    g_shownTitle = d->windowTitle();
    return 7;
}

}  // namespace

class TestRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theKeyTable()
    {
        const auto& keys = rights::rightsKeys();
        QCOMPARE(keys.size(), 87);
        QSet<QString> seen, captions;
        for (const rights::RightsKey& k : keys) {
            QVERIFY2(!seen.contains(k.key), qPrintable(k.key));
            seen.insert(k.key);
            captions.insert(k.caption);
            // Compares addresses, not contents: the lookup must return a pointer into the table
            // itself, not a copy.
            QCOMPARE(rights::rightsKey(k.key), &k);
        }
        // As many captions as keys means that no caption is used twice; boxCaptioned relies on
        // this to find one box.
        QCOMPARE(captions.size(), 87);
        QCOMPARE(rights::rightsSheets(),
                 (QStringList{QStringLiteral("基本资料"), QStringLiteral("进仓管理"), QStringLiteral("销售单"),
                              QStringLiteral("仓库/资金管理"), QStringLiteral("统计管理"), QStringLiteral("维护管理")}));
        // Each sheet is one block of the table, with one group.
        int total = 0;
        // The running total is where the next sheet must begin: 0 for the first sheet, then the
        // sum of the sizes before it. A sheet whose first key is not at that index is out of order
        // with the table.
        for (const QString& sheet : rights::rightsSheets()) {
            const QList<rights::RightsKey> onSheet = rights::rightsKeysOfSheet(sheet);
            QCOMPARE(keys.mid(total, onSheet.size()).first().key, onSheet.first().key);
            for (const rights::RightsKey& k : onSheet)
                QCOMPARE(k.group, onSheet.first().group);
            total += int(onSheet.size());
        }
        // The sheets together cover the table, so no key is left without a sheet.
        QCOMPARE(total, 87);
        // Unknown keys give nullptr, and the lookup is case-sensitive: "color" is a key, "COLOR"
        // is not.
        QCOMPARE(rights::rightsKey(QStringLiteral("database_check")), nullptr);
        QCOMPARE(rights::rightsKey(QStringLiteral("COLOR")), nullptr);
    }

    // The caption is what the operator sees and the stored text is code/menu1/menu2. The rows
    // touch every sheet, so a box tied to the wrong key or group shows up as a different stored
    // line.
    void tickingABoxStoresItsKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stored");
        QTest::newRow("颜色资料") << QStringLiteral("颜色资料") << QStringLiteral("001/base/color");
        QTest::newRow("计量单位") << QStringLiteral("计量单位") << QStringLiteral("001/base/units");
        QTest::newRow("进仓单价查询") << QStringLiteral("进仓单价查询") << QStringLiteral("001/in/gfdm_price");
        QTest::newRow("进货流水帐") << QStringLiteral("进货流水帐") << QStringLiteral("001/in/in_lsz");
        QTest::newRow("销售订单据查询") << QStringLiteral("销售订单据查询") << QStringLiteral("001/show/reshow_cx");
        QTest::newRow("库存告警表") << QStringLiteral("库存告警表") << QStringLiteral("001/ck_zj2/kc_alarm");
        QTest::newRow("月收入统计") << QStringLiteral("月收入统计") << QStringLiteral("001/tj/tj_income_month");
        QTest::newRow("库存校验") << QStringLiteral("库存校验") << QStringLiteral("001/Maintenance/kc_name_all");
    }
    void tickingABoxStoresItsKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        t.g().setOperator(msg::superUser());
        Tempower1Form f(t.g());
        f.FormActivate();
        // Opening already selects the employee's "录入" row, so the tick below belongs to it without
        // a click in the grid.
        QCOMPARE(f.DBGrid1->currentRow(), rowOf(f, QStringLiteral("张三"), kEntry));
        QCheckBox* box = boxCaptioned(f, caption);
        QVERIFY(box);
        box->setChecked(true);
        f.okBitBtnClick();
        // Exactly one row is stored, and the same employee's other level stays empty.
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kEntry), QStringList{stored});
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kQuery), QStringList{});
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
    }

    // Each level keeps its own rights; the rights test follows each save.
    void rightsPerLevel()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        QVERIFY(addEmployee(t, QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("是")));
        // The second employee's right is there to show at the end that saves for the first one
        // leave others alone.
        QVERIFY(grant(t, QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("color"), kEntry));
        t.g().setOperator(msg::superUser());
        {
            // The inner block destroys this form before the next one opens, so the later ticks can
            // only come from the database.
            Tempower1Form f(t.g());
            f.FormActivate();
            f.DBGrid1CellClick(rowOf(f, QStringLiteral("张三"), kEntry));
            f.checkBox(QStringLiteral("color"))->setChecked(true);
            f.checkBox(QStringLiteral("in"))->setChecked(true);
            f.okBitBtnClick();
            // Changing the row reloads the boxes: "color" and "in" were ticked for "录入" and must
            // be gone for "查询".
            f.DBGrid1CellClick(rowOf(f, QStringLiteral("张三"), kQuery));
            QCOMPARE(f.tickedKeys(), QStringList{});  // the ticks belonged to the other row
            f.checkBox(QStringLiteral("show"))->setChecked(true);
            f.checkBox(QStringLiteral("color"))->setChecked(true);
            f.okBitBtnClick();
        }
        QVERIFY(t.g().seek3(QStringLiteral("张三"), QStringLiteral("color"), kEntry));
        QVERIFY(t.g().seek3(QStringLiteral("张三"), QStringLiteral("in"), kEntry));
        // "in" was saved at "录入" only, so the same question at the other level must be answered
        // with no.
        QVERIFY(!t.g().seek3(QStringLiteral("张三"), QStringLiteral("in"), kQuery));
        QVERIFY(t.g().seek3(QStringLiteral("张三"), QStringLiteral("show"), kQuery));

        Tempower1Form f(t.g());
        f.FormActivate();
        // Both rows are read back in turn. "color" is held at both levels, while "in" and "show"
        // tell them apart.
        f.DBGrid1CellClick(rowOf(f, QStringLiteral("张三"), kEntry));
        QCOMPARE(f.tickedKeys(), (QStringList{QStringLiteral("color"), QStringLiteral("in")}));
        f.DBGrid1CellClick(rowOf(f, QStringLiteral("张三"), kQuery));
        QCOMPARE(f.tickedKeys(), (QStringList{QStringLiteral("color"), QStringLiteral("show")}));
        // Unticking and saving takes the right away at this level only.
        f.checkBox(QStringLiteral("color"))->setChecked(false);
        f.okBitBtnClick();
        QVERIFY(!t.g().seek3(QStringLiteral("张三"), QStringLiteral("color"), kQuery));
        QVERIFY(t.g().seek3(QStringLiteral("张三"), QStringLiteral("color"), kEntry));
        // Saving with nothing ticked removes every right of the level.
        f.DBGrid1CellClick(rowOf(f, QStringLiteral("张三"), kEntry));
        // Clearing the boxes changes nothing in the table by itself; the save that follows removes
        // the stored rows.
        f.noallBitBtnClick();
        f.okBitBtnClick();
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kEntry), QStringList{});
        // "color" went with the earlier save, so "show" is what remains at this level after the
        // other one was emptied.
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kQuery), QStringList{QStringLiteral("001/show/show")});
        QCOMPARE(storedRights(t, QStringLiteral("李四"), kEntry), QStringList{QStringLiteral("002/base/color")});
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
    }

    // The boxes follow the current row however it changes, so that one
    // row's ticks are never stored for another.
    void boxesFollowTheCurrentRow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        // One stored right at "查询" gives the target row a content that differs from both no ticks
        // and all ticks.
        QVERIFY(grant(t, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("bom"), kQuery));
        t.g().setOperator(msg::superUser());
        Tempower1Form f(t.g());
        f.FormActivate();
        // All 87 boxes are ticked for the "录入" row and not saved. If they survived the row change,
        // the save below would store 87 rights for "查询".
        f.allBitBtnClick();
        QCOMPARE(f.tickedKeys().size(), 87);
        f.DBGrid1->setCurrentCell(rowOf(f, QStringLiteral("张三"), kQuery), 0);  // as the arrow keys do
        QCOMPARE(f.tickedKeys(), QStringList{QStringLiteral("bom")});
        f.okBitBtnClick();
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kQuery), QStringList{QStringLiteral("001/base/bom")});
        // Leaving a row without saving drops its ticks: nothing was stored for "录入".
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kEntry), QStringList{});
    }

    // Rows stored under the employee's name with another code are the
    // employee's rights too: shown, and replaced without a duplicate.
    void rowsUnderTheSameNameAreReplaced()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        // Code 900 is not the employee's own code, but the name matches, so this right has to be
        // shown and replaced with the others.
        QVERIFY(grant(t, QStringLiteral("900"), QStringLiteral("张三"), QStringLiteral("color"), kEntry));
        QVERIFY(grant(t, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("units"), kEntry));
        t.g().setOperator(msg::superUser());
        Tempower1Form f(t.g());
        f.FormActivate();
        // Ticked keys come in the order of the rights table, "units" before "color", while
        // storedRights sorts by key and gives "color" first.
        QCOMPARE(f.tickedKeys(), (QStringList{QStringLiteral("units"), QStringLiteral("color")}));
        // Saving without a change rewrites both rows. A delete by code alone would leave the 900
        // row behind, and "color" would then be stored twice or refused.
        f.okBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
        // The row from code 900 now carries 001, the employee's code in the list.
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kEntry),
                 (QStringList{QStringLiteral("001/base/color"), QStringLiteral("001/base/units")}));
        QVERIFY(t.g().seek3(QStringLiteral("张三"), QStringLiteral("color"), kEntry));
    }

    void aFailedSaveKeepsTheOldRights_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // The message depends on the step that failed: a refused insert and a refused delete are
        // reported in different words.
        QTest::newRow("insert refused") << QStringLiteral("insert") << QStringLiteral("数据库出错,恢复原来数据库");
        QTest::newRow("delete refused") << QStringLiteral("delete") << QStringLiteral("恢复原来数据库");
    }
    void aFailedSaveKeepsTheOldRights()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        QVERIFY(grant(t, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("color"), kEntry));
        // Two stored rights, neither of them ticked for the save below, make a lost or
        // half-replaced set visible afterwards.
        QVERIFY(grant(t, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("units"), kEntry));
        // The server refuses the row of "in" (inserts) or any delete.
        const QString condition = statement == QStringLiteral("insert") ? QStringLiteral("new.menu2 = 'in'") : QStringLiteral("true");
        // The two databases need different triggers: SQLite takes the condition and the abort in
        // the trigger itself, PostgreSQL calls a function for it.
        if (TestDb::backend() == plat::Backend::Sqlite) {
            QVERIFY(t.exec(QStringLiteral("create trigger refuse_rights before %1 on empowers when %2 "
                                          "begin select raise(abort, 'refused'); end")
                               .arg(statement, statement == QStringLiteral("insert") ? condition : QStringLiteral("1"))));
        } else {
            // The function body is itself a quoted SQL text, so quotes inside it are doubled: the
            // condition is written ''in'' here and 'in' for SQLite. For deletes the condition is
            // true, so the exception comes before "return new" is reached.
            QVERIFY(t.exec(QStringLiteral("create function refuse_rights() returns trigger language plpgsql as "
                                          "'begin if %1 then raise exception ''refused''; end if; return new; end'")
                               .arg(statement == QStringLiteral("insert") ? QStringLiteral("new.menu2 = ''in''") : condition)));
            // The trigger fires before each row, so a refused insert can come after others have
            // already succeeded in the same save.
            QVERIFY(t.exec(QStringLiteral("create trigger refuse_rights before %1 on empowers for each row "
                                          "execute function refuse_rights()")
                               .arg(statement)));
        }
        t.g().setOperator(msg::superUser());
        Tempower1Form f(t.g());
        f.FormActivate();
        f.noallBitBtnClick();
        // "wzdm" comes before "in" in the table: written, then taken back.
        f.checkBox(QStringLiteral("wzdm"))->setChecked(true);
        f.checkBox(QStringLiteral("in"))->setChecked(true);
        t.dialogs().expect(message);
        f.okBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
        // The old rights are complete again: neither "wzdm", which was accepted, nor a gap in the
        // old rows may remain.
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kEntry),
                 (QStringList{QStringLiteral("001/base/color"), QStringLiteral("001/base/units")}));
        // The operator's ticks are still there to try again.
        QCOMPARE(f.tickedKeys(), (QStringList{QStringLiteral("wzdm"), QStringLiteral("in")}));
        // A transaction left open here would swallow the operator's next attempt, so the failed
        // save has to end it.
        QVERIFY(!t.db().inTransaction());
    }

    void onlyTheSuperuserSaves_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::newRow("employee") << QStringLiteral("张三");
        QTest::newRow("nobody") << QString();
        // The name differs from the superuser's by one trailing space, so the comparison must be
        // exact and must not trim.
        QTest::newRow("look-alike") << QStringLiteral("超级用户 ");
    }
    void onlyTheSuperuserSaves()
    {
        QFETCH(QString, operatorName);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        // The null flag gives clearEmptyLoginFlags something it would change; the count near the
        // end shows that it did not.
        QVERIFY(addEmployee(t, QStringLiteral("李四"), QStringLiteral("002"), QVariant()));
        QVERIFY(grant(t, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("color"), kEntry));
        t.g().setOperator(operatorName);
        const rights::ListRow row{QStringLiteral("001"), QStringLiteral("张三"), kEntry};
        // The functions are called directly first: each must refuse by itself, whatever the form
        // in front of it checks.
        QCOMPARE(rights::storeRights(t.g(), row, {QStringLiteral("in")}), rights::Outcome::Refused);
        QCOMPARE(rights::setLoginFlag(t.g(), QStringLiteral("李四"), QStringLiteral("是")), rights::Outcome::Refused);
        QCOMPARE(rights::clearEmptyLoginFlags(t.g()), rights::Outcome::Refused);
        QCOMPARE(function_limited::storeSetting(t.g(), false), rights::Outcome::Refused);

        // The forms say so.
        Tempower1Form f(t.g());
        f.FormActivate();
        f.checkBox(QStringLiteral("in"))->setChecked(true);
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        f.okBitBtnClick();
        TEmpowersForm e(t.g());
        e.FormActivate();
        t.dialogs().expect(QStringLiteral("你无权修改授权权限"));
        // Row 1 is the second employee by code and column 1 is the flag. Setting the text acts
        // like an edit in the grid and tries to store at once, so the message is expected before
        // it.
        e.DBGrid1->item(1, 1)->setText(QStringLiteral("是"));
        QCOMPARE(e.DBGrid1->item(1, 1)->text(), QString());  // the stored value again
        t.dialogs().expect(QStringLiteral("你无权修改授权权限"));
        e.okBitBtnClick();
        // Rejected is also the result of a dialog that was not closed yet, so this shows that the
        // refused click did not accept the form.
        QCOMPARE(e.result(), int(QDialog::Rejected));
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));

        // The tables are as they were: the old right is kept, "in" is not added, the null flag is
        // still null and no setting was written.
        QCOMPARE(storedRights(t, QStringLiteral("张三"), kEntry), QStringList{QStringLiteral("001/base/color")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from name where empowers is null")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from function_limited")).toInt(), 0);
    }

    // name.empowers decides who may log in, and so who is in the rights list.
    void theLoginFlagMakesTheList()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The four flags are the cases that matter: "是", "否", null and an empty string. Only "是"
        // lets an employee log in.
        QVERIFY(addEmployee(t, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("是")));
        QVERIFY(addEmployee(t, QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("否")));
        QVERIFY(addEmployee(t, QStringLiteral("王五"), QStringLiteral("003"), QVariant()));
        QVERIFY(addEmployee(t, QStringLiteral("赵六"), QStringLiteral("004"), QString()));
        t.g().setOperator(msg::superUser());

        QList<rights::Employee> allowed;
        QVERIFY(rights::authorisedEmployees(t.g(), &allowed));
        QCOMPARE(allowed.size(), 1);
        QCOMPARE(allowed[0].name, QStringLiteral("张三"));

        TEmpowersForm e(t.g());
        e.FormActivate();
        // This form lists all four employees, those without a login too, since it is where the
        // flag is given.
        QCOMPARE(e.DBGrid1->rowCount(), 4);
        QCOMPARE(e.DBGrid1->item(1, 0)->text(), QStringLiteral("李四"));
        // No button is pressed: the edit itself writes the flag, and the select below reads it
        // back while the form is still open.
        e.DBGrid1->item(1, 1)->setText(QStringLiteral("是"));  // posted at once
        QCOMPARE(t.scalar(QStringLiteral("select empowers from name where name=?"), {QStringLiteral("李四")}).toString(),
                 QStringLiteral("是"));
        // Takes the first employee's login away, so that the rights list opened later must leave
        // that name out.
        e.DBGrid1->item(0, 1)->setText(QStringLiteral("否"));
        // An employee deleted by another workstation meanwhile.
        QVERIFY(t.exec(QStringLiteral("delete from name where name=?"), {QStringLiteral("赵六")}));
        // The employee is still in the grid but no longer in the table. An update that finds no
        // row must be reported as an error, and the cell goes back to its old empty text.
        t.dialogs().expect(msg::dbError());
        e.DBGrid1->item(3, 1)->setText(QStringLiteral("是"));
        QCOMPARE(e.DBGrid1->item(3, 1)->text(), QString());
        // The row is put back with an empty flag, so that the OK button has two flags to fill:
        // this one and the null one.
        QVERIFY(addEmployee(t, QStringLiteral("赵六"), QStringLiteral("004"), QString()));
        e.okBitBtnClick();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join('\n')));
        // Empty flags became "否".
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select name, empowers from name order by code"), {}, &rows));
        QStringList flags;
        for (const QSqlRecord& r : rows)
            flags << r.value(0).toString() + u'=' + r.value(1).toString();
        // The first two flags come from the edits above, "否" and "是". The last two were null and
        // empty, and OK turned both into "否".
        QCOMPARE(flags, (QStringList{QStringLiteral("张三=否"), QStringLiteral("李四=是"), QStringLiteral("王五=否"),
                                     QStringLiteral("赵六=否")}));

        // The form is created after the flags have changed, so its list is built from the new
        // values.
        Tempower1Form f(t.g());
        f.FormActivate();
        QStringList list;
        for (const rights::ListRow& r : f.listRows())
            list << r.code + u' ' + r.name + u' ' + r.level;
        // Each authorised employee gives two rows, one per level. With a single "是" left, that
        // makes two.
        QCOMPARE(list, (QStringList{QStringLiteral("002 李四 录入"), QStringLiteral("002 李四 查询")}));
        QCOMPARE(f.DBGrid1->rowCount(), 2);
        // The form's list is also kept in a table of its own, whose name is turned into SQL by
        // tableSql. It must hold the same two rows as the grid.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(t.db().tableSql(f.listTable()))).toInt(), 2);
        // The stored template stays empty.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from empowers_temp")).toInt(), 0);
    }

    void theFormsAreRegistered_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::newRow("TEmpowersForm") << QStringLiteral("TEmpowersForm") << QStringLiteral("授权");
        QTest::newRow("Tempower1Form") << QStringLiteral("Tempower1Form") << QStringLiteral("操作员及授权维护");
        QTest::newRow("Tfunction_limitedForm") << QStringLiteral("Tfunction_limitedForm") << QStringLiteral("功能限制");
    }
    void theFormsAreRegistered()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        TestDb t;
        TESTDB_VERIFY(t);
        // The forms are registered with this test's own data object, which is gone when the
        // function returns, so they have to be removed again before that.
        registerRightsForms(t.g());
        // With the runner in place showModal creates the real form but hands it to recordTitle
        // instead of waiting for input.
        plat::setModalRunner(&recordTitle);
        g_shownTitle.clear();
        const std::optional<int> result = plat::forms().showModal(className);
        // The runner and the registry are restored before the checks: a failing QCOMPARE returns
        // at once and would leave both changed for the next data row.
        plat::setModalRunner(nullptr);
        plat::forms().remove(QStringLiteral("TEmpowersForm"));
        plat::forms().remove(QStringLiteral("Tempower1Form"));
        plat::forms().remove(QStringLiteral("Tfunction_limitedForm"));
        // A filled optional with 7 shows that the class name was found and that the runner's
        // result was passed through unchanged.
        QCOMPARE(result, std::optional<int>(7));
        QCOMPARE(g_shownTitle, caption);
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
