// The printed bill as data: a stored bill's header read back for every kind,
// the labels of a layout, and how a layout is laid out on paper (stretched
// columns, the total's boxes under the lines, the header on every page).
#include "bills/bill_print.h"
#include "bills/ui/bill_printout.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "bill_fixture.h"

#include <QSqlField>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

// Checks a printed bill in two halves. The database half saves a bill, loads it back with
// loadStoredBill and has storedHeader turn the row into a header, then spoils some codes in the
// tables and loads again. The other half needs no database: labels() makes the texts of a header,
// report() turns a layout into a report, and pages() puts lines and labels on paper, where find()
// looks up placed texts so that their rectangles can be compared. The meta type declarations let
// kinds and company choices travel as columns of test data.
Q_DECLARE_METATYPE(const bill::Kind*)
Q_DECLARE_METATYPE(bill_print::Title::Company)

namespace {

// Lines of the layout below: a name and an amount.
QList<QSqlRecord> lines(int count)
{
    // The two fields are those that slip() prints in its first and last columns. Amounts run 10,
    // 20, 30 and so on, so lines(2) adds up to the 30 that the box test writes into its labels.
    QList<QSqlRecord> rows;
    for (int i = 0; i < count; ++i) {
        QSqlRecord r;
        // setValue below goes by position, so the name has to be appended before the amount.
        r.append(QSqlField(QStringLiteral("wz_name"), QMetaType(QMetaType::QString)));
        r.append(QSqlField(QStringLiteral("all_money"), QMetaType(QMetaType::Double)));
        r.setValue(0, QStringLiteral("货%1").arg(i + 1));
        r.setValue(1, 10.0 * (i + 1));
        rows << r;
    }
    return rows;
}

// A slip with its header on every page, two stretched columns and the
// total in boxes under them.
bill_print::Layout slip()
{
    // The widths 3, 1 and 1 are shares, not millimetres: of 190 mm printable width the first
    // column gets 114 and the others 38 each. The column "spare" names no field that lines()
    // fills; it holds the room between the name and the amount in which the total's capitals are
    // expected.
    return {
        .form = "TslipForm",
        .name = "样张",
        .paper = {bill_print::Paper::A4Width, 100},
        .title = {bill_print::Title::Company::None, "样张", 12, 8, 6},
        .head = {11, {{"单号：", "code", 0, 0, 0.5}}},
        .headOnEveryPage = true,
        .lines = {{{"名称", "wz_name", 3}, {"备用", "spare", 1}, {"金额", "all_money", 1, Qt::AlignRight}}, 6, 6, true},
        .summary = {12, {{"经手人：", "name1", 6.5, 0, 0.5}}},
        .total = {"合计", "all_money"},
    };
}

// Matches the whole text and returns the first hit in the page's order, or null. The pointer leads
// into page.items, so it is good only while the document it came from lives unchanged.
const Placed* find(const Page& page, const QString& text)
{
    for (const Placed& p : page.items)
        if (p.kind == Placed::Kind::Text && p.text == text)
            return &p;
    return nullptr;
}

}  // namespace

class TestBillPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theStoredHeaderIsTheSavedOne_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<bool>("store");       // the kind prints its warehouse
        QTest::addColumn<bool>("department");  // ... its department
        QTest::addColumn<bool>("partnerCode"); // ... and reads its partner's code
        // The bill is entered the same way for the three kinds, with a warehouse, a department and
        // a supplier; the flags say which of these the kind's stored header gives back. Where a
        // flag is false the field must be empty, not merely unchecked.
        QTest::newRow("stock-in") << &purchasing::stockIn() << true << true << false;
        QTest::newRow("purchase order") << &purchasing::purchaseOrder() << false << false << false;
        QTest::newRow("purchase return") << &purchasing::purchaseReturn() << true << false << true;
    }
    void theStoredHeaderIsTheSavedOne()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(bool, store);
        QFETCH(bool, department);
        QFETCH(bool, partnerCode);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, printouts()));
        // The prefix belongs to the kind, so the number is put together here instead of being
        // fixed in the test data.
        const QString number = kind->numberPrefix + QStringLiteral("CG-2603010001");
        QVERIFY(storeBill(t.g(), *kind,
                          enteredBill(number, QDate(2026, 3, 1), QStringLiteral("一号仓库"),
                                      {line(QStringLiteral("G1"), 100, 10), line(QStringLiteral("G2"), 469, 0.5)},
                                      {{QStringLiteral("explain"), QStringLiteral("月初")}})));
        // These three are filled by both loads below. The second load has to replace the stored
        // lines, not add to them: the comparison at the end expects two lines, not four.
        QSqlRecord row;
        QList<QSqlRecord> stored;
        double total = 0;
        QCOMPARE(bill_print::loadStoredBill(t.g(), *kind, number, &row, &stored, &total), bill_print::Load::Found);
        const bill::Header h = bill_print::storedHeader(*kind, row, total);
        QCOMPARE(h.number, number);
        QCOMPARE(h.date, QDate(2026, 3, 1));
        QCOMPARE(h.store, store ? QStringLiteral("一号仓库") : QString());
        QCOMPARE(h.department, department ? QStringLiteral("采购部") : QString());
        QCOMPARE(h.handler, QStringLiteral("张三"));
        QCOMPARE(h.inputName, QStringLiteral("李四"));
        QCOMPARE(h.explain, QStringLiteral("月初"));
        QCOMPARE(h.partnerCode, partnerCode ? QStringLiteral("C00001") : QString());
        QCOMPARE(h.partner, QStringLiteral("华东五金有限公司"));
        QCOMPARE(h.total.toDouble(), total);
        // The lines come to 100 × 10 + 469 × 0.5 = 1234.5. Without this bound the comparison above
        // would also hold if both totals were zero.
        QVERIFY(total > 1000);
        // A key left over in the header's extra values fails the test, and the message names it.
        QVERIFY2(h.extra.isEmpty(), qPrintable(h.extra.keys().join(u',')));

        // The supplier's and G1's codes stored a second time in another
        // spelling and the bill naming them so, G2's line turned into goods
        // no master row has: the names come from each code's first stored
        // row, every line once.
        QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('c00001', '别的公司')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('g1', '螺钉', 'M8', '盒')")));
        QVERIFY(t.exec(QStringLiteral("update %1 set gfdm='c00001' where code=?").arg(kind->headerTable), {number}));
        QVERIFY(t.exec(QStringLiteral("update %1 set wz_code='g1' where code=? and wz_code='G1'").arg(kind->lineTable), {number}));
        // Only G2's line is changed, since the statement before it has already turned G1 into g1.
        QVERIFY(t.exec(QStringLiteral("update %1 set wz_code='Z99999' where code=? and wz_code='G2'").arg(kind->lineTable), {number}));
        QCOMPARE(bill_print::loadStoredBill(t.g(), *kind, number, &row, &stored, &total), bill_print::Load::Found);
        QCOMPARE(bill_print::storedHeader(*kind, row, total).partner, QStringLiteral("华东五金有限公司"));
        QStringList named;
        for (const QSqlRecord& l : stored)
            named << QStringList{l.value(QStringLiteral("wz_name")).toString(), l.value(QStringLiteral("wz_type")).toString(),
                                 l.value(QStringLiteral("wz_unit")).toString()}
                         .join(u'/');
        // The second entry is three empty texts joined by slashes: goods without a master row keep
        // their line and lose only name, type and unit.
        QCOMPARE(named, (QStringList{"六角螺丝/M6/个", "//"}));
    }

    void theLabelsOfAHeader_data()
    {
        QTest::addColumn<bill_print::Title::Company>("company");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("titlename");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("capitals");
        // The three totals cover the forms of the capitals: yuan with jiao, a round sum that ends
        // in 整, and 0.05, which has no yuan part at all.
        QTest::newRow("the bill alone") << bill_print::Title::Company::None << "1234.5" << "进仓单" << "￥1234.5元" << "壹仟贰佰叁拾肆元伍角";
        QTest::newRow("the installation's name") << bill_print::Title::Company::UserUnit << "100" << "本公司进仓单" << "￥100元" << "壹佰元整";
        QTest::newRow("the own company's name") << bill_print::Title::Company::UnitName << "0.05" << "样本公司进仓单" << "￥0.05元" << "伍分";
    }
    void theLabelsOfAHeader()
    {
        QFETCH(bill_print::Title::Company, company);
        QFETCH(QString, total);
        bill_print::Layout l;
        l.title = {company, QStringLiteral("进仓单")};
        bill::Header h;
        h.total = total;
        h.date = QDate(2026, 3, 1);
        h.partner = QStringLiteral("华东五金");
        // Both company names are filled in each row, so a title that took the wrong one would
        // show.
        bill_print::Company c;
        c.userunit = QStringLiteral("本公司");
        c.unitname = QStringLiteral("样本公司");
        const QVariantMap m = bill_print::labels(l, h, c);
        QTEST(m.value(QStringLiteral("titlename")).toString(), "titlename");
        QTEST(m.value(QStringLiteral("all_money1")).toString(), "figures");
        QTEST(m.value(QStringLiteral("all_money2")).toString(), "capitals");
        QCOMPARE(m.value(QStringLiteral("date1")).toString(), QStringLiteral("2026-03-01"));
        // The label "unitname" carries the partner of the bill, not the unitname of the company
        // set above.
        QCOMPARE(m.value(QStringLiteral("unitname")).toString(), QStringLiteral("华东五金"));
    }

    void stretchedColumnsAndTheTotalsBoxes()
    {
        const bill_print::Layout l = slip();
        const Report r = bill_print::report(l);
        // The paper is 210 mm wide, and 10 mm go to the margin on either side.
        QCOMPARE(r.width(), 190.0);
        bill_print::Printout p;
        p.lines = lines(2);
        p.labels = {{QStringLiteral("code"), QStringLiteral("NO-1")}, {QStringLiteral("all_money1"), QStringLiteral("￥30元")},
                    {QStringLiteral("all_money2"), QStringLiteral("叁拾元整")}};
        // The pointers found below lead into this document, so it has to outlive them. Being
        // const, it hands out its first page without detaching a copy.
        const Document doc = bill_print::pages(r, p);
        QCOMPARE(doc.pageCount(), 1);
        const Page& page = doc.pages.first();
        const Placed* name = find(page, QStringLiteral("名称"));
        const Placed* amount = find(page, QStringLiteral("金额"));
        const Placed* caption = find(page, QStringLiteral("合计"));
        const Placed* capitals = find(page, QStringLiteral("叁拾元整"));
        const Placed* figures = find(page, QStringLiteral("￥30元"));
        // A text that was not placed gives null, so this stands before the first use of a
        // rectangle.
        QVERIFY(name && amount && caption && capitals && figures);
        // The columns share the width 3 : 1 : 1; the left margin is 10 mm.
        QVERIFY(qAbs(amount->rect.right() - 200) < 1.5);
        QVERIFY(qAbs(name->rect.left() - 10) < 1.5);
        // 190 × 3 / 5 = 114, so the name column runs from 10 to about 124 mm and the amount column
        // from 162 to 200.
        QVERIFY(qAbs(name->rect.width() - 114) < 2);
        // The caption under the first column, the capitals up to the amount
        // column, the figures under it.
        QVERIFY(qAbs(caption->rect.right() - name->rect.right()) < 2);
        QVERIFY(capitals->rect.left() > name->rect.right() - 1);
        // With the check before it, this keeps the capitals between 124 and 162 mm, the width of
        // the spare column.
        QVERIFY(capitals->rect.right() < amount->rect.left() + 1);
        QVERIFY(qAbs(figures->rect.left() - amount->rect.left()) < 2);
        // Position alone would not tell the total from a line of goods; the band shows that both
        // boxes belong to the summary.
        QVERIFY(caption->band == BandKind::Summary && figures->band == BandKind::Summary);
    }

    void theHeaderOnEveryPage()
    {
        bill_print::Printout p;
        p.lines = lines(30);
        p.labels = {{QStringLiteral("code"), QStringLiteral("NO-1")}};
        const Document doc = bill_print::pages(bill_print::report(slip()), p);
        QVERIFY(doc.pageCount() > 1);
        QVERIFY(pdftext::sameSize(doc.page.paperMm(), QSizeF(210, 100)));
        for (const Page& page : doc.pages) {
            const Placed* code = find(page, QStringLiteral("NO-1"));
            const Placed* captions = find(page, QStringLiteral("名称"));
            QVERIFY(code && captions);
            // The number is part of the layout's head, but with headOnEveryPage it has to be
            // placed in the column header band, above the captions. The half millimetre below
            // allows for edges that touch.
            QCOMPARE(code->band, BandKind::ColumnHeader);
            QVERIFY(code->rect.bottom() <= captions->rect.top() + 0.5);
        }
    }
};

QTEST_MAIN(TestBillPrint)
#include "tst_bill_print.moc"
