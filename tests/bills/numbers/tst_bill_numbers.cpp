// Bill numbers past sequence 9999: the day's bills in number order (...9999
// before ...10000), the first and last bill of the day, and the numbers the
// forms and the save propose after the greatest one, and the query's list,
// on every kind.
#include "bills/bill.h"
#include "bills/billform.h"
#include "core/grobals.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "bill_fixture.h"

#include <QtTest>
#include <memory>

using billform::BillForm;
using namespace ptest;

namespace {

// The kinds' forms by name, as the operator opens them.
std::unique_ptr<BillForm> form(TgrobalsForm& g, const QString& kind)
{
    if (kind == u"stock-in")
        return std::make_unique<BillForm>(g, purchasing::stockIn());
    if (kind == u"industrial stock-in")
        return std::make_unique<in_gy::IndustrialStockInBill>(g);
    if (kind == u"purchase order")
        return std::make_unique<buy1::PurchaseOrderBill>(g);
    if (kind == u"cash sale")
        return std::make_unique<sales::CashSaleBill>(g);
    if (kind == u"weight bill")
        return std::make_unique<sales::WeightBill>(g);
    return std::make_unique<togf::PurchaseReturnBill>(g);
}

}  // namespace

class TestBillNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberOrderPastSequence9999_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("stock-in") << QStringLiteral("stock-in");
        QTest::newRow("industrial stock-in") << QStringLiteral("industrial stock-in");
        QTest::newRow("purchase order") << QStringLiteral("purchase order");
        QTest::newRow("purchase return") << QStringLiteral("purchase return");
        QTest::newRow("cash sale") << QStringLiteral("cash sale");
        QTest::newRow("weight bill") << QStringLiteral("weight bill");
    }
    void numberOrderPastSequence9999()
    {
        QFETCH(QString, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        std::unique_ptr<BillForm> f = form(t.g(), kind);
        const bill::Kind& k = f->kind();
        // A bill of the kind (its sub-kind, where it has one).
        const auto entered = [&](const QString& n, const QList<QVariantMap>& lines) {
            bill::Bill b = enteredBill(n, kDay, QStringLiteral("总仓"), lines);
            b.subKind = k.subKind.value;
            return b;
        };
        const auto number = [&](int sequence) { return k.numberPrefix + QStringLiteral("CG-261214%1").arg(sequence, 4, 10, QLatin1Char('0')); };
        // The day holds ...9998 to ...10001, stored out of order.
        for (const int s : {10001, 9998, 10000, 9999})
            QVERIFY(storeBill(t.g(), k, entered(number(s), {line(QStringLiteral("G1"), s % 10 + 1, 1)})));
        const QStringList inOrder{number(9998), number(9999), number(10000), number(10001)};

        // The day list, the first and the last bill, stepping through.
        open(t, *f);
        QCOMPARE(f->dayList(), inOrder);
        QCOMPARE(f->loadedNumber(), number(9998));
        f->lastBitBtnClick();
        QCOMPARE(f->loadedNumber(), number(10001));
        f->firstBitBtnClick();
        QStringList stepped{f->loadedNumber()};
        for (int i = 0; i < 3; ++i) {
            f->nextBitBtnClick();
            stepped << f->loadedNumber();
        }
        QCOMPARE(stepped, inOrder);
        // The kind's query lists them in that order too.
        if (!k.query.listTemplate.isEmpty()) {
            listing::Criteria c;
            c.from = c.to = kDay;
            int count = 0;
            QCOMPARE(listed(t.g(), k, c, &count), inOrder);
        }
        t.dialogs().reset();
        f->nextBitBtnClick();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("这是最后一张单")});
        f->priorSpeedButtonClick();
        QCOMPARE(f->loadedNumber(), number(10000));

        // The department's change proposes the day's first number, "增加一张单"
        // the one after the greatest.
        f->appendBitBtnClick();
        fillHeader(*f);
        QCOMPARE(f->header().number, number(1));
        f->appendBitBtnClick();
        QCOMPARE(f->header().number, number(10002));

        // A save under a taken number is stored under the next free one.
        const bill::Saved s = bill::save(t.g(), k, entered(number(9999), {line(QStringLiteral("G2"), 1, 1)}));
        QVERIFY2(s.ok, qPrintable(s.error));
        QVERIFY(s.renumbered);
        QCOMPARE(s.number, number(10002));
        QVERIFY(f->find_date(kDay));
        QCOMPARE(f->dayList().last(), number(10002));
    }

    void numbersInOrder_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("past 9999") << QStringList{"CG-26121410000", "CG-2612149999", "CG-26121410001", "CG-2612140001"}
                                   << QStringList{"CG-2612140001", "CG-2612149999", "CG-26121410000", "CG-26121410001"};
        QTest::newRow("departments stay apart") << QStringList{"KF-2612140002", "CG-26121410000", "KF-2612140001", "CG-2612149999"}
                                                << QStringList{"CG-2612149999", "CG-26121410000", "KF-2612140001", "KF-2612140002"};
        QTest::newRow("days in order") << QStringList{"CG-26121510000", "CG-2612149999", "CG-2612150001", "CG-26121410000"}
                                       << QStringList{"CG-2612149999", "CG-26121410000", "CG-2612150001", "CG-26121510000"};
        QTest::newRow("without department") << QStringList{"26121410000", "2612149999"} << QStringList{"2612149999", "26121410000"};
        QTest::newRow("letters at the end by text") << QStringList{"CG-261214000A", "CG-2612140002", "CG-261214000B"}
                                                    << QStringList{"CG-2612140002", "CG-261214000A", "CG-261214000B"};
    }
    void numbersInOrder()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, ordered);
        std::sort(numbers.begin(), numbers.end(), &TgrobalsForm::numberBefore);
        QCOMPARE(numbers, ordered);
    }
};

QTEST_GUILESS_MAIN(TestBillNumbers)
#include "tst_bill_numbers.moc"
