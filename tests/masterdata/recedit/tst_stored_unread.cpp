// A master-data record is stored, and what comes after the commit fails:
// reading it back finds the session ended, or the disk full (the server), or
// a fault of the database (SQLite).  Through each window by real clicks: the
// real box says the record is stored, naming it, and what failed after; it
// is stored once, and "存盘" clicked again reads it back instead of storing
// a second one.
#include "core/messages.h"
#include "masterdata/ui/cck.h"
#include "masterdata/ui/cdepartment.h"
#include "masterdata/ui/cgfdmedit.h"
#include "masterdata/ui/cname.h"
#include "masterdata/ui/cwzdml.h"
#include "masterdata/ui/cxfdmedit.h"
#include "after_commit.h"
#include "testdb.h"
#include "waits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A window over one table, opened on a new record and filled by keys.
struct Window {
    QString table;
    std::unique_ptr<QDialog> dialog;
    QPushButton* save = nullptr;
    QPushButton* add = nullptr;
    std::function<void()> fill;  // the new record typed into the boxes
    std::function<QString()> named;  // the record as the box names it
    std::function<QString()> key;    // the key box as it shows now
    QStringList asks;                // the questions a save asks before it stores
};

Window editorWindow(RecordEditorForm* f, const QString& table, const QString& keyColumn, const QString& label)
{
    Window w;
    w.table = table;
    w.dialog.reset(f);
    w.save = f->okBitBtn;
    w.add = f->addBitBtn;
    w.key = [f, keyColumn] { return f->edit(keyColumn)->text(); };
    w.named = [label, key = w.key] { return label + key(); };
    return w;
}

Window partyWindow(TestDb& t, bool supplier)
{
    TpartnerEditorForm* f = supplier ? static_cast<TpartnerEditorForm*>(new TgfdmForm(t.g())) : new TxfdmForm(t.g());
    Window w = editorWindow(f, supplier ? QStringLiteral("gfdm") : QStringLiteral("xfdm"), QStringLiteral("code"), QStringLiteral("代码"));
    w.fill = [f] { typeOverByKeys(f->edit(QStringLiteral("unitname")), QStringLiteral("Zhang Ji")); };
    return w;
}

Window codeWindow(TestDb& t, bool department)
{
    Window w;
    w.table = department ? QStringLiteral("department") : QStringLiteral("ck");
    TcodeTableForm* f = department ? static_cast<TcodeTableForm*>(new TdepartmentForm(t.g())) : new TckForm(t.g());
    w.dialog.reset(f);
    w.save = f->okBitBtn;
    w.add = f->addBitBtn;
    w.fill = [f] {
        typeOverByKeys(f->nameEdit, QStringLiteral("North"));
        typeOverByKeys(f->secondEdit, QStringLiteral("NO"));
    };
    w.key = [f] { return f->nameEdit->text(); };
    w.named = [department, key = w.key] { return (department ? QStringLiteral("部门") : QStringLiteral("仓库名称")) + key(); };
    return w;
}

Window staffWindow(TestDb& t)
{
    // A person needs a department and a sex.
    if (!t.exec(QStringLiteral("insert into department (department, short) values ('Sales', 'SA')")))
        return {};
    auto* f = new TNameForm(t.g());
    Window w = editorWindow(f, QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("工号"));
    w.fill = [f] {
        typeOverByKeys(f->edit(QStringLiteral("name")), QStringLiteral("Li Si"));
        typeOverByKeys(f->edit(QStringLiteral("code")), QStringLiteral("E01"));
        for (const auto& [column, item] : {std::pair{"department", "Sales"}, std::pair{"sex", "男"}}) {
            QVERIFY(chooseByMouse(f->combo(QString::fromLatin1(column)), QString::fromUtf8(item)));
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f, testwait::limitMs()));
        }
    };
    w.asks = {QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?")};
    return w;
}

Window categoryWindow(TestDb& t)
{
    auto* f = new TwzdmlForm(t.g());
    Window w = editorWindow(f, QStringLiteral("wzdml"), QStringLiteral("code"), QStringLiteral("代码"));
    w.fill = [f] {
        typeOverByKeys(f->nameEdit, QStringLiteral("Bolts"));
        typeOverByKeys(f->shortEdit, QStringLiteral("BL"));
    };
    return w;
}

Window windowOf(TestDb& t, const QString& name)
{
    if (name == u"员工")
        return staffWindow(t);
    if (name == u"类别")
        return categoryWindow(t);
    if (name == u"客户" || name == u"供应商")
        return partyWindow(t, name == u"供应商");
    return codeWindow(t, name == u"部门");
}

}  // namespace

class TestStoredUnread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aStoredRecordIsToldStoredAndNotStoredAgain_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cause");
        for (const char* window : {"客户", "供应商", "员工", "类别", "部门", "仓库"})
            for (const auto& [failure, cause] : aftercommit::failures())
                QTest::addRow("%s, %s", window, qPrintable(failure)) << QString::fromUtf8(window) << failure << cause;
    }
    void aStoredRecordIsToldStoredAndNotStoredAgain()
    {
        QFETCH(QString, window);
        QFETCH(QString, failure);
        QFETCH(QString, cause);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        Window w = windowOf(t, window);
        QVERIFY(w.dialog);
        w.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(w.dialog.get(), testwait::limitMs()));
        QTest::mouseClick(w.add, Qt::LeftButton);
        w.fill();
        if (QTest::currentTestFailed())
            return;
        const QString key = w.key();
        QVERIFY(!key.isEmpty());

        aftercommit::Save save(t, w.table, failure);
        QVERIFY(save.ok());
        QVERIFY2(save.click(w.save), qPrintable(save.texts().join(u'\n')));
        QCOMPARE(save.texts(), w.asks + QStringList{aftercommit::storedBut(w.named(), cause)});
        QCOMPARE(save.stored(), 1);
        QCOMPARE(w.key(), key);

        QVERIFY(save.readsAgain());
        QTest::mouseClick(w.save, Qt::LeftButton);
        // Read back without a question: nothing is stored.
        QVERIFY2(save.texts().size() == w.asks.size() + 1, qPrintable(save.texts().join(u'\n')));
        QCOMPARE(save.stored(), 1);
        QCOMPARE(w.key(), key);
    }
};

QTEST_MAIN(TestStoredUnread)
#include "tst_stored_unread.moc"
