// What a party still owes or is owed, bill by bill, on both sides: the bill
// less the returns that name it, less what slips settled, compared in whole
// cents; the settled ones left out or kept as the status box says.
#include "core/money.h"
#include "settlement/open_items.h"
#include "settlement/sides.h"
#include "testdb.h"

#include <QtTest>

using settlement::OpenItem;
using settlement::Side;

namespace {

const QString kParty = QStringLiteral("P001");
const QString kOther = QStringLiteral("Q001");

QDate day(int d) { return QDate(2026, 12, d); }

// One event in a side's own tables:
//   bill CODE DAY AMOUNT            a bill of the party
//   other CODE DAY AMOUNT           a bill of another party
//   return CODE DAY LINK AMOUNT     a return of the party naming LINK ("-": none)
//   slip CODE BILL AMOUNT           a slip row of the party against BILL
//   oslip CODE BILL AMOUNT          a slip row of another party against BILL
//   cash CODE DAY AMOUNT            a cash sale: the bill and its receipt row
//   retail CODE DAY AMOUNT          a retail bill without receipt row
//   weight CODE DAY AMOUNT          a weight bill: its total kept apart
bool apply(TestDb& t, const Side& s, const QString& event)
{
    const QStringList w = event.split(u' ');
    const QString what = w.value(0);
    const bool receipt = &s == &settlement::receiptSide();
    const QString billSql = receipt ? QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?,?,?,?,'销售')")
                                    : QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values (?,?,?,?)");
    const QString slipSql = QStringLiteral("insert into %1 (code, %2, %3, %4, %5, all_money) values (?,?,?,?,?,0)")
                                .arg(s.slipTable, s.dateColumn, s.billColumn, s.amountColumn, s.partnerColumn);
    if (what == u"bill" || what == u"other")
        return t.exec(billSql, {w[1], day(w[2].toInt()), what == u"bill" ? kParty : kOther, w[3].toDouble()});
    if (what == u"return")
        return t.exec(QStringLiteral("insert into %1 (code, date1, %2, %3, all_money) values (?,?,?,?,?)")
                          .arg(s.returnTable, s.partnerColumn, s.returnLink),
                      {w[1], day(w[2].toInt()), kParty, w[3] == u"-" ? QString() : w[3], w[4].toDouble()});
    if (what == u"slip" || what == u"oslip")
        return t.exec(slipSql, {w[1], day(20), w[2], w[3].toDouble(), what == u"slip" ? kParty : kOther});
    if (what == u"cash")
        return t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?,?,?,?,'现款')"),
                      {w[1], day(w[2].toInt()), kParty, w[3].toDouble()}) &&
               t.exec(slipSql, {w[1], day(w[2].toInt()), w[1], w[3].toDouble(), kParty});
    if (what == u"retail")
        return t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?,?,?,?,'零售')"),
                      {w[1], day(w[2].toInt()), kParty, w[3].toDouble()});
    if (what == u"weight")
        return t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, all_money) values (?,?,?,?)"),
                      {w[1], day(w[2].toInt()), kParty, w[3].toDouble()});
    return false;
}

// An item as "CODE DAY DUE PAID OPEN" (PAID "-" when nothing was settled).
QString text(const OpenItem& i)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(i.code)
        .arg(i.date.day())
        .arg(money::numberText(i.due), i.paid.isNull() ? QStringLiteral("-") : money::numberText(i.paid.toDouble()),
             money::numberText(i.open));
}

}  // namespace

class TestOpenItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openItems_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("leftOut");  // "不包括已付齐款"
        QTest::addColumn<QStringList>("kept");     // "包括已付齐款"
        struct Case {
            const char* name;
            QStringList events, leftOut, kept;
            bool receiptOnly = false;
        };
        const QList<Case> cases = {
            {"plain", {"bill K1 1 100"}, {"K1 1 100 - 100"}, {"K1 1 100 - 100"}},
            {"paid on two slips", {"bill K1 1 100", "slip S1 K1 30", "slip S2 K1 20.5"}, {"K1 1 100 50.5 49.5"}, {"K1 1 100 50.5 49.5"}},
            {"paid in full", {"bill K1 1 100", "slip S1 K1 100"}, {}, {"K1 1 100 100 0"}},
            {"a remainder under half a cent", {"bill K1 1 100.004", "slip S1 K1 100"}, {}, {"K1 1 100.004 100 0"}},
            {"one return", {"bill K1 1 100", "return R1 2 K1 30"}, {"K1 1 70 - 70"}, {"K1 1 70 - 70"}},
            {"two returns", {"bill K1 1 100", "return R1 2 K1 30", "return R2 3 K1 20"}, {"K1 1 50 - 50"}, {"K1 1 50 - 50"}},
            {"returned in full", {"bill K1 1 100", "return R1 2 K1 100"}, {}, {"K1 1 0 - 0"}},
            {"a return without bill", {"return R1 4 - 30"}, {"R1 4 -30 - -30"}, {"R1 4 -30 - -30"}},
            {"a return naming another party's bill", {"other X1 1 50", "return R1 3 X1 10"}, {"R1 3 -10 - -10"}, {"R1 3 -10 - -10"}},
            {"0.10 + 0.20 settled as 0.30", {"bill K1 1 0.3", "slip S1 K1 0.1", "slip S2 K1 0.2"}, {}, {"K1 1 0.3 0.3 0"}},
            {"another party's bill", {"other X1 1 50", "bill K1 2 10"}, {"K1 2 10 - 10"}, {"K1 2 10 - 10"}},
            {"another party's slip row against the bill", {"bill K1 1 100", "oslip S1 K1 40"}, {"K1 1 100 40 60"}, {"K1 1 100 40 60"}},
            {"a slip row naming the bill in other letters", {"bill Kx1 1 100", "slip S1 KX1 30"}, {"Kx1 1 100 30 70"},
             {"Kx1 1 100 30 70"}},
            {"a slip row against a return that names the bill", {"bill K1 1 100", "return R1 2 K1 30", "slip S1 R1 5"}, {"K1 1 70 - 70"},
             {"K1 1 70 - 70"}},
            {"a return numbered like another party's bill: its own date", {"other R1 1 50", "return R1 5 - 30"}, {"R1 5 -30 - -30"},
             {"R1 5 -30 - -30"}},
            {"bill date, then number order",
             {"bill CG-2612030001 3 1", "bill CG-2612010010 1 2", "bill CG-2612010009 1 3", "return CG-2612020001 2 - 4"},
             {"CG-2612010009 1 3 - 3", "CG-2612010010 1 2 - 2", "CG-2612020001 2 -4 - -4", "CG-2612030001 3 1 - 1"},
             {"CG-2612010009 1 3 - 3", "CG-2612010010 1 2 - 2", "CG-2612020001 2 -4 - -4", "CG-2612030001 3 1 - 1"}},
            {"a cash sale", {"cash C1 1 60"}, {}, {"C1 1 60 60 0"}, true},
            {"a cash sale returned in part", {"cash C1 1 60", "return R1 2 C1 20"}, {"C1 1 40 60 -20"}, {"C1 1 40 60 -20"}, true},
            {"a retail bill of 0", {"retail L1 1 0"}, {}, {"L1 1 0 - 0"}, true},
            {"a weight bill", {"weight W1 1 80"}, {}, {"W1 1 0 - 0"}, true},
            {"a receipt against a weight bill", {"weight W1 1 80", "slip S1 W1 80"}, {"W1 1 0 80 -80"}, {"W1 1 0 80 -80"}, true},
        };
        for (const Case& c : cases)
            for (const char* side : {"payment", "receipt"}) {
                if (c.receiptOnly && side == QByteArrayView("payment"))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(side), QString::fromUtf8(c.name))))
                    << QString::fromLatin1(side) << c.events << c.leftOut << c.kept;
            }
    }
    void openItems()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, events);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, kept);
        const Side& s = side == u"receipt" ? settlement::receiptSide() : settlement::paymentSide();
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& e : events)
            QVERIFY2(apply(t, s, e), qPrintable(e));
        for (const bool settled : {false, true}) {
            QList<OpenItem> items;
            QVERIFY2(settlement::openItems(t.g(), s, kParty, settled, &items), qPrintable(t.g().lastError()));
            QStringList got;
            for (const OpenItem& i : std::as_const(items))
                got << text(i);
            QCOMPARE(got, settled ? kept : leftOut);
        }
    }

    // A party without code, or of a name no party has, has nothing open.
    void noPartyNothingOpen()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(apply(t, settlement::paymentSide(), QStringLiteral("bill K1 1 100")));
        QList<OpenItem> items{OpenItem{}};
        QVERIFY(settlement::openItems(t.g(), settlement::paymentSide(), QString(), true, &items));
        QVERIFY(items.isEmpty());
    }

    // What slips settled per bill: every slip's rows, any date.
    void settledSums()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const Side& s = settlement::receiptSide();
        for (const char* e : {"bill K1 1 100", "slip S1 K1 30", "slip S2 K1 0.1", "slip S3 K2 5"})
            QVERIFY(apply(t, s, QString::fromLatin1(e)));
        QHash<QString, double> sums;
        QVERIFY(settlement::settledSums(t.g(), s, {QStringLiteral("K1"), QStringLiteral("K9")}, &sums));
        QCOMPARE(sums.size(), 1);
        QCOMPARE(money::cents(sums.value(QStringLiteral("k1"))), 3010);
    }
};

QTEST_GUILESS_MAIN(TestOpenItems)
#include "tst_open_items.moc"
