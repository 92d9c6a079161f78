// The sales return form as the operator meets it, from a sales bill to the
// queries: the customer chosen by its code, a sales bill imported through
// the import box (a typed number counts once confirmed), the line editor,
// "存盘", the stock back, the credit as settlement reads it, the print menu,
// and both queries listing what was stored.
#include "bills/ui/line_editor_form.h"
#include "core/grobals.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "sales/show_bill.h"
#include "sales/ui/csales_cx.h"
#include "sales/ui/ctoxf.h"
#include "bill_fixture.h"
#include "window_events.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace ptest;

namespace {

void seed(TestDb& t)
{
    MasterData m = billForms();
    m.ownUnit = QStringLiteral("本公司");
    QVERIFY(ptest::seed(t, m));
    QVERIFY(t.exec(QStringLiteral("update wzdm set ck_show=10, rate_show=100, tax_rate_show=17")));
    QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行'), ('K002', '西山公司')")));
    QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values ('G1', '总仓', 20)")));
}

// The sales bill a customer buys with: G1 at 10 with 17% tax on a line of
// each quantity (10 by default), saved through the sales bill's routine;
// its number.
QString sell(TestDb& t, const QList<double>& quantities = {10})
{
    sales::SalesBill s(t.g());
    open(t, s);
    HeaderValues v;
    v.partner = QStringLiteral("东方商行");
    v.partnerCode = QStringLiteral("K001");
    fillHeader(s, v);
    s.header().extra.insert(QStringLiteral("sk_department"), QStringLiteral("采购部"));
    for (double q : quantities)
        typeLine(s, QStringLiteral("G1"), q);
    if (goodsOf(s).count(QStringLiteral("G1")) != quantities.size() || !s.okBitBtnClick()) {
        qWarning().noquote() << goodsOf(s) << shown(t);
        return {};
    }
    return s.lastSave().number;
}

QStringList quantities(TbillForm& f)
{
    QStringList out;
    for (int r = 0; r < f.linesModel()->rowCount(); ++r)
        out << cell(f, r, QStringLiteral("wz_code")) + u':' + cell(f, r, QStringLiteral("wz_num"));
    return out;
}

void clickRow(TbillForm& f, int row)
{
    const QRect r = f.DBGrid1->visualRect(f.linesModel()->index(row, 0));
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class TestToxfForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        for (const char* form : {"TtoxfForm", "Ttoxf_inForm", "Ttoxfprint1Form", "Tshow_cxForm", "Ttoxf_cxForm"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    void fromASaleToTheQueries()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        const QString sale = sell(t);
        QVERIFY(!sale.isEmpty());
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {sale}).toDouble(), 117.0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);

        ScriptedLineEditor editor;
        registerSalesReturnForms(t.g());
        registerSalesQueryForms(t.g());
        TtoxfForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.windowTitle().section(u'-', 0, 0), QStringLiteral("销售退货退款单"));
        // Both entries of the print menu print the one layout.
        QCOMPARE(f.PopupMenu1->actions().size(), 2);
        QCOMPARE(f.PopupMenu1->actions().at(1)->text(), QStringLiteral("打印(22X14)"));

        f.departmentBox->setEditText(QStringLiteral("采购部"));
        const QString first = QStringLiteral("xfdm") + t.g().cac_codefirst(QStringLiteral("采购部"), QDate::currentDate());
        QCOMPARE(f.CodeEdit->text(), first);
        f.name1Box->setEditText(QStringLiteral("张三"));
        f.storeBox->setEditText(QStringLiteral("总仓"));

        // The customer by its code, typed.
        QTest::keyClicks(f.xfdmEdit, QStringLiteral("K001"));
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("东方商行"));

        // Entering the import box lists the customer's sales bills; typing
        // does nothing until the number is confirmed.
        enter(f.show_codeBox, Qt::OtherFocusReason);
        QCOMPARE(items(f.show_codeBox), QStringList{sale});
        QTest::keyClicks(f.show_codeBox->lineEdit(), sale);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_code")), QString());
        QTest::keyClick(f.show_codeBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_name")), QStringLiteral("螺丝"));
        QCOMPARE(cell(f, 0, QStringLiteral("wz_num")), QStringLiteral("10"));
        QCOMPARE(cell(f, 0, QStringLiteral("tax_money")), QStringLiteral("17"));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("117"));

        // The line editor: four pieces go back.
        f.DBGrid1->setCurrentIndex(f.linesModel()->index(0, 0));
        editor.edit = [](TlineEditorForm& e) {
            QCOMPARE(e.wz_codeEdit->text(), QStringLiteral("G1"));
            QVERIFY(e.tax_rateEdit->isHidden());
            e.typeInto(e.wz_numEdit, QStringLiteral("4"));
            QCOMPARE(e.wz_moneyEdit->text(), QStringLiteral("40"));
            e.okBitBtn->click();
        };
        f.writeBitBtnClick();
        QCOMPARE(editor.shown, 1);
        QCOMPARE(cell(f, 0, QStringLiteral("wz_money")), QStringLiteral("40"));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("46.8"));

        const QString shots = qEnvironmentVariable("JXC_FORM_PNG_DIR");
        if (!shots.isEmpty())
            QVERIFY(f.grab().save(shots + QStringLiteral("/toxf_form.png")));

        t.dialogs().reset();
        f.okBitBtn->click();
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        // What settlement reads: the sales bill's number and the credit.
        QCOMPARE(t.scalar(QStringLiteral("select show_code from toxf_name where code=?"), {first}).toString(), sale);
        QCOMPARE(t.scalar(QStringLiteral("select all_money from toxf_name where code=?"), {first}).toDouble(), 46.8);
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from toxf_name where code=?"), {first}).toString(), QStringLiteral("K001"));
        QCOMPARE(stock(t, QStringLiteral("G1")), 14.0);
        // Stored: read-only.
        QCOMPARE(f.bill().loadedNumber(), first);
        QVERIFY(!f.okBitBtn->isEnabled());
        QVERIFY(!f.show_codeBox->isEnabled());
        QCOMPARE(f.show_codeBox->currentText(), sale);

        // 查找单据 opens the returns' query, which lists the return.
        bool listedReturn = false;
        plat::FormStandIn query(QStringLiteral("Ttoxf_cxForm"), [&](const QVariantMap&) {
            QueryWindow q(t.g(), sales::salesReturn());
            showDays(q.form, QDate::currentDate(), QDate::currentDate());
            listedReturn = gridColumn(q.form.DBGrid1, 0) == QStringList{first} &&
                           gridColumn(q.form.DBGrid1, 2) == QStringList{QStringLiteral("东方商行")};
            return 1;
        });
        f.seek_cxBitBtnClick();
        QVERIFY(listedReturn);
        // The sales query lists the sale with its total.
        QueryWindow q(t.g(), sales::sale());
        showDays(q.form, kDay, kDay);
        QCOMPARE(gridColumn(q.form.DBGrid1, 0), QStringList{sale});
        QCOMPARE(gridColumn(q.form.DBGrid1, 4), QStringList{QStringLiteral("117")});
    }

    // A key pressed in the customer box lists the customer's sales bills; a
    // sale holding one goods on two lines comes over as two lines, each
    // changed on its own in the line editor, and 删除商品 removes the lines
    // of the goods with the current line's quantity.
    void aSaleOfRepeatedGoods()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        const QString sale = sell(t, {3, 5});
        QVERIFY(!sale.isEmpty());
        ScriptedLineEditor editor;
        registerSalesReturnForms(t.g());
        TtoxfForm f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        f.departmentBox->setEditText(QStringLiteral("采购部"));
        f.name1Box->setEditText(QStringLiteral("张三"));
        f.storeBox->setEditText(QStringLiteral("总仓"));
        QTest::keyClicks(f.xfdmEdit, QStringLiteral("K001"));
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("东方商行"));
        QCOMPARE(f.show_codeBox->count(), 0);
        QTest::keyClick(f.partnerEdit, Qt::Key_Space);
        QCOMPARE(items(f.show_codeBox), QStringList{sale});
        QVERIFY(chooseByMouse(f.show_codeBox, sale));
        QCOMPARE(quantities(f), (QStringList{QStringLiteral("G1:3"), QStringLiteral("G1:5")}));

        // The second line through the line editor: 5 becomes 4.
        clickRow(f, 1);
        editor.edit = [](TlineEditorForm& e) {
            QCOMPARE(e.wz_numEdit->text(), QStringLiteral("5"));
            e.typeInto(e.wz_numEdit, QStringLiteral("4"));
            QTest::mouseClick(e.okBitBtn, Qt::LeftButton);
        };
        t.dialogs().reset();
        QTest::mouseClick(f.writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        QCOMPARE(quantities(f), (QStringList{QStringLiteral("G1:3"), QStringLiteral("G1:4")}));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("81.9"));  // 7 x 10 and 17%

        // 删除商品 on the first: only the lines of G1 with 3.
        clickRow(f, 0);
        QTest::mouseClick(f.deleteBitBtn, Qt::LeftButton);
        QCOMPARE(quantities(f), QStringList{QStringLiteral("G1:4")});
        f.close();
    }

    // A new return printed is saved first, with every check; a refused save
    // prints nothing.
    void printingSavesFirst()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        registerSalesReturnForms(t.g());
        TtoxfForm f(t.g());
        f.FormActivate();
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        typeCell(f, 0, QStringLiteral("wz_code"), QStringLiteral("G1"));
        typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("2"));
        t.dialogs().reset();
        QVERIFY(!f.bill().printBill(QStringLiteral("Ttoxfprint1Form")));
        QCOMPARE(t.dialogs().shownTexts().first(), QStringLiteral("部门不能为空"));
        QVERIFY(out.jobs().isEmpty());
        QCOMPARE(count(t, QStringLiteral("toxf_name")), 0);

        f.departmentBox->setEditText(QStringLiteral("采购部"));
        f.name1Box->setEditText(QStringLiteral("张三"));
        f.storeBox->setEditText(QStringLiteral("总仓"));
        QTest::keyClicks(f.xfdmEdit, QStringLiteral("K002"));
        t.dialogs().reset();
        QVERIFY2(f.bill().printBill(QStringLiteral("Ttoxfprint1Form")), qPrintable(shown(t)));
        QCOMPARE(count(t, QStringLiteral("toxf_name")), 1);
        QCOMPARE(out.jobs().size(), 1);
        QVERIFY(out.last().doc.pages.first().texts().join(u' ').contains(QStringLiteral("西山公司")));
        QCOMPARE(stock(t, QStringLiteral("G1")), 22.0);
    }
};

QTEST_MAIN(TestToxfForm)
#include "tst_toxf_form.moc"
