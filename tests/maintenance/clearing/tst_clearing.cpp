// Clearing the database: each depth empties its tables and keeps the rest,
// after a safety copy that holds the data; Cancel, a copy that cannot be
// written or a table that cannot be emptied change nothing.

#include "app/kinds/all_kinds.h"
#include "maint_fixture.h"
#include "maintenance/clearing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace mtest;

namespace {

const QString kQuestion = QStringLiteral("确定要全部清空服务器数据库吗，一旦清空所有服务器，数据都清除，无法恢复");

int rows(TestDb& t, const QString& table) { return t.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }

// Every table the tests look at, as text.
QMap<QString, QStringList> tables(TestDb& t)
{
    QMap<QString, QStringList> out;
    for (const char* table : {"in_name", "in_all", "show_name", "show_all", "show_sk", "in_fk", "kc_name_all", "buy1_name", "buy1_all",
                              "zj2_in_all", "zj2_out_all", "delete_mx", "wzdm", "gfdm", "xfdm", "ck", "name", "department"})
        out.insert(QString::fromLatin1(table), rowsOf(t, QString::fromLatin1(table)));
    return out;
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

bool world(TestDb& t)
{
    return backgroundWorld(t) &&
           t.exec(QStringLiteral("insert into delete_mx (date1, code1) values (?, 'X1')"), {ptest::kDay});
}

}  // namespace

class TestClearing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }

    // What each depth empties and keeps, and the copy written before.
    void eachDepth_data()
    {
        QTest::addColumn<bool>("everything");
        QTest::newRow("keep the master data") << false;
        QTest::newRow("everything") << true;
    }
    void eachDepth()
    {
        QFETCH(bool, everything);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        const QMap<QString, QStringList> before = tables(t);
        const QString folder = QDir(t.dir()).filePath(QStringLiteral("copies"));
        t.dialogs().expect(kQuestion, plat::Ok, QStringLiteral("操作提示")).expect(QStringLiteral("已经清空数据库"));
        QString copy;
        QVERIFY(clearing::clear(t.g(), everything ? clearing::Depth::Everything : clearing::Depth::KeepMasterData, folder, &copy));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        for (const char* emptied : {"in_name", "in_all", "show_name", "show_all", "show_sk", "in_fk", "kc_name_all", "delete_mx",
                                    "reshow_name", "reshow_all", "loan_all", "chg_all"})
            QVERIFY2(rows(t, QString::fromLatin1(emptied)) == 0, emptied);
        // Purchase orders and other income and expense stay, row for row, at
        // either depth.
        for (const char* kept : {"buy1_name", "buy1_all", "zj2_in_all", "zj2_out_all"}) {
            const QString table = QString::fromLatin1(kept);
            QVERIFY2(rows(t, table) > 0, kept);
            QCOMPARE(rowsOf(t, table), before.value(table));
        }
        for (const char* master : {"wzdm", "gfdm", "xfdm", "ck", "name", "department"})
            QVERIFY2((rows(t, QString::fromLatin1(master)) == 0) == everything, master);
        QCOMPARE(rows(t, QStringLiteral("function_name")), 18);
        QVERIFY(rows(t, QStringLiteral("userunit")) > 0);

        // The safety copy: named by its moment and purpose, beside the
        // exit backups, and holding the data as it was.
        QCOMPARE(filesIn(folder).size(), 1);
        QCOMPARE(QFileInfo(copy).fileName(), filesIn(folder).first());
        QVERIFY2(QRegularExpression(QStringLiteral("^dunov\\d{8}-\\d{6}-clear$")).match(QFileInfo(copy).fileName()).hasMatch(),
                 qPrintable(copy));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (TestDb::backend() == plat::Backend::Sqlite) {
            f.close();
            plat::Db copied(QStringLiteral("copy"));
            plat::ConnectionSettings s;
            s.sqliteFile = copy;
            QVERIFY(copied.open(s));
            QVariant n;
            QVERIFY(copied.scalar(QStringLiteral("select count(*) from in_name"), {}, &n));
            QVERIFY(n.toInt() > 0);
            QVERIFY(copied.scalar(QStringLiteral("select count(*) from buy1_name"), {}, &n));
            QCOMPARE(n.toInt(), 1);
            copied.close();
        } else {
            QVERIFY(f.read(5) == "PGDMP");
        }
    }

    // Nothing changes when the operator cancels, when the copy cannot be
    // written (a file stands where its folder goes), or when a table cannot
    // be emptied.
    void nothingChanges_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("everything");
        QTest::newRow("cancel") << QStringLiteral("cancel") << false;
        QTest::newRow("cancel everything") << QStringLiteral("cancel") << true;
        QTest::newRow("copy fails") << QStringLiteral("copy") << false;
        QTest::newRow("copy fails everything") << QStringLiteral("copy") << true;
        QTest::newRow("mid-way") << QStringLiteral("table") << false;
        QTest::newRow("mid-way everything") << QStringLiteral("table") << true;
    }
    void nothingChanges()
    {
        QFETCH(QString, failure);
        QFETCH(bool, everything);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(world(t));
        QString folder = QDir(t.dir()).filePath(QStringLiteral("copies"));
        if (failure == u"copy") {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
        }
        if (failure == u"table") {
            // A table of the list that this database no longer has, late in the order.
            QVERIFY(t.exec(QStringLiteral("drop table xfdm_total")));
        }
        const QMap<QString, QStringList> before = tables(t);
        t.dialogs().expect(kQuestion, failure == u"cancel" ? plat::Cancel : plat::Ok);
        if (failure != u"cancel")
            t.dialogs().expect(QString());
        QVERIFY(!clearing::clear(t.g(), everything ? clearing::Depth::Everything : clearing::Depth::KeepMasterData, folder));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        const QStringList shown = t.dialogs().shownTexts();
        if (failure == u"copy")
            QVERIFY2(shown.last().startsWith(QStringLiteral("数据库备份出错: ")), qPrintable(shown.last()));
        if (failure == u"table")
            QCOMPARE(shown.last(), QStringLiteral("数据库出错,恢复原来数据库"));
        QVERIFY(tables(t) == before);
        if (failure == u"cancel")
            QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_MAIN(TestClearing)
#include "tst_clearing.moc"
