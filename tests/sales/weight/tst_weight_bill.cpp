// The weight bill: settlement weight, money and tax of a weighed line, the
// total with the two adjustments, the save that adds the settlement weights
// to the warehouse and writes the rows without type1, the day list of
// weight bills only, the check chain, a deduction above the net weight
// refused, a print that stores the bill once, the voucher read back from its
// PDF, the order import, and the window's adjustment boxes.
#include "bill_fixture.h"
#include "pictures.h"
#include "bills/bill_csv.h"
#include "bills/ui/bill_printout.h"
#include "core/grobals.h"
#include "pdf_text.h"
#include "platform/forms.h"
#include "sales/show_tie_bill.h"
#include "sales/ui/cshow_tie.h"
#include "waits.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

// Runs sales::WeightBill against a database built within the test, as a bare object in several
// tests and once through its window Tshow_tieForm. seedWeights writes the rows, open readies the
// bill, fillWeightHeader sets the header and typeWeight adds lines; the test then saves, prints or
// looks up and compares the result with the tables. The seed has to come first, because header and
// goods name seeded rows. Many expected numbers come from one line: 10.5 less 0.3 is 10.2, at 1200
// with 13% that gives 12240 + 1591.2 = 13831.2, and the adjustments make it 13781.2.
const QString kDept = QStringLiteral("销售部");
const QString kStore = QStringLiteral("总仓");
const QString kVoucher = QStringLiteral("Tshow_tieprintForm");

// 销售部 (xs) with 赵六 and the reviewer 钱七, 总仓 holding 5 of S1, the
// customer K001 东方商行, the scrap S1 重废 (吨, bought at 1200 with 13%),
// the wharf 东港 and the shipping place 北仓, the own company 样本公司.
void seedWeights(TestDb& t)
{
    // A QVERIFY that fails in a helper marks the test as failed and by default leaves only the
    // helper, so the caller may run on with part of the rows; the first failure in the log is the
    // one to look at.
    QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values (?, 'xs')"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('赵六', ?), ('钱七', ?)"), {kDept, kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}));
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')")));
    // ck_inprice and rate_in turn up as price and tax rate of a line typed with these goods. The
    // expected 12240 and 1591.2 rest on S1's 1200 and 13, so a change here moves the sums in the
    // tests below.
    QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, ck_inprice, rate_in, ck_show) values "
                                  "('S1', '重废', 'A', '吨', 1200, 13, 999), ('S2', '轻废', 'B', '吨', 800, 0, 999)")));
    // The 5 is the base of the stock checks: a save of 10.2 has to end at 15.2, and a refused save
    // has to leave 5.
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('S1', ?, 5)"), {kStore}));
    QVERIFY(t.exec(QStringLiteral("insert into base1 (zxmt, fh_address) values ('东港', '北仓')")));
    QVERIFY(t.exec(QStringLiteral("insert into mycompany (unitname) values ('样本公司')")));
}

void fillWeightHeader(sales::WeightBill& f)
{
    f.header().department = kDept;
    // Assigning the header field runs no code of the bill; this call stands for the user's choice
    // in the department box and so follows the assignment.
    f.departmentBoxChange();
    f.header().handler = QStringLiteral("赵六");
    f.header().store = kStore;
    f.header().explain = QStringLiteral("过磅两次");
    // A reference to the bill's own map, so the inserts land in the header itself. The keys are
    // column names: zxmt, fh_name, bg_date, qt_money and qt_add_money are read back from show_name
    // under the same names after a save.
    QVariantMap& x = f.header().extra;
    x.insert(QStringLiteral("bj_code"), QStringLiteral("BJ-01"));
    x.insert(QStringLiteral("cc_code"), QStringLiteral("浙A12345"));
    x.insert(QStringLiteral("fh_name"), QStringLiteral("钱七"));
    x.insert(QStringLiteral("zxmt"), QStringLiteral("东港"));
    x.insert(QStringLiteral("fh_address"), QStringLiteral("北仓"));
    x.insert(QStringLiteral("sfk_type"), QStringLiteral("转账"));
    x.insert(QStringLiteral("bg_date"), QDate(2026, 12, 10));
    // The two adjustments are text, as typed into a box. qt_money is taken off the total and
    // qt_add_money is added: 13831.2 - 100 + 50 = 13781.2.
    x.insert(QStringLiteral("qt_money"), QStringLiteral("100"));
    x.insert(QStringLiteral("qt_add_money"), QStringLiteral("50"));
    // Takes the place of the customer picker and answers with K001. It has to be alive while
    // partnerBitBtnClick runs, so it is created first and ends with the function.
    plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), handsBack({QStringLiteral("K001")}));
    f.partnerBitBtnClick();
}

// The weight bill opened on the test's day by the superuser, its header filled.
void start(TestDb& t, sales::WeightBill& f)
{
    // The seed goes before the header, whose department, warehouse and customer code are the rows
    // written here.
    seedWeights(t);
    open(t, f);
    fillWeightHeader(f);
}

// A weighed line typed into the grid: goods, net weight and deduction.
QString typeWeight(billform::BillForm& f, const QString& goods, const QString& net, const QString& deduction)
{
    // An open blank line is used up before a new one is inserted, so the helper works both when
    // the bill already offers a blank line and when it does not. The key names the line from then
    // on, also when the same goods is typed twice.
    QString key = f.blankLine();
    if (key.isEmpty())
        f.insertBlankLine(&key);
    // The goods goes in first, because it brings price and tax rate to the line; the weights that
    // follow then have something to be multiplied with. The results of setCell are not looked at
    // here, so a caller sees a refused value only through the line's numbers.
    f.setCell(key, QStringLiteral("wz_code"), goods);
    f.setCell(key, QStringLiteral("jz_num"), net);
    f.setCell(key, QStringLiteral("kz_num"), deduction);
    return key;
}

// A column that is missing from the line reads as 0.0, the same as a stored zero.
double num(const billform::Line& l, const char* c) { return l.value(QString::fromLatin1(c)).toDouble(); }

}  // namespace

// Slots with a _data partner run once for each row of it. Apart from lineMoney, which needs no
// database, a test builds its own TestDb, so no test relies on rows left by another and they can
// be run singly.
class TestWeightBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after every test function and data row, also after a failed one.
    // registerWeightBillForms is given the globals of a TestDb that ends with its test, so the
    // form must not stay registered for the next one.
    void cleanup() { plat::forms().remove(QStringLiteral("Tshow_tieForm")); }

    void lineMoney_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("deduction");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        // The full chain: 10.5 - 0.3 = 10.2, 10.2 x 1200 = 12240, 13% of it is 1591.2, and the sum
        // is 13831.2.
        QTest::newRow("10.5 less 0.3 at 1200, 13%") << 10.5 << 0.3 << 1200.0 << 13.0 << 10.2 << 12240.0 << 1591.2 << 13831.2;
        // The amount 0.125 becomes 0.12 and the tax 0.0125 becomes 0.01. The total is the sum of
        // the two rounded values, 0.13; rounding 0.1375 in one go would give 0.14.
        QTest::newRow("tax of the unrounded amount") << 1.0 << 0.0 << 0.125 << 10.0 << 1.0 << 0.12 << 0.01 << 0.13;
        // QtTest compares doubles with a relative tolerance, so an expected 0.0 leaves no room:
        // the weight must come out as exactly zero and not as a tiny remainder.
        QTest::newRow("equal weights") << 2.0 << 2.0 << 1200.0 << 13.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("no deduction, no tax") << 3.0 << 0.0 << 800.0 << 0.0 << 3.0 << 2400.0 << 0.0 << 2400.0;
    }
    void lineMoney()
    {
        QFETCH(double, net);
        QFETCH(double, deduction);
        QFETCH(double, price);
        QFETCH(double, rate);
        QVariantMap l{{QStringLiteral("jz_num"), net},
                      {QStringLiteral("kz_num"), deduction},
                      {QStringLiteral("wz_price"), price},
                      {QStringLiteral("tax_rate"), rate}};
        // apply works in place: it reads the four inputs from the map and writes wz_num, wz_money,
        // tax_money and all_money into the same map. No bill and no database are needed, so a
        // failure here points at the arithmetic alone.
        sales::weighed().apply(l);
        QTEST(l.value(QStringLiteral("wz_num")).toDouble(), "weight");
        QTEST(l.value(QStringLiteral("wz_money")).toDouble(), "amount");
        QTEST(l.value(QStringLiteral("tax_money")).toDouble(), "tax");
        QTEST(l.value(QStringLiteral("all_money")).toDouble(), "total");
    }

    // The bill stored: header and lines without type1, the total with the
    // adjustments, the stock raised by the settlement weight, no receipt;
    // a line of equal weights is not stored.  The day list holds weight
    // bills only.
    void aWeightBillIsStored()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedWeights(t);
        // Two bills of other kinds on the same day, told apart by their type1. They exist before
        // the bill is opened, so the empty day list below shows that they are left out and not
        // merely absent.
        QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, department, type1) values "
                                      "('XS-2612140001', ?, ?, '销售'), ('xkXS-2612140001', ?, ?, '现款')"),
                       {kDay, kDept, kDay, kDept}));
        sales::WeightBill f(t.g());
        open(t, f);
        QVERIFY(f.dayList().isEmpty());
        fillWeightHeader(f);
        // A number fixed by hand, so that the queries below can name the bill. It differs from the
        // two seeded numbers.
        f.header().number = QStringLiteral("XS-2612140002");
        const QString key = typeWeight(f, QStringLiteral("S1"), QStringLiteral("10.5"), QStringLiteral("0.3"));
        // 2 less 2 settles at 0. The line still counts in the sums of net weight and deduction,
        // 10.5 + 2 = 12.5 and 0.3 + 2 = 2.3, while the settlement sum stays 10.2.
        typeWeight(f, QStringLiteral("S2"), QStringLiteral("2"), QStringLiteral("2"));
        const billform::Line l = lineOf(f, key);
        QCOMPARE(num(l, "wz_price"), 1200.0);
        QCOMPARE(num(l, "tax_rate"), 13.0);
        QCOMPARE(num(l, "wz_num"), 10.2);
        QCOMPARE(f.header().total, QStringLiteral("13781.2"));
        QCOMPARE(f.header().extra.value(QStringLiteral("all_jz_num")).toString(), QStringLiteral("12.5"));
        QCOMPARE(f.header().extra.value(QStringLiteral("all_kz_num")).toString(), QStringLiteral("2.3"));
        QCOMPARE(f.header().extra.value(QStringLiteral("all_wz_num")).toString(), QStringLiteral("10.2"));
        // Forgets the dialogs shown so far, so that the check after the save sees only what the
        // save itself brought up.
        t.dialogs().reset();
        QVERIFY(f.okBitBtnClick());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));

        const QString n = QStringLiteral("XS-2612140002");
        // coalesce lets a null type1 and an empty one pass alike; what matters is that no kind is
        // written.
        QCOMPARE(t.scalar(QStringLiteral("select coalesce(type1,'') from show_name where code=?"), {n}).toString(), QString());
        QCOMPARE(t.scalar(QStringLiteral("select all_money from show_name where code=?"), {n}).toDouble(), 13781.2);
        QCOMPARE(t.scalar(QStringLiteral("select qt_money from show_name where code=?"), {n}).toDouble(), 100.0);
        QCOMPARE(t.scalar(QStringLiteral("select qt_add_money from show_name where code=?"), {n}).toDouble(), 50.0);
        QCOMPARE(t.scalar(QStringLiteral("select zxmt from show_name where code=?"), {n}).toString(), QStringLiteral("东港"));
        QCOMPARE(t.scalar(QStringLiteral("select fh_name from show_name where code=?"), {n}).toString(), QStringLiteral("钱七"));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {n}).toString(), QStringLiteral("K001"));
        QCOMPARE(plat::toDate(t.scalar(QStringLiteral("select bg_date from show_name where code=?"), {n})), QDate(2026, 12, 10));
        // One of the two lines typed: the S2 line with settlement weight 0 is left out.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=?"), {n}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select coalesce(type1,'') from show_all where code=?"), {n}).toString(), QString());
        QCOMPARE(t.scalar(QStringLiteral("select jz_num from show_all where code=?"), {n}).toDouble(), 10.5);
        QCOMPARE(t.scalar(QStringLiteral("select kz_num from show_all where code=?"), {n}).toDouble(), 0.3);
        QCOMPARE(t.scalar(QStringLiteral("select wz_num from show_all where code=?"), {n}).toDouble(), 10.2);
        QCOMPARE(t.scalar(QStringLiteral("select tax_money from show_all where code=?"), {n}).toDouble(), 1591.2);
        // The line keeps its own 13831.2; the adjustments of 100 and 50 are found only in the
        // header's total.
        QCOMPARE(t.scalar(QStringLiteral("select all_money from show_all where code=?"), {n}).toDouble(), 13831.2);
        // The 5 in stock plus the settlement weight 10.2, not the net weight, which would give
        // 15.5.
        QCOMPARE(stock(t, QStringLiteral("S1")), 15.2);
        QCOMPARE(count(t, QStringLiteral("show_sk")), 0);

        // The day lists the weight bill only; shown again, read-only, with
        // the weights and adjustments as stored.
        QVERIFY(f.find_date(kDay));
        QCOMPARE(f.dayList(), QStringList{n});
        f.firstBitBtnClick();
        QCOMPARE(f.loadedNumber(), n);
        QVERIFY(!f.editable());
        QCOMPARE(f.header().total, QStringLiteral("13781.2"));
        QCOMPARE(f.header().extra.value(QStringLiteral("qt_money")).toString(), QStringLiteral("100"));
        QCOMPARE(num(lineOf(f, keyOf(f, QStringLiteral("S1"))), "jz_num"), 10.5);
        QCOMPARE(num(lineOf(f, keyOf(f, QStringLiteral("S1"))), "kz_num"), 0.3);
        // A sales bill's number found: its lines only, read-only.
        f.header().number = QStringLiteral("XS-2612140001");
        f.findBitBtnClick();
        QVERIFY(!f.editable());
        // The weight bill shown before was stored with customer K001, so an empty partner means
        // that its header has not been carried over to this number.
        QVERIFY(f.header().partner.isEmpty());
    }

    // Each weight typed stays on its own line, also for one goods twice.
    void weightsStayOnTheirLine()
    {
        // The database is declared before the bill, here and in the other tests. C++ destroys
        // locals in reverse order, so the bill, which was given t.g(), is gone before the globals
        // it uses.
        TestDb t;
        TESTDB_VERIFY(t);
        sales::WeightBill f(t.g());
        start(t, f);
        const QString a = typeWeight(f, QStringLiteral("S1"), QStringLiteral("3"), QStringLiteral("1"));
        const QString b = typeWeight(f, QStringLiteral("S1"), QStringLiteral("5"), QStringLiteral("0.5"));
        // A line with goods on it no longer counts as blank, so the second call has to get a line
        // of its own.
        QVERIFY(a != b);
        QCOMPARE(num(lineOf(f, a), "wz_num"), 2.0);
        QCOMPARE(num(lineOf(f, b), "wz_num"), 4.5);
        QVERIFY(f.okBitBtnClick());
        // Both lines of the one goods are counted: 5 + 2 + 4.5 = 11.5.
        QCOMPARE(stock(t, QStringLiteral("S1")), 11.5);
    }

    // The checks: the first group stops at its first failure, the rest run.
    void checks_data()
    {
        // A row holds the fields to spoil in an otherwise complete bill and the messages expected
        // in the order they appear. The column names serve as keys; checks() decides where a value
        // goes, and "kz" stands for the deduction on the grid line.
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no department") << QVariantMap{{"department", ""}} << QStringList{"部门空，不能存盘"};
        QTest::newRow("no handler") << QVariantMap{{"name1", ""}} << QStringList{"经手人空，不能存盘"};
        QTest::newRow("no warehouse") << QVariantMap{{"store", ""}} << QStringList{"销售仓库空，不能存盘"};
        QTest::newRow("no customer") << QVariantMap{{"xfdm", ""}} << QStringList{"客户空，不能存盘"};
        // An empty number fails three checks and brings three messages, unlike the single fields
        // of the first group above, where the first failure ends it.
        QTest::newRow("no number")
            << QVariantMap{{"code", ""}} << QStringList{"销售单号空，不能存盘", "销售单号长度必须大于4位", "销售单号最后4位必须为数字"};
        QTest::newRow("no inspection number") << QVariantMap{{"bj_code", ""}} << QStringList{"报检单号空，不能存盘"};
        QTest::newRow("no reviewer") << QVariantMap{{"fh_name", ""}} << QStringList{"复核员空，不能存盘"};
        QTest::newRow("no wharf") << QVariantMap{{"zxmt", ""}} << QStringList{"装卸码头空，不能存盘"};
        QTest::newRow("other charges empty") << QVariantMap{{"qt_money", ""}} << QStringList{"其它用款空，不能存盘"};
        QTest::newRow("other charges not a number") << QVariantMap{{"qt_money", "十"}} << QStringList{"其它用款输入错,不能存盘"};
        // 41 Chinese characters are over the limit of 80 because such a character counts as two:
        // 82. The message for the remark comes before the one for the surcharge, and one does not
        // hold back the other.
        QTest::newRow("surcharge empty, remark too long")
            << QVariantMap{{"qt_add_money", ""}, {"explain", QString(41, QChar(0x5907))}}
            << QStringList{"说明超过80个字符，不能存盘", "其它加款空，不能存盘"};
        QTest::newRow("wharf and surcharge")
            << QVariantMap{{"zxmt", ""}, {"qt_add_money", "x"}} << QStringList{"装卸码头空，不能存盘", "其它加款输入错,不能存盘"};
        // 11 against the net weight 10.5 of the line that checks() types.
        QTest::newRow("deduction above the net weight") << QVariantMap{{"kz", "11"}} << QStringList{"扣杂不能大于净重"};
    }
    void checks()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::WeightBill f(t.g());
        start(t, f);
        const QString key = typeWeight(f, QStringLiteral("S1"), QStringLiteral("10.5"), QStringLiteral("0.3"));
        for (auto it = change.cbegin(); it != change.cend(); ++it) {
            const QString c = it.key();
            if (c == u"kz")
                QVERIFY(f.setCell(key, QStringLiteral("kz_num"), it.value()));
            else if (c == u"xfdm") {
                // The customer is held as a name and a code, and both have to go for it to count
                // as empty.
                f.header().partner.clear();
                f.header().partnerCode.clear();
            } else if (c == u"code" || c == u"department" || c == u"name1" || c == u"store" || c == u"explain")
                applyHeader(f, {{c, it.value()}});
            else
                f.header().extra.insert(c, it.value());
        }
        PTEST_VERIFY(expectChecks(f, nullptr, messages));
        // A refused save must leave nothing behind: no header row, and the stock still at the
        // seeded 5.
        QCOMPARE(count(t, QStringLiteral("show_name")), 0);
        QCOMPARE(stock(t, QStringLiteral("S1")), 5.0);
    }

    // "打印" on a new bill: the full save first, once; the stored bill
    // prints again without a second save.  The voucher reads back.
    void aPrintStoresOnceAndTheVoucherReadsBack()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedWeights(t);
        registerWeightBillForms(t.g());
        sales::WeightBill f(t.g());
        open(t, f);
        fillWeightHeader(f);
        // Kept before printing, because the stored bill is looked up by this number afterwards and
        // the number is expected again in the voucher's text.
        const QString number = f.header().number;
        typeWeight(f, QStringLiteral("S1"), QStringLiteral("10.5"), QStringLiteral("0.3"));
        t.dialogs().reset();
        // The recorder is declared before the scope that points to it, so it is destroyed after
        // it. Print jobs land in out and go to no printer.
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QVERIFY(f.printBill(kVoucher));
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        QCOMPARE(stock(t, QStringLiteral("S1")), 15.2);
        // From here on the bill is the stored one read back, so the second print starts from the
        // tables and not from what was typed.
        f.header().number = number;
        f.findBitBtnClick();
        QVERIFY(f.printBill(kVoucher));
        QCOMPARE(out.jobs().size(), 2);
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        QCOMPARE(count(t, QStringLiteral("show_all")), 1);
        // A second save would have added 10.2 again and shown 25.4.
        QCOMPARE(stock(t, QStringLiteral("S1")), 15.2);

        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("voucher.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        // A4 upright, in millimetres.
        QVERIFY(pdftext::sameSize(pdf.pageMm, QSizeF(210, 297)));
        // The texts are compared without gaps, so the cells of a table row run together: 重废, 10.5,
        // 0.3, 10.2, 1200 and 13831.2 make one string. The 金额 column thus shows the amount with
        // tax. The sum in words and the one in figures are both the adjusted 13781.2.
        for (const QString& s : {QStringLiteral("样本公司外购废钢铁收购凭证"), QStringLiteral("装卸码头：东港"),
                                 QStringLiteral("付款方式：转账"), QStringLiteral("计量单位：吨"), QStringLiteral("NO.") + number,
                                 QStringLiteral("客户编码：K001"), QStringLiteral("客户东方商行"), QStringLiteral("报检单号BJ-01"),
                                 QStringLiteral("车船号浙A12345"), QStringLiteral("发货地点北仓"),
                                 QStringLiteral("废钢等级净重扣杂结算重量单价金额"), QStringLiteral("重废10.50.310.2120013831.2"),
                                 QStringLiteral("金额：￥13831.2元"), QStringLiteral("其它用款￥100元"), QStringLiteral("其它加价￥50元"),
                                 QStringLiteral("合计人民币(大写)壹万叁仟柒佰捌拾壹元贰角"), QStringLiteral("合计人民币(小写)￥13781.2元"),
                                 QStringLiteral("备注：过磅两次"), QStringLiteral("复核员："), QStringLiteral("财务审核："),
                                 QStringLiteral("日期：2026-12-14"), QStringLiteral("报港日期：2026-12-10"), QStringLiteral("页码1")})
            QVERIFY2(pdf.text.contains(s), qPrintable(s + QStringLiteral(" in ") + pdf.text));
    }

    // Orders offered: the customer's, neither "已发货" nor "已完成"; a chosen
    // order's lines come with weight 0 and their prices locked.
    void ordersOffered()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedWeights(t);
        // One order for each case: D1 is open, D2 and D3 are ruled out by status, D5 belongs to
        // another customer. D4 has no status; in SQL a comparison with null is not true, so a
        // plain "not equal" filter would lose it.
        QVERIFY(t.exec(QStringLiteral("insert into reshow_name (code, date1, xfdm, status) values "
                                      "('D1', ?, 'K001', '未完成'), ('D2', ?, 'K001', '已发货'), ('D3', ?, 'K001', '已完成'), "
                                      "('D4', ?, 'K001', null), ('D5', ?, 'K002', '未完成')"),
                       {kDay, kDay, kDay, kDay, kDay}));
        // The price 750 differs from the 800 of S2 in the goods table, so the check below can tell
        // which of the two was taken.
        QVERIFY(t.exec(QStringLiteral("insert into reshow_all (code, wz_code, wz_num, wz_price, tax_rate) values ('D1', 'S2', 3, 750, 0)")));
        sales::WeightBill f(t.g());
        open(t, f);
        // The customer has to be set before the order box is entered, since the offer depends on
        // it.
        fillWeightHeader(f);
        QStringList orders;
        QVERIFY(f.orderBoxEnter(&orders));
        QCOMPARE(orders, (QStringList{"D1", "D4"}));
        QVERIFY(f.orderBoxChange(QStringLiteral("D1")));
        const QString key = keyOf(f, QStringLiteral("S2"));
        // The ordered 3 is not taken over; the weight comes from the scales and is typed in later.
        QCOMPARE(num(lineOf(f, key), "wz_num"), 0.0);
        QCOMPARE(num(lineOf(f, key), "wz_price"), 750.0);
        QVERIFY(f.priceLocked());
        // The lock covers the price only. The net weight is still accepted, and 2 x 750 = 1500
        // shows that the order's price is used.
        QVERIFY(!f.setCell(key, QStringLiteral("wz_price"), QStringLiteral("1")));
        QVERIFY(f.setCell(key, QStringLiteral("jz_num"), QStringLiteral("2")));
        QCOMPARE(num(lineOf(f, key), "wz_money"), 1500.0);
    }

    // The window: weights typed into the grid, an adjustment that is not a
    // number answered, a number counted into the total; weights, price and
    // money of a big load whole in their columns.  查找单号 of a number not
    // stored empties the bill with 存盘, 增加商品 and 删除商品 off and 删除本单
    // on; confirmed, 删除本单 removes nothing stored.
    void theWindow()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedWeights(t);
        // Operator and forms are set on the globals before the window is built from them.
        t.g().setOperator(kSuper);
        registerWeightBillForms(t.g());
        Tshow_tieForm w(t.g());
        w.resize(1000, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        w.departmentBox->setEditText(kDept);
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_code"), QStringLiteral("S1")));
        // Before a weight is typed each number column has room for one of ten digits.
        const int tenDigits = w.DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("1234567890"));
        for (const char* c : {"jz_num", "kz_num", "wz_num", "wz_price", "wz_money"})
            QTRY_VERIFY2_WITH_TIMEOUT(w.DBGrid1->columnWidth(column(w, QString::fromLatin1(c))) >= tenDigits, c, testwait::limitMs());
        QVERIFY(typeCell(w, 0, QStringLiteral("jz_num"), QStringLiteral("10.5")));
        QVERIFY(typeCell(w, 0, QStringLiteral("kz_num"), QStringLiteral("0.3")));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_num")), QStringLiteral("10.2"));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_money")), QStringLiteral("12240"));
        QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("13831.2"));
        QCOMPARE(w.lineBox(QStringLiteral("all_wz_num"))->text(), QStringLiteral("10.2"));
        w.qt_moneyEdit->setFocus();
        w.qt_moneyEdit->selectAll();
        t.dialogs().reset();
        // The 1 is a number and passes, the x brings the message. The text stays as typed:
        // Backspace removes just the x, and 00 then makes it 100, which takes the total from
        // 13831.2 to 13731.2.
        QTest::keyClicks(w.qt_moneyEdit, QStringLiteral("1x"));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("请重新输入其它用款")});
        QTest::keyClick(w.qt_moneyEdit, Qt::Key_Backspace);
        QTest::keyClicks(w.qt_moneyEdit, QStringLiteral("00"));
        QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("13731.2"));
        w.qt_add_moneyEdit->selectAll();
        QTest::keyClicks(w.qt_add_moneyEdit, QStringLiteral("50"));
        QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("13781.2"));
        // Enter in 其它用款 takes the customer the picker hands back.
        int picked = 0;
        {
            plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), handsBack({QStringLiteral("K001")}, &picked));
            QTest::keyClick(w.qt_moneyEdit, Qt::Key_Return);
        }
        QCOMPARE(picked, 1);
        QCOMPARE(w.partnerEdit->text(), QStringLiteral("东方商行"));
        QCOMPARE(w.bill().header().partnerCode, QStringLiteral("K001"));

        // Weights, price and money of a big load read whole in their columns.
        QVERIFY(typeCell(w, 0, QStringLiteral("jz_num"), QStringLiteral("123456.789")));
        QVERIFY(typeCell(w, 0, QStringLiteral("kz_num"), QStringLiteral("12.3456")));
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_price"), QStringLiteral("1234.56")));
        QCOMPARE(cell(w, 0, QStringLiteral("wz_num")), QStringLiteral("123444.4434"));
        QTRY_VERIFY2_WITH_TIMEOUT(clippedCells(w.DBGrid1).isEmpty(), qPrintable(clippedCells(w.DBGrid1).join(u'\n')), testwait::limitMs());
        // Rows enough to see the lines.
        QVERIFY2(w.DBGrid1->viewport()->height() >= 4 * w.DBGrid1->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(w.DBGrid1->viewport()->height())));
        // The backend's name is part of the picture's name, so runs on different databases do not
        // overwrite each other's picture.
        QVERIFY(keepPicture(w.grab(), QStringLiteral("weight_bill_") + TestDb::backendName()));

        // The bill typed in the window has not been saved, so this is the only row in show_name.
        // It gives the deletion at the end something it could wrongly remove.
        QVERIFY(t.exec(QStringLiteral("insert into show_name (code, date1, department) values ('XS-2612140001', ?, ?)"), {kDay, kDept}));
        w.CodeEdit->setFocus();
        w.CodeEdit->selectAll();
        QTest::keyClicks(w.CodeEdit, QStringLiteral("XS-2612149999"));
        t.dialogs().reset();
        // The expected message is announced before the click, because the dialog comes up and is
        // answered while the click is still being handled.
        t.dialogs().expect(QStringLiteral("没有你要查找的进货单"));
        QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(w.CodeEdit->text(), QString());
        QCOMPARE(w.linesModel()->rowCount(), 0);
        QVERIFY(!w.okBitBtn->isEnabled());
        QVERIFY(!w.addBitBtn->isEnabled());
        QVERIFY(!w.deleteBitBtn->isEnabled());
        QVERIFY(w.deleteBitBtn1->isEnabled());
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        QTest::mouseClick(w.deleteBitBtn1, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // The emptied bill has no number, so the confirmed deletion must not touch the one stored
        // row.
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
    }

    // The lines' CSV file: thirteen columns with the weights; read back,
    // a goods' repeated line is skipped and the settlement weight computed
    // again from net weight and deduction.
    void theLinesCsvFile()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        sales::WeightBill f(t.g());
        start(t, f);
        typeWeight(f, QStringLiteral("S1"), QStringLiteral("10.5"), QStringLiteral("0.3"));
        // Used twice: as the expected first row of the export and as the head of the file to
        // import, so both directions are held to the same columns in the same order.
        const QString header = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,净重,扣重,结算重量,金额,税率(％),税额,小计,备注");
        const QString path = QDir(t.dir()).filePath(QStringLiteral("weights.csv"));
        // Bill and lines are not saved here; the export reads the bill's work table.
        QVERIFY(bill_csv::exportLines(t.g(), f.kind(), f.workTable(), path).done());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringDecoder gbk("GB18030");
        // The file ends its last row with a line break, and SkipEmptyParts drops the empty piece
        // behind it, so the size counts real rows.
        const QStringList rows = QString(gbk(file.readAll())).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
        // The line alone: the grid's blank line for the next goods is none of the file.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(0), header);
        QCOMPARE(rows.value(1), QStringLiteral("S1,重废,A,吨,1200,10.5,0.3,10.2,12240,13,1591.2,13831.2,"));

        // Read back: the second S1 line is skipped, the weights recomputed.
        QFile in(QDir(t.dir()).filePath(QStringLiteral("in.csv")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        // Written as UTF-8, while the export above is read as GB18030: the import has to cope with
        // this encoding too. The first row carries a wrong settlement weight of 99 and zero sums,
        // and a price of 1000 where the goods table has 1200.
        in.write((header + QStringLiteral("\r\nS1,重废,A,吨,1000,8,0.5,99,0,13,0,0,一车\r\nS1,重废,A,吨,1,1,0,1,1,0,0,1,\r\n")).toUtf8());
        // Closing flushes the text to disk; importLines opens the file again by its name.
        in.close();
        // Removes the line typed for the export, so that the one line counted below can only come
        // from the file.
        QVERIFY(f.clearLines());
        const plat::CsvResult r = bill_csv::importLines(t.g(), f.kind(), f.workTable(), in.fileName(), f.header().number);
        QVERIFY2(r.done(), qPrintable(r.error));
        // importLines is handed the work table and not the bill, so the bill's own calculation
        // runs before lines and money are compared.
        QVERIFY(f.All_money11());
        const QList<billform::Line> ls = f.lines();
        QCOMPARE(ls.size(), 1);
        QCOMPARE(num(ls.first(), "jz_num"), 8.0);
        QCOMPARE(num(ls.first(), "kz_num"), 0.5);
        // 8 - 0.5 = 7.5 in place of the file's 99, and at the file's price 7.5 x 1000 = 7500.
        QCOMPARE(num(ls.first(), "wz_num"), 7.5);
        QCOMPARE(num(ls.first(), "wz_money"), 7500.0);
        QCOMPARE(ls.first().value(QStringLiteral("remark")).toString(), QStringLiteral("一车"));
    }
};

// The window test needs a QApplication, which QTEST_MAIN creates when the widgets module is in
// use. The .moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestWeightBill)
#include "tst_weight_bill.moc"
