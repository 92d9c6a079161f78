// Bill numbers past sequence 9999: the day's bills in number order (...9999
// before ...10000), the first and last bill of the day, and the numbers the
// forms and the save propose after the greatest one, and the query's list,
// on every kind.
#include "app/kinds/all_kinds.h"
#include "bills/bill.h"
#include "bills/billform.h"
#include "bills/registry.h"
#include "core/grobals.h"
#include "bill_fixture.h"

#include <QtTest>
#include <memory>

using billform::BillForm;
using namespace ptest;

namespace {

// Kinds whose numbers are not the department's day sequence, and why.
QString numberedOtherwise(const QString& kind)
{
    if (kind == QStringLiteral("前台零售"))
        return QStringLiteral("the counter numbers its slips by counter and day");
    return {};
}

// Kinds whose department box proposes no number while the bill has one.
bool departmentKeepsNumber(const QString& kind)
{
    return kind == QStringLiteral("报废单") || kind == QStringLiteral("转仓单");
}

}  // namespace

class TestBillNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row per registered kind whose lines are goods.
    void numberOrderPastSequence9999_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->rows.isSet())
                QTest::newRow(qPrintable(e.name)) << e.name;
    }
    void numberOrderPastSequence9999()
    {
        QFETCH(QString, kind);
        if (!numberedOtherwise(kind).isEmpty())
            QSKIP(qPrintable(numberedOtherwise(kind)));
        const bill::KindEntry* e = bill::findKind(kind);
        QVERIFY(e);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        std::unique_ptr<BillForm> f = e->makeForm(t.g());
        const bill::Kind& k = f->kind();
        // A bill of the kind (its sub-kind, where it has one; a transfer
        // within 总仓).
        const auto entered = [&](const QString& n, const QList<QVariantMap>& lines) {
            QVariantMap header;
            if (k.stock.type == bill::StockRule::Type::Transfer)
                header = {{k.stock.outColumn(), QStringLiteral("总仓")}, {k.stock.inColumn(), QStringLiteral("总仓")}};
            bill::Bill b = enteredBill(n, kDay, QStringLiteral("总仓"), lines, header);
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

        // The department's change proposes the day's first number (where
        // the kind proposes one), "增加一张单" the one after the greatest.
        f->appendBitBtnClick();
        fillHeader(*f);
        QCOMPARE(f->header().number, departmentKeepsNumber(kind) ? number(10002) : number(1));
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
