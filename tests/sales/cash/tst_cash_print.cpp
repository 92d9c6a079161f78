// The cash sale's print menu: each entry prints the sales bill's layout its
// caption names (paper and title read back from the PDF), the delivery note
// titled as one; a new bill is saved first, a stored one reprints without
// a save or a message; the stock-out setting refuses a print's save, which
// then prints nothing; an empty bill gets its entry's own message.
#include "bill_fixture.h"
#include "bills/ui/bill_printout.h"
#include "pdf_text.h"
#include "platform/forms.h"
#include "sales/show_print.h"
#include "sales/show_xk_bill.h"
#include "sales/ui/cshow_xk.h"
#include "waits.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

const QString kDept = QStringLiteral("销售部");
const QString kStore = QStringLiteral("总仓");

// The printouts' world with 销售部 (xs) and 赵六, 总仓 holding 10 of G1,
// and the customer K001 东方商行.
void seedCash(TestDb& t)
{
    QVERIFY(seed(t, printouts()));
    QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values (?, 'xs')"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('赵六', ?)"), {kDept}));
    QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values (?)"), {kStore}));
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')")));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', ?, 10)"), {kStore}));
}

// The cash sale's forms registered, the bill form opened on the test's day.
void start(TestDb& t, sales::CashSaleBill& f)
{
    seedCash(t);
    registerCashSaleForms(t.g());
    open(t, f);
}

// A new cash sale of `quantity` G1 at 2.5 on screen, taxed at taxRate %.
QString newBill(sales::CashSaleBill& f, const QString& quantity, const QString& taxRate = QString())
{
    f.header().department = kDept;
    f.departmentBoxChange();
    f.header().handler = QStringLiteral("赵六");
    f.header().store = kStore;
    f.header().extra.insert(QStringLiteral("sk_department"), kDept);
    {
        plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), handsBack({QStringLiteral("K001")}));
        f.partnerBitBtnClick();
    }
    QString key = f.blankLine();
    f.setCell(key, QStringLiteral("wz_code"), QStringLiteral("G1"));
    f.setCell(key, QStringLiteral("wz_num"), quantity);
    f.setCell(key, QStringLiteral("wz_price"), QStringLiteral("2.5"));
    if (!taxRate.isEmpty())
        f.setCell(key, QStringLiteral("tax_rate"), taxRate);
    return f.header().number;
}

}  // namespace

class TestCashPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        plat::forms().remove(QStringLiteral("Tshow_xkForm"));
        plat::forms().remove(QStringLiteral("Tshow_xk_inForm"));
    }

    // Each entry: a new bill saved, then its layout's paper and title, and
    // the tax its total holds (10 + 1.3); a second print of the stored bill:
    // no save, no message, the same page.
    void eachEntryPrintsItsLayout_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tax");
        const QString total = QStringLiteral("金额合计：￥11.3元其中税款：1.3");
        QTest::newRow("A4") << "打印(A4)" << QSizeF(210, 297) << "本公司销售单" << total;
        QTest::newRow("22X14") << "打印(22X14)" << QSizeF(210, 140) << "本公司销售单" << total;
        QTest::newRow("22X9") << "打印(22X9)" << QSizeF(220, 90) << "样本公司销售单" << total;
        QTest::newRow("22X15") << "打印(22X15)" << QSizeF(210, 140) << "本公司销售单" << total;
        QTest::newRow("English") << "打印(英文)" << QSizeF(210, 297) << "本公司SalesBill" << "Total:11.3Taxincl.:1.3";
        QTest::newRow("tax") << "打印(含税)" << QSizeF(210, 297) << "销售货物或者提供应税劳务清单" << "合计101.3";
        QTest::newRow("22X14_1") << "打印(22X14_1)" << QSizeF(210, 140) << "本公司送货清单" << "金额合计￥11.3元其中税款：1.3";
    }
    void eachEntryPrintsItsLayout()
    {
        QFETCH(QString, caption);
        QFETCH(QSizeF, paperMm);
        QFETCH(QString, title);
        QFETCH(QString, tax);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        QString form;
        for (const bill::PrintEntry& e : f.config().prints)
            if (e.caption == caption)
                form = e.form;
        QVERIFY(!form.isEmpty());
        const QString number = newBill(f, QStringLiteral("4"), QStringLiteral("13"));
        t.dialogs().reset();
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QVERIFY(f.printBill(form));
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {number}).toString(), QStringLiteral("现款"));
        QCOMPARE(count(t, QStringLiteral("show_sk")), 1);
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("cash.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        QVERIFY(pdftext::sameSize(pdf.pageMm, paperMm));
        QVERIFY2(pdf.text.contains(title), qPrintable(pdf.text));
        QVERIFY2(pdf.text.contains(QStringLiteral("六角螺丝")), qPrintable(pdf.text));
        QVERIFY2(pdf.text.contains(tax), qPrintable(pdf.text));
        if (title != u"本公司送货清单")
            QVERIFY2(!pdf.text.contains(QStringLiteral("送货清单")), qPrintable(pdf.text));

        // The stored bill on screen reprints as stored.
        f.header().number = number;
        f.findBitBtnClick();
        QCOMPARE(f.loadedNumber(), number);
        t.dialogs().reset();
        QVERIFY(f.printBill(form));
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(out.jobs().size(), 2);
        QCOMPARE(count(t, QStringLiteral("show_name")), 1);
        QCOMPARE(count(t, QStringLiteral("show_sk")), 1);
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 6.0);
    }

    // With the stock-out setting on, a line above the stock: the print's
    // save is refused with the stock message, and nothing prints.
    void aRefusedSavePrintsNothing_data()
    {
        QTest::addColumn<QString>("form");
        for (const bill::PrintEntry& e : sales::cashSale().form.prints)
            QTest::newRow(qPrintable(e.caption)) << e.form;
    }
    void aRefusedSavePrintsNothing()
    {
        QFETCH(QString, form);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")));
        const QString number = newBill(f, QStringLiteral("11"));
        t.dialogs().reset();
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QVERIFY(!f.printBill(form));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("代码G1数量超出库存,不能存盘")});
        QVERIFY(out.jobs().isEmpty());
        QCOMPARE(count(t, QStringLiteral("show_name")), 0);
        QCOMPARE(count(t, QStringLiteral("show_sk")), 0);
        QCOMPARE(f.header().number, number);
    }

    // A bill without any line: each entry's own message, nothing printed.
    void anEmptyBill_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("message");
        QTest::newRow("A4") << "TshowprintForm" << "没有数据, 不能打印";
        QTest::newRow("22X9") << "Tshowprint3Form" << "没有数据, 不能打印";
        QTest::newRow("22X15") << "Tshowprint22Form" << "没有数据, 不能打印";
        QTest::newRow("English") << "Tshow_eprintForm" << "没有数据,不能打印";
        QTest::newRow("22X14_1") << "Tshowprint22x14_mdForm" << "没有数据,不能打印";
    }
    void anEmptyBill()
    {
        QFETCH(QString, form);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        sales::CashSaleBill f(t.g());
        start(t, f);
        // "查找单号" of a number nobody holds leaves no line.
        f.header().number = QStringLiteral("xkXS-2612149999");
        f.findBitBtnClick();
        QVERIFY(f.lines().isEmpty());
        t.dialogs().reset();
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QVERIFY(!f.printBill(form));
        QCOMPARE(t.dialogs().shownTexts(), QStringList{message});
        QVERIFY(out.jobs().isEmpty());
    }

    // The window: "打印" pops the seven entries up in their order; the
    // delivery note chosen by the keyboard stores the bill and prints it.
    void theWindowsMenu()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seedCash(t);
        t.g().setOperator(kSuper);
        registerCashSaleForms(t.g());
        Tshow_xkForm w(t.g());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        QStringList captions;
        for (const QAction* a : w.PopupMenu1->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"打印(A4)", "打印(22X14)", "打印(22X9)", "打印(22X15)", "打印(英文)", "打印(含税)", "打印(22X14_1)"}));
        const QString number = newBill(w.cash(), QStringLiteral("2"));
        w.refresh();
        t.dialogs().reset();
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        QTest::mouseClick(w.printBitBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.PopupMenu1->isVisible(), testwait::limitMs());
        QTest::keyClick(w.PopupMenu1, Qt::Key_Up);
        QTest::keyClick(w.PopupMenu1, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(out.jobs().size(), 1, testwait::limitMs());
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(count(t, QStringLiteral("show_sk")), 1);
        const QString text = out.last().doc.pages.first().texts().join(QString());
        QVERIFY2(text.contains(QStringLiteral("本公司送货清单")) && text.contains(number), qPrintable(text));
    }
};

QTEST_MAIN(TestCashPrint)
#include "tst_cash_print.moc"
