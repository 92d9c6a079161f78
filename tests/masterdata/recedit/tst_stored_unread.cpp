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
};

Window partyWindow(TestDb& t, bool supplier)
{
    Window w;
    w.table = supplier ? QStringLiteral("gfdm") : QStringLiteral("xfdm");
    TpartnerEditorForm* f = supplier ? static_cast<TpartnerEditorForm*>(new TgfdmForm(t.g())) : new TxfdmForm(t.g());
    w.dialog.reset(f);
    w.save = f->okBitBtn;
    w.add = f->addBitBtn;
    w.fill = [f] { typeOverByKeys(f->edit(QStringLiteral("unitname")), QStringLiteral("Zhang Ji")); };
    w.key = [f] { return f->edit(QStringLiteral("code"))->text(); };
    w.named = [key = w.key] { return QStringLiteral("代码") + key(); };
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

Window windowOf(TestDb& t, const QString& name)
{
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
        for (const char* window : {"客户", "供应商", "部门", "仓库"})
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
        w.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(w.dialog.get(), testwait::limitMs()));
        QTest::mouseClick(w.add, Qt::LeftButton);
        w.fill();
        const QString key = w.key();
        QVERIFY(!key.isEmpty());

        aftercommit::Save save(t, w.table, failure);
        QVERIFY(save.ok());
        QVERIFY(save.click(w.save));
        QCOMPARE(save.texts(), QStringList{aftercommit::storedBut(w.named(), cause)});
        QCOMPARE(save.stored(), 1);
        QCOMPARE(w.key(), key);

        QVERIFY(save.readsAgain());
        QTest::mouseClick(w.save, Qt::LeftButton);
        QVERIFY2(save.texts().size() == 1, qPrintable(save.texts().join(u'\n')));
        QCOMPARE(save.stored(), 1);
        QCOMPARE(w.key(), key);
    }
};

QTEST_MAIN(TestStoredUnread)
#include "tst_stored_unread.moc"
