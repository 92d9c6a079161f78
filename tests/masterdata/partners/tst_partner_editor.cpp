// The supplier and customer editors through their handlers: the checks of
// a save, the proposed codes, saving a stored party again, deleting with the
// in-use guard, rights, the region box and the CSV files; and through their
// windows, a save whose session the server ended.
#include "core/schema.h"
#include "masterdata/partner.h"
#include "masterdata/ui/cgfdmedit.h"
#include "masterdata/ui/cxfdmedit.h"
#include "platform/csv.h"
#include "platform/forms.h"
#include "platform/sessions.h"
#include "damaged_csv.h"
#include "testdb.h"
#include "waits.h"
#include "window_events.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>
#include <memory>

using partner::Kind;
// Lets the data tables carry a Kind through QVariant for addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(partner::Kind)

namespace {

// The operator who may do everything without a row in empowers; the other operators here get their
// right through grant().
const QString kSuper = QStringLiteral("超级用户");

// Writes past the editor, so none of its checks run. `card` is used for customers only. Their
// discount is stored as 90 to differ from the default of 100, so that a test can tell a kept value
// from a filled-in one.
void addParty(TestDb& t, Kind kind, const QString& code, const QString& unitname, const QString& card = QString())
{
    if (kind == Kind::Supplier)
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"), {code, unitname}));
    else
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, card, card_rate) values (?, ?, ?, '90')"),
                       {code, unitname, card}));
}

// Gives both editors through their common base, so one test body serves both kinds. The form works
// on t.g(), so the returned pointer must be declared after `t`, to be destroyed before it.
std::unique_ptr<TpartnerEditorForm> editorOf(TestDb& t, Kind kind)
{
    if (kind == Kind::Supplier)
        return std::make_unique<TgfdmForm>(t.g());
    return std::make_unique<TxfdmForm>(t.g());
}

// A table name cannot be a bound value, so it is joined into the statement; it comes from
// partner::table, not from typed text.
int rows(TestDb& t, Kind kind) { return t.scalar(QStringLiteral("select count(*) from ") + partner::table(kind)).toInt(); }

// Column and table are set into the text, the code is bound. NULL comes back as an empty string,
// so a column never filled compares equal to QString().
QString column(TestDb& t, Kind kind, const QString& col, const QString& code)
{
    return t.scalar(QStringLiteral("select %1 from %2 where code=?").arg(col, partner::table(kind)), {code}).toString();
}

// `key` is the name the right is looked up under, such as gfdm for the suppliers, and `who` must
// be the name later given to setOperator.
void grant(TestDb& t, const QString& who, const QString& key, const QString& level)
{
    QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', ?, 'x', ?, ?)"),
                   {who, key, level}));
}

// Has to be a macro so that a failure returns from the test and not from a helper.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

}  // namespace

// Tests that touch the database make their own TestDb and set the operator before the form is
// built. Where the rules are common to suppliers and customers, the kind is a column of the data
// table and one body runs for both.
class TestPartnerEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is tried against two stored parties, C00001 (ACME 五金, VIP01) and C00002 (东方贸易,
    // VIP02). `messages` lists the dialogs in their order; an empty list means that the party is
    // stored.
    void checksOfANewParty_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("unitname");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("messages");
        const Kind s = Kind::Supplier, c = Kind::Customer;
        QTest::newRow("supplier") << s << "C00003" << "新公司" << "" << QStringList{};
        QTest::newRow("customer") << c << "C00003" << "新公司" << "VIP03" << QStringList{};
        // Empty boxes are reported together, one dialog after the other, unlike repeats, where the
        // first one found ends the checks.
        QTest::newRow("both empty") << s << "" << "" << "" << QStringList{"代码不能为空", "全称不能为空"};
        QTest::newRow("full name empty") << c << "C00003" << "" << "" << QStringList{"全称不能为空"};
        // Codes are compared without regard to case, so c00001 repeats C00001.
        QTest::newRow("code, other case") << s << "c00001" << "新公司" << "" << QStringList{"代码重复，请输入正确的代码"};
        QTest::newRow("full name, other case") << c << "C00003" << "acme 五金" << "" << QStringList{"全称重复，请输入正确的全称"};
        // Both values are repeats, but only the code is reported: the full name is not looked at
        // once the code has failed.
        QTest::newRow("code and name: the first only") << s << "C00001" << "ACME 五金" << "" << QStringList{"代码重复，请输入正确的代码"};
        // A leading blank has its own message, apart from the one for an empty code.
        QTest::newRow("code begins with a blank") << s << " C9" << "新公司" << "" << QStringList{"代码第一位不能为空"};
        QTest::newRow("name begins with a blank") << c << "C00003" << " 新公司" << "" << QStringList{"名称第一位不能为空"};
        QTest::newRow("card, other case") << c << "C00003" << "新公司" << "vip01" << QStringList{"卡号重复，请输入正确的卡号"};
        // VIP01 is no obstacle here, for the supplier window has no card box to type it into.
        QTest::newRow("supplier has no card") << s << "C00003" << "新公司" << "vip01" << QStringList{};
    }
    void checksOfANewParty()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, code);
        QFETCH(QString, unitname);
        QFETCH(QString, card);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        addParty(t, kind, QStringLiteral("C00001"), QStringLiteral("ACME 五金"), QStringLiteral("VIP01"));
        addParty(t, kind, QStringLiteral("C00002"), QStringLiteral("东方贸易"), QStringLiteral("VIP02"));
        t.g().setOperator(kSuper);
        auto f = editorOf(t, kind);
        f->FormActivate();
        f->addBitBtnClick();
        // The code proposed is one above the highest stored, C00002. It is then typed over with
        // the code of the row.
        QCOMPARE(f->edit(QStringLiteral("code"))->text(), QStringLiteral("C00003"));
        f->typeInto(QStringLiteral("code"), code);
        f->typeInto(QStringLiteral("unitname"), unitname);
        // edit() gives null for a box the window does not have, as with the supplier's card, and
        // typing into it must be skipped.
        if (f->edit(QStringLiteral("card")))
            f->typeInto(QStringLiteral("card"), card);
        // Queued in the order the save has to show them, before the click that brings them up.
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f->okBitBtnClick();
        DIALOGS_MET(t);
        // The two stored above, and the new one only if no check objected.
        QCOMPARE(rows(t, kind), messages.isEmpty() ? 3 : 2);
        if (messages.isEmpty()) {
            // The new party is shown, code and full name read-only.
            QCOMPARE(f->editor().currentKey(), code);
            QVERIFY(f->edit(QStringLiteral("code"))->isReadOnly());
            QVERIFY(f->edit(QStringLiteral("unitname"))->isReadOnly());
            QCOMPARE(f->all_numLabel->text(), partner::countCaption(kind) + QStringLiteral("3"));
        } else {
            // Nothing stored; the boxes keep what was typed.
            QVERIFY(f->editor().adding());
            QCOMPARE(f->edit(QStringLiteral("unitname"))->text(), unitname);
        }
    }

    // With no party stored the window opens ready for a new one: a code is proposed without a
    // press of the add button.
    void firstUseOfAnEmptyTable_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("suppliers") << Kind::Supplier;
        QTest::newRow("customers") << Kind::Customer;
    }
    void firstUseOfAnEmptyTable()
    {
        QFETCH(Kind, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        auto f = editorOf(t, kind);
        f->FormActivate();
        QCOMPARE(f->edit(QStringLiteral("code"))->text(), QStringLiteral("C00001"));
        QCOMPARE(f->all_numLabel->text(), partner::countCaption(kind) + QStringLiteral("0"));
        f->typeInto(QStringLiteral("unitname"), QStringLiteral("华兴五金"));
        // The short form is filled while the full name is typed, from the first letters of the
        // pinyin: 华 H, 兴 X, 五 W, 金 J.
        QCOMPARE(f->edit(QStringLiteral("short"))->text(), QStringLiteral("HXWJ"));
        f->okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(column(t, kind, QStringLiteral("unitname"), QStringLiteral("C00001")), QStringLiteral("华兴五金"));
        QCOMPARE(column(t, kind, QStringLiteral("short"), QStringLiteral("C00001")), QStringLiteral("HXWJ"));
        if (kind == Kind::Customer)  // the discount box held its default
            QCOMPARE(column(t, kind, QStringLiteral("card_rate"), QStringLiteral("C00001")), QStringLiteral("100"));
        // The party just stored is counted in, so the next proposal goes on from C00001 to C00002.
        f->addBitBtnClick();
        QCOMPARE(f->edit(QStringLiteral("code"))->text(), QStringLiteral("C00002"));
    }

    // Guards the change from adding to editing: the key a save writes to must be the new party's,
    // not that of the party shown before it.
    void aNewPartyIsNeverStoredOverAnother()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addParty(t, Kind::Supplier, QStringLiteral("C00001"), QStringLiteral("甲"));
        addParty(t, Kind::Supplier, QStringLiteral("C00002"), QStringLiteral("乙"));
        t.g().setOperator(kSuper);
        TgfdmForm f(t.g());
        f.FormActivate();
        // Shows C00002 before the add, so a save that still held the old key would overwrite 乙.
        f.lastBitBtnClick();
        f.addBitBtnClick();
        f.typeInto(QStringLiteral("unitname"), QStringLiteral("丙"));
        f.okBitBtnClick();
        // After the save the editor stands on the new party, and this key is what the second save
        // goes by.
        QCOMPARE(f.editor().currentKey(), QStringLiteral("C00003"));
        // A second "存盘" stores the new party again, never another one.
        f.typeInto(QStringLiteral("name"), QStringLiteral("王五"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // Still three rows after the second save: it updated C00003 and inserted no fourth.
        QCOMPARE(rows(t, Kind::Supplier), 3);
        QCOMPARE(column(t, Kind::Supplier, QStringLiteral("name"), QStringLiteral("C00003")), QStringLiteral("王五"));
        QCOMPARE(column(t, Kind::Supplier, QStringLiteral("unitname"), QStringLiteral("C00002")), QStringLiteral("乙"));
        // addParty leaves the contact name unset, so any text here would have come from a save
        // gone to the wrong row.
        QCOMPARE(column(t, Kind::Supplier, QStringLiteral("name"), QStringLiteral("C00002")), QString());
    }

    // The repeat checks must leave out the party being saved, or no stored party could be saved
    // again, while still finding the values of the others.
    void aStoredPartyIsSavedAgain()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addParty(t, Kind::Customer, QStringLiteral("C00001"), QStringLiteral("甲"), QStringLiteral("VIP01"));
        addParty(t, Kind::Customer, QStringLiteral("C00002"), QStringLiteral("乙"), QStringLiteral("VIP02"));
        t.g().setOperator(kSuper);
        TxfdmForm f(t.g());
        f.FormActivate();
        // The stored 90 is shown as it is; the default of 100 is not put over it.
        QCOMPARE(f.edit(QStringLiteral("card_rate"))->text(), QStringLiteral("90"));
        // Its own code, full name and card are no repeats.
        f.typeInto(QStringLiteral("name"), QStringLiteral("张三"));
        // A discount that is no number raises no message: it is stored as 100, the full price, and
        // the former 90 is not kept.
        f.typeInto(QStringLiteral("card_rate"), QStringLiteral("abc"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(column(t, Kind::Customer, QStringLiteral("name"), QStringLiteral("C00001")), QStringLiteral("张三"));
        QCOMPARE(column(t, Kind::Customer, QStringLiteral("card_rate"), QStringLiteral("C00001")), QStringLiteral("100"));
        // Another customer's card is refused for a stored customer as well.
        f.typeInto(QStringLiteral("card"), QStringLiteral("vip02"));
        // vip02 repeats the VIP02 of C00002, the comparison again ignoring case.
        t.dialogs().expect(QStringLiteral("卡号重复，请输入正确的卡号"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // The refused save leaves the stored card as it was, although the box shows another.
        QCOMPARE(column(t, Kind::Customer, QStringLiteral("card"), QStringLiteral("C00001")), QStringLiteral("VIP01"));
    }

    // `deleted` is the outcome expected for C00002, the middle one of three parties, so there is
    // always a neighbour to move to.
    void deleting_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("billTable");  // a bill naming C00002; empty: none
        QTest::addColumn<bool>("esc");           // Esc instead of "删除"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        const Kind s = Kind::Supplier, c = Kind::Customer;
        QTest::newRow("cancelled") << s << "" << false << int(plat::Cancel) << false;
        QTest::newRow("deleted") << s << "" << false << int(plat::Ok) << true;
        QTest::newRow("Esc, cancelled") << c << "" << true << int(plat::Cancel) << false;
        QTest::newRow("Esc, deleted") << c << "" << true << int(plat::Ok) << true;
        // One case for each table the guard looks at, read from partner::usedBy. A table added
        // there is tested without a change here.
        for (const auto& [t, column] : partner::usedBy(s))
            QTest::addRow("supplier on %s", qPrintable(t)) << s << t << false << int(plat::Ok) << false;
        for (const auto& [t, column] : partner::usedBy(c))
            QTest::addRow("customer on %s", qPrintable(t)) << c << t << false << int(plat::Ok) << false;
    }
    void deleting()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, billTable);
        QFETCH(bool, esc);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& code : {QStringLiteral("C00001"), QStringLiteral("C00002"), QStringLiteral("C00003")})
            addParty(t, kind, code, QStringLiteral("单位") + code);
        // In a bill the column that names the party is called like the party's own table, gfdm or
        // xfdm, so partner::table serves as the column name.
        if (!billTable.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, %2) values ('B1', 'C00002')").arg(billTable, partner::table(kind))));
        t.g().setOperator(kSuper);
        auto f = editorOf(t, kind);
        f->FormActivate();
        f->nextBitBtnClick();
        // The party the bill names is the one shown; the delete works on the party shown, so the
        // step above decides what is tested.
        QCOMPARE(f->editor().currentKey(), QStringLiteral("C00002"));
        // A party a bill names offers no "删除".
        QCOMPARE(f->deleteBitBtn->isEnabled(), billTable.isEmpty());
        // The question is expected for a guarded party as well. The handler, called past its
        // disabled button, asks first and refuses only after the Ok.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Button(answer), QStringLiteral("操作提示"));
        if (!billTable.isEmpty())
            t.dialogs().expect(QStringLiteral("该代码已经使用过，不能删除"));
        // Esc has to reach the same delete with the same question, so it must not simply close the
        // window.
        if (esc)
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else
            f->deleteBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(rows(t, kind), deleted ? 2 : 3);
        // The next party takes the deleted one's place.
        QCOMPARE(f->editor().currentKey(), deleted ? QStringLiteral("C00003") : QStringLiteral("C00002"));
        QCOMPARE(f->all_numLabel->text(), partner::countCaption(kind) + QString::number(deleted ? 2 : 3));
    }

    // `changes` covers adding, storing, deleting and importing; `searches` covers opening the
    // search window. The two ordinary rights are opposites in these.
    void rights_data()
    {
        QTest::addColumn<QString>("level");  // empty: the superuser
        QTest::addColumn<bool>("changes");
        QTest::addColumn<bool>("searches");
        QTest::newRow("superuser") << "" << true << true;
        QTest::newRow("录入") << "录入" << true << false;
        QTest::newRow("查询") << "查询" << false << true;
    }
    void rights()
    {
        QFETCH(QString, level);
        QFETCH(bool, changes);
        QFETCH(bool, searches);
        TestDb t;
        TESTDB_VERIFY(t);
        addParty(t, Kind::Supplier, QStringLiteral("C00001"), QStringLiteral("甲"));
        const QString who = level.isEmpty() ? kSuper : QStringLiteral("李四");
        // The superuser gets no row at all, which shows that his rights do not come from the
        // table.
        if (!level.isEmpty())
            grant(t, who, QStringLiteral("gfdm"), level);
        t.g().setOperator(who);
        int searched = 0;
        // Takes the place of the search window and counts how often it is opened; the comma
        // expression counts first and then returns 0.
        plat::FormStandIn search(QStringLiteral("Tgfdm_cxForm"), [&](const QVariantMap&) { return ++searched, 0; });
        TgfdmForm f(t.g());
        f.FormActivate();
        for (QPushButton* b : {f.addBitBtn, f.okBitBtn, f.deleteBitBtn, f.in_dataBitBtn})
            QCOMPARE(b->isEnabled(), changes);
        // Exporting and stepping change nothing, so they stay open under each of the three rights.
        QVERIFY(f.out_dataBitBtn->isEnabled());
        QVERIFY(f.nextBitBtn->isEnabled());
        // The refusal shows as this message and as the count staying at 0, so the search window
        // was not opened at all.
        if (!searches)
            t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        f.seek_cxBitBtnClick();
        QCOMPARE(searched, searches ? 1 : 0);
        // The handlers refuse as the buttons do.
        f.addBitBtnClick();
        // With a party stored the window opens on it, so adding() is true here only if the add
        // handler went through.
        QCOMPARE(f.editor().adding(), changes);
        DIALOGS_MET(t);
    }

    // A save whose session ended under it, by another workstation's
    // restore or by a lost connection, through the window: the one message
    // says so and that nothing was stored; nothing reached the table and
    // what was typed stays on screen.
    void aSaveCutByTheServerIsNotStored_data()
    {
        // Both kinds with both causes, four rows, for the message names the cause and the table
        // differs by kind.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("restored");  // else lost
        QTest::newRow("supplier, restored elsewhere") << Kind::Supplier << true;
        QTest::newRow("supplier, connection lost") << Kind::Supplier << false;
        QTest::newRow("customer, restored elsewhere") << Kind::Customer << true;
        QTest::newRow("customer, connection lost") << Kind::Customer << false;
    }
    void aSaveCutByTheServerIsNotStored()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, restored);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        addParty(t, kind, QStringLiteral("C00001"), QStringLiteral("甲"));
        t.g().setOperator(kSuper);
        // A session of its own, opened while the first still works: it ends the form's session and
        // later reads the table when that one is gone.
        std::unique_ptr<plat::Db> other = t.secondConnection();
        QVERIFY(other);
        // Here the message boxes are really shown, unlike the expected dialogs of the other tests;
        // `boxes` answers them and keeps their texts.
        RealMessageBoxes real;
        EveryBoxAnswered boxes;
        auto f = editorOf(t, kind);
        f->show();
        // Typed keys go to the window that has the focus, so the test waits until this one is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(f.get(), testwait::limitMs()));
        QTest::mouseClick(f->addBitBtn, Qt::LeftButton);
        QCOMPARE(f->edit(QStringLiteral("code"))->text(), QStringLiteral("C00002"));
        // Typed before the session is cut, so there is something on screen that the failed save
        // could lose.
        typeOverByKeys(f->edit(QStringLiteral("unitname")), QStringLiteral("Acme"));
        // Either way the session ends between typing and saving, so the save is the first to meet
        // the dead connection. The fence lives only inside its block and is gone again before the
        // click.
        if (restored) {
            // What a restore does first: every other session on the database ends.
            plat::RestoreFence fence(*other);
            QVERIFY2(fence.ok(), qPrintable(fence.error()));
        } else {
            // The second argument makes the server wait up to 5000 ms for the session to be gone;
            // without it the save could still get through on a session about to end.
            QVERIFY(other->exec(QStringLiteral("select pg_terminate_backend(?::integer, 5000)"), {backendPid(t.db())}));
        }
        QTest::mouseClick(f->okBitBtn, Qt::LeftButton);
        QVERIFY(boxes.waitFor(1));
        // The cause, ended by a restore or lost, followed by the statement that nothing was
        // stored.
        const QString expected = (restored ? plat::restoredText() : plat::lostText()) + QStringLiteral(",数据未存盘");
        // The whole list is compared, so a second box about the same failure would be caught.
        QCOMPARE(boxes.texts(), QStringList{expected});
        // The editor is still adding: the party counts as new, and a later save would insert it
        // and not update a row that does not exist.
        QVERIFY(f->editor().adding());
        QCOMPARE(f->edit(QStringLiteral("unitname"))->text(), QStringLiteral("Acme"));
        QVariant stored;
        // Asked through the second session, since the form's own is dead. The one row is the party
        // stored at the start.
        QVERIFY(other->scalar(QStringLiteral("select count(*) from %1").arg(partner::table(kind)), {}, &stored));
        QCOMPARE(stored.toInt(), 1);
    }

    // Entering the box reads the regions again. Refilling a combo box can change its current text,
    // and the next save would then store another region.
    void enteringTheRegionBoxKeepsItsText()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // 华东 is put in as the second region, so a box falling back to its first entry would show
        // the difference.
        QVERIFY(t.exec(QStringLiteral("insert into region (region) values ('华北'), ('华东')")));
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname, region) values ('C00001', '甲', '华东')")));
        t.g().setOperator(kSuper);
        TgfdmForm f(t.g());
        f.FormActivate();
        QComboBox* box = f.combo(QStringLiteral("region"));
        QVERIFY(box);
        // Entered three times, by focus events sent straight to the box, so that a list growing
        // with each entry would show in the count.
        for (int i = 0; i < 3; ++i) {
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(box, &in);
        }
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), QStringLiteral("华东"));
        // Saved without touching the box: the region in the table, not only the text on screen,
        // must be the old one.
        f.okBitBtnClick();
        QCOMPARE(column(t, Kind::Supplier, QStringLiteral("region"), QStringLiteral("C00001")), QStringLiteral("华东"));
    }

    // The numbers of columns are written out to pin the file format: a column added or dropped
    // makes the test fail until the number is changed on purpose.
    void csvRoundTrip_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("values");
        QTest::newRow("suppliers") << Kind::Supplier << 19;
        QTest::newRow("customers") << Kind::Customer << 21;
    }
    void csvRoundTrip()
    {
        QFETCH(Kind, kind);
        QFETCH(int, values);
        TestDb t;
        TESTDB_VERIFY(t);
        const QStringList& columns = partner::csvColumns(kind);
        QCOMPARE(columns.size(), values);
        // Every column filled; a remark with a comma and quotes, an address
        // with a line break.
        for (int i = 1; i <= 3; ++i) {
            // The statement is built from the column list, one mark and one value for each, so the
            // values must be added in the order of `columns`.
            QStringList marks;
            QVariantList binds;
            for (const QString& c : columns) {
                marks << QStringLiteral("?");
                // The special values come first; the rest hold their column's name and row number,
                // as unitname值2, so a mix-up of columns or rows shows. The discounts 81 to 83 have
                // to be numbers, as the import replaces other text with 100.
                if (c == QLatin1String("code"))
                    binds << QStringLiteral("C0000%1").arg(i);
                else if (c == QLatin1String("remark"))
                    binds << QStringLiteral("备注,第\"%1\"条").arg(i);
                else if (c == QLatin1String("address"))
                    binds << QStringLiteral("一路%1号\r\n二楼").arg(i);
                else if (c == QLatin1String("card_rate"))
                    binds << QStringLiteral("8%1").arg(i);
                else
                    binds << QStringLiteral("%1值%2").arg(c).arg(i);
            }
            QVERIFY(t.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(partner::table(kind), columns.join(u','), marks.join(u',')),
                           binds));
        }
        // The exported columns of the whole table as text. The order by code is needed for the
        // states before and after to be compared row by row.
        const auto snapshot = [&] {
            QList<QStringList> all;
            QList<QSqlRecord> records;
            t.db().select(QStringLiteral("select %1 from %2 order by code").arg(columns.join(u','), partner::table(kind)), {}, &records);
            for (const QSqlRecord& r : records) {
                QStringList row;
                for (int c = 0; c < r.count(); ++c)
                    row << r.value(c).toString();
                all << row;
            }
            return all;
        };
        const QList<QStringList> before = snapshot();
        t.g().setOperator(kSuper);
        auto f = editorOf(t, kind);
        f->FormActivate();

        const QString path = t.dir() + QStringLiteral("/parties.csv");
        t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
        f->out_dataBitBtnClick();
        DIALOGS_MET(t);
        plat::CsvTable file;
        QVERIFY(plat::readCsv(path, &file));
        // The header holds the Chinese captions, not the column names, and the import tells a
        // fitting file by it.
        QCOMPARE(file.header, partner::csvCaptions(kind));
        QCOMPARE(file.rows.size(), 3);
        // The comma, quotes and line break inside the values must not have split a row.
        for (const QStringList& row : file.rows)
            QCOMPARE(row.size(), values);
        // Kept to show at the end that the import did not write to its file.
        const QByteArray bytes = [&] { QFile in(path); in.open(QIODevice::ReadOnly); return in.readAll(); }();

        QVERIFY(t.exec(QStringLiteral("delete from ") + partner::table(kind)));
        // A stored party under another code but with the second row's full name makes exactly that
        // row a repeat.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, unitname) values ('C00009', %2)")
                           .arg(partner::table(kind), QStringLiteral("'unitname值2'"))));  // the second line's full name
        // The row left out is named by its first line and code, with why.
        t.dialogs()
            .expectOpenFile(path)
            .expect(QStringLiteral("以下各行没有导入：\n第4行（C00002）：全称重复，请输入正确的全称"))
            .expect(QStringLiteral("数据导入完毕：导入2条，跳过1条"));
        f->in_dataBitBtnClick();
        DIALOGS_MET(t);
        // Two imported and C00009, which was there before.
        QCOMPARE(f->all_numLabel->text(), partner::countCaption(kind) + QStringLiteral("3"));
        // Taken out before the comparison, as it did not come from the file.
        QVERIFY(t.exec(QStringLiteral("delete from %1 where code='C00009'").arg(partner::table(kind))));
        QList<QStringList> expected = before;
        // Index 1 is C00002, the row left out; the other two must come back with each column as it
        // was.
        expected.removeAt(1);
        QCOMPARE(snapshot(), expected);
        // These supplier columns are not in the file. The import stores them as empty text: a NULL
        // would not equal '' and would not be counted.
        if (kind == Kind::Supplier)
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from gfdm where hc_tel='' and hc_address='' and hc_unitname=''")).toInt(), 2);
        // The file is read where it is: unchanged, no copy beside it.
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
        QCOMPARE(QDir(t.dir()).entryList({QStringLiteral("parties.*")}, QDir::Files), QStringList{QStringLiteral("parties.csv")});
    }

    // A damaged file stores no party of its damaged row, suppliers and
    // customers alike.
    void aDamagedFileStoresNothingWrong_data()
    {
        // The supplier's 19 values; a customer's file has two more captions,
        // put in for each kind below.
        const auto party = [](const char* code, const char* name) {
            // Nineteen empty values, then code and full name in the first two places. The tail of
            // 17 empty values is what the customer file is made from below.
            QStringList v(19);
            v[0] = QString::fromUtf8(code);
            v[1] = QString::fromUtf8(name);
            return v;
        };
        // Fills the table with the damaged versions of these three rows, along with the row to be
        // refused and the codes to be kept.
        csvtest::damagedCsvData(partner::csvCaptions(Kind::Supplier),
                                {party("C00001", "甲公司"), party("C00002", "乙贸易公司"), party("C00003", "丙公司")});
    }
    void aDamagedFileStoresNothingWrong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        QFETCH(QStringList, kept);
        // A new database for each kind, made inside the loop, so that what one import stored
        // cannot hide what the other did.
        for (const Kind kind : {Kind::Supplier, Kind::Customer}) {
            TestDb t;
            TESTDB_VERIFY(t);
            // The same file for customers: their captions, two empty values more
            // at the end of each row.
            QByteArray file = bytes;
            if (kind == Kind::Customer) {
                const QString from = partner::csvCaptions(Kind::Supplier).join(u',');
                const QString to = partner::csvCaptions(Kind::Customer).join(u',');
                // The header is replaced both as UTF-8 and as GBK, for the file may be in either;
                // the replacement that does not fit finds nothing to change.
                file.replace(from.toUtf8(), to.toUtf8()).replace(csvtest::gbkBytes(from), csvtest::gbkBytes(to));
                // After code and name a supplier row of 19 values ends in 17 commas; with 21
                // values a customer row ends in 19. Counting the commas works because the
                // remaining values are empty.
                file.replace(QByteArray(17, ',') + "\r\n", QByteArray(19, ',') + "\r\n");
            }
            t.g().setOperator(kSuper);
            const std::unique_ptr<TpartnerEditorForm> f = editorOf(t, kind);
            f->FormActivate();
            const QString done = QStringLiteral("数据导入完毕：导入%1条，跳过1条").arg(kept.size());
            // importDamaged runs the import through the handler passed in and returns what went
            // wrong, empty if nothing did.
            const QString problem =
                csvtest::importDamaged(t.dir(), t.dialogs(), file, refusedAt, {done}, [&](const QString&) { f->in_dataBitBtnClick(); });
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QList<QSqlRecord> stored;
            QVERIFY(t.db().select(QStringLiteral("select code, unitname from %1 order by code").arg(partner::table(kind)), {}, &stored));
            QStringList codes;
            for (const QSqlRecord& r : stored) {
                codes << r.value(0).toString();
                // U+FFFD is what a decoder puts for bytes it cannot read; in a stored name it
                // would mean that damaged text got in.
                QVERIFY(!r.value(1).toString().contains(QChar::ReplacementCharacter));
            }
            // The refused row is missing and the undamaged ones are there, in the order of their
            // codes.
            QCOMPARE(codes, kept);
        }
    }

    // `messages` come after the file dialog in this order, and `stored` is the number of suppliers
    // afterwards; the table starts empty.
    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("stored");
        const QByteArray header = partner::csvCaptions(Kind::Supplier).join(u',').toUtf8();
        QTest::newRow("another file's header") << QByteArray("代码,名称\r\nC1,甲\r\n") << QStringList{"你导入的文件的格式不正确"} << 0;
        // The first 18 of the 19 captions: a header that is right as far as it goes is still
        // refused.
        QTest::newRow("header with a column left out")
            << partner::csvCaptions(Kind::Supplier).mid(0, 18).join(u',').toUtf8() + "\r\n" << QStringList{"你导入的文件的格式不正确"} << 0;
        // A header without rows is a valid file, so the import reports zero instead of an error.
        QTest::newRow("header alone") << header + "\r\n" << QStringList{"数据导入完毕：导入0条，跳过0条"} << 0;
        // Rows of the header's 19 values.
        const auto row = [](const QByteArray& values) { return values + QByteArray(18 - values.count(','), ',') + "\r\n"; };
        QTest::newRow("no code, no name, too many values, repeated code")
            << header + "\r\n" + row(",甲") + row("C1,") + row("C2,乙").replace("\r\n", ",多\r\n") + row("C3,丙") + row("c3,丁")
            << QStringList{"以下各行的数据个数与标题行不同，文件可能已损坏，没有导入：第4行\n"
                           "以下各行没有导入：\n第2行：代码不能为空\n第3行（C1）：全称不能为空\n第6行（c3）：代码重复，请输入正确的代码",
                           "数据导入完毕：导入1条，跳过4条"}
            << 1;
        // A row is checked against the rows before it in the same file as well: C1 takes the name
        // 甲, C2 is refused for it, and C3 still goes in.
        QTest::newRow("a full name repeated within the file")
            << header + "\r\n" + row("C1,甲") + row("C2,甲") + row("C3,乙")
            << QStringList{"以下各行没有导入：\n第3行（C2）：全称重复，请输入正确的全称", "数据导入完毕：导入2条，跳过1条"} << 2;
    }
    void importRefusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        QFETCH(int, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString path = t.dir() + QStringLiteral("/in.csv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        // Closed before the import, so that the bytes are on disk when the form reads them.
        out.close();
        t.g().setOperator(kSuper);
        TgfdmForm f(t.g());
        f.FormActivate();
        t.dialogs().expectOpenFile(path);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(rows(t, Kind::Supplier), stored);
        // A cancelled dialog shows nothing.
        t.dialogs().expectOpenFile(QString());
        // The empty path stands for the cancelled dialog; no message is queued this time, so the
        // import has to end quietly.
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
    }

    // 客户资料's 导入数据 and 导出数据 through the window: a row holding
    // U+0000 (no database stores it) is left out and named, the others go
    // in; a file that cannot be read, or a folder chosen to read or write,
    // is named with the cause in Chinese.
    void customerFilesThroughTheWindow_data()
    {
        QTest::addColumn<QString>("button");  // "import", "export"
        // The marks stand for paths that are known only once the test has its working folder; the
        // test replaces them here and in the messages.
        QTest::addColumn<QString>("chosen");  // the file chosen: "<work>" the working folder, "<dir>" a folder in it
        QTest::addColumn<QByteArray>("content");  // written there first, when not empty
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");  // the customers' codes after it
        const QStringList& captions = partner::csvCaptions(Kind::Customer);
        const auto row = [&](const QByteArray& code, const QByteArray& name) {
            // One empty value for each caption, so the rows have the same number of values as the
            // header.
            QList<QByteArray> values(captions.size());
            values[0] = code;
            values[1] = name;
            return values.join(',') + "\r\n";
        };
        const QByteArray file = captions.join(u',').toUtf8() + "\r\n" + row("C1", "甲公司") + row("C2", QByteArray("乙") + '\0' + "公司") +
                                row("C3", "丙公司");
        QTest::newRow("a row holding U+0000")
            << "import" << QStringLiteral("<work>/customers.csv") << file
            << QStringList{QStringLiteral("以下各行没有导入：\n第3行（C2）：客户名称中有空字符(U+0000),数据库不能保存"),
                           QStringLiteral("数据导入完毕：导入2条，跳过1条")}
            << QStringList{QStringLiteral("C0"), QStringLiteral("C1"), QStringLiteral("C3")};
        // Nothing is written when `content` is empty, so the file does not exist when the import
        // opens it.
        QTest::newRow("a file that is not there")
            << "import" << QStringLiteral("<work>/missing.csv") << QByteArray()
            << QStringList{QStringLiteral("文件读写出错: 不能读取文件 <work>/missing.csv: 文件不存在")}
            << QStringList{QStringLiteral("C0")};
        QTest::newRow("a folder to read") << "import" << QStringLiteral("<dir>") << QByteArray()
                                          << QStringList{QStringLiteral("文件读写出错: 不能读取文件 <dir>: 这是一个文件夹")}
                                          << QStringList{QStringLiteral("C0")};
        QTest::newRow("a folder to write") << "export" << QStringLiteral("<dir>") << QByteArray()
                                           << QStringList{QStringLiteral("文件读写出错: 不能写入文件 <dir>: 这是一个文件夹")}
                                           << QStringList{QStringLiteral("C0")};
    }
    void customerFilesThroughTheWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        // A customer from before the import: after a failed one C0 must still be there, which an
        // empty table could not show.
        addParty(t, Kind::Customer, QStringLiteral("C0"), QStringLiteral("老客户"));
        // A folder named as a CSV file, for the cases that choose one.
        const QString dir = QDir::toNativeSeparators(t.dir() + QStringLiteral("/chosen.csv"));
        QVERIFY(QDir().mkpath(dir));
        // In the system's own separators, since the messages are compared as whole texts with the
        // path in them.
        const QString work = QDir::toNativeSeparators(t.dir());
        chosen.replace(QStringLiteral("<dir>"), dir).replace(QStringLiteral("<work>"), work);
        for (QString& m : messages)
            m.replace(QStringLiteral("<dir>"), dir).replace(QStringLiteral("<work>"), work);
        if (!content.isEmpty()) {
            QFile out(chosen);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The size is compared because the content may hold a zero byte, and the bytes behind
            // it have to reach the file too.
            QCOMPARE(out.write(content), content.size());
        }
        t.g().setOperator(kSuper);
        TxfdmForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        if (button == u"import")
            t.dialogs().expectOpenFile(chosen);
        else
            t.dialogs().expectSaveFile(chosen);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QTest::mouseClick(button == u"import" ? f.in_dataBitBtn : f.out_dataBitBtn, Qt::LeftButton);
        DIALOGS_MET(t);
        // The exact list of texts: nothing was shown beyond the messages expected.
        QCOMPARE(t.dialogs().shownTexts(), messages);
        QList<QSqlRecord> records;
        QVERIFY(t.db().select(QStringLiteral("select code, unitname from xfdm order by code"), {}, &records));
        QStringList codes;
        for (const QSqlRecord& r : records) {
            codes << r.value(0).toString();
            // No stored name may contain the zero character, whatever code it is stored under.
            QVERIFY(!r.value(1).toString().contains(QChar(0)));
        }
        QCOMPARE(codes, stored);
        QVERIFY(QFileInfo(dir).isDir());
        // The chosen folder is still a folder and nothing was put into it, by the export in
        // particular.
        QVERIFY(QDir(dir).isEmpty());
    }

    // A customer's discount out of range leaves its row out; one that is no
    // number is stored as the full price.
    void aDiscountOutOfRangeIsLeftOut()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const QStringList& captions = partner::csvCaptions(Kind::Customer);
        // Looked up by name, so the test holds if the order of the columns changes. The check
        // below catches the -1 of a missing column and index 0, where the code goes.
        const int rate = partner::csvColumns(Kind::Customer).indexOf(QStringLiteral("card_rate"));
        QVERIFY(rate > 0);
        QByteArray content = captions.join(u',').toUtf8() + "\r\n";
        const QList<QPair<QByteArray, QByteArray>> parties = {
            {"C1", "85"}, {"C2", "1e400"}, {"C3", "abc"}, {"C4", "100000000000"}, {"C5", "99999999999.999"}};
        for (const auto& [code, value] : parties) {
            QList<QByteArray> values(captions.size());
            values[0] = code;
            values[1] = "名" + code;
            values[rate] = value;
            content += values.join(',') + "\r\n";
        }
        const QString path = t.dir() + QStringLiteral("/customers.csv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        t.g().setOperator(kSuper);
        auto f = editorOf(t, Kind::Customer);
        f->FormActivate();
        t.dialogs()
            .expectOpenFile(path)
            .expect(QStringLiteral("以下各行没有导入：\n第3行（C2）：数值超出范围\n第5行（C4）：数值超出范围"))
            .expect(QStringLiteral("数据导入完毕：导入3条，跳过2条"));
        // Out of range and not a number are told apart: the first leaves out the whole customer,
        // the second costs only the discount.
        f->in_dataBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(rows(t, Kind::Customer), 3);
        QCOMPARE(column(t, Kind::Customer, QStringLiteral("card_rate"), QStringLiteral("C1")), QStringLiteral("85"));
        QCOMPARE(column(t, Kind::Customer, QStringLiteral("card_rate"), QStringLiteral("C3")), QStringLiteral("100"));
        // Compared as a number, so the written form in which the column keeps it does not matter.
        QCOMPARE(column(t, Kind::Customer, QStringLiteral("card_rate"), QStringLiteral("C5")).toDouble(), 99999999999.999);
    }

    // Checks in two directions: what the guard lists must exist in the schema, and what the schema
    // holds must be listed. A new bill table with a party column fails here until it is added to
    // partner::usedBy.
    void theGuardCoversEveryBillThatNamesAParty()
    {
        // Every stored table with a party column, but the workstation row,
        // is a bill the delete guard looks at.
        QSet<QString> guarded;
        for (Kind kind : {Kind::Supplier, Kind::Customer})
            for (const auto& [t, column] : partner::usedBy(kind)) {
                // The table is tested for null before its column is looked up; a misspelt name in
                // the guard list ends the test here with that name.
                const schema::Table* table = schema::find(t);
                QVERIFY2(table && schema::findColumn(*table, column), qPrintable(t));
                // Stored as spelt in usedBy, while the lookup below is in lower case, so the names
                // listed there have to be in lower case.
                guarded.insert(t + u'.' + column);
            }
        for (const schema::Table& t : schema::tables()) {
            // Templates hold no bills of their own, and userunit is the workstation row; a party
            // named there does not block a delete.
            if (t.isTemplate || t.name.compare(QStringLiteral("userunit"), Qt::CaseInsensitive) == 0)
                continue;
            // A party column is known by its name alone, gfdm or xfdm in any case; a bill that
            // named its party otherwise would not be found by this loop.
            for (const schema::Column& c : t.columns)
                if (c.name.compare(QStringLiteral("gfdm"), Qt::CaseInsensitive) == 0 ||
                    c.name.compare(QStringLiteral("xfdm"), Qt::CaseInsensitive) == 0)
                    QVERIFY2(guarded.contains(t.name.toLower() + u'.' + c.name.toLower()), qPrintable(t.name));
        }
    }
};

QTEST_MAIN(TestPartnerEditor)
#include "tst_partner_editor.moc"
