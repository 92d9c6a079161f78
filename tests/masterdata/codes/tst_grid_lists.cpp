// The grid list editors: adding, editing and deleting in each list (with the
// data module's confirmation where it asks), rows written when left and
// dropped when the form closes, the default currency, the CSV files of
// units, colours and regions, rights.
#include "masterdata/codes.h"
#include "masterdata/ui/cgridlists.h"
#include "platform/csv.h"
#include "testdb.h"
#include "waits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

// The operator that tests needing full rights log in as. The rights test uses 张三 instead, whose
// access comes from a row it inserts into empowers.
const QString kSuper = QStringLiteral("超级用户");

enum Which { Units, Colors, Regions, Sfk, Rmb, Base };

// Turns the number from a test's data row into the matching editor, so one test body can drive
// several lists through the TgridListForm base. Base has no case of its own and falls to the
// default. The form takes its TgrobalsForm by reference, so callers declare the TestDb before the
// form; locals are destroyed in reverse order and the form goes first.
std::unique_ptr<TgridListForm> makeForm(int which, TgrobalsForm& g)
{
    switch (which) {
    case Units: return std::make_unique<TunitsForm>(g);
    case Colors: return std::make_unique<TcolorForm>(g);
    case Regions: return std::make_unique<TregionForm>(g);
    case Sfk: return std::make_unique<TsfkForm>(g);
    case Rmb: return std::make_unique<TrmbForm>(g);
    default: return std::make_unique<TbaseForm>(g);
    }
}

// Finds the first row whose first column equals the value exactly, reading the form's list rather
// than the database. Returns -1 when no row matches. Tests look a row up this way after a save, so
// they needn't assume where the saved row ended up.
int rowHolding(TgridListForm& f, const QString& value)
{
    for (int r = 0; r < f.list().rowCount(); ++r)
        if (f.list().cell(r, 0) == value)
            return r;
    return -1;
}

// Counts matching rows in the database itself, so a check can't be satisfied by text that exists
// only in the grid. Table and column names go in through arg() because SQL can't bind identifiers;
// the value is bound.
int count(TestDb& t, const QString& table, const QString& column, const QString& value)
{
    return t.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(table, column), {value}).toInt();
}

// Writes the text as GB18030, replacing whatever the file held. The file is flushed and closed
// when f goes out of scope, so the form can read it straight after the call. Empty text returns
// false, since zero bytes are written.
bool writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    QStringEncoder gbk("GB18030");
    return f.open(QIODevice::WriteOnly) && f.write(gbk.encode(text)) > 0;
}

// A macro, not a function, because QVERIFY2 returns from the function it stands in and reports
// that line: a failure then ends the calling test and points at it.
#define VERIFY_DIALOGS(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

}  // namespace

// QtTest runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, calling it once per data row. Every test builds its own TestDb, so none depends on rows
// left by another.
class TestGridLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachListAddsEditsAndDeletes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("asks");
        QTest::newRow("units") << int(Units) << "units" << "units" << "计量单位" << true;
        QTest::newRow("colours") << int(Colors) << "color" << "color" << "色号" << false;
        // The trailing space in the caption belongs to the expected title: QCOMPARE on strings is
        // exact.
        QTest::newRow("regions") << int(Regions) << "region" << "region" << "地区 " << false;
        QTest::newRow("payment methods") << int(Sfk) << "sfk" << "sfk_name" << "收付款方式" << true;
        QTest::newRow("currencies") << int(Rmb) << "rmb" << "name1" << "币种汇率" << true;
        QTest::newRow("option lists") << int(Base) << "base" << "experience" << "选择项目" << true;
    }
    // Takes one value through its life in each list: added as 甲, renamed to 乙, then deleted. After
    // each step both the value and the table's total are checked, so a rename that inserted a
    // second row, or a delete that took a neighbour, would show.
    void eachListAddsEditsAndDeletes()
    {
        QFETCH(int, which);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(bool, asks);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // Totals are compared with this starting count, so the test also holds for a table that
        // isn't empty at the start.
        const int before = t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        auto f = makeForm(which, t.g());
        f->FormActivate();
        QCOMPARE(f->windowTitle(), caption);

        f->addBitBtnClick();
        // The new row is reached through the current row, so adding must leave the cursor on it.
        f->DBGrid1CellEdited(f->list().currentRow(), 0, QStringLiteral("甲"));
        f->okBitBtnClick();
        QCOMPARE(count(t, table, column, QStringLiteral("甲")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before + 1);
        // The grid must agree with the table. The regions list already opens with a blank row, so
        // this also shows that adding leaves no spare one behind.
        QCOMPARE(f->DBGrid1->rowCount(), before + 1);

        const int row = rowHolding(*f, QStringLiteral("甲"));
        QVERIFY(row >= 0);
        f->DBGrid1CellEdited(row, 0, QStringLiteral("乙"));
        f->okBitBtnClick();
        QCOMPARE(count(t, table, column, QStringLiteral("甲")), 0);
        QCOMPARE(count(t, table, column, QStringLiteral("乙")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before + 1);

        // Deleting acts on the current row, so 乙 is made current first.
        f->DBGrid1RowEntered(rowHolding(*f, QStringLiteral("乙")));
        if (asks) {
            // Answers are queued before the click that raises the dialog. Cancel must leave 乙 in
            // place; the Ok queued next is used by the shared click after this block.
            t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
            f->deleteBitBtnClick();
            QCOMPARE(count(t, table, column, QStringLiteral("乙")), 1);
            t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        }
        f->deleteBitBtnClick();
        VERIFY_DIALOGS(t);
        // Lists that ask show two dialogs, one cancelled and one accepted; the others must show
        // none.
        QCOMPARE(t.dialogs().shown().size(), asks ? 2 : 0);
        QCOMPARE(count(t, table, column, QStringLiteral("乙")), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before);
    }

    void theDeletedRowIsTheCurrentOne()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // Two equal rows and one other: exactly the row under the cursor goes.
        for (const char* v : {"箱", "个", "箱"})
            QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {QString::fromUtf8(v)}));
        TunitsForm f(t.g());
        f.FormActivate();
        // Row 2 is the second 箱. Deleting by value would remove both 箱 and leave one row; the
        // checks below expect one 箱, one 个 and two rows.
        f.DBGrid1RowEntered(2);
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(count(t, QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("箱")), 1);
        QCOMPARE(count(t, QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("个")), 1);
        QCOMPARE(f.DBGrid1->rowCount(), 2);
    }

    void aRowIsWrittenWhenLeftAndDroppedWhenTheFormCloses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('个')")));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('箱')")));
        TunitsForm f(t.g());
        f.FormActivate();
        f.DBGrid1CellEdited(0, 0, QStringLiteral("只"));
        // An edit alone reaches only the grid; the write comes with the move to another row below.
        QCOMPARE(count(t, QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("只")), 0);
        f.DBGrid1RowEntered(1);
        QCOMPARE(count(t, QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("只")), 1);
        QCOMPARE(count(t, QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("个")), 0);

        // An untouched new row disappears when left; a typed one is lost on closing.
        f.addBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 3);
        f.DBGrid1RowEntered(0);
        QCOMPARE(f.DBGrid1->rowCount(), 2);
        f.addBitBtnClick();
        // Two rows are stored, so the new one has index 2. Quitting must not save it, and the
        // table stays at 只 and 箱.
        f.DBGrid1CellEdited(2, 0, QStringLiteral("袋"));
        f.quitBitBtn->click();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units")).toInt(), 2);
        VERIFY_DIALOGS(t);
    }

    void regionsOpenWithARowReadyForTyping()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TregionForm f(t.g());
        f.FormActivate();
        // The table is empty, so the single grid row is the blank one offered for typing.
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        QVERIFY(f.DBGrid1->item(0, 0)->flags() & Qt::ItemIsEditable);
        f.DBGrid1CellEdited(0, 0, QStringLiteral("华东"));
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select region from region")).toString(), QStringLiteral("华东"));
        // Saving leaves just the stored row; no further blank row is added after it.
        QCOMPARE(f.DBGrid1->rowCount(), 1);
    }

    // Each case starts from the flags 是, 是, 否. Choosing USD gives 否, 是, 否: the chosen row is
    // marked and the others cleared. Text that matches no name exactly, such as usd or XYZ, clears
    // all three.
    void theDefaultCurrency_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("flags");  // of 人民币, USD, EUR
        QTest::newRow("one currency") << "USD" << QStringList{"否", "是", "否"};
        QTest::newRow("letter case counts") << "usd" << QStringList{"否", "否", "否"};
        QTest::newRow("no currency") << "XYZ" << QStringList{"否", "否", "否"};
        QTest::newRow("empty box keeps the flags") << "" << QStringList{"是", "是", "否"};
    }
    void theDefaultCurrency()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, flags);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // Two rows marked "是" by hand stay so until a currency is chosen.
        for (const auto& [name, flag] : QList<QPair<QString, QString>>{{"人民币", "是"}, {"USD", "是"}, {"EUR", "否"}})
            QVERIFY(t.exec(QStringLiteral("insert into rmb (name1, rate1, yes1) values (?, 1, ?)"), {name, flag}));
        TrmbForm f(t.g());
        f.FormActivate();
        // Entering the box narrows its list to names containing the typed text. S sits in the
        // middle of USD, so a match on the beginning alone would find nothing.
        f.rmbBox->setEditText(QStringLiteral("S"));
        f.rmbBoxEnter();
        QCOMPARE(f.rmbBox->count(), 1);
        QCOMPARE(f.rmbBox->itemText(0), QStringLiteral("USD"));
        // Replaces the search text before saving, because the flags follow what the box holds at
        // that moment.
        f.rmbBox->setEditText(box);
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        QStringList got;
        for (const char* n : {"人民币", "USD", "EUR"})
            got << t.scalar(QStringLiteral("select yes1 from rmb where name1=?"), {QString::fromUtf8(n)}).toString();
        QCOMPARE(got, flags);
    }

    void aRateTakesNumbersOnly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TrmbForm f(t.g());
        f.FormActivate();
        f.addBitBtnClick();
        f.DBGrid1CellEdited(0, 0, QStringLiteral("USD"));
        // The message is expected once, for 七. The 7.1 that follows must be accepted without a
        // dialog and be the rate that is stored.
        t.dialogs().expect(QStringLiteral("汇率必须是数字"));
        f.DBGrid1CellEdited(0, 1, QStringLiteral("七"));
        f.DBGrid1CellEdited(0, 1, QStringLiteral("7.1"));
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select rate1 from rmb where name1='USD'")).toDouble(), 7.1);
        QCOMPARE(f.DBGrid1->item(0, 1)->text(), QStringLiteral("7.1"));
    }

    void anotherWorkstationsChangeIsNotOverwritten()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('个')")));
        TunitsForm f(t.g());
        f.FormActivate();
        auto other = t.secondConnection();
        // The row changes after the form has loaded it, so the form still holds 个 while the table
        // has 只. Saving must notice this and leave 只 alone.
        QVERIFY(other && other->exec(QStringLiteral("update units set units='只'")));
        f.DBGrid1CellEdited(0, 0, QStringLiteral("箱"));
        t.dialogs().expect(QStringLiteral("此记录已被其他工作站修改,请重新打开"));
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select units from units")).toString(), QStringLiteral("只"));
        // What was typed stays in the grid.
        QCOMPARE(f.DBGrid1->item(0, 0)->text(), QStringLiteral("箱"));
    }

    // Table and column share a name in these three lists, so one string serves as both. The file
    // header is separate from the window title: colours use 颜色 in the file but 色号 as the title.
    void csvFiles_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("header");
        QTest::newRow("units") << int(Units) << "units" << "计量单位";
        QTest::newRow("colours") << int(Colors) << "color" << "颜色";
        QTest::newRow("regions") << int(Regions) << "region" << "地区";
    }
    void csvFiles()
    {
        QFETCH(int, which);
        QFETCH(QString, table);
        QFETCH(QString, header);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // The second and third values contain a comma and double quotes, which CSV must quote or
        // double to survive the round trip.
        for (const char* v : {"甲", "乙,丙", "丁\"戊\""})
            QVERIFY(t.exec(QStringLiteral("insert into %1 (%1) values (?)").arg(table), {QString::fromUtf8(v)}));
        auto f = makeForm(which, t.g());
        f->FormActivate();
        const QString file = t.dir() + QStringLiteral("/list.csv");
        t.dialogs().expectSaveFile(file);
        f->out_dataBitBtnClick();
        plat::CsvTable written;
        QVERIFY(plat::readCsv(file, &written));
        QCOMPARE(written.header, QStringList{header});
        QCOMPARE(written.rows, (QList<QStringList>{{"甲"}, {"乙,丙"}, {"丁\"戊\""}}));

        // Back into an emptied table: the same values.
        QVERIFY(t.exec(QStringLiteral("delete from %1").arg(table)));
        t.dialogs().expectOpenFile(file);
        f->in_dataBitBtnClick();
        QCOMPARE(f->DBGrid1->rowCount(), 3);
        for (const char* v : {"甲", "乙,丙", "丁\"戊\""})
            QCOMPARE(count(t, table, table, QString::fromUtf8(v)), 1);

        // Values already stored are not added again; blank lines add
        // nothing; a line of two values is damaged: left out and named.
        QVERIFY(writeFile(file, header + QStringLiteral("\r\n甲\r\n\r\n己,庚\r\n己,庚\r\n\"辛,壬\"\r\n")));
        t.dialogs().expectOpenFile(file).expect(QStringLiteral("以下各行的数据个数与标题行不同，文件可能已损坏，没有导入：第4行，第5行"));
        f->in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 4);
        QCOMPARE(count(t, table, table, QStringLiteral("辛,壬")), 1);
        QCOMPARE(count(t, table, table, QStringLiteral("己")), 0);

        // A file of another kind is refused whole.
        QVERIFY(writeFile(file, QStringLiteral("商品代码,%1\r\nG1,辛\r\n").arg(header)));
        t.dialogs().expectOpenFile(file).expect(QStringLiteral("你导入的文件的格式不正确"));
        f->in_dataBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 4);

        // A cancelled dialog changes nothing.
        t.dialogs().expectOpenFile(QString());
        f->in_dataBitBtnClick();
        VERIFY_DIALOGS(t);
    }

    void theQueryRightOnlyBrowsesAndExports()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('个')")));
        // Gives 张三 only the 查询 right on units.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'units', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        TunitsForm f(t.g());
        f.FormActivate();
        for (QPushButton* b : {f.okBitBtn, f.addBitBtn, f.deleteBitBtn, f.in_dataBitBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(f.out_dataBitBtn->isEnabled());
        QCOMPARE(f.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The handlers are called directly, which a disabled button wouldn't prevent, so they must
        // refuse by themselves. The stored 个 has to survive the add, edit, save and delete
        // attempts.
        f.addBitBtnClick();
        f.DBGrid1CellEdited(0, 0, QStringLiteral("只"));
        f.okBitBtnClick();
        f.deleteBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select units from units")).toString(), QStringLiteral("个"));
        const QString file = t.dir() + QStringLiteral("/units.csv");
        t.dialogs().expectSaveFile(file);
        f.out_dataBitBtnClick();
        VERIFY_DIALOGS(t);
        QVERIFY(QFile::exists(file));
    }

    void gridKeysActOnTheTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(t.exec(QStringLiteral("insert into color (color) values ('红')")));
        TcolorForm f(t.g());
        // This test doesn't call FormActivate itself. The window is really shown, and focus set,
        // so that key presses reach the grid as they would for a user.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        f.DBGrid1->setFocus();
        // The only stored row is row 0, so Down has nowhere to go and appends a new row 1.
        QTest::keyClick(f.DBGrid1, Qt::Key_Down);  // past the last row
        QCOMPARE(f.DBGrid1->rowCount(), 2);
        QVERIFY(f.list().isNewRow(1));
        // Goes back to the stored row, so that Ctrl+Delete hits 红 and not the blank row.
        f.DBGrid1RowEntered(0);
        QTest::keyClick(f.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);  // colours ask nothing
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from color")).toInt(), 0);
        f.hide();
        VERIFY_DIALOGS(t);
    }
};

// Creates the application object the widgets need and runs the class. The moc include below is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGridLists)
#include "tst_grid_lists.moc"
