// Backup and restore through their windows: the round trip of every stored
// table, the files the restore refuses (damaged, incomplete, unsealed, or
// holding more than rows), the backup's path checks and rights, names from
// db.ini that look like options, a restore that meets another workstation's
// open transaction, and a restore killed inside its transaction.  No test
// leaves a restore's temporary files behind.
#include "../maint_child.h"
#include "../maint_snapshot.h"
#include "app/kinds/all_kinds.h"
#include "core/backup.h"
#include "core/child_process.h"
#include "core/messages.h"
#include "core/schema.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/ui/cmenu_sales.h"
#include "file_modes.h"
#include "maintenance/archive_rows.h"
#include "maintenance/backup_restore.h"
#include "maintenance/merge.h"
#include "maintenance/ui/cbackup_sales.h"
#include "pictures.h"
#include "platform/pg_copy.h"
#include "platform/sqlite_text.h"
#include "platform/workdir.h"
#include "window_events.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <memory>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNotOurs = QStringLiteral("所选文件不是本系统的备份文件");
const QString kDamaged = QStringLiteral("备份文件已损坏,不能恢复");
const QString kUnsealed = QStringLiteral("此备份文件没有校验码,无法确认其完整,确定要恢复吗?");

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

void typeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Writes a backup of the database as it is through the backup window, the
// superuser at work; the path of the file.
QString backupThroughTheForm(TestDb& t, const QString& path, bool* ended)
{
    Tbackup_salesForm f(t.g());
    f.setEnd([ended] { *ended = true; });
    f.show();
    if (!QTest::qWaitForWindowActive(&f, testwait::limitMs()))
        return {};
    typeInto(f.backupEdit, path);
    t.dialogs().expect(QStringLiteral("数据备份完成"));
    click(f.okBitBtn);
    return path;
}

// A restore through the window, of the database or of the merge source:
// the file chosen, the questions answered as the test expects them.
void restoreThroughTheForm(TestDb& t, const QString& file, bool* ended, bool mergeSource = false)
{
    Trestore_salesForm f(t.g());
    f.setEnd([ended] { *ended = true; });
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
    QVERIFY(f.okBitBtn->isEnabled());
    t.dialogs().expectOpenFile(file);
    click(mergeSource ? f.BitBtn1 : f.okBitBtn);
}

// A SQLite database that is not ours: a table of another program.
void writeForeignSqlite(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table invoices (id integer, total real)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

// Answers every message box that shows while it lives with Enter (its
// default button), recording their texts in order.
struct BoxesAnswered {
    QStringList seen;
    QTimer poll;
    BoxesAnswered()
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->text();
            box->activateWindow();
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        poll.start();
    }
};

bool fileOfBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The restore's temporary folders and files in `folder`.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("jxc-restore-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The backup as a backup of an earlier version was: its content without the seal.
bool cutSealOff(const QString& path)
{
    backup::Seal seal;
    QString error;
    const QString content = path + QStringLiteral(".content");
    if (!backup::unseal(path, content, &seal, &error) || seal != backup::Seal::Sound) {
        qWarning() << "no sound seal:" << error;
        return false;
    }
    return QFile::remove(path) && QFile::rename(content, path);
}

// Seals the file again as a backup is sealed: its checksum, the length it
// covers, the seal's version and the mark after the content.
bool reseal(const QString& path)
{
    QFile f(path);
    if (sodium_init() < 0 || !f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray content = f.readAll();
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(content.constData()), quint64(content.size()), nullptr, 0);
    QByteArray seal(reinterpret_cast<const char*>(hash), sizeof hash);
    seal.append(QByteArray(12, '\0'));
    qToLittleEndian<quint64>(quint64(content.size()), seal.data() + sizeof hash);
    qToLittleEndian<quint32>(1, seal.data() + sizeof hash + 8);
    seal.append("JXCBKSUM");
    return f.write(seal) == seal.size();
}

// Overwrites the first byte of the index's first page (the kind of page) in
// a SQLite file: the index's pages no longer make a tree.
bool breakIndexPage(const QString& path, const QString& index)
{
    int rootPage = 0, pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select rootpage, (select page_size from pragma_page_size) from sqlite_master where name = '%1'").arg(index)) &&
                q.next()) {
                rootPage = q.value(0).toInt();
                pageSize = q.value(1).toInt();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pages"));
    QFile f(path);
    return rootPage > 1 && pageSize > 0 && f.open(QIODevice::ReadWrite) && f.seek(qint64(rootPage - 1) * pageSize) && f.write("\x00", 1) == 1;
}

// Runs the statements on a SQLite file as it is, outside the program; the
// first value the last one gives in *result (when asked).
bool onSqliteFile(const QString& path, const QStringList& statements, QString* result = nullptr)
{
    const QString name = QStringLiteral("crafted");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& sql : statements) {
            ok = ok && q.exec(sql);
            if (!ok)
                qWarning() << sql << q.lastError().text();
        }
        if (ok && result && q.next())
            *result = q.value(0).toString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Stores the SQL literal `value` into every row's `column` of the table in a
// SQLite file as it is, whatever the column's type would make of it (as a
// file made by other means may hold it): the column's type left out of the
// schema while the value is written.  True when the value is stored as
// `type`.
bool storeAsIs(const QString& path, const QString& table, const QString& column, const QString& value, const QString& type)
{
    const auto run = [&](const QStringList& statements, QString* result) { return onSqliteFile(path, statements, result); };
    QString create, stored;
    if (!run({QStringLiteral("select sql from sqlite_master where name = '%1'").arg(table)}, &create))
        return false;
    QString bare = create;
    bare.replace(QRegularExpression(QStringLiteral("\\b%1 [^,)]*").arg(column)), column);
    const auto schema = [&](QString b) {
        return QStringList{QStringLiteral("PRAGMA writable_schema = ON"),
                           QStringLiteral("update sqlite_master set sql = '%1' where name = '%2'").arg(b.replace(u'\'', QStringLiteral("''")), table)};
    };
    return bare != create && run(schema(bare), nullptr) &&
           run({QStringLiteral("update %1 set %2 = %3").arg(table, column, value), QStringLiteral("select typeof(%1) from %2").arg(column, table)},
               &stored) &&
           run(schema(create), nullptr) && stored == type;
}

// The names of the indexes of the live SQLite database.
QStringList indexesOf(TestDb& t)
{
    QStringList names;
    plat::Rows rows;
    if (t.db().select(QStringLiteral("select name from sqlite_master where type = 'index' order by name"), {}, &rows))
        for (qsizetype r = 0; r < rows.size(); ++r)
            names << rows.text(r, 0);
    return names;
}

// A template of ours (templates hold no rows) and a row it takes.
QString someTemplate()
{
    for (const schema::Table& t : schema::tables())
        if (t.isTemplate)
            return t.name;
    return {};
}

// Replaces the one place of `from` in the file by `to`, as long, padded with
// `pad`: the archive's framing stays whole, only what it says changes.
bool replaceInFile(const QString& path, const QByteArray& from, QByteArray to, char pad = ' ')
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0 || bytes.indexOf(from, at + 1) >= 0 || to.size() > from.size()) {
        qWarning() << "not once in the file, or too long:" << from;
        return false;
    }
    while (to.size() < from.size())
        to.append(pad);
    bytes.replace(at, from.size(), to);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

// An archive of the test database as pg_dump writes it uncompressed, so
// that a test can change what it says in place.
bool plainArchive(TestDb& t, const QString& path)
{
    QProcess p;
    const plat::ConnectionSettings& s = t.db().settings();
    child::start(p, QStandardPaths::findExecutable(QStringLiteral("pg_dump")),
                 {child::serverArgument(s), QStringLiteral("--no-password"), QStringLiteral("--format=custom"), QStringLiteral("--compress=0"),
                  QStringLiteral("--file=") + path},
                 &s);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    return true;
}

// The tables whose rows differ (for values too long to show).
QStringList tablesApart(const mtest::Snapshot& a, const mtest::Snapshot& b)
{
    QStringList out;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        if (b.value(it.key()) != it.value())
            out << it.key();
    for (auto it = b.constBegin(); it != b.constEnd(); ++it)
        if (!a.contains(it.key()))
            out << it.key();
    return out;
}

// A check of the file that says it was all right: what the loaders do with
// a file that got past the check.
void passedCheck(const QString& file, backup_restore::FileCheck* check)
{
    check->ok = true;
    check->sealed = true;
    check->content = file;
    for (const schema::Table& t : schema::tables())
        if (!t.isTemplate)
            check->tables << t.name;
}

// Sessions on the database besides this connection, after they had a few
// seconds to go.
int otherSessions(TestDb& t)
{
    if (t.backend() != plat::Backend::Postgres)
        return 0;
    int n = -1;
    for (int i = 0; i < 100; ++i) {
        n = t.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()"))
                .toInt();
        if (n == 0)
            break;
        QTest::qWait(100);
    }
    return n;
}

}  // namespace

// The child of the kill test: restores the file named in the environment and
// kills itself, without a word, at the point named there.
int killedChild()
{
    return mtest::asWorkstation("JXC_KILL_DIR", [](Tdm1& dm, TgrobalsForm& g) {
        mtest::dieAtKillPoint();
        const QString file = qEnvironmentVariable("JXC_KILL_FILE");
        backup_restore::FileCheck check;
        if (!backup_restore::checkFile(dm.ADOConnection1, file, &check))
            return 3;
        QString safety, error;
        backup_restore::restoreLive(g, file, check, settings::backupFolder(), &safety, &error);
        return 4;  // the point was never reached
    });
}

// Runs the kill test's child on the test's database over `file` until it
// kills itself at `point`: its process id, or 0 when it did not end so.
qint64 killedAt(TestDb& t, const QString& file, const QString& point)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JXC_KILL_DIR"), t.dir());
    env.insert(QStringLiteral("JXC_KILL_FILE"), file);
    env.insert(QStringLiteral("JXC_KILL_POINT"), point);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(30000))
        return 0;
    const qint64 pid = child.processId();
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::CrashExit)
        return 0;
    return pid;
}

// What the cases over a changed archive put into their database: every
// table's rows, a unit of 60 P and goods Z9 at 123456.5.  Empty when all
// went in; else what did not.
QString fillEveryTableAndMore(TestDb& t)
{
    QString error;
    if (!mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error))
        return error;
    if (!t.exec(QStringLiteral("insert into units (units) values (?)"), {QString(60, u'P')}) ||
        !t.exec(QStringLiteral("insert into wzdm (code, pf_show) values ('Z9', 123456.5)")))
        return QStringLiteral("rows refused");
    return {};
}

// 40,000 goods, their wholesale prices all different: several megabytes of
// one table's rows.
QString fillManyGoods(TestDb& t)
{
    return t.exec(QStringLiteral("insert into wzdm (code, name, pf_show) select 'G' || lpad(cast(i as text), 6, '0'), "
                                 "'商品' || i, 100000 + i + 0.5 from generate_series(1, 40000) i"))
               ? QString()
               : QStringLiteral("goods refused");
}

// An uncompressed archive of a database filled by `fill`, made once for
// the cases that only read it: each case fills its own database the same
// way and changes a copy of the archive.
struct SharedArchive {
    QTemporaryDir dir;
    QString file;
    QString error;  // empty: made

    explicit SharedArchive(QString (*fill)(TestDb&))
    {
        TestDb t;
        if (!t.ok()) {
            error = t.error();
            return;
        }
        error = fill(t);
        file = dir.filePath(QStringLiteral("archive"));
        if (error.isEmpty() && !plainArchive(t, file))
            error = QStringLiteral("no archive");
    }
    // A copy of the archive at `path`, for a case to change.
    bool copyTo(const QString& path) const { return QFile::copy(file, path); }
};

// The part of the PostgreSQL run a case is in: ctest runs the parts side
// by side (tst_backup_restore_<part>_postgres; the main part is
// tst_backup_restore_postgres).
QString partOf(const QString& function)
{
    static const QStringList archives = {QStringLiteral("archivesHoldingMoreThanRows"), QStringLiteral("refusedRowsLeaveTheDatabaseAsItWas")};
    static const QStringList values = {QStringLiteral("awkwardValuesComeBack"), QStringLiteral("databaseNamesThatLookLikeOptions"),
                                       QStringLiteral("keysThatOnlyLookAlike"), QStringLiteral("olderIndexFormatComesBack")};
    // The longer ones in parts of their own: the crafted files, each checked
    // and loaded; values of many megabytes, written and read several times;
    // the misfits among many rows; the restores killed or kept waiting; the
    // backups cut short, each restored twice; archives of servers that
    // compare text otherwise.
    static const QHash<QString, QString> ownPart = {{QStringLiteral("checkRefusesWhatTheLoadWould"), QStringLiteral("crafted")},
                                                    {QStringLiteral("aBackupCutShort"), QStringLiteral("cut")},
                                                    {QStringLiteral("serverBackupOfTheOlderFolding"), QStringLiteral("folding")},
                                                    {QStringLiteral("archiveTwinsAsItsDatabaseCompared"), QStringLiteral("folding")},
                                                    {QStringLiteral("longValuesComeBack"), QStringLiteral("long")},
                                                    {QStringLiteral("hugeValueInASmallArchive"), QStringLiteral("huge")},
                                                    {QStringLiteral("misfitsAmongManyRows"), QStringLiteral("misfits")},
                                                    {QStringLiteral("killedRestore"), QStringLiteral("killed")},
                                                    {QStringLiteral("killedRestoreAfterCommit"), QStringLiteral("killed")},
                                                    {QStringLiteral("restoreMeetsAnOpenTransaction"), QStringLiteral("killed")}};
    if (archives.contains(function))
        return QStringLiteral("archives");
    if (values.contains(function))
        return QStringLiteral("values");
    if (ownPart.contains(function))
        return ownPart.value(function);
    return {};
}

// The merge from `file` put in place as the merge source some other way
// than the restore of dunov_temp: why it failed (empty when it merged).
QString mergedFrom(TestDb& t, const QString& file)
{
    const QString there = backup_restore::mergeSourceFile(t.db());
    plat::ConnectionSettings source;
    if (!QFile::copy(file, there) || !merge::findSource(t.db(), &source))
        return QStringLiteral("no merge source");
    const merge::Outcome o = merge::run(t.g(), source, QDate(2000, 1, 1), QDate(2100, 1, 1));
    return o.ok ? QString() : o.error;
}

// Keys that differ only in the case of letters beyond A to Z, which a
// database folding A to Z alone holds apart, and what the restore into one
// folding every letter says of them.
void keysOfTheOlderFolding()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("told");
    QTest::newRow("a bill number") << QStringList{QStringLiteral("insert into in_name (code) values ('Ä1'), ('ä1')")}
                                   << QStringLiteral("本数据库把 Ä1 和 ä1 看作同一个编号,不能恢复此备份 (表 in_name)");
    QTest::newRow("a stock key of two columns")
        << QStringList{QStringLiteral("insert into kc_name_all (code1, store) values ('É1', '一号仓'), ('é1', '一号仓')")}
        << QStringLiteral("本数据库把 É1 和 é1 看作同一个编号,不能恢复此备份 (表 kc_name_all)");
    QTest::newRow("Greek and Cyrillic") << QStringList{QStringLiteral("insert into in_name (code) values ('ΩЖ1'), ('ωж1')"),
                                                       QStringLiteral("insert into kc_name_all (code1, store) values ('Ж1', 'Ω'), ('ж1', 'ω')")}
                                        << QStringLiteral("本数据库把 ΩЖ1 和 ωж1 看作同一个编号,不能恢复此备份 (表 in_name)");
}

// The restore of `file` through the window, the superuser at work, refused
// with the one box `told`; the database stays as it was.
void refusedWith(TestDb& t, const QString& file, const QString& told)
{
    t.g().setOperator(msg::superUser());
    const mtest::Snapshot before = mtest::snapshot(t.db());
    t.dialogs().reset();
    t.dialogs().expect(QString());
    bool ended = false;
    restoreThroughTheForm(t, file, &ended);
    QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
    QCOMPARE(t.dialogs().shownTexts(), QStringList{told});
    QVERIFY(!ended);
    const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The same, refused with `told` and the word that the backup is sound.
void refusedAsTakenForOne(TestDb& t, const QString& file, const QString& told)
{
    refusedWith(t, file, told + QStringLiteral("\n备份文件本身没有损坏"));
}

class TestBackupRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The shared archives are made here, outside the folder of any one case
    // (whose leftovers each case's cleanup checks).
    void initTestCase()
    {
        registerAllKinds();
        if (TestDb::backend() != plat::Backend::Postgres)
            return;
        if (!inAnotherPart(QStringLiteral("archives"))) {
            m_everyTable = std::make_unique<SharedArchive>(&fillEveryTableAndMore);
            QVERIFY2(m_everyTable->error.isEmpty(), qPrintable(m_everyTable->error));
        }
        if (!inAnotherPart(QStringLiteral("misfits"))) {
            m_manyGoods = std::make_unique<SharedArchive>(&fillManyGoods);
            QVERIFY2(m_manyGoods->error.isEmpty(), qPrintable(m_manyGoods->error));
        }
    }

    void cleanupTestCase()
    {
        m_manyGoods.reset();
        m_everyTable.reset();
    }

    // Every test runs with a temporary folder of its own, which a restore,
    // however it ended, leaves without its files.
    void init()
    {
        if (inAnotherPart(partOf(QLatin1String(QTest::currentTestFunction()))))
            QSKIP("run in another part");
        m_savedTmp = qgetenv("TMPDIR");
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
        QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(m_tmp->path()).canonicalPath());
    }

    void cleanup()
    {
        if (!m_tmp)
            return;
        const QStringList left = leftovers(m_tmp->path());
        if (m_savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
        m_tmp.reset();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // Rows in every stored table, backed up through the window; bills added
    // and deleted and a master edited since; the restore through its window
    // brings back every table as it was at the backup, and its safety copy
    // holds the state just before (restored in turn, it gives that state).
    void roundTripOfEveryTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        QVERIFY(QDir().mkpath(t.dir() + QStringLiteral("/copies")));
        bool ended = false;
        const QString file = backupThroughTheForm(t, t.dir() + QStringLiteral("/copies/monday"), &ended);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(ended);
        QCOMPARE(modeOf(file), 0600);
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        // Work after the backup.
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from in_name where code = ?"), {QStringLiteral("a-code")}));
        QVERIFY(t.exec(QStringLiteral("delete from in_all where code = ?"), {QStringLiteral("a-code")}));
        QVERIFY(t.exec(QStringLiteral("update wzdm set name = ? where code = ?"), {QStringLiteral("改名"), QStringLiteral("a-code")}));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        QVERIFY(!mtest::difference(atBackup, before).isEmpty());

        t.dialogs().reset();
        t.dialogs().expect(QString(), plat::Ok, QStringLiteral("操作提示"));
        t.dialogs().expect(QString());
        ended = false;
        restoreThroughTheForm(t, file, &ended);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        const QStringList texts = t.dialogs().shownTexts();
        QVERIFY2(texts.value(0).startsWith(QStringLiteral("确定要用备份文件") + QDir::toNativeSeparators(file) + u'('), qPrintable(texts.value(0)));
        QVERIFY(texts.value(0).endsWith(QStringLiteral(")恢复数据库吗?")));
        QVERIFY2(texts.value(1).startsWith(QStringLiteral("数据库已还原成功")), qPrintable(texts.value(1)));
        QVERIFY(ended);
        const QString diff = mtest::difference(atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // The safety copy, named in the message, holds the state before.
        const QStringList copies = QDir(settings::backupFolder()).entryList({QStringLiteral("dunov*-restore")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        const QString safety = QDir(settings::backupFolder()).absoluteFilePath(copies.first());
        QVERIFY(texts.value(1).contains(QDir::toNativeSeparators(safety)));
        QCOMPARE(modeOf(safety), 0600);
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), safety, &check), qPrintable(check.reason));
        QString again;
        QVERIFY2(backup_restore::restoreLive(t.g(), safety, check, t.dir() + QStringLiteral("/safety2"), &again, &error), qPrintable(error));
        const QString back = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(back.isEmpty(), qPrintable(back));
    }

    // Files that are not a backup of ours on this engine are refused before
    // anything happens; a cancelled dialog does nothing.  The database stays
    // as it was and the program goes on.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("a text file") << "text";
        QTest::newRow("a backup cut short") << "truncated";
        QTest::newRow("the other engine's file") << "other";
        QTest::newRow("a table of another program") << "foreign";
        QTest::newRow("a column we do not have") << "column";
        QTest::newRow("the database itself") << "live";
        QTest::newRow("the dialog cancelled") << "cancel";
    }

    void refusedFiles()
    {
        QFETCH(QString, file);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const bool sqlite = t.backend() == plat::Backend::Sqlite;
        QString path = t.dir() + QStringLiteral("/candidate");
        if (file == u"text") {
            QVERIFY(fileOfBytes(path, "进销存 backup\n"));
        } else if (file == u"truncated") {
            QVERIFY2(backup::writeCopy(t.dm(), path, &error), qPrintable(error));
            QFile f(path);
            QVERIFY(f.resize(f.size() * 2 / 3));
        } else if (file == u"other") {
            if (sqlite)
                QVERIFY(fileOfBytes(path, QByteArray("PGDMP\x01\x0f\x00\x04\x08\x01\x01", 12) + QByteArray(4000, 'x')));
            else
                writeForeignSqlite(path);
        } else if (file == u"foreign") {
            if (!sqlite)
                QSKIP("a SQLite file is the other engine's on PostgreSQL");
            writeForeignSqlite(path);
        } else if (file == u"column") {
            QVERIFY(t.exec(QStringLiteral("alter table wzdm add column shelf_life %1").arg(t.db().textType())));
            QVERIFY2(backup::writeCopy(t.dm(), path, &error), qPrintable(error));
            QVERIFY(t.exec(QStringLiteral("alter table wzdm drop column shelf_life")));
        } else if (file == u"live") {
            if (!sqlite)
                QSKIP("the database is no file on PostgreSQL");
            path = t.db().settings().sqliteFile;
        }
        const mtest::Snapshot before = mtest::snapshot(t.db());
        bool ended = false;
        if (file == u"cancel") {
            restoreThroughTheForm(t, QString(), &ended);
            QVERIFY(t.dialogs().shownTexts().isEmpty());
        } else {
            t.dialogs().expect(QString());
            restoreThroughTheForm(t, path, &ended);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            // A SQLite file cut short is one of ours, damaged.
            const QString told = file == u"truncated" && sqlite ? kDamaged : kNotOurs;
            QVERIFY2(t.dialogs().shownTexts().value(0).startsWith(told), qPrintable(t.dialogs().shownTexts().value(0)));
        }
        QVERIFY(!ended);
        QVERIFY(!QDir(settings::backupFolder()).exists() ||
                QDir(settings::backupFolder()).entryList({QStringLiteral("*-restore")}, QDir::Files).isEmpty());
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A file refused for what a tool, the database or the system said of it
    // (pg_restore reads no archive in it, SQLite no sound database, no
    // folder for the check can be made) is told in the program's words
    // alone, through the window; the tool's, database's or system's own
    // words go to the log.
    void refusalsKeepTheirWordsToTheLog_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("logged");  // a pattern of what the log holds of it
        const QString dbSaid = QStringLiteral("^restore: 所选文件不是本系统的备份文件 \\| \\S");
        QTest::newRow("a SQLite backup on the server") << "postgres" << "sqlite backup"
                                                      << "pg_restore: .*input file does not appear to be a valid archive";
        QTest::newRow("an archive cut short") << "postgres" << "truncated" << "pg_restore: .*error";
        QTest::newRow("a SQLite backup cut by whole pages, its page count not kept") << "sqlite" << "pages cut" << dbSaid;
        QTest::newRow("a SQLite header before no database") << "sqlite" << "header only" << dbSaid;
        QTest::newRow("no folder for the check") << "" << "no folder" << "^mkdtemp .*: Not a directory$";
    }

    void refusalsKeepTheirWordsToTheLog()
    {
        QFETCH(QString, engine);
        QFETCH(QString, file);
        QFETCH(QString, logged);
        if (!engine.isEmpty() && (engine == u"sqlite") != (TestDb::backend() == plat::Backend::Sqlite))
            QSKIP("a file of the other engine");
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString path = t.dir() + QStringLiteral("/candidate");
        if (file == u"sqlite backup") {
            // Our tables in a SQLite file, as the embedded database's backup holds them.
            plat::Db other(QStringLiteral("sqlite_backup"));
            plat::ConnectionSettings s;
            s.sqliteFile = path;
            QVERIFY2(other.open(s), qPrintable(other.lastError()));
            const schema::InstallReport r = schema::install(other);
            QVERIFY2(r.ok(), qPrintable(r.error));
        } else if (file == u"header only") {
            QVERIFY(fileOfBytes(path, QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a')));
        } else if (file == u"pages cut") {
            // As a SQLite that keeps no page count in the header leaves it
            // (the count's own change counter is not the file's): SQLite
            // takes the file's length for its size, and finds pages missing.
            QVERIFY2(backup::writeCopy(t.dm(), path, &error), qPrintable(error));
            QVERIFY(cutSealOff(path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(92));
            QVERIFY(f.write(QByteArray::fromHex("ffffffff")) == 4);
            QVERIFY(f.resize(f.size() / 4096 * 2 / 3 * 4096));
        } else {
            QVERIFY2(backup::writeCopy(t.dm(), path, &error), qPrintable(error));
            QFile f(path);
            QVERIFY(file != u"truncated" || f.resize(f.size() * 2 / 3));
        }
        // Temporary files go into a plain file, which takes no folder (the
        // test's own folder comes back at its cleanup).
        QString told = kNotOurs;
        if (file == u"no folder") {
            const QString plain = t.dir() + QStringLiteral("/plain");
            QVERIFY(fileOfBytes(plain, "x"));
            qputenv("TMPDIR", QFile::encodeName(plain));
            told = QStringLiteral("不能在 %1 建立临时文件夹\n路径中有一项不是文件夹").arg(QDir::toNativeSeparators(QDir::tempPath()));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        refusedWith(t, path, told);
    }

    // A backup whose content changed after it was written, or that lacks a
    // table of ours, is refused before anything is replaced; one without a
    // checksum (written before backups had one) is restored only when the
    // operator says so.
    // The seal is checked against the copy while it is written and while
    // the caller looks at it: a file of several blocks copies whole, and a
    // byte changed anywhere in it (the first, amid, in the last short block)
    // breaks the seal and leaves no copy.
    void sealOverManyBlocks_data()
    {
        QTest::addColumn<qint64>("flipped");  // -1: none; else the byte changed
        QTest::newRow("sound") << qint64(-1);
        QTest::newRow("the first byte") << qint64(0);
        QTest::newRow("amid") << qint64(2 * 1048576 + 77);
        QTest::newRow("the last byte") << qint64(5 * 1048576 + 4000);
    }

    void sealOverManyBlocks()
    {
        QFETCH(qint64, flipped);
        scratch::Folder dir;
        QVERIFY(dir.ok());
        const QString file = dir.file(QStringLiteral("sealed")), copy = dir.file(QStringLiteral("copy"));
        QByteArray content(5 * 1048576 + 4001, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char((i * 7919 + i / 4096) & 0xff);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
        }
        QVERIFY(reseal(file));
        if (flipped >= 0) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(flipped));
            char c = 0;
            QVERIFY(f.getChar(&c) && f.seek(flipped) && f.putChar(char(c ^ 0x10)));
        }
        backup::Seal seal = backup::Seal::Missing;
        QString error;
        qint64 seen = -1;
        QVERIFY2(backup::unseal(file, copy, &seal, &error, [&](bool sealed) { seen = sealed ? QFileInfo(copy).size() : -2; }), qPrintable(error));
        QCOMPARE(seen, qint64(content.size()));
        if (flipped < 0) {
            QCOMPARE(seal, backup::Seal::Sound);
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == content);
        } else {
            QCOMPARE(seal, backup::Seal::Broken);
            QVERIFY(!QFile::exists(copy));
        }
    }

    void damagedAndUncheckedBackups_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("boxes");  // the boxes expected, in order: "<ok>"/"<cancel>" answer a question
        QTest::addColumn<QString>("detail");     // the second line of the refusal
        QTest::addColumn<bool>("restored");
        QTest::newRow("a byte flipped in a row") << "flip" << QStringList{kDamaged} << "校验码不符" << false;
        QTest::newRow("a table left out") << "table" << QStringList{kDamaged} << "缺少表 gfdm" << false;
        QTest::newRow("no checksum, not confirmed") << "unsealed" << QStringList{kUnsealed + "<cancel>"} << "" << false;
        QTest::newRow("no checksum, confirmed")
            << "unsealed" << QStringList{kUnsealed + "<ok>", "确定要用备份文件<ok>", "数据库已还原成功"} << "" << true;
    }

    void damagedAndUncheckedBackups()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, boxes);
        QFETCH(QString, detail);
        QFETCH(bool, restored);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')")));
        if (damage == u"table")
            QVERIFY(t.exec(QStringLiteral("drop table gfdm")));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        if (damage == u"flip") {
            // The customer's name 东方商行 becomes 东方商衍 (SQLite stores it
            // as it is; the server's archive is compressed: a byte amid it).
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            qsizetype at = bytes.indexOf(QStringLiteral("东方商行").toUtf8());
            at = at >= 0 ? at + 11 : bytes.size() / 2;
            bytes[at] = char(bytes[at] ^ 0x01);
            QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        } else if (damage == u"table") {
            const schema::InstallReport r = schema::install(t.db());
            QVERIFY2(r.ok(), qPrintable(r.error));
        } else if (damage == u"unsealed") {
            QVERIFY(cutSealOff(file));
        }
        // Work after the backup, which a refused restore keeps.
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        for (QString b : boxes) {
            plat::Button answer = plat::Ok;
            if (b.endsWith(QStringLiteral("<cancel>")))
                answer = plat::Cancel;
            b.remove(QStringLiteral("<cancel>")).remove(QStringLiteral("<ok>"));
            t.dialogs().expect(QString(), answer);
        }
        bool ended = false;
        restoreThroughTheForm(t, file, &ended);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        const QStringList texts = t.dialogs().shownTexts();
        QCOMPARE(texts.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i) {
            const QString b = QString(boxes[i]).remove(QStringLiteral("<cancel>")).remove(QStringLiteral("<ok>"));
            QVERIFY2(texts[i].startsWith(b), qPrintable(texts[i]));
        }
        if (!detail.isEmpty())
            QCOMPARE(texts.first(), kDamaged + u'\n' + detail);
        QCOMPARE(ended, restored);
        const QString diff = mtest::difference(restored ? atBackup : before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A backup that lost its end: SQLite reads the part of a page past the
    // end of a file as zeros, and its checks pass such a file, so a SQLite
    // file that is no whole number of pages, or holds fewer than its header
    // counts, is damaged, whether it had a seal (cut within it, or past it
    // into the pages) or was written before backups had one.  Refused before
    // anything is replaced, as the database's backup and as the merge
    // source; a SQLite file put in place as the source some other way is
    // refused by the merge.  The file whole, and without exactly its seal,
    // restores the customer's long address as it was.  The server's archive
    // cut so is refused as well: pg_restore reads no archive whose end is
    // missing.
    void aBackupCutShort_data()
    {
        QTest::addColumn<bool>("older");         // the seal taken off first: a backup of an earlier version
        QTest::addColumn<qint64>("bytes");       // cut off the end
        QTest::addColumn<int>("pages");          // and so many pages of 4096 bytes besides
        QTest::addColumn<QString>("onSqlite");   // restored / asked (no seal: restored when the operator says so) / damaged
        QTest::addColumn<QString>("onServer");   // the same; refused: in whatever words
        QTest::newRow("whole") << false << qint64(0) << 0 << "restored" << "restored";
        QTest::newRow("without exactly its seal") << true << qint64(0) << 0 << "asked" << "asked";
        QTest::newRow("cut within the seal") << false << qint64(30) << 0 << "damaged" << "asked";
        QTest::newRow("the seal and part of the last page") << false << qint64(1000) << 0 << "damaged" << "refused";
        QTest::newRow("the seal and the last page") << false << qint64(52) << 1 << "damaged" << "refused";
        QTest::newRow("the seal and more than a page") << false << qint64(1000) << 1 << "damaged" << "refused";
        QTest::newRow("an earlier version's, cut within its last page") << true << qint64(1000) << 0 << "damaged" << "refused";
        QTest::newRow("an earlier version's, its last page cut off") << true << qint64(0) << 1 << "damaged" << "refused";
    }

    void aBackupCutShort()
    {
        QFETCH(bool, older);
        QFETCH(qint64, bytes);
        QFETCH(int, pages);
        QFETCH(QString, onSqlite);
        QFETCH(QString, onServer);
        const bool sqlite = TestDb::backend() == plat::Backend::Sqlite;
        const QString outcome = sqlite ? onSqlite : onServer;
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        // The customer entered last, its address over many pages.
        QString address;
        for (int i = 0; i < 300000; ++i)
            address += QChar(0x4e00 + int((qint64(i) * 7919) % 20000));
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname, address) values ('K001', '东方商行', ?)"), {address}));
        const QString file = t.dir() + QStringLiteral("/copy");
        QString error;
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        if (older)
            QVERIFY(cutSealOff(file));
        {
            QFile f(file);
            QVERIFY(f.resize(f.size() - bytes - pages * 4096));
        }
        const QString addressHeld = QStringLiteral("select address from xfdm where code = 'K001'");
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        QVERIFY(t.exec(QStringLiteral("update xfdm set address = '后来的地址'")));
        QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K002', '西方商行')")));
        const mtest::Snapshot before = mtest::snapshot(t.db());

        // As the merge source first, then as the database's backup.
        for (const bool mergeSource : {true, false}) {
            t.dialogs().reset();
            if (outcome == u"asked")
                t.dialogs().expect(kUnsealed);
            if (outcome == u"restored" || outcome == u"asked") {
                t.dialogs().expect(QString());
                t.dialogs().expect(mergeSource ? QStringLiteral("dunov_temp已还原成功") : QString());
            } else {
                t.dialogs().expect(QString());
            }
            bool ended = false;
            restoreThroughTheForm(t, file, &ended, mergeSource);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            const QStringList texts = t.dialogs().shownTexts();
            if (outcome == u"damaged") {
                QCOMPARE(texts, QStringList{kDamaged + QStringLiteral("\n文件不完整")});
            } else if (outcome == u"refused") {
                QCOMPARE(texts.size(), 1);
                QVERIFY2(texts[0].startsWith(kNotOurs) || texts[0].startsWith(kDamaged), qPrintable(texts[0]));
            } else {
                QVERIFY2(texts.last().startsWith(mergeSource ? QStringLiteral("dunov_temp已还原成功") : QStringLiteral("数据库已还原成功")),
                         qPrintable(texts.join(u'\n')));
            }
            const bool restored = outcome == u"restored" || outcome == u"asked";
            QCOMPARE(ended, restored && !mergeSource);
            if (mergeSource) {
                plat::ConnectionSettings source;
                QCOMPARE(merge::findSource(t.db(), &source), restored);
                if (restored) {
                    plat::Db src(QStringLiteral("cut_source"));
                    QVERIFY2(src.open(source), qPrintable(src.lastError()));
                    QVariant held;
                    QVERIFY(src.scalar(addressHeld, {}, &held));
                    QVERIFY(held.toString() == address);
                }
            }
            const QString diff = mtest::difference(restored && !mergeSource ? atBackup : before, mtest::snapshot(t.db()));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        if (sqlite && outcome == u"damaged") {
            // Put in place as the merge source some other way.
            QCOMPARE(mergedFrom(t, file), kDamaged + QStringLiteral("\n文件不完整"));
            const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
    }

    // A server backup is only rows: an archive whose table data ends early
    // and goes on with SQL, whose stored COPY command is other SQL, or whose
    // row holds text in a number column is refused by the check, and by the
    // loads of the restore and of the merge source should one get past it;
    // none of its SQL runs and the database stays as it was.
    void archivesHoldingMoreThanRows_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("detail");  // the start of the refusal's second line
        QTest::newRow("data ended early, then SQL")
            << QByteArray(60, 'P') << QByteArray("\\.\nDROP TABLE xfdm; CREATE TABLE xfdm (x integer); --")
            << "第 ";
        QTest::newRow("the COPY command is other SQL")
            << QByteArray("COPY public.units (units) FROM stdin;") << QByteArray("CREATE ROLE jxc_forged SUPERUSER;") << "第 ";
        QTest::newRow("the COPY command runs a program")
            << QByteArray("COPY public.units (units) FROM stdin;") << QByteArray("COPY units FROM PROGRAM 'true';") << "第 ";
        QTest::newRow("text in a number column") << QByteArray("123456.5") << QByteArray("12x456.5") << "表 wzdm 的列 pf_show";
        QTest::newRow("a psql command in a row")
            << QByteArray(60, 'P') << QByteArray("x\n\\! touch jxc_forged") << "表 units 的列 units 有不合其类型的值";
    }

    void archivesHoldingMoreThanRows()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("an archive of the server");
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, detail);
        QVERIFY(m_everyTable);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString filled = fillEveryTableAndMore(t);
        QVERIFY2(filled.isEmpty(), qPrintable(filled));
        const QString file = t.dir() + QStringLiteral("/archive");
        QVERIFY(m_everyTable->copyTo(file));
        QVERIFY(replaceInFile(file, from, to));
        QString error;
        const mtest::Snapshot before = mtest::snapshot(t.db());

        backup_restore::FileCheck check;
        QVERIFY(!backup_restore::checkFile(t.db(), file, &check));
        QVERIFY2(check.reason.startsWith(kDamaged + u'\n' + detail), qPrintable(check.reason));
        backup_restore::FileCheck merged;
        QVERIFY(!backup_restore::checkFile(t.db(), file, &merged, true));
        QCOMPARE(merged.reason, check.reason);

        backup_restore::FileCheck passed;
        passedCheck(file, &passed);
        QVERIFY(!backup_restore::loadLive(t.g(), file, passed, &error));
        QVERIFY2(error.startsWith(kDamaged + u'\n' + detail), qPrintable(error));
        error.clear();
        QVERIFY(!backup_restore::restoreMergeSource(t.g(), file, passed, &error));
        QVERIFY2(error.startsWith(kDamaged + u'\n' + detail), qPrintable(error));
        mtest::dropMergeSource(t.db());

        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from pg_roles where rolname = 'jxc_forged'")).toInt(), 0);
        QVERIFY(!QFile::exists(QDir::current().absoluteFilePath(QStringLiteral("jxc_forged"))));
    }

    // Files the load would refuse are refused by the check, before the
    // question and the safety copy, with the reason in Chinese: a carriage
    // return of its own inside a value (the server takes it for a line's
    // end), "NaN" with the payload only the C library reads, an image's
    // bytes in the escape form that are no UTF-8, a number longer than a
    // number is written; amid a value too long to hold (read a part at a
    // time) a carriage return, bytes that are no UTF-8 or a field more;
    // a SQLite table with a generated column, of another name
    // or of ours; two rows with one key of a unique index, the key's letters
    // in another case (beyond A to Z too) or of two columns.  The database
    // stays as it was; the load of such a file, should it get past the
    // check, says the same in Chinese (of a key twice, without the key).
    void checkRefusesWhatTheLoadWould_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("craft");
        QTest::addColumn<QString>("refusal");  // the refusal's first line
        QTest::addColumn<QString>("detail");   // the start of its second line
        QTest::addColumn<QString>("loaded");   // the load's refusal past the check, when not the check's
        const QString twice = QStringLiteral("表 in_name 有重复的记录");
        const QString twiceInStock = QStringLiteral("表 kc_name_all 有重复的记录");
        QTest::newRow("a carriage return inside a value")
            << "postgres" << "cr" << kDamaged << "表 units 的列 units 有不合其类型的值" << "";
        QTest::newRow("NaN with a payload") << "postgres" << "nan" << kDamaged << "表 wzdm 的列 pf_show 有不合其类型的值" << "";
        QTest::newRow("image bytes that are no UTF-8") << "postgres" << "bytes" << kDamaged << "表 name 的列 photo 有不合其类型的值" << "";
        QTest::newRow("a long value in a number column") << "postgres" << "number" << kDamaged << "表 wzdm 的列 pf_show 的值太长 (第 " << "";
        QTest::newRow("a carriage return amid a long value") << "postgres" << "long cr" << kDamaged << "表 units 的列 units 有不合其类型的值 (第 "
                                                             << "";
        QTest::newRow("bytes that are no UTF-8 amid a long value") << "postgres" << "long bytes" << kDamaged
                                                                   << "表 units 的列 units 有不合其类型的值 (第 " << "";
        QTest::newRow("a field more amid a long value") << "postgres" << "long tab" << kDamaged << "表 units 第 " << "";
        QTest::newRow("a bill number twice, in other case") << "postgres" << "twice" << kDamaged << twice + " (code = DUPAA1)"
                                                            << kDamaged + u'\n' + twice;
        QTest::newRow("a stock key of two columns twice") << "postgres" << "stock twice" << kDamaged
                                                          << twiceInStock + " (code1 = KEYAA1, store = 一号仓)"
                                                          << kDamaged + u'\n' + twiceInStock;
        QTest::newRow("a generated column more") << "sqlite" << "generated" << kNotOurs << "列 ck.extra" << "";
        QTest::newRow("a column of ours generated") << "sqlite" << "ours generated" << kNotOurs << "表 ck 的列 storeplace 是计算出来的列"
                                                    << "";
        QTest::newRow("sqlite: a bill number twice, in other case") << "sqlite" << "twice" << kDamaged << twice + " (code = "
                                                                    << kDamaged + u'\n' + twice;
        QTest::newRow("sqlite: letters beyond A to Z in other case") << "sqlite" << "twice beyond ascii" << kDamaged
                                                                     << twice + " (code = " << kDamaged + u'\n' + twice;
        QTest::newRow("sqlite: a stock key of two columns twice") << "sqlite" << "stock twice" << kDamaged << twiceInStock + " (code1 = "
                                                                  << kDamaged + u'\n' + twiceInStock;
    }

    void checkRefusesWhatTheLoadWould()
    {
        QFETCH(QString, engine);
        QFETCH(QString, craft);
        QFETCH(QString, refusal);
        QFETCH(QString, detail);
        QFETCH(QString, loaded);
        const bool sqlite = engine == u"sqlite";
        if (sqlite != (TestDb::backend() == plat::Backend::Sqlite))
            QSKIP("a file of the other engine");
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/crafted");
        // The content the check would have passed on, for the load.
        const QString content = t.dir() + QStringLiteral("/content");
        if (sqlite) {
            QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
            QVERIFY(cutSealOff(file));
            QStringList statements;
            if (craft == u"generated") {
                statements << QStringLiteral("alter table ck add column extra text generated always as (storename) virtual");
            } else if (craft == u"ours generated") {
                statements << QStringLiteral("drop table ck")
                           << QStringLiteral("create table ck (storename text collate nocase, "
                                             "storeplace text collate nocase generated always as (storename) stored)");
            } else if (craft == u"stock twice") {
                // The file's index goes, its rows stay.
                statements << QStringLiteral("drop index ux_kc_name_all_code1_store")
                           << QStringLiteral("insert into kc_name_all (code1, store) values ('KEYAA1', '一号仓'), ('keyaa1', '一号仓')");
            } else {
                statements << QStringLiteral("drop index ux_in_name_code")
                           << (craft == u"twice" ? QStringLiteral("insert into in_name (code) values ('DUPAA1'), ('dupaa1')")
                                                 : QStringLiteral("insert into in_name (code) values ('ÄÖ-Ω1'), ('äö-ω1')"));
            }
            statements << QStringLiteral("insert into ck (storename) values ('一号仓')");
            QVERIFY(onSqliteFile(file, statements));
            QVERIFY(QFile::copy(file, content));
            QVERIFY(reseal(file));
        } else {
            QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {QString(60, u'P')}));
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, pf_show) values ('Z9', 123456.5)")));
            QVERIFY(t.exec(QStringLiteral("update name set photo = ?"), {QByteArray("PPPP")}));
            if (craft == u"number") {
                // Text where the number goes, written as the archive would carry it.
                QVERIFY(t.exec(QStringLiteral("alter table wzdm alter column pf_show type text")));
                QVERIFY(t.exec(QStringLiteral("update wzdm set pf_show = ? where code = 'Z9'"), {QString(40, u'0') + u'1'}));
            } else if (craft.startsWith(u"long")) {
                // Longer than a line held whole, its mark in the middle.
                const QString half(archive_rows::kHeldLine, u'Q');
                QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {half + QStringLiteral("LONGMARK") + half}));
            } else if (craft == u"twice") {
                QVERIFY(t.exec(QStringLiteral("insert into in_name (code) values ('DUPAA1'), ('DUPBB1')")));
            } else if (craft == u"stock twice") {
                QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store) values ('KEYAA1', '一号仓'), ('KEYBB1', '一号仓')")));
            }
            QVERIFY(plainArchive(t, file));
            if (craft == u"number") {
                QVERIFY(t.exec(QStringLiteral("update wzdm set pf_show = null where code = 'Z9'")));
                QVERIFY(t.exec(QStringLiteral("alter table wzdm alter column pf_show type %1 using pf_show::%1").arg(t.db().numberType())));
            } else if (craft == u"cr") {
                QVERIFY(replaceInFile(file, QByteArray(60, 'P'), QByteArray(30, 'P') + '\r' + QByteArray(29, 'P'), 'P'));
            } else if (craft == u"nan") {
                QVERIFY(replaceInFile(file, "123456.5", "nan(123)"));
            } else if (craft == u"bytes") {
                QVERIFY(replaceInFile(file, "\\\\x50505050", "\xff\xfe"));
            } else if (craft == u"long cr") {
                QVERIFY(replaceInFile(file, "LONGMARK", "LONG\rMAR"));
            } else if (craft == u"long bytes") {
                QVERIFY(replaceInFile(file, "LONGMARK", "LONG\xc3\x28MA"));
            } else if (craft == u"long tab") {
                QVERIFY(replaceInFile(file, "LONGMARK", "LONG\tMAR"));
            } else if (craft == u"twice") {
                QVERIFY(replaceInFile(file, "DUPBB1", "dupaa1"));
            } else if (craft == u"stock twice") {
                QVERIFY(replaceInFile(file, "KEYBB1", "KEYAA1"));
            }
            QVERIFY(QFile::copy(file, content));
        }
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        const mtest::Snapshot before = mtest::snapshot(t.db());

        t.dialogs().expect(QString());
        bool ended = false;
        restoreThroughTheForm(t, file, &ended);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        const QStringList texts = t.dialogs().shownTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(refusal + u'\n' + detail), qPrintable(texts.first()));
        QVERIFY(!ended);
        QVERIFY(!QDir(settings::backupFolder()).exists() ||
                QDir(settings::backupFolder()).entryList({QStringLiteral("*-restore")}, QDir::Files).isEmpty());
        if (!sqlite || !loaded.isEmpty()) {
            backup_restore::FileCheck passed;
            passedCheck(content, &passed);
            QVERIFY(!backup_restore::loadLive(t.g(), content, passed, &error));
            QCOMPARE(error, loaded.isEmpty() ? texts.first() : loaded);
        }
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A small compressed archive holding one value of 100 megabytes: the
    // check reads it and the restore loads it a part at a time as it comes,
    // into the database and into the merge source, neither taking the value
    // into memory.
    void hugeValueInASmallArchive()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("an archive of the server");
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('first')")));
        const QString without = t.dir() + QStringLiteral("/without");
        QVERIFY2(backup_restore::backupTo(t.dm(), without, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) select repeat('P', 100000000)")));
        const QString file = t.dir() + QStringLiteral("/small");
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from units where length(units) > 1000")));
        QVERIFY(QFileInfo(file).size() < 2 * 1024 * 1024);
        const QString huge = QStringLiteral("select count(*) from units where units = repeat('P', 100000000)");

        // The check holds about a line held whole; the load besides a part
        // of the copy on its way to the server and the connections that
        // build the indexes again: both a small part of the value.  What
        // any check costs the first time (the code it runs, the tool it
        // starts) is the value's no more than the process's peak so far:
        // the archive without the value is checked first, and the peak
        // measured from there.
        {
            backup_restore::FileCheck first;
            QVERIFY2(backup_restore::checkFile(t.db(), without, &first), qPrintable(first.reason));
        }
        QVERIFY2(mtest::resetPeakMemory(), "the peak memory cannot be started over here");
        const long peak = mtest::peakMemory();
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY2(mtest::peakMemory() - peak < 1024, qPrintable(QString::number(mtest::peakMemory() - peak)));
        QVERIFY2(backup_restore::loadLive(t.g(), file, check, &error), qPrintable(error));
        QVERIFY2(mtest::peakMemory() - peak < 16 * 1024, qPrintable(QString::number(mtest::peakMemory() - peak)));
        QCOMPARE(t.scalar(huge).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units")).toInt(), 2);

        QVERIFY2(backup_restore::restoreMergeSource(t.g(), file, check, &error), qPrintable(error));
        QVERIFY2(mtest::peakMemory() - peak < 16 * 1024, qPrintable(QString::number(mtest::peakMemory() - peak)));
        plat::ConnectionSettings source;
        QVERIFY(merge::findSource(t.db(), &source));
        {
            plat::Db src(QStringLiteral("huge_source"));
            QVERIFY2(src.open(source), qPrintable(src.lastError()));
            QVariant v;
            QVERIFY(src.scalar(huge, {}, &v));
            QCOMPARE(v.toInt(), 1);
        }
        mtest::dropMergeSource(t.db());
    }

    // Values far longer than any box takes come back whole, restored and as
    // the merge source: text of ASCII letters, of characters of four bytes,
    // full of what COPY escapes (on the server lines longer than a line held
    // whole, read a part at a time, escapes and characters across the
    // parts), an image of 20 megabytes; a long value amid short ones of
    // every type.
    void longValuesComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("imageBytes");
        QTest::newRow("300,000 letters") << QString(300000, u'L') << 3;
        QTest::newRow("70,000 characters of four bytes") << QStringLiteral("𠀀").repeated(70000) << 3;
        QTest::newRow("what COPY escapes, over many parts") << QStringLiteral("a\tb\\c\nd\re\\.").repeated(40000) << 3;
        QTest::newRow("an image of 20 megabytes") << QStringLiteral("short") << 20 * 1024 * 1024;
    }

    void longValuesComeBack()
    {
        QFETCH(QString, text);
        QFETCH(int, imageBytes);
        TestDb t;
        TESTDB_VERIFY(t);
        QByteArray image(imageBytes, '\0');
        for (int i = 0; i < imageBytes; ++i)
            image[i] = char((i * 7919) >> 3);
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code, date1, explain, gfdm, all_money) values ('LONG1', ?, ?, 'S1', 12.5)"),
                       {QDate(2024, 3, 5), text}));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('first'), (?), ('last')"), {text}));
        QVERIFY(t.exec(QStringLiteral("insert into name (code, name, photo, remark) values ('E1', ?, ?, 'after')"), {text, image}));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/long");
        QString error;
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from in_name")));
        QVERIFY(t.exec(QStringLiteral("delete from name")));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('since')")));

        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY2(backup_restore::loadLive(t.g(), file, check, &error), qPrintable(error));
        QCOMPARE(tablesApart(atBackup, mtest::snapshot(t.db())), QStringList());

        mtest::Snapshot there;
        error = mtest::restoredAsMergeSource(t, file, &there);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(tablesApart(atBackup, there), QStringList());
        mtest::dropMergeSource(t.db());
    }

    // A table of many rows is checked a part at a time side by side: the
    // first misfit in the archive's order is the one named, with its row,
    // whichever part was checked first, and a misfit before the point where
    // the archive was cut short is named rather than the cut.
    void misfitsAmongManyRows_data()
    {
        QTest::addColumn<QList<int>>("misfits");  // rows whose 批发价 gets a letter
        QTest::addColumn<bool>("cut");            // the archive cut short after the last of them
        QTest::addColumn<int>("named");
        QTest::newRow("one late") << QList<int>{38000} << false << 38000;
        QTest::newRow("far apart") << QList<int>{9000, 36000} << false << 9000;
        QTest::newRow("near the start and in the next part") << QList<int>{2, 5000} << false << 2;
        QTest::newRow("then cut short") << QList<int>{20000} << true << 20000;
    }

    void misfitsAmongManyRows()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("an archive of the server");
        QFETCH(QList<int>, misfits);
        QFETCH(bool, cut);
        QFETCH(int, named);
        QVERIFY(m_manyGoods);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString filled = fillManyGoods(t);
        QVERIFY2(filled.isEmpty(), qPrintable(filled));
        const QString file = t.dir() + QStringLiteral("/archive");
        QVERIFY(m_manyGoods->copyTo(file));
        for (int row : misfits)
            QVERIFY(replaceInFile(file, QByteArray::number(100000 + row) + ".5\t", QByteArray::number(100000 + row).replace(2, 1, "x") + ".5\t"));
        if (cut) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray bytes = f.readAll();
            const qsizetype after = bytes.indexOf(QByteArray::number(100000 + misfits.last() + 3000) + ".5\t");
            QVERIFY(after > 0);
            QVERIFY(f.resize(after));
        }
        const QString detail = QStringLiteral("表 wzdm 的列 pf_show 有不合其类型的值 (第 %1 行)").arg(named);
        const mtest::Snapshot before = mtest::snapshot(t.db());

        backup_restore::FileCheck check;
        QVERIFY(!backup_restore::checkFile(t.db(), file, &check));
        QCOMPARE(check.reason, kDamaged + u'\n' + detail);
        backup_restore::FileCheck passed;
        passedCheck(file, &passed);
        QString error;
        QVERIFY(!backup_restore::loadLive(t.g(), file, passed, &error));
        QCOMPARE(error, kDamaged + u'\n' + detail);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // Texts of any script holding the characters a backup's text form
    // escapes (tab, line breaks, backslashes, its own null and end marks),
    // empty texts and NULLs, numbers of every size, bytes of every value:
    // restored as they were, into the database and into the merge source.
    void awkwardValuesComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("tabs and line breaks") << QStringLiteral("a\tb\nc\r\nd") << QVariant(0.1) << QByteArray("\t\n", 2);
        QTest::newRow("backslashes and marks") << QStringLiteral("\\N \\. \\\\ \\t end\\") << QVariant(-2.5e-9)
                                               << QByteArray("\\x00\\", 6);
        QTest::newRow("other scripts") << QStringLiteral("螺丝 ΑΒΓ абв 𠀀 ＰＶＣ é") << QVariant(1e300)
                                       << QByteArray::fromHex("00ff7f80");
        QTest::newRow("SQL in a text") << QStringLiteral("'); drop table wzdm; --") << QVariant(9007199254740992.0) << QByteArray(1, '\0');
        QTest::newRow("empty text, null number") << QString("") << QVariant(QMetaType(QMetaType::Double)) << QByteArray();
    }
    void awkwardValuesComeBack()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, number);
        QFETCH(QByteArray, bytes);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, pf_show) values (?, ?, ?), (?, ?, ?)"),
                       {QStringLiteral("W1"), text, number, QStringLiteral("W2"), QVariant(QMetaType(QMetaType::QString)), 1.0}));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {text}));
        const QString imageTable = QStringLiteral("wzdm");
        plat::ColumnInfo image;
        for (const plat::ColumnInfo& c : t.db().columns(imageTable))
            if (c.kind == plat::ColumnKind::Blob)
                image = c;
        if (!image.name.isEmpty() && !bytes.isNull())
            QVERIFY(t.exec(QStringLiteral("update wzdm set %1 = ? where code = 'W1'").arg(t.db().columnSql(image.name)), {bytes}));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/awkward");
        QString error;
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from wzdm")));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('after')")));

        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY2(backup_restore::loadLive(t.g(), file, check, &error), qPrintable(error));
        const QString diff = mtest::difference(atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // The merge source takes the same rows.
        QVERIFY2(backup_restore::restoreMergeSource(t.g(), file, check, &error), qPrintable(error));
        plat::ConnectionSettings source;
        QVERIFY(merge::findSource(t.db(), &source));
        {
            plat::Db src(QStringLiteral("awkward_source"));
            QVERIFY2(src.open(source), qPrintable(src.lastError()));
            const mtest::Snapshot there = mtest::snapshot(src);
            QCOMPARE(there.value(QStringLiteral("wzdm")), atBackup.value(QStringLiteral("wzdm")));
            QCOMPARE(there.value(QStringLiteral("units")), atBackup.value(QStringLiteral("units")));
        }
        mtest::dropMergeSource(t.db());
    }

    // An archive whose rows all read but which the server refuses as a whole
    // (a bill number twice where numbers are unique): refused by the check,
    // and by the load should it get past it, in Chinese; the database stays
    // as it was, every table, however far the load had come.
    void refusedRowsLeaveTheDatabaseAsItWas()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("an archive of the server");
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code) values ('DUPAA1'), ('DUPBB1')")));
        const QString file = t.dir() + QStringLiteral("/archive");
        QVERIFY(plainArchive(t, file));
        QVERIFY(replaceInFile(file, "DUPBB1", "DUPAA1"));
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('after the backup')")));
        QVERIFY(t.exec(QStringLiteral("delete from wzdm")));
        const mtest::Snapshot before = mtest::snapshot(t.db());

        backup_restore::FileCheck check;
        QVERIFY(!backup_restore::checkFile(t.db(), file, &check));
        QCOMPARE(check.reason, kDamaged + QStringLiteral("\n表 in_name 有重复的记录 (code = DUPAA1)"));
        backup_restore::FileCheck passed;
        passedCheck(file, &passed);
        QVERIFY(!backup_restore::loadLive(t.g(), file, passed, &error));
        QCOMPARE(error, kDamaged + QStringLiteral("\n表 in_name 有重复的记录"));
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The connection goes on.
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('later')")));
    }

    // Keys a unique index takes for different are no duplicates: bill
    // numbers apart by a space, or missing (NULL) twice; one goods in two
    // warehouses.  Such a backup is restored as it was.
    void keysThatOnlyLookAlike()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into in_name (code) values ('LIKE1'), ('LIKE1 '), (null), (null)")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store) values ('K1', '一号仓'), ('k1', '二号仓'), ('K1', null), ('K1', null)")));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/alike");
        QString error;
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from in_name")));
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY2(backup_restore::loadLive(t.g(), file, check, &error), qPrintable(error));
        const QString diff = mtest::difference(atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A SQLite database of the older index format (its text indexes in the
    // order of A to Z only, user_version 0) holding keys that differ only
    // in the case of letters beyond A to Z: the program works on it as its
    // indexes compare, and its backup comes back, restored and as the
    // merge source, the keys judged as the database that takes them
    // compares them.
    void olderIndexFormatComesBack_data() { keysOfTheOlderFolding(); }

    void olderIndexFormatComesBack()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("a file of the embedded database");
        QFETCH(QStringList, statements);
        QFETCH(QString, told);
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        // The file as the program wrote it before: indexes in A-to-Z order.
        QVERIFY2(plat::foldNocaseAsciiOnly(t.db().handle(), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("REINDEX NOCASE")));
        QVERIFY(t.exec(QStringLiteral("PRAGMA user_version = 0")));
        for (const QString& sql : statements)
            QVERIFY(t.exec(sql));
        // The program opens it again: its indexes cannot be rebuilt for all letters.
        t.dm().disconnect();
        QVERIFY2(t.dm().connect(&error), qPrintable(error));
        QCOMPARE(t.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/older");
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from in_name")));
        QVERIFY(t.exec(QStringLiteral("delete from kc_name_all")));

        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY2(backup_restore::loadLive(t.g(), file, check, &error), qPrintable(error));
        QString diff = mtest::difference(atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        mtest::Snapshot there;
        error = mtest::restoredAsMergeSource(t, file, &there);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        diff = mtest::difference(atBackup, there);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        plat::ConnectionSettings source;
        QVERIFY(merge::findSource(t.db(), &source));
        {
            plat::Db src(QStringLiteral("older_source"));
            QVERIFY2(src.open(source), qPrintable(src.lastError()));
            // Read as its indexes were built: each key found as stored.
            for (const QString& code : {QStringLiteral("Ä1"), QStringLiteral("ä1")}) {
                QVariant n;
                QVERIFY(src.scalar(QStringLiteral("select count(*) from in_name where code = ?"), {code}, &n));
                QCOMPARE(n.toInt(), statements.first().contains(code) ? 1 : 0);
            }
        }
        // A database that folds every letter would not take those keys: the
        // restore says so, naming them, and that the backup is sound.
        QVERIFY(QFile::remove(backup_restore::mergeSourceFile(t.db())));
        QVERIFY2(plat::registerSqliteText(t.db().handle(), &error), qPrintable(error));
        refusedAsTakenForOne(t, file, told);
    }

    // A backup of a server database whose character classes are those of C
    // (its keys told apart beyond A to Z), restored into one that folds
    // every letter: refused as this database's comparison, naming the two
    // keys, and not as a damaged file; nothing changes.
    void serverBackupOfTheOlderFolding_data() { keysOfTheOlderFolding(); }

    void serverBackupOfTheOlderFolding()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the server's character classes");
        QFETCH(QStringList, statements);
        QFETCH(QString, told);
        TestDb t(true, QStringLiteral("C"));
        TESTDB_VERIFY(t);
        for (const QString& sql : statements)
            QVERIFY(t.exec(sql));
        const QString file = t.dir() + QStringLiteral("/ctype-c");
        QString error;
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));

        // The program on another database of the server, made as the server makes one.
        PgServer server;
        QVERIFY2(PgServer::load(&server, &error), qPrintable(error));
        const QString other = t.db().settings().database + QStringLiteral("_other");
        const auto admin = [&](const QString& sql) {
            plat::Db a(QStringLiteral("admin_other"));
            return a.open(server.settings(QStringLiteral("postgres"))) && a.exec(sql);
        };
        QVERIFY(admin(QStringLiteral("CREATE DATABASE %1").arg(other)));
        const auto drop = qScopeGuard([&] {
            t.dm().disconnect();
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(other));
        });
        QStringList ini;
        QVERIFY(plat::readLines(plat::workFile(QStringLiteral("db.ini")), &ini));
        for (QString& line : ini)
            if (line.startsWith(QStringLiteral("database=")))
                line = QStringLiteral("database=") + other;
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("db.ini")), ini));
        t.dm().disconnect();
        QVERIFY2(t.dm().connect(&error), qPrintable(error));
        QCOMPARE(t.db().settings().database, other);
        QVERIFY(schema::install(t.db()).ok());
        plat::Folding folding = plat::Folding::AToZ;
        QVERIFY(plat::foldingOf(t.db(), &folding));
        if (folding != plat::Folding::EveryLetter)
            QSKIP("the server makes its databases with the character classes of C");
        refusedAsTakenForOne(t, file, told);
    }

    // An archive holding two keys that this database takes for one, beyond
    // A to Z, is judged by how its own database compared text as the archive
    // records it (the definition of that database): one of C's character
    // classes held the two apart, and the file is sound.  Where the archive
    // tells nothing of it (character classes that fold as the server's C
    // library did, or no definition at all) the two are named and the file
    // is refused without a word on its soundness.  An archive of C's classes
    // comes back into a database of those, its definition there or not.
    void archiveTwinsAsItsDatabaseCompared_data()
    {
        QTest::addColumn<QString>("ctype");  // of the archive's database; empty: the server's own
        QTest::addColumn<QString>("made");   // "backup": the program's own; "twin": a key made into another's twin; "no definition"
        QTest::addColumn<QString>("told");
        const QString named = QStringLiteral("本数据库把 ÄÖ-Ω1 和 äö-ω1 看作同一个编号,不能恢复此备份 (表 in_name)");
        QTest::newRow("the program's backup of a database of C's classes") << "C" << "backup"
                                                                           << named + QStringLiteral("\n备份文件本身没有损坏");
        QTest::newRow("a key made into its twin, in an archive of a database folding every letter") << "" << "twin" << named;
        QTest::newRow("an archive of C's classes without its database's definition") << "C" << "no definition" << named;
    }

    void archiveTwinsAsItsDatabaseCompared()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("an archive of the server");
        QFETCH(QString, ctype);
        QFETCH(QString, made);
        QFETCH(QString, told);
        QTemporaryDir kept;
        QVERIFY(kept.isValid());
        const QString file = kept.filePath(QStringLiteral("archive"));
        mtest::Snapshot atBackup;
        {
            TestDb source(true, ctype);
            TESTDB_VERIFY(source);
            QVERIFY(source.exec(made == u"twin" ? QStringLiteral("insert into in_name (code) values ('ÄÖ-Ω1'), ('ÄÖ-Ω2')")
                                                : QStringLiteral("insert into in_name (code) values ('ÄÖ-Ω1'), ('äö-ω1')")));
            QVERIFY(source.exec(QStringLiteral("insert into wzdm (code, name) values ('G1', '商品')")));
            atBackup = mtest::snapshot(source.db());
            if (made == u"backup") {
                QString error;
                QVERIFY2(backup_restore::backupTo(source.dm(), file, &error), qPrintable(error));
            } else {
                QVERIFY(plainArchive(source, file));
                if (made == u"twin")
                    QVERIFY(replaceInFile(file, QStringLiteral("ÄÖ-Ω2").toUtf8(), QStringLiteral("äö-ω1").toUtf8()));
                else
                    QVERIFY(replaceInFile(file, "CREATE DATABASE", "--"));
            }
        }

        {
            TestDb t;
            TESTDB_VERIFY(t);
            plat::Folding folding = plat::Folding::AToZ;
            QVERIFY(plat::foldingOf(t.db(), &folding));
            if (folding != plat::Folding::EveryLetter)
                QSKIP("the server makes its databases with the character classes of C");
            refusedWith(t, file, told);
        }
        if (ctype.isEmpty())
            return;

        TestDb alike(true, ctype);
        TESTDB_VERIFY(alike);
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(alike.db(), file, &check), qPrintable(check.reason));
        QString error;
        QVERIFY2(backup_restore::loadLive(alike.g(), file, check, &error), qPrintable(error));
        const QString back = mtest::difference(atBackup, mtest::snapshot(alike.db()));
        QVERIFY2(back.isEmpty(), qPrintable(back));
    }

    // What the definition of an archive's database tells of its comparison of
    // text, as pg_dump of each server version writes it: the character
    // classes (not the collation) of libc, ICU's case mapping, the built-in
    // locales; a definition not written so tells nothing.
    void definitionsTellTheComparison_data()
    {
        QTest::addColumn<QByteArray>("definition");
        QTest::addColumn<QString>("folding");  // "A to Z", "every letter", or empty: not told
        const QByteArray head = "CREATE DATABASE dunov WITH TEMPLATE = template0 ENCODING = 'UTF8'";
        QTest::newRow("libc C") << head + " LOCALE_PROVIDER = libc LOCALE = 'C';" << "A to Z";
        QTest::newRow("an older server, POSIX classes") << head + " LC_COLLATE = 'en_US.UTF-8' LC_CTYPE = 'POSIX';" << "A to Z";
        QTest::newRow("C collation, other classes") << head + " LC_COLLATE = 'C' LC_CTYPE = 'en_US.UTF-8';" << "";
        QTest::newRow("libc C.UTF-8") << head + " LOCALE_PROVIDER = libc LOCALE = 'C.UTF-8';" << "";
        QTest::newRow("ICU") << head + " LOCALE_PROVIDER = icu LOCALE = 'C' ICU_LOCALE = 'und';" << "every letter";
        QTest::newRow("built-in C") << head + " LOCALE_PROVIDER = builtin LOCALE = 'C' BUILTIN_LOCALE = 'C';" << "A to Z";
        QTest::newRow("built-in C.UTF-8") << head + " LOCALE_PROVIDER = builtin LOCALE = 'C.UTF-8' BUILTIN_LOCALE = 'C.UTF-8';"
                                          << "every letter";
        QTest::newRow("a quoted name that reads as an option")
            << QByteArray("CREATE DATABASE \"a LOCALE = 'C'\" WITH TEMPLATE = template0 LOCALE = 'en_US.UTF-8';") << "";
        QTest::newRow("a name with a quote in it") << QByteArray("CREATE DATABASE \"a\"\"b\" WITH LC_CTYPE = 'C';") << "A to Z";
        QTest::newRow("the classes twice") << head + " LOCALE = 'C' LOCALE = 'en_US.UTF-8';" << "";
        QTest::newRow("more after the end") << head + " LOCALE = 'C'; DROP TABLE wzdm;" << "";
        QTest::newRow("no definition") << QByteArray("CREATE TABLE dunov (x integer);") << "";
    }

    void definitionsTellTheComparison()
    {
        QFETCH(QByteArray, definition);
        QFETCH(QString, folding);
        const std::optional<plat::Folding> f = archive_rows::foldingOfDefinition(definition);
        QCOMPARE(!f ? QString() : *f == plat::Folding::AToZ ? QStringLiteral("A to Z") : QStringLiteral("every letter"), folding);
    }

    // A SQLite backup or merge source whose value does not fit its column
    // (text in a number column, an image in a name column, a date that is
    // none) is refused naming the table and column: by the restore, by the
    // restore of the merge source, and by the merge from such a source.
    // Whichever way the restore would load the file: page by page (the file's
    // schema the live database's) or row by row (the live database has an
    // index more).
    void sqliteValuesThatDoNotFit_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");  // an SQL literal
        QTest::addColumn<QString>("type");   // as SQLite stores it
        QTest::addColumn<bool>("otherIndex");
        for (const bool otherIndex : {false, true}) {
            const char* way = otherIndex ? ", rows" : ", pages";
            QTest::addRow("text in a number column%s", way) << "wzdm" << "pf_show" << "'12x456.5'" << "text" << otherIndex;
            QTest::addRow("text that reads as a number in a number column%s", way) << "wzdm" << "pf_show" << "'123'" << "text" << otherIndex;
            QTest::addRow("an image in a name column%s", way) << "xfdm" << "unitname" << "x'e4b89ce696b9'" << "blob" << otherIndex;
            QTest::addRow("a number in a name column%s", way) << "xfdm" << "unitname" << "5.5" << "real" << otherIndex;
            QTest::addRow("a date that is none%s", way) << "in_name" << "date1" << "'tomorrow'" << "text" << otherIndex;
        }
    }

    void sqliteValuesThatDoNotFit()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the server keeps every value in its column's type");
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, type);
        QFETCH(bool, otherIndex);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        // The value stored as it is into the backup, sealed again.
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(cutSealOff(file));
        QVERIFY(storeAsIs(file, table, column, value, type));
        QVERIFY(reseal(file));
        if (otherIndex)
            QVERIFY(t.exec(QStringLiteral("create index tst_other on %1 (%2)").arg(table, column)));
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        const QString expected = kDamaged + QStringLiteral("\n表 %1 的列 %2 有不合其类型的值").arg(table, column);

        for (const bool mergeSource : {false, true}) {
            t.dialogs().reset();
            t.dialogs().expect(QString());
            bool ended = false;
            restoreThroughTheForm(t, file, &ended, mergeSource);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            QCOMPARE(t.dialogs().shownTexts().value(0), expected);
            QVERIFY(!ended);
        }
        QVERIFY(!QFile::exists(backup_restore::mergeSourceFile(t.db())));

        // A merge source put in place some other way is refused by the merge.
        QCOMPARE(mergedFrom(t, file), expected);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A SQLite backup holding U+0000 in a text (SQLite keeps it, no server
    // does) as the merge source of a server database: the restore of
    // dunov_temp refuses it, naming the table, column and row, as does the
    // merge from such a file put in place some other way; the server
    // database stays as it was.
    void aNulInASqliteSourceOfTheServer()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite keeps U+0000 in a text");
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        const QString file = t.dir() + QStringLiteral("/workstation.db");
        {
            plat::Db ws(QStringLiteral("workstation_nul"));
            plat::ConnectionSettings s;
            s.sqliteFile = file;
            QVERIFY(ws.open(s));
            QVERIFY(schema::install(ws).ok());
            const QString insert = QStringLiteral("insert into xfdm (code, unitname) values (?, ?)");
            QVERIFY(ws.exec(insert, {QStringLiteral("C1"), QStringLiteral("甲公司")}));
            QVERIFY(ws.exec(insert, {QStringLiteral("C2"), QStringLiteral("乙") + QChar(0) + QStringLiteral("公司")}));
            QVERIFY(ws.exec(insert, {QStringLiteral("C3"), QStringLiteral("丙公司")}));
            QVariant held;
            QVERIFY(ws.scalar(QStringLiteral("select length(cast(unitname as blob)) from xfdm where code = 'C2'"), {}, &held));
            QCOMPARE(held.toInt(), 10);
            QVERIFY(ws.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        const QString refused = kDamaged + QStringLiteral("\n表 xfdm 的列 unitname 有本数据库不能保存的空字符(U+0000) (第 2 行)");
        const mtest::Snapshot before = mtest::snapshot(t.db());

        t.dialogs().expect(refused);
        bool ended = false;
        restoreThroughTheForm(t, file, &ended, true);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QVERIFY(!ended);
        QVERIFY(!QFile::exists(backup_restore::mergeSourceFile(t.db())));

        QCOMPARE(mergedFrom(t, file), refused);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // db.ini names a database whose name reads like an option of pg_dump or
    // like a connection string: the backup is of that database, written where
    // the operator said, and restores into it; no other database is touched.
    void databaseNamesThatLookLikeOptions_data()
    {
        QTest::addColumn<QString>("name");  // "<other>": the test database's own name
        QTest::newRow("an option of pg_dump") << "-fjxc_hijacked.out";
        QTest::newRow("a connection string") << "dbname=<other>";
        QTest::newRow("quotes and blanks") << "a 'b' c";
    }

    void databaseNamesThatLookLikeOptions()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite names a file, not a database");
        QFETCH(QString, name);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString other = t.db().settings().database;
        name.replace(QStringLiteral("<other>"), other);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('other')")));
        PgServer server;
        QString error;
        QVERIFY2(PgServer::load(&server, &error), qPrintable(error));
        const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        {
            plat::Db admin(QStringLiteral("admin_odd_name"));
            QVERIFY(admin.open(server.settings(QStringLiteral("postgres"))));
            QVERIFY2(admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted)), qPrintable(admin.lastError()));
            QVERIFY2(admin.exec(QStringLiteral("CREATE DATABASE %1").arg(quoted)), qPrintable(admin.lastError()));
        }
        const auto dropOdd = qScopeGuard([&] {
            plat::Db admin(QStringLiteral("admin_odd_drop"));
            if (admin.open(server.settings(QStringLiteral("postgres"))))
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
        });
        // The workstation's db.ini names it.
        QStringList ini;
        QVERIFY(plat::readLines(plat::workFile(QStringLiteral("db.ini")), &ini));
        for (QString& line : ini)
            if (line.startsWith(QStringLiteral("database=")))
                line = QStringLiteral("database=") + name;
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("db.ini")), ini));
        const QString file = t.dir() + QStringLiteral("/odd");
        {
            Tdm1 dm(QStringLiteral("odd"));
            TgrobalsForm g(dm);
            QVERIFY2(dm.connect(&error), qPrintable(error));
            QCOMPARE(dm.ADOConnection1.settings().database, name);
            const schema::InstallReport r = schema::install(dm.ADOConnection1);
            QVERIFY2(r.ok(), qPrintable(r.error));
            QVERIFY(dm.ADOConnection1.exec(QStringLiteral("insert into units (units) values ('odd')")));
            QVERIFY2(backup_restore::backupTo(dm, file, &error), qPrintable(error));
            QVERIFY(dm.ADOConnection1.exec(QStringLiteral("update units set units = 'changed'")));
            backup_restore::FileCheck check;
            QVERIFY2(backup_restore::checkFile(dm.ADOConnection1, file, &check), qPrintable(check.reason));
            QVERIFY(check.sealed);
            QVERIFY2(backup_restore::loadLive(g, file, check, &error), qPrintable(error));
            QVariant v;
            QVERIFY(dm.ADOConnection1.scalar(QStringLiteral("select string_agg(units, ',') from units"), {}, &v));
            QCOMPARE(v.toString(), QStringLiteral("odd"));
        }
        QVERIFY(!QFile::exists(QStringLiteral("jxc_hijacked.out")));
        QVERIFY(!QFile::exists(t.dir() + QStringLiteral("/jxc_hijacked.out")));
        QCOMPARE(t.scalar(QStringLiteral("select string_agg(units, ',') from units")).toString(), QStringLiteral("other"));
    }

    // The backup window's path box and rights, through real keys, clicks and
    // message boxes.
    void backupPathAndRights_data()
    {
        QTest::addColumn<QString>("typed");      // relative to the test's folder; "<empty>": nothing
        QTest::addColumn<QString>("rights");     // the operator's right backup: "", "查询", "录入"
        QTest::addColumn<QString>("existing");   // a file there before: its text, "" none
        // The key on a question: Esc (Cancel), or Space with OK focused (its
        // default is Cancel, so that Enter never replaces a file).
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");  // the boxes shown in order
        QTest::addColumn<bool>("written");
        QTest::newRow("empty box") << "<empty>" << "" << "" << 0 << QStringList{"请输入正确的文件名"} << false;
        QTest::newRow("a folder without name") << "copies/" << "" << "" << 0 << QStringList{"请输入正确的文件名"} << false;
        QTest::newRow("an apostrophe in the path") << "copies/o'brien's day" << "" << "" << 0 << QStringList{"数据备份完成"} << true;
        QTest::newRow("the query right only") << "copies/x" << "查询" << "" << 0 << QStringList{} << false;
        QTest::newRow("the entry right") << "copies/x" << "录入" << "" << 0 << QStringList{"数据备份完成"} << true;
        QTest::newRow("replacing refused") << "copies/x" << "" << "keep me" << int(Qt::Key_Escape)
                                           << QStringList{"文件已存在,是否替换?"} << false;
        QTest::newRow("replacing by Enter refused") << "copies/x" << "" << "keep me" << int(Qt::Key_Return)
                                                    << QStringList{"文件已存在,是否替换?"} << false;
        QTest::newRow("replacing accepted") << "copies/x" << "" << "old" << int(Qt::Key_Space)
                                            << QStringList{"文件已存在,是否替换?", "数据备份完成"} << true;
    }

    void backupPathAndRights()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rights);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, written);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('marker')")));
        QVERIFY(QDir().mkpath(t.dir() + QStringLiteral("/copies")));
        if (rights.isEmpty()) {
            t.g().setOperator(msg::superUser());
        } else {
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', '张三', 'x', 'backup', ?)"),
                           {rights}));
            t.g().setOperator(QStringLiteral("张三"));
        }
        const QString path = t.dir() + u'/' + typed;
        if (!existing.isEmpty())
            QVERIFY(fileOfBytes(path, existing.toUtf8()));
        RealMessageBoxes real;
        Tbackup_salesForm f(t.g());
        bool ended = false;
        f.setEnd([&ended] { ended = true; });
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        if (rights == u"查询") {
            QVERIFY(!f.okBitBtn->isEnabled());
            return;
        }
        QVERIFY(f.okBitBtn->isEnabled());
        // The folder chosen fills the box with the folder and a separator.
        QVERIFY(f.backupEdit->text().endsWith(QDir::separator()));
        typeInto(f.backupEdit, typed == u"<empty>" ? QString() : path);
        if (written && existing.isEmpty())
            ptest::keepPicture(f.grab(), QStringLiteral("backup_sales_") + TestDb::backendName());
        QStringList seen;
        std::function<void()> next;
        int left = int(boxes.size());
        next = [&] {
            if (left-- <= 0)
                return;
            const Qt::Key key = seen.isEmpty() && answer != 0 ? Qt::Key(answer) : Qt::Key_Return;
            auto box = answerNextBox(key, [&, key] {
                if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    seen << b->text();
                    if (key == Qt::Key_Space && b->button(QMessageBox::Ok))
                        b->button(QMessageBox::Ok)->setFocus(Qt::TabFocusReason);
                }
                next();
            });
        };
        next();
        click(f.okBitBtn);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), int(boxes.size()), testwait::limitMs());
        QCOMPARE(seen, boxes);
        QCOMPARE(ended, written);
        if (written) {
            QCOMPARE(modeOf(path), 0600);
            // A database copy, not the file that was there.
            QFile f2(path);
            QVERIFY(f2.open(QIODevice::ReadOnly));
            QVERIFY(f2.read(5) != existing.toUtf8().left(5));
            backup_restore::FileCheck check;
            QVERIFY2(backup_restore::checkFile(t.db(), path, &check), qPrintable(check.reason));
        } else if (!existing.isEmpty()) {
            QFile f2(path);
            QVERIFY(f2.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f2.readAll()), existing);
        }
    }

    // A backup is never written over a file the program works on: the live
    // SQLite database and what SQLite keeps beside it, or the merge source's
    // file (either engine).  Typed into the window, the name is refused before
    // any question, with nothing written; the routine refuses it too.  After
    // more saves, the database opened afresh is whole and holds every row.
    void backupOverFilesInUse_data()
    {
        // Relative to the working folder; "<source>": the merge source's file
        // name, "link/": a link to the working folder.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sqliteOnly");
        QTest::addColumn<bool>("planted");  // a file put there first (the merge source)
        QTest::addColumn<QString>("message");
        const QString live = QStringLiteral("这是正在使用的数据库,不能作为备份文件");
        const QString source = QStringLiteral("这是合并数据库dunov_temp,不能作为备份文件");
        QTest::newRow("the database") << "dunov.db" << true << false << live;
        QTest::newRow("its -wal") << "dunov.db-wal" << true << false << live;
        QTest::newRow("its -shm") << "dunov.db-shm" << true << false << live;
        QTest::newRow("its journal, not there") << "dunov.db-journal" << true << false << live;
        QTest::newRow("the database by a roundabout path") << "copies/../dunov.db" << true << false << live;
        QTest::newRow("the database through a link") << "link/dunov.db" << true << false << live;
        QTest::newRow("the merge source") << "<source>" << false << true << source;
        QTest::newRow("the merge source, not there yet") << "<source>" << false << false << source;
        QTest::newRow("the merge source's -wal") << "<source>-wal" << false << false << source;
    }

    void backupOverFilesInUse()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sqliteOnly);
        QFETCH(bool, planted);
        QFETCH(QString, message);
        if (sqliteOnly && TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the server's database has no file here");
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QVERIFY(QDir().mkpath(t.dir() + QStringLiteral("/copies")));
        QVERIFY(QFile::link(t.dir(), t.dir() + QStringLiteral("/link")));
        // Rows written since the last checkpoint live in the -wal.
        for (int i = 0; i < 50; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {QStringLiteral("u%1").arg(i)}));
        const QString sourceFile = backup_restore::mergeSourceFile(t.db());
        QCOMPARE(QFileInfo(sourceFile).absolutePath(), t.dir());
        typed.replace(QStringLiteral("<source>"), QFileInfo(sourceFile).fileName());
        if (planted)
            QVERIFY(fileOfBytes(sourceFile, "the merge source"));
        const QString path = t.dir() + u'/' + typed;
        // The file there: which one (a copy renamed over it is another) and,
        // but for the -shm SQLite keeps writing, what it holds.
        const auto bytesThere = [&] {
            struct stat st;
            if (::stat(QFile::encodeName(path).constData(), &st) != 0)
                return QByteArray("<none>");
            QByteArray seen = "inode " + QByteArray::number(qulonglong(st.st_ino));
            QFile f(path);
            if (!path.endsWith(QStringLiteral("-shm")) && f.open(QIODevice::ReadOnly))
                seen += f.readAll();
            return seen;
        };
        const auto folder = [&] {
            return QDir(t.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QByteArray bytesBefore = bytesThere();
        const QStringList folderBefore = folder();
        const mtest::Snapshot before = mtest::snapshot(t.db());

        {
            RealMessageBoxes real;
            Tbackup_salesForm f(t.g());
            bool ended = false;
            f.setEnd([&ended] { ended = true; });
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
            typeInto(f.backupEdit, typed);
            BoxesAnswered boxes;
            click(f.okBitBtn);
            QCOMPARE(boxes.seen, QStringList{message});
            QVERIFY(!ended);
            QVERIFY(f.isVisible());
        }
        QString error;
        QVERIFY(!backup_restore::backupTo(t.dm(), path, &error));
        QCOMPARE(error, message);

        QCOMPARE(bytesThere(), bytesBefore);
        QCOMPARE(folder(), folderBefore);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The saves that follow are kept.
        for (int i = 50; i < 100; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into units (units) values (?)"), {QStringLiteral("u%1").arg(i)}));
        if (TestDb::backend() == plat::Backend::Sqlite) {
            const QString file = t.db().settings().sqliteFile;
            t.dm().disconnect();
            plat::Db again(QStringLiteral("again"));
            plat::ConnectionSettings s;
            s.sqliteFile = file;
            QVERIFY(again.open(s));
            QVariant v;
            QVERIFY(again.scalar(QStringLiteral("PRAGMA quick_check"), {}, &v));
            QCOMPARE(v.toString(), QStringLiteral("ok"));
            QVERIFY(again.scalar(QStringLiteral("select count(*) from units where units like 'u%'"), {}, &v));
            QCOMPARE(v.toInt(), 100);
        } else {
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from units where units like 'u%'")).toInt(), 100);
        }
    }

    // After a backup the main menu closes: the exit backup is written too.
    void backupClosesTheMenu()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        Tmenu_salesForm menu(t.dm(), t.g());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu, testwait::limitMs()));
        {
            Tbackup_salesForm f(t.g());
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
            typeInto(f.backupEdit, t.dir() + QStringLiteral("/friday"));
            t.dialogs().expect(QStringLiteral("数据备份完成"));
            click(f.okBitBtn);
            QVERIFY(!f.isVisible());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!menu.isVisible(), testwait::limitMs());
        QVERIFY(QFile::exists(t.dir() + QStringLiteral("/friday")));
        QCOMPARE(menu.lastBackup(), QDir(settings::backupFolder()).absoluteFilePath(backup::fileName(QDate::currentDate())));
        QVERIFY(QFile::exists(menu.lastBackup()));
    }

    // Only the superuser and the right restore at "录入" may restore.
    void restoreRights_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("query right") << "查询" << false;
        QTest::newRow("entry right") << "录入" << true;
    }

    void restoreRights()
    {
        QFETCH(QString, rights);
        QFETCH(bool, enabled);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', '张三', 'x', 'restore', ?)"),
                       {rights}));
        t.g().setOperator(QStringLiteral("张三"));
        Trestore_salesForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QCOMPARE(f.okBitBtn->isEnabled(), enabled);
        QCOMPARE(f.BitBtn1->isEnabled(), enabled);
        QVERIFY(f.restoreLabel->text().isEmpty());
        ptest::keepPicture(f.grab(), QStringLiteral("restore_sales_") + TestDb::backendName());
    }

    // A SQLite restore gives the database the file's rows and nothing else of
    // the file: whether it copies the file page by page (its schema the live
    // database's) or loads its rows, the live database keeps its own indexes
    // and its templates' rows, and a connection the program holds open reads
    // the restored rows.
    void sqliteRestoreTakesRowsOnly_data()
    {
        QTest::addColumn<QString>("difference");
        QTest::newRow("none") << "";
        QTest::newRow("an index the file lacks") << "live index";
        QTest::newRow("an index only the file has") << "file index";
        QTest::newRow("a template holding a row") << "template row";
    }

    void sqliteRestoreTakesRowsOnly()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the pages of a SQLite file");
        QFETCH(QString, difference);
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        if (difference == u"file index")
            QVERIFY(t.exec(QStringLiteral("create index tst_extra on wzdm (name)")));
        const mtest::Snapshot atBackup = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from gfdm")));
        const QString templ = someTemplate();
        QVERIFY(!templ.isEmpty());
        if (difference == u"live index")
            QVERIFY(t.exec(QStringLiteral("create index tst_extra on wzdm (name)")));
        else if (difference == u"file index")
            QVERIFY(t.exec(QStringLiteral("drop index tst_extra")));
        else if (difference == u"template row")
            QVERIFY(t.exec(QStringLiteral("insert into %1 default values").arg(templ)));
        const QStringList indexes = indexesOf(t);
        const std::unique_ptr<plat::Db> other = t.secondConnection();
        QVERIFY(other);
        QVariant v;
        QVERIFY(other->scalar(QStringLiteral("select count(*) from gfdm"), {}, &v));
        QCOMPARE(v.toInt(), 0);

        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY2(backup_restore::loadLive(t.g(), file, check, &error), qPrintable(error));

        const QString diff = mtest::difference(atBackup, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(indexesOf(t), indexes);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(templ)).toInt(), difference == u"template row" ? 1 : 0);
        QCOMPARE(t.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        QVERIFY(other->scalar(QStringLiteral("select count(*) from gfdm"), {}, &v));
        QCOMPARE(v.toInt(), t.scalar(QStringLiteral("select count(*) from gfdm")).toInt());
        QVERIFY(v.toInt() > 0);
    }

    // A sealed SQLite file whose pages do not make sound trees (an index's
    // page broken, and sealed again) is refused as damaged, in those words
    // alone, by SQLite's check of its pages, made while they are copied,
    // before the copy commits; the load of its rows fails as a whole.  The database stays as it was,
    // and its connection goes on working.
    void sqliteFileWithBrokenPages()
    {
        if (TestDb::backend() != plat::Backend::Sqlite)
            QSKIP("the pages of a SQLite file");
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("create index tst_names on wzdm (name)")));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(cutSealOff(file));
        QVERIFY(breakIndexPage(file, QStringLiteral("tst_names")));
        QVERIFY(reseal(file));
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        const mtest::Snapshot before = mtest::snapshot(t.db());

        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QVERIFY(check.sealed);
        QVERIFY(check.pagesDue());
        // What SQLite found goes to the log.
        QVERIFY(!backup_restore::loadLive(t.g(), file, check, &error));
        QCOMPARE(error, kDamaged);
        QVERIFY(!t.db().inTransaction());
        QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(t.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        QVERIFY(t.exec(QStringLiteral("update wzdm set name = name")));

        backup_restore::FileCheck passed;
        passedCheck(file, &passed);
        QVERIFY(!backup_restore::loadLive(t.g(), file, passed, &error));
        QVERIFY(!t.db().inTransaction());
        diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(t.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }

    // A session in the middle of a transaction that came after the other
    // workstations' sessions were ended (the restoring program's own, or an
    // administrator's): the restore gives up after its lock wait and says
    // why; nothing changed.
    void restoreMeetsAnOpenTransaction()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite has no other workstations");
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from wzdm")));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        std::unique_ptr<plat::Db> other;
        backup_restore::setPointHook([&](const QString& point) {
            if (point != u"sessions-ended")
                return;
            other = t.secondConnection();
            QVERIFY(other);
            QVERIFY(other->begin());
            QVariant v;
            QVERIFY(other->scalar(QStringLiteral("select count(*) from wzdm"), {}, &v));
        });
        backup_restore::FileCheck check;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &check), qPrintable(check.reason));
        QString safety;
        QVERIFY(!backup_restore::restoreLive(t.g(), file, check, t.dir() + QStringLiteral("/safety"), &safety, &error));
        backup_restore::setPointHook(nullptr);
        // Said in Chinese, without the server's own words.
        QCOMPARE(error, QStringLiteral("其他工作站正在使用数据库,数据恢复未能进行,请稍后再试"));
        QVERIFY(other);
        other->rollback();
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A restore killed inside its transaction leaves every table as before,
    // and no loader behind it: on SQLite whether it copied the file page by
    // page or loaded its rows (the live database having an index more).
    void killedRestore_data()
    {
        QTest::addColumn<bool>("otherIndex");
        QTest::newRow("the same schema") << false;
        QTest::newRow("an index more") << true;
    }

    void killedRestore()
    {
        QFETCH(bool, otherIndex);
        TestDb t;
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        QVERIFY(t.exec(QStringLiteral("delete from gfdm")));
        if (otherIndex)
            QVERIFY(t.exec(QStringLiteral("create index tst_other on wzdm (name)")));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        const qint64 childPid = killedAt(t, file, QStringLiteral("restore-loaded"));
        QVERIFY(childPid != 0);
        // Its restore ended this connection's session, as another
        // workstation's: connect afresh.
        t.dm().disconnect();
        QVERIFY(t.dm().connect());
        QCOMPARE(otherSessions(t), 0);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        if (t.backend() == plat::Backend::Sqlite)
            QCOMPARE(t.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));

        // The killed program's checked copy of the backup (every table, the
        // password hashes too) is still in the temporary folder; the next
        // start removes it, and a restore script of an earlier version, but
        // keeps the folder of a program still running.
        const QString tmp = QDir::tempPath();
        const QStringList killed = leftovers(tmp);
        QCOMPARE(killed.size(), 1);
        QVERIFY2(killed.first().startsWith(QStringLiteral("jxc-restore-%1-").arg(childPid)), qPrintable(killed.first()));
        QCOMPARE(modeOf(tmp + u'/' + killed.first()), 0700);
        QVERIFY(fileOfBytes(tmp + QStringLiteral("/jxc-restore-Ab3xYz.sql"), "COPY public.userunit (username) FROM stdin;\n"));
        {
            scratch::Folder running;
            QVERIFY(running.ok());
            QVERIFY(fileOfBytes(running.file(QStringLiteral("content")), "in use"));
            scratch::removeLeftovers();
            QCOMPARE(leftovers(tmp), QStringList{QFileInfo(running.path()).fileName()});
            QVERIFY(QFile::exists(running.file(QStringLiteral("content"))));
        }
        QVERIFY(leftovers(tmp).isEmpty());
    }

    // On the server, a restore killed once its rows are committed, while the
    // indexes it dropped for them are built again, leaves the backup's rows;
    // the next start of the program builds the indexes.
    void killedRestoreAfterCommit()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        if (t.backend() != plat::Backend::Postgres)
            QSKIP("SQLite builds the indexes inside the restore's transaction");
        const auto plainIndexes = [&] {
            plat::Rows r;
            QStringList out;
            if (t.db().select(QStringLiteral("select indexname || ': ' || indexdef from pg_indexes where schemaname = current_schema() "
                                             "and indexdef not like 'CREATE UNIQUE %' order by 1"),
                              {}, &r))
                for (const plat::Rows::Row v : r)
                    out << v.text(0);
            return out;
        };
        QString error;
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("a"), &error), qPrintable(error));
        const mtest::Snapshot backedUp = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/copy");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY2(mtest::fillEveryTable(t.db(), QStringLiteral("b"), &error), qPrintable(error));
        const QStringList indexed = plainIndexes();
        QVERIFY(!indexed.isEmpty());
        QVERIFY(killedAt(t, file, QStringLiteral("restore-committed")) != 0);
        t.dm().disconnect();
        QVERIFY(t.dm().connect());
        const QString diff = mtest::difference(backedUp, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QVERIFY(plainIndexes().isEmpty());
        // What every start of the program runs.
        const schema::InstallReport started = schema::install(t.db());
        QVERIFY2(started.ok() && started.warnings.isEmpty(), qPrintable(started.error + started.warnings.join(u'\n')));
        QCOMPARE(plainIndexes(), indexed);
        scratch::removeLeftovers();
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_savedTmp;
    std::unique_ptr<SharedArchive> m_everyTable;  // PostgreSQL only
    std::unique_ptr<SharedArchive> m_manyGoods;   // PostgreSQL only
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("JXC_KILL_FILE"))
        return killedChild();
    TestBackupRestore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup_restore.moc"
