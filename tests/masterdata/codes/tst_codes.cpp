// Departments and warehouses: the checks of the boxes and of the grid, the
// proposed short code, deleting and renaming what bills, staff and stock use,
// rights; and the master-data gate once every table was filled through the
// forms.
#include "masterdata/codes.h"
#include "masterdata/ui/cck.h"
#include "masterdata/ui/cdepartment.h"
#include "masterdata/ui/cgridlists.h"
#include "masterdata/ui/cmycompany.h"
#include "testdb.h"
#include "waits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Operator with every function open in these tests without a row in empowers;
// theQueryRightOnlyBrowses() is the one test that uses a restricted name.
const QString kSuper = QStringLiteral("超级用户");

// Inserts past the editor's checks. The result is returned rather than verified here, so that
// QVERIFY in the caller ends the test itself when the setup fails.
bool addDepartment(TestDb& t, const QString& name, const QString& shortCode)
{
    return t.exec(QStringLiteral("insert into department (department, short) values (?, ?)"), {name, shortCode});
}

// A null place is allowed and stands for the empty location, which warehouseChecks() relies on.
bool addWarehouse(TestDb& t, const QString& name, const QString& place)
{
    return t.exec(QStringLiteral("insert into ck (storename, storeplace) values (?, ?)"), {name, place});
}

// Finds a row by its first column, with exact capitals, and gives -1 if there is none. Tests use
// it instead of a fixed number, so they don't depend on how the names are sorted.
int rowOf(const codes::CodeEditor& e, const QString& name)
{
    for (int i = 0; i < e.rows().size(); ++i)
        if (e.rows()[i].value(0) == name)
            return i;
    return -1;
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in: this way a
// failure ends the test and is reported at the line of the test.
#define VERIFY_DIALOGS(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

}  // namespace

// Some tests drive codes::CodeEditor alone, others the forms built on it, and several run the same
// steps for departments and warehouses. Each starts from its own TestDb and announces the dialogs
// it expects before the step that shows them.
class TestCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void departmentChecks_data()
    {
        // messages lists the dialogs for one save, in order; an empty list means the department is
        // stored. The table already holds Sales with the short code XS.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortCode");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("fine") << "采购部" << "CGB" << QStringList{};
        // The limit counts bytes, with two for a Chinese character: 生产 has 2 x 2 = 4 and just
        // fits, while 销售部 in the next row has 6 and is refused.
        QTest::newRow("two Chinese characters are 4 bytes") << "生产部" << "生产" << QStringList{};
        // A missing name does not stop the check of the short code, so both messages come from the
        // same save.
        QTest::newRow("no name, 6 bytes") << "" << "销售部"
                                          << QStringList{QStringLiteral("部门不能为空"), QStringLiteral("简称不能超过4个字节")};
        QTest::newRow("no short code") << "生产部" << "" << QStringList{QStringLiteral("简称不能为空")};
        // An empty short code is reported alone: that Sales is taken comes up only once something
        // is entered. A short code that is too long does not hide the name's message, as the last
        // row shows.
        QTest::newRow("no short code, name taken: only the first") << "Sales" << "" << QStringList{QStringLiteral("简称不能为空")};
        // sales equals the stored Sales; names and short codes are both compared without regard to
        // capitals.
        QTest::newRow("name taken, other case") << "sales" << "X1" << QStringList{QStringLiteral("部门重复,请重新输入部门")};
        QTest::newRow("short code taken, other case") << "生产部" << "xs" << QStringList{QStringLiteral("简称重复,请重新输入简称")};
        QTest::newRow("five letters") << "生产部" << "ABCDE" << QStringList{QStringLiteral("简称不能超过4个字节")};
        QTest::newRow("three Chinese characters") << "生产部" << "生产部" << QStringList{QStringLiteral("简称不能超过4个字节")};
        // The short code has 4 x 2 = 8 bytes, and SALES is taken in other letters. The message
        // about the name comes first.
        QTest::newRow("everything at once") << "SALES" << "销售部门"
                                            << QStringList{QStringLiteral("部门重复,请重新输入部门"), QStringLiteral("简称不能超过4个字节")};
    }
    void departmentChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortCode);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addDepartment(t, QStringLiteral("Sales"), QStringLiteral("XS")));
        t.g().setOperator(kSuper);
        // The editor is used without its form: setBox() stands for typing, and the return value of
        // okBitBtnClick() tells whether the row was saved.
        codes::CodeEditor e(t.g(), codes::CodeKind::Department);
        QVERIFY(e.FormActivate());
        e.addBitBtnClick();
        e.editor().setBox(QStringLiteral("department"), name);
        e.editor().setBox(QStringLiteral("short"), shortCode);
        // Queued in the order of the list, before the save that shows them.
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QCOMPARE(e.okBitBtnClick(), messages.isEmpty());
        VERIFY_DIALOGS(t);
        // One department was there already, so a save makes two and a refusal leaves one.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from department")).toInt(), messages.isEmpty() ? 2 : 1);
        if (messages.isEmpty()) {
            QCOMPARE(t.scalar(QStringLiteral("select short from department where department=?"), {name}).toString(), shortCode);
            QCOMPARE(e.currentRow(), rowOf(e, name));  // the new department is shown
        } else {
            QVERIFY(e.editor().adding());  // the operator corrects and saves again
            QCOMPARE(e.box(QStringLiteral("short")), shortCode);
        }
    }

    void typingANameProposesItsInitials()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addDepartment(t, QStringLiteral("Sales"), QStringLiteral("XS")));
        t.g().setOperator(kSuper);
        TdepartmentForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.windowTitle(), QStringLiteral("部门资料-") + TgrobalsForm::get_software_name());
        QVERIFY(f.departmentEdit->isReadOnly());  // a stored department is shown locked
        QVERIFY(!f.okBitBtn->isEnabled());
        f.addBitBtnClick();
        // The initials are B, J, C, G, Y, B: six letters from six characters. The proposal is not
        // cut to the four bytes allowed, so the save below is refused until the operator shortens
        // it.
        f.departmentEditChange(QStringLiteral("北京采购一部"));
        QCOMPARE(f.shortEdit->text(), QStringLiteral("BJCGYB"));
        t.dialogs().expect(QStringLiteral("简称不能超过4个字节"));
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from department")).toInt(), 1);
        // After the refusal the form is still adding, so correcting the short code and saving
        // again is enough; the name need not be typed again.
        f.secondEditChange(QStringLiteral("BJCG"));
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select short from department where department=?"), {QStringLiteral("北京采购一部")}).toString(),
                 QStringLiteral("BJCG"));
        QCOMPARE(f.DBGrid1->rowCount(), 2);
        // A second click finds the boxes locked: no second row.
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from department")).toInt(), 2);

        // Typing a stored name locks the boxes and 存盘 at once; 增加 frees them.
        f.addBitBtnClick();
        QVERIFY(!f.departmentEdit->isReadOnly());
        // Matches Sales in spite of the small letter. The name box is locked along with the rest,
        // so the way on from here is the add button.
        f.departmentEditChange(QStringLiteral("sales"));
        QVERIFY(f.departmentEdit->isReadOnly());
        QVERIFY(f.shortEdit->isReadOnly());
        QVERIFY(!f.okBitBtn->isEnabled());
        f.addBitBtnClick();
        QVERIFY(!f.departmentEdit->isReadOnly());
        QVERIFY(f.okBitBtn->isEnabled());
        VERIFY_DIALOGS(t);
    }

    void anEmptyTableStartsWithANewRow_data()
    {
        // The kind of code table travels as an int and is compared with the enum value again in
        // the test.
        QTest::addColumn<int>("kind");
        QTest::newRow("department") << int(codes::CodeKind::Department);
        QTest::newRow("warehouse") << int(codes::CodeKind::Warehouse);
    }
    void anEmptyTableStartsWithANewRow()
    {
        QFETCH(int, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // Held through the common base class: nameEdit, the change handlers and the grid are the
        // same for both forms, so one body tests both.
        std::unique_ptr<TcodeTableForm> f;
        if (kind == int(codes::CodeKind::Department))
            f = std::make_unique<TdepartmentForm>(t.g());
        else
            f = std::make_unique<TckForm>(t.g());
        f->FormActivate();
        // No click on the add button came before: with an empty table the form opens in a new row,
        // and delete is disabled because there is nothing to delete.
        QVERIFY(!f->nameEdit->isReadOnly());
        QVERIFY(f->okBitBtn->isEnabled());
        QVERIFY(!f->deleteBitBtn->isEnabled());
        f->nameEditChange(QStringLiteral("第一"));
        // Entered after the name, so that it replaces anything the name may have proposed. DY is
        // short enough for a department and serves equally as a location.
        f->secondEditChange(QStringLiteral("DY"));
        f->okBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(f->DBGrid1->rowCount(), 1);
        QCOMPARE(f->DBGrid1->item(0, 0)->text(), QStringLiteral("第一"));
        QCOMPARE(f->DBGrid1->item(0, 1)->text(), QStringLiteral("DY"));
    }

    void gridEditsPassTheSameChecks_data()
    {
        // Column 0 is the name and column 1 the short code. Where messages are listed, storedName
        // and storedShort are the old values, because a refused edit must change nothing.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("storedName");   // the edited row afterwards
        QTest::addColumn<QString>("storedShort");
        // Clashes with XS of the other department, Sales, again without regard to capitals.
        QTest::newRow("short code of another") << 1 << "xs" << QStringList{QStringLiteral("简称重复,请重新输入简称")} << "采购部" << "CG";
        // Four characters of two bytes each make 8; the row with 采购 has exactly 4 and is accepted.
        QTest::newRow("short code of 8 bytes") << 1 << "采购部门" << QStringList{QStringLiteral("简称不能超过4个字节")} << "采购部" << "CG";
        QTest::newRow("short code emptied") << 1 << "" << QStringList{QStringLiteral("简称不能为空")} << "采购部" << "CG";
        QTest::newRow("short code of 4 bytes") << 1 << "采购" << QStringList{} << "采购部" << "采购";
        QTest::newRow("name of another") << 0 << "SALES" << QStringList{QStringLiteral("部门重复,请重新输入部门")} << "采购部" << "CG";
        QTest::newRow("name emptied") << 0 << "" << QStringList{QStringLiteral("部门不能为空")} << "采购部" << "CG";
        QTest::newRow("new name") << 0 << "采购一部" << QStringList{} << "采购一部" << "CG";
    }
    void gridEditsPassTheSameChecks()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QString, storedName);
        QFETCH(QString, storedShort);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addDepartment(t, QStringLiteral("Sales"), QStringLiteral("XS")));
        QVERIFY(addDepartment(t, QStringLiteral("采购部"), QStringLiteral("CG")));
        t.g().setOperator(kSuper);
        TdepartmentForm f(t.g());
        f.FormActivate();
        // Looked up by name, since the place of 采购部 beside Sales depends on the sorting.
        const int row = rowOf(f.editor(), QStringLiteral("采购部"));
        QVERIFY(row >= 0);
        QVERIFY(f.DBGrid1->item(row, column)->flags() & Qt::ItemIsEditable);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        // Calls the handler with the new text, as if the operator had finished editing the cell.
        // The database decides below whether the edit was kept.
        f.DBGrid1CellEdited(row, column, text);
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from department")).toInt(), 2);
        QCOMPARE(t.scalar(QStringLiteral("select short from department where department=?"), {storedName}).toString(), storedShort);
        // The grid and the boxes show what is stored.
        const int shown = rowOf(f.editor(), storedName);
        // The place is found by the stored name, not taken from row: after a rename the list may
        // be in another order. After a refusal the cell must show the old text again.
        QCOMPARE(f.DBGrid1->item(shown, 0)->text(), storedName);
        QCOMPARE(f.DBGrid1->item(shown, 1)->text(), storedShort);
        QCOMPARE(f.departmentEdit->text(), storedName);
    }

    void whatBillsOrStockUseIsNeitherDeletedNorRenamed_data()
    {
        QTest::addColumn<int>("kind");
        // Each statement must start with "insert into", then the table and a space, because the
        // test later cuts the table name out of it as the third word.
        QTest::addColumn<QString>("use");  // the statement that makes the name used; ? is the name
        QTest::newRow("department of a stock-in bill")
            << int(codes::CodeKind::Department) << "insert into in_name (code, department) values ('B-1', ?)";
        QTest::newRow("department of a staff member") << int(codes::CodeKind::Department)
                                                      << "insert into name (code, name, department) values ('E1', '张三', ?)";
        // The quantity is 0: a stock row that merely names the warehouse counts as use, even with
        // nothing in it.
        QTest::newRow("warehouse holding stock") << int(codes::CodeKind::Warehouse)
                                                 << "insert into kc_name_all (code1, store, num) values ('G1', ?, 0)";
        QTest::newRow("warehouse of a sales line") << int(codes::CodeKind::Warehouse)
                                                   << "insert into show_all (code, wz_code, store) values ('S-1', 'G1', ?)";
        // Here the name stands in in_store and not in store, so a check that looks at store
        // columns alone would miss it.
        QTest::newRow("warehouse a transfer fills") << int(codes::CodeKind::Warehouse)
                                                    << "insert into chg_name (code, in_store) values ('T-1', ?)";
    }
    void whatBillsOrStockUseIsNeitherDeletedNorRenamed()
    {
        QFETCH(int, kind);
        QFETCH(QString, use);
        TestDb t;
        TESTDB_VERIFY(t);
        const bool department = kind == int(codes::CodeKind::Department);
        const QString name = QStringLiteral("一号");
        // The name is the same for both kinds; the second column is a short code or a location.
        QVERIFY(department ? addDepartment(t, name, QStringLiteral("YH")) : addWarehouse(t, name, QStringLiteral("一楼")));
        QVERIFY(t.exec(use, {name}));
        t.g().setOperator(kSuper);
        codes::CodeEditor e(t.g(), codes::CodeKind(kind));
        QVERIFY(e.FormActivate());
        QVERIFY(e.deleteEnabled());
        const QString table = department ? QStringLiteral("department") : QStringLiteral("ck");
        // The question comes first and is answered with Ok, then the refusal. The message texts
        // come from the editor, since they differ by kind.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示")).expect(e.inUseDeleteMessage());
        QVERIFY(!e.deleteBitBtnClick());
        t.dialogs().expect(e.inUseRenameMessage());
        // Renaming is refused like deleting, because bills, staff and stock refer to the name
        // itself and would be left pointing at nothing.
        QVERIFY(!e.gridEdit(0, 0, QStringLiteral("二号")));
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
        // The editor's own rows must also still hold the old name, not just the database.
        QCOMPARE(e.rows().value(0).value(0), name);
        // Its second column may change; a name nobody uses may be deleted.
        QVERIFY(e.gridEdit(0, 1, department ? QStringLiteral("YI") : QStringLiteral("二楼")));
        // section() takes the word after "insert into", for example in_name, and its rows are
        // deleted. That takes away the only use of the name, so the same delete that was refused
        // above must now succeed.
        QVERIFY(t.exec(QStringLiteral("delete from %1 where %2").arg(use.section(u' ', 2, 2), QStringLiteral("1=1"))));
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        QVERIFY(e.deleteBitBtnClick());
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
        // The editor has to drop the row from its own list as well as from the table.
        QCOMPARE(e.rows().size(), 0);
    }

    void deletingAsksFirst()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addWarehouse(t, QStringLiteral("总仓"), QStringLiteral("一楼")));
        QVERIFY(addWarehouse(t, QStringLiteral("分仓"), QStringLiteral("二楼")));
        t.g().setOperator(kSuper);
        TckForm f(t.g());
        f.FormActivate();
        // A cancelled question must leave both warehouses in the table.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ck")).toInt(), 2);
        f.lastBitBtnClick();
        // Noted before deleting, as the test makes no assumption about which warehouse is last.
        // The query further down then proves that the shown one was deleted and not its neighbour.
        const QString last = f.ckEdit->text();
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ck")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ck where storename=?"), {last}).toInt(), 0);
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        QVERIFY(!f.ckEdit->text().isEmpty());  // the remaining warehouse is shown
    }

    void warehouseChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("fine") << "分仓" << "二楼" << QStringList{};
        QTest::newRow("no name") << "" << "二楼" << QStringList{QStringLiteral("仓库名称不能为空")};
        QTest::newRow("name taken") << "总仓" << "二楼" << QStringList{QStringLiteral("仓库名称重复,请重新输入仓库名称")};
        // Locations must be unique, and the empty one counts as a value: 总仓 already has no
        // location, so a second warehouse without one is a repeat.
        QTest::newRow("the one empty location") << "分仓" << "" << QStringList{QStringLiteral("位置重复,请重新输入位置")};
        QTest::newRow("location taken") << "分仓" << "三楼" << QStringList{QStringLiteral("位置重复,请重新输入位置")};
    }
    void warehouseChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        // Stored as a null location, which the check has to treat like the empty text typed into
        // the box.
        QVERIFY(addWarehouse(t, QStringLiteral("总仓"), QString()));
        QVERIFY(addWarehouse(t, QStringLiteral("外仓"), QStringLiteral("三楼")));
        t.g().setOperator(kSuper);
        TckForm f(t.g());
        f.FormActivate();
        f.addBitBtnClick();
        f.nameEditChange(name);
        // Set after the name and also when empty, so the location is exactly what the row of the
        // test says.
        f.secondEditChange(place);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        // Two warehouses are set up; only the row without messages makes it three.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ck")).toInt(), messages.isEmpty() ? 3 : 2);
    }

    void aShownWarehouseIsNotSavedAgain()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addWarehouse(t, QStringLiteral("总仓"), QStringLiteral("一楼")));
        t.g().setOperator(kSuper);
        TckForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.ckEdit->text(), QStringLiteral("总仓"));
        QVERIFY(f.ckEdit->isReadOnly());
        // Unlike the department form, which disables the save button for a stored row, this form
        // leaves it enabled. What prevents a second copy is the pair of checks.
        QVERIFY(f.okBitBtn->isEnabled());
        // The shown row clashes with itself: its own name and its own location are both found in
        // the table, so both messages appear and nothing is inserted.
        t.dialogs().expect(QStringLiteral("仓库名称重复,请重新输入仓库名称")).expect(QStringLiteral("位置重复,请重新输入位置"));
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ck")).toInt(), 1);
        QCOMPARE(f.ckEdit->text(), QStringLiteral("总仓"));
        // The refused save must not turn the shown warehouse into a new one being added.
        QVERIFY(!f.editor().editor().adding());
    }

    void theQueryRightOnlyBrowses_data()
    {
        QTest::addColumn<int>("kind");
        // Name of the function in the menu2 column of empowers; the warehouses are listed there as
        // ck, like their table.
        QTest::addColumn<QString>("key");
        QTest::newRow("department") << int(codes::CodeKind::Department) << "department";
        QTest::newRow("warehouse") << int(codes::CodeKind::Warehouse) << "ck";
    }
    void theQueryRightOnlyBrowses()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        TestDb t;
        TESTDB_VERIFY(t);
        // Both tables get a row named Sales, so the checks on the shown name hold for either kind.
        QVERIFY(addDepartment(t, QStringLiteral("Sales"), QStringLiteral("XS")));
        QVERIFY(addWarehouse(t, QStringLiteral("Sales"), QStringLiteral("一楼")));
        // The right covers just the one form under test, and at the level 查询.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', ?, '查询')"), {key}));
        t.g().setOperator(QStringLiteral("张三"));
        std::unique_ptr<TcodeTableForm> f;
        if (kind == int(codes::CodeKind::Department))
            f = std::make_unique<TdepartmentForm>(t.g());
        else
            f = std::make_unique<TckForm>(t.g());
        f->FormActivate();
        QCOMPARE(f->nameEdit->text(), QStringLiteral("Sales"));
        for (QPushButton* b : {f->addBitBtn, f->okBitBtn, f->deleteBitBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(f->nameEdit->isReadOnly());
        // Editing is closed in two ways, through the flag of the cell and through the triggers of
        // the grid.
        QVERIFY(!(f->DBGrid1->item(0, 1)->flags() & Qt::ItemIsEditable));
        QCOMPARE(f->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Not through the handlers either.
        f->addBitBtnClick();
        // ZZ would pass as a short code and as a location, so only the missing right can keep it
        // out.
        f->DBGrid1CellEdited(0, 1, QStringLiteral("ZZ"));
        f->okBitBtnClick();
        f->deleteBitBtnClick();
        VERIFY_DIALOGS(t);
        const QString table = kind == int(codes::CodeKind::Department) ? QStringLiteral("department") : QStringLiteral("ck");
        // Still one row: neither the add and save nor the delete had an effect. The cell checked
        // next shows that the grid edit had none either.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
        QCOMPARE(f->DBGrid1->item(0, 1)->text(), kind == int(codes::CodeKind::Department) ? QStringLiteral("XS") : QStringLiteral("一楼"));
    }

    void navigationStopsAtTheEnds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addDepartment(t, QStringLiteral("A部"), QStringLiteral("A")));
        QVERIFY(addDepartment(t, QStringLiteral("B部"), QStringLiteral("B")));
        t.g().setOperator(kSuper);
        TdepartmentForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.departmentEdit->text(), QStringLiteral("A部"));
        // At the first row the message appears and the position stays, so the following step leads
        // to B部 and not to A部.
        t.dialogs().expect(QStringLiteral("这是第一条记录"));
        f.priorSpeedButtonClick();
        f.nextBitBtnClick();
        QCOMPARE(f.departmentEdit->text(), QStringLiteral("B部"));
        QCOMPARE(f.shortEdit->text(), QStringLiteral("B"));
        // The boxes and the grid have to move together; a click on a grid row, further down, works
        // in the other direction.
        QCOMPARE(f.DBGrid1->currentRow(), 1);
        t.dialogs().expect(QStringLiteral("这是最后一条记录"));
        f.nextBitBtnClick();
        f.firstBitBtnClick();
        QCOMPARE(f.departmentEdit->text(), QStringLiteral("A部"));
        f.DBGrid1CellClick(1);
        QCOMPARE(f.departmentEdit->text(), QStringLiteral("B部"));
        VERIFY_DIALOGS(t);
    }

    void enterMovesAsTheFormSays()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TdepartmentForm d(t.g());
        d.show();
        // Keyboard focus needs a window that is really on the screen. Without the wait,
        // focusWidget() could still be empty when it is compared.
        QVERIFY(QTest::qWaitForWindowExposed(&d, testwait::limitMs()));
        d.addBitBtnClick();
        d.departmentEdit->setFocus();
        QTest::keyClick(d.departmentEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.shortEdit);
        QTest::keyClick(d.shortEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.shortEdit);  // no reaction
        // Hidden before the second form is shown, so the two windows don't compete for the focus.
        d.hide();
        TckForm c(t.g());
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c, testwait::limitMs()));
        c.placeEdit->setFocus();
        QTest::keyClick(c.placeEdit, Qt::Key_Return);
        // Enter in the last box leads to the save button in this form, while the department form
        // leaves the focus where it is.
        QCOMPARE(QApplication::focusWidget(), c.okBitBtn);
        c.hide();
    }

    void theGatePassesOnceTheFormsFilledEveryTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // The tables of other editors.
        QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name) values ('C00001', '五金')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, type) values ('G1', '螺丝', '五金')")));
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00001', '供应商')")));
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('C00001', '客户')")));
        QVERIFY(t.exec(QStringLiteral("insert into name (code, name) values ('E1', '张三')")));

        // Fills one row of a list form the way an operator does: open, add, enter the cells, save.
        // values must be in the order of the grid's columns, beginning with the first.
        const auto fillList = [&](TgridListForm& f, const QStringList& values) {
            f.FormActivate();
            f.addBitBtnClick();
            // Read after the click on add, when the new row is the current one; taken earlier it
            // would point at another row or at none.
            const int row = f.list().currentRow();
            for (int c = 0; c < values.size(); ++c)
                f.DBGrid1CellEdited(row, c, values[c]);
            f.okBitBtnClick();
        };
        TunitsForm units(t.g());
        fillList(units, {QStringLiteral("个")});
        TcolorForm color(t.g());
        fillList(color, {QStringLiteral("红")});
        TregionForm region(t.g());
        fillList(region, {QStringLiteral("华东")});
        TsfkForm sfk(t.g());
        // This list takes two values, and the same text may stand in both.
        fillList(sfk, {QStringLiteral("现金"), QStringLiteral("现金")});
        TrmbForm rmb(t.g());
        fillList(rmb, {QStringLiteral("人民币"), QStringLiteral("1"), QStringLiteral("￥"), QStringLiteral("是")});
        TbaseForm base(t.g());
        fillList(base, {QStringLiteral("大学")});
        TmycompanyForm company(t.g());
        company.FormActivate();
        company.unitnameEdit->setText(QStringLiteral("本公司"));
        company.okBitBtnClick();
        TdepartmentForm department(t.g());
        // No click on add is needed here or for the warehouse: both tables are empty, and the
        // forms open in a new row.
        department.FormActivate();
        // The short code is left to the proposal. 销售部 gives XSB, three bytes, which is within the
        // limit and is checked below.
        department.departmentEditChange(QStringLiteral("销售部"));
        department.okBitBtnClick();
        TckForm ck(t.g());
        ck.FormActivate();
        ck.nameEditChange(QStringLiteral("总仓"));
        // Saved without a location: the first empty one is no repeat.
        ck.okBitBtnClick();
        VERIFY_DIALOGS(t);

        // Goes by the gate's own list, so a table added to gateEntries() fails here, with its name
        // in the message, until this test fills it as well.
        for (const TgrobalsForm::GateEntry& e : TgrobalsForm::gateEntries())
            QVERIFY2(t.scalar(QStringLiteral("select count(*) from %1").arg(e.table)).toInt() > 0, qPrintable(e.table));
        QCOMPARE(t.scalar(QStringLiteral("select short from department")).toString(), QStringLiteral("XSB"));
        // The gate has to open now that each table it lists has at least one row.
        QVERIFY(t.g().base_writed());
        // Nothing was announced and nothing may have been shown: neither the saves above nor the
        // gate itself bring up a dialog when all is filled.
        QCOMPARE(t.dialogs().shown().size(), 0);
    }
};

// This test is a program of its own with its own main(). The generated .moc follows because
// TestCodes is declared in this .cpp file and not in a header.
QTEST_MAIN(TestCodes)
#include "tst_codes.moc"
