// The payables and receivables summaries: per party the net amount of its
// bills, what its slip rows settled and what is open, every party with a
// figure other than 0 listed once by its code, by name then code.
#include "balance_world.h"
#include "core/money.h"
#include "settlement/balances.h"

#include <QtTest>

using balance_world::apply;
using settlement::PartyBalance;

namespace {

// A row as "NAME|CODE DUE PAID OPEN", the code in capitals.
QString text(const PartyBalance& b)
{
    return QStringLiteral("%1|%2 %3 %4 %5")
        .arg(b.name, b.code.toUpper(), money::numberText(b.dueCents / 100.0), money::numberText(b.paidCents / 100.0),
             money::numberText(b.openCents / 100.0));
}

}  // namespace

class TestBalances : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summaries_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("withZero");     // 包括未收款金额为0
        QTest::addColumn<QStringList>("withoutZero");  // 不包括未收款金额为0
        struct Case {
            const char* name;
            QStringList events, withZero, withoutZero;
            bool receiptOnly = false;
        };
        const QStringList same = {QStringLiteral("=")};  // withoutZero as withZero
        const QList<Case> cases = {
            {"nothing at all", {"party A1 甲"}, {}, {}},
            {"bills only", {"party A1 甲", "bill A1 K1 1 100", "bill A1 K2 2 50.5"}, {"甲|A1 150.5 0 150.5"}, same},
            {"partly paid", {"party A1 甲", "bill A1 K1 1 100", "slip A1 S1 K1 3 30"}, {"甲|A1 100 30 70"}, same},
            {"paid in full", {"party A1 甲", "bill A1 K1 1 100", "slip A1 S1 K1 3 60", "slip A1 S2 K1 4 40"}, {"甲|A1 100 100 0"}, {}},
            {"returns netted, with and without a bill",
             {"party A1 甲", "bill A1 K1 1 100", "return A1 R1 2 K1 30", "return A1 R2 2 - 20"},
             {"甲|A1 50 0 50"},
             same},
            {"returns cancel the bills after payments",
             {"party A1 甲", "bill A1 K1 1 100", "return A1 R1 2 K1 100", "slip A1 S1 K1 1 40"},
             {"甲|A1 0 40 -40"},
             same},
            {"payments without bills", {"party A1 甲", "slip A1 S1 X1 1 20"}, {"甲|A1 0 20 -20"}, same},
            {"overpaid", {"party A1 甲", "bill A1 K1 1 100", "slip A1 S1 K1 2 120"}, {"甲|A1 100 120 -20"}, same},
            {"bills and returns netting to 0 with nothing paid", {"party A1 甲", "bill A1 K1 1 10", "return A1 R1 2 K1 10"}, {}, {}},
            {"two parties of one name",
             {"party A2 甲", "party A1 甲", "bill A2 K2 1 20", "bill A1 K1 1 10"},
             {"甲|A1 10 0 10", "甲|A2 20 0 20"},
             same},
            {"a code without master row, by name then code",
             {"party B1 乙", "party C1 丙", "bill B1 K1 1 5", "bill Z9 K2 1 7", "bill C1 K3 1 3", "slip Z8 S1 K9 1 2"},
             {"|Z8 0 2 -2", "|Z9 7 0 7", "丙|C1 3 0 3", "乙|B1 5 0 5"},
             same},
            {"codes differing in letter case are one party",
             {"party A1 甲", "bill a1 K1 1 10", "slip A1 S1 K1 2 4"},
             {"甲|A1 10 4 6"},
             same},
            {"0.10 + 0.20 settled as 0.30",
             {"party A1 甲", "bill A1 K1 1 0.1", "bill A1 K2 1 0.2", "slip A1 S1 K1 2 0.3"},
             {"甲|A1 0.3 0.3 0"},
             {}},
            {"another party's figures stay apart",
             {"party A1 甲", "party B1 乙", "bill A1 K1 1 10", "bill B1 K2 1 20", "slip B1 S1 K2 2 20"},
             {"乙|B1 20 20 0", "甲|A1 10 0 10"},
             {"甲|A1 10 0 10"}},
            {"a cash sale", {"party A1 甲", "cash A1 C1 1 60"}, {"甲|A1 60 60 0"}, {}, true},
            {"a retail bill", {"party A1 甲", "retail A1 L1 1 35.5"}, {"甲|A1 35.5 35.5 0"}, {}, true},
            {"a retail bill of 0", {"party A1 甲", "retail A1 L1 1 0"}, {}, {}, true},
            {"a weight bill", {"party A1 甲", "weight A1 W1 1 80"}, {}, {}, true},
            {"a receipt against a weight bill", {"party A1 甲", "weight A1 W1 1 80", "slip A1 S1 W1 2 80"}, {"甲|A1 0 80 -80"}, same, true},
        };
        for (const Case& c : cases)
            for (const char* side : {"payment", "receipt"}) {
                if (c.receiptOnly && side == QByteArrayView("payment"))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(side), QString::fromUtf8(c.name))))
                    << QString::fromLatin1(side) << c.events << c.withZero
                    << (c.withoutZero == same ? c.withZero : c.withoutZero);
            }
    }
    void summaries()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, events);
        QFETCH(QStringList, withZero);
        QFETCH(QStringList, withoutZero);
        const settlement::Side& s = balance_world::side(side);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& e : events)
            QVERIFY2(apply(t, s, e), qPrintable(e));
        for (const bool zero : {true, false}) {
            QList<PartyBalance> rows;
            QVERIFY2(settlement::partyBalances(t.g(), s, zero, &rows), qPrintable(t.g().lastError()));
            QStringList got;
            for (const PartyBalance& b : std::as_const(rows))
                got << text(b);
            QCOMPARE(got, zero ? withZero : withoutZero);
        }
    }
};

QTEST_GUILESS_MAIN(TestBalances)
#include "tst_balances.moc"
