// Installation of the schema on an empty database, and the start-up upgrade.
#include "core/database.h"
#include "core/schema.h"
#include "schema_expected.h"
#include "testdb.h"

#include <QtTest>

namespace {

// Lower-cases the names so that a spelling difference between a definition and the database
// doesn't count, and keeps the order db.columns() gives, so comparing two such lists checks the
// column order too.
QStringList columnNames(plat::Db& db, const QString& table)
{
    QStringList out;
    for (const plat::ColumnInfo& c : db.columns(table))
        out.append(c.name.toLower());
    return out;
}

// N is deduced from the array, so an expected list needs no separate length. Names are lower-cased
// exactly as in columnNames; without that the two lists could differ by letter case alone.
template <size_t N>
QStringList list(const char* const (&names)[N])
{
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromLatin1(n).toLower());
    return out;
}

}  // namespace

// The tests share no state: each makes its own TestDb. A plain TestDb comes with the schema
// installed, while TestDb t(false) leaves the tables to the test, which either builds a few old
// ones by hand or lets openDatabase install them. The upgrade tests then run addfield() and look
// both at its report and at the database itself.
class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks against two sources. kExpectedTables is a list apart from the definitions, so it
    // notices a table dropped from schema::tables(); the second loop is driven by the definitions
    // and couldn't notice that.
    void installationMakesEveryTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QStringList missing;
        for (const char* name : kExpectedTables)
            if (!t.db().tableExists(QString::fromLatin1(name)))
                missing.append(QString::fromLatin1(name));
        // The missing names are gathered first, so that one failure shows them all instead of only
        // the first.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        // Every defined table is there with its columns in order.
        for (const schema::Table& def : schema::tables()) {
            QStringList want;
            for (const schema::Column& c : def.columns)
                want.append(c.name.toLower());
            QCOMPARE(columnNames(t.db(), def.name), want);
        }
    }

    // The expected columns come from the separate lists, not from schema::tables(). A column moved
    // in the definition therefore fails here, although the installed table would still agree with
    // its definition.
    void columnOrdersOfKeyTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("wzdm") << QStringLiteral("wzdm") << list(kWzdmColumns);
        QTest::newRow("in_all") << QStringLiteral("in_all") << list(kInAllColumns);
        QTest::newRow("IN1") << QStringLiteral("IN1") << list(kIn1Columns);
        QTest::newRow("kc_name_all") << QStringLiteral("kc_name_all") << list(kKcNameAllColumns);
    }
    void columnOrdersOfKeyTables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        TestDb t;
        TESTDB_VERIFY(t);
        QCOMPARE(columnNames(t.db(), table), columns);
    }

    // Checks both directions: the tables in kLineTables end with line_no, and the templates don't
    // have it at all.
    void storedLinesCarryTheirLineNumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QStringList lineTables;
        for (const char* name : kLineTables) {
            lineTables << QString::fromLatin1(name);
            // last() needs a non-empty list, so the table must exist by now. A column added to a
            // line table has to go before line_no.
            QCOMPARE(columnNames(t.db(), QString::fromLatin1(name)).last(), QStringLiteral("line_no"));
        }
        // Compares the lists as they are, so order and letter case of kLineTables and
        // schema::lineTables() must agree.
        QCOMPARE(schema::lineTables(), lineTables);
        // Working tables key their own rows: the templates, those copied from
        // stored lines included, have no line number.
        for (const schema::Table& def : schema::tables())
            if (def.isTemplate)
                QVERIFY2(!columnNames(t.db(), def.name).contains(QStringLiteral("line_no")), qPrintable(def.name));
    }

    void seedRowsAndEmptyTemplates()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The exact number of seeded rows. The test of a second installation expects the same 18,
        // so a seed added or removed changes both places.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from function_name")).toInt(), 18);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from function_name where function_name = ?"), {QStringLiteral("借出/归还单")}).toInt(), 1);
        for (const char* status : {"已完成", "已发货"})
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from base where jh_status = ?"), {QString::fromUtf8(status)}).toInt(), 1);
        // Lower bounds only: base holds rows for several purposes, and a row counts here when the
        // column asked for is filled.
        QVERIFY(t.scalar(QStringLiteral("select count(*) from base where sex is not null")).toInt() >= 2);
        QVERIFY(t.scalar(QStringLiteral("select count(*) from base where sk_type is not null")).toInt() >= 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from userunit")).toInt(), 0);
        for (const schema::Table& def : schema::tables())
            if (def.isTemplate)
                QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(def.name)).toInt(), 0);
    }

    // A second installation must neither report a created table, nor seed function_name twice, nor
    // empty a table that has since been filled.
    void installingAgainChangesNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // This row stands for data entered after the installation. A count of 1 at the end shows
        // it was neither wiped nor doubled.
        QVERIFY(t.exec(QStringLiteral("insert into units (units) values ('个')")));
        const schema::InstallReport again = schema::install(t.db());
        QVERIFY2(again.ok(), qPrintable(again.error));
        QVERIFY(again.created.isEmpty());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from function_name")).toInt(), 18);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from units")).toInt(), 1);
    }

    // Each data row brings one insert with two placeholders and three value pairs: one that goes
    // in, one the index must refuse, and one close to the first that must still be accepted.
    void uniqueIndexesRefuseRepeats_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("repeat");
        QTest::addColumn<QVariantList>("other");
        // The repeat differs in letter case and in store and is still refused, so the number is
        // unique by itself, across stores and without regard to case.
        QTest::newRow("bill number") << QStringLiteral("insert into in_name (code, store) values (?, ?)")
                                     << QVariantList{QStringLiteral("A-2612140001"), QStringLiteral("S")}
                                     << QVariantList{QStringLiteral("a-2612140001"), QStringLiteral("T")}
                                     << QVariantList{QStringLiteral("A-2612140002"), QStringLiteral("S")};
        // Here the warehouse is part of the key: g1 collides with G1 in the same warehouse, while
        // G1 in another one gets its own row.
        QTest::newRow("running stock") << QStringLiteral("insert into kc_name_all (code1, store, num) values (?, ?, 1)")
                                       << QVariantList{QStringLiteral("G1"), QStringLiteral("总仓")}
                                       << QVariantList{QStringLiteral("g1"), QStringLiteral("总仓")}
                                       << QVariantList{QStringLiteral("G1"), QStringLiteral("分仓")};
        // The accepted pair differs only in the last value, so one name may hold several rights in
        // the same menu.
        QTest::newRow("rights") << QStringLiteral("insert into empowers (name, menu2, empowers) values (?, 'in', ?)")
                                << QVariantList{QStringLiteral("张三"), QStringLiteral("录入")}
                                << QVariantList{QStringLiteral("张三"), QStringLiteral("录入")}
                                << QVariantList{QStringLiteral("张三"), QStringLiteral("查询")};
    }
    // The order matters. The repeat can only collide once the first insert has succeeded, and the
    // third insert shows that the index doesn't refuse more than it should.
    void uniqueIndexesRefuseRepeats()
    {
        QFETCH(QString, insert);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, repeat);
        QFETCH(QVariantList, other);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.db().exec(insert, first));
        QVERIFY(!t.db().exec(insert, repeat));
        QVERIFY(t.db().exec(insert, other));
    }

    // Ties installation and upgrade together: whatever addfield() would add must already be in the
    // installed schema. A column added to the upgrade alone shows up here as an applied step in
    // the first run.
    void upgradeOfAnUpToDateDatabaseChangesNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        for (int run = 0; run < 2; ++run) {
            const UpgradeReport r = t.g().addfield();
            QVERIFY2(r.applied.isEmpty(), qPrintable(r.applied.join(u'\n')));
            QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join(u'\n')));
        }
    }

    void upgradeAddsWhatAnOlderDatabaseLacks()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        // The type names are asked of the database because they depend on the backend; the tables
        // below are then valid on either one.
        const QString txt = db.textType(), num = db.numberType();
        // An older database: tables without the columns and tables later versions added.
        QVERIFY(t.exec(QStringLiteral("create table in_lsz (date1 %1, wz_code %2, code %2)").arg(db.dateType(), txt)));
        QVERIFY(t.exec(QStringLiteral("create table wzdm (code %1, name %1, ck_inprice %2)").arg(txt, num)));
        QVERIFY(t.exec(QStringLiteral("create table margin_xf (wz_code %1, margin %2)").arg(txt, num)));
        // temp is the source of function_limited: its two columns and the row inserted next are
        // looked for in the copy further down.
        QVERIFY(t.exec(QStringLiteral("create table temp (code1 %1, num %2)").arg(txt, num)));
        QVERIFY(t.exec(QStringLiteral("insert into temp (code1, num) values ('G1', 5)")));
        // An existing goods row, read back after the upgrade to show that widening the table kept
        // its data.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('G1', 'Goods')")));
        // Sales returns stored before their lines kept the tax sold.
        QVERIFY(t.exec(QStringLiteral("create table toxf_all (code %1, wz_code %1, wz_money %2)").arg(txt, num)));
        QVERIFY(t.exec(QStringLiteral("create table toxf1 (wz_code %1, wz_money %2)").arg(txt, num)));

        const UpgradeReport first = t.g().addfield();
        QVERIFY2(first.failed.isEmpty(), qPrintable(first.failed.join(u'\n')));
        QVERIFY(!first.applied.isEmpty());
        QVERIFY(db.columnExists(QStringLiteral("in_lsz"), QStringLiteral("explain")));
        for (const char* c : {"tax_rate", "tax_money"})
            QVERIFY2(db.columnExists(QStringLiteral("toxf_all"), QString::fromLatin1(c)), c);
        // toxf1 must gain all_money as well, which isn't asked of toxf_all.
        for (const char* c : {"tax_rate", "tax_money", "all_money"})
            QVERIFY2(db.columnExists(QStringLiteral("toxf1"), QString::fromLatin1(c)), c);
        for (const char* c : {"hw_code", "units2", "tax_rate_show", "produce_ph", "pf_show", "num2"})
            QVERIFY2(db.columnExists(QStringLiteral("wzdm"), QString::fromLatin1(c)), c);
        // Added number columns are double precision, text columns text.
        for (const plat::ColumnInfo& c : db.columns(QStringLiteral("wzdm"))) {
            // A column that is absent would simply be skipped by this loop; the existence checks
            // above keep that from passing unnoticed.
            if (c.name.compare(QStringLiteral("tax_rate_show"), Qt::CaseInsensitive) == 0)
                QCOMPARE(int(c.kind), int(plat::ColumnKind::Number));
            if (c.name.compare(QStringLiteral("hw_code"), Qt::CaseInsensitive) == 0)
                QCOMPARE(int(c.kind), int(plat::ColumnKind::Text));
        }
        // The value tells double from single precision. Above 16777216 a single-precision number
        // moves in steps of 2, so 16777217.5 would come back as 16777218.
        QVERIFY(t.exec(QStringLiteral("update wzdm set tax_rate_show = ? where code = 'G1'"), {16777217.5}));
        QCOMPARE(t.scalar(QStringLiteral("select tax_rate_show from wzdm")).toDouble(), 16777217.5);
        QCOMPARE(t.scalar(QStringLiteral("select name from wzdm")).toString(), QStringLiteral("Goods"));
        // Tables made as copies, with the rows of their source, then widened.
        QVERIFY(db.tableExists(QStringLiteral("margin_xf4")));
        QVERIFY(db.columnExists(QStringLiteral("margin_xf4"), QStringLiteral("type")));
        QVERIFY(db.columnExists(QStringLiteral("margin_xf"), QStringLiteral("type")));
        QVERIFY(db.tableExists(QStringLiteral("function_limited")));
        // The source's columns come first and the added ones after them, so this also fixes the
        // order of copying and widening.
        QCOMPARE(columnNames(db, QStringLiteral("function_limited")),
                 (QStringList{QStringLiteral("code1"), QStringLiteral("num"), QStringLiteral("function1"), QStringLiteral("yes1")}));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from function_limited")).toInt(), 1);
        // Steps on tables the database lacks pass by.
        QVERIFY(!db.tableExists(QStringLiteral("base_sc")));
        QVERIFY(!db.tableExists(QStringLiteral("color")));

        // Each step has to recognise its own result, or it would be applied again at every start.
        const UpgradeReport second = t.g().addfield();
        QVERIFY2(second.applied.isEmpty(), qPrintable(second.applied.join(u'\n')));
        QVERIFY(second.failed.isEmpty());
    }

    // Numbering must keep the order in which users have seen the lines of a bill so far, which
    // isn't necessarily the order of entry.
    void upgradeNumbersOldLinesInTheirStoredOrder()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        const QString txt = db.textType(), num = db.numberType();
        // Lines of an older database, two bills interleaved, some edited in
        // place (on the server that moves them) and one of another bill.
        for (const char* table : {"in_all", "togf_all"})
            QVERIFY(t.exec(QStringLiteral("create table %1 (code %2, wz_code %2, wz_num %3, remark %2)").arg(QString::fromLatin1(table), txt, num)));
        // Odd quantities go to the first bill and even ones to the second: 1, 3, 5 and 2, 4, 6.
        // The quantity thus identifies a line later on.
        for (int i = 1; i <= 6; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num) values (?, 'G1', ?)"),
                           {i % 2 ? QStringLiteral("A-2612140001") : QStringLiteral("A-2612140002"), i}));
        QVERIFY(t.exec(QStringLiteral("insert into togf_all (code, wz_code, wz_num) values ('T1', 'G1', 1)")));
        // Touches one line of each bill. PostgreSQL writes an updated row as a new version, so the
        // first bill would typically read 3, 5, 1 afterwards, while SQLite leaves it at 1, 3, 5.
        QVERIFY(t.exec(QStringLiteral("update in_all set remark = 'x' where wz_num in (1, 4)")));
        // The order in which the lines were read so far.
        const auto physical = [&](const QString& code) {
            // A failed query leaves this list empty, which the size check below turns into a
            // failure.
            QStringList out;
            QList<QSqlRecord> rows;
            if (db.select(QStringLiteral("select wz_num from in_all where code=? order by %1").arg(db.rowOrderColumn()), {code}, &rows))
                for (const QSqlRecord& r : rows)
                    out << r.value(0).toString();
            return out;
        };
        // Must be read before the upgrade, since filling in line_no updates the rows and can move
        // them again.
        const QStringList before1 = physical(QStringLiteral("A-2612140001"));
        const QStringList before2 = physical(QStringLiteral("A-2612140002"));
        QCOMPARE(before1.size(), 3);

        const UpgradeReport first = t.g().addfield();
        QVERIFY2(first.failed.isEmpty(), qPrintable(first.failed.join(u'\n')));
        QVERIFY(first.applied.contains(QStringLiteral("line number: in_all.line_no")));
        QVERIFY(first.applied.contains(QStringLiteral("line number: togf_all.line_no")));
        QVERIFY(!db.tableExists(QStringLiteral("show_all")));  // passed by
        // Each bill's lines are numbered 1..n in that order.
        for (const auto& [code, before] : {std::pair{QStringLiteral("A-2612140001"), before1}, std::pair{QStringLiteral("A-2612140002"), before2}}) {
            QList<QSqlRecord> rows;
            QVERIFY(db.select(QStringLiteral("select line_no, wz_num from in_all where code=? order by line_no"), {code}, &rows));
            QStringList after;
            for (int i = 0; i < rows.size(); ++i) {
                // Numbers start at 1 for each bill separately; a count running over the whole
                // table would fail at the second bill.
                QCOMPARE(rows[i].value(0).toInt(), i + 1);
                after << rows[i].value(1).toString();
            }
            QCOMPARE(after, before);
        }
        QCOMPARE(t.scalar(QStringLiteral("select line_no from togf_all")).toInt(), 1);
        // Once done, the upgrade leaves the numbers alone.
        QVERIFY(t.exec(QStringLiteral("update in_all set line_no = 7 where wz_num = 1")));
        // The 7 set above can't come from numbering a bill of three lines, so its survival shows
        // that the second run didn't renumber.
        const UpgradeReport second = t.g().addfield();
        QVERIFY2(second.applied.isEmpty(), qPrintable(second.applied.join(u'\n')));
        QCOMPARE(t.scalar(QStringLiteral("select line_no from in_all where wz_num = 1")).toInt(), 7);
    }

    // Covers a step that changes the type of an existing column, here a number that becomes text.
    // The result depends on the backend.
    void changeStepsMakeTextOfOtherColumns()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        plat::Db& db = t.db();
        QVERIFY(t.exec(QStringLiteral("create table show_cx (code %1, xfmc %2)").arg(db.textType(), db.numberType())));
        QVERIFY(t.exec(QStringLiteral("insert into show_cx (code, xfmc) values ('S1', 12)")));
        const UpgradeReport r = t.g().addfield();
        if (db.backend() == plat::Backend::Postgres) {
            QVERIFY(r.failed.isEmpty());
            // Index 1 is xfmc, the second column of the table created above. The stored 12 must
            // become the text 12, without decimals.
            QCOMPARE(int(db.columns(QStringLiteral("show_cx"))[1].kind), int(plat::ColumnKind::Text));
            QCOMPARE(t.scalar(QStringLiteral("select xfmc from show_cx")).toString(), QStringLiteral("12"));
        } else {
            // SQLite cannot change the column; the step says so instead of passing silently.
            QCOMPARE(r.failed.size(), 1);
            // Exactly one failure is allowed, and it must name the column.
            QVERIFY(r.failed[0].contains(QStringLiteral("xfmc")));
        }
    }

    void startOnAnEmptyDatabaseInstallsThenUpgrades()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        // openDatabase is to make the connection itself, as at a program start, so the one TestDb
        // holds is closed first.
        t.dm().disconnect();
        const DatabaseStart s = openDatabase(t.dm(), t.g());
        QVERIFY2(s.ok(), qPrintable(s.error));
        // Every defined table must be reported as installed, and the upgrade that follows must
        // find nothing left to do.
        QCOMPARE(s.installed.size(), int(schema::tables().size()));
        QVERIFY(s.upgrade.applied.isEmpty());
        QVERIFY(s.upgrade.failed.isEmpty());
        // The next start finds everything in place.
        t.dm().disconnect();
        const DatabaseStart again = openDatabase(t.dm(), t.g());
        QVERIFY(again.ok());
        QVERIFY(again.installed.isEmpty());
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file has to be included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
