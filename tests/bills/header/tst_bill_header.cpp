// A bill's header and its columns: each column of a kind's header lands in
// one place of bill::Header, the partner and order columns by the kind's own
// names; the frame itself names no side of the trade, each kind declares its
// partner, its goods prices and its order link, and its header boxes follow.
#include "bills/bill.h"
#include "inventory/bad_bill.h"
#include "inventory/out_bill.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/reshow_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"

#include <QtTest>

Q_DECLARE_METATYPE(const bill::Kind*)

namespace {

// Where a header keeps a column's value, by the member's name.
QString heldIn(const bill::Header& h, const QString& value)
{
    const QList<std::pair<const char*, QString>> members = {
        {"number", h.number},   {"handler", h.handler}, {"partnerCode", h.partnerCode}, {"store", h.store},
        {"explain", h.explain}, {"department", h.department}, {"orderCode", h.orderCode}, {"total", h.total},
        {"inputName", h.inputName}, {"partner", h.partner}};
    QStringList found;
    for (const auto& [name, held] : members)
        if (held == value)
            found << QString::fromLatin1(name);
    for (auto it = h.extra.constBegin(); it != h.extra.constEnd(); ++it)
        if (it.value() == value)
            found << QStringLiteral("extra");
    return found.join(u',');
}

}  // namespace

class TestBillHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A column put into the header is kept in one member and read back from
    // it; the partner and order columns are the kind's, another kind's are
    // the kind's own columns (extra).
    void aColumnLandsInOnePlace_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("member");
        const bill::Kind* in = &purchasing::stockIn();
        const bill::Kind* sale = &sales::sale();
        const bill::Kind* weight = &sales::weightBill();
        const bill::Kind* issue = &inventory::requisition();
        QTest::newRow("stock-in, its supplier") << in << "gfdm" << "partnerCode";
        QTest::newRow("stock-in, its supplier in capitals") << in << "GFDM" << "partnerCode";
        QTest::newRow("stock-in, its order") << in << "buy1_code" << "orderCode";
        QTest::newRow("stock-in, a customer column") << in << "xfdm" << "extra";
        QTest::newRow("sale, its customer") << sale << "xfdm" << "partnerCode";
        QTest::newRow("sale, its order") << sale << "reshow_code" << "orderCode";
        QTest::newRow("sale, the purchase order column") << sale << "buy1_code" << "extra";
        QTest::newRow("sale, a supplier column") << sale << "gfdm" << "extra";
        QTest::newRow("sale, its payment") << sale << "sfk" << "extra";
        QTest::newRow("weight bill, its order") << weight << "reshow_code" << "orderCode";
        QTest::newRow("requisition, a supplier column") << issue << "gfdm" << "extra";
        QTest::newRow("requisition, an order column") << issue << "buy1_code" << "extra";
        QTest::newRow("number") << sale << "code" << "number";
        QTest::newRow("handler") << in << "name1" << "handler";
        QTest::newRow("writer") << in << "input_name" << "inputName";
        QTest::newRow("warehouse") << issue << "store" << "store";
        QTest::newRow("explain") << sale << "explain" << "explain";
        QTest::newRow("department") << in << "department" << "department";
        QTest::newRow("total") << in << "all_money" << "total";
    }
    void aColumnLandsInOnePlace()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, column);
        QFETCH(QString, member);
        bill::Header h(*kind);
        const QString value = QStringLiteral("值-") + column;
        h.setValue(column, value);
        QCOMPARE(heldIn(h, value), member);
        QCOMPARE(h.value(column).toString(), value);
        QCOMPARE(h.value(column.toUpper()).toString(), value);
        QCOMPARE(h.isExtra(column), member == u"extra");
    }

    // The partner's box shows the partner's name, the stored header holds
    // its code; the dates are days.
    void thePartnerShowsByNameAndIsStoredByCode()
    {
        bill::Header h(sales::sale());
        h.partnerCode = QStringLiteral("C00001");
        h.partner = QStringLiteral("东方商行");
        QCOMPARE(h.text(QStringLiteral("xfdm")), QStringLiteral("东方商行"));
        QCOMPARE(h.value(QStringLiteral("xfdm")).toString(), QStringLiteral("C00001"));
        // A header of no kind has no partner column.
        bill::Header plain;
        plain.partner = QStringLiteral("东方商行");
        QCOMPARE(plain.text(QStringLiteral("xfdm")), QString());

        h.setValue(QStringLiteral("date1"), QDateTime(QDate(2026, 3, 1), QTime(13, 5)));
        h.setValue(QStringLiteral("input_date"), QDate(2026, 3, 2));
        QCOMPARE(h.date, QDate(2026, 3, 1));
        QCOMPARE(h.value(QStringLiteral("input_date")).toDate(), QDate(2026, 3, 2));
        QVERIFY(!h.isExtra(QStringLiteral("date1")) && !h.isExtra(QStringLiteral("input_date")));
        QVERIFY(h.extra.isEmpty());
    }

    // A kind that declares nothing of a partner, prices or orders gets none
    // from the frame: no partner box, no order box, no goods price.
    void theFrameTakesNoSide()
    {
        bill::Kind k;
        k.form.partnerLabel = QStringLiteral("单位");
        k.form.orderLabel = QStringLiteral("订单号导入");
        for (const bill::HeaderField& f : bill::headerFields(k))
            QVERIFY2(f.box != bill::HeaderField::Box::Partner && f.label != k.form.orderLabel, qPrintable(f.column));
        const bill::FormSpec& c = k.form;
        for (const QString& s : {c.partnerTable, c.partnerColumn, c.partnerPicker, c.goodsPriceColumn, c.goodsTaxRateColumn,
                                 c.bomPriceColumn, c.orderColumn, c.orderHeaderTable, c.orderLineTable, c.paymentCaption,
                                 c.priceCaption})
            QCOMPARE(s, QString());
    }

    // Each kind's side of the trade, and its header has the partner's box
    // and the order box under the columns it declares.
    void eachKindDeclaresItsSide_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("goodsPrice");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("orderTable");
        QTest::newRow("stock-in") << &purchasing::stockIn() << "gfdm" << "ck_inprice" << "buy1_code" << "buy1_name";
        QTest::newRow("industrial stock-in") << &purchasing::industrialStockIn() << "gfdm" << "ck_inprice" << "buy1_code"
                                             << "buy1_name";
        QTest::newRow("purchase order") << &purchasing::purchaseOrder() << "gfdm" << "ck_inprice" << "" << "";
        QTest::newRow("purchase return") << &purchasing::purchaseReturn() << "gfdm" << "ck_inprice" << "" << "";
        QTest::newRow("sale") << &sales::sale() << "xfdm" << "ck_show" << "reshow_code" << "reshow_name";
        QTest::newRow("cash sale") << &sales::cashSale() << "xfdm" << "ck_show" << "reshow_code" << "reshow_name";
        QTest::newRow("weight bill") << &sales::weightBill() << "xfdm" << "ck_inprice" << "reshow_code" << "reshow_name";
        QTest::newRow("sales order") << &sales::salesOrder() << "xfdm" << "ck_show" << "" << "";
        QTest::newRow("retail") << &sales::retail() << "xfdm" << "ck_show" << "" << "";
        QTest::newRow("sales return") << &sales::salesReturn() << "xfdm" << "ck_show" << "" << "";
        QTest::newRow("requisition") << &inventory::requisition() << "" << "" << "" << "";
        QTest::newRow("scrap") << &inventory::scrap() << "" << "" << "" << "";
    }
    void eachKindDeclaresItsSide()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, partner);
        QFETCH(QString, goodsPrice);
        QFETCH(QString, order);
        QFETCH(QString, orderTable);
        const bill::FormSpec& c = kind->form;
        QCOMPARE(c.partnerColumn, partner);
        QCOMPARE(c.goodsPriceColumn, goodsPrice);
        QCOMPARE(c.orderColumn, order);
        QCOMPARE(c.orderHeaderTable, orderTable);
        const QList<bill::HeaderField> fields = bill::headerFields(*kind);
        QStringList partnerBoxes;
        for (const bill::HeaderField& f : fields)
            if (f.box == bill::HeaderField::Box::Partner)
                partnerBoxes << f.column;
        QCOMPARE(partnerBoxes, partner.isEmpty() ? QStringList() : QStringList{partner});
        if (!order.isEmpty()) {
            const bill::HeaderField* box = bill::findField(fields, order);
            QVERIFY(box);
            QCOMPARE(box->box, bill::HeaderField::Box::DropDown);
        }
    }
};

QTEST_GUILESS_MAIN(TestBillHeader)
#include "tst_bill_header.moc"
