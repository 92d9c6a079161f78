// Working tables: private copies of a template, dropped with their owner.
#include "core/grobals.h"
#include "testdb.h"

#include <QtTest>

namespace {
// The numbers that fixedDraw() hands out in turn. Slots a test does not set are zero or keep what
// was put there earlier.
int g_next[8];
// Position of the next draw. A test sets it back to 0 before installing fixedDraw().
int g_at = 0;
// A plain function has no captures, so its state lives in the two variables above. The remainder
// keeps the index within the eight slots: the ninth draw reads slot 0 again.
int fixedDraw() { return g_next[g_at++ % 8]; }
}  // namespace

// Checks WorkTable, which makes its table when constructed and drops it when destroyed, and the
// TgrobalsForm calls that clear and fill such tables. Construction reports failure through ok()
// and lastError(), so ok() is to be asked before the name is used.
class TestWorkTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyOfTheTemplateWithItsRows()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("IN1"));
        QVERIFY2(w.ok(), qPrintable(g.lastError()));
        QVERIFY(w.name().startsWith(QStringLiteral("#T")));
        // What follows #T is a number below 1000000, so two tables can draw the same one.
        // takenNamesAreDrawnAgain covers that case.
        QVERIFY(w.name().mid(2).toInt() < 1000000);
        QStringList want, got;
        for (const plat::ColumnInfo& c : t.db().columns(QStringLiteral("IN1")))
            want.append(c.name.toLower());
        for (const plat::ColumnInfo& c : t.db().columns(w.name()))
            got.append(c.name.toLower());
        // Lists are compared, not sets, so the copy must keep the order of the columns too. Lower
        // case on both sides leaves only the spelling of the names to differ.
        QCOMPARE(got, want);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from \"%1\"").arg(w.name())).toInt(), 0);
        // Text in the copy still ignores letter case.
        QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code, wz_num) values ('abc-00001', 2)").arg(w.name())));
        // The row was stored as abc-00001 and is looked up in capitals, so a copy that lost the
        // column's case rule would give 0.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from \"%1\" where wz_code = 'ABC-00001'").arg(w.name())).toInt(), 1);

        // A template holding rows passes them on.
        QVERIFY(t.exec(QStringLiteral("insert into temp1 (code) values ('X-1')")));
        WorkTable w2(g, QStringLiteral("temp1"));
        QVERIFY(w2.ok());
        QCOMPARE(t.scalar(QStringLiteral("select code from \"%1\"").arg(w2.name())).toString(), QStringLiteral("X-1"));
    }

    void privateToItsConnectionAndDroppedWithItsOwner()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        auto second = t.secondConnection();
        QVERIFY(second);
        // Declared outside the block so that the name can still be looked up after the table's
        // owner is gone.
        QString name;
        {
            WorkTable w(g, QStringLiteral("SHOW1"));
            QVERIFY(w.ok());
            name = w.name();
            QVERIFY(t.db().tableExists(name));
            QVERIFY(!second->tableExists(name));
            // Naming the table outright fails as well, so the second connection is not merely
            // missing it in a list.
            QVERIFY(!second->exec(QStringLiteral("select * from \"%1\"").arg(name)));
        }
        // The owner went out of scope at the brace above, which must have dropped the table while
        // the connection stays open.
        QVERIFY(!t.db().tableExists(name));
    }

    void takenNamesAreDrawnAgain()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        // Table a takes 4711. Table b draws 4711, finds it taken and draws 4712, so each repeated
        // draw uses up one more slot.
        g_next[0] = 4711;
        g_next[1] = 4711;  // taken by then: drawn again
        g_next[2] = 4712;
        g_at = 0;
        TgrobalsForm::setWorkTableDraw(fixedDraw);
        WorkTable a(g, QStringLiteral("IN1"));
        WorkTable b(g, QStringLiteral("IN1"));
        // The hook is shared by the whole program, so it is put back before c and d are made.
        // Otherwise they and later tests would get fixed numbers.
        TgrobalsForm::setWorkTableDraw(nullptr);
        QVERIFY(a.ok());
        QVERIFY(b.ok());
        QCOMPARE(a.name(), QStringLiteral("#T4711"));
        QCOMPARE(b.name(), QStringLiteral("#T4712"));
        // Without a fixed sequence two at once differ as well.
        WorkTable c(g, QStringLiteral("IN1"));
        WorkTable d(g, QStringLiteral("IN1"));
        QVERIFY(c.ok() && d.ok());
        QVERIFY(c.name() != d.name());
    }

    void missingTemplateGivesNoTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        WorkTable w(t.g(), QStringLiteral("no_such_template"));
        QVERIFY(!w.ok());
        // The reason must be left in lastError(), since a constructor has no return value to carry
        // it.
        QVERIFY(!t.g().lastError().isEmpty());
    }

    void clearingEmptiesTheTable()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("IN1"));
        QVERIFY(w.ok());
        for (int i = 0; i < 3; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into \"%1\" (wz_code) values (?)").arg(w.name()), {QString::number(i)}));
        QVERIFY(g.db_clear(w.name()));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from \"%1\"").arg(w.name())).toInt(), 0);
        // A table that does not exist: a failure, not success.
        QVERIFY(!g.db_clear(QStringLiteral("no_such_table")));
        // A text that is more than a table name must be refused as a whole. The next line makes
        // sure that its second half did not run.
        QVERIFY(!g.db_clear(QStringLiteral("in1; drop table wzdm")));
        QVERIFY(t.db().tableExists(QStringLiteral("wzdm")));
    }

    void aListFilledAgainAndAgainDoesNotGrow()
    {
        // A working table emptied and filled again many times (a list
        // queried over and over) keeps the size of what it holds: on
        // PostgreSQL, where deleted rows stay in a table's file until a
        // vacuum that working tables never get, it is made anew once they
        // pile up.
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        WorkTable w(g, QStringLiteral("IN1"));
        QVERIFY(w.ok());
        // One statement adds 3000 rows, G1 to G3000, with quantities 1 to 3000. The backends
        // differ just in how they count up to 3000.
        const QString fill = QStringLiteral("insert into \"%1\" (wz_code, wz_num) select 'G' || x, x from (%2) s")
                                 .arg(w.name(), t.db().backend() == plat::Backend::Postgres
                                                    ? QStringLiteral("select generate_series(1, 3000) as x")
                                                    : QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n "
                                                                     "where x < 3000) select x from n"));
        // On PostgreSQL this is the size of the table's file in bytes, where deleted rows still
        // count. Elsewhere it is the row count. The quotes inside the bound value are needed
        // because regclass would otherwise fold the capital T to lower case.
        const auto size = [&] {
            return t.db().backend() == plat::Backend::Postgres
                       ? t.scalar(QStringLiteral("select pg_relation_size(?::regclass)"), {u'"' + w.name() + u'"'}).toLongLong()
                       : t.scalar(QStringLiteral("select count(*) from \"%1\"").arg(w.name())).toLongLong();
        };
        QVERIFY(t.exec(fill));
        // The measure after a single fill is the yardstick for the limit below, so no byte count
        // has to be written into the test.
        const qint64 once = size();
        QVERIFY(once > 0);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(g.db_clear(w.name()));
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from \"%1\"").arg(w.name())).toInt(), 0);
            QVERIFY(t.exec(fill));
        }
        // Without reclaiming, 21 fills would come to about 21 times the first size. Three times
        // leaves room for some dead rows before the table is made anew.
        QVERIFY2(size() <= 3 * once, qPrintable(QStringLiteral("%1 after 20 fills, %2 after one").arg(size()).arg(once)));
        // 1 + 2 + ... + 3000 = 4501500, so exactly one fill is left and no rows of earlier rounds.
        QCOMPARE(t.scalar(QStringLiteral("select sum(wz_num) from \"%1\"").arg(w.name())).toDouble(), 3000.0 * 3001 / 2);
    }

    void copyingStoredLinesFillsEmptyValues()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        const QString ins = QStringLiteral("insert into out_all (code, wz_code, wz_num, wz_price, wz_money, remark) values (?,?,?,?,?,?)");
        // Typed nulls, so that the driver knows what kind of value is missing when it binds them.
        const QVariant nullNumber(QMetaType(QMetaType::Double));
        const QVariant nullText(QMetaType(QMetaType::QString));
        // The apostrophe in the remark must survive the copying. The amount is 2.5 times 3.25
        // rounded from 8.125 to 8.13, and is expected back as stored, not worked out again.
        QVERIFY(t.exec(ins, {QStringLiteral("L-1"), QStringLiteral("G1"), 2.5, 3.25, 8.13, QStringLiteral("O'k")}));
        QVERIFY(t.exec(ins, {QStringLiteral("L-1"), QStringLiteral("G2"), nullNumber, nullNumber, nullNumber, nullText}));
        // A line of another bill, which must stay behind: the copy below asks for L-1 and must
        // yield two rows.
        QVERIFY(t.exec(ins, {QStringLiteral("L-2"), QStringLiteral("G3"), 1.0, 1.0, 1.0, QStringLiteral("other bill")}));

        WorkTable w(g, QStringLiteral("OUT1"));
        QVERIFY(w.ok());
        QVERIFY2(g.alltabletotable2(QStringLiteral("out_all"), w.name(), QStringLiteral("L-1")), qPrintable(g.lastError()));
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select code, wz_code, wz_num, wz_price, wz_money, remark from \"%1\" order by wz_code").arg(w.name()),
                              {}, &rows));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(2).toDouble(), 2.5);
        QCOMPARE(rows[0].value(4).toDouble(), 8.13);
        QCOMPARE(rows[0].value(5).toString(), QStringLiteral("O'k"));
        for (int c : {2, 3, 4}) {
            QVERIFY(!rows[1].value(c).isNull());
            QCOMPARE(rows[1].value(c).toDouble(), 0.0);
        }
        QVERIFY(!rows[1].value(5).isNull());
        QCOMPARE(rows[1].value(5).toString(), QString());

        // The four-column copy, into a scrap template.
        WorkTable b(g, QStringLiteral("BAD1"));
        QVERIFY(b.ok());
        QVERIFY(g.alltabletotable1(QStringLiteral("out_all"), b.name(), QStringLiteral("L-1")));
        // Of the two lines copied, just G2 had no quantity and no remark, so exactly one row
        // matches. A NULL left in either column would not match.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from \"%1\" where wz_num = 0 and remark = ''").arg(b.name())).toInt(), 1);
        // A bill without lines copies nothing and is no failure.
        QVERIFY(g.db_clear(b.name()));
        // The table was emptied just before, so the count of 0 that follows speaks for this call
        // alone.
        QVERIFY(g.alltabletotable1(QStringLiteral("out_all"), b.name(), QStringLiteral("NONE")));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from \"%1\"").arg(b.name())).toInt(), 0);
        // A missing source is a failure.
        QVERIFY(!g.alltabletotable1(QStringLiteral("no_such_all"), b.name(), QStringLiteral("L-1")));
    }
};

QTEST_GUILESS_MAIN(TestWorkTables)
#include "tst_worktables.moc"
