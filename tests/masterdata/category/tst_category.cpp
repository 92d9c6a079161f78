// Goods categories: the editor's checks, codes, read-only stored categories,
// deleting, rights, the grid, and the category CSV file.
#include "masterdata/category.h"
#include "masterdata/ui/cwzdml.h"
#include "platform/forms.h"
#include "damaged_csv.h"
#include "testdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTableWidget>
#include <QtTest>

namespace {

// Operator for the tests that are not about rights: no row in empowers is written for it, yet
// adding, deleting and importing are open to it. rights() uses an ordinary name with a granted
// level instead.
const QString kSuper = QStringLiteral("超级用户");

// Writes straight into wzdml, past the editor's checks, so a test can set up what the editor would
// refuse, such as the same code twice or an empty short. A failed insert marks the test as failed,
// but QVERIFY returns only from this helper and the calling test runs on.
void addCategory(TestDb& t, const QString& code, const QString& name, const QString& shortName = QString(),
                 const QString& unit = QString(), const QString& remark = QString())
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name, short, unit, remark) values (?, ?, ?, ?, ?)"),
                   {code, name, shortName, unit, remark}));
}

// The type column of a goods holds the category's name, not its code. The delete check is tested
// through this link, so the third argument must be a name such as 五金.
void addGoods(TestDb& t, const QString& code, const QString& category)
{
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, type) values (?, ?, ?)"), {code, QStringLiteral("某商品"), category}));
}

// Gives one person one level for the category editor: menu1 'base' and menu2 'wzdml' are the place
// in the menu, and the level is stored as its text, 录入 or 查询 in this file.
void grant(TestDb& t, const QString& who, const QString& level)
{
    QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', ?, 'base', 'wzdml', ?)"),
                   {who, level}));
}

// Every category as "code|name|short|unit|remark", in code order.
QStringList stored(TestDb& t)
{
    // Snapshot for comparing the whole table before and after an action. Empty columns stay
    // visible between the bars, and null reads the same as empty: a row with only code and name
    // gives "C00001|五金|||".
    QList<QSqlRecord> rows;
    t.db().select(QStringLiteral("select code, name, short, unit, remark from wzdml order by code"), {}, &rows);
    QStringList out;
    for (const QSqlRecord& r : rows) {
        QStringList v;
        // The 5 is the number of columns in the select above; a column added there is lost here
        // until the bound is raised too.
        for (int i = 0; i < 5; ++i)
            v << r.value(i).toString();
        out << v.join(u'|');
    }
    return out;
}

// Bytes as the export writes them and as an import file may hold them. GB18030 includes the GBK
// characters, so the one encoder serves for both names.
QByteArray gbk(const QString& text)
{
    QStringEncoder e("GB18030");
    // encode() gives a proxy that refers to the encoder and converts late. The return type
    // QByteArray forces the conversion here, while e still exists; returning the proxy itself
    // would leave it pointing at a dead encoder.
    return e.encode(text);
}

// Opened without the Text flag, so "\r\n" and "\n" reach the disk exactly as given on each
// platform. A short write counts as failure, and f closes on return, so the importer finds the
// complete file.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Message text for QVERIFY2, so a failure names the dialogs that went wrong and not just a false
// allMet().
QString problems(TestDb& t) { return t.dialogs().problems().join(u'\n'); }

}  // namespace

// QtTest runs each private slot as a test; a slot ending in _data only fills the table of rows for
// the test of the same name. Each test builds its own TestDb, so none relies on rows or dialogs
// left by another and they can run singly.
class TestCategory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- storing a new category ----------------------------------------------------

    void checksBeforeStoring_data()
    {
        // storedCodes are in the table before the form opens. messages are the dialogs expected on
        // saving, in the order shown; an empty list means the category must be stored.
        QTest::addColumn<QStringList>("storedCodes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QStringList>("messages");
        const QString repeat = QStringLiteral("单号重复,请重新输入一个单号");
        const QString zero = QStringLiteral("单号第一位不能为0");
        const QString noName = QStringLiteral("名称不能为空");
        const QStringList one = {QStringLiteral("C00001")};
        // With an empty name the empty code and short are not reported as well: three empty boxes
        // give one message.
        QTest::newRow("all empty: the name only") << QStringList() << QString() << QString() << QString() << QStringList{noName};
        QTest::newRow("code empty") << QStringList() << QString() << QStringLiteral("五金") << QStringLiteral("WJ")
                                    << QStringList{QStringLiteral("单号不能为空")};
        QTest::newRow("short empty") << QStringList() << QStringLiteral("C00001") << QStringLiteral("五金") << QString()
                                     << QStringList{QStringLiteral("简称不能为空")};
        QTest::newRow("name empty, code and short too: one message") << QStringList() << QString() << QString() << QStringLiteral("X")
                                                                     << QStringList{noName};
        // An empty name hides only the messages about other empty boxes. A code that is wrong in
        // itself is still reported after it, here as a repeat and in the next row for its leading
        // 0.
        QTest::newRow("name empty and a stored code") << one << QStringLiteral("C00001") << QString() << QStringLiteral("X")
                                                      << QStringList{noName, repeat};
        QTest::newRow("name empty and a leading 0") << QStringList() << QStringLiteral("012345") << QString() << QString()
                                                    << QStringList{noName, zero};
        QTest::newRow("stored code") << one << QStringLiteral("C00001") << QStringLiteral("五金") << QStringLiteral("WJ")
                                     << QStringList{repeat};
        // c00001 counts as the stored C00001: codes are compared without regard to capitals.
        QTest::newRow("stored code in other letters") << one << QStringLiteral("c00001") << QStringLiteral("五金") << QStringLiteral("WJ")
                                                      << QStringList{repeat};
        // Two stored rows with the code must still give one message, so the check may neither
        // demand exactly one hit nor report each hit.
        QTest::newRow("code stored twice already") << QStringList{QStringLiteral("C00007"), QStringLiteral("C00007")}
                                                   << QStringLiteral("C00007") << QStringLiteral("五金") << QStringLiteral("WJ")
                                                   << QStringList{repeat};
        QTest::newRow("leading 0") << QStringList() << QStringLiteral("00001") << QStringLiteral("五金") << QStringLiteral("WJ")
                                   << QStringList{zero};
        QTest::newRow("everything right") << one << QStringLiteral("C00002") << QStringLiteral("五金") << QStringLiteral("WJ")
                                          << QStringList();
    }
    void checksBeforeStoring()
    {
        QFETCH(QStringList, storedCodes);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        // The prefix gives names like 旧C00001, which differ from the 五金 typed below. Only the code
        // can clash then, and a message about a repeat has one possible cause.
        for (const QString& c : storedCodes)
            addCategory(t, c, QStringLiteral("旧") + c);
        const QStringList before = stored(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        // Needed when codes are stored: the form then opens on a stored category, which is
        // read-only, and the typing below would not belong to a new one.
        f.addBitBtnClick();
        // The name goes first because typing it fills the short with its initials. Typing the
        // short last replaces them, also with nothing, which is how the row "short empty" gets an
        // empty box despite the name 五金.
        f.typeInto(QStringLiteral("name"), name);
        f.typeInto(QStringLiteral("code"), code);
        f.typeInto(QStringLiteral("short"), shortName);
        f.okBitBtnClick();
        // No dialog is announced beforehand; the shown texts are compared afterwards as a list. A
        // missing message, an extra one or another order fails alike.
        QCOMPARE(t.dialogs().shownTexts(), messages);
        if (messages.isEmpty()) {
            // For "everything right" this is C00001|旧C00001||| followed by C00002|五金|WJ||.
            // Appending at the end is right only while the new code sorts after the stored ones,
            // since stored() lists by code.
            QCOMPARE(stored(t), before + QStringList{code + u'|' + name + u'|' + shortName + QStringLiteral("||")});
            // Now stored: shown read-only, no second save.
            QVERIFY(!f.okBitBtn->isEnabled());
            QVERIFY(f.nameEdit->isReadOnly());
        } else {
            QCOMPARE(stored(t), before);
            // The operator's input stays for correcting.
            QCOMPARE(f.nameEdit->text(), name);
            QCOMPARE(f.codeEdit->text(), code);
        }
    }

    void firstCategoryOfAnEmptyTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        // No click on the add button follows: with no category stored, opening the form already
        // starts a new one, with a proposed code that may still be changed.
        f.FormActivate();
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00001"));
        QVERIFY(!f.codeEdit->isReadOnly());
        QVERIFY(f.okBitBtn->isEnabled());
        // The name gives the short its initials; the unit and remark are taken as typed.
        f.typeInto(QStringLiteral("name"), QStringLiteral("电子产品"));
        // One initial for each character: 电 D, 子 Z, 产 C, 品 P.
        QCOMPARE(f.shortEdit->text(), QStringLiteral("DZCP"));
        // The unit drop-down offers the stored units.
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('个')")));
        // Both units are inserted after the form was opened, so the list has to be read when the
        // box is entered. A list loaded in FormActivate alone would come out empty here.
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('箱')")));
        f.unitBoxEnter();
        QCOMPARE(f.unitBox->count(), 2);
        QCOMPARE(f.unitBox->itemText(1), QStringLiteral("箱"));
        f.typeInto(QStringLiteral("unit"), QStringLiteral("个"));
        f.typeInto(QStringLiteral("remark"), QStringLiteral("整机与配件"));
        f.okBitBtnClick();
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(problems(t)));
        QCOMPARE(stored(t), QStringList{QStringLiteral("C00001|电子产品|DZCP|个|整机与配件")});
    }

    void theShortIsStoredInCapitals()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        f.typeInto(QStringLiteral("name"), QStringLiteral("Tools 工具"));
        // Latin letters are taken whole and in capitals, the space is dropped, and 工具 adds G and
        // J.
        QCOMPARE(f.shortEdit->text(), QStringLiteral("TOOLSGJ"));
        // Replaces the proposal with lower-case text of the operator's own. Capitals are thus
        // shown to come from storing or typing the short and not just from the initials; the
        // hyphen stays.
        f.typeInto(QStringLiteral("short"), QStringLiteral("tl-x"));
        f.okBitBtnClick();
        QCOMPARE(stored(t), QStringList{QStringLiteral("C00001|Tools 工具|TL-X||")});
    }

    void theNextCodeIsProposed_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposed");
        // Codes in the table and the code the add button must propose. The proposal is C and five
        // digits, counted up from what is stored.
        QTest::newRow("none") << QStringList() << QStringLiteral("C00001");
        QTest::newRow("three") << QStringList{QStringLiteral("C00001"), QStringLiteral("C00002"), QStringLiteral("C00003")}
                               << QStringLiteral("C00004");
        // The free numbers 2 to 4 are not used up: the highest stored number is 5, so 6 follows.
        QTest::newRow("after a gap: one above the last") << QStringList{QStringLiteral("C00001"), QStringLiteral("C00005")}
                                                         << QStringLiteral("C00006");
        // C00001 is the exception to counting up from the highest: while it is free it is
        // proposed, even though C00004 is stored.
        QTest::newRow("C00001 free") << QStringList{QStringLiteral("C00004")} << QStringLiteral("C00001");
        // X99999 has another letter and C123456 has six digits, so neither counts. Only C00001 is
        // left, and 2 follows.
        QTest::newRow("other codes pass") << QStringList{QStringLiteral("C00001"), QStringLiteral("X99999"), QStringLiteral("C123456")}
                                          << QStringLiteral("C00002");
    }
    void theNextCodeIsProposed()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposed);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& c : codes)
            addCategory(t, c, QStringLiteral("类") + c);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        // Also clicked for the empty table, where the form has started a new category already; the
        // click must end in the same state, with an empty name and open boxes.
        f.addBitBtnClick();
        QCOMPARE(f.codeEdit->text(), proposed);
        QVERIFY(f.nameEdit->text().isEmpty());
        QVERIFY(f.okBitBtn->isEnabled());
        QVERIFY(!f.nameEdit->isReadOnly());
    }

    // ---- stored categories are only shown ---------------------------------------------

    void aStoredCategoryCannotBeSavedOver()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金"), QStringLiteral("WJ"), QStringLiteral("个"));
        addCategory(t, QStringLiteral("C00002"), QStringLiteral("电器"), QStringLiteral("DQ"));
        const QStringList before = stored(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00001"));
        QVERIFY(!f.okBitBtn->isEnabled());
        for (QLineEdit* e : {f.codeEdit, f.nameEdit, f.shortEdit, f.remarksEdit})
            QVERIFY(e->isReadOnly());
        // The unit box is not locked like the others, so its content can change while a stored
        // category is shown. Keeping that out of the table is left to the save, which is tried
        // below with 箱.
        QVERIFY(f.unitBox->isEnabled());
        // Even driven past the disabled button, nothing is written over.
        f.typeInto(QStringLiteral("name"), QStringLiteral("改名"));
        f.typeInto(QStringLiteral("unit"), QStringLiteral("箱"));
        f.okBitBtnClick();
        // Moves to C00002 after C00001 was typed over. The second save must not carry the typed
        // name or unit to the category now shown, and the comparison of the whole table covers
        // both rows.
        f.nextBitBtnClick();
        QVERIFY(!f.okBitBtn->isEnabled());
        f.okBitBtnClick();
        QCOMPARE(stored(t), before);

        // While adding, a code that is stored closes the other boxes and
        // "存盘", but the code can still be corrected.
        f.addBitBtnClick();
        // Finds the stored C00002 although typed in lower case. The code box has to stay open
        // here, or the operator could not get out of the clash by correcting it.
        f.typeInto(QStringLiteral("code"), QStringLiteral("c00002"));
        QVERIFY(!f.okBitBtn->isEnabled());
        QVERIFY(f.nameEdit->isReadOnly());
        QVERIFY(!f.codeEdit->isReadOnly());
        f.typeInto(QStringLiteral("code"), QStringLiteral("C00009"));
        QVERIFY(f.okBitBtn->isEnabled());
        QVERIFY(!f.nameEdit->isReadOnly());
        // Neither the two saves on stored categories nor the locking while adding shows a dialog.
        // The message about a repeated code belongs to a save while adding, as in
        // checksBeforeStoring().
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(problems(t)));
    }

    void rights_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("changes");
        // Only 录入 opens the changing functions. 查询 and no level at all are expected to behave the
        // same in this form.
        QTest::newRow("entry") << QStringLiteral("录入") << true;
        QTest::newRow("query only") << QStringLiteral("查询") << false;
        QTest::newRow("nothing") << QString() << false;
    }
    void rights()
    {
        QFETCH(QString, level);
        QFETCH(bool, changes);
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金"), QStringLiteral("WJ"));
        // An empty level means no row in empowers at all, which is a different case from a row
        // with an empty text.
        if (!level.isEmpty())
            grant(t, QStringLiteral("张三"), level);
        t.g().setOperator(QStringLiteral("张三"));
        TwzdmlForm f(t.g());
        f.FormActivate();
        for (QPushButton* b : {f.addBitBtn, f.deleteBitBtn, f.in_dataBitBtn})
            QCOMPARE(b->isEnabled(), changes);
        // Export only reads, so it stays open to each of the three levels, even to an operator
        // without a granted row.
        QVERIFY(f.out_dataBitBtn->isEnabled());
        // The handler is called directly, past the disabled button, so it has to check the right
        // itself. Without the right the form must not enter the adding state.
        f.addBitBtnClick();
        QCOMPARE(f.okBitBtn->isEnabled(), changes);
        QCOMPARE(f.nameEdit->isReadOnly(), !changes);
        // The short is left to the initials of the name. It is therefore not empty, and for 录入 the
        // save goes through and makes two rows; in the other cases the one stored row remains.
        f.typeInto(QStringLiteral("name"), QStringLiteral("电器"));
        f.typeInto(QStringLiteral("code"), QStringLiteral("C00002"));
        f.okBitBtnClick();
        QCOMPARE(stored(t).size(), changes ? 2 : 1);
    }

    // ---- deleting -------------------------------------------------------------------

    void deletingAsksAndKeepsCategoriesInUse()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金"));
        addCategory(t, QStringLiteral("C00002"), QStringLiteral("电器"));
        addCategory(t, QStringLiteral("C00003"), QStringLiteral("食品"));
        // The goods is tied to C00001 by the name 五金; 电器 and 食品 are carried by no goods.
        addGoods(t, QStringLiteral("五金-00001"), QStringLiteral("五金"));
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();

        // Cancelled: nothing happens.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        QCOMPARE(stored(t).size(), 3);

        // A goods carries the name: refused.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        // Expected after the question has been answered with Ok: the form asks first and looks for
        // goods afterwards.
        t.dialogs().expect(QStringLiteral("该代码已经在商品资料里使用过，不能删除"));
        f.deleteBitBtnClick();
        QCOMPARE(stored(t).size(), 3);

        // No goods carries it: deleted, and the category now at that place shown.
        f.nextBitBtnClick();
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00002"));
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        f.deleteBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(stored(t), (QStringList{QStringLiteral("C00001|五金|||"), QStringLiteral("C00003|食品|||")}));
        // C00002 was in second place; with it gone C00003 moves up to that place and is shown.
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00003"));
        QCOMPARE(f.DBGrid1->rowCount(), 2);
    }

    // ---- the grid and stepping ----------------------------------------------------------

    void theGridListsEveryCategory()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // C00002 is inserted ahead of C00001 on purpose. Finding it in grid row 1, counted from 0,
        // shows that the grid goes by code and not by insertion.
        addCategory(t, QStringLiteral("C00002"), QStringLiteral("电器"), QStringLiteral("DQ"), QStringLiteral("台"), QStringLiteral("家用"));
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金"), QStringLiteral("WJ"), QStringLiteral("个"));
        addCategory(t, QStringLiteral("C00003"), QStringLiteral("食品"), QStringLiteral("SP"));
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.DBGrid1->rowCount(), 3);
        QStringList headers;
        for (int c = 0; c < f.DBGrid1->columnCount(); ++c)
            headers << f.DBGrid1->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("简称"), QStringLiteral("计量单位"),
                                       QStringLiteral("备注")}));
        QStringList row1;
        for (int c = 0; c < 5; ++c)
            row1 << f.DBGrid1->item(1, c)->text();
        QCOMPARE(row1, (QStringList{QStringLiteral("C00002"), QStringLiteral("电器"), QStringLiteral("DQ"), QStringLiteral("台"),
                                    QStringLiteral("家用")}));

        // A click shows that row.
        f.DBGrid1CellClick(1);
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00002"));
        QCOMPARE(f.remarksEdit->text(), QStringLiteral("家用"));
        QCOMPARE(f.DBGrid1->currentRow(), 1);

        // A new category appears in the grid.
        f.addBitBtnClick();
        // Only the name is typed: the code is the proposal after C00003, and the short comes from
        // the name. C00004 sorts last and so lands in row 3.
        f.typeInto(QStringLiteral("name"), QStringLiteral("文具"));
        f.okBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 4);
        QCOMPARE(f.DBGrid1->item(3, 0)->text(), QStringLiteral("C00004"));
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00004"));
    }

    void steppingAtTheEnds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金"));
        addCategory(t, QStringLiteral("C00002"), QStringLiteral("电器"));
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        // Each expected dialog is announced before the click that causes it, since the form waits
        // for the answer during the click.
        t.dialogs().expect(QStringLiteral("这是第一条记录"));
        f.priorSpeedButtonClick();
        // The first jump to the end moves from C00001 to C00002 and is silent. The message comes
        // only when there is nowhere left to go, for the second jump and for next alike.
        f.lastBitBtnClick();
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00002"));
        t.dialogs().expect(QStringLiteral("这是最后一条记录"));
        f.lastBitBtnClick();
        t.dialogs().expect(QStringLiteral("这是最后一条记录"));
        f.nextBitBtnClick();
        QCOMPARE(f.codeEdit->text(), QStringLiteral("C00002"));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    void captionAndRegistration()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        // Activated twice on purpose: the caption must be built afresh each time, not have the
        // software name appended again.
        f.FormActivate();
        QCOMPARE(f.windowTitle(), QStringLiteral("商品类别-") + TgrobalsForm::get_software_name());
        registerCategoryForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("TwzdmlForm")));
        // plat::forms() does not belong to t, while the registration was given t.g(). The entry is
        // taken out before t ends, so nothing later can reach a form of this database.
        plat::forms().remove(QStringLiteral("TwzdmlForm"));
    }

    // ---- the category file -----------------------------------------------------------

    void exportAndImportGiveTheSameRows()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The values carry what a CSV writer has to protect: a comma, double quotes and a line
        // break inside a value.
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金,工具"), QStringLiteral("WJGJ"), QStringLiteral("个"),
                    QStringLiteral("说\"明\"\n第二行"));
        addCategory(t, QStringLiteral("C00002"), QStringLiteral("電器·进口"), QStringLiteral("DQJK"), QStringLiteral("台"));
        addCategory(t, QStringLiteral("C00003"), QStringLiteral("食品"), QStringLiteral("SP"));
        const QStringList before = stored(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();

        // A cancelled dialog writes nothing.
        t.dialogs().expectSaveFile(QString());
        f.out_dataBitBtnClick();
        QVERIFY(QDir(t.dir()).entryList(QDir::Files).filter(QStringLiteral(".csv")).isEmpty());

        // Given without an ending; the export has to add .csv itself, which the file opened below
        // confirms.
        const QString path = t.dir() + QStringLiteral("/类别");
        t.dialogs().expectSaveFile(path);
        t.dialogs().expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        QFile file(path + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // Exact bytes: rows end in CR LF, only values that need it are quoted, quotes inside are
        // doubled, and the line break within the remark stays a bare LF.
        QVERIFY(bytes.startsWith(gbk(category::csvHeader() + QStringLiteral("\r\nC00001,\"五金,工具\",WJGJ,个,\"说\"\"明\"\"\n第二行\"\r\n"))));
        QVERIFY(bytes.contains(gbk(QStringLiteral("\r\nC00003,食品,SP,,\r\n"))));

        // Emptied behind the form's back, so the import has to bring back all three rows. None is
        // skipped as a repeat, and the grid must be loaded again.
        QVERIFY(t.exec(QStringLiteral("delete from wzdml")));
        const QStringList filesBefore = QDir(t.dir()).entryList(QDir::Files);
        t.dialogs().expectOpenFile(file.fileName());
        t.dialogs().expect(QStringLiteral("数据导入完毕\n导入 3 条，跳过 0 条（代码或名称已经存在，或者为空）"));
        f.in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(stored(t), before);
        // The file was read where it is: no copy beside it.
        QCOMPARE(QDir(t.dir()).entryList(QDir::Files), filesBefore);
        QCOMPARE(f.DBGrid1->rowCount(), 3);
    }

    void importingLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("skipped");
        const QString header = category::csvHeader() + QStringLiteral("\r\n");
        // Three lines against a table that holds C00001 五金. 灯具 comes in without a short, which the
        // editor would refuse; 五金 is left out because its name is stored, though its code C00011
        // is new; 家具 has a quoted remark with a comma and quotes. That makes two imported and one
        // skipped.
        const QString lines = QStringLiteral("C00010,灯具,,,\r\nC00011,五金,wj,个,旧文件\r\nC00012,家具,JJ,套,\"引号,\"\"里\"\"\"\r\n");
        const QStringList rows = {QStringLiteral("C00001|五金|WJ||"), QStringLiteral("C00010|灯具|||"),
                                  QStringLiteral("C00012|家具|JJ|套|引号,\"里\"")};
        QTest::newRow("GBK") << gbk(header + lines) << rows << 2 << 1;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + (header + lines).toUtf8() << rows << 2 << 1;
        // No BOM here, so the encoding has to be told from the bytes themselves, and lines end in
        // LF only.
        QTest::newRow("UTF-8, LF") << QString(header + lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8() << rows << 2 << 1;
        // A remark of bare commas makes values too many: the row is left out.
        QTest::newRow("remark with bare commas")
            << gbk(header + QStringLiteral("C00013,布艺,by,条,宽,长,厚\r\n")) << QStringList{QStringLiteral("C00001|五金|WJ||")} << 0 << 1;
        // c00001 repeats a code, C00020 a stored name, C00022 the name of the line before it, and
        // the second C00021 a code from this file. Only the first 灯具 is stored: one imported, four
        // skipped.
        QTest::newRow("repeats, also in other letters and within the file")
            << gbk(header + QStringLiteral("c00001,新名,,,\r\nC00020,五金,,,\r\nC00021,灯具,,,\r\nC00022,灯具,,,\r\nC00021,别的,,,\r\n"))
            << QStringList{QStringLiteral("C00001|五金|WJ||"), QStringLiteral("C00021|灯具|||")} << 1 << 4;
        // One line without a code, one without a name, and one that stops after the code are
        // skipped. The blank line at the end is not counted, hence 3 and not 4.
        QTest::newRow("empty code or name") << gbk(header + QStringLiteral(",无代码,,,\r\nC00030,,,,\r\nC00031\r\n\r\n"))
                                            << QStringList{QStringLiteral("C00001|五金|WJ||")} << 0 << 3;
    }
    void importingLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(int, imported);
        QFETCH(int, skipped);
        TestDb t;
        TESTDB_VERIFY(t);
        addCategory(t, QStringLiteral("C00001"), QStringLiteral("五金"), QStringLiteral("WJ"));
        const QString path = t.dir() + QStringLiteral("/in.csv");
        QVERIFY(writeFile(path, bytes));
        // Called without a form, so the counts and the outcome are checked directly and no dialog
        // is involved.
        const plat::CsvResult r = category::importCsv(t.g(), path);
        QVERIFY2(r.outcome == plat::CsvResult::Done, qPrintable(r.error));
        QCOMPARE(r.rows, imported);
        QCOMPARE(r.skippedCount(), skipped);
        QCOMPARE(stored(t), rows);
        // Importing must leave the operator's file byte for byte as it was.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A damaged file stores no category of its damaged row.
    void aDamagedFileStoresNothingWrong_data()
    {
        // The helper makes the columns bytes, refusedAt and kept out of this header and three
        // sound rows. The rows need distinct codes, because the test recognizes the surviving ones
        // by code alone.
        csvtest::damagedCsvData(category::csvHeader().split(u','),
                                {{QStringLiteral("C00001"), QStringLiteral("五金"), QStringLiteral("WJ"), QStringLiteral("个"), QString()},
                                 {QStringLiteral("C00002"), QStringLiteral("电器"), QStringLiteral("DQ"), QStringLiteral("台"), QString()},
                                 {QStringLiteral("C00003"), QStringLiteral("食品"), QStringLiteral("SP"), QStringLiteral("袋"), QString()}});
    }
    void aDamagedFileStoresNothingWrong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        QFETCH(QStringList, kept);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TwzdmlForm f(t.g());
        f.FormActivate();
        // One skipped row is expected in each case that finishes, whatever the damage; the
        // imported count follows from the codes that are kept.
        const QString done = QStringLiteral("数据导入完毕\n导入 %1 条，跳过 1 条（代码或名称已经存在，或者为空）").arg(kept.size());
        // The helper drives the import through the callback and returns a text, which is empty
        // when all went as expected. The callback ignores its argument, because the form gets the
        // file through its own dialog.
        const QString problem =
            csvtest::importDamaged(t.dir(), t.dialogs(), bytes, refusedAt, {done}, [&](const QString&) { f.in_dataBitBtnClick(); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QStringList codes;
        for (const QString& row : stored(t))
            codes << row.section(u'|', 0, 0);
        QCOMPARE(codes, kept);
        // Bytes that cannot be decoded turn into the replacement character. None may reach the
        // table, not even inside a row whose code is one of the kept ones.
        QVERIFY(!stored(t).join(u' ').contains(QChar::ReplacementCharacter));
    }

    void aFileOfAnotherKindIsRefused_data()
    {
        QTest::addColumn<QString>("header");
        QTest::newRow("goods file") << QStringLiteral("商品代码,商品名称,规格,单位,备注");
        // The captions are compared as a whole: the right second caption does not make up for 代码
        // in first place. The next two rows do the same for the number of columns.
        QTest::newRow("only the name caption") << QStringLiteral("代码,商品类别名称,简称");
        QTest::newRow("one column more") << category::csvHeader() + QStringLiteral(",颜色");
        QTest::newRow("one column less") << QStringLiteral("商品类别代码,商品类别名称,简称,计量单位");
    }
    void aFileOfAnotherKindIsRefused()
    {
        QFETCH(QString, header);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        const QString path = t.dir() + QStringLiteral("/other.csv");
        // The line below the header has a usable code and name. If nothing is stored, it is
        // because of the header and not because the line was skipped.
        QVERIFY(writeFile(path, gbk(header + QStringLiteral("\r\nC00001,五金,WJ,个,x,y\r\n"))));
        TwzdmlForm f(t.g());
        f.FormActivate();
        t.dialogs().expectOpenFile(path);
        t.dialogs().expect(QStringLiteral("你导入的文件的格式不正确"));
        f.in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QVERIFY(stored(t).isEmpty());
    }

    void aFailedImportStoresNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // A table that refuses one of the lines.
        QVERIFY(t.exec(QStringLiteral("drop table wzdml")));
        // The check on remark makes the database itself refuse a single value. An ordinary or
        // empty remark passes, so the failure comes in the middle of the import.
        QVERIFY(t.exec(QStringLiteral("create table wzdml (code varchar(18), name varchar(26), short varchar(12), unit varchar(10), "
                                      "remark varchar(40) check (remark <> 'boom'))")));
        t.g().setOperator(kSuper);
        const QString path = t.dir() + QStringLiteral("/in.csv");
        // C00001 is accepted before C00002 fails on boom. The table must be empty afterwards, so
        // the first row has to be taken back together with the second.
        QVERIFY(writeFile(path, gbk(category::csvHeader() + QStringLiteral("\r\nC00001,五金,WJ,个,\r\nC00002,电器,DQ,台,boom\r\n"))));
        TwzdmlForm f(t.g());
        f.FormActivate();
        t.dialogs().expectOpenFile(path);
        t.dialogs().expect(QStringLiteral("数据库出错,恢复原来数据库"));
        f.in_dataBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QVERIFY(!t.dialogs().shownTexts().join(u' ').contains(QStringLiteral("数据导入完毕")));
        QVERIFY(stored(t).isEmpty());
    }
};

// Supplies main() for this test program. The .moc is included below because a class with Q_OBJECT
// in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestCategory)
#include "tst_category.moc"
