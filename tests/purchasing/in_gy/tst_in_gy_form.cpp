// The industrial stock-in bill form as the operator meets it: the order box
// fills the grid, the grid looks nothing up, "存盘" leaves a new bill under the
// same header, the two print buttons, bills of the stock-in form read-only
// here and the other way round; the registry opens it.
#include "pictures.h"
#include "core/grobals.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"
#include "purchasing/ui/cin_gy.h"
#include "purchasing/ui/cin_store.h"
#include "bill_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ptest;

namespace {

// The goods G2 at 1.2; an open order DD-1 of the supplier: 10 of G1 at 2, 5 of G2 at 1.
void seed(TestDb& t)
{
    // QVERIFY returns from the function it stands in, so a failure here leaves only this helper;
    // the calling slot runs on with the failure recorded.
    MasterData m = billForms();
    // G2 costs 1.2 in the goods data and 1 in the order below, so a total tells which price was
    // taken: 5 pieces make 6 from the goods, 5 from the order.
    m.goods[1].price = 1.2;
    QVERIFY(ptest::seed(t, m));
    // The order carries the supplier that fillAndChooseTheOrder picks and the status of an open
    // order. Once it is received in full, the status reads 已发货 and the order box is empty.
    QVERIFY(t.exec(QStringLiteral("insert into buy1_name (code, date1, gfdm, status) values ('DD-1', ?, 'C00001', '未完成')"),
                   {QDate::currentDate()}));
    QVERIFY(t.exec(QStringLiteral("insert into buy1_all (code, wz_code, wz_num, wz_price, tax_rate) values "
                                  "('DD-1', 'G1', 10, 2, 0), ('DD-1', 'G2', 5, 1, 0)")));
}

// The form as the superuser opens it from the registry's maker.
std::unique_ptr<TbillForm> newForm(TestDb& t)
{
    // The registration outlives the form returned here, because the registry belongs to the
    // process and not to the TestDb; cleanup() takes the name out again.
    t.g().setOperator(kSuper);
    registerIndustrialStockInForms(t.g());
    return newTin_gyForm(t.g());
}

// The header as the operator fills it, the order chosen from its box.
void fillAndChooseTheOrder(TbillForm& f)
{
    f.departmentBox->setEditText(QStringLiteral("采购部"));
    f.name1Box->setEditText(QStringLiteral("张三"));
    f.storeBox->setEditText(QStringLiteral("总仓"));
    {
        plat::FormStandIn suppliers(kSupplierPicker, handsBack({QStringLiteral("C00001")}));
        f.partnerBitBtn->click();
    }
    enter(f.orderBox);
    QCOMPARE(items(f.orderBox), QStringList{QStringLiteral("DD-1")});
    f.orderBox->setCurrentIndex(0);
    // setCurrentIndex emits no signal when the index is already current. Calling the handler
    // directly loads the order's lines in either case.
    f.orderBoxChange(QStringLiteral("DD-1"));
}

// The whole caption has to match, since 打印 is also the beginning of 打印(22X14). A caption no button
// bears gives nullptr, so callers must pass one that theFormsControls finds on the form.
QPushButton* printButton(TbillForm& f, const QString& caption)
{
    for (QPushButton* b : f.printButtons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

}  // namespace

// Each test slot builds its own TestDb and seeds it, so no bill or number passes from one slot to
// the next. What they do share is the form registry and the modal runner.
class TestIndustrialStockInForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test slot, also when a check failed and the slot returned
    // early, so removals placed here are not skipped. The three names are removed whichever of
    // them the slot had registered.
    void cleanup()
    {
        plat::setModalRunner(nullptr);
        plat::forms().remove(QStringLiteral("Tin_gyForm"));
        plat::forms().remove(QStringLiteral("TinForm"));
        plat::forms().remove(QStringLiteral("Tin_inForm"));
    }

    // What the form has and has not.
    void theFormsControls()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        const std::unique_ptr<TbillForm> form = newForm(t);
        TbillForm& f = *form;
        // A child widget counts as hidden until its parent is first shown. Without this call
        // isHidden() would be true for the buttons that are expected to be on view.
        f.show();
        // The title may go on after a hyphen; section() keeps what stands before the first one,
        // and the whole title if there is none.
        QCOMPARE(f.windowTitle().section(u'-', 0, 0), QStringLiteral("工业进仓单"));
        // The barcode-free layout is checked by the null pointer: this control is not created at
        // all, whereas the four buttons below exist and are merely hidden.
        QVERIFY(!f.txm_codeEdit);
        QVERIFY(f.orderBox && f.storeBox);
        for (QPushButton* b : {f.addBitBtn, f.writeBitBtn, f.in_bomBitBtn, f.printBitBtn})
            QVERIFY2(b->isHidden(), qPrintable(b->text()));
        for (QPushButton* b : {f.okBitBtn, f.deleteBitBtn, f.deleteBitBtn1, f.appendBitBtn, f.quitBitBtn, f.refreshBitBtn,
                               f.seek_cxBitBtn, f.paymentBitBtn, f.priceBitBtn, f.helpBitBtn, f.out_dataBitBtn, f.in_dataBitBtn})
            QVERIFY2(!b->isHidden(), qPrintable(b->text()));
        QStringList prints;
        for (QPushButton* b : f.printButtons) {
            prints << b->text();
            QVERIFY(!b->isHidden() && b->isEnabled());
        }
        // The comparison fixes the order of the buttons as well as their captions.
        QCOMPARE(prints, (QStringList{QStringLiteral("打印"), QStringLiteral("打印(22X14)")}));
        QStringList captions;
        for (int c = 0; c < f.linesModel()->columnCount(); ++c)
            captions << f.linesModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                        QStringLiteral("计量单位"), QStringLiteral("数量"), QStringLiteral("价格"), QStringLiteral("金额"),
                                        QStringLiteral("税率"), QStringLiteral("税款"), QStringLiteral("小计"), QStringLiteral("备注"),
                                        QStringLiteral("单号")}));

        // The warehouse box leaves ck.txt alone.
        f.storeBox->setEditText(QStringLiteral("总仓"));
        // The stock-in form does write this file when its warehouse box is edited, so the same
        // edit must have no such effect here.
        QVERIFY(!QFile::exists(plat::workFile(QStringLiteral("ck.txt"))));

        // No goods picker on double-click; a goods code typed into the grid
        // is only the cell's text.
        QCOMPARE(f.linesModel()->rowCount(), 1);
        int shown = 0;
        {
            plat::FormStandIn goods(kGoodsPicker, handsBack({QStringLiteral("G1")}, &shown));
            f.DBGrid1->setCurrentIndex(f.linesModel()->index(0, 0));
            f.DBGrid1DblClick();
        }
        QCOMPARE(shown, 0);
        // The name staying empty shows that no lookup ran, and the row count staying at 1 that no
        // further line was added.
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QCOMPARE(cell(f, 0, QStringLiteral("wz_code")), QStringLiteral("G1"));
        QCOMPARE(cell(f, 0, QStringLiteral("wz_name")), QString());
        QCOMPARE(f.linesModel()->rowCount(), 1);

        fillAndChooseTheOrder(f);
        // Two rows, not three: the G1 typed by hand above does not stay beside the two lines of
        // the order.
        QCOMPARE(f.linesModel()->rowCount(), 2);
        f.resize(1100, 560);
        // The backend's name goes into the picture's name, so runs on different databases do not
        // overwrite each other's picture.
        QVERIFY(ptest::keepPicture(f.grab(), QStringLiteral("tin_gy_form_%1").arg(TestDb::backendName())));
        f.close();
    }

    void receiveSaveAndGoOn()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        const std::unique_ptr<TbillForm> form = newForm(t);
        TbillForm& f = *form;
        // The form is not shown in this test, so its activation step is called by hand before the
        // header is filled.
        f.FormActivate();
        fillAndChooseTheOrder(f);
        // The number has to be kept now, because after a successful save the box already holds the
        // next one.
        const QString first = f.CodeEdit->text();
        QVERIFY(first.startsWith(u"CG-"));
        QCOMPARE(cell(f, 0, QStringLiteral("wz_name")), QStringLiteral("螺丝"));
        // 10 x 2 + 5 x 1 = 25, at the order's prices and without tax.
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("25"));
        // More than the order holds.
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("11")));
        // Clearing the recorded dialogs first makes the list below hold only what this click
        // brought up.
        t.dialogs().reset();
        f.okBitBtn->click();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("商品代码=G1已进货数超过订单数，可进仓数是10,不能存盘")});
        // A refused save must store no header and leave the grid and the number alone, so that the
        // operator can correct the quantity and save again.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 0);
        QCOMPARE(f.linesModel()->rowCount(), 2);
        QCOMPARE(f.CodeEdit->text(), first);

        QVERIFY(typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("6")));
        t.dialogs().reset();
        f.okBitBtn->click();
        QCOMPARE(t.dialogs().shownTexts(), QStringList());
        // Both lines carry the order's number. These are the receipts counted against the order
        // later: 6 of G1 and 5 of G2.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code=? and buy1_code='DD-1'"), {first}).toInt(), 2);

        // The next bill: the header as it was, the next number, no lines.
        QCOMPARE(f.CodeEdit->text(), TgrobalsForm::codenext(first));
        QCOMPARE(f.linesModel()->rowCount(), 0);
        QVERIFY(f.okBitBtn->isEnabled() && f.deleteBitBtn->isEnabled() && f.deleteBitBtn1->isEnabled());
        QCOMPARE(f.name1Box->currentText(), QStringLiteral("张三"));
        QCOMPARE(f.storeBox->currentText(), QStringLiteral("总仓"));
        QCOMPARE(f.departmentBox->currentText(), QStringLiteral("采购部"));
        QCOMPARE(f.partnerEdit->text(), QStringLiteral("华南五金"));
        // The box still names the order although the grid is empty, so its lines come back only
        // when the order is chosen again.
        QCOMPARE(f.orderBox->currentText(), QStringLiteral("DD-1"));
        QCOMPARE(f.All_MoneyEdit->text(), QString());
        QVERIFY(f.departmentBox->isEnabled() && f.orderBox->isEnabled());

        // Nothing on screen to print.
        t.dialogs().reset();
        printButton(f, QStringLiteral("打印(22X14)"))->click();
        printButton(f, QStringLiteral("打印"))->click();
        // The two messages differ in their comma, half-width for the 22X14 button and full-width
        // for the plain one; their order follows the clicks.
        QCOMPARE(t.dialogs().shownTexts(), (QStringList{QStringLiteral("没有数据,不能打印"), QStringLiteral("没有数据，不能打印")}));

        // The rest of the order: the order is then received in full.
        enter(f.orderBox);
        f.orderBoxChange(QStringLiteral("DD-1"));
        // 10 ordered less 6 received leaves 4, the most that G1 can still take. The save is
        // therefore refused for G2 alone, whose 5 pieces came with the first bill.
        QVERIFY(typeCell(f, 0, QStringLiteral("wz_num"), QStringLiteral("4")));
        t.dialogs().reset();
        f.okBitBtn->click();
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("商品代码=G2已进货数超过订单数，可进仓数是0,不能存盘")});
        // The delete button works on the current line, so the G2 row is made current first.
        f.DBGrid1->setCurrentIndex(f.linesModel()->index(1, 0));
        f.deleteBitBtn->click();
        QCOMPARE(f.linesModel()->rowCount(), 1);
        f.okBitBtn->click();
        // G1 has now come to 6 + 4 = 10 and G2 to 5, which completes the order and changes its
        // status.
        QCOMPARE(t.scalar(QStringLiteral("select status from buy1_name where code='DD-1'")).toString(), QStringLiteral("已发货"));
        enter(f.orderBox);
        QCOMPARE(items(f.orderBox), QStringList());
        f.FormClose();
    }

    // A bill of either form loads read-only in the other.
    void eitherFormShowsTheOthersBills()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        registerStockInForms(t.g());
        const std::unique_ptr<TbillForm> form = newForm(t);
        TbillForm& gy = *form;
        gy.FormActivate();
        fillAndChooseTheOrder(gy);
        const QString first = gy.CodeEdit->text();
        gy.okBitBtn->click();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_name")).toInt(), 1);

        // Activation with a bill in the database brings up that bill, here the one saved by the
        // other form, instead of an empty one.
        TinForm in(t.g());
        in.FormActivate();
        QCOMPARE(in.CodeEdit->text(), first);
        QCOMPARE(in.linesModel()->rowCount(), 2);
        QVERIFY(!in.okBitBtn->isEnabled() && !in.deleteBitBtn1->isEnabled());
        in.appendBitBtn->click();
        // Read before the save, like the first number, to recognise this bill in the other form
        // afterwards.
        const QString second = in.CodeEdit->text();
        QCOMPARE(second, TgrobalsForm::codenext(first));
        pickGoods(in, {QStringLiteral("G2")});
        QVERIFY(typeCell(in, 0, QStringLiteral("wz_num"), QStringLiteral("3")));
        t.dialogs().reset();
        in.okBitBtn->click();
        QCOMPARE(t.dialogs().shownTexts(), QStringList());
        in.FormClose();

        // This form was opened before the second bill existed and stands on a new bill since its
        // own save. Refreshing shows the first stored bill, from which the last-record button
        // reaches the second.
        gy.refreshBitBtn->click();
        QCOMPARE(gy.CodeEdit->text(), first);
        QVERIFY(!gy.okBitBtn->isEnabled());
        gy.lastBitBtn->click();
        QCOMPARE(gy.CodeEdit->text(), second);
        QCOMPARE(cell(gy, 0, QStringLiteral("wz_code")), QStringLiteral("G2"));
        for (QPushButton* b : {gy.okBitBtn, gy.deleteBitBtn, gy.deleteBitBtn1})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(!gy.orderBox->isEnabled());
        gy.FormClose();
    }

    void theMenuOpensIt()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        registerIndustrialStockInForms(t.g());
        // The runner's lambda captures nothing, so the caption travels through a static. A static
        // keeps its value between calls, hence the clear().
        static QString caption;
        caption.clear();
        // The runner takes the place of the modal loop, which would wait for an operator. Its
        // return value comes back through showModal, where an empty optional would fail the
        // comparison.
        plat::setModalRunner([](QDialog* d) {
            caption = d->windowTitle();
            return 1;
        });
        QCOMPARE(plat::forms().showModal(QStringLiteral("Tin_gyForm")), std::optional<int>(1));
        QCOMPARE(caption, QStringLiteral("工业进仓单"));
    }
};

// The macro supplies main() with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestIndustrialStockInForm)
#include "tst_in_gy_form.moc"
