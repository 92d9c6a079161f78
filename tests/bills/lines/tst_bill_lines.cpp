// A stored bill's lines keep the order they were entered in, whatever the
// database does with the rows: the bill form, the printout, the query's
// lines and the CSV file read them in that order.
#include "bills/bill.h"
#include "bills/bill_csv.h"
#include "bills/bill_print.h"
#include "bills/bill_query.h"
#include "bills/billform.h"
#include "core/grobals.h"
#include "core/money.h"
#include "app/kinds/all_kinds.h"
#include "bills/registry.h"
#include "purchasing/stockin_bill.h"
#include "bill_fixture.h"

#include <QFile>
#include <QSqlField>
#include <QtTest>

using namespace ptest;

Q_DECLARE_METATYPE(const bill::Kind*)

namespace {

constexpr int kLines = 30;

// The quantities of the lines in the order they are entered: 1..30 out of
// order, so that no other column's order stands in for the entry order.
QStringList entered()
{
    QStringList q;
    for (int i = 1; i <= kLines; ++i)
        q << QString::number(i * 7 % (kLines + 1));
    return q;
}

QStringList quantities(const QList<QSqlRecord>& rows)
{
    QStringList q;
    for (const QSqlRecord& r : rows)
        q << money::numberText(r.value(QStringLiteral("wz_num")).toDouble());
    return q;
}

QStringList quantities(const plat::Rows& rows)
{
    QStringList q;
    for (qsizetype r = 0; r < rows.size(); ++r)
        q << money::numberText(rows.value(r, QStringLiteral("wz_num")).toDouble());
    return q;
}

// Line `quantity` of the bill is stored again by another path: deleted and
// inserted with all its columns, so that it is physically last on both engines.
bool rewrite(TestDb& t, const QString& table, const QString& number, int quantity)
{
    QList<QSqlRecord> rows;
    const QString where = QStringLiteral(" from %1 where code=? and wz_num=?").arg(table);
    if (!t.db().select(QStringLiteral("select *") + where, {number, quantity}, &rows) || rows.size() != 1 ||
        !t.exec(QStringLiteral("delete") + where, {number, quantity}))
        return false;
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < rows.first().count(); ++i) {
        cols << rows.first().fieldName(i);
        marks << QStringLiteral("?");
        binds << rows.first().value(i);
    }
    return t.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')), binds);
}

}  // namespace

class TestBillLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row per registered kind whose lines are goods.
    void storedLinesKeepTheirEntryOrder_data()
    {
        registerAllKinds();
        QTest::addColumn<const bill::Kind*>("kind");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->rows.isSet())
                QTest::newRow(qPrintable(e.name)) << e.kind;
    }
    void storedLinesKeepTheirEntryOrder()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        const QString number = QStringLiteral("CG-2612140001");
        const QStringList order = entered();
        QList<QVariantMap> lines;
        for (int i = 0; i < kLines; ++i)
            lines << line(i % 2 ? QStringLiteral("G2") : QStringLiteral("G1"), order[i].toDouble(), 1.5, 17,
                          QStringLiteral("第%1行").arg(i + 1));
        // A transfer within 总仓.
        QVariantMap stores;
        if (kind->stock.type == bill::StockRule::Type::Transfer)
            stores = {{kind->stock.outColumn(), QStringLiteral("总仓")}, {kind->stock.inColumn(), QStringLiteral("总仓")}};
        bill::Bill b = enteredBill(number, kDay, QStringLiteral("总仓"), lines, stores);
        b.subKind = kind->subKind.value;
        QVERIFY(storeBill(t.g(), *kind, b));
        const QString table = kind->lineTable;
        // The save numbers the lines 1..n in the bill's order.
        QList<QSqlRecord> stored;
        QVERIFY(t.db().select(QStringLiteral("select line_no, wz_num from %1 where code=?").arg(table), {number}, &stored));
        QCOMPARE(stored.size(), kLines);
        for (const QSqlRecord& r : stored)
            QCOMPARE(r.value(0).toInt(), int(order.indexOf(money::numberText(r.value(1).toDouble()))) + 1);

        // Lines edited in place (the server writes each update as a new row
        // elsewhere) and lines stored again by another path.
        for (int round = 0; round < 3; ++round)
            for (const int q : {order[0].toInt(), order[1].toInt(), order[14].toInt()})
                QVERIFY(t.exec(QStringLiteral("update %1 set remark = remark || '' where code=? and wz_num=?").arg(table), {number, q}));
        QVERIFY(rewrite(t, table, number, order[2].toInt()));
        QVERIFY(rewrite(t, table, number, order[0].toInt()));
        QList<QSqlRecord> physical;
        QVERIFY(t.db().select(QStringLiteral("select wz_num from %1 where code=? order by %2").arg(table, t.db().rowOrderColumn()),
                              {number}, &physical));
        QVERIFY2(quantities(physical) != order, "the rows were not moved");

        // The bill form.
        billform::BillForm f(t.g(), *kind);
        open(t, f);
        f.header().number = number;
        f.findBitBtnClick();
        QCOMPARE(f.header().number, number);
        QStringList shown;
        for (const billform::Line& l : f.lines())
            shown << money::numberText(l.value(QStringLiteral("wz_num")).toDouble());
        QCOMPARE(shown, order);
        QCOMPARE(f.lines().first().value(QStringLiteral("remark")).toString(), QStringLiteral("第1行"));

        // The printout, for kinds printed as bills (the retail counter
        // prints slips of its own).
        if (!kind->print.headerColumns.isEmpty()) {
            QSqlRecord header;
            QList<QSqlRecord> printed;
            double total = 0;
            QCOMPARE(int(bill_print::loadStoredBill(t.g(), *kind, number, &header, &printed, &total)), int(bill_print::Load::Found));
            QCOMPARE(quantities(printed), order);
        }

        // The query's lines, shown twice (the line table is refilled), for
        // kinds with a query of their own.
        if (!kind->query.lineTemplate.isEmpty()) {
            WorkTable queryLines(t.g(), kind->query.lineTemplate);
            QVERIFY(queryLines.ok());
            for (int shownAgain = 0; shownAgain < 2; ++shownAgain) {
                QVERIFY(bill_query::billLines(t.g(), *kind, queryLines.name(), number));
                plat::Rows rows;
                QVERIFY(bill_query::lineRows(t.g(), queryLines.name(), &rows));
                QCOMPARE(quantities(rows), order);
            }
        }

        // The CSV file of the bill on the form.
        if (kind->form.csv) {
            const QString path = t.dir() + QStringLiteral("/lines.csv");
            const plat::CsvResult out = bill_csv::exportLines(t.g(), *kind, f.workTable(), path);
            QCOMPARE(int(out.outcome), int(plat::CsvResult::Done));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QList<QByteArray> rows = file.readAll().split('\n');
            while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
                rows.removeLast();
            rows.removeFirst();  // the captions
            QStringList exported;
            const int quantity = int(kind->csv.columns.indexOf(QStringLiteral("wz_num")));
            for (const QByteArray& row : rows)
                exported << QString::fromLatin1(row.split(',').value(quantity)).trimmed();
            QCOMPARE(exported, order);
        }
    }

    void linesStoredWithoutNumberComeAfterTheNumberedInStoredOrder()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        const bill::Kind& kind = purchasing::stockIn();
        const QString number = QStringLiteral("CG-2612140001");
        QVERIFY(storeBill(t.g(), kind, enteredBill(number, kDay, QStringLiteral("总仓"), {line(QStringLiteral("G1"), 5, 1), line(QStringLiteral("G2"), 4, 1)})));
        // Lines another program wrote without a number, then the numbered
        // ones moved behind them.
        for (const int q : {9, 1, 7})
            QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num) values (?, 'G1', ?)"), {number, q}));
        QVERIFY(rewrite(t, QStringLiteral("in_all"), number, 5));
        QVERIFY(rewrite(t, QStringLiteral("in_all"), number, 4));
        const QStringList expected{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("7")};

        QSqlRecord header;
        QList<QSqlRecord> printed;
        double total = 0;
        QCOMPARE(int(bill_print::loadStoredBill(t.g(), kind, number, &header, &printed, &total)), int(bill_print::Load::Found));
        QCOMPARE(quantities(printed), expected);
        WorkTable queryLines(t.g(), kind.query.lineTemplate);
        QVERIFY(bill_query::billLines(t.g(), kind, queryLines.name(), number));
        plat::Rows rows;
        QVERIFY(bill_query::lineRows(t.g(), queryLines.name(), &rows));
        QCOMPARE(quantities(rows), expected);
    }
};

QTEST_GUILESS_MAIN(TestBillLines)
#include "tst_bill_lines.moc"
