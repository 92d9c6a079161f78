// The supplier and customer search forms, quick-add dialogs and pickers,
// through their handlers and, for the pickers, as a caller meets them:
// shown through the registry of forms and answered through code.txt.
#include "masterdata/partner.h"
#include "masterdata/picker.h"
#include "masterdata/ui/cgfdm_add.h"
#include "masterdata/ui/cgfdm_cx.h"
#include "masterdata/ui/cpartner_forms.h"
#include "masterdata/ui/cpartner_sel.h"
#include "masterdata/ui/cxfdm_add.h"
#include "masterdata/ui/cxfdm_cx.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

using partner::Kind;
// Drives the supplier and customer forms by calling their handlers, then checks the boxes, the
// stored rows and the hand-back. A slot for a single form builds a database, sets the operator,
// makes the form on it and calls FormActivate before it types. An expected message is queued ahead
// of the click that raises it and checked afterwards. The picker slot goes through plat::forms()
// instead: runDialog stands in for the modal loop and g_operator plays the user, both in the
// picker and in the quick-add opened from it. Kind is declared to the meta-type system so that it
// can be a test data column.
Q_DECLARE_METATYPE(partner::Kind)

namespace {

// Saves and adds with no row in empowers. A test about rights must set another operator, as
// theQueryRightOnlyBrowses does.
const QString kSuper = QStringLiteral("超级用户");

// A macro and not a function, because QVERIFY2 has to return from the test slot itself and report
// the line where the check stands.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// Keeps the order of the rows, so comparing the result checks the sorting as well as the hits.
QStringList codesOf(const QList<QSqlRecord>& rows)
{
    QStringList codes;
    for (const QSqlRecord& r : rows)
        codes << r.value(QStringLiteral("code")).toString();
    return codes;
}

// What the operator does in a dialog the test shows.
std::function<void(QDialog*)> g_operator;

// Runs the whole dialog without an event loop: show, let g_operator act, return the dialog's
// result. g_operator must be set first, since calling an empty std::function throws. It is entered
// a second time when the picker's handler opens the quick-add, so it keeps no state of its own.
int runDialog(QDialog* dialog)
{
    dialog->show();
    g_operator(dialog);
    // A handler that finishes the dialog also hides it. Still visible means no handler closed it,
    // and -2 can't be mistaken for QDialog's 0 (rejected) or 1 (accepted).
    if (dialog->isVisible()) {
        dialog->hide();
        return -2;  // still open
    }
    return dialog->result();
}

// A trigger that refuses every new row of the table.
bool refuseInserts(TestDb& t, const QString& table)
{
    // The two backends need different SQL: SQLite takes the refusal inside the trigger body, while
    // PostgreSQL wants a trigger function.
    if (TestDb::backend() == plat::Backend::Sqlite)
        return t.exec(QStringLiteral("create trigger refuse before insert on %1 begin select raise(abort, 'refused'); end").arg(table));
    // The function comes first because the trigger names it; if creating it fails, && skips the
    // trigger and the caller gets false.
    return t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$")) &&
           t.exec(QStringLiteral("create trigger refuse before insert on %1 for each row execute function refuse()").arg(table));
}

}  // namespace

// QtTest runs a slot once for each row of the slot with the same name plus _data. A fresh TestDb
// in each run keeps rows saved by one case out of the next.
class TestPartnerForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row, even when a failed check left the slot early, so a runner set by
    // picker() can't reach a later test.
    void cleanup() { plat::setModalRunner(nullptr); }

    // ---- search forms ----------------------------------------------------------------

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("contact") << "张三" << QStringList{"C00001"} << QStringList{};
        QTest::newRow("address") << "上海路" << QStringList{"C00001"} << QStringList{};
        // The typed text may sit anywhere in a column and in either case: c0000 is part of all six
        // codes, which come back in code order.
        QTest::newRow("code, any case") << "c0000" << QStringList{"C00001", "C00002", "C00003", "C00004", "C00005", "C00006"} << QStringList{};
        // As a wildcard, 0%纯 would also match 1000纯棉 of C00003. Only C00002 has the percent sign
        // itself.
        QTest::newRow("% matches itself") << "0%纯" << QStringList{"C00002"} << QStringList{};
        // As a wildcard, the underscore would let A_B match AXB商行 of C00005 too.
        QTest::newRow("_ matches itself") << "A_B" << QStringList{"C00004"} << QStringList{};
        QTest::newRow("a quote") << "O'Neil" << QStringList{"C00006"} << QStringList{};
        QTest::newRow("nothing") << "xyz" << QStringList{} << QStringList{"没有符合条件的数据"};
        // An empty box asks for a text and lists nothing, although six parties are stored; it
        // doesn't mean "show all".
        QTest::newRow("empty find box") << "" << QStringList{} << QStringList{"请输入要查找的代码"};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname, name, address) values "
                                      "('C00001', '华兴五金', '张三', '上海路1号'), ('C00002', '100%纯棉', '', ''), "
                                      "('C00003', '1000纯棉', '', ''), ('C00004', 'A_B商行', '', ''), "
                                      "('C00005', 'AXB商行', '', ''), ('C00006', 'O''Neil', '', '')")));
        t.g().setOperator(kSuper);
        Tgfdm_cxForm f(t.g());
        QCOMPARE(f.windowTitle(), QStringLiteral("供应商资料"));
        // The form is never shown in this slot, so its activation handler is called by hand.
        f.FormActivate();
        // Before the first search there is no record to save or to step through.
        QVERIFY(!f.okBitBtn->isEnabled());
        QVERIFY(!f.nextBitBtn->isEnabled());
        // The message box comes up inside findBitBtnClick, so its text has to be queued before the
        // click.
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f.findEdit->setText(text);
        f.findBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(codesOf(f.search().rows()), codes);
        // codes.value(0) is an empty string for an empty list, so one line covers both cases: the
        // first hit is loaded, or the box stays blank.
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), codes.value(0));
        // Once a match is loaded its code is locked, because the code identifies the row that a
        // save writes to. With no match the box stays open for typing.
        QCOMPARE(f.edit(QStringLiteral("code"))->isReadOnly(), !codes.isEmpty());
        QCOMPARE(f.okBitBtn->isEnabled(), !codes.isEmpty());
        QCOMPARE(f.DBGrid1->rowCount(), codes.size());
    }

    // Three saves on one form, each starting from what the step before left in the boxes: one that
    // succeeds, one refused for its card, one refused for its full name.
    void savingAMatch()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // C00002 owns the card that the second step tries to take. C00003 has neither a full name
        // nor a card rate, for the third step.
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, name, card, card_rate) values "
                                      "('C00001', '甲', '张三', 'VIP01', '90'), ('C00002', '乙', '', 'VIP02', ''), "
                                      "('C00003', '', '王五', '', '')")));
        t.g().setOperator(kSuper);
        Txfdm_cxForm f(t.g());
        f.FormActivate();
        f.findEdit->setText(QStringLiteral("甲"));
        f.findBitBtnClick();
        QCOMPARE(f.edit(QStringLiteral("card_rate"))->text(), QStringLiteral("90"));
        // Only the contact changes. The full name 甲 stays, so the search repeated after the save
        // still finds C00001.
        f.typeInto(QStringLiteral("name"), QStringLiteral("李四"));
        t.dialogs().expect(QStringLiteral("存盘成功"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(t.scalar(QStringLiteral("select name from xfdm where code='C00001'")).toString(), QStringLiteral("李四"));
        QCOMPARE(f.edit(QStringLiteral("name"))->text(), QStringLiteral("李四"));  // the search ran again

        // Another customer's card is refused; nothing is written.
        f.typeInto(QStringLiteral("card"), QStringLiteral("vip02"));
        // The stored card is VIP02 and the typed one vip02: cards that differ only in case count
        // as the same.
        t.dialogs().expect(QStringLiteral("卡号重复，请输入正确的卡号"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(t.scalar(QStringLiteral("select card from xfdm where code='C00001'")).toString(), QStringLiteral("VIP01"));

        // A stored party without a full name.
        f.findEdit->setText(QStringLiteral("王五"));
        // Finds C00003 through its contact and loads it over the refused edit of C00001.
        f.findBitBtnClick();
        // The stored card rate is empty, and the box shows 100 in its place.
        QCOMPARE(f.edit(QStringLiteral("card_rate"))->text(), QStringLiteral("100"));
        t.dialogs().expect(QStringLiteral("全称不能为空"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // The 100 was only shown. Since the save was refused, the stored rate is still empty.
        QCOMPARE(t.scalar(QStringLiteral("select card_rate from xfdm where code='C00003'")).toString(), QString());
    }

    void theQueryRightOnlyBrowses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00001', '甲')")));
        // The right is looked up by operator name and by the form's key in menu2. 查询 lets this
        // operator look, not save.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '李四', 'x', 'gfdm', '查询')")));
        t.g().setOperator(QStringLiteral("李四"));
        Tgfdm_cxForm f(t.g());
        f.FormActivate();
        f.findEdit->setText(QStringLiteral("甲"));
        f.findBitBtnClick();
        // Stepping through the hits stays possible with this right, while 确定 is off.
        QVERIFY(f.nextBitBtn->isEnabled());
        QVERIFY(!f.okBitBtn->isEnabled());
        f.typeInto(QStringLiteral("name"), QStringLiteral("李四"));
        // The handler is called although its button is disabled, so the refusal has to come from
        // the handler as well. No message is expected.
        f.okBitBtnClick();
        QCOMPARE(t.scalar(QStringLiteral("select name from gfdm")).toString(), QString());
        DIALOGS_MET(t);
    }

    // ---- quick-add dialogs ---------------------------------------------------------

    void quickAdd_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("code");       // empty: the proposed one; "(none)": emptied
        QTest::addColumn<QString>("unitname");
        QTest::addColumn<QString>("discount");   // the customer's "会员折扣" box
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("handedBack");
        const Kind s = Kind::Supplier, c = Kind::Customer;
        QTest::newRow("saved") << s << "" << "新公司" << "" << QStringList{} << "C00002";
        QTest::newRow("customer, discount left at 100") << c << "" << "新公司" << "100" << QStringList{} << "C00002";
        // An emptied discount is not stored empty: the new row still gets 100, as checked at the
        // end of quickAdd().
        QTest::newRow("customer, discount emptied") << c << "" << "新公司" << "" << QStringList{} << "C00002";
        // c00001 and C00001 are the same code; without that, two parties would differ only in
        // case.
        QTest::newRow("code, other case") << s << "c00001" << "新公司" << "" << QStringList{"代码重复，请重新输入代码"} << "";
        QTest::newRow("full name empty") << c << "" << "" << "100" << QStringList{"全称不能为空"} << "";
        // One click reports both faults, the code before the full name, so the checks go on after
        // the first one fails.
        QTest::newRow("both empty") << s << "(none)" << "" << "" << QStringList{"代码不能为空", "全称不能为空"} << "";
        QTest::newRow("full name stored already") << s << "" << "acme" << "" << QStringList{"全称重复，请输入正确的全称"} << "";
    }
    void quickAdd()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, code);
        QFETCH(QString, unitname);
        QFETCH(QString, discount);
        QFETCH(QStringList, messages);
        QFETCH(QString, handedBack);
        TestDb t;
        TESTDB_VERIFY(t);
        // The stored C00001 makes C00002 the proposed code, and its name ACME serves the duplicate
        // row.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, unitname) values ('C00001', 'ACME')").arg(partner::table(kind))));
        // An older answer is planted so that a refused save can be seen to leave nothing behind:
        // the caller must not read OLD as its new party.
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));
        t.g().setOperator(kSuper);
        std::unique_ptr<TpartnerAddForm> f;
        if (kind == Kind::Supplier)
            f = std::make_unique<Tgfdm_addForm>(t.g());
        else
            f = std::make_unique<Txfdm_addForm>(t.g());
        QCOMPARE(f->windowTitle(), kind == Kind::Supplier ? QStringLiteral("供应商资料-增加") : QStringLiteral("客户资料-增加"));
        f->FormActivate();
        QCOMPARE(f->edit(QStringLiteral("code"))->text(), QStringLiteral("C00002"));
        // The quick-add has fewer boxes than the table has columns; edit() gives null for a column
        // without one.
        QVERIFY(!f->edit(QStringLiteral("bankname2")));
        if (kind == Kind::Customer) {
            QCOMPARE(f->edit(QStringLiteral("card_rate"))->text(), QStringLiteral("100"));
            // Typed over the proposed 100, so an empty data value clears the box.
            f->typeInto(QStringLiteral("card_rate"), discount);
        }
        // An empty data value leaves the proposed code alone, which is why clearing the box needs
        // the marker "(none)".
        if (!code.isEmpty())
            f->typeInto(QStringLiteral("code"), code == u"(none)" ? QString() : code);
        f->typeInto(QStringLiteral("unitname"), unitname);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f->okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(picker::readHandBack(), handedBack.isEmpty() ? QStringList{} : QStringList{handedBack});
        // 0 is also the result of a dialog that was never finished, so a refused save leaves the
        // form open for a correction.
        QCOMPARE(f->result(), handedBack.isEmpty() ? 0 : 1);
        const QString table = partner::table(kind);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ") + table).toInt(), handedBack.isEmpty() ? 1 : 2);
        if (!handedBack.isEmpty()) {
            // The test never types a short. It is derived on saving from the initials of the
            // name's pinyin: 新公司 is xin gong si, so XGS.
            QCOMPARE(t.scalar(QStringLiteral("select short from %1 where code=?").arg(table), {handedBack}).toString(), QStringLiteral("XGS"));
            if (kind == Kind::Customer)
                QCOMPARE(t.scalar(QStringLiteral("select card_rate from xfdm where code=?"), {handedBack}).toString(), QStringLiteral("100"));
        }
    }

    void aFailedQuickAddHandsBackNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The typed data is in order, so the form's own checks pass and the failure comes from the
        // database on the insert.
        QVERIFY(refuseInserts(t, QStringLiteral("gfdm")));
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));
        t.g().setOperator(kSuper);
        Tgfdm_addForm f(t.g());
        f.FormActivate();
        f.typeInto(QStringLiteral("unitname"), QStringLiteral("新公司"));
        t.dialogs().expect(QStringLiteral("存盘不成功"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // The hand-back must be empty and not OLD. The code that was proposed must not be handed
        // back either, as no row bears it.
        QCOMPARE(picker::readHandBack(), QStringList{});
        QCOMPARE(f.result(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from gfdm")).toInt(), 0);
    }

    // ---- pickers ---------------------------------------------------------------------

    void picker_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("quickAddSaves");  // the full name saved; empty: "退出"
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("codes");
        const Kind s = Kind::Supplier, c = Kind::Customer;
        // Rows count from 0 and are sorted by full name without regard to case: alpha (C00002),
        // Beta (C00001), Gamma (C00003). So "row 1" is C00001.
        QTest::newRow("取消") << s << QStringList{"row 1", "取消"} << "" << 0 << QStringList{};
        QTest::newRow("the second row") << s << QStringList{"row 1", "确定"} << "" << 1 << QStringList{"C00001"};
        // No row is selected by the test; the picker opens with its first row current, which is
        // alpha.
        QTest::newRow("the first row") << c << QStringList{"确定"} << "" << 1 << QStringList{"C00002"};
        QTest::newRow("found") << c << QStringList{"find gam", "确定"} << "" << 1 << QStringList{"C00003"};
        // 确定 on an empty list still closes with 1, so a caller has to look at the codes and not
        // only at the result.
        QTest::newRow("nothing found") << s << QStringList{"find zzz", "确定"} << "" << 1 << QStringList{};
        QTest::newRow("a region") << s << QStringList{"region 华东", "确定"} << "" << 1 << QStringList{"C00003"};
        // A saved quick-add closes the picker too, with the new code as the answer. C00004 follows
        // the three stored codes.
        QTest::newRow("增加, saved") << s << QStringList{"增加"} << "Delta" << 1 << QStringList{"C00004"};
        // Leaving the quick-add closes the picker with 0, and the row selected before it is not
        // handed back.
        QTest::newRow("增加, left") << c << QStringList{"row 2", "增加"} << "" << 0 << QStringList{};
    }
    void picker()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, steps);
        QFETCH(QString, quickAddSaves);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, unitname, region) values ('C00001', 'Beta', ''), "
                                      "('C00002', 'alpha', ''), ('C00003', 'Gamma', '华东')")
                           .arg(partner::table(kind))));
        QVERIFY(t.exec(QStringLiteral("insert into region (region) values ('华北'), ('华东')")));
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));  // the last pick's answer
        t.g().setOperator(kSuper);
        registerPartnerForms(t.g());
        // The lambda refers to this slot's locals and stays in g_operator after the slot ends. It
        // may only run while the slot is active; cleanup() takes away the runner that calls it.
        g_operator = [&](QDialog* d) {
            // Reached while the picker's own 增加 step is still running: the quick-add is shown
            // through the same runner, and so the same lambda.
            if (auto* add = qobject_cast<TpartnerAddForm*>(d)) {
                if (quickAddSaves.isEmpty()) {
                    add->quitBitBtnClick();
                } else {
                    add->typeInto(QStringLiteral("unitname"), quickAddSaves);
                    add->okBitBtnClick();
                }
                return;
            }
            auto* p = qobject_cast<TpartnerPickerForm*>(d);
            // A failed check returns from the lambda only. The slot goes on, though the test is
            // already marked as failed.
            QVERIFY(p);
            QCOMPARE(p->windowTitle(), kind == Kind::Supplier ? QStringLiteral("供应商选择 ") : QStringLiteral("客户选择 "));
            for (const QString& step : steps) {
                if (step.startsWith(u"row "))
                    p->selectRow(step.mid(4).toInt());
                else if (step.startsWith(u"find "))
                    p->findEdit->setText(step.mid(5));
                else if (step.startsWith(u"region ")) {
                    // Entering the box fills its list, so it comes before findText. Setting the
                    // index from code does not count as the user's choice, hence the click handler
                    // is called too.
                    p->wzdmlBoxEnter();
                    p->wzdmlBox->setCurrentIndex(p->wzdmlBox->findText(step.mid(7)));
                    p->wzdmlBoxClick();
                } else if (step == u"确定")
                    p->okBitBtnClick();
                else if (step == u"取消")
                    p->cancelBitBtnClick();
                else if (step == u"增加")
                    p->addBitBtnClick();
            }
        };
        plat::setModalRunner(&runDialog);
        const std::optional<int> result = plat::forms().showModal(partner::pickerForm(kind));
        QVERIFY(result.has_value());
        QTEST(*result, "result");
        const QStringList codes = picker::readHandBack();
        QTEST(codes, "codes");
        if (!quickAddSaves.isEmpty())  // the caller shows the new party's full name
            QCOMPARE(partner::unitnameOf(t.g(), kind, codes.value(0)), quickAddSaves);
        DIALOGS_MET(t);
        // Proves that registerPartnerForms registered these names, then removes them: they were
        // registered with this test's t.g(), which ends with the slot.
        for (const QString& name : {QStringLiteral("TgfdmForm"), QStringLiteral("TxfdmForm"), QStringLiteral("TNameForm"),
                                    QStringLiteral("Tgfdm_cxForm"), QStringLiteral("Txfdm_cxForm"), QStringLiteral("Tgfdm_addForm"),
                                    QStringLiteral("Txfdm_addForm"), QStringLiteral("TgfdmselForm"), QStringLiteral("TxfdmselForm"),
                                    QStringLiteral("Tgfdm_priceForm"), QStringLiteral("Txfdm_priceForm")}) {
            QVERIFY2(plat::forms().has(name), qPrintable(name));
            plat::forms().remove(name);
        }
    }
};

// Makes a QApplication, which widgets need. The .moc include below is required because the
// Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TestPartnerForms)
#include "tst_partner_forms.moc"
