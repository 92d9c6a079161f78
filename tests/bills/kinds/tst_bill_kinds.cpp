// What the bill frame does for every kind alike, as rows over the kinds: the
// number a department proposes, the save through the form with the stock the
// kind's rule moves, the first check a bill without header meets, and the
// stored bill shown again.  What differs between the kinds is the data of the
// rows; what each kind does beyond the frame is tested with the kind.

#include "bill_fixture.h"
#include "inventory/bad_bill.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace ptest;
using billform::BillForm;

namespace {

using MakeForm = std::function<std::unique_ptr<BillForm>(TgrobalsForm&)>;

struct KindRow {
    const bill::Kind* kind;
    MakeForm make;
    QString prefix;          // put before the department's number
    double stockPerUnit;     // what one unit of a saved line does to the stock of 总仓
    QString firstCheck;      // the message of a bill whose header is empty
    bool storedEditable;     // a stored bill on screen takes changes
    QString afterSave;       // the number on screen after the day's first save
};

KindRow row(const QString& name)
{
    if (name == u"stock-in")
        return {&purchasing::stockIn(), [](TgrobalsForm& g) { return std::make_unique<BillForm>(g, purchasing::stockIn()); },
                QString(), 1, QStringLiteral("采购部门空，不能存盘"), false, QStringLiteral("CG-2612140002")};
    if (name == u"industrial stock-in")
        return {&purchasing::industrialStockIn(), [](TgrobalsForm& g) { return std::make_unique<in_gy::IndustrialStockInBill>(g); },
                QString(), 1, QStringLiteral("采购部门空，不能存盘"), false, QStringLiteral("CG-2612140002")};
    if (name == u"purchase order")
        return {&purchasing::purchaseOrder(),
                [](TgrobalsForm& g) {
                    auto f = std::make_unique<buy1::PurchaseOrderBill>(g);
                    return std::unique_ptr<BillForm>(std::move(f));
                },
                // The saved order stays on screen under its number, open to changes.
                QString(), 0, QStringLiteral("采购部门空，不能存盘"), true, QStringLiteral("CG-2612140001")};
    if (name == u"scrap")
        return {&inventory::scrap(), [](TgrobalsForm& g) { return std::make_unique<inventory::ScrapBill>(g); }, QString(), -1,
                QStringLiteral("经手人空，不能存盘"), false, QStringLiteral("CG-2612140002")};
    if (name == u"requisition")
        return {&inventory::requisition(), [](TgrobalsForm& g) { return std::make_unique<inventory::RequisitionBill>(g); },
                QString(), -1, QStringLiteral("领料人不能为空"), false, QStringLiteral("CG-2612140002")};
    if (name == u"material return")
        return {&inventory::materialReturn(), [](TgrobalsForm& g) { return std::make_unique<inventory::MaterialReturnBill>(g); },
                QString(), 1, QStringLiteral("退料人不能为空"), false, QStringLiteral("CG-2612140002")};
    return {&purchasing::purchaseReturn(), [](TgrobalsForm& g) { return std::make_unique<togf::PurchaseReturnBill>(g); },
            QStringLiteral("gfdm"), -1, QStringLiteral("部门不能为空"), false, QStringLiteral("gfdmCG-2612140002")};
}

void kindRows()
{
    QTest::addColumn<QString>("kind");
    for (const char* k :
         {"stock-in", "industrial stock-in", "purchase order", "purchase return", "scrap", "requisition", "material return"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

// Ten of G1 and of G2 in 总仓 before the test, so that a return has stock to take.
void stockTen(TestDb& t)
{
    QVERIFY(storeBill(t.g(), purchasing::stockIn(), enteredBill(QStringLiteral("BASE-0001"), kDay.addDays(-1), QStringLiteral("总仓"),
                                                                 {line(QStringLiteral("G1"), 10, 2.5), line(QStringLiteral("G2"), 10, 1.22)})));
}

// "存盘", answering OK where the kind asks before it writes.
bool save(TestDb& t, BillForm& f)
{
    if (!f.config().confirmSave.isEmpty())
        t.dialogs().expect(f.config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
    return f.okBitBtnClick();
}

void readyHeader(BillForm& f)
{
    fillHeader(f);
    if (auto* order = dynamic_cast<buy1::PurchaseOrderBill*>(&f))
        order->setStatus(QStringLiteral("未完成"));
}

// The master data, ten of each goods in stock and the kind's form on a new
// bill whose header is filled.
std::unique_ptr<BillForm> newBill(TestDb& t, const KindRow& k)
{
    if (!seed(t, billForms()))
        return nullptr;
    stockTen(t);
    auto f = k.make(t.g());
    open(t, *f);
    f->appendBitBtnClick();
    readyHeader(*f);
    return f;
}

}  // namespace

class TestBillKinds : public QObject {
    Q_OBJECT
private slots:
    void aDepartmentProposesTheDaysNextNumber_data() { kindRows(); }
    void aDepartmentProposesTheDaysNextNumber()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = newBill(t, k);
        QVERIFY(f);
        QCOMPARE(f->header().number, k.prefix + QStringLiteral("CG-2612140001"));
        typeLine(*f, QStringLiteral("G1"), 3);
        QVERIFY2(save(t, *f), qPrintable(shown(t)));
        QCOMPARE(f->lastSave().number, k.prefix + QStringLiteral("CG-2612140001"));
        // After the save: the day's next number, or the saved order.
        QCOMPARE(f->header().number, k.afterSave);
    }

    void theSaveMovesStockByTheKindsRule_data() { kindRows(); }
    void theSaveMovesStockByTheKindsRule()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = newBill(t, k);
        QVERIFY(f);
        typeLine(*f, QStringLiteral("G1"), 4);
        typeLine(*f, QStringLiteral("G2"), 2);
        QVERIFY2(save(t, *f), qPrintable(shown(t)));
        QCOMPARE(stock(t, QStringLiteral("G1")), 10 + 4 * k.stockPerUnit);
        QCOMPARE(stock(t, QStringLiteral("G2")), 10 + 2 * k.stockPerUnit);
        // Header and lines in the kind's tables.
        const QString number = f->lastSave().number;
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(k.kind->headerTable), {number}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(k.kind->lineTable), {number}).toInt(), 2);
        // The header's total is the sum of the lines' money by the kind's rule.
        if (k.kind->headerTotalColumn.isEmpty())
            return;
        double total = 0;
        for (const billform::Line& l : f->lines()) {
            QVariantMap m = l;
            k.kind->money.apply(m);
            total += m.value(k.kind->money.total).toDouble();
        }
        // Kinds without a stored total: the sum of the stored lines.
        const QString stored = k.kind->headerTotalColumn.isEmpty()
                                   ? QStringLiteral("select sum(%1) from %2 where code=?").arg(k.kind->money.total, k.kind->lineTable)
                                   : QStringLiteral("select all_money from %1 where code=?").arg(k.kind->headerTable);
        QCOMPARE(t.scalar(stored, {number}).toDouble(), std::round(total * 100) / 100);
    }

    void anEmptyHeaderMeetsTheKindsFirstCheck_data() { kindRows(); }
    void anEmptyHeaderMeetsTheKindsFirstCheck()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        auto f = k.make(t.g());
        open(t, *f);
        f->appendBitBtnClick();
        typeLine(*f, QStringLiteral("G1"), 1);
        t.dialogs().reset();
        QVERIFY(!f->okBitBtnClick());
        QCOMPARE(shown(t).section(u'\n', 0, 0), k.firstCheck);
        QCOMPARE(count(t, k.kind->headerTable), 0);
    }

    void aStoredBillComesBackAsSaved_data() { kindRows(); }
    void aStoredBillComesBackAsSaved()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QString number;
        {
            auto f = newBill(t, k);
            QVERIFY(f);
            typeLine(*f, QStringLiteral("G2"), 2);
            typeLine(*f, QStringLiteral("G1"), 1);
            QVERIFY2(save(t, *f), qPrintable(shown(t)));
            number = f->lastSave().number;
        }
        auto f = k.make(t.g());
        open(t, *f);
        QVERIFY(f->tobill(number));
        QCOMPARE(f->loadedNumber(), number);
        QCOMPARE(f->state(), billform::BillForm::State::Stored);
        QCOMPARE(goodsOf(*f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));
        QCOMPARE(f->header().department, QStringLiteral("采购部"));
        QCOMPARE(f->editable(), k.storedEditable);
    }

    // A bill moving stock in or out of a warehouse that is not one of CK's
    // is refused by the save with "仓库不存在": nothing stored, the stock as
    // it was.  A kind that moves no stock is saved.
    void aWarehouseOutsideCkIsRefused_data() { kindRows(); }
    void aWarehouseOutsideCkIsRefused()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = newBill(t, k);
        QVERIFY(f);
        f->header().store = QStringLiteral("三号仓");
        typeLine(*f, QStringLiteral("G1"), 4);
        const int before = count(t, k.kind->headerTable);
        const bool moves = k.kind->stock.moves();
        if (!f->config().confirmSave.isEmpty())
            t.dialogs().expect(f->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
        if (moves)
            t.dialogs().expect(QStringLiteral("仓库不存在"));
        QCOMPARE(f->okBitBtnClick(), !moves);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, k.kind->headerTable), before + (moves ? 0 : 1));
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("三号仓")), 0.0);
    }
};

QTEST_MAIN(TestBillKinds)
#include "tst_bill_kinds.moc"
