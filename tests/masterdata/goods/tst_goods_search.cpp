// The goods search form: finding, stepping through the results, storing the
// shown goods and deleting it.
#include "masterdata/ui/cwzdm_cx.h"
#include "testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// As a macro it ends the calling test when a dialog is missing or wrong, and names that test's
// line.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// Category, prices 1 and 2 and discount 0 are the same for each goods; later checks count on them,
// such as the purchase price of 1 that a refused save must leave.
void addGoods(TestDb& t, const QString& code, const QString& name, const QString& location = QString())
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, type, hw_code, ck_inprice, ck_show, rate_show) "
                                  "values (?, ?, '五金', ?, 1, 2, 0)"),
                   {code, name, location}));
}

// Goods whose texts hold the characters a pattern would treat specially.
void addFixture(TestDb& t)
{
    // Five goods, a number the store and delete tests compare with. AB-1 is the one with a
    // location, so a search for "h-0" can find it by that column alone.
    addGoods(t, QStringLiteral("AB-1"), QStringLiteral("螺丝 50%"), QStringLiteral("H-01"));
    addGoods(t, QStringLiteral("AB-2"), QStringLiteral("螺丝 500"));
    addGoods(t, QStringLiteral("AB_3"), QStringLiteral("垫圈"));
    addGoods(t, QStringLiteral("ABX3"), QStringLiteral("垫片"));
    addGoods(t, QStringLiteral("Q-1"), QStringLiteral("O'Neil 扳手"));
}

// The codes in the order of the result rows, so comparing the list checks the order too.
QStringList codes(TWzdm_cxform& f)
{
    QStringList out;
    for (const QSqlRecord& r : f.search().rows())
        out << r.value(QStringLiteral("code")).toString();
    return out;
}

}  // namespace

// Each test fills its own database and calls the form's handlers directly, in the order a user
// would press the buttons: FormActivate first, then a search, then the step, store or delete on
// the goods shown.
class TestGoodsSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected codes stand in the order the fixture inserts them. It is not plain byte order,
    // where ABX3 would come before AB_3.
    void findsTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Were % a wildcard here, "0%" would match any text with a 0 in it and bring AB-2 (螺丝 500)
        // as well.
        QTest::newRow("percent") << "0%" << QStringList{"AB-1"};
        // Were _ to stand for any one character, AB-1, AB-2 and ABX3 would be found too.
        QTest::newRow("underscore") << "b_" << QStringList{"AB_3"};
        // A quote pasted into the SQL text would end the string early and break the statement.
        QTest::newRow("quote") << "o'n" << QStringList{"Q-1"};
        QTest::newRow("lower case finds capitals") << "ab-" << QStringList{"AB-1", "AB-2"};
        QTest::newRow("location") << "h-0" << QStringList{"AB-1"};
        QTest::newRow("category") << "五金" << QStringList{"AB-1", "AB-2", "AB_3", "ABX3", "Q-1"};
        // No goods holds a backslash. As the usual escape character of a LIKE pattern it has to be
        // taken as plain text too, giving an empty result and not an error.
        QTest::newRow("backslash") << "\\" << QStringList{};
    }
    void findsTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestDb t;
        TESTDB_VERIFY(t);
        addFixture(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdm_cxform f(t.g());
        f.FormActivate();
        f.findEdit->setText(text);
        if (found.isEmpty())
            t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        f.findBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(codes(f), found);
        QCOMPARE(f.DBGrid1->rowCount(), found.size());
        // value(0) of an empty list is an empty string, so for a search without result this checks
        // that the code box is blank.
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), found.value(0));
    }

    void showsAndStepsThroughTheResults()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addFixture(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdm_cxform f(t.g());
        f.FormActivate();
        // The find box is still empty here, so the click asks for a text.
        t.dialogs().expect(QStringLiteral("请输入要查找的代码"));
        f.findBitBtnClick();
        f.findEdit->setText(QStringLiteral("螺丝"));
        f.findBitBtnClick();
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("AB-1"));
        QVERIFY(f.edit(QStringLiteral("code"))->isReadOnly());
        QVERIFY(f.edit(QStringLiteral("units"))->isReadOnly());
        QVERIFY(!f.edit(QStringLiteral("ck_inprice"))->isReadOnly());
        // Stored 0 discount shows as 100; empty alarm levels as 0.
        QCOMPARE(f.edit(QStringLiteral("rate_show"))->text(), QStringLiteral("100"));
        QCOMPARE(f.edit(QStringLiteral("alarm_point_hight"))->text(), QStringLiteral("0"));
        // The step back from the first goods must leave the position alone; the next step then
        // lands on AB-2, the second of the two results.
        t.dialogs().expect(QStringLiteral("这是第一条记录"));
        f.priorSpeedButtonClick();
        f.nextBitBtnClick();
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("AB-2"));
        t.dialogs().expect(QStringLiteral("这是最后一条记录"));
        f.nextBitBtnClick();
        // Grid row 0 is the first result, so the click goes from AB-2 back to AB-1.
        f.DBGrid1CellClick(0);
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("AB-1"));
        DIALOGS_MET(t);
    }

    void storesTheShownGoodsAfterTheChecks()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addFixture(t);
        // Values in two columns the form does not keep, so that a save rewriting the whole row
        // would be noticed.
        QVERIFY(t.exec(QStringLiteral("update wzdm set produce_ph='PH7', tax_rate_show=6 where code='AB-2'")));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdm_cxform f(t.g());
        f.FormActivate();
        f.findEdit->setText(QStringLiteral("螺丝"));
        f.findBitBtnClick();
        f.nextBitBtnClick();
        // Letters in a price are refused, not stored as 0.
        f.typeInto(QStringLiteral("ck_inprice"), QStringLiteral("abc"));
        t.dialogs().expect(QStringLiteral("请输入正确的参考进价"));
        f.okBitBtnClick();
        // Still the 1 of the fixture: the refused save wrote nothing.
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm where code='AB-2'")).toDouble(), 1.0);
        f.typeInto(QStringLiteral("ck_inprice"), QStringLiteral("8.5"));
        // An emptied price box, unlike one with letters, does not stop the save.
        f.typeInto(QStringLiteral("pf_show"), QString());
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm where code='AB-2'")).toDouble(), 8.5);
        // The fixture stored 0, the box showed it as 100, and the save writes what the box showed.
        QCOMPARE(t.scalar(QStringLiteral("select rate_show from wzdm where code='AB-2'")).toDouble(), 100.0);
        // Columns the form does not keep stay as they were.
        QCOMPARE(t.scalar(QStringLiteral("select produce_ph from wzdm where code='AB-2'")).toString(), QStringLiteral("PH7"));
        QCOMPARE(t.scalar(QStringLiteral("select tax_rate_show from wzdm where code='AB-2'")).toDouble(), 6.0);
        // The search ran again and shows its first result.
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("AB-1"));

        // After "没有符合条件的数据" a code typed into the blank boxes that no
        // goods has stores nothing.
        f.findEdit->setText(QStringLiteral("无此商品"));
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        f.findBitBtnClick();
        f.typeInto(QStringLiteral("code"), QStringLiteral("NEW-1"));
        f.typeInto(QStringLiteral("name"), QStringLiteral("新"));
        f.typeInto(QStringLiteral("type"), QStringLiteral("五金"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // The five of the fixture: NEW-1 was not inserted by a save that had no found goods to
        // update.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 5);
    }

    void deletesAGoodsNotInUseAndCloses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addFixture(t);
        // A loan row naming AB-1 puts that goods in use; AB-2 stays free.
        QVERIFY(t.exec(QStringLiteral("insert into loan_all (code, wz_code, wz_num) values ('L1', 'AB-1', 1)")));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdm_cxform f(t.g());
        f.FormActivate();
        f.findEdit->setText(QStringLiteral("AB-"));
        f.findBitBtnClick();
        // Two dialogs in this order: the question comes first, and the check for use follows only
        // after the Ok.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"))
            .expect(QStringLiteral("该代码已经使用过，不能删除"));
        f.deleteBitBtnClick();
        // The refused delete has not closed the form as accepted, so the search results are still
        // there to step through.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        // "AB-" found AB-1 and AB-2, so this moves to the goods that no loan names.
        f.nextBitBtnClick();
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        DIALOGS_MET(t);
        // Accepted comes from the delete that went through, in contrast to the refused one above.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm where code='AB-2'")).toInt(), 0);
        // Five less one: the delete took AB-2 and nothing else.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 4);
    }

    void theQueryRightCannotStoreOrDelete()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addFixture(t);
        // The row ties the operator's name to the form's key wzdm; setOperator below has to use
        // the same name.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'wzdm', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        TWzdm_cxform f(t.g());
        f.FormActivate();
        QVERIFY(!f.okBitBtn->isEnabled());
        QVERIFY(!f.deleteBitBtn->isEnabled());
        f.findEdit->setText(QStringLiteral("AB-1"));
        f.findBitBtnClick();
        f.typeInto(QStringLiteral("ck_inprice"), QStringLiteral("9"));
        // Called directly, the handlers run although their buttons are disabled, so this checks
        // the refusal inside them.
        f.okBitBtnClick();
        f.deleteBitBtnClick();
        DIALOGS_MET(t);
        // One read covers both handlers: a store would have left 9, a delete no row to read.
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm where code='AB-1'")).toDouble(), 1.0);
    }
};

QTEST_MAIN(TestGoodsSearch)
#include "tst_goods_search.moc"
