// The goods editor: its checks and messages, adding, storing, deleting with
// its confirmation and in-use guard, navigation, rights, and its reactions to
// the name and category boxes.
#include "masterdata/ui/cwzdm.h"
#include "platform/forms.h"
#include "testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Stores a goods by SQL, past the checks of the editor, which lets a test set up repeats. Several
// tests rely on the fixed values: purchase price 1, retail price 2 and a discount of 0, which the
// editor shows as 100. A model or barcode left out is bound as a null text. A QVERIFY that fails
// here marks the test as failed but returns only from this helper.
void addGoods(TestDb& t, const QString& code, const QString& name, const QString& shape = QString(),
              const QString& barcode = QString())
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, type, shape, txm_code, ck_inprice, ck_show, rate_show) "
                                  "values (?, ?, '五金', ?, ?, 1, 2, 0)"),
                   {code, name, shape, barcode}));
}

// The category's code is made from the number of rows: with none stored, 0 + 1 is padded to five
// digits and gives C00001. The count is read before the insert runs, so the next call gives
// C00002.
void addCategory(TestDb& t, const QString& name, const QString& unit, const QString& shortName)
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name, short, unit) values (?, ?, ?, ?)"),
                   {QStringLiteral("C%1").arg(t.scalar(QStringLiteral("select count(*) from wzdml")).toInt() + 1, 5, 10, QChar(u'0')),
                    name, shortName, unit}));
}

int goodsCount(TestDb& t) { return t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(); }

// Written out inside the slot, so that a missed or wrong dialog ends the test there and its
// description is printed.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

}  // namespace

// Two ways of filling a box are used. typeInto acts like the operator and sets off the reactions
// to name and category, while setBox only puts the text in, which also works for locked boxes.
// Messages are queued before the slot that shows them is called, and DIALOGS_MET then checks them.
class TestGoodsEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Boxes are "column=text"; every failed check shows its message, in order.
    void checksOfAGoods_data()
    {
        // An empty list of messages means that the goods must be stored; otherwise the save must
        // show these texts in this order and store nothing.
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("messages");
        const QStringList ok = {"code=N-1", "name=扳手", "type=五金"};
        QTest::newRow("fine") << ok << QStringList{};
        // Only code and price are given. The missing name and the missing category are both
        // reported, and the wrong price after them: unlike the quick-add dialog, the editor does
        // not stop at the first failure.
        QTest::newRow("name, category, purchase price")
            << QStringList{"code=N-1", "ck_inprice=abc"}
            << QStringList{"商品名称不能为空", "商品类别不能为空", "请输入正确的参考进价"};
        QTest::newRow("retail price") << ok + QStringList{"ck_show=x"} << QStringList{"请输入正确的参考零售价"};
        // A comma is not taken as a decimal point.
        QTest::newRow("lower alarm") << ok + QStringList{"alarm_point=1,5"} << QStringList{"请输入正确的库存告警点"};
        QTest::newRow("purchase tax") << ok + QStringList{"rate_in=%"} << QStringList{"请输入正确的预定税率"};
        // Clears the 100 that a new goods starts with. An empty discount is refused, while an
        // empty num2 passes, as a row further down shows.
        QTest::newRow("discount") << ok + QStringList{"rate_show="} << QStringList{"请输入正确的预定折扣"};
        QTest::newRow("processing price") << ok + QStringList{"rate_jg=1..2"} << QStringList{"请输入正确的加工价格"};
        QTest::newRow("upper alarm") << ok + QStringList{"alarm_point_hight=many"} << QStringList{"请输入正确的库存上限告警点"};
        QTest::newRow("conversion") << ok + QStringList{"num2=1/2"} << QStringList{"请输入正确的单位换算"};
        QTest::newRow("conversion may stay empty") << ok + QStringList{"num2="} << QStringList{};
        QTest::newRow("sales tax") << ok + QStringList{"tax_rate_show=七"} << QStringList{"请输入正确的销售税率"};
        // Numbers out of range are told once, before the other checks.
        QTest::newRow("purchase price 1e400") << ok + QStringList{"ck_inprice=1e400"} << QStringList{"数值超出范围"};
        // The wrong tax rate would have a message of its own, but the range check comes first and
        // ends the save.
        QTest::newRow("retail price of 20 digits")
            << ok + QStringList{"ck_show=12345678901234567890", "rate_in=x"} << QStringList{"数值超出范围"};
        // A text like inf can be read as a number, so it is told as out of range and not as a
        // wrong discount.
        QTest::newRow("discount inf") << ok + QStringList{"rate_show=inf"} << QStringList{"数值超出范围"};
        // The limit lies between this value of 12 digits, which is refused, and 99999999999.999
        // with 11 digits before the point, which the next row accepts.
        QTest::newRow("conversion of 12 digits") << ok + QStringList{"num2=100000000000"} << QStringList{"数值超出范围"};
        QTest::newRow("the largest price") << ok + QStringList{"ck_inprice=99999999999.999"} << QStringList{};
        // A-1 is stored, and a-1 counts as the same code.
        QTest::newRow("code, other case") << QStringList{"code=a-1", "name=扳手", "type=五金"} << QStringList{"商品代码重复,请重新输入"};
        // Two goods of that name and model are stored already.
        QTest::newRow("name and model") << ok + QStringList{"name=螺丝", "shape=m6"}
                                                << QStringList{"商品名称+规格重复,请重新输入"};
        // The repeat is judged by name and model together, so 螺丝 with M8 may stand beside the two
        // with M6.
        QTest::newRow("same name, other model") << ok + QStringList{"name=螺丝", "shape=M8"} << QStringList{};
        QTest::newRow("barcode, other case") << ok + QStringList{"txm_code=ab123"} << QStringList{"条形码重复，请输入正确的条形码"};
        // The tax rate comes last among the boxes but second among the messages, and the three
        // repeats follow it: the checks have a fixed order of their own.
        QTest::newRow("everything at once")
            << QStringList{"code=A-1", "name=螺丝", "shape=M6", "txm_code=AB123", "rate_in=x"}
            << QStringList{"商品类别不能为空", "请输入正确的预定税率", "商品代码重复,请重新输入", "商品名称+规格重复,请重新输入",
                           "条形码重复，请输入正确的条形码"};
    }
    void checksOfAGoods()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        // Two goods with the same name and model are stored, but a save that repeats them is
        // expected to show the message once.
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("AB123"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("螺丝"), QStringLiteral("M6"));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // The form opens on A-1. Without this step the boxes and the save would belong to that
        // stored goods and not to a new one.
        f.addBitBtnClick();
        // setBox takes 五金 without a reaction; no such category is stored, and typing it would
        // bring up the message about a missing category.
        for (const QString& b : boxes)
            f.editor().setBox(b.section(u'=', 0, 0), b.section(u'=', 1));
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // Two goods are there from the start, so a stored one makes three.
        QCOMPARE(goodsCount(t), messages.isEmpty() ? 3 : 2);
        if (messages.isEmpty()) {
            // The editor moves to the goods just saved. N-1 sorts after A-1 and A-2, hence
            // position 3 in the label.
            QCOMPARE(f.editor().currentKey(), QStringLiteral("N-1"));
            QCOMPARE(f.all_numLabel->text(), QStringLiteral("产品目录总数：3"));
            QCOMPARE(f.now_numLabel->text(), QStringLiteral("当前记录数：3"));
        } else {
            // Nothing stored; the boxes keep what was typed.
            QVERIFY(f.editor().adding());
            // The first entry of the row is looked at as a sample; a reload after the failed save
            // would have replaced it.
            QCOMPARE(f.editor().box(boxes.first().section(u'=', 0, 0)), boxes.first().section(u'=', 1));
        }
    }

    void aNewGoodsIsStoredWithItsBoxes()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("电脑"), QStringLiteral("台"), QStringLiteral("DN"));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // An empty table: blank boxes with the defaults of a new goods.
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("产品目录总数：0"));
        QCOMPARE(f.edit(QStringLiteral("rate_show"))->text(), QStringLiteral("100"));
        QCOMPARE(f.edit(QStringLiteral("alarm_point_hight"))->text(), QStringLiteral("10000"));
        f.addBitBtnClick();
        // The category proposes 电脑-00001 as the code, fills in the unit 台 and sets the short to
        // DN. The name typed next replaces that short.
        f.typeInto(QStringLiteral("type"), QStringLiteral("电脑"));
        f.typeInto(QStringLiteral("name"), QStringLiteral("笔记本电脑"));
        f.typeInto(QStringLiteral("shape"), QStringLiteral("T14"));
        f.typeInto(QStringLiteral("ck_inprice"), QStringLiteral("4999.12345"));
        f.typeInto(QStringLiteral("rate_in"), QStringLiteral("13"));
        // Empties the box, so that the column is expected to be NULL below and not 0.
        f.typeInto(QStringLiteral("num2"), QStringLiteral(""));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(goodsCount(t), 1);
        const QString code = QStringLiteral("电脑-00001");
        QCOMPARE(f.editor().currentKey(), code);
        // Reads one column of the new goods. The column name has to be part of the statement,
        // while the code is bound as a value.
        const auto col = [&](const char* c) {
            return t.scalar(QStringLiteral("select %1 from wzdm where code=?").arg(QLatin1String(c)), {code});
        };
        QCOMPARE(col("name").toString(), QStringLiteral("笔记本电脑"));
        // These are the initials of all five characters of the name. The DN at the end comes from
        // 电脑 inside the name and not from the category's short.
        QCOMPARE(col("short").toString(), QStringLiteral("BJBDN"));
        QCOMPARE(col("units").toString(), QStringLiteral("台"));
        QCOMPARE(col("ck_inprice").toDouble(), 4999.1234);  // an amount of four decimals
        QCOMPARE(col("rate_show").toDouble(), 100.0);
        QCOMPARE(col("alarm_point_hight").toDouble(), 10000.0);
        QVERIFY(col("num2").isNull());
        // Shown stored: the key boxes locked, the others open.
        QVERIFY(f.edit(QStringLiteral("code"))->isReadOnly());
        QVERIFY(f.edit(QStringLiteral("txm_code"))->isReadOnly());
        QVERIFY(!f.edit(QStringLiteral("area"))->isReadOnly());
    }

    void aStoredGoodsIsSavedWithTheSameChecks()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("B1"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("垫圈"), QStringLiteral("M6"), QStringLiteral("B2"));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // A stored discount of 0 shows as 100, and is stored so.
        QCOMPARE(f.edit(QStringLiteral("rate_show"))->text(), QStringLiteral("100"));
        // addGoods leaves num2 unset, and the box shows 0 for it.
        QCOMPARE(f.edit(QStringLiteral("num2"))->text(), QStringLiteral("0"));
        // Only the price is typed, but the save writes the other boxes as well, which is how the
        // shown discount of 100 replaces the stored 0.
        f.typeInto(QStringLiteral("ck_inprice"), QStringLiteral("3.25"));
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm where code='A-1'")).toDouble(), 3.25);
        QCOMPARE(t.scalar(QStringLiteral("select rate_show from wzdm where code='A-1'")).toDouble(), 100.0);
        QCOMPARE(f.editor().currentKey(), QStringLiteral("A-1"));
        // Letters are refused, not stored as 0; another goods' barcode is a repeat.
        f.typeInto(QStringLiteral("ck_show"), QStringLiteral("x"));
        // The barcode box of a stored goods is locked, so the text is set directly. B2 belongs to
        // A-2, and b2 counts as the same barcode.
        f.editor().setBox(QStringLiteral("txm_code"), QStringLiteral("b2"));
        t.dialogs().expect(QStringLiteral("请输入正确的参考零售价")).expect(QStringLiteral("条形码重复，请输入正确的条形码"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // Price and barcode must both be as before: a failed check keeps the whole goods from
        // being saved.
        QCOMPARE(t.scalar(QStringLiteral("select ck_show from wzdm where code='A-1'")).toDouble(), 2.0);
        QCOMPARE(t.scalar(QStringLiteral("select txm_code from wzdm where code='A-1'")).toString(), QStringLiteral("B1"));
    }

    // A goods named by any bill line or stock row cannot be deleted.
    void deletingAGoodsInUse_data()
    {
        QTest::addColumn<QString>("statement");
        // The code is in small letters here, so a use is also found when the letter case differs
        // from the stored A-2.
        QTest::newRow("stock-in line") << "insert into in_all (code, wz_code, wz_num) values ('J1', 'a-2', 1)";
        QTest::newRow("sales line") << "insert into show_all (code, wz_code, wz_num) values ('X1', 'A-2', 1)";
        QTest::newRow("transfer line") << "insert into chg_all (code, wz_code, wz_num) values ('Z1', 'A-2', 1)";
        QTest::newRow("stocktake line") << "insert into check_all (code, wz_code) values ('P1', 'A-2')";
        QTest::newRow("order line") << "insert into buy1_all (code, wz_code, wz_num) values ('D1', 'A-2', 1)";
        // The quantity is 0, and the goods still counts as in use: it is enough that the row
        // exists.
        QTest::newRow("running stock") << "insert into kc_name_all (code1, store, num) values ('A-2', '一号仓', 0)";
    }
    void deletingAGoodsInUse()
    {
        QFETCH(QString, statement);
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("a"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("b"));
        QVERIFY(t.exec(statement));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // The form opens on A-1, so one step forward reaches A-2, the goods named in the
        // statement.
        f.nextBitBtnClick();
        QCOMPARE(f.editor().currentKey(), QStringLiteral("A-2"));
        QVERIFY(!f.deleteBitBtn->isEnabled());
        // The button is disabled, so the slot is called directly. It asks for confirmation first,
        // and only after the OK does it look for uses and refuse.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"))
            .expect(QStringLiteral("该代码已经使用过，不能删除"));
        f.deleteBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(goodsCount(t), 2);
    }

    void deletingAsksFirst()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        for (const char* c : {"A-1", "A-2", "A-3"})
            addGoods(t, QString::fromLatin1(c), QString::fromLatin1(c));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // Stands on the middle goods, so that one follows it and can take its place after the
        // deletion.
        f.nextBitBtnClick();
        QVERIFY(f.deleteBitBtn->isEnabled());
        // Answered with Cancel, the question must leave all three goods in the table.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        QCOMPARE(goodsCount(t), 3);
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(goodsCount(t), 2);
        // The next goods moves up into the position.
        QCOMPARE(f.editor().currentKey(), QStringLiteral("A-3"));
        // After a deletion the label starts with 商品总数, while after opening and storing it starts
        // with 产品目录总数. The test compares the whole text, so a change of either wording has to be
        // made here too.
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("商品总数：2"));
        // A-2 was at position 2, and A-3 now stands there.
        QCOMPARE(f.now_numLabel->text(), QStringLiteral("当前记录数：2"));
    }

    void navigationStopsAtTheEnds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Stored out of order on purpose: B-1 comes up first because the editor sorts by code.
        for (const char* c : {"B-2", "B-1", "B-3"})
            addGoods(t, QString::fromLatin1(c), QString::fromLatin1(c));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("B-1"));
        // At the first goods a step back shows this message and the editor stays where it is. The
        // same rule is tried at the other end below.
        t.dialogs().expect(QStringLiteral("这是第一条记录"));
        f.priorSpeedButtonClick();
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("B-1"));
        f.lastBitBtnClick();
        QCOMPARE(f.now_numLabel->text(), QStringLiteral("当前记录数：3"));
        t.dialogs().expect(QStringLiteral("这是最后一条记录"));
        f.nextBitBtnClick();
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("B-3"));
        f.priorSpeedButtonClick();
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("B-2"));
        // The discount rule holds for every goods shown.
        QCOMPARE(f.edit(QStringLiteral("rate_show"))->text(), QStringLiteral("100"));
        DIALOGS_MET(t);
    }

    void theQueryRightOnlyBrowses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("a"));
        // Gives the right 查询 on the menu entry wzdm, stored before the operator is set and the
        // form opens.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'wzdm', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        TWzdmform f(t.g());
        f.FormActivate();
        // The buttons that change goods are off for this right; those that browse, search, print
        // or export are on, as the next loop checks.
        for (QPushButton* b : {f.addBitBtn, f.okBitBtn, f.deleteBitBtn, f.in_dataBitBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        for (QPushButton* b : {f.nextBitBtn, f.seek_cxBitBtn, f.printBitBtn, f.out_dataBitBtn})
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        f.typeInto(QStringLiteral("ck_inprice"), QStringLiteral("9"));
        // Calls the save directly although its button is disabled. The price must stay at the 1
        // that addGoods stored.
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm")).toDouble(), 1.0);
        // Nor does the import run for this operator.
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
    }

    void aCategoryFillsUnitShortAndProposesACode()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("电脑"), QStringLiteral("台"), QStringLiteral("DN"));
        // The proposal is built on the highest number in use: 7 + 1 gives 00008. Counting the two
        // goods would give 00003, and filling the gap 00002.
        addGoods(t, QStringLiteral("电脑-00007"), QStringLiteral("旧电脑"));
        addGoods(t, QStringLiteral("电脑-00001"), QStringLiteral("新电脑"));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        f.addBitBtnClick();
        f.typeInto(QStringLiteral("type"), QStringLiteral("电脑"));
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("电脑-00008"));
        QCOMPARE(f.edit(QStringLiteral("units"))->text(), QStringLiteral("台"));
        // No name has been typed yet, so the short of the category stands in the box.
        QCOMPARE(f.edit(QStringLiteral("short"))->text(), QStringLiteral("DN"));
        // A stored goods keeps its code; an empty unit box is filled.
        f.firstBitBtnClick();
        QCOMPARE(f.editor().currentKey(), QStringLiteral("电脑-00001"));
        // addGoods sets no unit, so the box is empty and the category may fill it. The code stays,
        // because this goods is stored already.
        f.typeInto(QStringLiteral("type"), QStringLiteral("电脑"));
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("电脑-00001"));
        QCOMPARE(f.edit(QStringLiteral("units"))->text(), QStringLiteral("台"));
        DIALOGS_MET(t);
    }

    void anUnknownCategoryOpensTheCategoryEditor()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        // Counts how often the category editor is opened.
        int shown = 0;
        // The operator enters the category in the category editor.
        plat::FormStandIn categories(QStringLiteral("TwzdmlForm"), [&](const QVariantMap&) {
            // Runs when the form named TwzdmlForm is opened, and stores the category as the
            // operator would have done there.
            ++shown;
            addCategory(t, QStringLiteral("文具"), QStringLiteral("支"), QStringLiteral("WJ"));
            return 1;
        });
        TWzdmform f(t.g());
        f.FormActivate();
        f.addBitBtnClick();
        // The message comes first, then the category editor opens.
        t.dialogs().expect(QStringLiteral("请先在在商品类别菜单里中，该类别中输入简称"));
        f.typeInto(QStringLiteral("type"), QStringLiteral("文具"));
        DIALOGS_MET(t);
        QCOMPARE(shown, 1);
        // The category is looked up again after its editor closes, so code and unit are filled
        // without typing it a second time. No goods has this category, so the numbering starts at
        // 00001.
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("文具-00001"));
        QCOMPARE(f.edit(QStringLiteral("units"))->text(), QStringLiteral("支"));
    }

    void theNameGivesTheShort_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("Chinese") << "螺丝刀" << "LSD";
        // Each Chinese character gives its initial, letters and digits stay, and the space and the
        // hyphen are dropped: M6, then LM for 螺母, then 2.
        QTest::newRow("mixed") << "M6 螺母-2" << "M6LM2";
        QTest::newRow("empty") << "" << "";
    }
    void theNameGivesTheShort()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        f.addBitBtnClick();
        // Puts a text in the box first, so it can be seen that the name replaces it. With an empty
        // name the OLD must disappear as well.
        f.typeInto(QStringLiteral("short"), QStringLiteral("OLD"));
        f.typeInto(QStringLiteral("name"), name);
        QCOMPARE(f.edit(QStringLiteral("short"))->text(), shortName);
    }

    void theSearchFormIsOpenedAndItsChangesShown()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("a"));
        addGoods(t, QStringLiteral("A-2"), QStringLiteral("b"));
        t.g().setOperator(QStringLiteral("超级用户"));
        // Runs in place of the search form and deletes the goods that the editor is showing.
        plat::FormStandIn search(QStringLiteral("TWzdm_cxform"), [&](const QVariantMap&) {
            t.exec(QStringLiteral("delete from wzdm where code='A-1'"));
            return 1;
        });
        TWzdmform f(t.g());
        f.FormActivate();
        f.seek_cxBitBtnClick();
        // The editor reads the goods again when the search form closes: A-1 is gone, so it shows
        // A-2 and counts one goods.
        QCOMPARE(f.editor().currentKey(), QStringLiteral("A-2"));
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("产品目录总数：1"));
        DIALOGS_MET(t);
    }

    void theGoodsFormsAreRegistered()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const QStringList names = {QStringLiteral("TWzdmform"), QStringLiteral("TWzdm_cxform"), QStringLiteral("TWzdm_addform"),
                                   QStringLiteral("TwzdmprintForm")};
        registerGoodsForms(t.g());
        // Each name is removed once it has been found, so that the forms registered for this test
        // do not stay behind. The first missing name ends the test.
        for (const QString& n : names) {
            QVERIFY2(plat::forms().has(n), qPrintable(n));
            plat::forms().remove(n);
        }
    }

    void theNoteAndTheStars()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TWzdmform f(t.g());
        QStringList texts;
        // Collects the texts of all labels, however deeply nested. The form is not activated here,
        // so these texts have to be set when it is built.
        for (QLabel* l : f.findChildren<QLabel*>())
            texts << l->text();
        // contains on a list looks for an entry that is equal as a whole, so spaces and
        // punctuation of the note count as well.
        QVERIFY(texts.contains(QStringLiteral("注：可以用enter 键移动光标  每次修改数据时，必须存盘，* 表示该项必须填写")));
        QVERIFY(texts.contains(QStringLiteral("商品代码 *")));
        // A label without a star, for a box that may stay empty. With a star the text would differ
        // and not be found.
        QVERIFY(texts.contains(QStringLiteral("商品产地")));
        QCOMPARE(f.windowTitle(), QStringLiteral("商品名称"));
    }
};

// Supplies the application object that the form needs and runs the slots one after the other.
QTEST_MAIN(TestGoodsEditor)
#include "tst_goods_editor.moc"
