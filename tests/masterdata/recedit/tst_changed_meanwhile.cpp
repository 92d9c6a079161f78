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

QList<EditorCase> editorCases()
{
    QList<EditorCase> list;
    const QString goodsRow = QStringLiteral(
        "insert into wzdm (code, name, short, type, units, ck_inprice, ck_show, alarm_point, rate_show, rate_in, rate_jg, "
        "alarm_point_hight, tax_rate_show) values ('LS-00001', '螺丝', 'LS', '螺丝', '个', 1, 2, 0, 100, 0, 0, 10000, 0)");
    {
        EditorCase c;
        c.name = QStringLiteral("goods");
        c.fixture = {QStringLiteral("insert into wzdml (code, name, short, unit) values ('C00001', '螺丝', 'LS', '个')"), goodsRow};
        c.open = [](TestDb& t) {
            auto e = std::make_shared<recedit::Editor>(t.g(), goods::editorConfig());
            e->FormActivate();
            return openedOf<recedit::Editor>(
                e, [](recedit::Editor& ed, const QString& text) { ed.setBox(QStringLiteral("comment"), text); },
                [](recedit::Editor& ed) { return ed.box(QStringLiteral("comment")); },
                [](recedit::Editor& ed) { return ed.okBitBtnClick(); });
        };
        c.typedStored = QStringLiteral("select comment from wzdm where code='LS-00001'");
        c.otherChange = QStringLiteral("update wzdm set area='温州' where code='LS-00001'");
        c.otherStored = QStringLiteral("select area from wzdm where code='LS-00001'");
        c.otherValue = QStringLiteral("温州");
        c.deletion = QStringLiteral("delete from wzdm where code='LS-00001'");
        list << c;
    }
    {
        EditorCase c;
        c.name = QStringLiteral("goods search");
        c.fixture = list.first().fixture;
        c.open = [](TestDb& t) {
            auto e = std::make_shared<goods::SearchEditor>(t.g());
            e->FormActivate();
            e->findBitBtnClick(QStringLiteral("螺丝"));
            return openedOf<goods::SearchEditor>(
                e, [](goods::SearchEditor& s, const QString& text) { s.setBox(QStringLiteral("comment"), text); },
                [](goods::SearchEditor& s) { return s.box(QStringLiteral("comment")); },
                [](goods::SearchEditor& s) { return s.okBitBtnClick(QStringLiteral("螺丝")); });
        };
        c.typedStored = list.first().typedStored;
        c.otherChange = list.first().otherChange;
        c.otherStored = list.first().otherStored;
        c.otherValue = list.first().otherValue;
        c.deletion = list.first().deletion;
        list << c;
    }
    const auto partnerCase = [](const char* name, const char* table, auto form) {
        EditorCase c;
        c.name = QString::fromUtf8(name);
        const QString t = QString::fromLatin1(table);
        c.fixture = {QStringLiteral("insert into %1 (code, unitname, short) values ('C00001', '张记五金店', 'ZJWJD')").arg(t)};
        c.open = form;
        c.typedStored = QStringLiteral("select address from %1 where code='C00001'").arg(t);
        c.otherChange = QStringLiteral("update %1 set tel='0571-8888' where code='C00001'").arg(t);
        c.otherStored = QStringLiteral("select tel from %1 where code='C00001'").arg(t);
        c.otherValue = QStringLiteral("0571-8888");
        c.deletion = QStringLiteral("delete from %1 where code='C00001'").arg(t);
        return c;
    };
    list << partnerCase("customers", "xfdm", [](TestDb& t) { return formOpened<TxfdmForm>(t, "address"); });
    list << partnerCase("suppliers", "gfdm", [](TestDb& t) { return formOpened<TgfdmForm>(t, "address"); });
    {
        EditorCase c = partnerCase("customer search", "xfdm", [](TestDb& t) {
            auto e = std::make_shared<partner::SearchEditor>(t.g(), partner::Kind::Customer);
            e->FormActivate();
            e->findBitBtnClick(QStringLiteral("张记"));
            return openedOf<partner::SearchEditor>(
                e, [](partner::SearchEditor& s, const QString& text) { s.setBox(QStringLiteral("address"), text); },
                [](partner::SearchEditor& s) { return s.box(QStringLiteral("address")); },
                [](partner::SearchEditor& s) { return s.okBitBtnClick(QStringLiteral("张记")); });
        });
        c.savedText = QStringLiteral("存盘成功");
        list << c;
    }
    {
        EditorCase c;
        c.name = QStringLiteral("staff");
        c.fixture = {QStringLiteral("insert into name (code, name, sex, department) values ('001', '王五', '男', '销售部')")};
        c.open = [](TestDb& t) { return formOpened<TNameForm>(t, "address"); };
        c.typedStored = QStringLiteral("select address from name where code='001'");
        c.otherChange = QStringLiteral("update name set tel='139' where code='001'");
        c.otherStored = QStringLiteral("select tel from name where code='001'");
        c.otherValue = QStringLiteral("139");
        c.deletion = QStringLiteral("delete from name where code='001'");
        c.asksFirst = true;
        list << c;
    }
    // Departments and warehouses are changed in their grid; a refused edit
    // shows the stored row again there.
    const auto codeCase = [](const char* name, codes::CodeKind kind, const char* table, const char* nameColumn,
                             const char* secondColumn, const char* stored) {
        EditorCase c;
        c.name = QString::fromUtf8(name);
        const QString t = QString::fromLatin1(table), n = QString::fromLatin1(nameColumn), s = QString::fromLatin1(secondColumn);
        const QString where = QStringLiteral(" where %1='%2'").arg(n, QString::fromUtf8(stored));
        c.fixture = {QStringLiteral("insert into %1 (%2, %3) values ('%4', 'A')").arg(t, n, s, QString::fromUtf8(stored))};
        c.open = [kind](TestDb& t) {
            auto e = std::make_shared<codes::CodeEditor>(t.g(), kind);
            e->FormActivate();
            // The text typed into the grid's cell of the second column.
            auto typed = std::make_shared<QString>();
            return openedOf<codes::CodeEditor>(
                e, [typed](codes::CodeEditor&, const QString& text) { *typed = text; }, {},
                [typed](codes::CodeEditor& ed) { return ed.gridEdit(0, 1, *typed); });
        };
        c.typedStored = QStringLiteral("select %1 from %2").arg(s, t) + where;
        c.otherChange = QStringLiteral("update %1 set %2='Z'").arg(t, s) + where;
        c.otherStored = c.typedStored;
        c.otherValue = QStringLiteral("Z");
        c.deletion = QStringLiteral("delete from %1").arg(t) + where;
        return c;
    };
    list << codeCase("departments", codes::CodeKind::Department, "department", "department", "short", "销售部");
    list << codeCase("warehouses", codes::CodeKind::Warehouse, "ck", "storename", "storeplace", "一号库");
    {
        // A row of a list is known by its place alone: a row changed and a
        // row deleted meanwhile are told alike.
        EditorCase c;
        c.name = QStringLiteral("payment methods");
        c.fixture = {QStringLiteral("insert into sfk (sfk_name, bank_name, bank_code, beizhu) values ('现金', '现金', '', '')")};
        c.open = [](TestDb& t) {
            auto e = std::make_shared<codes::GridList>(t.g(), codes::sfkList());
            e->FormActivate();
            return openedOf<codes::GridList>(
                e, [](codes::GridList& l, const QString& text) { l.setCell(0, 3, text); },
                [](codes::GridList& l) { return l.cell(0, 3); }, [](codes::GridList& l) { return l.post(); });
        };
        c.typedStored = QStringLiteral("select beizhu from sfk");
        c.otherChange = QStringLiteral("update sfk set bank_code='6222'");
        c.otherStored = QStringLiteral("select bank_code from sfk");
        c.otherValue = QStringLiteral("6222");
        c.deletion = QStringLiteral("delete from sfk");
        c.deletedText = msg::changedMeanwhile();
        list << c;
    }
    {
        EditorCase c;
        c.name = QStringLiteral("own company");
        c.fixture = {QStringLiteral("insert into mycompany (unitname, tel) values ('本公司', '')")};
        c.open = [](TestDb& t) {
            auto e = std::make_shared<company::CompanyEditor>(t.g());
            e->FormActivate();
            return openedOf<company::CompanyEditor>(
                e, [](company::CompanyEditor& ed, const QString& text) { ed.setBox(QStringLiteral("address"), text); },
                [](company::CompanyEditor& ed) { return ed.box(QStringLiteral("address")); },
                [](company::CompanyEditor& ed) { return ed.okBitBtnClick(); });
        };
        c.typedStored = QStringLiteral("select address from mycompany");
        c.otherChange = QStringLiteral("update mycompany set tel='0571-8888'");
        c.otherStored = QStringLiteral("select tel from mycompany");
        c.otherValue = QStringLiteral("0571-8888");
        c.deletion = QStringLiteral("delete from mycompany");
        list << c;
    }
    {
        EditorCase c;
        c.name = QStringLiteral("bill of materials");
        c.fixture = {QStringLiteral("insert into bom (code, wz_code, wz_name, wz_num, in_price, in_money, show_price, show_money) "
                                    "values ('P-1', 'LS-00001', '螺丝', 2, 1, 2, 3, 6)"),
                     QStringLiteral("insert into bom (code, wz_code, wz_name, wz_num, in_price, in_money, show_price, show_money) "
                                    "values ('P-1', 'DQ-00001', '垫圈', 4, 0.5, 2, 1, 4)")};
        c.open = [](TestDb& t) {
            auto e = std::make_shared<bom::BomEditor>(t.g());
            e->FormActivate();
            return openedOf<bom::BomEditor>(
                e, [](bom::BomEditor& ed, const QString& text) { ed.setCell(0, bom::WzNum, text); },
                [](bom::BomEditor& ed) { return bom::cellText(ed.lines().value(0), bom::WzNum); },
                [](bom::BomEditor& ed) { return ed.ok1(); });
        };
        c.typedStored = QStringLiteral("select wz_num from bom where code='P-1' and wz_code='LS-00001'");
        c.otherChange = QStringLiteral("update bom set show_price=9 where code='P-1' and wz_code='DQ-00001'");
        c.otherStored = QStringLiteral("select show_price from bom where code='P-1' and wz_code='DQ-00001'");
        c.otherValue = QStringLiteral("9");
        c.deletion = QStringLiteral("delete from bom where code='P-1'");
        list << c;
    }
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

    void theWindowKeepsWhatWasTypedAndSaysWhy()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, short) values ('C00001', '张记五金店', 'ZJWJD')")));
        TxfdmForm form(t.g());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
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
