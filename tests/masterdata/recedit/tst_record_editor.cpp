// The record editor on a small goods configuration: checks, storing,
// navigation, deleting, rights, and the window's Enter key.
#include "masterdata/goods_search.h"
#include "masterdata/partner.h"
#include "masterdata/record_editor.h"
#include "masterdata/staff.h"
#include "masterdata/ui/cgfdmedit.h"
#include "masterdata/ui/cname.h"
#include "masterdata/ui/cpartner_add.h"
#include "masterdata/ui/cpartner_search.h"
#include "masterdata/ui/cwzdm.h"
#include "masterdata/ui/cwzdm_add.h"
#include "masterdata/ui/cwzdml.h"
#include "masterdata/ui/cxfdmedit.h"
#include "masterdata/ui/record_form.h"
#include "platform/forms.h"
#include "testdb.h"
#include "window_events.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Builds the small configuration that most editor tests here run on: five columns of wzdm, the
// checks made before a save, and the tables that block a delete. The messages below are compared
// word for word by the tests, so a changed text here has to be changed there too.
recedit::Config goodsConfig()
{
    using recedit::Check;
    using recedit::Field;
    recedit::Config c;
    c.table = QStringLiteral("wzdm");
    c.rightsKey = QStringLiteral("wzdm");
    c.countCaption = QStringLiteral("产品目录总数：");
    // The three fields marked true are the key boxes: once a record is stored, code is locked
    // while ck_inprice stays open. The price carries "0" as its preset, so a new record whose
    // price nobody touches still passes the Number check.
    c.fields = {
        {QStringLiteral("code"), QStringLiteral("商品代码"), Field::Text, QString(), true},
        {QStringLiteral("name"), QStringLiteral("商品名称"), Field::Text, QString(), true},
        {QStringLiteral("shape"), QStringLiteral("规格/型号"), Field::Text, QString(), true},
        {QStringLiteral("ck_inprice"), QStringLiteral("参考进价"), Field::Currency, QStringLiteral("0"), false, QStringLiteral("0")},
        {QStringLiteral("txm_code"), QStringLiteral("条形码"), Field::Text},
        {QStringLiteral("remark"), QStringLiteral("备注"), Field::Text},
    };
    // removeLast drops whatever stands last, so remark has to remain the final entry above; a
    // column added after it would be dropped in its place.
    c.fields.removeLast();  // wzdm has no remark; keep the list honest
    // A failed check does not stop the later ones, and messages come in the order of this list. A
    // new record with code A-1, no name and price "abc" gets the name, price and code messages, in
    // that order, when A-1 is already stored.
    c.checks = {
        {Check::Required, {QStringLiteral("name")}, QStringLiteral("商品名称不能为空")},
        {Check::Number, {QStringLiteral("ck_inprice")}, QStringLiteral("请输入正确的参考进价")},
        {Check::Unique, {QStringLiteral("code")}, QStringLiteral("商品代码重复,请重新输入")},
        {Check::Unique, {QStringLiteral("name"), QStringLiteral("shape")}, QStringLiteral("商品名称+规格重复,请重新输入")},
        {Check::Unique, {QStringLiteral("txm_code")}, QStringLiteral("条形码重复，请输入正确的条形码"), 0, true},
    };
    // Table and column pairs where a goods code may be in use. A row there that holds the record's
    // code, in either letter case, makes canDelete false and the delete end in a refusal.
    c.usedBy = {{QStringLiteral("in_all"), QStringLiteral("wz_code")}, {QStringLiteral("kc_name_all"), QStringLiteral("code1")}};
    return c;
}

// Stores one goods row by SQL, past the editor and its checks, so a test can also plant repeats
// the editor would refuse. The price is fixed at 1, which theQueryRightOnlyBrowses relies on. The
// helper returns void because QVERIFY leaves it with a bare return.
void addGoods(TestDb& t, const QString& code, const QString& name, const QString& shape = QString(), const QString& barcode = QString())
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, txm_code, ck_inprice) values (?, ?, ?, ?, 1)"),
                   {code, name, shape, barcode}));
}

// A window with a drop-down, the drop-down's column and where the form keeps
// the box's text.
struct DropDownForm {
    // Owns the window. The box pointer and both functions below refer into it, so they may be used
    // only while this struct still holds the form.
    std::unique_ptr<QDialog> form;
    QComboBox* box = nullptr;
    std::function<QString()> stored;  // the form's own copy of the box
    // Callers must look before they call: an empty std::function throws when invoked. The test
    // calls it only for rows that name an expected reaction.
    std::function<QString()> reaction;  // a box that reacts to the choice (empty: none)
};

// Travels through the test data as an int and comes back as the kind argument of dropDownForm, so
// a new window needs a value here, a case there and an entry in the data table.
enum FormKind { GoodsEditor, CategoryEditor, GoodsQuickAdd, SupplierSearch, SupplierQuickAdd, StaffEditor };

// Opens the window for one FormKind and gathers what the test needs to compare the widget with the
// form's own copy. A kind without a case comes back with a null box, which the test catches with
// QVERIFY(d.box) before it shows anything.
DropDownForm dropDownForm(TestDb& t, int kind)
{
    DropDownForm d;
    // Makes a reader for windows built on RecordEditorForm. It asks the editor behind the window,
    // not the widget, so a choice that is visible but never reached the editor shows up as a
    // difference. The column pointer is kept as it is, so pass string literals only.
    const auto editorBox = [](RecordEditorForm* f, const char* column) {
        return [f, column] { return f->editor().box(QString::fromLatin1(column)); };
    };
    switch (kind) {
    case GoodsEditor: {
        // The typed pointer f is kept beside the owning d.form because combo() and editor() are
        // not members of QDialog. Ownership is handed over at once, and the lambdas go on using f.
        auto* f = new TWzdmform(t.g());
        d.form.reset(f);
        d.box = f->combo(QStringLiteral("type"));
        d.stored = editorBox(f, "type");
        // Choosing a category also fills the unit: with the rows of addChoices, "油漆" in type must
        // bring "桶" into units.
        d.reaction = editorBox(f, "units");
        break;
    }
    case CategoryEditor: {
        auto* f = new TwzdmlForm(t.g());
        d.form.reset(f);
        d.box = f->unitBox;
        d.stored = editorBox(f, "unit");
        break;
    }
    case GoodsQuickAdd: {
        auto* f = new TWzdm_addform(t.g());
        d.form.reset(f);
        d.box = f->combo(QStringLiteral("type"));
        // The quick-add window keeps its texts in quickAdd() and not in an editor(), so editorBox
        // does not fit and the reader is written out here.
        d.stored = [f] { return f->quickAdd().box(QStringLiteral("type")); };
        d.reaction = [f] { return f->quickAdd().box(QStringLiteral("units")); };
        break;
    }
    case SupplierSearch: {
        auto* f = new TpartnerSearchForm(t.g(), partner::Kind::Supplier);
        d.form.reset(f);
        d.box = f->combo(QStringLiteral("region"));
        d.stored = [f] { return f->search().box(QStringLiteral("region")); };
        break;
    }
    case SupplierQuickAdd: {
        auto* f = new TpartnerAddForm(t.g(), partner::Kind::Supplier);
        d.form.reset(f);
        d.box = f->combo(QStringLiteral("region"));
        d.stored = [f] { return f->quickAdd().box(QStringLiteral("region")); };
        break;
    }
    case StaffEditor: {
        auto* f = new TNameForm(t.g());
        d.form.reset(f);
        d.box = f->combo(QStringLiteral("department"));
        d.stored = editorBox(f, "department");
        break;
    }
    }
    return d;
}

// Categories, units, regions and departments to choose from.
void addChoices(TestDb& t)
{
    // Each category carries its own unit, and the two differ, so the unit shown after a choice
    // tells which category the form reacted to.
    QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name, short, unit) values ('C00001', '螺丝', 'LS', '个'), "
                                  "('C00002', '油漆', 'YQ', '桶')")));
    QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('个'), ('桶'), ('箱')")));
    QVERIFY(t.exec(QStringLiteral("insert into region (region) values ('华北'), ('华东')")));
    // Exactly two departments: theEntryCheckRunsOnceAcrossAMessageBox compares the number of items
    // in the drop-down with 2.
    QVERIFY(t.exec(QStringLiteral("insert into department (department) values ('销售部'), ('采购部')")));
}

// A record editor that counts how often a drop-down is refilled.
class CountingForm : public RecordEditorForm {
public:
    CountingForm(TgrobalsForm& g, recedit::Config c) : RecordEditorForm(g, std::move(c), QStringLiteral("员工资料")) {}
    int refills = 0;

protected:
    // Counts requests for the department list alone, so refills of other drop-downs do not disturb
    // the number, and then passes the request on so that the box still gets its real items.
    QStringList dropDownItems(const QString& column) override
    {
        if (column == u"department")
            ++refills;
        return RecordEditorForm::dropDownItems(column);
    }
};

}  // namespace

// Qt Test runs each private slot as a test of its own and feeds it the rows of the slot with the
// same name plus _data. Every test starts from a fresh TestDb. Messages are queued in t.dialogs()
// before the step that raises them; tests that hold a RealMessageBoxes answer real windows through
// answerNextBox instead, which must likewise be set up first.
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
        // The messages in the order they must appear. An empty list means the save has to go
        // through, so this one column decides both halves of the test.
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("fine") << "N-1" << "新" << "" << "2.5" << "" << QStringList{};
        // Three checks fail in one save and all three are told. The pair of empty name and empty
        // shape is no repeat, since no stored goods has it.
        QTest::newRow("all at once") << "A-1" << "" << "" << "abc" << ""
                                     << QStringList{QStringLiteral("商品名称不能为空"), QStringLiteral("请输入正确的参考进价"),
                                                    QStringLiteral("商品代码重复,请重新输入")};
        // Codes are compared without regard to case: "a-1" collides with the stored A-1. The name
        // is new, so no other message may join in.
        QTest::newRow("code, other case") << "a-1" << "新" << "" << "1" << "" << QStringList{QStringLiteral("商品代码重复,请重新输入")};
        // The repeat is judged on the pair, again ignoring case: "螺丝" with "m6" meets "螺丝" with
        // "M6". The next row keeps the name but takes M8 and passes.
        QTest::newRow("name and shape") << "N-2" << "螺丝" << "m6" << "1" << ""
                                        << QStringList{QStringLiteral("商品名称+规格重复,请重新输入")};
        QTest::newRow("same name, other shape") << "N-3" << "螺丝" << "M8" << "1" << "" << QStringList{};
        QTest::newRow("barcode, other case") << "N-4" << "新" << "" << "1" << "ab123" << QStringList{QStringLiteral("条形码重复，请输入正确的条形码")};
        // An emptied price box is refused and not read as 0; only the untouched preset "0" passes.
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
        // This row repeats the name and shape of A-1. Saves of other records must not trip over
        // it, and a new record repeating the pair gets one message although two stored rows match.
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
        // The expectations have to be queued before the save, because the dialogs are answered
        // while okBitBtnClick is still running.
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QCOMPARE(e.okBitBtnClick(), messages.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // Two rows were planted, so an accepted record makes three and a refused one leaves two.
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

    // A save over a stored record must leave that record itself out of the search for repeats,
    // while other records still count.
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
        // The price was set back to a number because the refused "x" was still in its box and
        // would have raised a second message. "b2" differs from the stored B2 only in case.
        e.setBox(QStringLiteral("txm_code"), QStringLiteral("b2"));
        t.dialogs().expect(QStringLiteral("条形码重复，请输入正确的条形码"));
        QVERIFY(!e.okBitBtnClick());
        QVERIFY(t.dialogs().allMet());
        QCOMPARE(t.scalar(QStringLiteral("select txm_code from wzdm where code='A-1'")).toString(), QStringLiteral("B1"));
    }

    // Calls the two halves of a save separately, cansave1 for the checks and edittotable1 for the
    // store, to open the gap in which another workstation can slip in. The store has to look for
    // repeats again itself, because the earlier answer is out of date by then.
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
        // Passes without a message: the table is empty and the price box still holds its preset.
        QVERIFY(e.cansave1());
        // Another workstation stores the same code between the checks and the store.
        auto other = t.secondConnection();
        QVERIFY(other->exec(QStringLiteral("insert into wzdm (code, name) values ('a-1', '别的')")));
        t.dialogs().expect(QStringLiteral("商品代码重复,请重新输入"));
        QVERIFY(!e.edittotable1());
        QVERIFY(t.dialogs().allMet());
        // The single row left is the other workstation's; the refused store added nothing and, as
        // the next line checks, left no transaction open.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 1);
        QVERIFY(!t.db().inTransaction());
    }

    // Drives writeRecord without an editor or window. Each row names the record to write and the
    // one outcome it must give. The taken group counts the unique checks from 0: code, then name,
    // then card; -1 stands for every outcome other than Taken.
    void oneRecordIsWrittenWithOneOutcome_data()
    {
        QTest::addColumn<QString>("table");      // name (staff) or xfdm (customers)
        QTest::addColumn<QString>("self");       // the stored record written over; empty: a new one
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("handBackFails");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("takenGroup");
        // The outcomes are turned into int so that they fit a plain int column of the test data.
        const int saved = int(recedit::WriteOutcome::Saved), taken = int(recedit::WriteOutcome::Taken),
                  missing = int(recedit::WriteOutcome::Missing), failed = int(recedit::WriteOutcome::Failed);
        QTest::newRow("staff: new") << "name" << "" << "003" << "王五" << "" << false << saved << -1;
        QTest::newRow("staff: new, code taken (other case)") << "name" << "" << "a01" << "王五" << "" << false << taken << 0;
        QTest::newRow("staff: new, name taken") << "name" << "" << "003" << "李四" << "" << false << taken << 1;
        // Writing A01 over itself with its own code and name is no repeat; the following row takes
        // the name of A02 and is refused with group 1.
        QTest::newRow("staff: changed, own code and name") << "name" << "A01" << "A01" << "张三" << "" << false << saved << -1;
        QTest::newRow("staff: changed to another's name") << "name" << "A01" << "A01" << "李四" << "" << false << taken << 1;
        // No X99 is stored, which is how a record deleted by someone else looks to the write. It
        // must report Missing and not insert the record anew.
        QTest::newRow("staff: deleted meanwhile") << "name" << "X99" << "X99" << "赵六" << "" << false << missing << -1;
        // The write itself is fine here, but the step done alongside returns false. The outcome is
        // then Failed and the new row must be gone again.
        QTest::newRow("staff: the hand-back fails") << "name" << "" << "003" << "王五" << "" << true << failed << -1;
        QTest::newRow("customer: new") << "xfdm" << "" << "C00003" << "丙" << "VIP9" << false << saved << -1;
        QTest::newRow("customer: another's card") << "xfdm" << "" << "C00003" << "丙" << "vip1" << false << taken << 2;
        QTest::newRow("customer: another's full name") << "xfdm" << "A01" << "A01" << "乙" << "" << false << taken << 1;
    }
    void oneRecordIsWrittenWithOneOutcome()
    {
        QFETCH(QString, table);
        QFETCH(QString, self);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, card);
        QFETCH(bool, handBackFails);
        QFETCH(int, outcome);
        QFETCH(int, takenGroup);
        TestDb t;
        TESTDB_VERIFY(t);
        const bool staffTable = table == u"name";
        const QString nameColumn = staffTable ? QStringLiteral("name") : QStringLiteral("unitname");
        const QString insert = staffTable ? QStringLiteral("insert into name (code, name) values (?, ?)")
                                          : QStringLiteral("insert into xfdm (code, unitname, card) values (?, ?, ?)");
        // Both tables start with A01 and A02. For customers only A01 has a card, VIP1, which the
        // row with "vip1" runs into despite the other case.
        QVERIFY(t.exec(insert, staffTable ? QVariantList{QStringLiteral("A01"), QStringLiteral("张三")}
                                          : QVariantList{QStringLiteral("A01"), QStringLiteral("甲"), QStringLiteral("VIP1")}));
        QVERIFY(t.exec(insert, staffTable ? QVariantList{QStringLiteral("A02"), QStringLiteral("李四")}
                                          : QVariantList{QStringLiteral("A02"), QStringLiteral("乙"), QString()}));
        recedit::Values boxes{{QStringLiteral("code"), code}, {nameColumn, name}};
        if (!card.isEmpty())
            boxes.insert(QStringLiteral("card"), card);
        recedit::Write w = staffTable ? staff::recordWrite(boxes, self)
                                      : partner::recordWrite(partner::Kind::Customer, partner::editorFields(partner::Kind::Customer),
                                                             boxes, self);
        int handBacks = 0;
        // Stands in for work that must succeed or fail together with the record. Returning false
        // makes writeRecord undo the write; the counter shows whether it was called at all.
        w.alongside = [&] {
            ++handBacks;
            return !handBackFails;
        };
        const recedit::WriteResult r = recedit::writeRecord(t.g(), w);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.takenGroup, takenGroup);
        // The condition covers both parts of the "or" before the choice of 1 or 0. The step runs
        // once when the record could be written, even if it then fails, and not at all when the
        // outcome is Taken or Missing.
        QCOMPARE(handBacks, outcome == int(recedit::WriteOutcome::Saved) || handBackFails ? 1 : 0);
        QVERIFY(!t.db().inTransaction());
        const int rows = t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        // Only a new record that was saved adds a row. A save over A01 ends with the same two
        // rows.
        QCOMPARE(rows, outcome == int(recedit::WriteOutcome::Saved) && self.isEmpty() ? 3 : 2);
        // Looks for code and name together, so a refused rename is noticed too: A01 is still
        // there, but not under the name "李四".
        const int named = t.scalar(QStringLiteral("select count(*) from %1 where %2=? and code=?").arg(table, nameColumn), {name, code}).toInt();
        QCOMPARE(named, outcome == int(recedit::WriteOutcome::Saved) ? 1 : 0);
    }

    // On an empty table the editor opens blank and takes what is typed as a new record, without
    // "增加" being pressed first.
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
        // Only the name is complained about: the code was just typed and the price box holds its
        // preset.
        t.dialogs().expect(QStringLiteral("商品名称不能为空"));
        QVERIFY(!e.okBitBtnClick());
        e.setBox(QStringLiteral("name"), QStringLiteral("螺丝"));
        QVERIFY(e.okBitBtnClick());
        QCOMPARE(e.count(), 1);
        QCOMPARE(e.nowNumText(), QStringLiteral("当前记录数：1"));
        // Nothing happens without a key.
        e.addBitBtnClick();
        e.setBox(QStringLiteral("name"), QStringLiteral("垫圈"));
        // The code box is empty here. The save returns false without a word, so no message is
        // queued for it.
        QVERIFY(!e.okBitBtnClick());
        QVERIFY(t.dialogs().allMet());
    }

    void navigationStopsAtTheEnds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Stored out of order on purpose: the editor must open on C-1, which was neither the first
        // nor the last row inserted.
        for (const char* c : {"C-3", "C-1", "C-2"})
            addGoods(t, QString::fromLatin1(c), QString::fromLatin1(c));
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        QCOMPARE(e.currentKey(), QStringLiteral("C-1"));  // key order
        t.dialogs().expect(QStringLiteral("这是第一条记录"));
        // At the first record the step back only tells so and stays where it is; the step forward
        // from C-3 further down does the same.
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
        // C-9 was typed but not saved. Moving on drops it without a question, and the count stays
        // at 3.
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
        // The stock row has quantity 0 and the code in lower case, and still counts as use of A-1.
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('a-1', 'S', 0)")));
        t.g().setOperator(QStringLiteral("超级用户"));
        recedit::Editor e(t.g(), goodsConfig());
        QVERIFY(e.FormActivate());
        QVERIFY(!e.canDelete());  // A-1 has a stock row
        // The order matters: the question comes first, and only after "Ok" does the editor tell
        // that the code is in use.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"))
            .expect(QStringLiteral("该代码已经使用过，不能删除"));
        QVERIFY(!e.deleteBitBtnClick());
        e.nextBitBtnClick();
        QVERIFY(e.canDelete());
        // A-2 is unused, so the answer alone decides: Cancel keeps all three records, and Ok in
        // the next round deletes it.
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
        // "查询" is the right to look only. The rights are stored per operator and per key, here the
        // rightsKey "wzdm" of goodsConfig.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'wzdm', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        RecordEditorForm f(t.g(), goodsConfig(), QStringLiteral("商品名称"));
        f.FormActivate();
        QVERIFY(!f.editor().canChange());
        for (QPushButton* b : {f.addBitBtn, f.okBitBtn, f.deleteBitBtn})
            QVERIFY(!b->isEnabled());
        QVERIFY(f.nextBitBtn->isEnabled());
        // Goes around the disabled buttons straight to the editor, which has to refuse the save by
        // itself. The stored price stays at the 1 that addGoods wrote.
        f.editor().setBox(QStringLiteral("ck_inprice"), QStringLiteral("9"));
        QVERIFY(!f.editor().okBitBtnClick());
        QCOMPARE(t.scalar(QStringLiteral("select ck_inprice from wzdm")).toDouble(), 1.0);
        // The entry right changes the table.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'wzdm', '录入')")));
        // The rights are read again on activation, so the new row takes effect only after this
        // call. The "查询" row is still stored, and the entry right counts beside it.
        f.FormActivate();
        QVERIFY(f.addBitBtn->isEnabled());
    }

    void aChoiceFromTheOpenListStays_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("reaction");
        // The reaction is an empty text for windows where no second box follows the choice.
        const struct {
            const char* name;
            FormKind kind;
            const char* choice;
            const char* reaction;
        } forms[] = {
            {"goods editor, category", GoodsEditor, "油漆", "桶"},
            {"category editor, unit", CategoryEditor, "桶", ""},
            {"goods quick-add, category", GoodsQuickAdd, "油漆", "桶"},
            {"supplier search, region", SupplierSearch, "华东", ""},
            {"supplier quick-add, region", SupplierQuickAdd, "华东", ""},
            {"staff editor, department", StaffEditor, "采购部", ""},
        };
        // Each window gives two rows, one for the mouse and one for the keyboard, since the two
        // ways of closing the list can go wrong separately.
        for (const auto& f : forms) {
            QTest::addRow("%s, clicked in the open list", f.name) << int(f.kind) << true << QString::fromUtf8(f.choice)
                                                                   << QString::fromUtf8(f.reaction);
            QTest::addRow("%s, Alt+Down, Return", f.name) << int(f.kind) << false << QString::fromUtf8(f.choice)
                                                           << QString::fromUtf8(f.reaction);
        }
    }
    void aChoiceFromTheOpenListStays()
    {
        QFETCH(int, form);
        QFETCH(bool, byMouse);
        QFETCH(QString, choice);
        QFETCH(QString, reaction);
        TestDb t;
        TESTDB_VERIFY(t);
        addChoices(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        DropDownForm d = dropDownForm(t, form);
        QVERIFY(d.box);
        d.form->show();
        QVERIFY(QTest::qWaitForWindowActive(d.form.get(), testwait::limitMs()));
        // The goods, category and staff editors are RecordEditorForms and need a new record first.
        // For a window of another kind the cast gives null and it is used as it opened.
        if (auto* editor = qobject_cast<RecordEditorForm*>(d.form.get()))
            editor->addBitBtn->click();  // a new record: every box open
        QVERIFY(byMouse ? chooseByMouse(d.box, choice) : chooseByKeys(nullptr, d.box, choice));
        // Three places must agree: the text in the drop-down, the form's own copy of it and, where
        // there is one, the box that follows the choice. A refill of the list after the choice
        // could upset one without the others.
        QCOMPARE(d.box->currentText(), choice);
        QCOMPARE(d.stored(), choice);
        if (!reaction.isEmpty())
            QCOMPARE(d.reaction(), reaction);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
    }

    // The drop-down is refilled when the operator enters it. Getting the focus back after a
    // message box is not entering it, and a refill at that moment would be one too many.
    void theEntryCheckRunsOnceAcrossAMessageBox()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addChoices(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        RealMessageBoxes real;
        CountingForm f(t.g(), staff::editorConfig());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QComboBox* box = f.combo(QStringLiteral("department"));
        // The box is reached by a real Tab from the widget before it, as an operator would do it,
        // and not by setting the focus on it directly.
        QWidget* before = tabBefore(box);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        // The count covers everything since the window was built, so this also shows that opening
        // it did not refill the department list.
        QCOMPARE(f.refills, 1);
        QCOMPARE(box->count(), 2);
        // A message box over the editor, answered with Enter; the window
        // system then hands the editor the activation back.
        auto seen = answerNextBox(Qt::Key_Return);
        // Blocks until the box is closed, which is why the answer had to be arranged beforehand.
        plat::messageBox(QStringLiteral("部门不能为空"));
        QVERIFY(seen->shown);
        f.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, testwait::limitMs());
        QCOMPARE(f.refills, 1);
        // Entering it again refills it again.
        QTest::keyClick(box, Qt::Key_Backtab);
        // Backtab left the box, so this Tab starts from whichever widget has the focus now and
        // enters the box a second time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(f.refills, 2);
    }

    void escAsksAndEnterKeepsTheRecord_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("table");
        QTest::newRow("supplier editor") << 0 << "gfdm";
        QTest::newRow("customer editor") << 1 << "xfdm";
        QTest::newRow("category editor") << 2 << "wzdml";
    }
    void escAsksAndEnterKeepsTheRecord()
    {
        QFETCH(int, form);
        QFETCH(QString, table);
        TestDb t;
        TESTDB_VERIFY(t);
        // The category table calls its name column name, the two partner tables unitname. Two
        // records are stored so that one is left after the delete.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, %2) values ('C00001', '甲'), ('C00002', '乙')")
                           .arg(table, table == u"wzdml" ? QStringLiteral("name") : QStringLiteral("unitname"))));
        t.g().setOperator(QStringLiteral("超级用户"));
        RealMessageBoxes real;
        std::unique_ptr<RecordEditorForm> f;
        if (form == 0)
            f = std::make_unique<TgfdmForm>(t.g());
        else if (form == 1)
            f = std::make_unique<TxfdmForm>(t.g());
        else
            f = std::make_unique<TwzdmlForm>(t.g());
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get(), testwait::limitMs()));
        QVERIFY(f->deleteBitBtn->isEnabled());
        // Esc asks; Enter on the question answers with its default, "取消".
        auto seen = answerNextBox(Qt::Key_Return);
        // The key goes to the widget that has the focus, as from a keyboard; the window itself
        // gets it when no child has the focus.
        QTest::keyClick(f->focusWidget() ? f->focusWidget() : f.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, testwait::limitMs());
        QCOMPARE(seen->text, QStringLiteral("确定要删除吗?"));
        QCOMPARE(seen->defaultButton, QStringLiteral("取消"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 2);
        QVERIFY(f->isVisible());  // Esc does not close the editor either
        // Esc, then a click on "确定", deletes.
        auto again = answerNextBox(Qt::Key_Space, [] {
            // Runs while the question is open and moves the focus from the default "取消" to Ok, so
            // that the Space sent afterwards presses Ok.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr)
                ok->setFocus();
        });
        QTest::keyClick(f->focusWidget() ? f->focusWidget() : f.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(again->shown, testwait::limitMs());
        QTRY_COMPARE_WITH_TIMEOUT(t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1, testwait::limitMs());
    }

    // Six places ask before they delete, each reached through its own class. The number picks the
    // branch of the switch in the test.
    void everyDeleteConfirmationDefaultsToCancel_data()
    {
        QTest::addColumn<int>("where");
        QTest::newRow("record editor") << 0;
        QTest::newRow("staff editor") << 1;
        QTest::newRow("category editor") << 2;
        QTest::newRow("goods search") << 3;
        QTest::newRow("code lists") << 4;
        QTest::newRow("clearing the database") << 5;
    }
    void everyDeleteConfirmationDefaultsToCancel()
    {
        QFETCH(int, where);
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("a"));
        QVERIFY(t.exec(QStringLiteral("insert into name (code, name) values ('001', '张三')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name) values ('C00001', '螺丝')")));
        t.g().setOperator(QStringLiteral("超级用户"));
        // Queued once for all branches. What the dialog really offered is read back from shown()
        // after the switch.
        t.dialogs().expect(QString(), plat::Cancel);
        switch (where) {
        case 0: {
            recedit::Editor e(t.g(), goodsConfig());
            QVERIFY(e.FormActivate());
            QVERIFY(!e.deleteBitBtnClick());
            break;
        }
        case 1: {
            TNameForm f(t.g());
            f.FormActivate();
            // The return value is not looked at here; the row counts at the end show that nothing
            // was deleted.
            f.deleteBitBtnClick();
            break;
        }
        case 2: {
            TwzdmlForm f(t.g());
            f.FormActivate();
            f.deleteBitBtnClick();
            break;
        }
        case 3: {
            goods::SearchEditor s(t.g());
            s.FormActivate();
            // The search window deletes from what it found, so a search that finds A-1 has to come
            // first.
            QVERIFY(s.findBitBtnClick(QStringLiteral("A")));
            QVERIFY(!s.deleteBitBtnClick());
            break;
        }
        case 4:
            QVERIFY(!t.dm().beforeDelete(QStringLiteral("units")));
            break;
        case 5:
            QVERIFY(!t.g().clear_db_all());
            break;
        }
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // Exactly one dialog: after Cancel no second question and no message may follow.
        QCOMPARE(t.dialogs().shown().size(), 1);
        QCOMPARE(t.dialogs().shown().first().request.buttons, plat::Ok | plat::Cancel);
        QCOMPARE(t.dialogs().shown().first().request.defaultButton, plat::Cancel);
        // All three tables are counted whichever branch ran. This matters most for the clearing of
        // the database, which is not limited to one of them.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from name")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdml")).toInt(), 1);
    }

    void theBoxesShowWhatWasTypedWhileTheSaveIsAsked()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addChoices(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        RealMessageBoxes real;
        // The staff table is empty, so the form takes the typed boxes as a new record straight
        // away.
        TNameForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QTest::mouseClick(f.edit(QStringLiteral("name")), Qt::LeftButton);
        QTest::keyClicks(f.edit(QStringLiteral("name")), QStringLiteral("Zhang"));
        QTest::keyClick(f.edit(QStringLiteral("name")), Qt::Key_Return);
        // Return in the name box has moved the focus on, and the digits go to whatever has it now.
        // That this is the code box is proved below, where "007" is read from code.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("007"));
        QVERIFY(chooseByMouse(f.combo(QStringLiteral("sex")), QStringLiteral("女")));
        QVERIFY(chooseByKeys(nullptr, f.combo(QStringLiteral("department")), QStringLiteral("采购部")));
        QStringList whileAsked;
        // The function runs while the question is open and notes what the boxes show at that
        // moment; Esc then cancels the save. Reading the boxes after the question closed would
        // miss a box that was blank only in the meantime.
        auto seen = answerNextBox(Qt::Key_Escape, [&] {
            for (const char* c : {"name", "code", "sex", "department"})
                whileAsked << f.edit(QString::fromLatin1(c))->text();
        });
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, testwait::limitMs());
        QCOMPARE(seen->text, QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?"));
        QCOMPARE(whileAsked, (QStringList{QStringLiteral("Zhang"), QStringLiteral("007"), QStringLiteral("女"), QStringLiteral("采购部")}));
        // Cancelled: nothing stored, the boxes keep what was typed.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from name")).toInt(), 0);
        QCOMPARE(f.edit(QStringLiteral("department"))->text(), QStringLiteral("采购部"));
        // Asked again and confirmed with Enter: stored as shown.
        auto stored = answerNextBox(Qt::Key_Return);
        QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(stored->shown, testwait::limitMs());
        QTRY_COMPARE_WITH_TIMEOUT(t.scalar(QStringLiteral("select department from name where code='007'")).toString(), QStringLiteral("采购部"), testwait::limitMs());
        QCOMPARE(t.scalar(QStringLiteral("select sex from name where code='007'")).toString(), QStringLiteral("女"));
    }

    void theWindowShowsTheEditorAndEnterMovesOn()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, QStringLiteral("A-1"), QStringLiteral("螺丝"), QStringLiteral("M6"));
        t.g().setOperator(QStringLiteral("超级用户"));
        // The general form is used directly with the small configuration, so what is tested here
        // does not depend on one of the derived windows.
        RecordEditorForm f(t.g(), goodsConfig(), QStringLiteral("商品名称"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
        QCOMPARE(f.edit(QStringLiteral("name"))->text(), QStringLiteral("螺丝"));
        QVERIFY(f.edit(QStringLiteral("code"))->isReadOnly());
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("产品目录总数：1"));
        f.addBitBtnClick();
        QVERIFY(!f.edit(QStringLiteral("code"))->isReadOnly());
        QCOMPARE(f.edit(QStringLiteral("ck_inprice"))->text(), QStringLiteral("0"));
        f.edit(QStringLiteral("code"))->setFocus();
        // Return moves to the next box in the order of the fields, from code to name, and does not
        // press a button of the dialog.
        QTest::keyClick(f.edit(QStringLiteral("code")), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.edit(QStringLiteral("name")));
        // Typing goes into the editor's boxes.
        QTest::keyClicks(f.edit(QStringLiteral("name")), QStringLiteral("abc"));
        QCOMPARE(f.editor().box(QStringLiteral("name")), QStringLiteral("abc"));
        // "退出" right after "增加" stores nothing.
        f.quitBitBtn->click();
        // The new record had a name typed into it but was not saved, so leaving the window keeps
        // the single stored row and asks nothing.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 1);
        QVERIFY(t.dialogs().allMet());
    }
};

// Supplies main with a QApplication, which the windows need. The moc file has to be included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRecordEditor)
#include "tst_record_editor.moc"
