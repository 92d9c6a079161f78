// Two workstations on one record: a save writes over a record only as it was
// shown.  One changed or deleted at another workstation since is refused with
// its message; nothing is stored, the other's change stays and the editor
// keeps what was typed.  Every editor of the master data, one table.
#include "core/messages.h"
#include "masterdata/bom.h"
#include "masterdata/codes.h"
#include "masterdata/company.h"
#include "masterdata/goods.h"
#include "masterdata/goods_search.h"
#include "masterdata/partner.h"
#include "masterdata/record_editor.h"
#include "masterdata/ui/cgfdmedit.h"
#include "masterdata/ui/cname.h"
#include "masterdata/ui/cxfdmedit.h"
#include "testdb.h"
#include "waits.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

// One editor opened on the stored record, with the box this workstation types into.
struct Opened {
    std::shared_ptr<void> editor;
    std::function<void(const QString&)> type;
    std::function<QString()> shown;  // what that box shows (none: a grid cell that shows the stored value again)
    // Whether the save went through (nothing: the window's editor does not say).
    std::function<std::optional<bool>()> save;
};

struct EditorCase {
    QString name;
    QStringList fixture;                 // the stored record and what it needs
    std::function<Opened(TestDb&)> open;
    QString typedStored;                 // the typed column as stored
    QString otherChange;                 // another workstation's change ...
    QString otherStored;                 // ... and that column as stored
    QString otherValue;
    QString deletion;                    // another workstation deletes the record
    QString deletedText = msg::deletedMeanwhile();
    bool asksFirst = false;              // the save asks "确定存盘么..." first
    QString savedText;                   // what a save that went through tells
};

template <typename T>
Opened openedOf(std::shared_ptr<T> e, std::function<void(T&, const QString&)> type, std::function<QString(T&)> shown,
                std::function<std::optional<bool>(T&)> save)
{
    Opened o;
    o.editor = e;
    o.type = [e, type](const QString& text) { type(*e, text); };
    if (shown)
        o.shown = [e, shown] { return shown(*e); };
    o.save = [e, save] { return save(*e); };
    return o;
}

// An editor whose boxes are set and read by column.
template <typename T>
Opened boxesOpened(std::shared_ptr<T> e, const char* column, std::function<std::optional<bool>(T&)> save)
{
    const QString c = QString::fromLatin1(column);
    return openedOf<T>(
        e, [c](T& ed, const QString& text) { ed.setBox(c, text); }, [c](T& ed) { return ed.box(c); }, save);
}

// A form's own editor, driven through its members.
template <typename Form>
Opened formOpened(TestDb& t, const char* column)
{
    auto f = std::make_shared<Form>(t.g());
    f->FormActivate();
    const QString c = QString::fromLatin1(column);
    return openedOf<Form>(
        f, [c](Form& form, const QString& text) { form.editor().setBox(c, text); },
        [c](Form& form) { return form.editor().box(c); },
        [](Form& form) {
            form.okBitBtnClick();
            return std::optional<bool>();
        });
}

// The statements of a case on the record of `table` that `where` picks:
// this workstation types into `typed`, the other one changes `other` (or
// deletes the record).
EditorCase onRecord(const char* name, const QString& table, const QString& where, const QString& typed, const QString& other,
                    const QString& otherValue)
{
    EditorCase c;
    c.name = QString::fromUtf8(name);
    const QString w = where.isEmpty() ? QString() : QStringLiteral(" where ") + where;
    c.typedStored = QStringLiteral("select %1 from %2").arg(typed, table) + w;
    c.otherChange = QStringLiteral("update %1 set %2='%3'").arg(table, other, otherValue) + w;
    c.otherStored = QStringLiteral("select %1 from %2").arg(other, table) + w;
    c.otherValue = otherValue;
    c.deletion = QStringLiteral("delete from %1").arg(table) + w;
    return c;
}

QList<EditorCase> editorCases()
{
    QList<EditorCase> list;
    const QStringList goods = {
        QStringLiteral("insert into wzdml (code, name, short, unit) values ('C00001', '螺丝', 'LS', '个')"),
        QStringLiteral("insert into wzdm (code, name, short, type, units, ck_inprice, ck_show, alarm_point, rate_show, rate_in, "
                       "rate_jg, alarm_point_hight, tax_rate_show) "
                       "values ('LS-00001', '螺丝', 'LS', '螺丝', '个', 1, 2, 0, 100, 0, 0, 10000, 0)")};
    EditorCase c = onRecord("goods", QStringLiteral("wzdm"), QStringLiteral("code='LS-00001'"), QStringLiteral("comment"), QStringLiteral("area"),
                            QStringLiteral("温州"));
    c.fixture = goods;
    c.open = [](TestDb& t) {
        auto e = std::make_shared<recedit::Editor>(t.g(), goods::editorConfig());
        e->FormActivate();
        return boxesOpened<recedit::Editor>(e, "comment", [](recedit::Editor& ed) { return ed.okBitBtnClick(); });
    };
    list << c;

    c.name = QStringLiteral("goods search");
    c.open = [](TestDb& t) {
        auto e = std::make_shared<goods::SearchEditor>(t.g());
        e->FormActivate();
        e->findBitBtnClick(QStringLiteral("螺丝"));
        return boxesOpened<goods::SearchEditor>(e, "comment", [](goods::SearchEditor& s) { return s.okBitBtnClick(QStringLiteral("螺丝")); });
    };
    list << c;

    for (const bool customers : {true, false}) {
        const QString t = customers ? QStringLiteral("xfdm") : QStringLiteral("gfdm");
        c = onRecord(customers ? "customers" : "suppliers", t, QStringLiteral("code='C00001'"), QStringLiteral("address"),
                     QStringLiteral("tel"), QStringLiteral("0571-8888"));
        c.fixture = {QStringLiteral("insert into %1 (code, unitname, short) values ('C00001', '张记五金店', 'ZJWJD')").arg(t)};
        if (customers)
            c.open = [](TestDb& db) { return formOpened<TxfdmForm>(db, "address"); };
        else
            c.open = [](TestDb& db) { return formOpened<TgfdmForm>(db, "address"); };
        list << c;
    }
    c = list[2];  // the customer, found by the search form
    c.name = QStringLiteral("customer search");
    c.open = [](TestDb& t) {
        auto e = std::make_shared<partner::SearchEditor>(t.g(), partner::Kind::Customer);
        e->FormActivate();
        e->findBitBtnClick(QStringLiteral("张记"));
        return boxesOpened<partner::SearchEditor>(e, "address",
                                                  [](partner::SearchEditor& s) { return s.okBitBtnClick(QStringLiteral("张记")); });
    };
    c.savedText = QStringLiteral("存盘成功");
    list << c;

    c = onRecord("staff", QStringLiteral("name"), QStringLiteral("code='001'"), QStringLiteral("address"), QStringLiteral("tel"),
                 QStringLiteral("139"));
    c.fixture = {QStringLiteral("insert into name (code, name, sex, department) values ('001', '王五', '男', '销售部')")};
    c.open = [](TestDb& t) { return formOpened<TNameForm>(t, "address"); };
    c.asksFirst = true;
    list << c;

    // Departments and warehouses are changed in their grid (both workstations
    // the second column); a refused edit shows the stored row again there.
    for (const codes::CodeKind kind : {codes::CodeKind::Department, codes::CodeKind::Warehouse}) {
        const bool department = kind == codes::CodeKind::Department;
        const QString table = department ? QStringLiteral("department") : QStringLiteral("ck");
        const QString nameColumn = department ? QStringLiteral("department") : QStringLiteral("storename");
        const QString second = department ? QStringLiteral("short") : QStringLiteral("storeplace");
        c = onRecord(department ? "departments" : "warehouses", table, nameColumn + QStringLiteral("='一号'"), second, second,
                     QStringLiteral("Z"));
        c.fixture = {QStringLiteral("insert into %1 (%2, %3) values ('一号', 'A')").arg(table, nameColumn, second)};
        c.open = [kind](TestDb& t) {
            auto e = std::make_shared<codes::CodeEditor>(t.g(), kind);
            e->FormActivate();
            // The text typed into the grid's cell of the second column.
            auto typed = std::make_shared<QString>();
            return openedOf<codes::CodeEditor>(
                e, [typed](codes::CodeEditor&, const QString& text) { *typed = text; }, {},
                [typed](codes::CodeEditor& ed) { return ed.gridEdit(0, 1, *typed); });
        };
        list << c;
    }

    // A row of a list is known by its place alone: a row changed and a row
    // deleted meanwhile are told alike.
    c = onRecord("payment methods", QStringLiteral("sfk"), QString(), QStringLiteral("beizhu"), QStringLiteral("bank_code"), QStringLiteral("6222"));
    c.fixture = {QStringLiteral("insert into sfk (sfk_name, bank_name, bank_code, beizhu) values ('现金', '现金', '', '')")};
    c.open = [](TestDb& t) {
        auto e = std::make_shared<codes::GridList>(t.g(), codes::sfkList());
        e->FormActivate();
        return openedOf<codes::GridList>(
            e, [](codes::GridList& l, const QString& text) { l.setCell(0, 3, text); }, [](codes::GridList& l) { return l.cell(0, 3); },
            [](codes::GridList& l) { return l.post(); });
    };
    c.deletedText = msg::changedMeanwhile();
    list << c;

    c = onRecord("own company", QStringLiteral("mycompany"), QString(), QStringLiteral("address"), QStringLiteral("tel"),
                 QStringLiteral("0571-8888"));
    c.fixture = {QStringLiteral("insert into mycompany (unitname, tel) values ('本公司', '')")};
    c.open = [](TestDb& t) {
        auto e = std::make_shared<company::CompanyEditor>(t.g());
        e->FormActivate();
        return boxesOpened<company::CompanyEditor>(e, "address", [](company::CompanyEditor& ed) { return ed.okBitBtnClick(); });
    };
    list << c;

    // The product's list is the record: this workstation types a quantity of
    // its first line, the other one changes a price of its second.
    c = onRecord("bill of materials", QStringLiteral("bom"), QStringLiteral("code='P-1'"), QStringLiteral("wz_num"), QStringLiteral("show_price"),
                 QStringLiteral("9"));
    c.typedStored += QStringLiteral(" and wz_code='LS-00001'");
    c.otherChange += QStringLiteral(" and wz_code='DQ-00001'");
    c.otherStored += QStringLiteral(" and wz_code='DQ-00001'");
    const auto bomLine = [](const char* code, const char* name) {
        return QStringLiteral("insert into bom (code, wz_code, wz_name, wz_num, in_price, in_money, show_price, show_money) "
                              "values ('P-1', '%1', '%2', 2, 1, 2, 3, 6)")
            .arg(QString::fromLatin1(code), QString::fromUtf8(name));
    };
    c.fixture = {bomLine("LS-00001", "螺丝"), bomLine("DQ-00001", "垫圈")};
    c.open = [](TestDb& t) {
        auto e = std::make_shared<bom::BomEditor>(t.g());
        e->FormActivate();
        return openedOf<bom::BomEditor>(
            e, [](bom::BomEditor& ed, const QString& text) { ed.setCell(0, bom::WzNum, text); },
            [](bom::BomEditor& ed) { return bom::cellText(ed.lines().value(0), bom::WzNum); },
            [](bom::BomEditor& ed) { return ed.ok1(); });
    };
    list << c;
    return list;
}

// Clicks into the address box, empties it and types "解放路12": the Chinese
// through the input method, the digits as keys.
void typeAddress(QLineEdit* box)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("解放路"));
    QApplication::sendEvent(box, &typed);
    QTest::keyClicks(box, QStringLiteral("12"));
}

// What a column holds as the operator would read it (numbers without trailing zeros).
QString storedText(TestDb& t, const QString& sql)
{
    const QVariant v = t.scalar(sql);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble());
    return v.toString();
}

}  // namespace

class TestChangedMeanwhile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSaveOverAnotherWorkstationsChangeIsRefused_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("deleted");
        const QList<EditorCase> cases = editorCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::newRow(qPrintable(cases[i].name + QStringLiteral(", changed"))) << i << false;
            QTest::newRow(qPrintable(cases[i].name + QStringLiteral(", deleted"))) << i << true;
        }
    }
    void aSaveOverAnotherWorkstationsChangeIsRefused()
    {
        QFETCH(int, editor);
        QFETCH(bool, deleted);
        const EditorCase c = editorCases()[editor];
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        for (const QString& sql : c.fixture)
            QVERIFY(t.exec(sql));
        const Opened e = c.open(t);
        const auto expectSave = [&] {
            if (c.asksFirst)
                t.dialogs().expect(QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?"), plat::Ok);
        };

        // This workstation's own saves go through, one after the other.
        for (const char* text : {"1", "3"}) {
            e.type(QString::fromLatin1(text));
            expectSave();
            if (!c.savedText.isEmpty())
                t.dialogs().expect(c.savedText);
            QCOMPARE(e.save().value_or(true), true);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            QCOMPARE(storedText(t, c.typedStored), QString::fromLatin1(text));
        }

        // Another workstation changes (or deletes) the record.
        auto other = t.secondConnection();
        QVERIFY(other);
        QVERIFY2(other->exec(deleted ? c.deletion : c.otherChange), qPrintable(other->lastError()));

        e.type(QStringLiteral("7"));
        expectSave();
        t.dialogs().expect(deleted ? c.deletedText : msg::changedMeanwhile());
        QCOMPARE(e.save().value_or(false), false);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!t.db().inTransaction());
        // Nothing stored: the other's change stays, the typed value is on screen only.
        if (deleted) {
            QVERIFY(!t.scalar(c.typedStored).isValid());
        } else {
            QCOMPARE(storedText(t, c.otherStored), c.otherValue);
            if (c.otherStored != c.typedStored)
                QCOMPARE(storedText(t, c.typedStored), QStringLiteral("3"));
        }
        if (e.shown)
            QCOMPARE(e.shown(), QStringLiteral("7"));
    }

    // Another workstation in the middle of saving the record: this save
    // waits a bounded time and gives up with "其他工作站正在使用这些数据,
    // 请稍后再存盘"; nothing is stored and what was typed stays.  Once the
    // other is done, the same save goes through.
    void aSaveOverARecordAnotherWorkstationHoldsGivesUp_data()
    {
        QTest::addColumn<int>("editor");
        const QList<EditorCase> cases = editorCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases[i].name)) << i;
    }
    void aSaveOverARecordAnotherWorkstationHoldsGivesUp()
    {
        QFETCH(int, editor);
        const EditorCase c = editorCases()[editor];
        TestDb t;
        TESTDB_VERIFY(t);
        plat::ConnectionSettings shortWaits = t.db().settings();
        shortWaits.lockWaitMs = 300;
        QVERIFY(t.db().open(shortWaits));
        t.g().setOperator(msg::superUser());
        for (const QString& sql : c.fixture)
            QVERIFY(t.exec(sql));
        const QString before = storedText(t, c.typedStored);
        const Opened e = c.open(t);
        const auto expectSave = [&] {
            if (c.asksFirst)
                t.dialogs().expect(QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?"), plat::Ok);
        };
        auto other = t.secondConnection();
        QVERIFY(other);
        QVERIFY(beginElsewhere(*other));
        QVERIFY2(other->exec(c.otherChange), qPrintable(other->lastError()));

        e.type(QStringLiteral("7"));
        expectSave();
        t.dialogs().expect(msg::busyElsewhere());
        QCOMPARE(e.save().value_or(false), false);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!t.db().inTransaction());
        QVERIFY(!plat::isBusy());
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(storedText(t, c.typedStored), before);
        if (e.shown)
            QCOMPARE(e.shown(), QStringLiteral("7"));

        e.type(QStringLiteral("7"));
        expectSave();
        if (!c.savedText.isEmpty())
            t.dialogs().expect(c.savedText);
        QCOMPARE(e.save().value_or(true), true);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(storedText(t, c.typedStored), QStringLiteral("7"));
    }

    void theWindowKeepsWhatWasTypedAndSaysWhy()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, short) values ('C00001', '张记五金店', 'ZJWJD')")));
        TxfdmForm form(t.g());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form, testwait::limitMs()));
        QCOMPARE(form.edit(QStringLiteral("unitname"))->text(), QStringLiteral("张记五金店"));
        // The other clerk types a telephone number and saves first.
        auto other = t.secondConnection();
        QVERIFY(other);
        QVERIFY(other->exec(QStringLiteral("update xfdm set tel='0571-8888' where code='C00001'")));
        // This clerk types an address and presses 存盘.
        QLineEdit* address = form.edit(QStringLiteral("address"));
        typeAddress(address);
        t.dialogs().expect(QStringLiteral("此记录已被其他工作站修改,请重新打开"));
        QTest::mouseClick(form.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(address->text(), QStringLiteral("解放路12"));
        QCOMPARE(t.scalar(QStringLiteral("select tel from xfdm where code='C00001'")).toString(), QStringLiteral("0571-8888"));
        QVERIFY(t.scalar(QStringLiteral("select address from xfdm where code='C00001'")).toString().isEmpty());
        // Opened again ("刷新"), the record shows both; the address typed again is stored.
        QTest::mouseClick(form.refreshBitBtn, Qt::LeftButton);
        QCOMPARE(form.edit(QStringLiteral("tel"))->text(), QStringLiteral("0571-8888"));
        typeAddress(address);
        QTest::mouseClick(form.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(t.scalar(QStringLiteral("select address from xfdm where code='C00001'")).toString(), QStringLiteral("解放路12"));
        QCOMPARE(t.scalar(QStringLiteral("select tel from xfdm where code='C00001'")).toString(), QStringLiteral("0571-8888"));
    }
};

QTEST_MAIN(TestChangedMeanwhile)
#include "tst_changed_meanwhile.moc"
