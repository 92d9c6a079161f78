// The bill-of-materials editor: components chosen with the goods picker,
// amounts, saving (in one transaction) and copying a list, navigation, the
// CSV file, printing, rights.
#include "masterdata/bom.h"
#include "masterdata/picker.h"
#include "masterdata/ui/cbom.h"
#include "masterdata/ui/cbomprint.h"
#include "masterdata/ui/cunits_forms.h"
#include "platform/csv.h"
#include "platform/forms.h"
#include "damaged_csv.h"
#include "testdb.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Operator name for the tests that edit. These tests give it no empowers row, so its rights come
// from the name itself, unlike the operator in theQueryRightBrowsesAndPrints.
const QString kSuper = QStringLiteral("超级用户");

// The shape is derived from the name: goods "桌子" get shape "桌子型", so a form that shows both prints
// "桌子   桌子型". Prices default to 0 for goods that only serve as a product.
bool addGoods(TestDb& t, const QString& code, const QString& name, double inPrice = 0, double showPrice = 0)
{
    return t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, ck_inprice, ck_show) values (?, ?, ?, '个', ?, ?)"),
                  {code, name, name + QStringLiteral("型"), inPrice, showPrice});
}

// Stores a line directly, past the editor. Prices are fixed at 2 and 3 and the amounts are worked
// out here, so num 4 gives 8 and 12. Type and unit are left out of the insert.
bool addBomLine(TestDb& t, const QString& product, const QString& component, double num, const QString& remark = QString())
{
    // The literals 2 and 3 sit between the placeholders, so the bound values skip the price
    // columns: after num come in_money, show_money and remark.
    return t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_num, in_price, in_money, show_price, show_money, remark) "
                                 "values (?, ?, ?, ?, 2, ?, 3, ?, ?)"),
                  {product, component, component + QStringLiteral("名"), num, num * 2, num * 3, remark});
}

// Reads a stored list back as texts such as "B=4", in the order loadLines gives, so a comparison
// checks components, quantities and their order in one go.
QStringList storedComponents(TestDb& t, const QString& product)
{
    QList<bom::Line> lines;
    bom::loadLines(t.g(), product, &lines);
    QStringList out;
    for (const bom::Line& l : lines)
        out << l.wz_code + u'=' + bom::cellText(l, bom::WzNum);
    return out;
}

// The goods picker as the operator answers it: each showing hands back the
// next list of codes.
class PickerAnswers {
public:
    explicit PickerAnswers(QList<QStringList> answers)
        : m_answers(std::move(answers)),
          m_standIn(QStringLiteral("TwzdmselForm3"), [this](const QVariantMap&) {
              picker::writeHandBack(m_answers.isEmpty() ? QStringList() : m_answers.takeFirst());
              return 1;
          })
    {
    }

private:
    QList<QStringList> m_answers;
    plat::FormStandIn m_standIn;
};

// A macro rather than a function, so that a failure is reported at the calling line and leaves the
// test itself. The problems are joined into the failure text.
#define VERIFY_DIALOGS(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// The editor opened with one line on screen, of component "OLD".
bool oneLineOnScreen(bom::BomEditor& e)
{
    // Row 0 is the added line only if no list is stored, because FormActivate loads the first
    // stored list. Callers therefore use this on a database without bom rows.
    if (!e.FormActivate())
        return false;
    e.addBitBtnClick();
    return e.setCell(0, bom::WzCode, QStringLiteral("OLD"));
}

}  // namespace

// Drives the editor at two levels: through TBOMForm where widgets matter, and through
// bom::BomEditor where the lines and messages are enough. Each test has its own TestDb. Boxes are
// scripted with expect() before the action that raises them, and VERIFY_DIALOGS afterwards checks
// that the script was met, so an expect() placed after the action comes too late.
class TestBom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountsFollowQuantityAndPrices_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        // 3 x 0.125 is 0.375 and becomes 0.38, while 0.125 in the next row becomes 0.12. Both are
        // exact halves in binary, so the pair pins rounding to the even digit.
        QTest::newRow("3 x 0.125") << "3" << "0.125" << "0.38";
        QTest::newRow("1 x 0.125") << "1" << "0.125" << "0.12";
        // 1.015 has no exact binary form; the amount must still come out as 2.03.
        QTest::newRow("2 x 1.015") << "2" << "1.015" << "2.03";
        // An empty quantity counts as zero, and the amount is then the plain text "0", without
        // decimals.
        QTest::newRow("empty quantity") << "" << "5" << "0";
    }
    void amountsFollowQuantityAndPrices()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TBOMForm f(t.g());
        f.FormActivate();
        f.addBitBtnClick();
        // The quantity goes in while both prices are still unset, so the amounts checked below
        // must have been worked out again when the prices arrived. One price goes into both
        // columns, which lets a single expected amount serve for both.
        f.DBGrid1CellEdited(0, bom::WzNum, quantity);
        f.DBGrid1CellEdited(0, bom::InPrice, price);
        f.DBGrid1CellEdited(0, bom::ShowPrice, price);
        QCOMPARE(f.DBGrid1->item(0, bom::InMoney)->text(), amount);
        QCOMPARE(f.DBGrid1->item(0, bom::ShowMoney)->text(), amount);
        // Amounts are derived from quantity and price, so the operator must not be able to type
        // over them.
        QVERIFY(!(f.DBGrid1->item(0, bom::InMoney)->flags() & Qt::ItemIsEditable));
        // Letters are refused and change nothing.
        t.dialogs().expect(QStringLiteral("数量必须是数字"));
        // The refused text must leave the former quantity in place; if it were taken as zero, the
        // amount would drop to 0 in the rows with a quantity.
        f.DBGrid1CellEdited(0, bom::WzNum, QStringLiteral("三"));
        QCOMPARE(f.DBGrid1->item(0, bom::InMoney)->text(), amount);
        VERIFY_DIALOGS(t);
    }

    void componentsAreChosenAndSaved()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(addGoods(t, QStringLiteral("P"), QStringLiteral("桌子")));
        QVERIFY(addGoods(t, QStringLiteral("A"), QStringLiteral("桌面"), 10, 15));
        QVERIFY(addGoods(t, QStringLiteral("B"), QStringLiteral("桌腿"), 2.5, 4));
        QVERIFY(addGoods(t, QStringLiteral("C"), QStringLiteral("螺丝"), 0.125, 0.2));
        // Answers in the order of the clicks below. The product takes only the first code, P. The
        // first grid pick adds A and B. The second offers "b", which matches B whatever the case
        // and is refused, while C from the same answer is still added.
        PickerAnswers answers({{"P", "B"}, {"A", "B"}, {"b", "C"}});
        // Leaves a warehouse in the file beforehand, so that finding it empty after the grid pick
        // shows it was cleared and not merely never written.
        picker::writeCodeFile1(QStringLiteral("总仓"));
        TBOMForm f(t.g());
        f.FormActivate();
        QVERIFY(!f.okBitBtn->isEnabled());  // no product yet

        // Choosing the product fills the read-only code and name fields and is what enables
        // saving.
        f.select1BitBtnClick();
        QCOMPARE(f.wzdmEdit->text(), QStringLiteral("P"));
        QCOMPARE(f.wzmcEdit->text(), QStringLiteral("桌子   桌子型"));
        QVERIFY(f.wzdmEdit->isReadOnly());
        QVERIFY(f.okBitBtn->isEnabled());
        // Choosing a product leaves the picker's answer as it was, including B, which was not
        // used.
        QCOMPARE(picker::readHandBack(), (QStringList{"P", "B"}));

        f.DBGrid1DblClick();
        QString warehouse;
        QVERIFY(picker::readCodeFile1(&warehouse));
        QVERIFY(warehouse.isEmpty());  // no warehouse for the picker's stock column
        // Scripted for the second grid pick, where the message names the code as the picker gave
        // it, in lower case.
        t.dialogs().expect(QStringLiteral("b数据重复,不能存盘"));
        f.DBGrid1DblClick();
        VERIFY_DIALOGS(t);
        // Three lines: A and B from the first pick, C from the second. The refused "b" leaves no
        // blank line behind.
        QCOMPARE(f.DBGrid1->rowCount(), 3);
        QCOMPARE(f.DBGrid1->item(1, bom::WzName)->text(), QStringLiteral("桌腿"));
        QCOMPARE(f.DBGrid1->item(1, bom::WzType)->text(), QStringLiteral("桌腿型"));
        QCOMPARE(f.DBGrid1->item(1, bom::WzUnit)->text(), QStringLiteral("个"));
        // Name, type, unit and both prices are filled from the goods table, not typed.
        QCOMPARE(f.DBGrid1->item(1, bom::InPrice)->text(), QStringLiteral("2.5"));
        QCOMPARE(f.DBGrid1->item(1, bom::ShowPrice)->text(), QStringLiteral("4"));
        // Quantities chosen so that the stored amounts can be told apart: C costs 3 x 0.125 =
        // 0.375, stored as 0.38, and B sells for 4 x 4 = 16.
        f.DBGrid1CellEdited(0, bom::WzNum, QStringLiteral("1"));
        f.DBGrid1CellEdited(1, bom::WzNum, QStringLiteral("4"));
        f.DBGrid1CellEdited(2, bom::WzNum, QStringLiteral("3"));
        // A component typed over another's code is refused.
        t.dialogs().expect(QStringLiteral("A数据重复,不能存盘"));
        // The line must keep its code C after the refusal, which the stored "C=3" below confirms.
        f.DBGrid1CellEdited(2, bom::WzCode, QStringLiteral("A"));
        // An empty line is not stored.
        f.addBitBtnClick();
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        // Four lines were on screen at the save, and three are stored: the blank one was dropped
        // without a message.
        QCOMPARE(storedComponents(t, QStringLiteral("P")), (QStringList{"A=1", "B=4", "C=3"}));
        QCOMPARE(t.scalar(QStringLiteral("select in_money from bom where wz_code='C'")).toDouble(), 0.38);
        QCOMPARE(t.scalar(QStringLiteral("select show_money from bom where wz_code='B'")).toDouble(), 16.0);

        // A fresh form has nothing in memory from the first one, so what it shows must come from
        // the database.
        TBOMForm again(t.g());
        again.FormActivate();
        QCOMPARE(again.wzdmEdit->text(), QStringLiteral("P"));
        QCOMPARE(again.DBGrid1->rowCount(), 3);
        QCOMPARE(again.DBGrid1->item(2, bom::InMoney)->text(), QStringLiteral("0.38"));
    }

    void savingNeedsAProductAndLines()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // ok1 saves under the source product and ok2 under the new one, and each names its own
        // missing code. The line is added first so that the missing product is the only reason to
        // refuse.
        bom::BomEditor e(t.g());
        QVERIFY(e.FormActivate());
        e.addBitBtnClick();
        e.setCell(0, bom::WzCode, QStringLiteral("A"));
        t.dialogs().expect(QStringLiteral("原商品代码为空，不能存盘"));
        QVERIFY(!e.ok1());
        t.dialogs().expect(QStringLiteral("新商品代码为空，不能存盘"));
        QVERIFY(!e.ok2());
        // Starts an empty list, taking away line A. With a product then set, the lack of lines is
        // the only thing left to refuse.
        e.appendBitBtnClick();
        e.wzdmEditChange(QStringLiteral("P"));
        t.dialogs().expect(QStringLiteral("没有商品，不能存盘"));
        QVERIFY(!e.ok1());
        VERIFY_DIALOGS(t);
        // The refusals come before anything is written.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from bom")).toInt(), 0);
    }

    void aListIsCopiedToAnotherProduct()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(addGoods(t, QStringLiteral("Q"), QStringLiteral("椅子")));
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("A"), 1));
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("B"), 4));
        // The target already has a list of its own, so the test can tell replacing from appending:
        // X must be gone afterwards.
        QVERIFY(addBomLine(t, QStringLiteral("Q"), QStringLiteral("X"), 9));
        PickerAnswers answers({{"Q"}});
        TBOMForm f(t.g());
        f.FormActivate();
        // The form opens on the first product that has a list, here P, whose lines are the ones to
        // be copied.
        QCOMPARE(f.wzdmEdit->text(), QStringLiteral("P"));
        // Picking a target clears the source code and with it disables the ordinary save, so the
        // copied lines can only go to Q from here.
        f.selectBitBtnClick();
        QVERIFY(f.wzdmEdit->text().isEmpty());
        QVERIFY(!f.okBitBtn->isEnabled());
        QCOMPARE(f.wzdm_newEdit->text(), QStringLiteral("Q"));
        QCOMPARE(f.wzmc_newEdit->text(), QStringLiteral("椅子   椅子型"));
        QCOMPARE(f.DBGrid1->rowCount(), 2);  // the lines stay
        // Writes the lines on screen under Q. The source P is only read, so its list must come out
        // unchanged.
        f.ok2BitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(storedComponents(t, QStringLiteral("Q")), (QStringList{"A=1", "B=4"}));
        QCOMPARE(storedComponents(t, QStringLiteral("P")), (QStringList{"A=1", "B=4"}));
    }

    // A save is all or nothing. Line B is changed from 4 to 5 ahead of the line the database
    // refuses, so finding B=4 afterwards shows that the whole save was undone and not just the bad
    // line.
    void aFailingSaveKeepsTheStoredList()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("A"), 1));
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("B"), 4));
        // The database refuses the third line of the next save.
        if (TestDb::backend() == plat::Backend::Sqlite) {
            // SQLite can raise the error inside the trigger body. PostgreSQL needs a trigger
            // function created first, hence two statements in the other branch.
            QVERIFY(t.exec(QStringLiteral("create trigger no_bad before insert on bom when new.wz_code='BAD' "
                                          "begin select raise(abort, 'refused'); end")));
        } else {
            // "return new" lets the other rows through; a before-row trigger that returned null
            // would silently skip them instead of failing the save.
            QVERIFY(t.exec(QStringLiteral("create function no_bad() returns trigger language plpgsql as $$ begin "
                                          "if new.wz_code = 'BAD' then raise exception 'refused'; end if; return new; end $$")));
            QVERIFY(t.exec(QStringLiteral("create trigger no_bad before insert on bom for each row execute function no_bad()")));
        }
        bom::BomEditor e(t.g());
        QVERIFY(e.FormActivate());
        QCOMPARE(e.lines().size(), 2);
        // Changes the line on screen only; the database still holds 4 until ok1.
        e.setCell(1, bom::WzNum, QStringLiteral("5"));
        e.addBitBtnClick();
        e.setCell(2, bom::WzCode, QStringLiteral("BAD"));
        t.dialogs().expect(QStringLiteral("数据库出错,恢复原来数据库"));
        QVERIFY(!e.ok1());
        VERIFY_DIALOGS(t);
        QCOMPARE(storedComponents(t, QStringLiteral("P")), (QStringList{"A=1", "B=4"}));
        // Two loaded lines and the added BAD one: the operator can correct the entry and save
        // again without retyping.
        QCOMPARE(e.lines().size(), 3);  // the operator's lines stay
    }

    // The messages form one queue for the whole run, not one for each step, so they may be fewer
    // than the steps. The shown products do go step by step.
    void navigation_data()
    {
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");     // the source product after each step
        QTest::addColumn<QStringList>("messages");
        // With nothing stored, going back reports the first list, while the other three moves
        // report that there is none.
        QTest::newRow("no lists") << QStringList{} << QStringList{"第一张单", "上一张单", "下一张单", "最后一张单"}
                                  << QStringList{"", "", "", ""}
                                  << QStringList{"没有BOM单", "这是第一张单", "没有BOM单", "没有BOM单"};
        // The form opens on P1, so going back stays there with a message. The first move forward
        // reaches P2, the second stays with a message, and the jumps to first and last are silent.
        QTest::newRow("two lists") << QStringList{"P1", "P2"}
                                   << QStringList{"上一张单", "下一张单", "下一张单", "第一张单", "最后一张单"}
                                   << QStringList{"P1", "P2", "P2", "P1", "P2"}
                                   << QStringList{"这是第一张单", "这是最后一张单"};
    }
    void navigation()
    {
        QFETCH(QStringList, products);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // The component is named after its product, "P1-A" for P1, so that a step can be checked
        // for lines and product code moving together.
        for (const QString& p : products)
            QVERIFY(addBomLine(t, p, p + QStringLiteral("-A"), 1));
        TBOMForm f(t.g());
        f.FormActivate();
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QStringList got;
        for (const QString& s : steps) {
            // A step is the caption of a button, clicked as the operator would, so the test also
            // covers the wiring from button to handler.
            for (QPushButton* b : f.findChildren<QPushButton*>())
                if (b->text() == s)
                    b->click();
            got << f.wzdmEdit->text();
            // With no list shown there is no row 0 to look at, so the line is checked only when a
            // product is on screen.
            if (!got.last().isEmpty())
                QCOMPARE(f.DBGrid1->item(0, bom::WzCode)->text(), got.last() + QStringLiteral("-A"));
        }
        QCOMPARE(got, shown);
        VERIFY_DIALOGS(t);
    }

    // Two different deletions: deleteBitBtn takes the current line off the screen and leaves the
    // database until the next save, while deleteBitBtn1 deletes the stored list at once, after a
    // question.
    void deletingALineAndAList()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("A"), 2));
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("B"), 2));
        TBOMForm f(t.g());
        f.FormActivate();
        // The line deletion works on the grid's current row, so it has to be set first.
        f.DBGrid1->setCurrentCell(0, 0);
        f.deleteBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        QCOMPARE(f.DBGrid1->item(0, bom::WzCode)->text(), QStringLiteral("B"));
        QCOMPARE(storedComponents(t, QStringLiteral("P")).size(), 2);  // until saved

        // Cancel must leave both stored lines. The same click answered with Ok then removes them,
        // B included, although only B is still on screen.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
        f.deleteBitBtn1->click();
        QCOMPARE(storedComponents(t, QStringLiteral("P")).size(), 2);
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        f.deleteBitBtn1->click();
        VERIFY_DIALOGS(t);
        QCOMPARE(storedComponents(t, QStringLiteral("P")).size(), 0);
        QCOMPARE(f.DBGrid1->rowCount(), 1);  // the lines stay on screen
    }

    // Writes a list to a file and reads it back. The first line holds commas and quotation marks,
    // which need quoting in the file. The second leaves type, unit and remark unset and has
    // numbers such as 1e-7 that are easily lost in conversion to text.
    void csvRoundTrip()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, wz_num, in_price, in_money, show_price, "
                                      "show_money, remark) values ('P', 'A', '螺丝,M6', '\"粗\"牙', '个', 3, 0.125, 0.38, 0.2, 0.6, "
                                      "'备注,一')")));
        QVERIFY(t.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_num, in_price, in_money, show_price, show_money) "
                                      "values ('P', 'B', '垫圈', 0.1, 0.3, 0.03, 1e-7, 0)")));
        TBOMForm f(t.g());
        f.FormActivate();
        // A copy, because appendBitBtnClick empties the editor's own lines before they are
        // compared.
        const QList<bom::Line> before = f.editor().lines();
        const QString file = t.dir() + QStringLiteral("/bom.csv");
        t.dialogs().expectSaveFile(file).expect(QStringLiteral("数据导出完毕"));
        f.out_dateBitBtnClick();
        plat::CsvTable written;
        QVERIFY(plat::readCsv(file, &written));
        QCOMPARE(written.header.join(u','), QStringLiteral("部件代码,部件名称,部件规格,单位,参考进价,数量,进价金额,参考售价,销售金额,备注"));
        // The file puts the purchase price before the quantity, so 0.125 comes before 3. Its
        // column order is not that of the insert above.
        QCOMPARE(written.rows.first(), (QStringList{"A", "螺丝,M6", "\"粗\"牙", "个", "0.125", "3", "0.38", "0.2", "0.6", "备注,一"}));

        // Empties the screen so that the lines compared below can only have come from the file.
        f.appendBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        t.dialogs().expectOpenFile(file).expect(QStringLiteral("数据导入完毕"));
        f.in_dataBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(f.editor().lines().size(), before.size());
        // Compared as file rows, so numbers are held to the text the export gives them.
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(bom::csvRow(f.editor().lines()[i]), bom::csvRow(before[i]));
        QVERIFY(f.wzdmEdit->text().isEmpty());  // the lines belong to no product yet
    }

    void importRefusesOtherFiles_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("codes");
        const QString header = QStringLiteral("部件代码,部件名称,部件规格,单位,参考进价,数量,进价金额,参考售价,销售金额,备注\r\n");
        // The header does not match the expected columns, so the file is refused before its row A
        // counts.
        QTest::newRow("another file") << "商品代码,部件名称\r\nA,x\r\n" << QStringList{"你导入的文件的格式不正确"} << QStringList{"OLD"};
        // A quantity that is no number refuses the whole file, not just its row.
        QTest::newRow("a quantity in letters") << header + "A,x,,,1,三,1,1,1,\r\n" << QStringList{"你导入的文件的格式不正确"}
                                               << QStringList{"OLD"};
        // Four rows give two lines: the first has no code, and "a" repeats A in another case.
        // Empty number fields are accepted. The import also replaces the line OLD.
        QTest::newRow("empty and repeated codes skipped") << header + ",x,,,1,1,1,1,1,\r\nA,x,,,,,,,,\r\na,y,,,,,,,,\r\nB,z,,,,,,,,r\r\n"
                                                          << QStringList{"数据导入完毕"} << QStringList{"A", "B"};
        // A number out of range leaves its row out and names it; the other rows come in.
        QTest::newRow("a quantity out of range")
            << header + "A,x,,,1,1,1,1,1,\r\nB,y,,,1,100000000000,1,1,1,\r\nC,z,,,1e400,,,,,\r\nD,w,,,,,,,,\r\n"
            << QStringList{"以下各行数值超出范围，没有导入：第3行，第4行", "数据导入完毕"} << QStringList{"A", "D"};
        // Row B has both faults: price 1e20 and quantity "三". The letters decide, so the file is
        // refused and no box lists rows out of range.
        QTest::newRow("out of range and in letters") << header + "A,x,,,1,1,1,1,1,\r\nB,y,,,1e20,三,1,1,1,\r\n"
                                                     << QStringList{"你导入的文件的格式不正确"} << QStringList{"OLD"};
        // The file is taken whole or not at all.
        QTest::newRow("a bare comma in a remark")
            << header + "A,x,,,,,,,,r\r\nB,z,,,,,,,,r,s\r\n"
            << QStringList{"你导入的文件已损坏：第3行数据个数与标题行不同，没有导入任何数据"} << QStringList{"OLD"};
    }
    void importRefusesOtherFiles()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, codes);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        bom::BomEditor e(t.g());
        QVERIFY(oneLineOnScreen(e));
        const QString file = t.dir() + QStringLiteral("/in.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
        // Closed before the import so that the buffered text is on disk when the editor opens the
        // file.
        out.close();
        for (const QString& m : messages)
            t.dialogs().expect(m);
        // The result is not compared, since the data rows mix accepted and refused files; the
        // messages and the remaining codes tell them apart.
        e.importCsv(file);
        VERIFY_DIALOGS(t);
        // The editor names no caption for these: the box says "提示".
        for (const plat::ScriptedDialogs::Shown& s : t.dialogs().shown())
            if (messages.contains(s.request.text) && !s.request.text.startsWith(QStringLiteral("以下各行")))
                QCOMPARE(s.request.caption, QStringLiteral("提示"));
        QStringList got;
        for (const bom::Line& l : e.lines())
            got << l.wz_code;
        QCOMPARE(got, codes);
        // Only the row with the skipped codes ends in B. Its remark is the tenth and last field,
        // so finding "r" shows the fields did not shift.
        if (codes.contains(QStringLiteral("B")))
            QCOMPARE(e.lines().last().remark, QStringLiteral("r"));
    }

    // A damaged file is refused whole: the lines on screen stay.
    void aDamagedFileIsRefused_data()
    {
        // Hands the helper a sound header and three sound rows to derive its damaged files from.
        // The rows follow the column order of bom::csvHeader().
        csvtest::damagedCsvData(bom::csvHeader(), {{"A", "螺丝", "M6", "个", "1", "2", "2", "3", "6", ""},
                                                   {"B", "六角螺母", "M6", "个", "1", "2", "2", "3", "6", ""},
                                                   {"C", "垫片", "", "片", "1", "2", "2", "3", "6", ""}});
    }
    void aDamagedFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        bom::BomEditor e(t.g());
        QVERIFY(oneLineOnScreen(e));
        // The helper writes the bytes to a file and calls the lambda with its path. It returns a
        // description of what went wrong, empty when the refusal was as expected. The QVERIFY
        // inside leaves only the lambda, not the test.
        const QString problem = csvtest::importDamaged(t.dir(), t.dialogs(), bytes, refusedAt, {QString(), false, true},
                                                       [&](const QString& path) { QVERIFY(!e.importCsv(path)); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(e.lines().size(), 1);
        QCOMPARE(e.lines().first().wz_code, QStringLiteral("OLD"));
    }

    void printing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // The printed title starts with this name.
        QVERIFY(t.exec(QStringLiteral("insert into userunit (userunit) values ('华信')")));
        QVERIFY(addGoods(t, QStringLiteral("P"), QStringLiteral("桌子")));
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("A"), 2, QStringLiteral("样品")));
        // Jobs are recorded here instead of reaching a printer, as long as the scope object lives.
        plat::print::RecordingPrintOutput output;
        plat::print::PrintOutputScope scope(&output);
        TBOMForm f(t.g());
        f.FormActivate();
        // An unsaved change is saved before the list is printed.
        f.DBGrid1CellEdited(0, bom::WzNum, QStringLiteral("3"));
        // Printing saves first: the stored quantity becomes 3, and the printed amount is 3 x 2 =
        // 6.00, where the old quantity would have given 4.00.
        f.printBitBtnClick();
        QCOMPARE(output.jobs().size(), 1);
        QCOMPARE(storedComponents(t, QStringLiteral("P")), QStringList{"A=3"});
        const QString text = output.last().doc.textLines().join(u'\n');
        for (const QString& s : {QStringLiteral("华信产品BOM表"), QStringLiteral("商品代码：P"), QStringLiteral("商品名称：桌子   桌子型"),
                                 QStringLiteral("出仓日期："), QStringLiteral("部件规格"), QStringLiteral("A名"), QStringLiteral("6.00"),
                                 QStringLiteral("备注:样品"), QStringLiteral("页码 1")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in\n") + text));
        QCOMPARE(f.DBGrid1->rowCount(), 1);  // the editor keeps its lines after the preview

        // The layout as a PDF.
        TbomprintForm p(t.g());
        QList<bom::Line> lines;
        QVERIFY(bom::loadLines(t.g(), QStringLiteral("P"), &lines));
        p.setLines(lines);
        p.code = QStringLiteral("P");
        const QString pdf = t.dir() + QStringLiteral("/bom.pdf");
        QString error;
        QVERIFY2(p.writePdf(pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so this tells a real document from an empty or
        // foreign file.
        QVERIFY(file.read(5) == "%PDF-");

        f.appendBitBtnClick();
        t.dialogs().expect(QStringLiteral("没有数据, 不能打印"));
        f.printBitBtnClick();
        VERIFY_DIALOGS(t);
        // Still the one job from before: neither the PDF nor the refused printing of an empty list
        // added another.
        QCOMPARE(output.jobs().size(), 1);
    }

    void theRegisteredPrintFormPreviewsAStoredList()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("A"), 2));
        plat::print::RecordingPrintOutput output;
        plat::print::PrintOutputScope scope(&output);
        // Registers the code forms with this test's t.g(), which is why the print form is taken
        // out of the registry again at the end.
        registerCodeForms(t.g());
        // The product travels as the "code" parameter and the form loads the stored lines itself.
        // The result is 1 after a preview and 0 for Q, which has no list.
        QCOMPARE(plat::forms().showModal(QStringLiteral("TbomprintForm"), {{QStringLiteral("code"), QStringLiteral("P")}}),
                 std::optional<int>(1));
        QCOMPARE(output.jobs().size(), 1);
        QVERIFY(output.last().doc.textLines().join(u'\n').contains(QStringLiteral("A名")));
        t.dialogs().expect(QStringLiteral("没有数据, 不能打印"));
        QCOMPARE(plat::forms().showModal(QStringLiteral("TbomprintForm"), {{QStringLiteral("code"), QStringLiteral("Q")}}),
                 std::optional<int>(0));
        VERIFY_DIALOGS(t);
        plat::forms().remove(QStringLiteral("TbomprintForm"));
    }

    void theQueryRightBrowsesAndPrints()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addBomLine(t, QStringLiteral("P"), QStringLiteral("A"), 2));
        // Grants only the right to query on the bom menu.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'bom', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        plat::print::RecordingPrintOutput output;
        plat::print::PrintOutputScope scope(&output);
        TBOMForm f(t.g());
        f.FormActivate();
        for (QPushButton* b : {f.okBitBtn, f.ok2BitBtn, f.addBitBtn, f.deleteBitBtn, f.deleteBitBtn1})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        // The handlers are called directly, since clicking a disabled button does nothing. They
        // must refuse by themselves, and without a box: no dialog is scripted here, not even the
        // question before a list is deleted.
        f.addBitBtnClick();
        f.deleteBitBtnClick();
        f.okBitBtnClick();
        f.deleteBitBtn1Click();
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        QCOMPARE(storedComponents(t, QStringLiteral("P")), QStringList{"A=2"});
        // Printing stays allowed with the query right.
        f.printBitBtnClick();
        QCOMPARE(output.jobs().size(), 1);
        VERIFY_DIALOGS(t);
    }
};

// Provides main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBom)
#include "tst_bom.moc"
