// The database merge: every stored table has its rule; bills come whole,
// are skipped when ours already has them and renumbered when their number
// is another bill's (with the rows naming them); masters by key; the stock
// moves by the merged lines; a second run adds nothing; the window's checks;
// a merge killed inside its transaction, and on the server after it.
#include "../maint_child.h"
#include "../maint_snapshot.h"
#include "app/kinds/all_kinds.h"
#include "core/backup.h"
#include "core/messages.h"
#include "inventory/stock_check.h"
#include "maintenance/backup_restore.h"
#include "maintenance/merge.h"
#include "maintenance/ui/cbackup_sales.h"
#include "maintenance/ui/ccombime_database.h"
#include "maintenance/ui/maintenance_forms.h"
#include "core/menu.h"
#include "core/schema.h"
#include "core/ui/cmenu_sales.h"
#include "pictures.h"
#include "platform/sqlite_text.h"
#include "platform/workdir.h"
#include "window_events.h"

#include <QApplication>
#include <QDateEdit>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>
#include <cstdio>

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);
// The long value case that runs in a part of its own on the server.
const char* const kPhotoRow = "a staff member's photo of 60 megabytes";

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Writes rows from a short text, one statement a line:
//   in CODE DATE G1*5 G2*3@2024-02-01    a stock-in bill and its lines (a line's own date after @)
//   show CODE DATE TYPE G1*2             a sale of that sub-kind (销售, 现款)
//   togf CODE DATE INCODE G1*1           a purchase return naming its stock-in bill
//   fk CODE DATE INCODE MONEY            a payment naming its stock-in bill
//   sk CODE DATE SHOWCODE MONEY          a receipt naming its sale
//   wzdm CODE NAME                       a goods (CODE "-": no code)
//   gfdm CODE                            a supplier
//   long TABLE CODE COLUMN N [AT]        the row of that code given a text of N characters
//                                        (longText), its character AT (from 1) another
//   bulk N DATE                          N stock-in bills B-100000… of 10 lines each
//                                        (goods G0…G6, 1 each; the very last 5000)
// A text of n characters, Chinese and Latin, tabs and backslashes among
// them; its character `at` (from 1) another when given.
QString longText(int n, int at = 0)
{
    static const QString pattern = QStringLiteral("说明ab\\t\tz");
    QString text(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        text[i] = pattern[i % pattern.size()];
    if (at > 0 && at <= n)
        text[at - 1] = text[at - 1] == u'Q' ? u'R' : u'Q';
    return text;
}

bool write(plat::Db& db, const QStringList& script, QString* error)
{
    const auto run = [&](const QString& sql, const QVariantList& binds) {
        if (db.exec(sql, binds))
            return true;
        *error = sql + QStringLiteral(": ") + db.lastError();
        return false;
    };
    const auto lines = [&](const QString& table, const QString& code, const QDate& day, const QStringList& items,
                           const QString& type1) {
        int n = 0;
        for (const QString& item : items) {
            const QString goods = item.section(u'*', 0, 0);
            const QString rest = item.section(u'*', 1);
            const double num = rest.section(u'@', 0, 0).toDouble();
            const QDate own = rest.contains(u'@') ? QDate::fromString(rest.section(u'@', 1), Qt::ISODate) : day;
            const bool typed = !type1.isEmpty();
            QVariantList binds{code, own, goods, num, ++n};
            if (typed)
                binds << type1;
            if (!run(QStringLiteral("insert into %1 (code, date1, wz_code, wz_num, wz_price, store, line_no%2) "
                                    "values (?, ?, ?, ?, 2, '总仓', ?%3)")
                         .arg(table, typed ? QStringLiteral(", type1") : QString(), typed ? QStringLiteral(", ?") : QString()),
                     binds))
                return false;
        }
        return true;
    };
    for (const QString& line : script) {
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        const QString what = w.value(0);
        const QDate day = QDate::fromString(w.value(2), Qt::ISODate);
        bool ok = true;
        if (what == u"in") {
            ok = run(QStringLiteral("insert into in_name (code, date1, store, gfdm) values (?, ?, '总仓', 'S1')"), {w[1], day}) &&
                 lines(QStringLiteral("in_all"), w[1], day, w.mid(3), QString());
        } else if (what == u"show") {
            ok = run(QStringLiteral("insert into show_name (code, date1, store, xfdm, type1) values (?, ?, '总仓', 'C1', ?)"),
                     {w[1], day, w[3]}) &&
                 lines(QStringLiteral("show_all"), w[1], day, w.mid(4), w[3]);
        } else if (what == u"togf") {
            ok = run(QStringLiteral("insert into togf_name (code, date1, store, gfdm, in_code) values (?, ?, '总仓', 'S1', ?)"),
                     {w[1], day, w[3]}) &&
                 lines(QStringLiteral("togf_all"), w[1], day, w.mid(4), QString());
        } else if (what == u"fk") {
            ok = run(QStringLiteral("insert into in_fk (code, fk_date, in_code, fk_money, gfdm) values (?, ?, ?, ?, 'S1')"),
                     {w[1], day, w[3], w[4].toDouble()});
        } else if (what == u"sk") {
            ok = run(QStringLiteral("insert into show_sk (code, sk_date, show_code, sk_money, xfdm) values (?, ?, ?, ?, 'C1')"),
                     {w[1], day, w[3], w[4].toDouble()});
        } else if (what == u"bulk") {
            const int n = w[1].toInt();
            ok = run(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ?) "
                                    "insert into in_name (code, date1, store, gfdm) select 'B-' || (100000 + i), ?, '总仓', 'S1' from n"),
                     {n - 1, day}) &&
                 run(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ?) "
                                    "insert into in_all (code, date1, wz_code, wz_num, wz_price, store, line_no) "
                                    "select 'B-' || (100000 + i / 10), ?, 'G' || (i % 7), case when i = ? then 5000 else 1 end, 2, "
                                    "'总仓', 1 + i % 10 from n"),
                     {n * 10 - 1, day, n * 10 - 1});
        } else if (what == u"gfdm") {
            ok = run(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"), {w[1], w[1]});
        } else if (what == u"long") {
            ok = run(QStringLiteral("update %1 set %2 = ? where code = ?").arg(w[1], w[3]), {longText(w[4].toInt(), w.value(5).toInt()), w[2]});
        } else if (what == u"wzdm") {
            ok = run(QStringLiteral("insert into wzdm (code, name) values (?, ?)"),
                     {w[1] == u"-" ? QVariant(QMetaType(QMetaType::QString)) : QVariant(w[1]), w.value(2)});
        } else {
            *error = QStringLiteral("unknown line: ") + line;
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// The tables the cases write, emptied between the two sides.
const char* const kCaseTables[] = {"in_name", "in_all", "show_name", "show_all", "togf_name", "togf_all",
                                   "in_fk",   "show_sk", "wzdm",     "kc_name_all"};

bool clearCaseTables(plat::Db& db)
{
    for (const char* t : kCaseTables)
        if (!db.exec(QStringLiteral("delete from %1").arg(QLatin1String(t))))
            return false;
    return true;
}

// Their side written into the database, backed up and restored as the merge
// source; then our side in its place, the running stock rebuilt from our lines.
void prepare(TestDb& t, const QStringList& theirs, const QStringList& ours)
{
    QString error;
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
    QVERIFY2(write(t.db(), theirs, &error), qPrintable(error));
    const QString file = t.dir() + QStringLiteral("/theirs");
    QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
    backup_restore::FileCheck check;
    QVERIFY2(backup_restore::checkFile(t.db(), file, &check, true), qPrintable(check.reason));
    QVERIFY2(backup_restore::restoreMergeSource(t.g(), file, check, &error), qPrintable(error));
    QVERIFY(clearCaseTables(t.db()));
    QVERIFY2(write(t.db(), ours, &error), qPrintable(error));
    const stock_check::Outcome rebuilt = stock_check::rebuild(t.g());
    QVERIFY2(rebuilt.state == stock_check::Outcome::Done, qPrintable(rebuilt.error));
}

// Their side in a SQLite file as the program wrote it before (its text
// indexes in A-to-Z order), made by hand: on the server too, as a
// workstation's backup.
void writeOlderFile(const QStringList& theirs, const QString& file)
{
    QString error;
    {
        plat::Db ws(QStringLiteral("older_file"));
        plat::ConnectionSettings s;
        s.sqliteFile = file;
        QVERIFY2(ws.open(s) && schema::install(ws).ok(), qPrintable(ws.lastError()));
        QVERIFY2(plat::foldNocaseAsciiOnly(ws.handle(), &error), qPrintable(error));
        QVERIFY(ws.exec(QStringLiteral("REINDEX NOCASE")));
        QVERIFY(ws.exec(QStringLiteral("PRAGMA user_version = 0")));
        QVERIFY2(write(ws, theirs, &error), qPrintable(error));
        QVERIFY(ws.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
}

// That file restored as our merge source; then our side written, the
// running stock rebuilt.
void prepareApart(TestDb& t, const QString& file, const QStringList& ours)
{
    QString error;
    backup_restore::FileCheck check;
    QVERIFY2(backup_restore::checkFile(t.db(), file, &check, true), qPrintable(check.reason));
    QVERIFY2(backup_restore::restoreMergeSource(t.g(), file, check, &error), qPrintable(error));
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
    QVERIFY2(write(t.db(), ours, &error), qPrintable(error));
    const stock_check::Outcome rebuilt = stock_check::rebuild(t.g());
    QVERIFY2(rebuilt.state == stock_check::Outcome::Done, qPrintable(rebuilt.error));
}

// From now on ours refuses a stock-in line of more than `above`, with the
// database's own words.
bool refuseLinesAbove(TestDb& t, int above)
{
    if (t.db().backend() == plat::Backend::Sqlite)
        return t.exec(QStringLiteral("create trigger no_big before insert on in_all for each row when (new.wz_num > %1) "
                                     "begin select raise(abort, 'too big'); end")
                          .arg(above));
    return t.exec(QStringLiteral("create function no_big() returns trigger language plpgsql as "
                                 "$$ begin if new.wz_num > %1 then raise exception 'too big'; end if; return new; end $$")
                      .arg(above)) &&
           t.exec(QStringLiteral("create trigger no_big before insert on in_all for each row execute function no_big()"));
}

// The stock-in tables' indexes, "name: definition", by name.
QStringList stockInIndexes(TestDb& t)
{
    const QString sql = t.db().backend() == plat::Backend::Postgres
                            ? QStringLiteral("select indexname || ': ' || indexdef from pg_indexes "
                                             "where tablename in ('in_all', 'in_name') order by 1")
                            : QStringLiteral("select name || ': ' || sql from sqlite_master "
                                             "where type = 'index' and tbl_name in ('in_all', 'in_name') order by 1");
    plat::Rows r;
    QStringList out;
    if (t.db().select(sql, {}, &r))
        for (const plat::Rows::Row v : r)
            out << v.text(0);
    return out;
}

// Runs the merge through its window over the range; what it lists: the
// renumbered bills, "KIND old>new"; our master rows kept, "kept TABLE KEY";
// payments and receipts left out, "未合并 KIND NUMBER BILLS".
QStringList mergeThroughTheWindow(TestDb& t, const QDate& from, const QDate& to, const QString& expected)
{
    Tcombime_databaseForm f(t.g());
    f.show();
    if (!QTest::qWaitForWindowActive(&f, testwait::limitMs()))
        return {QStringLiteral("<no window>")};
    if (!typeDate(f.DateTimePicker1, from) || !typeDate(f.DateTimePicker2, to))
        return {QStringLiteral("<dates not typed>")};
    t.dialogs().expect(expected);
    click(f.okBitBtn);
    QStringList out;
    for (int r = 0; r < f.renumberGrid->rowCount(); ++r)
        out << f.renumberGrid->item(r, 0)->text() + u' ' + f.renumberGrid->item(r, 1)->text() + u'>' + f.renumberGrid->item(r, 2)->text();
    for (int r = 0; r < f.keptGrid->rowCount(); ++r)
        out << QStringLiteral("kept ") + f.keptGrid->item(r, 0)->text() + u' ' + f.keptGrid->item(r, 1)->text();
    for (int r = 0; r < f.notMergedGrid->rowCount(); ++r)
        out << QStringLiteral("未合并 ") + f.notMergedGrid->item(r, 0)->text() + u' ' + f.notMergedGrid->item(r, 1)->text() + u' ' +
                   f.notMergedGrid->item(r, 2)->text();
    if (!out.isEmpty()) {
        QTest::qWait(50);  // the columns fitted, as the operator sees them
        ptest::keepPicture(f.grab(), QStringLiteral("combime_database_") + TestDb::backendName());
    }
    return out;
}

// Our bills, their lines, goods and stock, one line each, sorted:
// "in CODE", "line CODE GOODS*NUM", "wzdm CODE NAME", "kc CODE NUM", and
// the returns and payments naming a stock-in bill: "togf CODE>INCODE",
// "fk CODE>INCODE".
QStringList billsGoodsStock(plat::Db& db)
{
    const QList<std::pair<QString, QString>> reads = {
        {QStringLiteral("in %1"), QStringLiteral("select code from in_name")},
        {QStringLiteral("line %1 %2*%3"), QStringLiteral("select code, wz_code, wz_num from in_all")},
        {QStringLiteral("wzdm %1 %2"), QStringLiteral("select code, name from wzdm")},
        {QStringLiteral("kc %1 %2"), QStringLiteral("select code1, num from kc_name_all")},
        {QStringLiteral("togf %1>%2"), QStringLiteral("select code, in_code from togf_name")},
        {QStringLiteral("fk %1>%2"), QStringLiteral("select code, in_code from in_fk")},
    };
    QStringList out;
    for (const auto& [form, sql] : reads) {
        plat::Rows rows;
        if (!db.select(sql, {}, &rows))
            return {sql + QStringLiteral(": ") + db.lastError()};
        for (const plat::Rows::Row v : rows) {
            QString line = form;
            for (int c = 0; c < rows.columns.size(); ++c)
                line = line.arg(mtest::cellText(v.value(c)));
            out << line;
        }
    }
    out.sort();
    return out;
}

}  // namespace

// The child of the kill and memory tests: the merge of the working
// folder's source, in a process that has done nothing before it but open
// the database, or (JXC_MERGE_RESTORE naming a backup file) restore the
// source from that file first, as the operator does before a merge.  Told
// a point to kill itself at (JXC_KILL_POINT), it dies there without a
// word; else its one line of output is how far the merge raised the
// process's peak memory above what it held at the merge's start, in
// kilobytes.
int mergeChild()
{
    return mtest::asWorkstation("JXC_MERGE_DIR", [](Tdm1& dm, TgrobalsForm& g) {
        const bool killed = qEnvironmentVariableIsSet("JXC_KILL_POINT");
        if (killed)
            mtest::dieAtKillPoint();
        const QString backupFile = qEnvironmentVariable("JXC_MERGE_RESTORE");
        if (!backupFile.isEmpty()) {
            backup_restore::FileCheck check;
            QString error;
            if (!backup_restore::checkFile(dm.ADOConnection1, backupFile, &check, true) ||
                !backup_restore::restoreMergeSource(g, backupFile, check, &error)) {
                fprintf(stderr, "%s%s\n", qPrintable(check.reason), qPrintable(error));
                return 6;
            }
        }
        plat::ConnectionSettings source;
        if (!merge::findSource(dm.ADOConnection1, &source))
            return 3;
        // The peak of the merge alone, not of the restore before it.
        if (!mtest::resetPeakMemory() && !backupFile.isEmpty()) {
            fprintf(stderr, "the peak memory cannot be started over here\n");
            return 7;
        }
        const long peak = mtest::peakMemory();
        const merge::Outcome out = merge::run(g, source, kFrom, kTo);
        const long grown = mtest::peakMemory() - peak;
        if (killed)
            return 4;  // the point was never reached
        if (!out.ok) {
            fprintf(stderr, "%s\n", qPrintable(out.error));
            return 5;
        }
        printf("%ld\n", grown);
        return 0;
    });
}

class TestMerge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllKinds(); }
    // On the server the cases that merge many rows, a long text or a long
    // image, a merge killed, the merges of every kind and the source that
    // takes what ours holds run beside the others; on SQLite the long text
    // and the long image.
    void init()
    {
        static const QHash<QString, QString> parts = {
            {QStringLiteral("bulkMergeKeepsIndexes"), QStringLiteral("bulk")},
            {QStringLiteral("mergeSourceFileStaysInTheWorkingFolder"), QStringLiteral("bulk")},
            {QStringLiteral("killedMerge"), QStringLiteral("killed")},
            {QStringLiteral("longValueMergesInBoundedMemory"), QStringLiteral("long")},
            {QStringLiteral("longValueMergesInBoundedMemory:") + kPhotoRow, QStringLiteral("photo")},
            {QStringLiteral("merging"), QStringLiteral("merging")},
            // The later cases of the merge in a part of their own.
            {QStringLiteral("merging:a payment of a bill out of the range that ours lacks is not merged"), QStringLiteral("later")},
            {QStringLiteral("merging:a payment of a bill out of the range that ours has joins it"), QStringLiteral("later")},
            {QStringLiteral("merging:a receipt of a sale out of the range: joins ours when the same sale, else not merged"),
             QStringLiteral("later")},
            {QStringLiteral("merging:moves that net to nothing write no stock row"), QStringLiteral("later")},
            {QStringLiteral("merging:a second run adds nothing"), QStringLiteral("later")},
            {QStringLiteral("merging:a second run adds nothing, whatever the size of the values"), QStringLiteral("later")},
            {QStringLiteral("merging:a long value unlike ours deep inside makes another bill, once"), QStringLiteral("later")},
            {QStringLiteral("merging:a goods without code in ours keeps nothing out; ours wins a code both have"), QStringLiteral("later")},
            {QStringLiteral("sourceTakesWhatOursHolds"), QStringLiteral("source")}};
        if (runningInAnotherPart(parts))
            QSKIP("run in another part");
    }

    // Every stored table has its rule.
    void everyTableHasARule()
    {
        QStringList none;
        for (const schema::Table& t : schema::tables())
            if (!t.isTemplate && merge::classOf(t.name) == merge::Class::Unknown)
                none << t.name;
        QVERIFY2(none.isEmpty(), qPrintable(none.join(u' ')));
        QCOMPARE(merge::classOf(QStringLiteral("buy1_all")), merge::Class::Bill);
        QCOMPARE(merge::classOf(QStringLiteral("show_sk")), merge::Class::Slip);
        QCOMPARE(merge::classOf(QStringLiteral("zj2_out_all")), merge::Class::OtherMoney);
        QCOMPARE(merge::classOf(QStringLiteral("kc_name_all")), merge::Class::NotMerged);
        QCOMPARE(merge::classOf(QStringLiteral("gfdm")), merge::Class::Master);
    }

    void merging_data()
    {
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QStringList>("renumbered");
        // "select ... => value": a single value after the merge.
        QTest::addColumn<QStringList>("checks");
        QTest::newRow("a new bill, whole; one out of the range stays out")
            << QStringList{"in A-2403050001 2024-03-05 G1*5 G2*3", "in A-2404020001 2024-04-02 G1*9"} << QStringList{} << false
            << QStringList{}
            << QStringList{"select count(*) from in_name where code = 'A-2403050001' => 1",
                           "select count(*) from in_all where code = 'A-2403050001' => 2",
                           "select count(*) from in_name where code = 'A-2404020001' => 0",
                           "select num from kc_name_all where code1 = 'G1' => 5",
                           "select num from kc_name_all where code1 = 'G2' => 3"};
        QTest::newRow("lines dated apart from their header come along")
            << QStringList{"in A-2403050001 2024-03-05 G1*5 G2*3@2024-02-20"} << QStringList{} << false << QStringList{}
            << QStringList{"select count(*) from in_all where code = 'A-2403050001' => 2",
                           "select line_no from in_all where wz_code = 'G2' => 2",
                           "select num from kc_name_all where code1 = 'G2' => 3"};
        QTest::newRow("the same bill under the same number is skipped")
            << QStringList{"in A-2403050001 2024-03-05 G1*5"} << QStringList{"in A-2403050001 2024-03-05 G1*5"} << false
            << QStringList{}
            << QStringList{"select count(*) from in_name => 1", "select count(*) from in_all => 1",
                           "select num from kc_name_all where code1 = 'G1' => 5"};
        QTest::newRow("another bill under a taken number is renumbered, its return and payment follow")
            << QStringList{"in A-2403050001 2024-03-05 G2*3", "in A-2403050002 2024-03-06 G1*1",
                           "togf T-2403070001 2024-03-07 A-2403050001 G2*1", "fk F-2403080001 2024-03-08 A-2403050001 6"}
            << QStringList{"in A-2403050001 2024-03-05 G1*5"} << false << QStringList{"进仓单 A-2403050001>A-2403050003"}
            << QStringList{"select count(*) from in_all where code = 'A-2403050003' and wz_code = 'G2' => 1",
                           "select count(*) from in_all where code = 'A-2403050001' and wz_code = 'G1' => 1",
                           "select count(*) from in_name where code = 'A-2403050002' => 1",
                           "select in_code from togf_name where code = 'T-2403070001' => A-2403050003",
                           "select in_code from in_fk where code = 'F-2403080001' => A-2403050003",
                           "select num from kc_name_all where code1 = 'G2' => 2",
                           "select num from kc_name_all where code1 = 'G1' => 6"};
        QTest::newRow("a cash sale renumbered takes its own receipt along")
            << QStringList{"show S-2403050001 2024-03-05 现款 G1*2", "sk S-2403050001 2024-03-05 S-2403050001 4"}
            << QStringList{"show S-2403050001 2024-03-05 销售 G1*1"} << false << QStringList{"现款销售单 S-2403050001>S-2403050002"}
            << QStringList{"select type1 from show_name where code = 'S-2403050002' => 现款",
                           "select show_code from show_sk where code = 'S-2403050002' => S-2403050002",
                           "select count(*) from show_sk where code = 'S-2403050001' => 0",
                           "select num from kc_name_all where code1 = 'G1' => -3"};
        QTest::newRow("each renumbered bill named by its own kind")
            << QStringList{"in A-2403050001 2024-03-05 G2*3", "show S-2403050001 2024-03-05 销售 G1*2",
                           "show S-2403050002 2024-03-05 零售 G1*1"}
            << QStringList{"in A-2403050001 2024-03-05 G1*5", "show S-2403050001 2024-03-05 现款 G1*1",
                           "show S-2403050002 2024-03-05 销售 G1*1"}
            << false
            << QStringList{"进仓单 A-2403050001>A-2403050002", "销售单 S-2403050001>S-2403050003", "前台零售单 S-2403050002>S-2403050004"}
            << QStringList{"select type1 from show_name where code = 'S-2403050003' => 销售",
                           "select type1 from show_name where code = 'S-2403050004' => 零售",
                           "select num from kc_name_all where code1 = 'G1' => 0"};
        QTest::newRow("a receipt numbered like the sale it pays keeps its number when the sale is renumbered")
            << QStringList{"show S-2403050001 2024-03-05 销售 G1*2", "sk S-2403050001 2024-03-05 S-2403050001 4"}
            << QStringList{"show S-2403050001 2024-03-05 销售 G1*1"} << false << QStringList{"销售单 S-2403050001>S-2403050002"}
            << QStringList{"select show_code from show_sk where code = 'S-2403050001' => S-2403050002",
                           "select count(*) from show_sk where code = 'S-2403050002' => 0"};
        QTest::newRow("a payment of a bill out of the range whose number ours gives another bill is not merged")
            << QStringList{"in Z-2402200001 2024-02-20 G1*1", "in A-2403050001 2024-03-05 G2*3", "fk F-2403080001 2024-03-08 Z-2402200001 3",
                           "fk F-2403080002 2024-03-08 A-2403050001 2", "fk F-2403080002 2024-03-08 Z-2402200001 1"}
            << QStringList{"in Z-2402200001 2024-02-21 G1*9"} << false
            << QStringList{"未合并 进仓付款单 F-2403080001 Z-2402200001", "未合并 进仓付款单 F-2403080002 Z-2402200001"}
            << QStringList{"select count(*) from in_fk => 0", "select count(*) from in_name where code = 'A-2403050001' => 1",
                           "select num from kc_name_all where code1 = 'G1' => 9"};
        QTest::newRow("a payment of a bill out of the range that ours lacks is not merged")
            << QStringList{"in Z-2402200001 2024-02-20 G1*1", "fk F-2403080001 2024-03-08 Z-2402200001 3"} << QStringList{} << false
            << QStringList{"未合并 进仓付款单 F-2403080001 Z-2402200001"} << QStringList{"select count(*) from in_fk => 0"};
        QTest::newRow("a payment of a bill out of the range that ours has joins it")
            << QStringList{"in Z-2402200001 2024-02-20 G1*1", "fk F-2403080001 2024-03-08 Z-2402200001 3"}
            << QStringList{"in Z-2402200001 2024-02-20 G1*7"} << false << QStringList{}
            << QStringList{"select in_code from in_fk where code = 'F-2403080001' => Z-2402200001",
                           "select fk_money from in_fk where code = 'F-2403080001' => 3"};
        QTest::newRow("a receipt of a sale out of the range: joins ours when the same sale, else not merged")
            << QStringList{"show S-2402200001 2024-02-20 销售 G1*1", "show S-2402200002 2024-02-20 销售 G1*1",
                           "sk K-2403080001 2024-03-08 S-2402200001 3", "sk K-2403080002 2024-03-08 S-2402200002 3"}
            << QStringList{"show S-2402200001 2024-02-20 销售 G1*5", "show S-2402200002 2024-02-19 销售 G1*1"} << false
            << QStringList{"未合并 销售收款单 K-2403080002 S-2402200002"}
            << QStringList{"select show_code from show_sk where code = 'K-2403080001' => S-2402200001",
                           "select count(*) from show_sk where code = 'K-2403080002' => 0"};
        QTest::newRow("moves that net to nothing write no stock row")
            << QStringList{"in A-2403050001 2024-03-05 G3*2", "togf T-2403060001 2024-03-06 A-2403050001 G3*2"} << QStringList{} << false
            << QStringList{} << QStringList{"select count(*) from kc_name_all where code1 = 'G3' => 0",
                                            "select count(*) from togf_all where code = 'T-2403060001' => 1"};
        QTest::newRow("a second run adds nothing")
            << QStringList{"in A-2403050001 2024-03-05 G2*3", "fk F-2403080001 2024-03-08 A-2403050001 6", "wzdm G9 新品"}
            << QStringList{"in A-2403050001 2024-03-05 G1*5"} << true << QStringList{"进仓单 A-2403050001>A-2403050002"}
            << QStringList{"select count(*) from in_name => 2", "select count(*) from in_all => 2", "select count(*) from in_fk => 1",
                           "select count(*) from wzdm where code = 'G9' => 1",
                           "select num from kc_name_all where code1 = 'G2' => 3"};
        // A text over 256 K characters is never read whole: it is judged by
        // its content all the same.
        const QStringList longBill = {"gfdm S1",
                                      "long gfdm S1 address 300000",
                                      "in A-2403050001 2024-03-05 G1*7",
                                      "long in_name A-2403050001 explain 300000",
                                      "fk F-2403080001 2024-03-08 A-2403050001 6",
                                      "long in_fk F-2403080001 remark 300000",
                                      "in A-2403050002 2024-03-06 G2*1"};
        QTest::newRow("a second run adds nothing, whatever the size of the values")
            << longBill << QStringList{} << true << QStringList{}
            << QStringList{"select count(*) from in_name => 2", "select count(*) from in_fk => 1",
                           "select num from kc_name_all where code1 = 'G1' => 7", "select num from kc_name_all where code1 = 'G2' => 1",
                           "select length(explain) from in_name where code = 'A-2403050001' => 300000",
                           "select length(remark) from in_fk => 300000", "select count(*) from gfdm => 1"};
        QTest::newRow("a long value unlike ours deep inside makes another bill, once")
            << longBill
            << QStringList{"in A-2403050001 2024-03-05 G1*7", "long in_name A-2403050001 explain 300000 200000",
                           "fk F-2403080001 2024-03-08 A-2403050001 6", "long in_fk F-2403080001 remark 300000",
                           "long gfdm S1 address 300000 200000"}
            << true << QStringList{"进仓单 A-2403050001>A-2403050003", "进仓付款单 F-2403080001>F-2403080002", "kept 供应商资料 S1"}
            << QStringList{"select count(*) from in_name => 3", "select count(*) from in_fk => 2",
                           "select num from kc_name_all where code1 = 'G1' => 14",
                           "select length(explain) from in_name where code = 'A-2403050003' => 300000",
                           "select substr(address, 199999, 3) from gfdm => " + longText(300000, 200000).mid(199998, 3)};
        QTest::newRow("a goods without code in ours keeps nothing out; ours wins a code both have")
            << QStringList{"wzdm G9 新品", "wzdm G1 螺母"} << QStringList{"wzdm - 无代码", "wzdm G1 螺丝"} << false
            << QStringList{"kept 商品资料 G1"}
            << QStringList{"select count(*) from wzdm where code = 'G9' => 1", "select name from wzdm where code = 'G1' => 螺丝",
                           "select count(*) from wzdm => 3"};
    }

    void merging()
    {
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, ours);
        QFETCH(bool, twice);
        QFETCH(QStringList, renumbered);
        QFETCH(QStringList, checks);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        prepare(t, theirs, ours);
        if (QTest::currentTestFailed())
            return;
        QStringList listed = mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕"));
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(listed, renumbered);
        if (twice) {
            const mtest::Snapshot first = mtest::snapshot(t.db());
            t.dialogs().reset();
            listed = mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕"));
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            // Only our master rows kept are listed again.
            QCOMPARE(listed, renumbered.filter(QRegularExpression(QStringLiteral("^kept "))));
            const QString diff = mtest::difference(first, mtest::snapshot(t.db()));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        for (const QString& c : checks) {
            const QString sql = c.section(QStringLiteral(" => "), 0, 0);
            const QString want = c.section(QStringLiteral(" => "), 1);
            const QVariant got = t.scalar(sql);
            QVERIFY2(mtest::cellText(got) == want, qPrintable(QStringLiteral("%1 gave %2").arg(sql, mtest::cellText(got))));
        }
        // The stock check finds nothing to list, before and after a rebuild.
        stock_check::Outcome checked = stock_check::check(t.g());
        QVERIFY2(checked.clean(), qPrintable(checked.error + QStringLiteral(" differences: %1").arg(checked.differences.size())));
        const stock_check::Outcome rebuilt = stock_check::rebuild(t.g());
        QVERIFY2(rebuilt.state == stock_check::Outcome::Done, qPrintable(rebuilt.error));
        checked = stock_check::check(t.g());
        QVERIFY2(checked.clean(), qPrintable(checked.error + QStringLiteral(" differences: %1").arg(checked.differences.size())));
        mtest::dropMergeSource(t.db());
    }

    // Many rows into tables that hold few (their plain indexes are dropped
    // while the rows go in and built again): the merged rows all there and
    // found along the indexes, which stand as before; a merge that fails on
    // the way leaves the indexes and the rows as they were; another
    // workstation reading the table in an open transaction neither stops
    // the merge nor makes it wait (the rows then go in along the indexes).
    void bulkMergeKeepsIndexes_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("reader");
        QTest::newRow("merged") << false << false;
        QTest::newRow("refused by ours midway") << true << false;
        QTest::newRow("another workstation reading the lines") << false << true;
    }
    void bulkMergeKeepsIndexes()
    {
        QFETCH(bool, fails);
        QFETCH(bool, reader);
        TestDb t;
        TESTDB_VERIFY(t);
        // Theirs: 2,500 bills of 10 lines, the last line of 5,000.
        prepare(t, {"bulk 2500 2024-03-10"}, {"in A-2403010001 2024-03-01 G1*1"});
        if (QTest::currentTestFailed())
            return;
        plat::ConnectionSettings source;
        QVERIFY(merge::findSource(t.db(), &source));
        const auto indexes = [&] { return stockInIndexes(t); };
        const QStringList before = indexes();
        QVERIFY(!before.isEmpty());
        if (fails)
            // Ours refuses the last incoming line's quantity.
            QVERIFY(refuseLinesAbove(t, 1000));
        const mtest::Snapshot was = mtest::snapshot(t.db());
        plat::Db other(QStringLiteral("other_workstation"));
        if (reader) {
            QVERIFY2(other.open(t.db().settings()), qPrintable(other.lastError()));
            QVERIFY(other.exec(QStringLiteral("BEGIN")));  // a read, as a workstation's list holds it
            QVariant n;
            QVERIFY(other.scalar(QStringLiteral("select count(*) from in_all"), {}, &n));
            QCOMPARE(n.toInt(), 1);
            // A wait for the reader fails the statement instead of hanging.
            if (t.db().backend() == plat::Backend::Postgres)
                QVERIFY(t.exec(QStringLiteral("set statement_timeout = '20s'")));
        }
        const merge::Outcome out = merge::run(t.g(), source, kFrom, kTo);
        if (reader) {
            QVariant n;
            QVERIFY(other.scalar(QStringLiteral("select count(*) from in_all"), {}, &n));
            QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QCOMPARE(indexes(), before);
        if (fails) {
            QVERIFY(!out.ok);
            QVERIFY2(out.error.contains(QStringLiteral("too big")), qPrintable(out.error));
            const QString diff = mtest::difference(was, mtest::snapshot(t.db()));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        } else {
            QVERIFY2(out.ok, qPrintable(out.error));
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 25001);
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code = 'B-102499'")).toInt(), 10);
            QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from in_all where wz_code = 'g3'")).toDouble(), 3571.0);
            const stock_check::Outcome checked = stock_check::check(t.g());
            QVERIFY2(checked.clean(), qPrintable(checked.error));
        }
        mtest::dropMergeSource(t.db());
    }

    // The window's refusals: dates the wrong way round, no merge source.
    void windowRefusals_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("refused");  // ours refuses the incoming line, in the database's own words
        QTest::addColumn<QString>("message");
        QTest::newRow("from after to") << QDate(2024, 3, 9) << QDate(2024, 3, 8) << true << false << "请重新选择日期";
        QTest::newRow("no merge source") << kFrom << kTo << false << false << "没有找到合并数据库dunov_temp,请先恢复dunov_temp";
        QTest::newRow("a row refused by ours: the form's words alone")
            << kFrom << kTo << true << true << "数据重复,恢复原来数据库";
    }

    void windowRefusals()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, source);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        if (source) {
            prepare(t, {QStringLiteral("in A-2403050001 2024-03-08 G1*5")}, {});
            if (QTest::currentTestFailed())
                return;
        }
        if (refused)
            QVERIFY(refuseLinesAbove(t, 0));
        const mtest::Snapshot before = mtest::snapshot(t.db());
        RealMessageBoxes real;
        Tcombime_databaseForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QVERIFY(typeDate(f.DateTimePicker1, from));
        QVERIFY(typeDate(f.DateTimePicker2, to));
        auto seen = answerNextBox(Qt::Key_Return);
        click(f.okBitBtn);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, testwait::limitMs());
        QCOMPARE(seen->text, message);
        const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        mtest::dropMergeSource(t.db());
    }

    // The three windows open from the 系统维护 menu.
    void openedFromTheMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("backup") << "系统维护|数据备份" << "数据备份";
        QTest::newRow("restore") << "系统维护|数据恢复" << "数据恢复";
        QTest::newRow("merge") << "系统维护|数据库合并" << "数据库合并";
    }

    void openedFromTheMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fillMasterData(t));
        t.g().setOperator(msg::superUser());
        registerMaintenanceForms(t.g());
        Tmenu_salesForm m(t.dm(), t.g());
        m.show();
        QVERIFY(QTest::qWaitForWindowActive(&m, testwait::limitMs()));
        static QString shown;
        shown.clear();
        plat::setModalRunner([](QDialog* d) {
            shown = d->windowTitle();
            d->show();
            if (QTest::qWaitForWindowActive(d, testwait::limitMs()))
                ptest::keepPicture(d->grab(), d->objectName() + u'_' + TestDb::backendName());
            return 0;
        });
        QVERIFY2(m.menuItem(item), "no such item");
        QVERIFY(m.menuItem(item)->isVisible());
        QVERIFY(clickMenu(m, item));
        QTRY_COMPARE_WITH_TIMEOUT(shown, title, testwait::limitMs());
        plat::setModalRunner(nullptr);
    }

    // The merge source restored through the restore window's second button.
    void sourceRestoredThroughTheWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        QVERIFY2(write(t.db(), {QStringLiteral("in A-2403050001 2024-03-05 G1*5")}, &error), qPrintable(error));
        const QString file = t.dir() + QStringLiteral("/theirs");
        QVERIFY2(backup::writeCopy(t.dm(), file, &error), qPrintable(error));
        QVERIFY(clearCaseTables(t.db()));
        {
            Trestore_salesForm f(t.g());
            bool ended = false;
            f.setEnd([&ended] { ended = true; });
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
            t.dialogs().expectOpenFile(file);
            t.dialogs().expect(QString(), plat::Ok, QStringLiteral("操作提示"));
            t.dialogs().expect(QStringLiteral("dunov_temp已还原成功"));
            click(f.BitBtn1);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
            QVERIFY(!ended);
        }
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 0);
        t.dialogs().reset();
        QCOMPARE(mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕")), QStringList{});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code = 'A-2403050001'")).toInt(), 1);
        mtest::dropMergeSource(t.db());
    }

    // On PostgreSQL a workstation's SQLite backup restored as the merge
    // source joins the server's data, once: merged again, with values too
    // long to be read whole, it changes nothing.
    void sqliteBackupJoinsTheServer()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the server's case");
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        const QString file = t.dir() + QStringLiteral("/workstation.db");
        QString error;
        {
            plat::Db ws(QStringLiteral("workstation"));
            plat::ConnectionSettings s;
            s.sqliteFile = file;
            QVERIFY(ws.open(s));
            QVERIFY(schema::install(ws).ok());
            QVERIFY2(write(ws,
                           {QStringLiteral("in A-2403050001 2024-03-05 G1*5"), QStringLiteral("wzdm G1 螺丝"),
                            QStringLiteral("long in_name A-2403050001 explain 300000"), QStringLiteral("gfdm S1"),
                            QStringLiteral("long gfdm S1 address 300000")},
                           &error),
                     qPrintable(error));
            QVERIFY(ws.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        {
            Trestore_salesForm f(t.g());
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
            t.dialogs().expectOpenFile(file);
            // Made by hand, not by a backup: no checksum, asked about first.
            t.dialogs().expect(QStringLiteral("此备份文件没有校验码,无法确认其完整,确定要恢复吗?"), plat::Ok);
            t.dialogs().expect(QString(), plat::Ok, QStringLiteral("操作提示"));
            t.dialogs().expect(QStringLiteral("dunov_temp已还原成功"));
            click(f.BitBtn1);
            QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        }
        t.dialogs().reset();
        QCOMPARE(mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕")), QStringList{});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code = 'A-2403050001'")).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select name from wzdm where code = 'G1'")).toString(), QStringLiteral("螺丝"));
        QCOMPARE(t.scalar(QStringLiteral("select num from kc_name_all where code1 = 'G1'")).toDouble(), 5.0);
        QVERIFY(stock_check::check(t.g()).clean());
        // Merged again, its long values found the same as ours by their
        // content (the file's read a part at a time, ours digested by the
        // server): nothing changes.
        const mtest::Snapshot merged = mtest::snapshot(t.db());
        t.dialogs().reset();
        QCOMPARE(mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕")), QStringList{});
        const QString diff = mtest::difference(merged, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(t.scalar(QStringLiteral("select address from gfdm where code = 'S1'")).toString(), longText(300000));
    }

    // A backup of ours is taken as the merge source as ours takes it back:
    // on the server the source is made as our database was made (its
    // character classes, so that its text folds as ours) and holds the
    // unique indexes ours holds (an older database may lack one, its data
    // holding twins), also when an earlier source was made otherwise.  The
    // check lets the file by and the source takes it whole, as ours does.
    // Merged into ours emptied, both bills arrive, each with its letters as
    // stored; of twins ours takes for one number the second is renumbered.
    void sourceTakesWhatOursHolds_data()
    {
        QTest::addColumn<QString>("ctype");    // our database's collation and character classes (server)
        QTest::addColumn<bool>("withoutIndex");  // ours lacks the unique index of bill numbers
        QTest::addColumn<bool>("madeBefore");    // a source made earlier from the server's default
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("listed");  // by the merge into ours emptied
        QTest::addColumn<QStringList>("merged");  // our stock-in bills then
        QTest::newRow("bill numbers twice, without their unique index")
            << QString() << true << false << QStringList{QStringLiteral("DUPAA1"), QStringLiteral("dupaa1")}
            << QStringList{"进仓单 dupaa1>dupaa1-2"} << QStringList{"DUPAA1", "dupaa1-2"};
        QTest::newRow("character classes of C") << QStringLiteral("C") << false << false
                                                << QStringList{QStringLiteral("Ä1"), QStringLiteral("ä1")} << QStringList{}
                                                << QStringList{"Ä1", "ä1"};
        QTest::newRow("character classes of C, a source made otherwise before")
            << QStringLiteral("C") << false << true << QStringList{QStringLiteral("Ä1"), QStringLiteral("ä1")} << QStringList{}
            << QStringList{"Ä1", "ä1"};
        QTest::newRow("character classes of C, without the unique index")
            << QStringLiteral("C") << true << true << QStringList{QStringLiteral("ÄÖ1"), QStringLiteral("äö1")} << QStringList{}
            << QStringList{"ÄÖ1", "äö1"};
    }

    void sourceTakesWhatOursHolds()
    {
        QFETCH(QString, ctype);
        QFETCH(bool, withoutIndex);
        QFETCH(bool, madeBefore);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, merged);
        if (!ctype.isEmpty() && TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the server's character classes");
        TestDb t(true, ctype);
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
        if (withoutIndex)
            QVERIFY(t.exec(QStringLiteral("drop index ux_in_name_code")));
        QVERIFY2(write(t.db(), {QStringLiteral("in %1 2024-03-05 G1*5").arg(codes[0]), QStringLiteral("in %1 2024-03-06 G2*3").arg(codes[1])},
                       &error),
                 qPrintable(error));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 2);
        if (madeBefore)
            QVERIFY(t.exec(QStringLiteral("CREATE DATABASE %1_temp").arg(t.db().settings().database)));
        const mtest::Snapshot ours = mtest::snapshot(t.db());
        const QString file = t.dir() + QStringLiteral("/ours");
        QVERIFY2(backup_restore::backupTo(t.dm(), file, &error), qPrintable(error));

        mtest::Snapshot there;
        error = mtest::restoredAsMergeSource(t, file, &there);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QString diff = mtest::difference(ours, there);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // Ours takes its backup back too.
        QVERIFY(clearCaseTables(t.db()));
        backup_restore::FileCheck again;
        QVERIFY2(backup_restore::checkFile(t.db(), file, &again), qPrintable(again.reason));
        QVERIFY2(backup_restore::loadLive(t.g(), file, again, &error), qPrintable(error));
        diff = mtest::difference(ours, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        QVERIFY(clearCaseTables(t.db()));
        QCOMPARE(mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕")), listed);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QStringList bills;
        plat::Rows rows;
        QVERIFY(t.db().select(QStringLiteral("select code from in_name"), {}, &rows));
        for (const plat::Rows::Row v : rows)
            bills << v.text(0);
        bills.sort();
        QCOMPARE(bills, merged);
        mtest::dropMergeSource(t.db());
    }

    // Numbers and codes are told apart as our database tells them apart.
    // On one that folds A to Z alone (the server's character classes of C;
    // an older SQLite file whose text indexes stay in that order), two that
    // differ in the case of a letter beyond A to Z are two: both arrive,
    // each with its lines, goods and stock, whether the source holds both
    // or ours holds one.  On one that folds every letter they are one: the
    // incoming bill is renumbered, our goods kept, the stock added to ours;
    // so too when the source holds both (an older SQLite file, on either
    // engine): the second is renumbered and the rows naming it follow.
    // The stock check then finds the stock as the lines give it.
    void numbersApartAsOursTellsThem_data()
    {
        QTest::addColumn<QString>("ctype");  // our database's character classes (server)
        QTest::addColumn<bool>("older");     // ours a SQLite file of the older index format
        QTest::addColumn<bool>("olderSource");  // theirs an older SQLite file of its own, ours as made
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("after");  // billsGoodsStock()
        const QStringList both{"wzdm Ä 甲", "wzdm ä 乙", "in Ä1 2024-03-05 Ä*5", "in ä1 2024-03-06 ä*3"};
        const QStringList upper{"wzdm Ä 甲", "in Ä1 2024-03-05 Ä*5"};
        const QStringList lower{"wzdm ä 乙", "in ä1 2024-03-06 ä*3"};
        QStringList apart{"in Ä1", "in ä1", "line Ä1 Ä*5", "line ä1 ä*3", "wzdm Ä 甲", "wzdm ä 乙", "kc Ä 5", "kc ä 3"};
        apart.sort();
        QStringList one{"in ä1", "in Ä1-2", "line ä1 ä*3", "line Ä1-2 Ä*5", "wzdm ä 乙", "kc ä 8"};
        one.sort();
        const QStringList named = both + QStringList{"togf T1 2024-03-07 ä1 ä*1", "fk F1 2024-03-08 ä1 6"};
        QStringList twins{"in Ä1",     "in ä1-2", "line Ä1 Ä*5", "line ä1-2 ä*3", "wzdm Ä 甲",
                          "kc Ä 7", "togf T1>ä1-2", "fk F1>ä1-2"};
        twins.sort();
        const QStringList twinsListed{"进仓单 ä1>ä1-2", "kept 商品资料 ä"};
        QTest::newRow("character classes of C, both in the source") << "C" << false << false << both << QStringList{} << QStringList{} << apart;
        QTest::newRow("character classes of C, one of them ours") << "C" << false << false << upper << lower << QStringList{} << apart;
        QTest::newRow("older SQLite file, both in the source") << "" << true << false << both << QStringList{} << QStringList{} << apart;
        QTest::newRow("older SQLite file, one of them ours") << "" << true << false << upper << lower << QStringList{} << apart;
        QTest::newRow("every letter folded: one number, one code")
            << "" << false << false << upper << lower << QStringList{"进仓单 Ä1>Ä1-2", "kept 商品资料 Ä"} << one;
        QTest::newRow("every letter folded, both in an older SQLite file")
            << "" << false << true << named << QStringList{} << twinsListed << twins;
    }

    void numbersApartAsOursTellsThem()
    {
        QFETCH(QString, ctype);
        QFETCH(bool, older);
        QFETCH(bool, olderSource);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, ours);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, after);
        if (const QString why = notMadeHere(ctype, older); !why.isEmpty())
            QSKIP(qPrintable(why));
        TestDb t(true, ctype);
        TESTDB_VERIFY(t);
        t.g().setOperator(msg::superUser());
        QString error;
        QVERIFY2(asOlderSqliteFile(t, older, &error), qPrintable(error));
        if (olderSource) {
            const QString file = t.dir() + QStringLiteral("/theirs");
            writeOlderFile(theirs, file);
            if (!QTest::currentTestFailed())
                prepareApart(t, file, ours);
        } else {
            prepare(t, theirs, ours);
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(mergeThroughTheWindow(t, kFrom, kTo, QStringLiteral("合并数据库完毕")), listed);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        QCOMPARE(billsGoodsStock(t.db()), after);
        const stock_check::Outcome checked = stock_check::check(t.g());
        QVERIFY2(checked.clean(), qPrintable(checked.error + QStringLiteral(" differences: %1").arg(checked.differences.size())));
        mtest::dropMergeSource(t.db());
    }

    // A value far longer than any box takes (a bill's text, a staff
    // member's photo) merges whole, the merge's memory growing by a small
    // part of it, as the restore's does: in a process that merges and
    // nothing else, and in one that first restores the source, as the
    // program does when the operator restores it and then merges (the
    // restore's reading of the value leaves the merge no more to hold).
    void longValueMergesInBoundedMemory_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("row");  // the rest of the row, "column = 'value'"
        QTest::addColumn<QString>("sqlite");  // the value, of ? bytes
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<int>("megabytes");
        // The merge's process restores the source from the backup first.
        QTest::addColumn<bool>("restoredHere");
        const QString text = "replace(hex(zeroblob(? / 2)), '0', 'L')";
        const QString textPg = "repeat(E'L\\tL\\\\', ? / 4)";
        const QString image = "cast(replace(hex(zeroblob(?)), '00000000', 'ab' || char(1) || 'z') as blob)";
        const QString imagePg = "decode(repeat('61620100', ? / 4), 'hex')";
        QTest::newRow("a bill's text of 20 megabytes") << "in_name" << "explain" << "code = 'LONG1'" << text << textPg << 20 << false;
        QTest::newRow(kPhotoRow) << "name" << "photo" << "code = 'E9'" << image << imagePg << 60 << false;
        QTest::newRow("a bill's text of 20 megabytes, restored by the merge's process")
            << "in_name" << "explain" << "code = 'LONG1'" << text << textPg << 20 << true;
    }

    void longValueMergesInBoundedMemory()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, row);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QFETCH(int, megabytes);
        QFETCH(bool, restoredHere);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString value = t.db().backend() == plat::Backend::Sqlite ? sqlite : postgres;
        const int bytes = megabytes * 1024 * 1024;
        const QString key = row.section(QStringLiteral(" = "), 0, 0), keyValue = row.section(u'\'', 1, 1);
        const QString extra = table == u"in_name" ? QStringLiteral(", date1") : QString();
        QVERIFY(t.exec(QStringLiteral("insert into %1 (%2, %3%4) values (?, %5%6)")
                           .arg(table, key, column, extra, value, extra.isEmpty() ? QString() : QStringLiteral(", ?")),
                       extra.isEmpty() ? QVariantList{keyValue, bytes} : QVariantList{keyValue, bytes, QDate(2024, 3, 5)}));
        prepare(t, {}, {});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(t.exec(QStringLiteral("delete from %1").arg(table)));
        // The merge in a process of its own (this one has held the value),
        // twice: the second finds the row the first merged the same as the
        // source's, their long values compared by their content.  Its
        // memory is measured from the merge's start.
        const auto mergeApart = [&](long* grown) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("JXC_MERGE_DIR"), t.dir());
            if (restoredHere)
                env.insert(QStringLiteral("JXC_MERGE_RESTORE"), t.dir() + QStringLiteral("/theirs"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForFinished(300000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            const QString told = QString::fromUtf8(child.readAllStandardError());
            QVERIFY2(child.exitCode() == 0, qPrintable(QStringLiteral("%1: %2").arg(child.exitCode()).arg(told)));
            bool read = false;
            *grown = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toLong(&read);
            QVERIFY(read);
        };
        long first = 0, second = 0;
        mergeApart(&first);
        if (QTest::currentTestFailed())
            return;
        const mtest::Snapshot merged = mtest::snapshot(t.db());
        mergeApart(&second);
        if (QTest::currentTestFailed())
            return;
        const QString diff = mtest::difference(merged, mtest::snapshot(t.db()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where %2 and %3 = %4").arg(table, row, column, value), {bytes}).toInt(), 1);
        // The program holds no part of it longer than a part; SQLite, at work
        // in the process, holds it whole a few times while it reads, checks
        // and writes it (after a restore too: the program gives back the
        // large blocks it frees, plat::giveBackLargeBlocks()).
        const long bound = 16 * 1024 + (t.db().backend() == plat::Backend::Sqlite ? 4 * bytes / 1024 : 0);
        qInfo("the merges grew by %ld kB and %ld kB", first, second);
        QVERIFY2(first < bound, qPrintable(QStringLiteral("%1 kB").arg(first)));
        QVERIFY2(second < bound, qPrintable(QStringLiteral("the second: %1 kB").arg(second)));
        mtest::dropMergeSource(t.db());
    }

    // A merge killed inside its transaction leaves every table as before.
    // On the server, one killed after its commit, while the indexes it
    // dropped for its many rows were being built again, leaves the rows
    // merged; the next start of the program builds the indexes.
    // Whatever database db.ini names, the merge source's file is one of the
    // working folder: restored there from a workstation's backup and taken
    // from there by the merge; nothing is written or removed where the name
    // itself would point.
    void mergeSourceFileStaysInTheWorkingFolder_data()
    {
        QTest::addColumn<QString>("name");  // "<outside>": a folder beside the working one
        QTest::addColumn<QString>("file");  // the merge source's file in the working folder
        QTest::newRow("up a folder") << "../x" << "___x_temp.db";
        QTest::newRow("a folder below") << "a/b" << "a_b_temp.db";
        QTest::newRow("hidden") << ".hidden" << "_hidden_temp.db";
        QTest::newRow("an absolute path") << "<outside>/y" << "<outside>_y_temp.db";
        QTest::newRow("a backslash") << "c\\d" << "c_d_temp.db";
    }

    void mergeSourceFileStaysInTheWorkingFolder()
    {
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("SQLite's database is dunov.db whatever db.ini says");
        QFETCH(QString, name);
        QFETCH(QString, file);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString outside = t.dir() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        name.replace(QStringLiteral("<outside>"), outside);
        file.replace(QStringLiteral("<outside>"), plat::fileNamePart(outside));
        // The workstation's folder, its db.ini naming the database.
        const QString work = t.dir() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(work));
        QStringList ini;
        QVERIFY(plat::readLines(plat::workFile(QStringLiteral("db.ini")), &ini));
        for (QString& line : ini)
            if (line.startsWith(QStringLiteral("database=")))
                line = QStringLiteral("database=") + QString(name).replace(u'\\', QStringLiteral("\\\\"));  // QSettings reads a backslash as an escape
        QVERIFY(QFile::copy(plat::workFile(QStringLiteral("ip.txt")), work + QStringLiteral("/ip.txt")));
        plat::setWorkDir(work);
        QVERIFY(plat::writeLines(plat::workFile(QStringLiteral("db.ini")), ini));
        // Where the name itself points: a file there stays as it is.
        const QString pointed = QDir::cleanPath(work + u'/' + name + QStringLiteral("_temp.db"));
        QVERIFY(QDir().mkpath(QFileInfo(pointed).absolutePath()));
        {
            QFile f(pointed);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
        }

        PgServer server;
        QString error;
        QVERIFY2(PgServer::load(&server, &error), qPrintable(error));
        const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        const auto admin = [&](const QString& sql) {
            plat::Db a(QStringLiteral("admin_named"));
            return a.open(server.settings(QStringLiteral("postgres"))) && a.exec(sql);
        };
        QVERIFY(admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted)));
        QVERIFY(admin(QStringLiteral("CREATE DATABASE %1").arg(quoted)));
        const auto drop = qScopeGuard([&] { admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted)); });

        // A workstation's SQLite backup with a bill of the month.
        const QString backupFile = t.dir() + QStringLiteral("/workstation.db");
        {
            plat::Db ws(QStringLiteral("workstation"));
            plat::ConnectionSettings s;
            s.sqliteFile = backupFile;
            QVERIFY(ws.open(s));
            QVERIFY(schema::install(ws).ok());
            QVERIFY2(write(ws, {QStringLiteral("in A-2403050001 2024-03-05 G1*5"), QStringLiteral("wzdm G1 螺丝")}, &error),
                     qPrintable(error));
            QVERIFY(ws.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        {
            Tdm1 dm(QStringLiteral("named"));
            TgrobalsForm g(dm);
            QVERIFY2(dm.connect(&error), qPrintable(error));
            plat::Db& live = dm.ADOConnection1;
            QCOMPARE(live.settings().database, name);
            QVERIFY(schema::install(live).ok());
            QVERIFY(live.exec(QStringLiteral("insert into ck (storename) values ('总仓')")));
            QCOMPARE(backup_restore::mergeSourceFile(live), work + u'/' + file);

            // Restored as the merge source, into the working folder.
            backup_restore::FileCheck check;
            QVERIFY2(backup_restore::checkFile(live, backupFile, &check, true), qPrintable(check.reason));
            QVERIFY2(backup_restore::restoreMergeSource(g, backupFile, check, &error), qPrintable(error));
            QVERIFY(QFile::exists(work + u'/' + file));

            // The merge finds it there and takes its bill.
            plat::ConnectionSettings source;
            QVERIFY(merge::findSource(live, &source));
            QCOMPARE(source.sqliteFile, work + u'/' + file);
            const merge::Outcome o = merge::run(g, source, kFrom, kTo);
            QVERIFY2(o.ok, qPrintable(o.error));
            QVariant v;
            QVERIFY(live.scalar(QStringLiteral("select count(*) from in_all where code = 'A-2403050001'"), {}, &v));
            QCOMPARE(v.toInt(), 1);

            // A server backup cannot become a source database of that name;
            // refused, it leaves the file restored before.
            const QString archive = t.dir() + QStringLiteral("/server");
            QVERIFY2(backup_restore::backupTo(dm, archive, &error), qPrintable(error));
            QVERIFY2(backup_restore::checkFile(live, archive, &check), qPrintable(check.reason));
            QVERIFY(!backup_restore::restoreMergeSource(g, archive, check, &error));
            QCOMPARE(error, QStringLiteral("数据库名 %1_temp 不能用于合并").arg(name));
            QVERIFY(QFile::exists(work + u'/' + file));
        }
        QFile f(pointed);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("someone else's"));
    }

    void killedMerge_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("ours");
        QTest::newRow("in the transaction") << QStringLiteral("merge-written")
                                            << QStringList{QStringLiteral("in A-2403050001 2024-03-05 G2*3"), QStringLiteral("wzdm G9 新品")}
                                            << QStringList{QStringLiteral("in A-2403050001 2024-03-05 G1*5")};
        // Ours held as many lines before, deleted since: the server's
        // estimate still counts them.
        QTest::newRow("after the commit, many rows") << QStringLiteral("merge-committed") << QStringList{QStringLiteral("bulk 2500 2024-03-10")}
                                                     << QStringList{QStringLiteral("in A-2403010001 2024-03-01 G1*1"),
                                                                    QStringLiteral("bulk 2500 2024-02-10")};
    }
    void killedMerge()
    {
        QFETCH(QString, point);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, ours);
        TestDb t;
        TESTDB_VERIFY(t);
        const bool committed = point == u"merge-committed";
        if (committed && t.db().backend() != plat::Backend::Postgres)
            QSKIP("SQLite builds the indexes inside the merge's transaction");
        prepare(t, theirs, ours);
        if (QTest::currentTestFailed())
            return;
        if (committed) {
            QVERIFY(t.exec(QStringLiteral("analyze in_all")));
            QVERIFY(t.exec(QStringLiteral("delete from in_all where code like 'B-%'")));
            QVERIFY(t.exec(QStringLiteral("delete from in_name where code like 'B-%'")));
            QCOMPARE(stock_check::rebuild(t.g()).state, stock_check::Outcome::Done);
        }
        const auto indexes = [&] { return stockInIndexes(t); };
        const QStringList indexed = committed ? indexes() : QStringList();
        const mtest::Snapshot before = mtest::snapshot(t.db());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_MERGE_DIR"), t.dir());
        env.insert(QStringLiteral("JXC_KILL_POINT"), point);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        if (!committed) {
            const QString diff = mtest::difference(before, mtest::snapshot(t.db()));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        } else {
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all")).toInt(), 25001);
            QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from in_all where wz_code = 'g3'")).toDouble(), 3571.0);
            QVERIFY(stock_check::check(t.g()).clean());
            QVERIFY(indexes().size() < indexed.size());
            // What every start of the program runs.
            const schema::InstallReport started = schema::install(t.db());
            QVERIFY2(started.ok() && started.warnings.isEmpty(), qPrintable(started.error + started.warnings.join(u'\n')));
            QCOMPARE(indexes(), indexed);
        }
        mtest::dropMergeSource(t.db());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("JXC_MERGE_DIR"))
        return mergeChild();
    TestMerge test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_merge.moc"
