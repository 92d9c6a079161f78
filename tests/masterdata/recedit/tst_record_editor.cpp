// The record editor on a small goods configuration: checks, storing,
// navigation, deleting, rights, and the window's Enter key.
#include "masterdata/record_editor.h"
#include "masterdata/ui/record_form.h"
#include "testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

recedit::Config goodsConfig()
{
    using recedit::Check;
    using recedit::Field;
    recedit::Config c;
    c.table = QStringLiteral("wzdm");
    c.rightsKey = QStringLiteral("wzdm");
    c.countCaption = QStringLiteral("产品目录总数：");
    c.fields = {
        {QStringLiteral("code"), QStringLiteral("商品代码"), Field::Text, QString(), true},
        {QStringLiteral("name"), QStringLiteral("商品名称"), Field::Text, QString(), true},
        {QStringLiteral("shape"), QStringLiteral("规格/型号"), Field::Text, QString(), true},
        {QStringLiteral("ck_inprice"), QStringLiteral("参考进价"), Field::Currency, QStringLiteral("0"), false, QStringLiteral("0")},
        {QStringLiteral("txm_code"), QStringLiteral("条形码"), Field::Text},
        {QStringLiteral("remark"), QStringLiteral("备注"), Field::Text},
    };
    c.fields.removeLast();  // wzdm has no remark; keep the list honest
    c.checks = {
        {Check::Required, {QStringLiteral("name")}, QStringLiteral("商品名称不能为空")},
        {Check::Number, {QStringLiteral("ck_inprice")}, QStringLiteral("请输入正确的参考进价")},
        {Check::Unique, {QStringLiteral("code")}, QStringLiteral("商品代码重复,请重新输入")},
        {Check::Unique, {QStringLiteral("name"), QStringLiteral("shape")}, QStringLiteral("商品名称+规格重复,请重新输入")},
        {Check::Unique, {QStringLiteral("txm_code")}, QStringLiteral("条形码重复，请输入正确的条形码"), 0, true},
    };
    c.usedBy = {{QStringLiteral("in_all"), QStringLiteral("wz_code")}, {QStringLiteral("kc_name_all"), QStringLiteral("code1")}};
    return c;
}

void addGoods(TestDb& t, const QString& code, const QString& name, const QString& shape = QString(), const QString& barcode = QString())
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, txm_code, ck_inprice) values (?, ?, ?, ?, 1)"),
                   {code, name, shape, barcode}));
}

}  // namespace

class TestRecordEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checksOfANewRecord_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("fine") << "N-1" << "新" << "" << "2.5" << "" << QStringList{};
        QTest::newRow("all at once") << "A-1" << "" << "" << "abc" << ""
                                     << QStringList{QStringLiteral("商品名称不能为空"), QStringLiteral("请输入正确的参考进价"),
                                                    QStringLiteral("商品代码重复,请重新输入")};
        QTest::newRow("code, other case") << "a-1" << "新" << "" << "1" << "" << QStringList{QStringLiteral("商品代码重复,请重新输入")};
        QTest::newRow("name and shape") << "N-2" << "螺丝" << "m6" << "1" << ""
                                        << QStringList{QStringLiteral("商品名称+规格重复,请重新输入")};
        QTest::newRow("same name, other shape") << "N-3" << "螺丝" << "M8" << "1" << "" << QStringList{};
        QTest::newRow("barcode, other case") << "N-4" << "新" << "" << "1" << "ab123" << QStringList{QStringLiteral("条形码重复，请输入正确的条形码")};
        QTest::newRow("empty number") << "N-5" << "新" << "" << "" << "" << QStringList{QStringLiteral("请输入正确的参考进价")};
        QTest::newRow("comma decimal") << "N-6" << "新" << "" << "1,5" << "" << QStringList{QStringLiteral("请输入正确的参考进价")};
    }
    void checksOfANewRecord()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, shape);
        QFETCH(QString, price);
        QFETCH(QString, barcode);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("AB123"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("螺丝"), QStringLiteral("M6"));  // a repeat stored earlier
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        e.addBitBtnClick();
        e.setBox(QStringLiteral("code"), code);
        e.setBox(QStringLiteral("name"), name);
        e.setBox(QStringLiteral("shape"), shape);
        e.setBox(QStringLiteral("ck_inprice"), price);
        e.setBox(QStringLiteral("txm_code"), barcode);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QCOMPARE(e.okBitBtnClick(), messages.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(e.count(), messages.isEmpty() ? 3 : 2);
        if (messages.isEmpty()) {
            // The new record is shown, its key boxes locked.
            QCOMPARE(e.currentKey(), code);
            QVERIFY(e.locked(QStringLiteral("code")));
            QVERIFY(!e.locked(QStringLiteral("ck_inprice")));
            QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm where code=?"), {code}).toDouble(), price.toDouble());
        } else {
            QVERIFY(e.adding());  // the boxes keep what was typed
            QCOMPARE(e.box(QStringLiteral("name")), name);
        }
    }

    void aStoredRecordIsSavedWithTheSameChecks()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("B1"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("垫圈"), QStringLiteral("M6"), QStringLiteral("B2"));
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        QCOMPARE(e.currentKey(), QStringLiteral("A-1"));
        // Saved again unchanged: its own code, name and barcode are no repeats.
        e.setBox(QStringLiteral("ck_inprice"), QStringLiteral("3.25"));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm where code='A-1'")).toDouble(), 3.25);
        QCOMPARE(e.currentKey(), QStringLiteral("A-1"));
        // Letters in a number box are refused, not stored as 0.
        e.setBox(QStringLiteral("ck_inprice"), QStringLiteral("x"));
        t.dialogs().expect(QStringLiteral("请输入正确的参考进价"));
        QVERIFY(!e.okBitBtnClick());
        // Another record's barcode is a repeat.
        e.setBox(QStringLiteral("ck_inprice"), QStringLiteral("1"));
        e.setBox(QStringLiteral("txm_code"), QStringLiteral("b2"));
        t.dialogs().expect(QStringLiteral("条形码重复，请输入正确的条形码"));
        QVERIFY(!e.okBitBtnClick());
        QVERIFY(t.dialogs().allMet());
        QCOMPARE(t.scalar(QStringLiteral("select txm_code from wzdm where code='A-1'")).toString(), QStringLiteral("B1"));
    }

    void aRepeatStoredMeanwhileIsRefused()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        e.addBitBtnClick();
        e.setBox(QStringLiteral("code"), QStringLiteral("A-1"));
        e.setBox(QStringLiteral("name"), QStringLiteral("螺丝"));
        QVERIFY(e.cansave1());
        // Another workstation stores the same code between the checks and the store.
        auto other = t.secondConnection();
        QVERIFY(other->exec(QStringLiteral("insert into wzdm (code, name) values ('a-1', '别的')")));
        t.dialogs().expect(QStringLiteral("商品代码重复,请重新输入"));
        QVERIFY(!e.edittotable1());
        QVERIFY(t.dialogs().allMet());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 1);
        QVERIFY(!t.db().inTransaction());
    }

    void theFirstRecordOfAnEmptyTableIsChecked()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        QVERIFY(e.blank());
        QCOMPARE(e.allNumText(), QStringLiteral("产品目录总数：0"));
        e.setBox(QStringLiteral("code"), QStringLiteral("A-1"));
        t.dialogs().expect(QStringLiteral("商品名称不能为空"));
        QVERIFY(!e.okBitBtnClick());
        e.setBox(QStringLiteral("name"), QStringLiteral("螺丝"));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(e.count(), 1);
        QCOMPARE(e.nowNumText(), QStringLiteral("当前记录数：1"));
        // Nothing happens without a key.
        e.addBitBtnClick();
        e.setBox(QStringLiteral("name"), QStringLiteral("垫圈"));
        QVERIFY(!e.okBitBtnClick());
        QVERIFY(t.dialogs().allMet());
    }

    void navigationStopsAtTheEnds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        for (const char* c : {"C-3", "C-1", "C-2"})
            addGoods(t, QString::fromLatin1(c), QString::fromLatin1(c));
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        QCOMPARE(e.currentKey(), QStringLiteral("C-1"));  // key order
        t.dialogs().expect(QStringLiteral("这是第一条记录"));
        e.priorSpeedButtonClick();
        QCOMPARE(e.currentKey(), QStringLiteral("C-1"));
        e.nextBitBtnClick();
        QCOMPARE(e.box(QStringLiteral("name")), QStringLiteral("C-2"));
        e.lastBitBtnClick();
        QCOMPARE(e.nowNumText(), QStringLiteral("当前记录数：3"));
        t.dialogs().expect(QStringLiteral("这是最后一条记录"));
        e.nextBitBtnClick();
        QCOMPARE(e.currentKey(), QStringLiteral("C-3"));
        e.firstBitBtnClick();
        QCOMPARE(e.currentKey(), QStringLiteral("C-1"));
        // Moving away from a new record abandons it.
        e.addBitBtnClick();
        e.setBox(QStringLiteral("code"), QStringLiteral("C-9"));
        e.nextBitBtnClick();
        QVERIFY(!e.adding());
        QCOMPARE(e.count(), 3);
        QVERIFY(t.dialogs().allMet());
    }

    void deletingAsksAndGuardsRecordsInUse()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("a"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("b"));
        addGoods(t, QStringLiteral("A-3"), QStringLiteral("c"));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('a-1', 'S', 0)")));
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        QVERIFY(!e.canDelete());  // A-1 has a stock row
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"))
            .expect(QStringLiteral("该代码已经使用过，不能删除"));
        QVERIFY(!e.deleteBitBtnClick());
        e.nextBitBtnClick();
        QVERIFY(e.canDelete());
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel);
        QVERIFY(!e.deleteBitBtnClick());
        QCOMPARE(e.count(), 3);
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok);
        QVERIFY(e.deleteBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // The next record moves up into the position.
        QCOMPARE(e.count(), 2);
        QCOMPARE(e.currentKey(), QStringLiteral("A-3"));
        QCOMPARE(e.nowNumText(), QStringLiteral("当前记录数：2"));
    }

    void theQueryRightOnlyBrowses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("a"));
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'wzdm', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        RecordEditorForm f(t.g(), goodsConfig(), QStringLiteral("商品名称"));
        f.FormActivate();
        QVERIFY(!f.editor().canChange());
        for (QPushButton* b : {f.addBitBtn, f.okBitBtn, f.deleteBitBtn})
            QVERIFY(!b->isEnabled());
        QVERIFY(f.nextBitBtn->isEnabled());
        f.editor().setBox(QStringLiteral("ck_inprice"), QStringLiteral("9"));
        QVERIFY(!f.editor().okBitBtnClick());
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm")).toDouble(), 1.0);
        // The entry right changes the table.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'wzdm', '录入')")));
        f.FormActivate();
        QVERIFY(f.addBitBtn->isEnabled());
    }

    void theWindowShowsTheEditorAndEnterMovesOn()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("螺丝"), QStringLiteral("M6"));
        t.g().setOperator(QStringLiteral("超级用户"));
        RecordEditorForm f(t.g(), goodsConfig(), QStringLiteral("商品名称"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.edit(QStringLiteral("name"))->text(), QStringLiteral("螺丝"));
        QVERIFY(f.edit(QStringLiteral("code"))->isReadOnly());
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("产品目录总数：1"));
        f.addBitBtnClick();
        QVERIFY(!f.edit(QStringLiteral("code"))->isReadOnly());
        QCOMPARE(f.edit(QStringLiteral("ck_inprice"))->text(), QStringLiteral("0"));
        f.edit(QStringLiteral("code"))->setFocus();
        QTest::keyClick(f.edit(QStringLiteral("code")), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.edit(QStringLiteral("name")));
        // Typing goes into the editor's boxes.
        QTest::keyClicks(f.edit(QStringLiteral("name")), QStringLiteral("abc"));
        QCOMPARE(f.editor().box(QStringLiteral("name")), QStringLiteral("abc"));
        // "退出" right after "增加" stores nothing.
        f.quitBitBtn->click();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 1);
        QVERIFY(t.dialogs().allMet());
    }
};

QTEST_MAIN(TestRecordEditor)
#include "tst_record_editor.moc"
