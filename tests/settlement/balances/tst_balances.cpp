// The payables and receivables summaries: per party the net amount of its
// bills, what its slip rows settled and what is open, every party with a
// figure other than 0 listed once by its code, by name then code.
#include "balance_world.h"
#include "core/money.h"
#include "listing/list.h"
#include "settlement/balances.h"
#include "settlement/ledger.h"
#include "settlement/open_items.h"

#include <QtTest>

using balance_world::apply;
using balance_world::day;
using settlement::PartyBalance;

namespace {

// A row as "NAME|CODE DUE PAID OPEN", the code in capitals.
QString text(const PartyBalance& b)
{
    return QStringLiteral("%1|%2 %3 %4 %5")
        .arg(b.name, b.code.toUpper(), money::numberText(b.dueCents / 100.0), money::numberText(b.paidCents / 100.0),
             money::numberText(b.openCents / 100.0));
}

// The figures as "DUE PAID OPEN".
QString figures(const PartyBalance& b)
{
    return QStringLiteral("%1 %2 %3")
        .arg(money::numberText(b.dueCents / 100.0), money::numberText(b.paidCents / 100.0), money::numberText(b.openCents / 100.0));
}

// A ledger line as "BILL DUE PAID DAY SLIP MARK" (DAY and SLIP "-" on a
// bill's own line).
QString text(const settlement::LedgerLine& l)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(l.bill, money::numberText(l.due), money::numberText(l.paid),
             l.date.isValid() ? QString::number(l.date.day()) : QStringLiteral("-"), l.slip.isEmpty() ? QStringLiteral("-") : l.slip,
             l.settled ? settlement::settledMark() : settlement::openMark());
}

const QString kParty = QStringLiteral("A1");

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

    // The ledger of a party agrees with its row of the summary and with its
    // open items whatever the range and the status: 应付 the net amount of
    // its bills, 未付 what is open over every date; its 已付 is what the
    // lines shown settled; its lines the slip rows of the range by date and
    // number, then the bills without one by number, each with its bill's
    // mark.
    void agreement_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QStringList>("lines");  // every status
        struct Case {
            const char* name;
            QStringList events;
            int from, to;
            const char* totals;
            QStringList lines;
            bool receiptOnly = false;
        };
        const QList<Case> cases = {
            {"purchases", {"bill A1 K2 2 50", "bill A1 K1 1 100", "bill B1 X1 1 7"}, 1, 31, "150 0 150",
             {"K1 100 0 - - 未结帐", "K2 50 0 - - 未结帐"}},
            {"returns against a bill and without one", {"bill A1 K1 1 100", "return A1 R1 2 K1 30", "return A1 R2 3 - 20"}, 1, 31,
             "50 0 50", {"K1 70 0 - - 未结帐", "R2 -20 0 - - 未结帐"}},
            {"partial payments by date, then number",
             {"bill A1 K1 1 100", "bill A1 K2 1 40", "slip A1 S3 K1 6 20", "slip A1 S2 K2 5 10", "slip A1 S1 K1 6 30"}, 1, 31,
             "140 60 80", {"K2 40 10 5 S2 未结帐", "K1 100 30 6 S1 未结帐", "K1 100 20 6 S3 未结帐"}},
            {"payments before 从 and after 至 brought in", {"bill A1 K1 1 100", "slip A1 S1 K1 2 30", "slip A1 S2 K1 20 50"}, 10, 15,
             "100 80 20", {"K1 100 0 - - 未结帐"}},
            {"a bill paid in full before 从", {"bill A1 K1 1 100", "bill A1 K2 1 60", "slip A1 S1 K1 2 100", "slip A1 S2 K2 12 10"}, 10,
             15, "160 110 50", {"K2 60 10 12 S2 未结帐", "K1 100 0 - - 已结帐"}},
            {"paid in full in two parts across 从", {"bill A1 K1 1 100", "slip A1 S1 K1 2 60", "slip A1 S2 K1 12 40"}, 10, 15,
             "100 100 0", {"K1 100 40 12 S2 已结帐"}},
            {"bills of 1500, returns of 250, 900 paid, 100 of it in the range",
             {"bill A1 K1 1 1000", "bill A1 K2 1 500", "return A1 R1 2 K1 250", "slip A1 S1 K1 3 750", "slip A1 S2 K2 4 50",
              "slip A1 S3 K2 12 100"},
             10, 15, "1250 900 350", {"K2 500 100 12 S3 未结帐", "K1 750 0 - - 已结帐"}},
            {"an overpayment", {"bill A1 K1 1 100", "slip A1 S1 K1 5 120"}, 1, 31, "100 120 -20", {"K1 100 120 5 S1 未结帐"}},
            {"a return naming another party's bill", {"bill B1 X1 1 50", "return A1 R1 3 X1 10"}, 1, 31, "-10 0 -10",
             {"R1 -10 0 - - 未结帐"}},
            {"returned in full", {"bill A1 K1 1 100", "return A1 R1 2 K1 100"}, 1, 31, "0 0 0", {"K1 0 0 - - 已结帐"}},
            // Slip numbers are made like bills' numbers: a slip numbered like
            // the bill it pays is a slip of its own, whatever the bill's kind.
            {"a slip numbered like the bill it pays", {"bill A1 K1 1 100", "slip A1 K1 K1 12 30"}, 10, 15, "100 30 70",
             {"K1 100 30 12 K1 未结帐"}},
            {"a slip numbered like another bill", {"bill A1 K1 1 100", "bill A1 K2 1 40", "slip A1 K2 K1 12 100"}, 10, 15, "140 100 40",
             {"K1 100 100 12 K2 已结帐", "K2 40 0 - - 未结帐"}},
            {"a cash sale", {"cash A1 C1 12 60"}, 10, 15, "60 60 0", {"C1 60 60 12 C1 已结帐"}, true},
            {"a cash sale received again on a slip numbered like it", {"cash A1 C1 12 60", "slip A1 C1 C1 13 5"}, 10, 15, "60 65 -5",
             {"C1 60 60 12 C1 未结帐", "C1 60 5 13 C1 未结帐"}, true},
            {"a weight bill received", {"weight A1 W1 1 80", "slip A1 S1 W1 12 80"}, 10, 15, "0 80 -80", {"W1 0 80 12 S1 未结帐"}, true},
        };
        for (const Case& c : cases)
            for (const char* side : {"payment", "receipt"}) {
                if (c.receiptOnly && side == QByteArrayView("payment"))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(side), QString::fromUtf8(c.name))))
                    << QString::fromLatin1(side) << c.events << c.from << c.to << QString::fromLatin1(c.totals) << c.lines;
            }
    }
    void agreement()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, events);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, totals);
        QFETCH(QStringList, lines);
        const settlement::Side& s = balance_world::side(side);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& e : QStringList{QStringLiteral("party A1 甲"), QStringLiteral("party B1 乙")} + events)
            QVERIFY2(apply(t, s, e), qPrintable(e));

        QList<PartyBalance> summary;
        QVERIFY2(settlement::partyBalances(t.g(), s, true, &summary), qPrintable(t.g().lastError()));
        const auto row = std::find_if(summary.cbegin(), summary.cend(), [](const PartyBalance& b) { return b.code == kParty; });
        QVERIFY(row != summary.cend() || totals == u"0 0 0");
        QCOMPARE(row == summary.cend() ? QStringLiteral("0 0 0") : figures(*row), totals);
        QList<settlement::OpenItem> items;
        QVERIFY(settlement::openItems(t.g(), s, kParty, true, &items));
        qint64 open = 0;
        for (const settlement::OpenItem& i : std::as_const(items))
            open += i.openCents;
        QCOMPARE(money::numberText(open / 100.0), totals.section(u' ', 2));

        for (const QString& status : {QStringLiteral("全部"), settlement::settledMark(), settlement::openMark()}) {
            settlement::Ledger l;
            QVERIFY2(settlement::ledger(t.g(), s, kParty, day(from), day(to), status, &l), qPrintable(t.g().lastError()));
            QCOMPARE(figures(l.totals), totals);
            QStringList got, expected;
            for (const settlement::LedgerLine& line : std::as_const(l.lines))
                got << text(line);
            qint64 paidShown = 0;
            for (const QString& line : lines)
                if (status == u"全部" || line.endsWith(status)) {
                    expected << line;
                    paidShown += money::cents(line.section(u' ', 2, 2).toDouble());
                }
            QCOMPARE(got, expected);
            QCOMPARE(money::numberText(l.paidShownCents / 100.0), money::numberText(paidShown / 100.0));
        }
    }

    // A slip row against a bill that is not the party's keeps the amount
    // recorded with it; its mark compares that amount with every slip row
    // against the bill.
    void aSlipAgainstAStrangeBill()
    {
        for (const settlement::Side* s : {&settlement::paymentSide(), &settlement::receiptSide()}) {
            TestDb t;
            TESTDB_VERIFY(t);
            for (const char* e : {"slip A1 S1 Z1 3 40 70", "slip B1 S2 Z1 4 30 70", "slip A1 S3 Z2 5 10 20"})
                QVERIFY2(apply(t, *s, QString::fromUtf8(e)), e);
            settlement::Ledger l;
            QVERIFY(settlement::ledger(t.g(), *s, kParty, day(1), day(31), QStringLiteral("全部"), &l));
            QStringList got;
            for (const settlement::LedgerLine& line : std::as_const(l.lines))
                got << text(line);
            QCOMPARE(got, (QStringList{"Z1 70 40 3 S1 已结帐", "Z2 20 10 5 S3 未结帐"}));
            QCOMPARE(figures(l.totals), QStringLiteral("0 50 -50"));
        }
    }

    // The ledger's list: its checks in order, each leaving the list as it
    // was; the party by exact name (the first code of that name); no party of
    // that name gives an empty list and empty totals; a party without bills
    // shows its figures, 0 included, in capitals "零元整" and "负…".
    void ledgerList_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addRow("payment") << QStringLiteral("payment");
        QTest::addRow("receipt") << QStringLiteral("receipt");
    }
    void ledgerList()
    {
        QFETCH(QString, side);
        const settlement::Side& s = balance_world::side(side);
        const listing::Spec& spec = side == u"payment" ? ledgers::payablesSpec() : ledgers::receivablesSpec();
        const QString empty = side == u"payment" ? QStringLiteral("供应商不能为空，请选择供应商") : QStringLiteral("客户不能为空，请选择客户");
        TestDb t;
        TESTDB_VERIFY(t);
        for (const char* e : {"party A2 甲", "party A1 甲", "party B1 乙", "party C1 丙", "bill A1 K1 1 100", "bill A2 K2 1 5",
                             "slip B1 S1 X1 2 20", "return C1 R1 3 - 10"})
            QVERIFY2(apply(t, s, QString::fromUtf8(e)), e);
        listing::List list(t.g(), spec);
        const auto criteria = [&](const QString& party, const QString& status, int from, int to) {
            listing::Criteria c;
            c.from = day(from);
            c.to = day(to);
            c.set(s.partnerColumn, party).set(QStringLiteral("status"), status);
            return c;
        };
        listing::Outcome o = list.run(criteria(QStringLiteral("甲"), QStringLiteral("全部"), 1, 31));
        QCOMPARE(o.state, listing::Outcome::Done);
        QCOMPARE(listing::cellText(list.result().rows.value(0, 0), spec.columns.at(0)), QStringLiteral("K1"));
        const plat::Rows shown = list.result().rows;
        struct Check {
            QString party, status;
            int from, to;
            QString message;
        };
        for (const Check& c : {Check{QString(), QString(), 5, 1, empty},
                               Check{QStringLiteral("甲"), QString(), 5, 1, QStringLiteral("单据状态不能为空,，请选择单据状态")},
                               Check{QStringLiteral("甲"), QStringLiteral("全部"), 5, 1, QStringLiteral("请重新选择日期")}}) {
            o = list.run(criteria(c.party, c.status, c.from, c.to));
            QCOMPARE(o.state, listing::Outcome::Refused);
            QCOMPARE(o.message, c.message);
            QVERIFY(list.result().rows == shown);
        }
        const auto labels = [&] {
            const QVariantMap& l = list.result().labels;
            return QStringList{l.value(ledgers::dueTotal()).toString(), l.value(ledgers::paidTotal()).toString(),
                               l.value(ledgers::openTotal()).toString()};
        };
        o = list.run(criteria(QStringLiteral("甲乙"), QStringLiteral("全部"), 1, 31));
        QCOMPARE(o.state, listing::Outcome::Done);
        QVERIFY(list.result().rows.isEmpty());
        QCOMPARE(labels(), (QStringList{QString(), QString(), QString()}));

        o = list.run(criteria(QStringLiteral("乙"), QStringLiteral("全部"), 1, 31));
        QCOMPARE(labels(), (QStringList{"0", "20", "-20"}));
        QVariantMap printed;
        QVERIFY(list.printLabels(&printed));
        QCOMPARE(printed.value(QStringLiteral("due_capitals")).toString(), QStringLiteral("零元整"));
        QCOMPARE(printed.value(QStringLiteral("paid_capitals")).toString(), QStringLiteral("贰拾元整"));
        QCOMPARE(printed.value(QStringLiteral("due_figures")).toString(), QStringLiteral("￥0元"));
        o = list.run(criteria(QStringLiteral("丙"), QStringLiteral("全部"), 1, 31));
        QCOMPARE(labels(), (QStringList{"-10", "0", "-10"}));
        QVERIFY(list.printLabels(&printed));
        QCOMPARE(printed.value(QStringLiteral("due_capitals")).toString(), QStringLiteral("负壹拾元整"));
        QCOMPARE(printed.value(QStringLiteral("due_figures")).toString(), QStringLiteral("￥-10元"));

        // A picked party counts by its code while the box shows its name.
        listing::Criteria picked = criteria(QStringLiteral("甲"), QStringLiteral("全部"), 1, 31);
        picked.setPicked(s.partnerColumn, QStringLiteral("甲"), QStringLiteral("A2"));
        o = list.run(picked);
        QCOMPARE(labels(), (QStringList{"5", "0", "5"}));
    }

    // The ledger's list over a range that leaves slip rows out, as the
    // window shows it: its rows, then its three totals and the printout's
    // figures: 应付/应收 and 未付/未收 the party's row of the summary, 已付/已收
    // the sum of the paid column shown.
    void ledgerTotalsOverARange_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("expected");  // the rows, then "DUE PAID OPEN"
        struct Case {
            const char* name;
            QStringList events;
            int from, to;
            const char* status;
            QStringList expected;
        };
        const QList<Case> cases = {
            {"the slip before 从", {"bill A1 K1 1 186.5", "slip A1 S1 K1 2 100.25"}, 10, 20, "全部",
             {"K1 186.5 0 - - 未结帐", "186.5 0 86.25"}},
            {"one slip in the range, one after 至",
             {"bill A1 K1 1 186.5", "slip A1 S1 K1 12 50", "slip A1 S2 K1 25 50.25"}, 10, 20, "全部",
             {"K1 186.5 50 12 S1 未结帐", "186.5 50 86.25"}},
            {"a return netted, the slip before 从",
             {"bill A1 K1 1 200", "return A1 R1 3 K1 13.5", "slip A1 S1 K1 4 100.25"}, 10, 20, "全部",
             {"K1 186.5 0 - - 未结帐", "186.5 0 86.25"}},
            {"已结帐 leaves out an open bill's slip",
             {"bill A1 K1 1 100", "bill A1 K2 1 86.5", "slip A1 S1 K1 12 100", "slip A1 S2 K2 13 30"}, 10, 20, "已结帐",
             {"K1 100 100 12 S1 已结帐", "186.5 100 56.5"}},
            {"未结帐 keeps the open bill's slip",
             {"bill A1 K1 1 100", "bill A1 K2 1 86.5", "slip A1 S1 K1 12 100", "slip A1 S2 K2 13 30"}, 10, 20, "未结帐",
             {"K2 86.5 30 13 S2 未结帐", "186.5 30 56.5"}},
        };
        for (const Case& c : cases)
            for (const char* side : {"payment", "receipt"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(side), QString::fromUtf8(c.name))))
                    << QString::fromLatin1(side) << c.events << c.from << c.to << QString::fromUtf8(c.status) << c.expected;
    }
    void ledgerTotalsOverARange()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, events);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, status);
        QFETCH(QStringList, expected);
        const settlement::Side& s = balance_world::side(side);
        const listing::Spec& spec = side == u"payment" ? ledgers::payablesSpec() : ledgers::receivablesSpec();
        TestDb t;
        TESTDB_VERIFY(t);
        for (const QString& e : QStringList{QStringLiteral("party A1 甲")} + events)
            QVERIFY2(apply(t, s, e), qPrintable(e));
        listing::List list(t.g(), spec);
        listing::Criteria c;
        c.from = day(from);
        c.to = day(to);
        c.set(s.partnerColumn, QStringLiteral("甲")).set(QStringLiteral("status"), status);
        QCOMPARE(list.run(c).state, listing::Outcome::Done);
        QStringList got;
        for (qsizetype r = 0; r < list.result().rows.size(); ++r) {
            QStringList cells;
            for (const listing::Column& column : spec.columns) {
                const int at = int(list.result().rows.columns.indexOf(column.column));
                const QString cell = listing::cellText(list.result().rows.value(r, at), column);
                cells << (cell.isEmpty() ? QStringLiteral("-") : column.kind == listing::Column::Kind::Date ? cell.right(2) : cell);
            }
            got << cells.join(u' ');
        }
        const QVariantMap& l = list.result().labels;
        got << QStringList{l.value(ledgers::dueTotal()).toString(), l.value(ledgers::paidTotal()).toString(),
                           l.value(ledgers::openTotal()).toString()}
                   .join(u' ');
        QCOMPARE(got, expected);

        // 应付/应收 and 未付/未收 as the summary shows the party.
        QList<PartyBalance> summary;
        QVERIFY(settlement::partyBalances(t.g(), s, true, &summary));
        QCOMPARE(summary.size(), 1);
        const QStringList totals = expected.last().split(u' ');
        QCOMPARE(money::numberText(summary.first().dueCents / 100.0), totals.at(0));
        QCOMPARE(money::numberText(summary.first().openCents / 100.0), totals.at(2));

        // The printout carries the same three figures.
        QVariantMap printed;
        QVERIFY(list.printLabels(&printed));
        const QStringList names = {QStringLiteral("due"), QStringLiteral("paid"), QStringLiteral("open")};
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(printed.value(names.at(i) + QStringLiteral("_figures")).toString(), QStringLiteral("￥%1元").arg(totals.at(i)));
            QCOMPARE(printed.value(names.at(i) + QStringLiteral("_capitals")).toString(), TgrobalsForm::SmallTOBig(totals.at(i).toDouble()));
        }
    }

    // The summary's list: the radio's value, the totals of the shown rows,
    // the own company's details for the printout, "统计结果，无业务数据"
    // only when no party has a figure at all.
    void summaryList()
    {
        for (const listing::Spec* spec : {&balances::payablesSpec(), &balances::receivablesSpec()}) {
            const settlement::Side& s = spec == &balances::payablesSpec() ? settlement::paymentSide() : settlement::receiptSide();
            TestDb t;
            TESTDB_VERIFY(t);
            QVERIFY(t.exec(QStringLiteral("insert into mycompany (address, tel, email, fax) values ('东路1号', '555', 'a@b.c', '556')")));
            listing::List list(t.g(), *spec);
            listing::Criteria c;
            c.set(QStringLiteral("zero"), QStringLiteral("1"));
            listing::Outcome o = list.run(c);
            QCOMPARE(o.notes, QStringList{QStringLiteral("统计结果，无业务数据")});
            for (const char* e : {"party A1 甲", "party B1 乙", "bill A1 K1 1 100.25", "slip A1 S1 K1 2 100.25", "bill B1 K2 1 30.5",
                                  "slip B1 S2 K2 2 10"})
                QVERIFY2(apply(t, s, QString::fromUtf8(e)), e);
            o = list.run(c);
            QVERIFY(o.notes.isEmpty());
            QCOMPARE(list.result().rows.size(), 2);
            QCOMPARE((QStringList{list.totalText(0), list.totalText(1), list.totalText(2)}), (QStringList{"130.75", "20.5", "110.25"}));
            QCOMPARE(o.labels.value(QStringLiteral("address")).toString(), QStringLiteral("东路1号"));
            c.set(QStringLiteral("zero"), QStringLiteral("0"));
            o = list.run(c);
            QVERIFY(o.notes.isEmpty());
            QCOMPARE(list.result().rows.size(), 1);
            QCOMPARE((QStringList{list.totalText(0), list.totalText(1), list.totalText(2)}), (QStringList{"30.5", "20.5", "10"}));
        }
    }
};

QTEST_GUILESS_MAIN(TestBalances)
#include "tst_balances.moc"
